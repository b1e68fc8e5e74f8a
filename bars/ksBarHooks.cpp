/*
 * Installs one application-wide event filter that sees key, mouse-button and context-menu events
 * for every bar manager. A key press goes first to the presenter's menu-mode control if there is
 * one. Otherwise it is tried as an item shortcut on the main menu and the visible bars, and, with
 * Alt held, as a caption accelerator. A lone Alt release, or F10 where the manager allows it,
 * enters menu mode on the main menu. Mouse presses outside the open menu chain close menus one
 * level at a time. The presenter pointer is process-wide state that SetPresenter, Presenter and
 * the filter share, and setting it also creates the filter.
 */
#include "bars/ksBarHooks.h"
#include "bars/ksBarMenuLayout.h"
#include "bars/ksBarPopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>

namespace {

// A function-local static, so the pointer exists on first use. It is returned by reference so
// SetPresenter can assign through it.
IksMenuModePresenter *&PresenterRef()
{
    static IksMenuModePresenter *presenter = nullptr;
    return presenter;
}

// Only these modifier bits are folded into a shortcut value. Any other flag Qt reports, such as
// the keypad flag, is dropped so it cannot spoil the comparison with an item's ShortCut.
constexpr Qt::KeyboardModifiers kShortCutModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Depth-first search of Links and of the sub menus and drop-down menus they reach. It clicks the
// first enabled, clickable item whose shortcut equals Value and returns true. Depth stops the
// descent after 33 levels (0 to 32), so a menu that reaches itself cannot recurse without end.
bool SearchShortCut(TksBarItemLinks *Links, int Value, int Depth)
{
    if (!Links || Depth > 32)
        return false;
    const QList<TksBarItemLink *> links = Links->AvailableLinks();
    for (TksBarItemLink *link : links) {
        TksBarItem *item = link->Item();
        if (!item || !item->Enabled())
            continue;
        // A sub item acts only as a container here. Its own shortcut is never tested, only those
        // of the items it holds.
        if (auto *sub = qobject_cast<TCustomksBarSubItem *>(item)) {
            if (SearchShortCut(sub->ItemLinks(), Value, Depth + 1))
                return true;
            continue;
        }
        if (!item->CanClick())
            continue;
        // A zero shortcut means none. ProcessShortCut never passes a zero value, because it
        // rejects key 0.
        if (item->ShortCut() != 0 && item->ShortCut() == Value) {
            item->DirectClick();
            return true;
        }
        auto *button = qobject_cast<TksBarButton *>(item);
        // A drop-down button's popup menu is searched too, after the button's own shortcut was
        // tested above.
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
    // Lower-casing and then upper-casing gives 'a' and 'A' the same code, the upper-case one,
    // which is what Qt reports for letter keys (Qt::Key_A equals 'A').
    const QChar lower = C.toLower();
    if (lower.unicode() < 0x80)
        return lower.toUpper().unicode();
    return int(QChar(lower).toUpper().unicode());
}

// True when the links belong to a bar whose control lays them out as a toolbar. FindByAccelerator
// then walks selectable links rather than the visible list.
bool ToolbarShown(const TksBarItemLinks *Links)
{
    return Links->OwnerKind() == lokBar && Links->BarControl() && Links->BarControl()->IsToolbar();
}

// A visible main menu is the only bar searched. Only when there is none are the other visible bars
// tried, in collection order, and the first match wins.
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
    // Takes the character after the last single '&'. A doubled "&&" is an escaped ampersand and is
    // skipped as a pair, and a trailing '&' is ignored. Example: "Save && &Exit" skips the pair at
    // positions 5 and 6, then finds '&' before 'E', so raw is 'E'.
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i)
        if (Caption.at(i) == QLatin1Char('&')) {
            if (Caption.at(i + 1) != QLatin1Char('&'))
                raw = Caption.at(i + 1);
            ++i;
        }
    if (raw.isNull())
        return false;
    // Only Shift and Control are tested; Alt and the rest are ignored here. An upper-case
    // accelerator may be typed with Shift, so Shift is forgiven for it. Example: "&File" with
    // Key_F and Shift matches, but with Control it does not. For "&file", Shift makes it fail.
    Qt::KeyboardModifiers given = Modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (raw.isUpper())
        given &= ~Qt::ShiftModifier;
    return Key == AcceleratorKey(raw) && given == Qt::NoModifier;
}

