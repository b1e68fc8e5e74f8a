/*
 * Implements the cell text editors and the drawing helpers hosts share with them. A host loads
 * text with SetText, which leaves the editor unmodified. Typing reaches UserChangedText through
 * the line edit's textEdited signal, and so do picks from a drop-down and spin steps;
 * UserChangedText marks the editor modified and fires OnChange. Mouse presses on the right-edge
 * buttons go to the virtual ButtonClick. Drop-down editors build their popup window on first use
 * and fill and read it through PreparePopup and PopupText. PlaceLineEdit fits the line edit beside
 * the buttons, so it runs again after a resize, after a style change and in each subclass
 * constructor.
 */
#include "editors/ksTextEdits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

// [SECTION] Drawing shared with hosts

QString ApplyCharCase(const QString &Text, TEditCharCase CharCase)
{
    // ecNormal and any other value fall to the default branch and return the text unchanged.
    switch (CharCase) {
    case ecUpperCase:
        return Text.toUpper();
    case ecLowerCase:
        return Text.toLower();
    default:
        return Text;
    }
}

QString DisplayTextOf(const TksTextDisplay &D, const QFontMetrics &Metrics, int Width)
{
    // A password character replaces every character, so the case setting does not matter for a
    // masked text; the mask keeps the text's length.
    QString text = D.PasswordChar.isNull() ? ApplyCharCase(D.Text, D.CharCase)
                                           : QString(D.Text.size(), D.PasswordChar);
    // A negative width is clamped to 0 before eliding, so the result is cut down to at most an
    // ellipsis.
    if (D.EndEllipsis)
        text = Metrics.elidedText(text, Qt::ElideRight, qMax(0, Width));
    return text;
}

// The 1-pixel offset plus EditTextMargin puts the text where the hosted line edit shows it, so a
// cell looks the same before and after its editor opens.
void DrawEditText(
    QPainter &P, const QRect &Cell, const TksTextDisplay &D, const QFont &Font, const QColor &Color)
{
    // The line edit of a hosted editor starts 1 pixel into the cell and keeps its own margin.
    const QRect r = Cell.adjusted(1 + EditTextMargin, 0, -EditTextMargin, 0);
    const QFontMetrics fm(Font);
    const QString text = DisplayTextOf(D, fm, r.width());
    P.setFont(Font);
    P.setPen(Color);
    const Qt::Alignment h = D.Alignment == taCenter ? Qt::AlignHCenter
        : D.Alignment == taRightJustify             ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    P.drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
}

namespace {
void Edge(QPainter &P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight)
{
    // Top and left are drawn first; bottom and right are drawn over them, so the bottom-left and
    // top-right corner pixels take the BottomRight color.
    P.fillRect(QRect(R.left(), R.top(), R.width(), 1), TopLeft);
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), TopLeft);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), BottomRight);
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), BottomRight);
}

void DrawGlyph(QPainter &P, const QRect &R, TksEditButtonKind Kind, bool Up, const QColor &Color)
{
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    const QPoint c = R.center();
    if (Kind == ebkEllipsis) {
        // Three 2x2 dots 3 pixels apart, at x offsets -4, -1 and +2 from the centre, just below
        // the middle.
        for (int i = -1; i <= 1; ++i)
            P.fillRect(QRect(c.x() + i * 3 - 1, c.y() + 1, 2, 2), Color);
    } else {
        // A small triangle, 7 pixels wide for the drop-down and 5 for spin halves.
        const int half = Kind == ebkDown ? 3 : 2;
        // With half = 3 there are 4 rows of widths 1, 3, 5 and 7. When Up, the rows widen downward
        // so the apex points up; otherwise they narrow so it points down.
        for (int i = 0; i <= half; ++i) {
            const int y = Up ? c.y() - half / 2 + i : c.y() - half / 2 + i;
            const int w = Up ? i : half - i;
            P.fillRect(QRect(c.x() - w, y, 2 * w + 1, 1), Color);
        }
    }
    P.restore();
}

