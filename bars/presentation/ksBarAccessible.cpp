// Toolbars, menu bars and menus for screen readers. A bar control paints its item controls
// itself, so its accessible children are the links it shows: buttons, menu items, edits and
// combos, named by their captions, described by their hints, and pressed the way a click of
// the pointer presses them. Keys are the links, which outlive the item controls that a
// rebuild of the bar recreates.

#include "bars/presentation/ksBarAccessible.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Accessible.h"

namespace {

// The long part of a "short|long" hint, or the hint itself.
QString HintDescription(const QString &Hint)
{
    // Splits at the first '|': "Open|Opens a file" gives "Opens a file", "Open|" gives "Open"
    // because the long part is empty, and a hint without '|' comes back whole.
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return Hint;
    const QString longPart = Hint.mid(bar + 1);
    return longPart.isEmpty() ? Hint.left(bar) : longPart;
}

// Accessible view of one bar control whose parts are keyed by item link pointers. Each query looks
// the key up again among the current item controls, so a link whose control was rebuilt resolves
// to the new control, and a link no longer shown resolves to nothing.
class TksBarControlAccessible : public TAccessibleParts
{
public:
    TksBarControlAccessible(TCustomksBarControl *Control, QAccessible::Role Role)
        : TAccessibleParts(Control, Role)
    { }

    TCustomksBarControl *Bar() const { return static_cast<TCustomksBarControl *>(widget()); }

    QString text(QAccessible::Text T) const override
    {
        // Only a toolbar that has a bar names itself by the bar's caption; submenus and toolbars
        // without a bar use the base text.
        if (T == QAccessible::Name)
            if (auto *toolbar = qobject_cast<TksBarControl *>(Bar()))
                if (TksBar *bar = toolbar->Bar())
                    return AccessibleText(bar->Caption());
        return TAccessibleParts::text(T);
    }

    // Parts follow the order of ItemControls(), that is the shown links; a link without a control
    // gives no part.
    QList<const void *> Parts() const override
    {
        QList<const void *> parts;
        for (TksBarItemControl *control : Bar()->ItemControls())
            parts.append(control->ItemLink());
        return parts;
    }

    // Linear search over the shown controls; nullptr when the link is no longer shown or has no
    // control.
    TksBarItemControl *ControlOfKey(const void *Key) const
    {
        for (TksBarItemControl *control : Bar()->ItemControls())
            if (control->ItemLink() == Key)
                return control;
        return nullptr;
    }

    bool Describe(const void *Key, TAccessiblePartInfo &Info) const override
    {
        TksBarItemControl *control = ControlOfKey(Key);
        if (!control)
            return false;
        // Inside any submenu, buttons and sub items read as menu items rather than toolbar
        // buttons.
        const bool inMenu = qobject_cast<TksBarSubMenuControl *>(Bar()) != nullptr;
        const bool enabled = control->GetEnabled();
        Info.Name = AccessibleText(control->GetCaption());
        Info.Description = HintDescription(control->GetHint());
        Info.Rect = control->ItemRect();
        Info.State.disabled = !enabled;
        Info.State.hotTracked = control->Selected();
        Info.State.focusable = control->CanSelect();
        // A selected item counts as focused only when the bar holds the keyboard: any submenu, the
        // bar that is in menu mode, or a bar with focus itself. Elsewhere the selection is only
        // hot tracking.
        Info.State.focused = control->Selected()
            && (inMenu || TksMenuSystem::Instance().MenuModeBar() == Bar() || Bar()->hasFocus());
        Info.State.pressed = control->Pressed();

        // Edit controls are handled first and return here with a value and one action, so they
        // never get the press action set further down.
        if (auto *edit = dynamic_cast<TksBarEditControl *>(control)) {
            const bool combo = dynamic_cast<TCustomksBarComboControl *>(control) != nullptr;
            Info.Role = combo ? QAccessible::ComboBox : QAccessible::EditableText;
            // While the user edits, the editor holds the value; otherwise the item does.
            const auto *window = qobject_cast<TksBarWindowItem *>(control->Item());
            // Without a window item, the editor's text is used; with one, the item's stored text
            // is used unless editing is under way.
            Info.Value = edit->IsEditing() || !window ? edit->EditText() : window->Text();
            if (enabled)
                Info.Actions = {combo ? QAccessibleActionInterface::showMenuAction()
                                      : QAccessibleActionInterface::setFocusAction()};
            return true;
        }
        // A sub item opens its menu instead of running, so its only action is showMenu.
        if (dynamic_cast<TksBarSubItemControl *>(control)) {
            Info.Role = inMenu ? QAccessible::MenuItem : QAccessible::ButtonMenu;
            Info.State.hasPopup = true;
            if (enabled)
                Info.Actions = {QAccessibleActionInterface::showMenuAction()};
            return true;
        }
        Info.Role = inMenu ? QAccessible::MenuItem : QAccessible::PushButton;
        if (auto *button = qobject_cast<TksBarButton *>(control->Item())) {
            // A checked-style button is checkable everywhere, but it reads as a checkbox only on a
            // toolbar; in a menu it stays a menu item with a checked state.
            if (button->ButtonStyle() == bsChecked) {
                Info.State.checkable = true;
                Info.State.checked = button->Down();
                if (!inMenu)
                    Info.Role = QAccessible::CheckBox;
            } else if (button->ButtonStyle() == bsDropDown) {
                Info.State.hasPopup = true;
            }
        }
        // Disabled items list no actions, and DoAction ignores them as well.
        if (enabled) {
            Info.Actions = {QAccessibleActionInterface::pressAction()};
            if (Info.State.hasPopup)
                Info.Actions.append(QAccessibleActionInterface::showMenuAction());
        }
        return true;
    }

