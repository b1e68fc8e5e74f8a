// The side bar for screen readers: the group headers are page tabs (the open group's is
// selected, pressing one opens it) and the open group's items are list items (pressing one
// clicks it, as a click of the pointer does).

#include "platform/Accessible.h"
#include "sidebar/SideBar.h"

// Exposes the side bar to screen readers as a grouping whose parts are opaque keys: each key is
// either a visible group pointer or an item pointer of the open group, and Describe and DoAction
// tell them apart by searching the visible groups first and the open group's items second.
class TksSideBarAccessible : public TAccessibleParts
{
public:
    explicit TksSideBarAccessible(TksSideBar *Bar)
        : TAccessibleParts(Bar, QAccessible::Grouping)
    { }

    TksSideBar *Bar() const { return static_cast<TksSideBar *>(widget()); }

    // Headers come first and only while ShowGroups is on; items come only from the active group,
    // so items of closed groups are never exposed.
    QList<const void *> Parts() const override
    {
        QList<const void *> parts;
        TksSideBar *bar = Bar();
        if (bar->ShowGroups())
            for (TksSideGroup *g : bar->VisibleGroups())
                parts.append(g);
        if (TksSideGroup *open = bar->ActiveGroup())
            for (int i = 0; i < open->Items()->Count(); ++i)
                parts.append(open->Items()->Items(i));
        return parts;
    }

    bool Describe(const void *Key, TAccessiblePartInfo &Info) const override
    {
        TksSideBar *bar = Bar();
        const TSideBarLayout &layout = bar->Layout();
        const QPoint origin = bar->ClientRect().topLeft();
        const QList<TksSideGroup *> &groups = bar->VisibleGroups();
        // A key found among the visible groups is a header only while ShowGroups is on; otherwise
        // it falls through to the item search, matches no item and Describe returns false.
        if (const int g = int(groups.indexOf(static_cast<TksSideGroup *>(const_cast<void *>(Key))));
            g >= 0 && bar->ShowGroups()) {
            Info.Role = QAccessible::PageTab;
            Info.Name = groups[g]->Caption();
            // The header rectangle comes from the layout entry with the same index, moved by the
            // client area's top-left; if the layout has fewer headers than visible groups, the
            // rectangle is empty.
            Info.Rect = g < layout.Headers.size() ? layout.Headers[g].ToQRect().translated(origin) : QRect();
            Info.State.selectable = true;
            Info.State.selected = groups[g] == bar->ActiveGroup();
            Info.State.hotTracked = groups[g] == bar->HotGroup();
            Info.Actions = {QAccessibleActionInterface::pressAction()};
            return true;
        }
        TksSideGroup *open = bar->ActiveGroup();
        if (!open)
            return false;
        for (int i = 0; i < open->Items()->Count(); ++i) {
            TksSideBarItem *item = open->Items()->Items(i);
            if (item != Key)
                continue;
            Info.Role = QAccessible::ListItem;
            Info.Name = item->Caption();
            Info.Description = item->Hint();
            // The layout is indexed by the item's position in the open group; no layout entry
            // gives an empty rectangle and marks the item offscreen.
            const TSideBarItemLayout *laid = layout.Item(i);
            Info.Rect = laid ? laid->Frame.ToQRect().translated(origin) : QRect();
            Info.State.offscreen = !laid || !(laid->FullyVisible || laid->PartlyVisible);
            Info.State.disabled = !item->Enabled();
            // Hot tracking follows the focused item even when the bar lacks keyboard focus; the
            // focused state below also needs the widget's own focus.
            Info.State.hotTracked = item == bar->FocusedItem();
            Info.State.focused = item == bar->FocusedItem() && bar->hasFocus();
            Info.State.selectable = bar->CanSelected();
            Info.State.selected = item == bar->SelectedItem();
            // Disabled items are described but offer no action.
            if (item->Enabled())
                Info.Actions = {QAccessibleActionInterface::pressAction()};
            return true;
        }
        return false;
    }

    void DoAction(const void *Key, const QString &Action) override
    {
        if (Action != QAccessibleActionInterface::pressAction())
            return;
        TksSideBar *bar = Bar();
        // Pressing a header opens its group by its index among the visible groups, whether or not
        // ShowGroups is on.
        const int g = int(bar->VisibleGroups().indexOf(static_cast<TksSideGroup *>(const_cast<void *>(Key))));
        if (g >= 0) {
            bar->SetActiveGroupIndex(g);
            return;
        }
        if (TksSideGroup *open = bar->ActiveGroup())
            for (int i = 0; i < open->Items()->Count(); ++i)
                if (open->Items()->Items(i) == Key) {
                    bar->DoItemClick(open->Items()->Items(i));
                    return;
                }
    }
};

void InstallSideBarAccessibility()
{
    // Registers the factory under the name "sidebar", so TksSideBar widgets get this accessible
    // interface.
    InstallAccessibleFactoryFor<TksSideBar, TksSideBarAccessible>("sidebar");
}
