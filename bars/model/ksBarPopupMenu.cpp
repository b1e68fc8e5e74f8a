/*
 * Each popup menu attaches at construction to a bar manager: the owner widget's manager if there
 * is one, otherwise the first in the list. It registers its item links with that manager and drops
 * them again when the manager is removed. Popup creates the links' bar control, passes a
 * TksMenuShowRequest to the control's menu window and, unless the menu is a drop-down, runs a
 * nested QEventLoop until MenuClosed quits it. Popup menu links pair a control of the manager's
 * form with a menu. On a context request the collection tries each link for that control: the
 * control's custom context menu goes first, then OnAction may move or veto the point, and then the
 * menu pops up.
 */
#include "bars/model/ksBarPopupMenu.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScopeGuard>

namespace {

// A bsDropDown button shows its DropDownMenu through this, without a modal loop.
void ShowDropDownMenu(TksBarButton *Button, int X, int Y, bool ByKeyboard)
{
    // Only a popup menu of this kind is handled, and one that is already open is left alone, so a
    // second press never reopens it.
    auto *menu = qobject_cast<TksBarPopupMenu *>(Button->DropDownMenu());
    if (!menu || menu->IsOpen())
        return;
    // DropDownOwner ties the links to the button until MenuClosed clears it. IsDropDown makes
    // Popup return right after ShowMenu, so no nested loop runs.
    menu->ItemLinks()->DropDownOwner = Button;
    menu->IsDropDown = true;
    // A keyboard opening shows without animation for this one call. The saved setting is put back
    // once Popup returns.
    const bool animate = menu->Animate;
    menu->Animate = ByKeyboard ? false : animate;
    menu->Popup(X, Y);
    menu->Animate = animate;
    menu->IsDropDown = false;
}

} // namespace

// [SECTION] TksBarPopupMenu

TksBarPopupMenu::TksBarPopupMenu(QObject *AOwner)
    : TComponent(AOwner)
{
    // With no manager at all the menu could not hold links, so construction fails before any
    // member is set.
    if (BarManagerList().Count() == 0)
        throw EksBarError(ksBarStrs::sksNoBarManagers);
    TksBarManager *manager = nullptr;
    if (auto *form = qobject_cast<QWidget *>(AOwner))
        manager = FindBarManager(form);
    if (!manager)
        manager = BarManagerList().Items(0);
    FBarManager = manager;
    FFont = manager->Font();
    FItemLinks = new TksBarItemLinks(manager, this, lokPopupMenu);
    manager->AddPopupMenuLinks(FItemLinks);
    manager->FreeNotification(this);
    // The static initializer runs once, so only the first menu constructed installs the drop-down
    // handler.
    static const bool installed = [] {
        TksBarButton::SetDropDownHandler(ShowDropDownMenu);
        return true;
    }();
    Q_UNUSED(installed);
}

TksBarPopupMenu::~TksBarPopupMenu()
{
    // With FClosing set, any MenuClosed reached during destruction returns early and no OnCloseUp
    // fires on a dying menu.
    FClosing = true;
    // A Popup still inside its nested loop returns. Its QPointer is then null, so it does not
    // touch the freed members.
    if (FLoop)
        FLoop->quit();
    if (FBarManager)
        FBarManager->RemovePopupMenuLinks(FItemLinks);
    delete FItemLinks;
    FItemLinks = nullptr;
}

void TksBarPopupMenu::SetBarManager(TksBarManager *Value)
{
    // Setting the same manager does nothing. A null manager is refused unless the menu is being
    // destroyed.
    if (Value == FBarManager || (!Value && !IsDestroying()))
        return;
    if (FBarManager) {
        FBarManager->RemovePopupMenuLinks(FItemLinks);
        FBarManager->RemoveFreeNotification(this);
    }
    FBarManager = Value;
    if (!Value)
        return;
    Value->AddPopupMenuLinks(FItemLinks);
    Value->FreeNotification(this);
    FItemLinks->SetBarManager(Value);
    // The font follows the new manager unless the menu keeps its own.
    if (!FUseOwnFont)
        FFont = Value->Font();
}

void TksBarPopupMenu::SetFont(const QFont &Value)
{
    FFont = Value;
    FUseOwnFont = true;
}

void TksBarPopupMenu::SetUseOwnFont(bool Value)
{
    FUseOwnFont = Value;
    if (!Value && FBarManager)
        FFont = FBarManager->Font();
}

