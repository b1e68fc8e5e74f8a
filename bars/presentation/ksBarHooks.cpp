#include "bars/presentation/ksBarHooks.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarMenuLayout.h"
#include "bars/presentation/ksBarOwner.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWheelEvent>

namespace {

constexpr Qt::KeyboardModifiers kShortCutModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool SearchShortCut(TksBarItemLinks *Links, int Value, int Depth)
{
    if (!Links || Depth > 32)
        return false;
    const QList<TksBarItemLink *> links = Links->AvailableLinks();
    for (TksBarItemLink *link : links) {
        TksBarItem *item = link->Item();
        if (!item || !item->Enabled())
            continue;
        if (auto *sub = qobject_cast<TCustomksBarSubItem *>(item)) {
            if (SearchShortCut(sub->ItemLinks(), Value, Depth + 1))
                return true;
            continue;
        }
        if (!item->CanClick())
            continue;
        if (item->ShortCut() != 0 && item->ShortCut() == Value) {
            item->DirectClick();
            return true;
        }
        auto *button = qobject_cast<TksBarButton *>(item);
        if (button && button->ButtonStyle() == bsDropDown)
            if (auto *menu = qobject_cast<TksBarPopupMenu *>(button->DropDownMenu()))
                if (SearchShortCut(menu->ItemLinks(), Value, Depth + 1))
                    return true;
    }
    return false;
}

// The key code of an accelerator character as the keyboard produces it.
int AcceleratorKey(QChar C)
{
    const QChar lower = C.toLower();
    if (lower.unicode() < 0x80)
        return lower.toUpper().unicode();
    return int(QChar(lower).toUpper().unicode());
}

bool ToolbarShown(const TksBarItemLinks *Links)
{
    return Links->OwnerKind() == lokBar && Links->BarControl() && Links->BarControl()->IsToolbar();
}

TksBarItemLink *FindInBars(TksBarManager *Manager, int Key, Qt::KeyboardModifiers Modifiers)
{
    TksBar *main = Manager->MainMenuBar();
    if (main && main->Visible())
        return FindByAccelerator(main->ItemLinks(), Key, Modifiers, nullptr);
    for (int i = 0; i < Manager->Bars()->Count(); ++i) {
        TksBar *bar = Manager->Bars()->Items(i);
        if (bar == main || !bar->Visible())
            continue;
        if (TksBarItemLink *l = FindByAccelerator(bar->ItemLinks(), Key, Modifiers, nullptr))
            return l;
    }
    return nullptr;
}

} // namespace

// [SECTION] Accelerators and shortcuts

bool AcceleratorMatches(const QString &Caption, int Key, Qt::KeyboardModifiers Modifiers)
{
    // The raw character decides whether Shift is part of it; the key is the lower-case one's.
    QChar raw;
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i)
        if (Caption.at(i) == QLatin1Char('&')) {
            if (Caption.at(i + 1) != QLatin1Char('&'))
                raw = Caption.at(i + 1);
            ++i;
        }
    if (raw.isNull())
        return false;
    Qt::KeyboardModifiers given = Modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (raw.isUpper())
        given &= ~Qt::ShiftModifier;
    return Key == AcceleratorKey(raw) && given == Qt::NoModifier;
}

TksBarItemLink *FindByAccelerator(
    TksBarItemLinks *Links, int Key, Qt::KeyboardModifiers Modifiers, TksBarItemLink *StartLink)
{
    if (!Links)
        return nullptr;
    auto matches = [&](TksBarItemLink *l) {
        return l && l->Item() && l->Item()->CanAccelerate(l)
            && AcceleratorMatches(l->Caption(), Key, Modifiers);
    };
    if (ToolbarShown(Links)) {
        TksBarItemLink *first = Links->NextSelectable(StartLink);
        for (TksBarItemLink *l = first; l;) {
            if (matches(l))
                return l;
            l = Links->NextSelectable(l);
            if (l == first)
                break;
        }
        return nullptr;
    }
    const QList<TksBarItemLink *> &visible = Links->VisibleLinks();
    if (visible.isEmpty())
        return nullptr;
    int start = StartLink ? int(visible.indexOf(StartLink)) : -1;
    if (start < 0)
        start = 0;
    const int n = int(visible.size());
    // Without a start link the first visible one is tested first, as a start link is last.
    for (int k = StartLink ? 1 : 0; k <= n - (StartLink ? 0 : 1); ++k) {
        TksBarItemLink *l = visible.at((start + k) % n);
        if (matches(l))
            return l;
    }
    return nullptr;
}

