#pragma once
// Screen readers see a bar control's shown links as its children (ksBarAccessible.cpp): a
// toolbar is a ToolBar, the main menu bar a MenuBar, a submenu a PopupMenu. The first bar
// control installs the interfaces. Events about a bar (menu mode entered and left, menus
// shown and closed) go out through NotifyBarAccessibleEvent, which costs nothing while no
// reader listens.

#include <QAccessible>

class QWidget;

void InstallBarAccessibility();
void NotifyBarAccessibleEvent(QWidget *Control, QAccessible::Event Event);