void DrawOneButton(QPainter &P, const QRect &R, TksEditButtonKind Kind, bool Up, TksEditButtonViewStyle Style,
    bool Pressed, bool Hot, bool Enabled, const QPalette &Pal)
{
    const QColor face = ColorToQColor(clBtnFace, Pal), shadow = ColorToQColor(clBtnShadow, Pal),
                 dark = ColorToQColor(cl3DDkShadow, Pal), light = ColorToQColor(cl3DLight, Pal),
                 highlight = ColorToQColor(clBtnHighlight, Pal);
    P.fillRect(R, face);
    // 3D and default draw a raised two-ring edge, or a single shadow ring when pressed. Flat swaps
    // its light and dark sides when pressed. Simple always draws a shadow ring. HotFlat draws an
    // edge only while hot or pressed.
    switch (Style) {
    case bts3D:
    case btsDefault:
        if (Pressed) {
            Edge(P, R, shadow, shadow);
        } else {
            Edge(P, R, light, dark);
            Edge(P, R.adjusted(1, 1, -1, -1), highlight, shadow);
        }
        break;
    case btsFlat:
        Edge(P, R, Pressed ? shadow : highlight, Pressed ? highlight : shadow);
        break;
    case btsSimple:
        Edge(P, R, shadow, shadow);
        break;
    case btsHotFlat:
        if (Hot || Pressed)
            Edge(P, R, Pressed ? shadow : highlight, Pressed ? highlight : shadow);
        break;
    }
    // The glyph moves 1 pixel right and down while pressed, which makes the button look pushed in.
    const QRect glyph = Pressed ? R.translated(1, 1) : R;
    DrawGlyph(P, glyph, Kind, Up, ColorToQColor(Enabled ? clBtnText : clGrayText, Pal));
}
} // namespace

void DrawEditButton(QPainter &P, const QRect &R, TksEditButtonKind Kind, TksEditButtonViewStyle Style,
    bool Pressed, bool Hot, bool Enabled, const QPalette &Palette, int SpinHalf)
{
    if (Kind != ebkSpin) {
        DrawOneButton(P, R, Kind, false, Style, Pressed, Hot, Enabled, Palette);
        return;
    }
    // A spin button splits its height, and the lower half takes the odd pixel: height 17 gives an
    // upper half of 8 and a lower half of 9.
    const int h = R.height() / 2;
    const QRect up(R.left(), R.top(), R.width(), h), down(R.left(), R.top() + h, R.width(), R.height() - h);
    // SpinHalf 1 shows the upper half pressed and 0 the lower half; the default -1 leaves both
    // halves up.
    DrawOneButton(P, up, ebkSpin, true, Style, Pressed && SpinHalf == 1, Hot, Enabled, Palette);
    DrawOneButton(P, down, ebkSpin, false, Style, Pressed && SpinHalf == 0, Hot, Enabled, Palette);
}

// [SECTION] Text editor

TksInplaceTextEdit::TksInplaceTextEdit(QWidget *AParent)
    : TksInplaceEdit(AParent)
    , FEdit(new QLineEdit(this))
{
    FEdit->setFrame(false);
    // The focus proxy sends focus given to the editor on to the line edit. The event filter lets
    // host keys and double-clicks be taken before the line edit sees them.
    FEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusProxy(FEdit);
    FEdit->installEventFilter(this);
    // textEdited fires only for user edits and not for setText, so re-casing the text here does
    // not fire it again. The cursor position is saved and restored because setText moves the
    // cursor to the end.
    connect(FEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (FCharCase != ecNormal) {
            const QString cased = ApplyCharCase(text, FCharCase);
            if (cased != text) {
                const int pos = FEdit->cursorPosition();
                FEdit->setText(cased);
                FEdit->setCursorPosition(pos);
            }
        }
        UserChangedText(FEdit->text());
    });
    PlaceLineEdit();
    StyleChanged();
}

TksInplaceTextEdit::~TksInplaceTextEdit() = default;

QString TksInplaceTextEdit::Text() const
{
    return FEdit->text();
}

