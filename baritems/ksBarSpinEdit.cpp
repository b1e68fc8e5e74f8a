/*
 * Keeps a spin edit's number as the item's text. FormatValue writes a rounded, limited number with
 * its prefix, and ParseText strips the prefix and reads the number back in the user's format or
 * with a point. Each setter of type, limits or prefix reads the value first, changes its field,
 * then writes the text again. While a definition is read, SetValue only stores a pending value,
 * which Loaded checks once type and limits are known. TksBarSpinEditControl draws two buttons at
 * the edit's right edge and spins on a press, on a held button's auto-repeat, or on the Up and
 * Down keys, stepping from the typed text.
 */
#include "baritems/ksBarSpinEdit.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarPainter.h"

#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <cmath>

using namespace ksBarPainter;

namespace {

// The user's number format without group separators, which a typed number never has.
QLocale NumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

// [SECTION] TksBarSpinEdit

TksBarSpinEdit::TksBarSpinEdit(QObject *AOwner)
    : TksBarEdit(AOwner)
{
    // The text starts as the format of 0, so Value reads 0 before anything is set.
    FText = FormatValue(0);
}

double TksBarSpinEdit::Round(double Value) const
{
    // Only integer values are rounded. std::round rounds halves away from zero: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return FValueType == svtInteger ? std::round(Value) : Value;
}

double TksBarSpinEdit::CheckValue(double Value) const
{
    // NaN or an infinity becomes MinValue before rounding and limiting.
    if (!std::isfinite(Value))
        Value = FMinValue;
    Value = Round(Value);
    // When both limits are 0, Limited is false and 42 stays 42. With limits 1..10, 42 becomes 10.
    if (Limited())
        Value = std::clamp(Value, FMinValue, FMaxValue);
    return Value;
}

QString TksBarSpinEdit::FormatValue(double Value) const
{
    // Integers pass through llround, so 3.6 gives "4". Floats use the shortest text that reads
    // back as the same double, so 0.1 gives "0.1".
    const QString number = FValueType == svtInteger
        ? NumberLocale().toString(qlonglong(std::llround(Value)))
        : NumberLocale().toString(Value, 'g', QLocale::FloatingPointShortest);
    // With ppStart and the prefix "$", 5 gives "$5". Otherwise the prefix follows the number.
    return FPrefixPlace == ppStart ? FPrefix + number : number + FPrefix;
}

bool TksBarSpinEdit::ParseText(const QString &Text, double *Value) const
{
    QString s = Text;
    if (!FPrefix.isEmpty()) {
        // Only the first occurrence of the prefix is removed, wherever it stands, so a prefix at
        // either end is accepted.
        const int at = int(s.indexOf(FPrefix));
        if (at >= 0)
            s.remove(at, FPrefix.size());
    }
    s = s.trimmed();
    // A text of only the prefix or blanks is not a number.
    if (s.isEmpty())
        return false;
    bool ok = false;
    double v = NumberLocale().toDouble(s, &ok);
    // A number written with a point is understood whatever the user's separator.
    if (!ok)
        v = QLocale::c().toDouble(s, &ok);
    // A parse that succeeds with an infinite result is refused as well.
    if (!ok || !std::isfinite(v))
        return false;
    *Value = v;
    return true;
}

bool TksBarSpinEdit::AcceptsChar(QChar Char) const
{
    // QChar::isDigit accepts any Unicode decimal digit, not only 0 to 9.
    if (Char.isDigit())
        return true;
    if (Char == QLatin1Char('-'))
        return FMinValue < 0;
    if (FValueType == svtFloat) {
        const QString point = NumberLocale().decimalPoint();
        // Both the locale's decimal point and a point are let through, matching ParseText's second
        // attempt with the C locale.
        return (!point.isEmpty() && Char == point.at(0)) || Char == QLatin1Char('.');
    }
    return false;
}

double TksBarSpinEdit::Value() const
{
    // While a value is pending, the text does not yet hold it.
    if (FHasPendingValue)
        return FPendingValue;
    double v = 0;
    return ParseText(FText, &v) ? v : FMinValue;
}

void TksBarSpinEdit::SetValue(double Value)
{
    // Checking now would use a type and limits that are not read yet. Loaded checks the pending
    // value later.
    if (IsReading()) {
        FPendingValue = Value;
        FHasPendingValue = true;
        return;
    }
    // For example, an integer spin with limits 0..10 given 12.4 rounds it to 12, clamps it to 10
    // and shows "10".
    SetTextValue(FormatValue(CheckValue(Value)));
}

void TksBarSpinEdit::SetText(const QString &Value)
{
    double v = 0;
    // A number goes through SetValue, so it is rounded and limited like any other value.
    if (!ParseText(Value, &v))
        return;
    SetValue(v);
}

void TksBarSpinEdit::Reformat()
{
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(Value())));
}

