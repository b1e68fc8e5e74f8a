#pragma once
// The presentation's side of the owner form integration (the manager's side is in
// bars/model/ksBarOwnerForm.cpp, with TksBarManager): the control that shows an MDI child's system menu item
// in the frame's main menu, and F1 help on bar items.
//
// Help goes through the application's help handler (TApplication::Help), a seam: the suite
// has no help system of its own.

#include "bars/presentation/ksBarItemControls.h"

#include <QPoint>

class QWidget;

// Creates the control of a TSystemMenuSubItem: the child window's small icon, not selectable
// while customizing; a double-click runs the system menu's default command.
TksItemControlFactory SystemMenuSubItemControlFactory();

// F1 pressed with Target focused and the pointer at GlobalPos. In menu mode the selected item
// (or the item each enclosing menu was opened from) gives the help context; otherwise the item
// under the pointer when it is over a bar control. True when a bar handled the request.
bool ksBarHelpRequest(QWidget *Target, const QPoint &GlobalPos);
