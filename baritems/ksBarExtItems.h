#pragma once

// The extended bar items. RegisterExtItems() registers every item class of this library with
// the bar manager's item registry (and so with the form reader), in the order the customizing
// form lists them; it does nothing when called again. UnregisterExtItems() removes them in
// reverse order. A program calls RegisterExtItems() once before it reads a form that uses them.

void RegisterExtItems();
void UnregisterExtItems();