    void DoAction(const void *Key, const QString &Action) override
    {
        TksBarItemControl *control = ControlOfKey(Key);
        if (!control || !control->GetEnabled())
            return;
        if (Action == QAccessibleActionInterface::showMenuAction()) {
            if (dynamic_cast<TksBarSubItemControl *>(control)) {
                TksMenuSystem::Instance().OpenSubMenu(control, true, false);
                return;
            }
            if (auto *combo = dynamic_cast<TCustomksBarComboControl *>(control)) {
                combo->DropDown();
                return;
            }
            // A plain button without a drop-down part does nothing for showMenu.
            if (auto *button = dynamic_cast<TksBarButtonControl *>(control); button && button->IsDropDown())
                button->DropDown(true);
            return;
        }
        if (Action == QAccessibleActionInterface::setFocusAction()) {
            // Selects the control, then sends the press that a pointer click at the centre of its
            // rect would send.
            Bar()->SetSelectedItemControl(control);
            control->MouseDown(control->ItemRect().center());
            return;
        }
        if (Action == QAccessibleActionInterface::pressAction()) {
            // The item runs after the menus close, as after a release of the pointer.
            TksBarItemLink *link = control->ItemLink();
            // Link and item are taken before the menus close, so the click does not go back to the
            // control after CloseAll.
            TksBarItem *item = control->Item();
            if (qobject_cast<TksBarSubMenuControl *>(Bar()))
                TksMenuSystem::Instance().CloseAll();
            if (item)
                item->Click(link);
        }
    }
};

} // namespace

void InstallBarAccessibility()
{
    InstallAccessibleFactory("bars", [](const QString &, QObject *Object) -> QAccessibleInterface * {
        // Submenu controls become popup menus; toolbars become a menu bar for the main menu and a
        // toolbar otherwise; any other object gets nullptr from this factory.
        if (auto *menu = qobject_cast<TksBarSubMenuControl *>(Object))
            return new TksBarControlAccessible(menu, QAccessible::PopupMenu);
        if (auto *toolbar = qobject_cast<TksBarControl *>(Object)) {
            TksBar *bar = toolbar->Bar();
            return new TksBarControlAccessible(
                toolbar, bar && bar->IsMainMenu() ? QAccessible::MenuBar : QAccessible::ToolBar);
        }
        return nullptr;
    });
}

void NotifyBarAccessibleEvent(QWidget *Control, QAccessible::Event Event)
{
    // With no reader listening, returns before the event object is built; a null control is
    // ignored too.
    if (!Control || !AccessibleEventsWanted())
        return;
    QAccessibleEvent event(Control, Event);
    RaiseAccessibleEvent(&event);
}
