/*
 * Registers the picker items' controls by their class names and decides what a picker's click in a
 * menu does. The item's own OnClick handler takes the click first. A read-only or disabled item
 * drops it. Otherwise every open menu is left before the caller runs its dialog.
 */
#include "baritems/ksBarPickers.h"

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarHooks.h"

namespace {

template<class T> TksItemControlFactory Make()
{
    // Each call of the stored factory builds a new control of type T for the given link and
    // parent.
    return [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
        return new T(Link, Parent);
    };
}

} // namespace

void RegisterPickerItemControls()
{
    RegisterItemControlClass(QStringLiteral("TksBarColorComboControl"), Make<TksBarColorComboControl>());
    RegisterItemControlClass(
        QStringLiteral("TksBarFontNameComboControl"), Make<TksBarFontNameComboControl>());
    RegisterItemControlClass(QStringLiteral("TksBarDateComboControl"), Make<TksBarDateComboControl>());
    RegisterItemControlClass(
        QStringLiteral("TksBarTreeViewComboControl"), Make<TksBarTreeViewComboControl>());
}

void CloseOpenMenus()
{
    // Each pass leaves the innermost menu mode. A leave that fails ends the loop, so it stops even
    // while a menu-mode control remains.
    if (IksMenuModePresenter *presenter = TksBarHooks::Presenter())
        while (presenter->MenuModeControl() && presenter->LeaveInnermostMenuMode()) { }
}

bool MenuClickRunsDialog(TksBarEdit *Item, TksBarItemLink *Link)
{
    if (Item->OnClick) {
        Item->Click(Link);
        return false;
    }
    if (Item->ReadOnly() || !Item->Enabled())
        return false;
    CloseOpenMenus();
    return true;
}
