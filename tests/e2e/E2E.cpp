/*
 * Produces real pointer, button and key input through the X server's XTest extension on a separate
 * Xlib connection, and returns only once Qt has delivered the events that input caused. Each input
 * call ends in Settle (Glide settles after every step), which syncs the X connection and then runs
 * Qt's event loop. Two pieces of state are shared: the connection, opened on first use, and the
 * last pointer position, which MoveTo and Glide record and Glide starts from. Keys are turned into
 * X key symbols and then key codes. Characters the keyboard map lacks get a spare key code mapped
 * to them only while they are typed.
 */
#include "tests/e2e/E2E.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <stdexcept>

// Xlib's headers define macros (None, Bool, KeyPress ...) that collide with Qt's names, so
// they come after every Qt header and stay inside this file.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

// A connection of our own: XTest requests on it reach the same server as Qt's connection.
Display *Connection()
{
    // The lambda runs on the first call only. If it throws, the static stays uninitialised, so the
    // next call tries to open the display again.
    static Display *display = [] {
        Display *d = XOpenDisplay(nullptr);
        if (!d)
            throw std::runtime_error("e2e: cannot open the X display; run the test through run-xvfb.sh");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(d, &event, &error, &major, &minor))
            throw std::runtime_error("e2e: the X server has no XTest extension");
        return d;
    }();
    return display;
}

// X numbers the buttons 1 left, 2 middle, 3 right. Any other Qt button is sent as the left one.
unsigned XButton(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

// Throws std::invalid_argument for a Qt key not listed here, so a test fails at once instead of
// sending nothing.
KeySym KeySymFor(int QtKey)
{
    // Letters map to the lowercase symbols, so Qt::Key_C gives XK_a + 2, which is XK_c. Shift has
    // to come from the modifiers.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return XK_a + (QtKey - Qt::Key_A);
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return XK_0 + (QtKey - Qt::Key_0);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F12)
        return XK_F1 + (QtKey - Qt::Key_F1);
    switch (QtKey) {
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_Delete:
        return XK_Delete;
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_PageUp:
        return XK_Page_Up;
    case Qt::Key_PageDown:
        return XK_Page_Down;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Alt:
        return XK_Alt_L;
    case Qt::Key_Control:
        return XK_Control_L;
    case Qt::Key_Shift:
        return XK_Shift_L;
    case Qt::Key_Menu:
        return XK_Menu;
    case Qt::Key_Plus:
        return XK_plus;
    case Qt::Key_Minus:
        return XK_minus;
    case Qt::Key_Period:
        return XK_period;
    case Qt::Key_Comma:
        return XK_comma;
    default:
        throw std::invalid_argument("e2e: no key symbol for this Qt key");
    }
}

// Presses or releases the key that the server's current keyboard map gives for Sym. No timestamp
// is set, and nothing waits for delivery; callers settle afterwards.
void SendKey(KeySym Sym, bool Down)
{
    Display *d = Connection();
    const KeyCode code = XKeysymToKeycode(d, Sym);
    // A key code of 0 means no key in the map carries the symbol.
    if (code == 0)
        throw std::invalid_argument("e2e: the keyboard map has no key for this symbol");
    XTestFakeKeyEvent(d, code, Down ? True : False, CurrentTime);
}

// Modifiers go down in the order Control, Alt, Shift and come up in the same order. Key calls this
// once before and once after the key itself.
void WithModifiers(Qt::KeyboardModifiers Modifiers, bool Down)
{
    if (Modifiers & Qt::ControlModifier)
        SendKey(XK_Control_L, Down);
    if (Modifiers & Qt::AltModifier)
        SendKey(XK_Alt_L, Down);
    if (Modifiers & Qt::ShiftModifier)
        SendKey(XK_Shift_L, Down);
}

// A key code with no symbols, borrowed to type a character the keyboard map lacks.
KeyCode SpareKeyCode()
{
    // The map is one flat array with perCode symbols for each code from low to high. With low 8
    // and perCode 7, code 10 reads entries 14 to 20.
    Display *d = Connection();
    int low = 0, high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &perCode);
    KeyCode spare = 0;
    // Scans downward from the highest code and stops at the first code whose symbols are all
    // NoSymbol.
    for (int code = high; code >= low && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty)
            spare = KeyCode(code);
    }
    XFree(map);
    if (!spare)
        throw std::runtime_error("e2e: no spare key code to type with");
    return spare;
}