void TksBarPopupMenu::SetUseRecentItems(bool Value)
{
    FUseRecentItems = Value;
    FItemLinks->SetUseRecentItems(Value);
    // The lists are rebuilt at once, so the changed recent-items setting shows on the next popup.
    FItemLinks->RefreshLists();
}

QFont TksBarPopupMenu::MenuFont() const
{
    if (FUseOwnFont || !FBarManager)
        return FFont;
    return FBarManager->Font();
}

void TksBarPopupMenu::Loaded()
{
    TComponent::Loaded();
    // Data streamed in while loading waits in the links until the component is fully loaded.
    FItemLinks->ApplyPendingData(true);
}

void TksBarPopupMenu::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBarManager) {
        // The manager goes first: its host and controls go with it.
        FItemLinks->DestroyBarControl();
        FItemLinks->SetBarManager(nullptr);
        FBarManager = nullptr;
    }
}

void TksBarPopupMenu::Popup(int X, int Y)
{
    // An open menu or one without a manager is not shown, so a menu never opens twice.
    if (IsOpen() || !FBarManager)
        return;
    // Whatever holds the mouse lets go of it, so the menu gets the pointer.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    // IsOpen becomes true only once this gives a control.
    FItemLinks->CreateBarControl();
    IksBarControl *control = FItemLinks->BarControl();
    if (!control)
        return;
    TksMenuShowRequest request;
    request.Position = QPoint(X, Y);
    request.ExcludeWidth = ExcludeWidth;
    request.ExcludeHeight = ExcludeHeight;
    request.Animate = Animate;
    request.OwnerWindow = qobject_cast<QWidget *>(Owner());
    // The callbacks capture a QPointer: a menu destroyed while its window is up ignores them.
    QPointer<TksBarPopupMenu> self(this);
    request.OnShow = [self] {
        if (self)
            Fire(self->OnPopup, self.data());
    };
    request.OnClose = [self] {
        if (self)
            self->MenuClosed();
    };
    auto *window = dynamic_cast<IksMenuWindow *>(control);
    if (!window) {
        // A presentation without menu windows shows the links as data only.
        request.OnShow();
        return;
    }
    window->ShowMenu(request);
    // ShowMenu may already have closed the menu through OnClose, and then no loop is started.
    if (IsDropDown || !IsOpen())
        return;
    FInModalLoop = true;
    QEventLoop loop;
    FLoop = &loop;
    loop.exec();
    // Once the loop ends the members are cleared, unless the menu was destroyed while the loop
    // ran.
    if (self) {
        FLoop = nullptr;
        FInModalLoop = false;
    }
}

void TksBarPopupMenu::PopupEx(int X, int Y, bool AAnimate, int AExcludeHeight, int AExcludeWidth)
{
    Animate = AAnimate;
    ExcludeHeight = AExcludeHeight;
    ExcludeWidth = AExcludeWidth;
    QPointer<TksBarPopupMenu> self(this);
    // The guard resets the defaults (true, 0, 0) rather than the earlier values, and it does so
    // even when Popup throws.
    auto restore = qScopeGuard([self] {
        if (self) {
            self->Animate = true;
            self->ExcludeHeight = 0;
            self->ExcludeWidth = 0;
        }
    });
    Popup(X, Y);
}

void TksBarPopupMenu::PopupFromCursorPos()
{
    const QPoint p = QCursor::pos();
    Popup(p.x(), p.y());
}

void TksBarPopupMenu::CloseUp()
{
    // Destroying the control closes the window; MenuClosed then quits any loop and fires
    // OnCloseUp.
    if (FItemLinks->BarControl())
        FItemLinks->DestroyBarControl();
    MenuClosed();
}

void TksBarPopupMenu::MenuClosed()
{
    // A call reached again from within OnCloseUp returns at once; the guard clears the flag on
    // every exit.
    if (FClosing)
        return;
    FClosing = true;
    auto done = qScopeGuard([this] { FClosing = false; });
    FInModalLoop = false;
    if (FLoop)
        FLoop->quit();
    FItemLinks->DropDownOwner = nullptr;
    Fire(OnCloseUp, this);
}

// [SECTION] TksBarPopupMenuLink

