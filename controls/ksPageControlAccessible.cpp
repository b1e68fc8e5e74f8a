// The page control for screen readers: a page tab list whose tabs are the painted tabs (the
// active one selected; pressing one switches to its page) followed by the pages themselves.

#include "controls/ksPageControl.h"
#include "platform/Accessible.h"

namespace {

// Each part is keyed by the sheet pointer of one tabbed page, in tab order. Describe and DoAction
// find a key's tab by scanning the tabs for that pointer, so a sheet whose tab is hidden is never
// a part.
class TksPageControlAccessible : public TAccessibleParts
{
public:
    explicit TksPageControlAccessible(TksCustomPageControl *Control)
        : TAccessibleParts(Control, QAccessible::PageTabList)
    { }

    TksCustomPageControl *Control() const { return static_cast<TksCustomPageControl *>(widget()); }

    QList<const void *> Parts() const override
    {
        QList<const void *> parts;
        for (int i = 0; i < Control()->TabCount(); ++i)
            parts.append(Control()->PageOfTab(i));
        return parts;
    }

    bool Describe(const void *Key, TAccessiblePartInfo &Info) const override
    {
        TksCustomPageControl *control = Control();
        for (int tab = 0; tab < control->TabCount(); ++tab) {
            TksTabSheet *page = control->PageOfTab(tab);
            if (page != Key)
                continue;
            Info.Role = QAccessible::PageTab;
            Info.Name = AccessibleText(page->Caption());
            const QList<TksPageControlButton> &tabs = control->TabLayout().Tabs;
            // The layout can hold fewer tabs than TabCount, for example before it is next
            // recomputed. Such a tab gets an empty rect and is reported offscreen.
            Info.Rect = tab < tabs.size() ? tabs[tab].Rect : QRect();
            Info.State.offscreen = Info.Rect.isEmpty() || control->HideButtons();
            Info.State.disabled = !page->isEnabled();
            Info.State.selectable = true;
            Info.State.selected = page == control->ActivePage();
            // Only the selected tab can be focused, and only while the control itself has keyboard
            // focus.
            Info.State.focused = Info.State.selected && control->hasFocus();
            Info.State.hotTracked = tab == control->HotTab();
            Info.Actions = {QAccessibleActionInterface::pressAction()};
            return true;
        }
        return false;
    }

    // Any action other than press is ignored. The switch goes through SetActivePage, so OnChanging
    // can still refuse it.
    void DoAction(const void *Key, const QString &Action) override
    {
        if (Action != QAccessibleActionInterface::pressAction())
            return;
        for (int tab = 0; tab < Control()->TabCount(); ++tab)
            if (Control()->PageOfTab(tab) == Key)
                Control()->SetActivePage(Control()->PageOfTab(tab));
    }
};

} // namespace

void InstallPageControlAccessibility()
{
    // Registers the factory under the given key for TksCustomPageControl and its subclasses.
    InstallAccessibleFactoryFor<TksCustomPageControl, TksPageControlAccessible>("pagecontrol");
}