// Returns the next link after StartLink, cycling round, whose item can accelerate and whose
// caption accelerator matches. StartLink itself is tested last, so repeated presses step through
// links that share an accelerator. Null Links gives null.
TksBarItemLink *FindByAccelerator(
    TksBarItemLinks *Links, int Key, Qt::KeyboardModifiers Modifiers, TksBarItemLink *StartLink)
{
    if (!Links)
        return nullptr;
    auto matches = [&](TksBarItemLink *l) {
        return l && l->Item() && l->Item()->CanAccelerate(l)
            && AcceleratorMatches(l->Caption(), Key, Modifiers);
    };
    // The toolbar walk begins at the link NextSelectable gives after StartLink. It stops on null
    // or when it comes back to that first link, so no link is tested twice.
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
    // A start link that is not among the visible links counts as position 0, but the loop below
    // still begins at offset 1, which leaves index 0 for last.
    int start = StartLink ? int(visible.indexOf(StartLink)) : -1;
    if (start < 0)
        start = 0;
    const int n = int(visible.size());
    // Without a start link the first visible one is tested first, as a start link is last.
    for (int k = StartLink ? 1 : 0; k <= n - (StartLink ? 0 : 1); ++k) {
        // Example with n = 3: when StartLink is at index 1, k runs 1 to 3 and tests indices 2, 0,
        // 1. With no start link, k runs 0 to 2 and tests 0, 1, 2.
        TksBarItemLink *l = visible.at((start + k) % n);
        if (matches(l))
            return l;
    }
    return nullptr;
}

// Returns true when the key was consumed. The main menu bar is searched for shortcuts whether it
// is visible or not, and the other bars only while visible. Accelerators are tried only when no
// shortcut fired and Alt is held.
bool ProcessShortCut(TksBarManager *Manager, int Key, Qt::KeyboardModifiers Modifiers)
{
    if (!Manager || Key == 0 || Key == Qt::Key_unknown)
        return false;
    // Example: Ctrl+S gives Qt::Key_S | Qt::ControlModifier, the value compared with each item's
    // ShortCut.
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

    // Alt only selected this path, so accelerators are matched without it.
    TksBarItemLink *link = FindInBars(Manager, Key, Modifiers & ~Qt::AltModifier);
    if (!link || !link->Item() || !link->Item()->Enabled())
        return false;
    // A second search from the found link tells whether its accelerator is unique. Only when the
    // search comes back to the same link is activation asked for. With another match, activate
    // stays false and only the selection moves.
    TksBarItemLink *next = FindByAccelerator(link->Links(), Key, Modifiers & ~Qt::AltModifier, link);
    // An edit or combo cannot act on its own: it is only selected.
    TksBarItem *item = link->Item();
    const bool actsAlone = item->CanClick() || qobject_cast<TCustomksBarSubItem *>(item) != nullptr;
    const bool activate = actsAlone && next == link;
    // With a presenter, the presenter decides what happens. Without one, only a unique, clickable
    // match is clicked directly. True is returned either way, so the key press goes no further.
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

// Created lazily and parented to the application, so it goes with the application. It is installed
// on the application object, so it sees events for every object. The QPointer lets a later call
// create a new filter if the first one was destroyed. Before an application exists, the result is
// null.
TksBarHooks *TksBarHooks::Instance()
{
    static QPointer<TksBarHooks> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new TksBarHooks(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance);
    }
    return instance;
}

// Setting a presenter also makes sure the filter exists, since menu mode is driven from it.
void TksBarHooks::SetPresenter(IksMenuModePresenter *Value)
{
    PresenterRef() = Value;
    Instance();
}

IksMenuModePresenter *TksBarHooks::Presenter()
{
    return PresenterRef();
}

// Picks the manager of the active window. Failing that, it takes the first registered manager, but
// only if that manager allows calls from another form and its form is enabled; otherwise the
// result is null.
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

// Only key, mouse-button and context-menu events are handled; every other event passes through
// untouched.
bool TksBarHooks::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    auto *target = qobject_cast<QWidget *>(Watched);
    if (!target)
        return false;
    // An event a widget ignored travels on to its parents: it was seen already.
    if (Event == FLastEvent && FLastTarget && FLastTarget != target && target->isAncestorOf(FLastTarget))
        return false;
    // Remembered so that the same event, passed on to a parent after being ignored, is not handled
    // twice.
    FLastEvent = Event;
    FLastTarget = target;

    if (Event->type() == QEvent::ContextMenu) {
        auto *ce = static_cast<QContextMenuEvent *>(Event);
        // A keyboard-triggered request has no mouse position, so (-1, -1) marks it, the same
        // marker Shift+F10 uses below.
        const QPoint point = ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
        return ContextRequest(target, point);
    }
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease)
        return KeyEvent(target, static_cast<QKeyEvent *>(Event));
    return MouseEvent(target, Event);
}