bool ProcessShortCut(TksBarManager *Manager, int Key, Qt::KeyboardModifiers Modifiers)
{
    if (!Manager || Key == 0 || Key == Qt::Key_unknown)
        return false;
    const int value = Key | int(Modifiers & kShortCutModifiers);
    TksBar *main = Manager->MainMenuBar();
    if (main && SearchShortCut(main->ItemLinks(), value, 0))
        return true;
    for (int i = 0; i < Manager->Bars()->Count(); ++i) {
        TksBar *bar = Manager->Bars()->Items(i);
        if (bar != main && bar->Visible() && SearchShortCut(bar->ItemLinks(), value, 0))
            return true;
    }
    if (!Modifiers.testFlag(Qt::AltModifier))
        return false;

    TksBarItemLink *link = FindInBars(Manager, Key, Modifiers & ~Qt::AltModifier);
    if (!link || !link->Item() || !link->Item()->Enabled())
        return false;
    TksBarItemLink *next = FindByAccelerator(link->Links(), Key, Modifiers & ~Qt::AltModifier, link);
    // An edit or combo cannot act on its own: it is only selected.
    TksBarItem *item = link->Item();
    const bool actsAlone = item->CanClick() || qobject_cast<TCustomksBarSubItem *>(item) != nullptr;
    const bool activate = actsAlone && next == link;
    if (IksMenuModePresenter *presenter = TksBarHooks::Presenter())
        presenter->AcceleratorHit(link, activate);
    else if (activate && item->CanClick())
        link->ExecuteClick();
    return true;
}

// [SECTION] The event filter

TksBarHooks::TksBarHooks(QObject *Parent)
    : QObject(Parent)
{ }

TksBarHooks *TksBarHooks::Instance()
{
    static QPointer<TksBarHooks> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new TksBarHooks(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance);
    }
    return instance;
}

void TksBarHooks::SetPresenter(IksMenuModePresenter *Value)
{
    SetMenuModePresenter(Value);
    Instance();
}

IksMenuModePresenter *TksBarHooks::Presenter()
{
    return MenuModePresenter();
}

TksBarManager *TksBarHooks::TargetManager()
{
    if (QWidget *active = QApplication::activeWindow())
        if (TksBarManager *m = FindBarManager(active))
            return m;
    // A form without a manager borrows the main form's (the first manager's form).
    if (BarManagerList().Count() > 0) {
        TksBarManager *m = BarManagerList().Items(0);
        if (m->AllowCallFromAnotherForm() && m->OwnerForm() && m->OwnerForm()->isEnabled())
            return m;
    }
    return nullptr;
}