void TksInplaceTextEdit::SetText(const QString &Value)
{
    // While FLoading is set, UserChangedText returns without marking the editor modified or firing
    // OnChange.
    FLoading = true;
    FEdit->setText(ApplyCharCase(Value, FCharCase));
    FLoading = false;
}

void TksInplaceTextEdit::UserChangedText(const QString &Value)
{
    if (FLoading)
        return;
    Q_UNUSED(Value);
    SetModified(true);
    Fire(OnChange, static_cast<QObject *>(this));
}

void TksInplaceTextEdit::SetMaxLength(int Value)
{
    // A negative value becomes 0. A limit of 0 maps to 32767, the line edit's own default maximum.
    FMaxLength = qMax(0, Value);
    FEdit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TksInplaceTextEdit::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    // The current text is re-cased through SetText, so a case change does not mark the editor
    // modified. ecNormal leaves the text as it is.
    if (Value != ecNormal)
        SetText(FEdit->text());
}

void TksInplaceTextEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    FEdit->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TksInplaceTextEdit::SelectAll()
{
    FEdit->selectAll();
}

int TksInplaceTextEdit::ButtonWidth() const
{
    const QMargins m
        = TksEditViewData::FrameWidths(ViewData().BorderStyle, ViewData().Edges, ViewData().Shadow);
    const int h = height() - m.top() - m.bottom();
    // Button width is three quarters of the content height plus 1, clamped to 13..17. A content
    // height of 16 gives 13, and a height of 24 gives 19, which clamps to 17.
    return qBound(13, h * 3 / 4 + 1, 17);
}

QRect TksInplaceTextEdit::ButtonRect(int Index) const
{
    const TksEditViewData v = ViewData();
    const QRect content = v.Bounds.marginsRemoved(v.InnerOffsets);
    const int w = ButtonWidth();
    // Buttons are packed against the right edge of the content, and index 0 is the leftmost. With
    // 2 buttons of width 15 and content right at 99, index 1 covers x 85..99 and index 0 covers
    // 70..84.
    const int right = content.right() + 1 - (ButtonCount() - 1 - Index) * w;
    return QRect(right - w, content.top(), w, content.height());
}

// A plain text editor has no buttons, so this does nothing.
void TksInplaceTextEdit::ButtonClick(int, bool) { }

void TksInplaceTextEdit::CalcViewData(TksEditViewData &V) const
{
    TksInplaceEdit::CalcViewData(V);
    // A hosted editor sits inside its cell's own frame and only keeps an offset of 1 pixel.
    if (IsHosted()) {
        V.BorderStyle = xbsNone;
        V.InnerOffsets = QMargins(1, 0, 0, 0);
    }
    V.Value = FEdit->text();
}

void TksInplaceTextEdit::PlaceLineEdit()
{
    const TksEditViewData v = ViewData();
    QRect content = v.Bounds.marginsRemoved(v.InnerOffsets);
    // The line edit gets the content area minus the strip the buttons take on the right.
    content.setRight(content.right() - ButtonCount() * ButtonWidth());
    FEdit->setGeometry(content);
}

void TksInplaceTextEdit::StyleChanged()
{
    TksInplaceEdit::StyleChanged();
    // Returns early when no line edit exists yet.
    if (!FEdit)
        return;
    const TksEditViewData v = ViewData();
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, v.BackgroundColor);
    pal.setColor(QPalette::Text, v.TextColor);
    FEdit->setPalette(pal);
    FEdit->setFont(font());
    FEdit->setReadOnly(ReadOnly());
    PlaceLineEdit();
}

bool TksInplaceTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEdit) {
        // HostKeyDown sees every key press before the line edit, so a host can take keys such as
        // Enter or Tab for navigation.
        if (event->type() == QEvent::KeyPress && HostKeyDown && HostKeyDown(static_cast<QKeyEvent *>(event)))
            return true;
        // A double-click goes to OnDblClick instead of the line edit, which would otherwise select
        // a word.
        if (event->type() == QEvent::MouseButtonDblClick && OnDblClick) {
            OnDblClick(this);
            return true;
        }
    }
    return TksInplaceEdit::eventFilter(watched, event);
}