// The checks run in order: the global key block, the swallowed release, menu mode, mouse grab,
// Shift+F10, and then shortcuts plus Alt/F10 menu entry. While KeysBlocked is set, every key event
// is swallowed.
bool TksBarHooks::KeyEvent(QWidget *Target, QKeyEvent *Event)
{
    const bool press = Event->type() == QEvent::KeyPress;
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    if (KeysBlocked)
        return true;
    // Drops the one release that follows a press which ended menu mode. An auto-repeated release
    // does not clear the flag.
    if (!press && FSwallowKeyUp && key == FSwallowKey && !Event->isAutoRepeat()) {
        FSwallowKeyUp = false;
        return true;
    }

    IksMenuModePresenter *presenter = Presenter();
    if (QWidget *menuControl = presenter ? presenter->MenuModeControl() : nullptr) {
        // An in-place editor inside the control keeps its own keys.
        if (Target == menuControl || menuControl->isAncestorOf(Target))
            return false;
        // The menu control receives its own copy of the key event. Returning true then keeps the
        // original from reaching the focused widget.
        QKeyEvent copy(
            Event->type(), key, mods, Event->text(), Event->isAutoRepeat(), ushort(Event->count()));
        QCoreApplication::sendEvent(menuControl, &copy);
        // Checked after the send: if the key made the presenter leave menu mode, it no longer
        // reports a control.
        if (press && !presenter->MenuModeControl()) {
            // Menu mode ended with this key: its release must not reach the focused window.
            FSwallowKeyUp = true;
            FSwallowKey = key;
        }
        return true;
    }
    // While a widget holds the mouse grab, keys are left alone.
    if (QWidget::mouseGrabber())
        return false;

    // Shift+F10 with no other shortcut modifier asks for a context menu, with the keyboard marker
    // position.
    if (press && key == Qt::Key_F10 && (mods & kShortCutModifiers) == Qt::ShiftModifier)
        if (ContextRequest(Target, QPoint(-1, -1)))
            return true;

    // The manager of the target's own window comes first. TargetManager is the fallback for forms
    // that have none.
    TksBarManager *manager = FindBarManager(Target->window());
    if (!manager)
        manager = TargetManager();
    if (!manager || manager->IsCustomizing() || manager->IsDesigning())
        return false;

    if (press) {
        // An Alt press only arms FAltPressedAlone. Any other key pressed before Alt's release
        // disarms it, so Alt+X does not open the menu when Alt comes up.
        if (key == Qt::Key_Alt) {
            if (!Event->isAutoRepeat())
                FAltPressedAlone = true;
            return false;
        }
        FAltPressedAlone = false;
        return ProcessShortCut(manager, key, mods);
    }
    // Menu mode starts on release, not press: either a lone Alt, or F10 without Shift when the
    // manager uses F10 for menus.
    const bool alt = key == Qt::Key_Alt && FAltPressedAlone;
    const bool f10 = key == Qt::Key_F10 && !mods.testFlag(Qt::ShiftModifier) && manager->UseF10ForMenu();
    // Cleared on every release, so the next menu entry needs a fresh Alt press on its own.
    FAltPressedAlone = false;
    TksBar *main = manager->MainMenuBar();
    if ((alt || f10) && main && main->Visible() && presenter) {
        presenter->EnterMenuMode(main);
        return true;
    }
    return false;
}

// Acts only while menu mode has a control. FInOutsideClick, reset by the scope guard, refuses
// re-entry while this call is closing menus.
bool TksBarHooks::MouseEvent(QWidget *Target, QEvent *Event)
{
    IksMenuModePresenter *presenter = Presenter();
    if (!presenter || !presenter->MenuModeControl() || FInOutsideClick)
        return false;
    FInOutsideClick = true;
    auto done = qScopeGuard([this] { FInOutsideClick = false; });
    auto *me = static_cast<QMouseEvent *>(Event);
    const QPoint global = me->globalPosition().toPoint();
    // Whether the point lies on any menu of the open chain.
    const bool over = presenter->IsOverMenuChain(global);
    if (Event->type() == QEvent::MouseButtonRelease) {
        // A right or middle release outside the menus belongs to the press that closed them.
        return me->button() != Qt::LeftButton && !over;
    }
    if (over)
        return false;
    // Closes menus from the innermost outward until the point is over a remaining menu or menu
    // mode ends. It stops early if the presenter cannot leave a level, which would otherwise loop
    // forever.
    while (presenter->MenuModeControl() && !presenter->IsOverMenuChain(global))
        if (!presenter->LeaveInnermostMenuMode())
            break;
    // The press is swallowed only when closing the menus hid the widget it was aimed at.
    return !Target->isVisible();
}

// Looks up a popup menu control linked to the target in its window's manager. With none, the
// request is not handled.
bool TksBarHooks::ContextRequest(QWidget *Target, const QPoint &MousePoint)
{
    TksBarManager *manager = FindBarManager(Target->window());
    QWidget *control = PopupLinkedControl(manager, Target);
    if (!control)
        return false;
    return PopupMenuLinks(manager)->HandleContextRequest(control, Target, MousePoint);
}