bool TksBarHooks::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    auto *target = qobject_cast<QWidget *>(Watched);
    if (!target)
        return false;
    // A key or context-menu event a widget ignored travels on to its parents as the same
    // object: it was seen already. (Mouse events reach parents as new objects, and a new event
    // may well reuse an old one's address: the time stamp tells them apart.)
    const bool propagates = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease
        || Event->type() == QEvent::ContextMenu;
    if (propagates) {
        const quint64 stamp = static_cast<QInputEvent *>(Event)->timestamp();
        if (Event == FLastEvent && stamp == FLastStamp && FLastTarget && FLastTarget != target
            && target->isAncestorOf(FLastTarget))
            return false;
        FLastEvent = Event;
        FLastStamp = stamp;
        FLastTarget = target;
    }

    switch (Event->type()) {
    case QEvent::ContextMenu: {
        auto *ce = static_cast<QContextMenuEvent *>(Event);
        const bool byKey = ce->reason() == QContextMenuEvent::Keyboard;
        // Where the platform turns the menu key into this request, its release asks no more.
        if (byKey)
            FMenuKeyPending = false;
        return ContextRequest(target, byKey ? QPoint(-1, -1) : ce->globalPos());
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyEvent(target, static_cast<QKeyEvent *>(Event));
    case QEvent::Wheel:
        QuickBarEvent(Event, static_cast<QWheelEvent *>(Event)->globalPosition().toPoint());
        return false;
    default:
        break;
    }
    auto *me = static_cast<QMouseEvent *>(Event);
    if (CustomizingRedirect(target, me))
        return true;
    if (Event->type() == QEvent::MouseMove)
        return false;
    if (OutsideClick(target, me))
        return true;
    QuickBarEvent(Event, me->globalPosition().toPoint());
    return false;
}

bool TksBarHooks::KeyEvent(QWidget *Target, QKeyEvent *Event)
{
    const bool press = Event->type() == QEvent::KeyPress;
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (KeysBlocked)
        return true;
    if (!press && FSwallowKeyUp && key == FSwallowKey && !Event->isAutoRepeat()) {
        FSwallowKeyUp = false;
        return true;
    }

    // F1 asks for the help of the item in question (the selected menu item, or the item under
    // the pointer); elsewhere it goes on to the focused window.
    if (press && key == Qt::Key_F1 && !(mods & ~Qt::KeypadModifier) && !Event->isAutoRepeat()
        && ksBarHelpRequest(Target, QCursor::pos()))
        return true;

    IksMenuModePresenter *presenter = Presenter();
    if (QWidget *menuControl = presenter ? presenter->MenuModeControl() : nullptr) {
        // An in-place editor inside the control keeps its own keys.
        if (Target == menuControl || menuControl->isAncestorOf(Target))
            return false;
        // Esc first ends a mouse capture of the control (a drag on it), not menu mode.
        QWidget *grabber = QWidget::mouseGrabber();
        if (press && key == Qt::Key_Escape && grabber
            && (grabber == menuControl || menuControl->isAncestorOf(grabber))) {
            grabber->releaseMouse();
            return true;
        }
        QKeyEvent copy(
            Event->type(), key, mods, Event->text(), Event->isAutoRepeat(), ushort(Event->count()));
        QCoreApplication::sendEvent(menuControl, &copy);
        if (press && !presenter->MenuModeControl()) {
            // Menu mode ended with this key: its release must not reach the focused window.
            FSwallowKeyUp = true;
            FSwallowKey = key;
        }
        return true;
    }
    if (QWidget::mouseGrabber())
        return false;

    if (press && key == Qt::Key_F10 && (mods & kShortCutModifiers) == Qt::ShiftModifier)
        if (ContextRequest(Target, QPoint(-1, -1)))
            return true;
    if (key == Qt::Key_Menu && !Event->isAutoRepeat()) {
        if (press)
            FMenuKeyPending = true;
        else if (std::exchange(FMenuKeyPending, false) && ContextRequest(Target, QPoint(-1, -1)))
            return true;
    }

    TksBarManager *manager = FindBarManager(Target->window());
    if (!manager)
        manager = TargetManager();
    if (!manager || manager->IsCustomizing() || manager->IsDesigning())
        return false;

    if (press) {
        if (key == Qt::Key_Alt) {
            if (!Event->isAutoRepeat())
                FAltPressedAlone = true;
            return false;
        }
        FAltPressedAlone = false;
        return ProcessShortCut(manager, key, mods);
    }
    const bool alt = key == Qt::Key_Alt && FAltPressedAlone;
    const bool f10 = key == Qt::Key_F10 && !mods.testFlag(Qt::ShiftModifier) && manager->UseF10ForMenu();
    FAltPressedAlone = false;
    TksBar *main = manager->MainMenuBar();
    if ((alt || f10) && main && main->Visible() && presenter) {
        presenter->EnterMenuMode(main);
        return true;
    }
    return false;
}

