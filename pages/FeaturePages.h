#pragma once
// The feature pages register themselves here. Static libraries drop units nothing refers to,
// so registration is an explicit call the program makes at start-up rather than a static
// initializer in each unit.

void RegisterFeaturePages();
