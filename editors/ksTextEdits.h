#pragma once
// Text editors for cells: a plain text editor and its kinds with buttons (ellipsis, pick
// list, spin, date drop-down, time spin). They are hosted by grids and inspectors, which load
// a text into them, lay them over a cell and read the text back when it was modified; they
// work standing alone as well.
//
// Each editor is a TksInplaceEdit that draws its frame and buttons from its resolved look and
// hosts a frameless QLineEdit for the text. Modified is set by what the user types or picks,
// never by SetText.

#include "editors/ksCntner.h"
#include "platform/Exceptions.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QTime>

class QLineEdit;
class QListWidget;
class QCalendarWidget;
class QFrame;
class QKeyEvent;

namespace ksTextEdits {
Q_NAMESPACE
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)
enum TksEditButtonKind { ebkDown, ebkEllipsis, ebkSpin };
Q_ENUM_NS(TksEditButtonKind)
} // namespace ksTextEdits

using ksTextEdits::TEditCharCase;
using ksTextEdits::TksEditButtonKind;
using enum ksTextEdits::TEditCharCase;
using enum ksTextEdits::TksEditButtonKind;

// The validation of a value being committed: a handler may change Text, or set Error (and
// ErrorText) to refuse it.
using TksEditValidateEvent
    = std::function<void(QObject *Sender, QString &Text, QString &ErrorText, bool &Error)>;
CORVANE_DECLARE_EXCEPTION(EksEditValidateError, Exception)

// Applies a character case to a text.
QString ApplyCharCase(const QString &Text, TEditCharCase CharCase);

// How a text editor shows Text when it is not editing: masked by PasswordChar, in CharCase,
// cut with an ellipsis when asked. Grids draw cell values with it so that a cell looks the
// same before and after its editor opens.
struct TksTextDisplay
{
    QString Text;
    TAlignment Alignment = taLeftJustify;
    QChar PasswordChar;
    TEditCharCase CharCase = ecNormal;
    bool EndEllipsis = false;
};
QString DisplayTextOf(const TksTextDisplay &D, const QFontMetrics &Metrics, int Width);
// Draws the text where the editor's line edit would show it inside Cell (its frame left out).
void DrawEditText(
    QPainter &P, const QRect &Cell, const TksTextDisplay &D, const QFont &Font, const QColor &Color);
// Left and right margins of the text inside a frameless editor's content.
constexpr int EditTextMargin = 2;

// Draws one editor button in a look (the resolved button style).
void DrawEditButton(QPainter &P, const QRect &R, TksEditButtonKind Kind, TksEditButtonViewStyle Style,
    bool Pressed, bool Hot, bool Enabled, const QPalette &Palette, int SpinHalf = -1);

// [SECTION] Text editor

class TksInplaceTextEdit : public TksInplaceEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(ksTextEdits::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)

public:
    explicit TksInplaceTextEdit(QWidget *AParent = nullptr);
    ~TksInplaceTextEdit() override;

    QString Text() const;
    // Loads a text: the editor is not modified by it and OnChange stays quiet.
    void SetText(const QString &Value);
    int MaxLength() const { return FMaxLength; }
    // 0 means no limit.
    void SetMaxLength(int Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    void SelectAll();

    QLineEdit *LineEdit() const { return FEdit; }

    // Keys a host navigates with (Up, Down, Tab, Enter, Esc ...) go here first; returning
    // true consumes the key.
    std::function<bool(QKeyEvent *Event)> HostKeyDown;
    // A double-click on the text, handed to a host that opens a value editor with it.
    TNotifyEvent OnDblClick;

    // Buttons at the right edge, from the left.
    virtual int ButtonCount() const { return 0; }
    virtual TksEditButtonKind ButtonKind(int Index) const
    {
        Q_UNUSED(Index);
        return ebkEllipsis;
    }
    QRect ButtonRect(int Index) const;
    int ButtonWidth() const;
    // A press on a button (for a spin button, Up tells which half).
    virtual void ButtonClick(int Index, bool Up);

    void CalcViewData(TksEditViewData &V) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const override;
    void StyleChanged() override;
    // A text typed or picked by the user: marks the editor modified and tells OnChange.
    void UserChangedText(const QString &Value);
    void PlaceLineEdit();

private:
    QLineEdit *FEdit;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    QChar FPasswordChar;
    int FPressedButton = -1;
    bool FPressedUp = false;
    bool FLoading = false;
};

