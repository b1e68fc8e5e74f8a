#pragma once
// The process-wide input watch of the bar managers: one QApplication event filter sees every
// key and mouse event before its target and routes it:
//   - while a bar control is in menu mode, its keys go to that control and are swallowed;
//   - Alt pressed and released alone, or F10, puts the active form's main menu into menu mode;
//   - item shortcuts run from anywhere in the form, Alt + a caption's accelerator selects or
//     opens that link;
//   - while a manager customizes behind a disabled form, clicks on its bars reach the bars;
//   - a click outside the controls in menu mode leaves menu mode (the click then goes on);
//   - a click or wheel turn elsewhere closes the open quick-customization bar;
//   - a right click, the context-menu key or Shift+F10 asks the form's popup menu links.
// The toolbar and submenu controls plug in through IksMenuModePresenter.

#include "bars/model/ksBar.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QKeyEvent;
class QMouseEvent;

class TksBarHooks : public QObject
{
    Q_OBJECT

public:
    // The filter of the process, installed on the application with the first call.
    static TksBarHooks *Instance();
    static void SetPresenter(IksMenuModePresenter *Value);
    static IksMenuModePresenter *Presenter();

    // Keys are swallowed while a toolbar tracks the mouse on a caption button.
    bool KeysBlocked = false;
    // Set while the customizing drag of an item runs: clicks then never close menus.
    bool CustomizingDrag = false;

    // The open quick-customization bar: any click or wheel turn off it, its child windows and the
    // mark (MarkRect of MarkOwner; a right press there counts as off) calls Close once.
    static void RegisterQuickBar(
        QWidget *QuickBar, QWidget *MarkOwner, const QRect &MarkRect, std::function<void()> Close);
    // Forgets the registration of QuickBar (a destroyed quick bar is forgotten by itself).
    static void UnregisterQuickBar(QWidget *QuickBar);
    static QWidget *QuickBar();

    // Where, in global coordinates, the mouse press that is dropping a menu from a button went
    // down: the release of that press, over the same place, leaves the menu open. Any other
    // press forgets it.
    static void SetDropDownOrigin(const QRect &Global);

    bool AltPressedAlone() const { return FAltPressedAlone; }

    // The manager keys and accelerators go to: the active form's, or the main form's when
    // that one allows calls from other forms.
    static TksBarManager *TargetManager();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    explicit TksBarHooks(QObject *Parent);
    bool KeyEvent(QWidget *Target, QKeyEvent *Event);
    bool CustomizingRedirect(QWidget *Target, QMouseEvent *Event);
    bool OutsideClick(QWidget *Target, QMouseEvent *Event);
    void QuickBarEvent(QEvent *Event, const QPoint &Global);
    bool ContextRequest(QWidget *Target, const QPoint &MousePoint);

    bool FAltPressedAlone = false;
    bool FSwallowKeyUp = false;
    int FSwallowKey = 0;
    bool FInOutsideClick = false;
    bool FInRedirect = false;
    bool FMenuKeyPending = false;
    const QEvent *FLastEvent = nullptr;
    quint64 FLastStamp = 0;
    QPointer<QWidget> FLastTarget;
    QPointer<QWidget> FQuickBar, FQuickBarMarkOwner;
    QRect FQuickBarMarkRect;
    std::function<void()> FQuickBarClose;
    QRect FDropDownOrigin;
};

// Runs the shortcut of an item of Manager's bars (the main menu first, then every visible
// bar, through submenus and drop-down menus); then, with Alt down, looks for an accelerator.
// Key is a Qt key code, Modifiers the keyboard modifiers. True when the key was used.
bool ProcessShortCut(TksBarManager *Manager, int Key, Qt::KeyboardModifiers Modifiers);

// The link of Links whose caption's accelerator is the key (see CaptionAccelerator), from
// after StartLink on, wrapping around; nullptr when none.
TksBarItemLink *FindByAccelerator(
    TksBarItemLinks *Links, int Key, Qt::KeyboardModifiers Modifiers, TksBarItemLink *StartLink);

// Whether a caption's accelerator is typed by Key with Modifiers (Alt is not compared; an
// upper-case accelerator also matches with Shift).
bool AcceleratorMatches(const QString &Caption, int Key, Qt::KeyboardModifiers Modifiers);

// Whether Global lies over Window or one of the top-level windows it owns (an open drop-down
// list, a submenu); false while Window is hidden.
bool OverWindowTree(const QWidget *Window, const QPoint &Global);
