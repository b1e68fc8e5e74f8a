#pragma once
// A numeric edit with up and down buttons (TksBarSpinEdit). The item's Text is the value,
// integer or float, with its Prefix before or after it; Value reads it back. Values are kept
// within MinValue..MaxValue unless both are 0; a text that is not a number is refused and the
// old value stays.

#include "baritems/ksBarExtTypes.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarTimers.h"

class TksBarSpinEdit : public TksBarEdit
{
    Q_OBJECT
    Q_PROPERTY(ksBarExt::TksBarSpinEditValueType ValueType READ ValueType WRITE SetValueType)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(QString Prefix READ Prefix WRITE SetPrefix)
    Q_PROPERTY(ksBarExt::TksBarSpinEditPrefixPlace PrefixPlace READ PrefixPlace WRITE SetPrefixPlace)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TksBarSpinEdit(QObject *AOwner = nullptr);

    // Switching to integers rounds the increment, the limits and the value.
    TksBarSpinEditValueType ValueType() const { return FValueType; }
    void SetValueType(TksBarSpinEditValueType Value);
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value);
    // A maximum below the minimum moves the minimum down to it, and the other way round; the
    // value is limited again.
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value);
    QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString &Value);
    TksBarSpinEditPrefixPlace PrefixPlace() const { return FPrefixPlace; }
    void SetPrefixPlace(TksBarSpinEditPrefixPlace Value);
    // Read from Text: a text that is not a number reads as MinValue.
    double Value() const;
    void SetValue(double Value);
    // Ignored unless the text (without its prefix) is a number.
    void SetText(const QString &Value) override;

    // The value limited and rounded as the item keeps it.
    double CheckValue(double Value) const;
    // The text of a value, and the value of a text (false when it is not a number).
    QString FormatValue(double Value) const;
    bool ParseText(const QString &Text, double *Value) const;
    // Digits, a minus sign when MinValue < 0, the decimal separator for float values.
    bool AcceptsChar(QChar Char) const;

    // The up or down button (or arrow key): the value moves by Increment, then OnButtonClick.
    void Spin(TksBarSpinEditButton Button);
    std::function<void(QObject *Sender, TksBarSpinEditButton Button)> OnButtonClick;

protected:
    void Loaded() override;

private:
    bool Limited() const { return FMinValue != FMaxValue || FMinValue != 0; }
    double Round(double Value) const;
    void Reformat();

    TksBarSpinEditValueType FValueType = svtInteger;
    double FIncrement = 1;
    double FMaxValue = 0;
    double FMinValue = 0;
    QString FPrefix;
    TksBarSpinEditPrefixPlace FPrefixPlace = ppEnd;
    // A value read from a definition waits for the type and limits read after it.
    double FPendingValue = 0;
    bool FHasPendingValue = false;
};

class TksBarSpinEditControl : public TksBarEditControl
{
public:
    TksBarSpinEditControl(TksBarItemLink *ALink, TCustomksBarControl *AParent);

    TksBarSpinEdit *SpinEdit() const;
    QRect UpButtonRect() const;
    QRect DownButtonRect() const;
    // The button shown pressed (by the mouse or an arrow key), -1 for none.
    int PressedButton() const { return FPressedButton; }
    // Auto-repeat while a button is held: first after RepeatDelay, then every RepeatInterval.
    TksDelay &RepeatTimer() { return FRepeat; }
    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

    void MouseDown(const QPoint &Pos) override;
    void MouseUp(const QPoint &Pos) override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;

protected:
    int ButtonWidth() const override;
    bool AcceptsChar(QChar Char) const override;
    bool EditorKey(int Key, Qt::KeyboardModifiers Modifiers, bool Press) override;

private:
    void Spin(TksBarSpinEditButton Button);
    void SetPressedButton(int Value);

    int FPressedButton = -1;
    TksDelay FRepeat;
};
