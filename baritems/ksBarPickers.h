#pragma once
// What the picker items (date, tree view, colour and font-name combos) share: the registration
// of their item controls, and the click in a menu, which runs the item's dialog.

#include "bars/ksBarLinks.h"

#include <QPointer>
#include <QTimer>

// The item controls of the picker items, made by the class names their items are registered
// with. RegisterExtItems() calls this first.
void RegisterPickerItemControls();

// Closes every open menu and leaves menu mode, before a picker's dialog runs.
void CloseOpenMenus();

// A press (or Enter) on a picker item in a menu runs the item's MenuClick once the input event
// is over: the menus it closes are still handling it.
template<class TItem> void QueueMenuClick(TItem *Item, TksBarItemLink *Link)
{
    QPointer<TItem> item(Item);
    QPointer<TksBarItemLink> link(Link);
    QTimer::singleShot(0, Item, [item, link] {
        if (item)
            item->MenuClick(link);
    });
}