void TksBarSpinEdit::SetValueType(TksBarSpinEditValueType Value)
{
    if (FValueType == Value)
        return;
    // The value is read while the old type is still in place, then written back in the new type. A
    // float 2.5 becomes "3".
    const double value = this->Value();
    FValueType = Value;
    if (FValueType == svtInteger) {
        // The increment and limits stay rounded if the type later goes back to float.
        FIncrement = Round(FIncrement);
        FMinValue = Round(FMinValue);
        FMaxValue = Round(FMaxValue);
    }
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(value)));
}

void TksBarSpinEdit::SetIncrement(double Value)
{
    // A non-finite increment is ignored. In integer mode 2.6 is stored as 3.
    if (std::isfinite(Value))
        FIncrement = Round(Value);
}

void TksBarSpinEdit::SetMaxValue(double Value)
{
    if (!std::isfinite(Value))
        return;
    const double value = this->Value();
    FMaxValue = Round(Value);
    // With limits 5..10 and value 7, SetMaxValue(3) gives limits 3..3 and the text "3".
    if (FMinValue > FMaxValue)
        FMinValue = FMaxValue;
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(value)));
}

void TksBarSpinEdit::SetMinValue(double Value)
{
    if (!std::isfinite(Value))
        return;
    const double value = this->Value();
    FMinValue = Round(Value);
    if (FMaxValue < FMinValue)
        FMaxValue = FMinValue;
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(value)));
}

void TksBarSpinEdit::SetPrefix(const QString &Value)
{
    if (FPrefix == Value)
        return;
    // ParseText strips the current FPrefix, so the value has to be read before the prefix changes.
    // Read afterwards, the old prefix would stay in the text and the parse would fail.
    const double value = this->Value();
    FPrefix = Value;
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(value)));
}

void TksBarSpinEdit::SetPrefixPlace(TksBarSpinEditPrefixPlace Value)
{
    if (FPrefixPlace == Value)
        return;
    // The value is read first and written back with the prefix in its new place.
    const double value = this->Value();
    FPrefixPlace = Value;
    if (!IsReading())
        SetTextValue(FormatValue(CheckValue(value)));
}

void TksBarSpinEdit::Loaded()
{
    TksBarEdit::Loaded();
    // Type and limits are all read by now, so the pending value, or the text's value, is checked
    // once against them.
    const double value = FHasPendingValue ? FPendingValue : Value();
    // Cleared so that Value reads the text again from now on.
    FHasPendingValue = false;
    FText = FormatValue(CheckValue(value));
}

void TksBarSpinEdit::Spin(TksBarSpinEditButton Button)
{
    // Up adds Increment and Down subtracts it. At MaxValue, SetValue clamps the result back, yet
    // OnButtonClick still runs.
    SetValue(Value() + (Button == sbUp ? FIncrement : -FIncrement));
    if (OnButtonClick)
        OnButtonClick(this, Button);
}

// [SECTION] TksBarSpinEditControl

TksBarSpinEditControl::TksBarSpinEditControl(TksBarItemLink *ALink, TCustomksBarControl *AParent)
    : TksBarEditControl(ALink, AParent)
{
    // While a button is held, each expiry spins once and restarts the timer with RepeatInterval.
    // MouseUp stops the timer.
    FRepeat.SetOnExpire([this] {
        // The press may have ended before the timer expired.
        if (FPressedButton < 0)
            return;
        Spin(TksBarSpinEditButton(FPressedButton));
        FRepeat.Start(RepeatInterval);
    });
}

TksBarSpinEdit *TksBarSpinEditControl::SpinEdit() const
{
    return qobject_cast<TksBarSpinEdit *>(Item());
}

int TksBarSpinEditControl::ButtonWidth() const
{
    // Without a manager the button column is 13 pixels wide.
    return BarManager() ? BarManager()->ButtonArrowWidth() + 4 : 13;
}

QRect TksBarSpinEditControl::UpButtonRect() const
{
    const QRect e = EditRect();
    if (e.isEmpty())
        return {};
    // The column sits inside the edit's one-pixel frame at its right edge, and Up takes the upper
    // half. For an edit at 0,0 of 100x20 with width 13, the column is at x 87, y 1, 12x18, and Up
    // is 9 high, from y 1 to 9.
    const QRect b(e.right() - ButtonWidth() + 1, e.top() + 1, ButtonWidth() - 1, e.height() - 2);
    return QRect(b.left(), b.top(), b.width(), b.height() / 2);
}

QRect TksBarSpinEditControl::DownButtonRect() const
{
    const QRect up = UpButtonRect();
    if (up.isEmpty())
        return {};
    const QRect e = EditRect();
    // Down runs from below Up to one pixel above the edit's bottom: from y 10, with height 19-1-9
    // = 9.
    return QRect(up.left(), up.bottom() + 1, up.width(), e.bottom() - 1 - up.bottom());
}