// [SECTION] Mouse rules

namespace {

// A widget that shows a manager's bar: the bar control, or for a floating bar its tool window
// with caption and frame around it.
struct TBarUnderPointer
{
    QWidget *Receiver = nullptr;
    QPoint Local;
};

TBarUnderPointer BarUnderPointer(TksBarManager *Manager, const QPoint &Global)
{
    for (int i = 0; i < Manager->Bars()->Count(); ++i) {
        auto *control = dynamic_cast<QWidget *>(Manager->Bars()->Items(i)->Control());
        if (!control || !control->isVisible())
            continue;
        if (QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(Global))
            return {control, control->mapFromGlobal(Global)};
        QWidget *window = control->window();
        if (window != Manager->OwnerForm() && window->isVisible() && window->geometry().contains(Global))
            return {window, window->mapFromGlobal(Global)};
    }
    return {};
}

bool BelongsToForm(const QWidget *Widget, const QWidget *Form)
{
    for (const QWidget *w = Widget; w; w = w->parentWidget())
        if (w == Form)
            return true;
    return false;
}

} // namespace

bool OverWindowTree(const QWidget *Window, const QPoint &Global)
{
    if (!Window || !Window->isVisible())
        return false;
    if (QRect(Window->mapToGlobal(QPoint(0, 0)), Window->size()).contains(Global))
        return true;
    const QList<QWidget *> owned = Window->findChildren<QWidget *>();
    for (const QWidget *w : owned)
        if (w->isWindow() && w->isVisible() && w->geometry().contains(Global))
            return true;
    return false;
}