void TksInplaceTextEdit::resizeEvent(QResizeEvent *event)
{
    TksInplaceEdit::resizeEvent(event);
    PlaceLineEdit();
}

void TksInplaceTextEdit::changeEvent(QEvent *event)
{
    TksInplaceEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        StyleChanged();
}

void TksInplaceTextEdit::focusInEvent(QFocusEvent *event)
{
    TksInplaceEdit::focusInEvent(event);
    // Focus is passed on with its original reason, so the line edit can treat it as tab focus or
    // mouse focus.
    FEdit->setFocus(event->reason());
}

void TksInplaceTextEdit::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < ButtonCount(); ++i) {
        const QRect r = ButtonRect(i);
        // Only a left press on a button counts. A press in the upper half of the button sets
        // FPressedUp, which matters only to spin buttons.
        if (event->button() == Qt::LeftButton && r.contains(event->position().toPoint())) {
            FPressedButton = i;
            FPressedUp = event->position().y() < r.top() + r.height() / 2;
            update(r);
            // The click fires on press, not on release. The press is not passed to the base class.
            ButtonClick(i, FPressedUp);
            return;
        }
    }
    TksInplaceEdit::mousePressEvent(event);
}

void TksInplaceTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed look is cleared on any release, wherever the mouse is.
    if (FPressedButton >= 0) {
        FPressedButton = -1;
        update();
    }
    TksInplaceEdit::mouseReleaseEvent(event);
}

void TksInplaceTextEdit::DrawContent(QPainter &P, const TksEditViewData &V, const QRect &Content) const
{
    if (!V.Transparent)
        P.fillRect(Content, V.BackgroundColor);
    // V.Selected is passed as the Hot state, so HotFlat buttons show their edge while the cell is
    // selected.
    for (int i = 0; i < ButtonCount(); ++i)
        DrawEditButton(P, ButtonRect(i), ButtonKind(i), V.ButtonStyle, FPressedButton == i, V.Selected,
            V.Enabled, palette(), FPressedUp ? 1 : 0);
}

TksInplaceButtonEdit::TksInplaceButtonEdit(QWidget *AParent)
    : TksInplaceTextEdit(AParent)
{
    // The base constructor's PlaceLineEdit ran while virtual calls still resolved to the base
    // class, where ButtonCount is 0. Placing the line edit again here leaves room for the button.
    PlaceLineEdit();
}

void TksInplaceButtonEdit::ButtonClick(int, bool)
{
    Fire(OnButtonClick, static_cast<QObject *>(this));
}

// [SECTION] Editors with a drop-down window

TksInplaceDropDownEdit::TksInplaceDropDownEdit(QWidget *AParent)
    : TksInplaceTextEdit(AParent)
{
    LineEdit()->installEventFilter(this);
    // Same reason as for the button editor: the base constructor placed the line edit as if there
    // were no button.
    PlaceLineEdit();
}

TksInplaceDropDownEdit::~TksInplaceDropDownEdit()
{
    delete FPopup;
}

bool TksInplaceDropDownEdit::DroppedDown() const
{
    return FPopup && FPopup->isVisible();
}

void TksInplaceDropDownEdit::ButtonClick(int, bool)
{
    // The drop-down button toggles the window: a click while it is open closes it without taking a
    // value.
    if (DroppedDown())
        CloseUp(false);
    else
        DropDown();
}

