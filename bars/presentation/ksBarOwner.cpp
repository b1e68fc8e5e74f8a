// The presentation's side of the owner form integration (ksBarOwner.h); the manager's side is
// in bars/model/ksBarOwnerForm.cpp.

#include "bars/presentation/ksBarOwner.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Application.h"

#include <QApplication>
#include <QPainter>

// [SECTION] The system menu item's control

namespace {

class TSystemMenuSubItemControl : public TksBarSubItemControl
{
public:
    using TksBarSubItemControl::TksBarSubItemControl;

    TSystemMenuSubItem *SystemItem() const { return qobject_cast<TSystemMenuSubItem *>(Item()); }
    int GetWidth() const override { return 16 + 4; }
    // At least 18 pixels tall so the 16-pixel icon fits with a pixel to spare; taller if the base
    // control needs it.
    int GetHeight() const override { return std::max(16 + 2, TksBarSubItemControl::GetHeight()); }
    bool RotatesWhenVertical() const override { return false; }
    bool CanSelect() const override
    {
        TksBarManager *manager = BarManager();
        // While the manager customizes the item cannot be selected; otherwise the base class
        // decides.
        return !(manager && manager->IsCustomizing()) && TksBarSubItemControl::CanSelect();
    }
    void Paint(QPainter *P, const QRect &R, TksItemPaintMode) override
    {
        // Without a parent bar the system button face is the background.
        P->fillRect(R, FParent ? FParent->BackgroundColor() : ksBarPainter::Sys(clBtnFace));
        const TSystemMenuSubItem *item = SystemItem();
        const QPixmap icon = item ? item->WindowIcon() : QPixmap();
        if (!icon.isNull())
            P->drawPixmap(QRect(R.center() - QPoint(7, 7), QSize(16, 16)), icon);
    }
    void DoubleClick(const QPoint &) override
    {
        TSystemMenuSubItem *item = SystemItem();
        // Leaves menu levels one by one, innermost first, until no menu-mode control remains or
        // leaving fails; only then does the default command run.
        if (IksMenuModePresenter *presenter = TksBarHooks::Presenter())
            while (presenter->MenuModeControl() && presenter->LeaveInnermostMenuMode()) { }
        if (item)
            item->ExecuteDefaultCommand();
    }
};

} // namespace

TksItemControlFactory SystemMenuSubItemControlFactory()
{
    // Each call of the returned function creates a new control for the given link and parent.
    return [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
        return new TSystemMenuSubItemControl(Link, Parent);
    };
}

// [SECTION] Help

namespace {

void AskForHelp(TksBarManager *Manager, int Context, const QPoint &Pos, bool HasPos)
{
    // A zero context means the item has no help, so nothing is shown.
    if (Context == 0)
        return;
    QWidget *form = Manager ? Manager->OwnerForm() : nullptr;
    // A form with the help button in its caption asks for the popup; others for the topic.
    if (form && form->windowFlags().testFlag(Qt::WindowContextHelpButtonHint))
        Application().HelpPopup(Context, Pos, HasPos);
    else
        Application().HelpContext(Context);
}

void CloseMenus()
{
    if (IksMenuModePresenter *presenter = TksBarHooks::Presenter())
        while (presenter->MenuModeControl() && presenter->LeaveInnermostMenuMode()) { }
}

void ItemHelp(TksBarItemControl *Control)
{
    TksBarItem *item = Control->Item();
    TksBarManager *manager = Control->BarManager();
    TCustomksBarControl *parent = Control->ParentBarControl();
    const QRect r = Control->ItemRect();
    // The popup anchor is the bottom centre of the item in screen coordinates, taken before the
    // menus close. Without a parent bar it is the origin.
    const QPoint below = parent ? parent->mapToGlobal(QPoint(r.center().x(), r.bottom())) : QPoint();
    CloseMenus();
    if (item)
        AskForHelp(manager, item->HelpContext(), below, true);
}

} // namespace

bool ksBarHelpRequest(QWidget *Target, const QPoint &GlobalPos)
{
    TksMenuSystem &menus = TksMenuSystem::Instance();
    // Menu mode holds when there is a menu-mode bar or an open root menu.
    if (TCustomksBarControl *bar = menus.MenuModeBar(); bar || menus.RootMenu()) {
        TksBarManager *manager = menus.MenuModeManager();
        // Returning false reports the request as unhandled, in design mode or without a manager.
        if (!manager || manager->IsDesigning())
            return false;
        // The selected item, else the items the enclosing menus were opened from, outwards.
        TCustomksBarControl *control = menus.InnermostMenu();
        if (!control)
            control = bar;
        TCustomksBarControl *outermost = control;
        // Example: PDF is selected in an Export submenu and has context 0. The candidate becomes
        // the Export item that opened that submenu, and the walk moves to its menu. If Export has
        // a context, its help is shown.
        TksBarItemControl *candidate = control ? control->SelectedItemControl() : nullptr;
        while (control) {
            if (candidate && candidate->Item() && candidate->Item()->HelpContext() != 0) {
                ItemHelp(candidate);
                return true;
            }
            outermost = control;
            auto *menu = qobject_cast<TksBarSubMenuControl *>(control);
            // A control that is not a submenu has no opener, so the walk ends there.
            if (!menu)
                break;
            candidate = menu->OpenerControl();
            control = menu->ParentControl();
        }
        CloseMenus();
        Q_UNUSED(outermost);
        // No item on the chain had a context, so the manager's own context is used without a
        // position. The request counts as handled even when that context is zero.
        AskForHelp(manager, manager->HelpContext(), QPoint(), false);
        return true;
    }
    // Not in menu mode: the bar control under the pointer, and its item there.
    QWidget *under = QApplication::widgetAt(GlobalPos);
    // Only a bar control that is itself the topmost widget under the pointer matches; a child
    // widget inside a bar fails the cast.
    auto *bar = qobject_cast<TCustomksBarControl *>(under);
    if (!bar || !TCustomksBarControl::IsLive(bar))
        return false;
    TksBarManager *manager = bar->BarManager();
    if (!manager || manager->IsDesigning())
        return false;
    Q_UNUSED(Target);
    // Over an empty part of the bar the request stays unhandled.
    if (TksBarItemControl *control = bar->ItemControlAt(bar->mapFromGlobal(GlobalPos))) {
        ItemHelp(control);
        return true;
    }
    return false;
}