bool TksBarHooks::CustomizingRedirect(QWidget *Target, QMouseEvent *Event)
{
    if (FInRedirect || Target->isEnabled())
        return false;
    // The manager of the disabled form when it customizes, else the first one that does.
    TksBarManager *manager = FindBarManager(Target->window());
    if (!manager || !(manager->IsCustomizing() || manager->IsDesigning())) {
        manager = nullptr;
        for (int i = 0; i < BarManagerList().Count() && !manager; ++i) {
            TksBarManager *m = BarManagerList().Items(i);
            if (m->IsCustomizing() || m->IsDesigning())
                manager = m;
        }
    }
    if (!manager || !manager->IsCustomizing() || !manager->OwnerForm())
        return false;
    QWidget *form = manager->CustomizingForm();
    if (!form || !form->isVisible() || !BelongsToForm(Target, manager->OwnerForm()))
        return false;
    const QPoint global = Event->globalPosition().toPoint();
    const TBarUnderPointer bar = BarUnderPointer(manager, global);
    if (!bar.Receiver)
        return false;
    FInRedirect = true;
    auto done = qScopeGuard([this] { FInRedirect = false; });
    if (Event->type() != QEvent::MouseMove) {
        form->raise();
        form->activateWindow();
    }
    QMouseEvent copy(Event->type(), QPointF(bar.Local), QPointF(global), Event->button(), Event->buttons(),
        Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // Qt drops mouse events at disabled widgets, and the bar is disabled with its form: it is
    // enabled for the delivery only, without the change being announced.
    QPointer<QWidget> receiver(bar.Receiver);
    const bool disabled = receiver->testAttribute(Qt::WA_Disabled);
    receiver->setAttribute(Qt::WA_Disabled, false);
    QCoreApplication::sendEvent(receiver, &copy);
    QWidget *parent = receiver ? receiver->parentWidget() : nullptr;
    if (receiver && disabled && (!parent || !parent->isEnabled()))
        receiver->setAttribute(Qt::WA_Disabled, true);
    return true;
}

bool TksBarHooks::OutsideClick(QWidget *Target, QMouseEvent *Event)
{
    IksMenuModePresenter *presenter = Presenter();
    if (!presenter || !presenter->MenuModeControl() || FInOutsideClick)
        return false;
    FInOutsideClick = true;
    auto done = qScopeGuard([this] { FInOutsideClick = false; });
    const QPoint global = Event->globalPosition().toPoint();
    const QEvent::Type type = Event->type();
    const bool release = type == QEvent::MouseButtonRelease;
    // The release of the press that dropped the menu from a button belongs to that press.
    const QRect origin = std::exchange(FDropDownOrigin, QRect());
    if (release && Event->button() == Qt::LeftButton && origin.contains(global))
        return false;
    // A right or middle release outside the menus belongs to the press that closed them.
    if (release && Event->button() != Qt::LeftButton && !presenter->IsOverMenuChain(global))
        return true;
    if (CustomizingDrag)
        return false;
    QPointer<QWidget> target(Target);
    while (presenter->MenuModeControl()) {
        TksBarManager *manager = presenter->MenuModeManager();
        // A left release ends a press that may have dragged something into a menu while
        // customizing: only a press closes the menus then. A popup menu, the root of its own
        // chain, closes here as well: no menu window holds the mouse.
        const bool editing = manager && (manager->IsCustomizing() || manager->IsDesigning());
        const bool closing = !release
            || (Event->button() == Qt::LeftButton && !presenter->IsOverMenuModeItem(global)
                && !presenter->SubMenuOpening() && !editing);
        if (!closing)
            break;
        if (presenter->IsOverMenuChain(global))
            break;
        if (!presenter->LeaveInnermostMenuMode())
            break;
    }
    return !target || !target->isVisible();
}

void TksBarHooks::QuickBarEvent(QEvent *Event, const QPoint &Global)
{
    if (!FQuickBar || !FQuickBarClose)
        return;
    IksMenuModePresenter *presenter = Presenter();
    if (OverWindowTree(FQuickBar, Global) || (presenter && presenter->IsOverMenuChain(Global)))
        return;
    const bool rightPress = Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(Event)->button() == Qt::RightButton;
    if (!rightPress && FQuickBarMarkOwner && FQuickBarMarkOwner->isVisible()
        && FQuickBarMarkRect.contains(FQuickBarMarkOwner->mapFromGlobal(Global)))
        return;
    std::function<void()> close = std::exchange(FQuickBarClose, nullptr);
    FQuickBar = nullptr;
    FQuickBarMarkOwner = nullptr;
    close();
}

void TksBarHooks::SetDropDownOrigin(const QRect &Global)
{
    if (TksBarHooks *hooks = Instance())
        hooks->FDropDownOrigin = Global;
}

void TksBarHooks::RegisterQuickBar(
    QWidget *QuickBar, QWidget *MarkOwner, const QRect &MarkRect, std::function<void()> Close)
{
    TksBarHooks *hooks = Instance();
    if (!hooks)
        return;
    hooks->FQuickBar = QuickBar;
    hooks->FQuickBarMarkOwner = MarkOwner;
    hooks->FQuickBarMarkRect = MarkRect;
    hooks->FQuickBarClose = QuickBar ? std::move(Close) : nullptr;
}

void TksBarHooks::UnregisterQuickBar(QWidget *QuickBar)
{
    TksBarHooks *hooks = Instance();
    if (hooks && hooks->FQuickBar == QuickBar) {
        hooks->FQuickBar = nullptr;
        hooks->FQuickBarMarkOwner = nullptr;
        hooks->FQuickBarClose = nullptr;
    }
}

QWidget *TksBarHooks::QuickBar()
{
    TksBarHooks *hooks = Instance();
    return hooks ? hooks->FQuickBar.data() : nullptr;
}

bool TksBarHooks::ContextRequest(QWidget *Target, const QPoint &MousePoint)
{
    // A disabled control (the form behind the customizing form, say) offers no context menu.
    if (!Target->isEnabled())
        return false;
    TksBarManager *manager = FindBarManager(Target->window());
    QWidget *control = PopupLinkedControl(manager, Target);
    if (!control)
        return false;
    return PopupMenuLinks(manager)->HandleContextRequest(control, Target, MousePoint);
}