void TksInplaceDropDownEdit::DropDown()
{
    // Does nothing while the window is already open or the editor is read-only.
    if (DroppedDown() || ReadOnly())
        return;
    // The window and its content are built once, on the first drop-down, and are reused
    // afterwards.
    if (!FPopup) {
        // Owned by the editor but a window of its own, so it may reach below the cell.
        FPopup = new QFrame(this, Qt::Popup);
        FPopup->setFrameStyle(QFrame::Box | QFrame::Plain);
        FPopup->setLineWidth(1);
        auto *layout = new QVBoxLayout(FPopup);
        layout->setContentsMargins(1, 1, 1, 1);
        FContent = CreatePopupContent(FPopup);
        layout->addWidget(FContent);
        FContent->installEventFilter(this);
    }
    // The content's size is grown by 2 in each direction.
    const QSize size = PreparePopup() + QSize(2, 2);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // When the window would pass the bottom of the screen's available area, it opens above the
        // editor instead. Its left edge is kept inside the area: with the area's right edge at
        // 1919 and a width of 300, x is at most 1619.
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
    }
    // The window is never narrower than the editor.
    FPopup->setGeometry(QRect(at, QSize(qMax(size.width(), width()), size.height())));
    FPopup->show();
    FContent->setFocus(Qt::PopupFocusReason);
}

void TksInplaceDropDownEdit::CloseUp(bool Accept)
{
    if (!DroppedDown() || FClosing)
        return;
    // FClosing blocks a second CloseUp during the hide. It also lets the Hide filter tell this
    // close from one made outside this method, so OnCloseUp fires only once.
    FClosing = true;
    // The text is read before the window hides. A null text means nothing was chosen, and the
    // editor's text is left alone.
    const QString text = Accept ? PopupText() : QString();
    FPopup->hide();
    FClosing = false;
    const bool accepted = Accept && !text.isNull() && !ReadOnly();
    if (accepted) {
        // setText does not raise textEdited, so UserChangedText is called directly to mark the
        // editor modified and fire OnChange.
        LineEdit()->setText(text);
        UserChangedText(text);
        LineEdit()->selectAll();
    }
    if (isVisible())
        LineEdit()->setFocus(Qt::PopupFocusReason);
    if (OnCloseUp)
        OnCloseUp(this, accepted);
}

bool TksInplaceDropDownEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt+Down and F4 open the window from the keyboard.
        if ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4) {
            DropDown();
            return true;
        }
    }
    if (watched == FContent) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // In the window, Return or Enter accepts the choice and Escape drops it.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CloseUp(true);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                CloseUp(false);
                return true;
            }
        } else if (event->type() == QEvent::Hide && !FClosing && OnCloseUp) {
            // Closed by a click outside the window.
            OnCloseUp(this, false);
        }
    }
    return TksInplaceTextEdit::eventFilter(watched, event);
}

TksInplacePickEdit::TksInplacePickEdit(QWidget *AParent)
    : TksInplaceDropDownEdit(AParent)
{ }

QWidget *TksInplacePickEdit::CreatePopupContent(QFrame *Popup)
{
    FList = new QListWidget(Popup);
    FList->setFrameShape(QFrame::NoFrame);
    FList->setUniformItemSizes(true);
    // A single click on an item accepts it and closes the window.
    connect(FList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
    return FList;
}

QSize TksInplacePickEdit::PreparePopup()
{
    FList->setFont(font());
    // The list is refilled from Items on every drop-down, so changes to Items show the next time
    // it opens.
    FList->clear();
    FList->addItems(FItems);
    // The row of the current text becomes the current row. A text not in the list gives -1 and no
    // current row, so closing without a pick takes nothing.
    const int current = int(FItems.indexOf(Text()));
    FList->setCurrentRow(current);
    if (current >= 0)
        FList->scrollToItem(FList->item(current));
    // The height of row 0 is used when there is one; an empty list falls back to the font height,
    // and the result is never less than 1.
    const int rowHeight
        = qMax(1, FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0) : fontMetrics().height());
    // The list shows between 1 and DropDownRows rows. With 20 items, 8 rows and a row height of
    // 18, the height is 8 * 18 + 2 = 146.
    const int rows = qBound(1, int(FItems.size()), FDropDownRows);
    int w = width();
    for (const QString &s : std::as_const(FItems))
        w = qMax(w, fontMetrics().horizontalAdvance(s) + 12 + (FItems.size() > FDropDownRows ? 16 : 0));
    return QSize(w, rows * rowHeight + 2);
}

QString TksInplacePickEdit::PopupText() const
{
    const QListWidgetItem *item = FList ? FList->currentItem() : nullptr;
    return item ? item->text() : QString();
}

