#pragma once
// The item controls of the picker items (date, tree view, colour and font-name combos), made by
// the class names their items are registered with. RegisterExtItems() calls this first.

void RegisterPickerItemControls();