TksBarPopupMenuLink::TksBarPopupMenuLink(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

TksBarManager *TksBarPopupMenuLink::BarManager() const
{
    // A link belongs to a manager's popup menu links; without a collection there is no manager.
    auto *links = static_cast<TksBarPopupMenuLinks *>(Collection());
    return links ? links->BarManager() : nullptr;
}

void TksBarPopupMenuLink::SetControl(QWidget *Value)
{
    TksBarManager *manager = BarManager();
    // A control from another top-level window, or any control while there is no manager, is stored
    // as nullptr.
    if (Value && (!manager || Value->window() != manager->OwnerForm()))
        Value = nullptr;
    FControl = Value;
}

void TksBarPopupMenuLink::Assign(const TksBarPopupMenuLink *Source)
{
    if (!Source)
        return;
    // The copy goes through SetControl, so the form check applies against this link's own manager.
    SetControl(Source->Control());
    SetPopupMenu(Source->PopupMenu());
}

bool TksBarPopupMenuLink::TryPopupLink(QWidget *Window, const QPoint &MousePoint)
{
    QWidget *control = FControl;
    if (!control || !Window)
        return false;
    // A keyboard request passes (-1, -1), so only x needs testing.
    const bool byMouse = MousePoint.x() != -1;
    QPoint menuPoint; // in Window's coordinates
    if (byMouse)
        menuPoint = Window->mapFromGlobal(MousePoint);
    else if (Window->testAttribute(Qt::WA_InputMethodEnabled)) {
        // The caret of an editor: the bottom-left of its cursor rectangle.
        const QRect caret = Window->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // A keyboard request on a widget without an input method leaves menuPoint at (0, 0), the
        // window's top-left.
        menuPoint = caret.isValid() ? caret.topLeft() : QPoint(0, 0);
    }
    // The control's own context handling (a program's custom context menu) comes first.
    if (control->contextMenuPolicy() == Qt::CustomContextMenu) {
        // The program's handler gets control coordinates, or (-1, -1) from the keyboard. The
        // request counts as consumed even when the link has no menu.
        const QPoint pos = byMouse ? control->mapFromGlobal(MousePoint) : QPoint(-1, -1);
        emit control->customContextMenuRequested(pos);
        return true;
    }
    // allow starts true only when there is a menu. OnAction may change it, but a menu is still
    // needed to show anything.
    bool allow = FPopupMenu != nullptr;
    if (OnAction) {
        // OnAction works in control coordinates: a point of (5, 5) in Window is passed as that
        // point seen from the control, and the moved x, y are mapped back into Window.
        QPoint p = control->mapFromGlobal(Window->mapToGlobal(menuPoint));
        int x = p.x(), y = p.y();
        OnAction(this, x, y, byMouse, allow);
        menuPoint = Window->mapFromGlobal(control->mapToGlobal(QPoint(x, y)));
    }
    if (allow && FPopupMenu) {
        if (Window->isEnabled())
            Window->setFocus(Qt::PopupFocusReason);
        const QPoint screen = Window->mapToGlobal(menuPoint);
        // Popup may run a nested loop, so this returns only after the menu closes.
        FPopupMenu->Popup(screen.x(), screen.y());
    }
    // A true allow consumes the request even when there was no menu to show.
    return allow;
}

// [SECTION] TksBarPopupMenuLinks

TksBarPopupMenuLinks::TksBarPopupMenuLinks(TksBarManager *AOwner)
    : TOwnedCollection<TksBarPopupMenuLink>(AOwner)
{ }

bool TksBarPopupMenuLinks::HandleContextRequest(QWidget *AControl, QWidget *Window, const QPoint &MousePoint)
{
    TksBarManager *manager = BarManager();
    // At design time no popup menus are shown and every request passes on.
    if (!manager || manager->IsDesigning() || !AControl)
        return false;
    for (int i = 0; i < Count(); ++i) {
        // TryPopupLink can run a nested loop during which the link may be deleted. The QPointer
        // shows that, and the scan then stops.
        QPointer<TksBarPopupMenuLink> link = Items(i);
        if (link->Control() != AControl)
            continue;
        if (link->TryPopupLink(Window, MousePoint))
            return true;
        if (!link)
            break;
    }
    return false;
}

TksBarPopupMenuLinks *PopupMenuLinks(TksBarManager *Manager)
{
    return Manager ? Manager->PopupMenuLinks() : nullptr;
}

QWidget *PopupLinkedControl(TksBarManager *Manager, QWidget *Widget)
{
    TksBarPopupMenuLinks *links = PopupMenuLinks(Manager);
    if (!links)
        return nullptr;
    // The walk runs from Widget up to its top-level window and no further, so the nearest linked
    // ancestor wins.
    for (QWidget *w = Widget; w; w = w->parentWidget()) {
        for (int i = 0; i < links->Count(); ++i)
            if (links->Items(i)->Control() == w)
                return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}
