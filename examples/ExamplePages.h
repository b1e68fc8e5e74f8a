#pragma once
// The usage examples register themselves here; see pages/FeaturePages.h for why this is an
// explicit call.

void RegisterExamplePages();