TksInplaceDateEdit::TksInplaceDateEdit(QWidget *AParent)
    : TksInplaceDropDownEdit(AParent)
{ }

QString TksInplaceDateEdit::DateToText(const QDate &Value)
{
    // An invalid date gives a null string, which PopupText passes to CloseUp as nothing chosen.
    return Value.isValid() ? QLocale().toString(Value, QLocale::ShortFormat) : QString();
}

QDate TksInplaceDateEdit::TextToDate(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QWidget *TksInplaceDateEdit::CreatePopupContent(QFrame *Popup)
{
    FCalendar = new QCalendarWidget(Popup);
    FCalendar->setGridVisible(false);
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A click and an activation can both call CloseUp for one choice. The second call does
    // nothing, because the window is already closed.
    connect(FCalendar, &QCalendarWidget::activated, this, [this] { CloseUp(true); });
    connect(FCalendar, &QCalendarWidget::clicked, this, [this] { CloseUp(true); });
    return FCalendar;
}

QSize TksInplaceDateEdit::PreparePopup()
{
    const QDate d = TextToDate(Text());
    // An empty or unreadable text opens the calendar on today.
    FCalendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    return FCalendar->sizeHint();
}

QString TksInplaceDateEdit::PopupText() const
{
    return FCalendar ? DateToText(FCalendar->selectedDate()) : QString();
}

// [SECTION] Spin editors

TksInplaceSpinEdit::TksInplaceSpinEdit(QWidget *AParent)
    : TksInplaceTextEdit(AParent)
{
    PlaceLineEdit();
}

void TksInplaceSpinEdit::ButtonClick(int, bool Up)
{
    Step(Up);
}

void TksInplaceSpinEdit::Step(bool Up)
{
    // Does nothing when the editor may not be modified.
    if (!CanModify())
        return;
    bool ok = false;
    qlonglong v = Text().trimmed().toLongLong(&ok);
    if (!ok)
        v = 0;
    v += Up ? FIncrement : -FIncrement;
    // Limits apply only when MinValue differs from MaxValue. With a range of 0..10 and an
    // increment of 3, a step up from 9 gives 12, clamped to 10.
    if (FMinValue != FMaxValue)
        v = qBound(FMinValue, v, FMaxValue);
    const QString text = QString::number(v);
    LineEdit()->setText(text);
    UserChangedText(text);
}

void TksInplaceSpinEdit::wheelEvent(QWheelEvent *event)
{
    if (hasFocus() || LineEdit()->hasFocus()) {
        // The wheel steps only while the editor or its line edit has focus. A positive vertical
        // delta steps up and anything else steps down, including 0.
        Step(event->angleDelta().y() > 0);
        event->accept();
        return;
    }
    TksInplaceTextEdit::wheelEvent(event);
}

TksInplaceTimeEdit::TksInplaceTimeEdit(QWidget *AParent)
    : TksInplaceSpinEdit(AParent)
{ }

QString TksInplaceTimeEdit::TimeToText(const QTime &Value)
{
    return Value.isValid() ? QLocale().toString(Value, QLocale::ShortFormat) : QString();
}

QTime TksInplaceTimeEdit::TextToTime(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return {};
    // The short locale format is tried first, then the long format, then ISO.
    QTime v = QLocale().toTime(t, QLocale::ShortFormat);
    if (!v.isValid())
        v = QLocale().toTime(t, QLocale::LongFormat);
    if (!v.isValid())
        v = QTime::fromString(t, Qt::ISODate);
    return v;
}

void TksInplaceTimeEdit::Step(bool Up)
{
    if (!CanModify())
        return;
    QTime t = TextToTime(Text());
    // An empty or unreadable text steps from midnight. addSecs wraps around the day, so a step
    // down from 00:00 gives 23:59.
    if (!t.isValid())
        t = QTime(0, 0);
    const QString text = TimeToText(t.addSecs(Up ? 60 : -60));
    LineEdit()->setText(text);
    UserChangedText(text);
}
