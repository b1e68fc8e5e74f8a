#pragma once
// What the picker items (date, tree view, colour and font-name combos) share: the registration
// of their item controls, and the click in a menu, which runs the item's dialog.

#include "bars/model/ksBarLinks.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

// The item controls of the picker items, made by the class names their items are registered
// with. RegisterExtItems() calls this first.
void RegisterPickerItemControls();

// Closes every open menu and leaves menu mode, before a picker's dialog runs.
void CloseOpenMenus();

class TksBarEdit;

// The first half of a picker's click in a menu: an OnClick handler of the item's own takes the
// click; a read-only or disabled item ignores it; otherwise the open menus close and the caller
// runs its dialog. Returns whether the dialog is to run.
bool MenuClickRunsDialog(TksBarEdit *Item, TksBarItemLink *Link);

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

// The control of a picker item, over the combo control TBase: in a menu, a press beside the drop
// button, or Enter, runs the item's dialog through its MenuClick instead of dropping the list; on a
// toolbar the combo behaves as TBase does.
template<class TBase, class TItem> class TksBarPickerControl : public TBase
{
public:
    using TBase::TBase;

    TItem *PickerItem() const { return qobject_cast<TItem *>(this->Item()); }

    void MouseDown(const QPoint &Pos) override
    {
        if (!RunsDialog(!this->DropButtonRect().contains(Pos)))
            TBase::MouseDown(Pos);
    }
    bool KeyDown(int Key) override
    {
        return RunsDialog(Key == Qt::Key_Return || Key == Qt::Key_Enter) || TBase::KeyDown(Key);
    }

private:
    bool RunsDialog(bool ForDialog)
    {
        TItem *item = PickerItem();
        if (!ForDialog || !item || !this->GetEnabled() || this->InToolbar())
            return false;
        QueueMenuClick(item, this->ItemLink());
        return true;
    }
};