// For example, U+00E9 becomes key symbol 0xE9, and U+20AC becomes 0x010020AC.
void TypeCharacter(char32_t C)
{
    Display *d = Connection();
    // Latin-1 key symbols equal their code points; the rest are 0x01000000 + code point.
    const KeySym sym = C < 0x100 ? KeySym(C) : KeySym(0x01000000 + C);
    KeyCode code = XKeysymToKeycode(d, sym);
    if (code != 0) {
        // If the key's unshifted symbol differs from sym, the character sits on another level. For
        // example, 'A' is found on the key whose level 0 is 'a', so Shift is held around the
        // press.
        const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
        if (shifted)
            SendKey(XK_Shift_L, true);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (shifted)
            SendKey(XK_Shift_L, false);
        Settle(10);
        return;
    }
    // The character is bound to both levels of the spare code, so it comes out whether or not
    // Shift happens to be down.
    code = SpareKeyCode();
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, syms, 1);
    XSync(d, False);
    Settle(20); // the client must have the new map before the key arrives
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    Settle(20);
    // Clearing the symbols again leaves the code empty, so the next unknown character finds it
    // spare.
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(d, code, 2, none, 1);
    XSync(d, False);
}

// (-1, -1) means no position recorded yet. Glide checks x < 0 for this. Press and Release leave
// the position unchanged.
QPoint &PointerPos()
{
    static QPoint pos(-1, -1);
    return pos;
}

} // namespace

// XSync returns only after the server has handled every request sent on this connection.
void Settle(int Ms)
{
    XSync(Connection(), False);
    // The server has handled the fake input and queued the events it caused for Qt's
    // connection; Qt's reader thread picks them up and the loop below delivers them.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // qWait keeps processing events for Ms milliseconds, which lets slower follow-up events
    // arrive.
    QTest::qWait(Ms);
}

void MoveTo(QPoint Global)
{
    XTestFakeMotionEvent(Connection(), -1, Global.x(), Global.y(), CurrentTime);
    PointerPos() = Global;
    Settle();
}

// With no recorded position, from equals Global, so every step lands on the target.
void Glide(QPoint Global, int Steps)
{
    const QPoint from = PointerPos().x() < 0 ? Global : PointerPos();
    Steps = qMax(1, Steps);
    for (int i = 1; i <= Steps; ++i) {
        // From (0,0) to (100,50) in 8 steps, step 3 gives (300,150)/8, which QPoint rounds to
        // (38,19). The last step always lands exactly on Global.
        const QPoint p = from + (Global - from) * i / Steps;
        XTestFakeMotionEvent(Connection(), -1, p.x(), p.y(), CurrentTime);
        Settle(15);
    }
    PointerPos() = Global;
}

void Press(Qt::MouseButton Button)
{
    XTestFakeButtonEvent(Connection(), XButton(Button), True, CurrentTime);
    Settle();
}

void Release(Qt::MouseButton Button)
{
    XTestFakeButtonEvent(Connection(), XButton(Button), False, CurrentTime);
    Settle();
}

void Click(QPoint Global, Qt::MouseButton Button)
{
    MoveTo(Global);
    Press(Button);
    Release(Button);
}

// Button 1 is sent directly, so this is always a left double-click.
void DoubleClick(QPoint Global)
{
    MoveTo(Global);
    Display *d = Connection();
    // Both clicks well inside the double-click interval: no settling between them.
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    Settle();
}

void Drag(QPoint From, QPoint To, int Steps)
{
    MoveTo(From);
    Press();
    Glide(To, Steps);
    Release();
}

void KeyDown(int QtKey)
{
    SendKey(KeySymFor(QtKey), true);
    Settle(10);
}

void KeyUp(int QtKey)
{
    SendKey(KeySymFor(QtKey), false);
    Settle(10);
}

// Only one Settle, at the end, so the whole chord reaches the server before Qt handles any of it.
void Key(int QtKey, Qt::KeyboardModifiers Modifiers)
{
    WithModifiers(Modifiers, true);
    SendKey(KeySymFor(QtKey), true);
    SendKey(KeySymFor(QtKey), false);
    WithModifiers(Modifiers, false);
    Settle();
}

void Type(const QString &Text)
{
    // toUcs4 joins surrogate pairs, so a character outside the BMP is typed as a single key
    // symbol.
    for (char32_t c : Text.toUcs4())
        TypeCharacter(c);
    Settle();
}

QRect GlobalRect(const QWidget *W)
{
    return QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
}

QPoint GlobalCenter(const QWidget *W)
{
    return W->mapToGlobal(W->rect().center());
}

QPoint Global(const QWidget *W, QPoint Local)
{
    return W->mapToGlobal(Local);
}

QPoint Global(const QWidget *W, const QRect &Local)
{
    return W->mapToGlobal(Local.center());
}

// Returns false if the window never gets exposed. Activation is asked for only after exposure, and
// the result is whether the window manager made it active.
bool ShowAndActivate(QWidget *Window, const QRect &Geometry)
{
    Window->setGeometry(Geometry);
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window))
        return false;
    // raise puts the window above others, so input the server routes by pointer position reaches
    // it.
    Window->activateWindow();
    Window->raise();
    return QTest::qWaitForWindowActive(Window);
}

} // namespace e2e