class TksInplaceButtonEdit : public TksInplaceTextEdit
{
    Q_OBJECT

public:
    explicit TksInplaceButtonEdit(QWidget *AParent = nullptr);
    int ButtonCount() const override { return 1; }
    TksEditButtonKind ButtonKind(int) const override { return ebkEllipsis; }
    void ButtonClick(int Index, bool Up) override;

    TNotifyEvent OnButtonClick;
};

// [SECTION] Editors with a drop-down window

class TksInplaceDropDownEdit : public TksInplaceTextEdit
{
    Q_OBJECT

public:
    explicit TksInplaceDropDownEdit(QWidget *AParent = nullptr);
    ~TksInplaceDropDownEdit() override;

    int ButtonCount() const override { return 1; }
    TksEditButtonKind ButtonKind(int) const override { return ebkDown; }
    void ButtonClick(int Index, bool Up) override;

    bool DroppedDown() const;
    void DropDown();
    // Closes the window; Accept takes what it shows as the editor's text.
    void CloseUp(bool Accept);
    QFrame *PopupWindow() const { return FPopup; }

    // After the window closed; Accepted tells whether a value was taken.
    std::function<void(QObject *Sender, bool Accepted)> OnCloseUp;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The widget the window shows, created on first drop-down with the window as parent.
    virtual QWidget *CreatePopupContent(QFrame *Popup) = 0;
    // Fills the window's content from the text before it shows; returns its size.
    virtual QSize PreparePopup() = 0;
    // The text the window's selection stands for; null when nothing is chosen.
    virtual QString PopupText() const = 0;

private:
    QFrame *FPopup = nullptr;
    QWidget *FContent = nullptr;
    bool FClosing = false;
};

class TksInplacePickEdit : public TksInplaceDropDownEdit
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)

public:
    explicit TksInplacePickEdit(QWidget *AParent = nullptr);

    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value) { FItems = Value; }
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value) { FDropDownRows = qMax(1, Value); }
    QListWidget *List() const { return FList; }

protected:
    QWidget *CreatePopupContent(QFrame *Popup) override;
    QSize PreparePopup() override;
    QString PopupText() const override;

private:
    QStringList FItems;
    int FDropDownRows = 8;
    QListWidget *FList = nullptr;
};

// Dates show and take text in the locale's short date format; an empty text is no date.
class TksInplaceDateEdit : public TksInplaceDropDownEdit
{
    Q_OBJECT

public:
    explicit TksInplaceDateEdit(QWidget *AParent = nullptr);
    static QString DateToText(const QDate &Value);
    // A null date for an empty or unreadable text.
    static QDate TextToDate(const QString &Text);
    QCalendarWidget *Calendar() const { return FCalendar; }

protected:
    QWidget *CreatePopupContent(QFrame *Popup) override;
    QSize PreparePopup() override;
    QString PopupText() const override;

private:
    QCalendarWidget *FCalendar = nullptr;
};

// [SECTION] Spin editors

class TksInplaceSpinEdit : public TksInplaceTextEdit
{
    Q_OBJECT
    Q_PROPERTY(qlonglong Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(qlonglong MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(qlonglong MaxValue READ MaxValue WRITE SetMaxValue)

public:
    explicit TksInplaceSpinEdit(QWidget *AParent = nullptr);

    int ButtonCount() const override { return 1; }
    TksEditButtonKind ButtonKind(int) const override { return ebkSpin; }
    void ButtonClick(int Index, bool Up) override;

    qlonglong Increment() const { return FIncrement; }
    void SetIncrement(qlonglong Value) { FIncrement = Value; }
    // MinValue = MaxValue (both 0 at first) means no limits.
    qlonglong MinValue() const { return FMinValue; }
    void SetMinValue(qlonglong Value) { FMinValue = Value; }
    qlonglong MaxValue() const { return FMaxValue; }
    void SetMaxValue(qlonglong Value) { FMaxValue = Value; }
    // One step up or down from the text (a text that is not a number counts as 0).
    virtual void Step(bool Up);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    qlonglong FIncrement = 1;
    qlonglong FMinValue = 0;
    qlonglong FMaxValue = 0;
};

// Times show and take text in the locale's short time format; the buttons step a minute.
class TksInplaceTimeEdit : public TksInplaceSpinEdit
{
    Q_OBJECT

public:
    explicit TksInplaceTimeEdit(QWidget *AParent = nullptr);
    static QString TimeToText(const QTime &Value);
    static QTime TextToTime(const QString &Text);
    void Step(bool Up) override;
};