void TksBarSpinEditControl::SetPressedButton(int Value)
{
    if (FPressedButton == Value)
        return;
    FPressedButton = Value;
    Invalidate();
}

void TksBarSpinEditControl::Spin(TksBarSpinEditButton Button)
{
    TksBarSpinEdit *spin = SpinEdit();
    if (!spin || spin->ReadOnly() || !GetEnabled())
        return;
    // What is typed counts: the buttons step from it.
    double typed = 0;
    // Typed text not yet committed becomes the value first. Text that does not parse is ignored,
    // and the step starts from the stored value.
    if (IsEditing() && spin->ParseText(EditText(), &typed))
        spin->SetValue(typed);
    TksBarSpinEditControl *self = this;
    spin->Spin(Button);
    // Spin runs the item's OnButtonClick, so the control is checked with IsLive before its editor
    // is touched.
    if (IsLive(self) && IsEditing() && Editor()) {
        Editor()->setText(spin->Text());
        // The new text is selected, so typing replaces it.
        Editor()->selectAll();
    }
}

void TksBarSpinEditControl::MouseDown(const QPoint &Pos)
{
    int button = -1;
    if (UpButtonRect().contains(Pos))
        button = sbUp;
    else if (DownButtonRect().contains(Pos))
        button = sbDown;
    if (button < 0) {
        TksBarEditControl::MouseDown(Pos);
        return;
    }
    // A press on a button of a disabled control does nothing, and the press does not reach the
    // edit either.
    if (!GetEnabled())
        return;
    // Held, the button repeats; the press keeps the control active until the release.
    SetPressed(true);
    SetPressedButton(button);
    TksBarSpinEditControl *self = this;
    Spin(TksBarSpinEditButton(button));
    // Auto-repeat starts after RepeatDelay, and only if the control still exists and the button is
    // still pressed.
    if (IsLive(self) && FPressedButton >= 0)
        FRepeat.Start(RepeatDelay);
}

void TksBarSpinEditControl::MouseUp(const QPoint &)
{
    FRepeat.Stop();
    SetPressedButton(-1);
    SetPressed(false);
}

bool TksBarSpinEditControl::AcceptsChar(QChar Char) const
{
    TksBarSpinEdit *spin = SpinEdit();
    // Without a spin item every character is let through.
    return !spin || spin->AcceptsChar(Char);
}

bool TksBarSpinEditControl::EditorKey(int Key, Qt::KeyboardModifiers Modifiers, bool Press)
{
    if (Key != Qt::Key_Up && Key != Qt::Key_Down)
        return false;
    // With a modifier held, the key is left to the editor.
    if (Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const TksBarSpinEditButton button = Key == Qt::Key_Up ? sbUp : sbDown;
    // The release only clears the pressed look and is consumed; the spin happened on the press.
    if (!Press) {
        // The arrow key shows its button pressed until it is released.
        SetPressedButton(-1);
        return true;
    }
    SetPressedButton(button);
    Spin(button);
    return true;
}

void TksBarSpinEditControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    TksBarEditControl::Paint(P, R, Mode);
    TksBarManager *manager = BarManager();
    if (!manager || !FParent)
        return;
    const TksBarManagerStyle style = manager->Style();
    // The button rectangles are in item coordinates; shift moves them onto R.
    const QPoint shift = R.topLeft() - ItemRect().topLeft();
    const bool disabled = !GetEnabled();
    const bool hot = (Selected() || IsEditing()) && !disabled;
    for (int b : {int(sbUp), int(sbDown)}) {
        const QRect r = (b == sbUp ? UpButtonRect() : DownButtonRect()).translated(shift);
        if (r.isEmpty())
            continue;
        const bool pressed = FPressedButton == b;
        // In the flat look a pressed button is dark, a hot one takes the selection brush, and an
        // idle one takes the bar's background. A highlight line left of the button marks hot or
        // pressed.
        if (style == bmsFlat) {
            P->fillRect(r,
                pressed ? DarkBrush(style)
                        : (hot ? SelectionBrush(style) : QBrush(FParent->BackgroundColor())));
            if (hot || pressed)
                P->fillRect(QRect(r.left() - 1, r.top(), 1, r.height()), Sys(clHighlight));
        } else {
            P->fillRect(r, Sys(clBtnFace));
            if (pressed)
                SunkenOuter(P, r);
            else
                RaisedInner(P, r);
        }
        // Outside the flat look, a pressed arrow moves one pixel right and down.
        const int offset = pressed && style != bmsFlat ? 1 : 0;
        Triangle(P, r.center() + QPoint(offset, offset), 2, b == sbUp ? Qt::UpArrow : Qt::DownArrow,
            disabled ? Sys(clBtnShadow) : Sys(clBtnText));
    }
}
