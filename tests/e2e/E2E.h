#pragma once
// Real input for end-to-end tests. The calls below go through the X server with the XTest
// extension, so a press reaches whatever window the server says is under the pointer, with
// its grabs and focus, exactly as a user's press does; QTest's events, by contrast, are
// delivered straight to a widget. The test program runs on the xcb platform under its own
// Xvfb (see run-xvfb.sh) and reads the resulting state in-process.
//
// Every call returns after the X server has handled the input and Qt has delivered the
// events it caused; wait for slower consequences (timers, animations) with QTRY_VERIFY.

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QWidget;

namespace e2e {

// The pointer, in global (screen) coordinates.
void MoveTo(QPoint Global);
// Moves in Steps even steps from the current position, as a hand does.
void Glide(QPoint Global, int Steps = 8);
void Press(Qt::MouseButton Button = Qt::LeftButton);
void Release(Qt::MouseButton Button = Qt::LeftButton);
void Click(QPoint Global, Qt::MouseButton Button = Qt::LeftButton);
void DoubleClick(QPoint Global);
// Press at From, glide to To in Steps, release there.
void Drag(QPoint From, QPoint To, int Steps = 12);

// A key with modifiers held around it (Qt::Key_F10, Qt::Key_Down, Qt::Key_A ...).
void Key(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
void KeyDown(int QtKey);
void KeyUp(int QtKey);
// Types the text character by character; characters the keyboard map lacks are mapped on a
// spare key code for the moment they are typed.
void Type(const QString &Text);

// Waits until the X server has handled everything sent so far, then lets Qt deliver the
// events that caused, for at least Ms milliseconds.
void Settle(int Ms = 40);

// Geometry helpers: a widget's rectangle and points in global coordinates.
QRect GlobalRect(const QWidget *W);
QPoint GlobalCenter(const QWidget *W);
QPoint Global(const QWidget *W, QPoint Local);
QPoint Global(const QWidget *W, const QRect &Local); // the centre of Local

// Shows a top-level window at Geometry and waits until it is exposed and active.
bool ShowAndActivate(QWidget *Window, const QRect &Geometry);

} // namespace e2e
