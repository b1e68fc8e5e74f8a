/*
 * Implements a data-aware lookup combo. A data link on the list source resolves the key and list
 * fields by name. The held key value is located in the dataset to get the display text, and
 * choosing a record copies its key back and fires OnKeyValueChange. The drop-down is a frame
 * hosting TksBarPopupLookupControl, a scroll area whose own link buffers one record per visible
 * row; it draws the list fields as columns, moves the dataset by keys, mouse, scroll bar and
 * auto-scroll, and writes the text field into the target editor. Typing in the editor runs an
 * incremental search, and TksBarLookupDialog reuses the list in dialog mode with its own edit.
 */
#include "baritems/ksBarLookupCombo.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarPickerStrs.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>
#include <cmath>

namespace {

// Key values compare as the dataset's values do; a null equals only a null, and values that
// cannot be compared count as different.
bool SameKey(const QVariant &A, const QVariant &B)
{
    // Two nulls are equal, and a null never equals a non-null. Otherwise QVariant::compare
    // decides, and an unordered result counts as different.
    if (A.isNull() || B.isNull())
        return A.isNull() && B.isNull();
    return QVariant::compare(A, B) == QPartialOrdering::Equivalent;
}

QStringList SplitFieldNames(const QString &Names)
{
    // Splits at semicolons, trims each name and drops empty ones: "Name; Code;;" gives {"Name",
    // "Code"}.
    QStringList out;
    for (const QString &name : Names.split(QLatin1Char(';')))
        if (const QString n = name.trimmed(); !n.isEmpty())
            out.append(n);
    return out;
}

// The fields a list or a combo shows, by name; a missing field raises the dataset's error.
QList<TField *> FieldsByName(TDataSet *DataSet, const QString &Names)
{
    QList<TField *> fields;
    for (const QString &name : SplitFieldNames(Names))
        fields.append(DataSet->FieldByName(name));
    return fields;
}

} // namespace

// Lays out columns left to right. Each column is CharWidth times its display width plus 4, with
// one pixel between columns for the grid line, and the last column takes the width that is left.
// Widths {10, 5, 8}, CharWidth 7 and ClientWidth 200 give (0,74), (75,39) and (115,85). Columns
// that would start at or past ClientWidth are dropped, so fewer columns than fields may come back.
QList<TksLookupColumn> LookupColumns(const QList<int> &DisplayWidths, int CharWidth, int ClientWidth)
{
    QList<TksLookupColumn> columns;
    int left = 0;
    for (qsizetype i = 0; i < DisplayWidths.size(); ++i) {
        if (left >= ClientWidth)
            break;
        const bool last = i == DisplayWidths.size() - 1;
        const int width = last ? ClientWidth - left : CharWidth * DisplayWidths.at(i) + 4;
        columns.append({left, width});
        left += width + 1; // the grid line
    }
    return columns;
}

// [SECTION] Links

void TksBarLookupLink::ActiveChanged()
{
    // When the list source is activated or its field layout changes, the combo resolves its fields
    // again; a data change refreshes the combo's text.
    FCombo->ResolveFields();
}

void TksBarLookupLink::LayoutChanged()
{
    FCombo->ResolveFields();
}

void TksBarLookupLink::DataSetChanged()
{
    FCombo->DataChanged();
}

// The list's own link does the same for the list, and it also refreshes the list when the dataset
// scrolls.
void TksBarPopupLookupLink::ActiveChanged()
{
    FList->ResolveFields();
}

void TksBarPopupLookupLink::LayoutChanged()
{
    FList->ResolveFields();
}

void TksBarPopupLookupLink::DataSetChanged()
{
    FList->Refresh();
}

void TksBarPopupLookupLink::DataSetScrolled(int)
{
    FList->Refresh();
}

// [SECTION] The list

TksBarPopupLookupControl::TksBarPopupLookupControl(TksBarLookupCombo *Combo, QWidget *Parent)
    : QAbstractScrollArea(Parent)
    , FCombo(Combo)
    , FLink(this)
{
    // There is no horizontal bar: LookupColumns fits the columns to the width.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // User scroll actions move the dataset; the bar is then reset to where the dataset went.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TksBarPopupLookupControl::ScrollAction);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        // SliderMove + 100 is not a QAbstractSlider action, so ScrollAction takes its default
        // branch and jumps to the position of the released thumb.
        ScrollAction(QAbstractSlider::SliderMove + 100); // the thumb was let go
    });
}

TksBarPopupLookupControl::~TksBarPopupLookupControl()
{
    // Detaches from the data source before the link member is destroyed.
    FLink.SetDataSource(nullptr);
}

void TksBarPopupLookupControl::SetDialogMode(bool Value, QLineEdit *Editor)
{
    FDialogMode = Value;
    FDialogEditor = Editor;
    // In the dialog the list has a sunken frame; in the drop-down it has none.
    setFrameStyle(Value ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void TksBarPopupLookupControl::SetDataSource(TDataSource *Value)
{
    if (FLink.DataSource() == Value)
        return;
    FLink.SetDataSource(Value);
    ResolveFields();
}

void TksBarPopupLookupControl::SetFieldNames(const QString &Value)
{
    if (FFieldNames == Value)
        return;
    FFieldNames = Value;
    ResolveFields();
}

void TksBarPopupLookupControl::SetTextFieldIndex(int Value)
{
    if (FTextFieldIndex == Value)
        return;
    FTextFieldIndex = Value;
    ResolveFields();
}

void TksBarPopupLookupControl::SetColor(TColor Value)
{
    FColor = Value;
    viewport()->update();
}

void TksBarPopupLookupControl::ResolveFields()
{
    FFields.clear();
    FTextField = nullptr;
    FHasFields = false;
    // Fields are looked up only on an active link. The text field is the one at FTextFieldIndex,
    // or the first field when the index is out of range: for fields {Name, Code} and index 5,
    // Name.
    if (FLink.Active()) {
        FFields = FieldsByName(FLink.DataSet(), FFieldNames);
        if (!FFields.isEmpty())
            FTextField = FTextFieldIndex >= 0 && FTextFieldIndex < FFields.size()
                ? FFields.at(FTextFieldIndex)
                : FFields.first();
        // FHasFields guards each data access in the list; it is set only when there is a text
        // field.
        FHasFields = FTextField != nullptr;
    }
    Refresh();
}

int TksBarPopupLookupControl::RowHeight() const
{
    // At least 1, because row numbers are found by dividing by this height.
    return std::max(1, fontMetrics().height());
}

QRect TksBarPopupLookupControl::RowRect(int Row) const
{
    const int h = RowHeight();
    return QRect(0, Row * h, viewport()->width(), h);
}

int TksBarPopupLookupControl::GripPart() const
{
    // A grip row exists only in a resizable drop-down; in dialog mode, or without a combo or
    // frame, the value is 0.
    if (FDialogMode || !FCombo || !FCombo->DropDownFrame() || !FCombo->AllowResizing())
        return 0;
    return FCombo->DropDownFrame()->GripRowHeight();
}

void TksBarPopupLookupControl::SetRowCount(int Value)
{
    // Clamped to 1..MaxRows. In dialog mode the dialog's layout sizes the list, so only the count
    // is kept.
    FRowCount = std::clamp(Value, 1, MaxRows);
    if (FDialogMode)
        return;
    // The frame around the list adds the grip row (or nothing) and its border.
    resize(width(), FRowCount * RowHeight());
    // The link buffers exactly one record per row; changing the count reloads the buffer, so the
    // view is refreshed.
    if (FLink.BufferCount() != FRowCount) {
        FLink.SetBufferCount(FRowCount);
        Refresh();
    }
}

void TksBarPopupLookupControl::Refresh()
{
    // The active row and the filled rows are positions inside the link's buffer, not record
    // numbers; without fields both are 0.
    FActiveRow = FHasFields ? FLink.ActiveRecord() : 0;
    FFilledRows = FHasFields ? FLink.RecordCount() : 0;
    UpdateScrollBar();
    viewport()->update();
}

void TksBarPopupLookupControl::UpdateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    TDataSet *data = FHasFields ? FLink.DataSet() : nullptr;
    // While this flag is set, ScrollAction ignores actions; it is saved and restored so that
    // nested calls keep it.
    const bool saved = std::exchange(FSettingScrollBar, true);
    if (!data) {
        bar->setRange(0, 0);
    } else {
        // A record number per position; the bar shows only when the records outnumber the rows.
        const int records = data->RecordCount();
        // With 50 records and 8 rows the range is 1..50 with a page of 8; with 5 records it is
        // 1..1, which hides an as-needed bar.
        const int maximum = records > FRowCount ? records : 1;
        if (bar->minimum() != 1 || bar->maximum() != maximum)
            bar->setRange(1, maximum);
        if (bar->pageStep() != FRowCount)
            bar->setPageStep(FRowCount);
        // The position follows RecNo only in browse or edit state, clamped into the range.
        if (data->State() == dsBrowse || data->State() == dsEdit)
            if (const int position = std::clamp(data->RecNo(), 1, maximum); bar->value() != position)
                bar->setValue(position);
    }
    FSettingScrollBar = saved;
}

void TksBarPopupLookupControl::ScrollAction(int Action)
{
    if (FSettingScrollBar || !FHasFields)
        return;
    TDataSet *data = FLink.DataSet();
    // a is the current row in the buffer and n the number of filled rows, and each step moves
    // relative to the current record. With n 8 and a 3: a line up moves -4 (one above the top
    // row), a line down +5 (one below the last), a page up -10 (seven rows above the top), and a
    // page down +11 (seven below the last).
    const int a = FActiveRow, n = FFilledRows;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
        MoveBy(-a - 1);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        MoveBy(n - a);
        break;
    case QAbstractSlider::SliderPageStepSub:
        MoveBy(1 - a - n);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        MoveBy(2 * n - a - 2);
        break;
    case QAbstractSlider::SliderToMinimum:
        data->First();
        SelectCurrent();
        break;
    case QAbstractSlider::SliderToMaximum:
        data->Last();
        SelectCurrent();
        break;
    case QAbstractSlider::SliderMove:
        return; // following the thumb does nothing until it is let go
    default: {
        // Thumb released, or any other action: the slider position is a record number. A position
        // of 1 or less goes to the first record, and RecordCount or more goes to the last.
        const int position = verticalScrollBar()->sliderPosition();
        if (position <= 1)
            data->First();
        else if (position < data->RecordCount())
            data->SetRecNo(position);
        else
            data->Last();
        SelectCurrent();
        break;
    }
    }
    // The bar shows where the dataset went, not where the action would have put the slider.
    UpdateScrollBar();
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void TksBarPopupLookupControl::MoveBy(int Distance)
{
    if (!FHasFields)
        return;
    // Selects only when the dataset's MoveBy returns nonzero, or when no move was asked for, which
    // selects the current record again.
    if (FLink.DataSet()->MoveBy(Distance) != 0 || Distance == 0)
        SelectCurrent();
}

QLineEdit *TksBarPopupLookupControl::TargetEditor() const
{
    // In dialog mode this is the dialog's own edit; otherwise it is the combo's editor while
    // editing.
    if (FDialogMode)
        return FDialogEditor;
    return FCombo ? FCombo->TargetEditor() : nullptr;
}

void TksBarPopupLookupControl::SelectCurrent()
{
    // Writes the text field's display text into the dialog edit or, through the combo, into the
    // editor. Any search in progress ends, and the whole text is selected.
    if (!FTextField)
        return;
    const QString text = FTextField->DisplayText();
    if (FDialogMode) {
        if (FDialogEditor)
            FDialogEditor->setText(text);
    } else if (FCombo) {
        FCombo->SetTargetText(text);
    }
    if (FCombo)
        FCombo->StopSearching();
    if (QLineEdit *editor = TargetEditor())
        editor->selectAll();
}

void TksBarPopupLookupControl::SelectRowAt(int Y)
{
    // The row under Y becomes current by moving the dataset by that row's distance from the active
    // row. Y is clamped into the viewport, so a drag above or below picks the edge row. With rows
    // of 16 and y 50 the row is 3; with active row 1 the dataset moves by 2.
    if (!FCombo || !FCombo->TextField() || !FHasFields)
        return;
    const int y = std::clamp(Y, 0, std::max(0, viewport()->height() - 1));
    const int row = y / RowHeight();
    FLink.DataSet()->MoveBy(row - FActiveRow);
    SelectCurrent();
}

void TksBarPopupLookupControl::AutoScrollStep()
{
    // Above the viewport the dataset moves up one record per tick, and below it down one. The
    // distance is how far outside the mouse is: y -12 gives 12, and y 170 in a 160-high viewport
    // gives 11. Inside the viewport, or without fields, the timer stops.
    int direction = 0, distance = 0;
    if (FMouseY < 0) {
        direction = -1;
        distance = -FMouseY;
    } else if (FMouseY >= viewport()->height()) {
        direction = 1;
        distance = FMouseY - viewport()->height() + 1;
    }
    if (!direction || !FHasFields) {
        if (FTimerId)
            killTimer(FTimerId);
        FTimerId = 0;
        FAutoScrollInterval = -1;
        return;
    }
    if (FLink.DataSet()->MoveBy(direction) != 0)
        SelectCurrent();
    // The timer is restarted on each step, so the interval for the current distance takes effect
    // at once.
    if (FTimerId)
        killTimer(FTimerId);
    FAutoScrollInterval = LookupAutoScrollInterval(distance);
    FTimerId = startTimer(FAutoScrollInterval);
}

void TksBarPopupLookupControl::StopTracking()
{
    // Ends a drag: the timer is killed and the interval reset to -1, as AutoScrollStep does once
    // the mouse is back inside.
    FTracking = false;
    if (FTimerId)
        killTimer(FTimerId);
    FTimerId = 0;
    FAutoScrollInterval = -1;
}

void TksBarPopupLookupControl::timerEvent(QTimerEvent *Event)
{
    // Only this list's auto-scroll timer is handled here; other timers go to the base class.
    if (Event->timerId() == FTimerId)
        AutoScrollStep();
    else
        QAbstractScrollArea::timerEvent(Event);
}

bool TksBarPopupLookupControl::viewportEvent(QEvent *Event)
{
    // The whole client is painted; there is no background to erase first.
    return QAbstractScrollArea::viewportEvent(Event);
}

void TksBarPopupLookupControl::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // The row count follows the height in whole rows, at least 1. A 130-pixel viewport with rows
    // of 16 gives 8; a partial row is not counted.
    const int rows = std::max(1, viewport()->height() / RowHeight());
    FRowCount = rows;
    if (FLink.BufferCount() != rows) {
        FLink.SetBufferCount(rows);
        Refresh();
    }
}

void TksBarPopupLookupControl::keyPressEvent(QKeyEvent *Event)
{
    // Without fields, keys go to the scroll area unchanged.
    if (!FHasFields) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    TDataSet *data = FLink.DataSet();
    switch (Event->key()) {
    case Qt::Key_PageUp:
        // Page keys move one row less than a page, so paging overlaps by one row: with 8 rows they
        // move by 7.
        data->MoveBy(1 - FRowCount);
        break;
    case Qt::Key_PageDown:
        data->MoveBy(FRowCount - 1);
        break;
    case Qt::Key_End:
        data->Last();
        break;
    case Qt::Key_Home:
        data->First();
        break;
    // Left and Right act as Up and Down.
    case Qt::Key_Left:
    case Qt::Key_Up:
        data->MoveBy(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        data->MoveBy(1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    // Each handled key ends by copying the text of the new current record into the editor.
    SelectCurrent();
    Event->accept();
}

void TksBarPopupLookupControl::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // Starts a drag: moves while the button is down keep selecting rows and auto-scrolling.
    FTracking = true;
    FMouseY = int(Event->position().y());
    SelectRowAt(FMouseY);
}

void TksBarPopupLookupControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const int row = int(Event->position().y()) / RowHeight();
    // A double-click on the current, filled row runs OnDblClick, with which the dialog accepts; on
    // any other row it acts as a press and makes that row current.
    if (row == FActiveRow && row < FFilledRows) {
        if (OnDblClick)
            OnDblClick();
        return;
    }
    // A double-click elsewhere is a press there.
    mousePressEvent(Event);
}

void TksBarPopupLookupControl::mouseMoveEvent(QMouseEvent *Event)
{
    // Moves without a press are ignored.
    if (!FTracking)
        return;
    FMouseY = int(Event->position().y());
    SelectRowAt(FMouseY);
    AutoScrollStep();
}

void TksBarPopupLookupControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (!FTracking || Event->button() != Qt::LeftButton)
        return;
    StopTracking();
    FMouseY = int(Event->position().y());
    SelectRowAt(FMouseY);
    // A release selects the row under it. Only in the drop-down does it also choose that row, and
    // only over a filled row.
    if (FDialogMode || !FCombo || !FLink.Active())
        return;
    const int y = std::clamp(FMouseY, 0, std::max(0, viewport()->height() - 1));
    if (y / RowHeight() >= FFilledRows)
        return;
    // ChooseCurrent fires OnKeyValueChange, whose handler may delete the combo, and the QPointer
    // then stops the rest. Otherwise the link is marked used (its original link when it has one),
    // and the list and open menus close.
    QPointer<TksBarLookupCombo> combo(FCombo);
    combo->ChooseCurrent();
    if (!combo)
        return;
    if (TksBarItemLink *link = combo->CurrentLink())
        (link->OriginalLink ? link->OriginalLink.data() : link)->MarkUsed(true);
    combo->CloseList();
    CloseOpenMenus();
}

void TksBarPopupLookupControl::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect client = viewport()->rect();
    // Without fields only the background is painted.
    const QColor background = ColorToQColor(FColor, palette());
    if (!FHasFields) {
        p.fillRect(client, background);
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    const int h = RowHeight();
    const QColor face = ColorToQColor(clBtnFace, palette());
    // Grid lines use the button shadow colour when the background matches the button face, so they
    // stay visible, and the button face colour otherwise.
    const QColor gridColor
        = ColorToQColor(background.rgb() == face.rgb() ? clBtnShadow : clBtnFace, palette());
    QList<int> widths;
    for (TField *f : std::as_const(FFields))
        widths.append(f->DisplayWidth());
    // Column widths come from each field's display width, counted in widths of the digit 0.
    const QList<TksLookupColumn> columns = LookupColumns(widths, charWidth, client.width());
    // Each row's values are read by making its buffer row active; the original active record is
    // put back at the end.
    const int saved = FLink.ActiveRecord();
    for (int i = 0; i < FRowCount; ++i) {
        const QRect row(0, i * h, client.width(), h);
        // Rows past the filled ones are painted blank.
        if (i >= FFilledRows) {
            p.fillRect(row, background);
            continue;
        }
        FLink.SetActiveRecord(i);
        const bool current = i == FActiveRow;
        p.fillRect(row, current ? ColorToQColor(clHighlight, palette()) : background);
        p.setPen(current ? ColorToQColor(clHighlightText, palette()) : palette().color(QPalette::WindowText));
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QRect cell(columns.at(c).Left, row.top(), columns.at(c).Width, h);
            TField *field = FFields.at(c);
            const QString text = field->DisplayText();
            const int textWidth = metrics.horizontalAdvance(text);
            // Left alignment starts 2 pixels in, right alignment ends 3 pixels before the cell's
            // right edge, and centring splits the spare width. The text rectangle may reach past
            // the cell, and the clip cuts it at the cell edge.
            int x = cell.left() + 2;
            if (field->Alignment() == taRightJustify)
                x = cell.left() + cell.width() - textWidth - 3;
            else if (field->Alignment() == taCenter)
                x = cell.left() + (cell.width() - textWidth) / 2;
            p.save();
            p.setClipRect(cell);
            p.drawText(QRect(x, cell.top(), std::max(textWidth, cell.right() - x + 1), h),
                Qt::AlignLeft | Qt::AlignVCenter, text);
            p.restore();
            if (c < columns.size() - 1) {
                const QPen pen = p.pen();
                p.setPen(gridColor);
                // The grid line lies in the 1-pixel gap that LookupColumns leaves after each
                // column except the last.
                p.drawLine(cell.right() + 1, row.top(), cell.right() + 1, row.bottom());
                p.setPen(pen);
            }
        }
        // The current row gets a focus rectangle over the highlight.
        if (current) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = row;
            focus.backgroundColor = ColorToQColor(clHighlight, palette());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
    // Any height below the last row is filled with the background.
    if (const int bottom = FRowCount * h; bottom < client.height())
        p.fillRect(QRect(0, bottom, client.width(), client.height() - bottom), background);
    FLink.SetActiveRecord(saved);
}

// [SECTION] The combo

TksBarLookupCombo::TksBarLookupCombo(QObject *AOwner)
    : TCustomksBarCombo(AOwner)
    , FLink(this)
    , FList(new TksBarPopupLookupControl(this))
    , FFrame(new TksBarDropDownFrame)
{
    // The list is made for this combo and placed into the frame as its client. The frame's close
    // button closes the list, and its resizes snap to whole rows.
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gLookupCombo));
    FFrame->SetClient(FList);
    FFrame->OnCloseButton = [this](QObject *) { CloseList(); };
    FFrame->OnResized = [this](QObject *) { FrameResized(); };
}

TksBarLookupCombo::~TksBarLookupCombo()
{
    // Detaches from the list source before the members are destroyed.
    FLink.SetDataSource(nullptr);
    delete FFrame.data(); // and the list in it
}

void TksBarLookupCombo::SetAllowResizing(bool Value)
{
    FAllowResizing = Value;
    // Kept here and passed to the frame; PrepareDropDownWindow passes it again before each
    // drop-down.
    FFrame->SetAllowResizing(Value);
}

void TksBarLookupCombo::SetKeyField(const QString &Value)
{
    if (FKeyFieldName == Value)
        return;
    FKeyFieldName = Value;
    ResolveFields();
}

void TksBarLookupCombo::SetListField(const QString &Value)
{
    if (FListFieldNames == Value)
        return;
    FListFieldNames = Value;
    ResolveFields();
}

void TksBarLookupCombo::SetListFieldIndex(int Value)
{
    // Negative indexes are refused. An index past the list is accepted, and ResolveFields then
    // falls back to the first field.
    if (Value < 0 || FListFieldIndex == Value)
        return;
    FListFieldIndex = Value;
    ResolveFields();
}

void TksBarLookupCombo::SetListSource(TDataSource *Value)
{
    TDataSource *old = FLink.DataSource();
    if (old == Value)
        return;
    // The free notification moves to the new source, so its removal reaches Notification.
    if (old)
        old->RemoveFreeNotification(this);
    FLink.SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    ResolveFields();
}

void TksBarLookupCombo::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomksBarCombo::Notification(AComponent, Operation);
    // The removed source is dropped by the list first, then by the combo.
    if (Operation == opRemove && AComponent && AComponent == FLink.DataSource()) {
        FList->SetDataSource(nullptr);
        SetListSource(nullptr);
    }
}

void TksBarLookupCombo::SetRowCount(int Value)
{
    // Values below 1 are ignored.
    if (Value >= 1)
        FRowCount = Value;
}

void TksBarLookupCombo::ResolveFields()
{
    FKeyField = nullptr;
    FTextField = nullptr;
    FListFields.clear();
    if (FLink.Active()) {
        TDataSet *data = FLink.DataSet();
        // An empty key name leaves the key field null. Without list field names, the key field is
        // listed and shown.
        FKeyField = FKeyFieldName.isEmpty() ? nullptr : data->FindField(FKeyFieldName);
        QList<TField *> fields = FieldsByName(data, FListFieldNames);
        if (fields.isEmpty() && FKeyField)
            fields.append(FKeyField);
        FListFields = fields;
        // The text field is the one at FListFieldIndex, or the first field when the index is past
        // the list: index 2 with {Name, Code} takes Name.
        if (!FListFields.isEmpty())
            FTextField = FListFieldIndex < FListFields.size() ? FListFields.at(FListFieldIndex)
                                                              : FListFields.first();
    }
    // Without a key there is nothing to hold: the value goes quietly, with no change event.
    if (!FKeyField)
        FKeyValue = QVariant();
}

void TksBarLookupCombo::DataChanged()
{
    // The combo's text is refreshed only when the dataset's current record carries the held key; a
    // null key or a missing field changes nothing.
    if (!FTextField || !FKeyField || FKeyValue.isNull())
        return;
    if (SameKey(FKeyField->Value(), FKeyValue))
        SetText(FTextField->DisplayText());
}

bool TksBarLookupCombo::LocateKey()
{
    // Without a key field there is nothing to locate, and the call reports success. A null key, an
    // inactive link or a Locate that throws reports failure.
    if (!FKeyField)
        return true;
    if (FKeyValue.isNull() || !FLink.Active())
        return false;
    try {
        return FLink.DataSet()->Locate(FKeyFieldName, FKeyValue, {});
    } catch (const Exception &) {
        return false;
    }
}

void TksBarLookupCombo::ApplyKeyValue()
{
    // When the key is not found, the dataset goes to its first record, so the text comes from that
    // record.
    if (FTextField && !LocateKey())
        FLink.DataSet()->First();
    // The target editor gets the text before OnKeyValueChange fires; the combo's own text is set
    // afterwards, and only if the handler left the combo alive.
    const QString text = FTextField ? FTextField->DisplayText() : QString();
    SetTargetText(text);
    QPointer<TksBarLookupCombo> self(this);
    Fire(OnKeyValueChange, this);
    if (self)
        SetText(text);
}

void TksBarLookupCombo::SetKeyValue(const QVariant &Value)
{
    // Equal keys, by SameKey, do nothing, so setting the same value fires no event.
    if (SameKey(FKeyValue, Value))
        return;
    FKeyValue = Value;
    ApplyKeyValue();
}

void TksBarLookupCombo::ChooseCurrent()
{
    // The key of the dataset's current record becomes the value and is applied; unlike
    // SetKeyValue, this applies and fires even when the key is unchanged.
    if (FKeyField)
        FKeyValue = FKeyField->Value();
    ApplyKeyValue();
}

void TksBarLookupCombo::StopSearching()
{
    FSearching = false;
    FSearchText.clear();
}

QLineEdit *TksBarLookupCombo::TargetEditor() const
{
    // While a dialog runs its edit is used; otherwise the editor of the current link's window
    // control, and only while it is editing.
    if (FDialogEdit)
        return FDialogEdit;
    TksBarItemLink *link = CurrentLink();
    auto *control = link ? dynamic_cast<TksBarWinControl *>(static_cast<TksBarItemControl *>(link->Control()))
                         : nullptr;
    return control && control->IsEditing() ? control->Editor() : nullptr;
}

void TksBarLookupCombo::SetTargetText(const QString &Value)
{
    if (FDialogEdit) {
        FDialogEdit->setText(Value);
        return;
    }
    if (QLineEdit *editor = TargetEditor())
        editor->setText(Value);
}

QWidget *TksBarLookupCombo::DropDownWindow()
{
    // A window supplied by the base combo takes precedence over the frame.
    if (QWidget *window = TCustomksBarCombo::DropDownWindow())
        return window;
    return FFrame;
}

bool TksBarLookupCombo::AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers)
{
    // Navigation keys are passed on to the list. Return and Enter are left to the editor but mark
    // the choice confirmed, which EditingEnded requires.
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FConfirmed = true;
        return false;
    default:
        return false;
    }
}

bool TksBarLookupCombo::TypeChar(QChar Key)
{
    const char16_t c = Key.unicode();
    // Without a text field, and for Return, newline, Tab and Escape, the key is not consumed.
    if (!FTextField || c == u'\r' || c == u'\n' || c == u'\t' || c == 0x1b)
        return false;
    QLineEdit *editor = TargetEditor();
    auto selectRest = [&] {
        if (editor)
            editor->setSelection(
                int(FSearchText.size()), int(editor->text().size()) - int(FSearchText.size()));
    };
    // Backspace shortens the search by one character and selects the rest of the text again; it is
    // consumed even when no search is running.
    if (c == u'\b') {
        if (FSearching) {
            FSearchText.chop(1);
            selectRest();
        }
        return true;
    }
    // Other control characters and non-printable characters are swallowed without searching.
    if (c < 32 || !QChar(c).isPrint())
        return true;
    if (FSearching) {
        FSearchText.append(QChar(c));
    } else {
        FSearching = true;
        FSearchText = QChar(c);
    }
    // A case-insensitive partial-key search on the text field; a Locate that throws counts as not
    // found. Typing b then r, with a record Brown, shows Brown with "own" selected.
    bool found = false;
    if (FLink.Active()) {
        try {
            found = FLink.DataSet()->Locate(
                FTextField->FieldName(), FSearchText, loCaseInsensitive | loPartialKey);
        } catch (const Exception &) {
            found = false;
        }
    }
    const bool dropped = DroppedDown() || FDialog;
    QPointer<TksBarLookupCombo> self(this);
    auto dropDown = [&] {
        TksBarItemLink *link = CurrentLink();
        auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
        if (control && !control->DroppedDown())
            control->DropDown();
    };
    if (found) {
        SetTargetText(FTextField->DisplayText());
        selectRest();
    } else {
        // Not found: the last character is taken back, so "brx" returns to "br"; a miss on a
        // single character ends the search and clears the editor. The list opens if neither it nor
        // a dialog is showing.
        if (FSearching && FSearchText.size() > 1) {
            FSearchText.chop(1);
        } else {
            StopSearching();
            SetTargetText(QString());
        }
        if (!dropped)
            dropDown();
    }
    // With ImmediateDropDown the list opens on any typed character, unless the combo was deleted
    // or a dialog is running.
    if (self && FImmediateDropDown && !DroppedDown() && !FDialog)
        dropDown();
    return true;
}

void TksBarLookupCombo::EditingStarted()
{
    // The key held when editing starts positions the list when it opens; after a confirmed choice
    // the dataset is also moved to the held key.
    FListPositionKey = FKeyValue;
    if (FTextField && FConfirmed)
        LocateKey();
}

void TksBarLookupCombo::EditingEnded(const QString &EditorText)
{
    // Only a choice confirmed with Return or Enter changes the key: a non-empty editor takes the
    // current record's key, and an empty one clears it to null.
    if (!FTextField || !FConfirmed)
        return;
    if (!EditorText.isEmpty() && FKeyField)
        SetKeyValue(FKeyField->Value());
    else
        SetKeyValue(QVariant());
}

void TksBarLookupCombo::PrepareDropDownWindow(QWidget *Window)
{
    // Set up again on each drop-down: confirmation reset, font, colour, fields, data source and
    // row count.
    if (!FFrame || Window != FFrame)
        return;
    FConfirmed = false;
    FList->SetDialogMode(false);
    // The font comes from the drop-down parent, else from the manager, else from the application.
    FList->setFont(DropDownParent() ? DropDownFont()
            : BarManager()          ? BarManager()->Font()
                                    : QApplication::font());
    FList->SetColor(FColor);
    FList->SetFieldNames(FListFieldNames.isEmpty() ? FKeyFieldName : FListFieldNames);
    FList->SetTextFieldIndex(FListFieldIndex);
    TksBarItemLink *link = CurrentLink();
    auto *control = link
        ? dynamic_cast<TksBarEditControl *>(static_cast<TksBarItemControl *>(link->Control()))
        : nullptr;
    int linkWidth = DropDownControlWidth();
    // When the link has a window control on a bar, the frame gets the edit's global rectangle, and
    // the drop-down is at least as wide as the item.
    if (control && control->ParentBarControl()) {
        const QRect edit = control->EditRect();
        FFrame->SetEditRect(QRect(control->ParentBarControl()->mapToGlobal(edit.topLeft()), edit.size()));
        linkWidth = control->ItemRect().width();
    }
    FFrame->SetAllowResizing(FAllowResizing);
    FList->SetDataSource(ListSource());
    FList->SetRowCount(FRowCount);
    // The dataset is moved to the remembered key so the list opens on it; a Locate that throws is
    // ignored.
    if (!FListPositionKey.isNull() && FLink.Active() && !FKeyFieldName.isEmpty()) {
        try {
            FLink.DataSet()->Locate(FKeyFieldName, FListPositionKey, {});
        } catch (const Exception &) { }
    }
    FList->Refresh();
    // Only the height from FrameSizeFor is used. The width is the largest of the remembered popup
    // width, the item width and MinWidth.
    const QSize frame = FFrame->FrameSizeFor(QSize(100, FList->RowCount() * FList->RowHeight()));
    FFrame->resize(std::max({FPopupWidth, linkWidth, int(TksBarDropDownFrame::MinWidth)}),
        std::max(frame.height(), int(TksBarDropDownFrame::MinHeight)));
}

void TksBarLookupCombo::DropDownWindowClosed(QWidget *Window)
{
    if (!FFrame || Window != FFrame)
        return;
    // The user's row count and width are kept for the next drop-down and for the dialog. The
    // current record's key becomes the list position for next time, and the list lets go of the
    // data source while closed.
    FRowCount = FList->RowCount();
    FPopupWidth = FFrame->width();
    StopSearching();
    FListPositionKey = FKeyField && FLink.Active() ? FKeyField->Value() : QVariant();
    FList->SetDataSource(nullptr);
    // A frame that has a parent is made top-level again, keeping its window flags.
    if (FFrame->parentWidget())
        FFrame->setParent(nullptr, FFrame->windowFlags());
}

void TksBarLookupCombo::FrameResized()
{
    // Whole rows only: the edge away from the edit moves to the nearest row boundary.
    const int h = FList->RowHeight();
    const TksDropDownFrameLayout layout = FFrame->Layout();
    // Rows are clamped to 1..MaxRows. A 130-pixel client with rows of 16 gives 8 rows, so the
    // frame shrinks by 2. With the grip at the top, the top edge moves and the bottom stays.
    const int rows = std::clamp(layout.Client.height() / h, 1, int(TksBarPopupLookupControl::MaxRows));
    const int height = FFrame->height() - layout.Client.height() + rows * h;
    QRect g = FFrame->geometry();
    if (FFrame->GripAtTop())
        g.setTop(g.bottom() - height + 1);
    else
        g.setHeight(height);
    FFrame->setGeometry(g);
}

void TksBarLookupCombo::CloseList()
{
    // Closes through the current link's control when that control shows the list; otherwise the
    // combo's own close-up runs if it is dropped down.
    TksBarItemLink *link = CurrentLink();
    auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
    if (control && control->DroppedDown())
        control->CloseUp();
    else if (DroppedDown())
        DoCloseUp();
}

bool TksBarLookupCombo::ExecuteDialog(QWidget *Parent)
{
    TksBarLookupDialog dialog(this, Parent);
    // While the dialog exists, FDialog and FDialogEdit point at it, so TargetEditor, SetTargetText
    // and TypeChar use its edit; both are cleared before the dialog goes out of scope.
    FDialog = &dialog;
    FDialogEdit = dialog.Edit();
    dialog.Edit()->setText(Text());
    // Moves the dataset to the held key so the list opens on it.
    LocateKey();
    dialog.List()->SetDataSource(ListSource());
    dialog.List()->Refresh();
    const bool ok = dialog.exec() == QDialog::Accepted;
    // On OK the current record's key is taken and applied; without a text field nothing is
    // applied.
    if (ok && FTextField) {
        if (FKeyField)
            FKeyValue = FKeyField->Value();
        ApplyKeyValue();
    }
    // The dialog's size is remembered as the drop-down's is; the list's width, not the dialog's,
    // becomes the popup width.
    FRowCount = dialog.List()->RowCount();
    FPopupWidth = dialog.List()->width();
    StopSearching();
    dialog.List()->SetDataSource(nullptr);
    FDialogEdit = nullptr;
    FDialog = nullptr;
    return ok;
}

void TksBarLookupCombo::MenuClick(TksBarItemLink *Link)
{
    // Runs the dialog only when MenuClickRunsDialog says so, owned by the manager's form.
    if (MenuClickRunsDialog(this, Link))
        ExecuteDialog(BarManager() ? BarManager()->OwnerForm() : nullptr);
}

// [SECTION] TksBarLookupComboControl

namespace {

// Sees the editor's keys before the control does: characters go to the combo's search.
class TLookupTyping : public QObject
{
public:
    TLookupTyping(TksBarLookupCombo *Combo, QObject *Parent)
        : QObject(Parent)
        , FCombo(Combo)
    { }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // Only key presses are looked at, and only while the combo is alive.
        if (!FCombo || Event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(Event);
        // Escape ends the search but is not consumed, because TypeChar refuses it.
        if (key->key() == Qt::Key_Escape)
            FCombo->StopSearching();
        // The first character of the key's text goes to the search; the key is swallowed when
        // TypeChar consumes it.
        return !key->text().isEmpty() && FCombo->TypeChar(key->text().at(0));
    }

private:
    QPointer<TksBarLookupCombo> FCombo;
};

} // namespace

TksBarLookupComboControl::TksBarLookupComboControl(TksBarItemLink *ALink, TCustomksBarControl *AParent)
    : TBase(ALink, AParent)
{
    // Installed after the control's own filter, so it runs first.
    if (QLineEdit *editor = Editor(); editor && LookupCombo())
        editor->installEventFilter(new TLookupTyping(LookupCombo(), editor));
}

TksBarLookupCombo *TksBarLookupComboControl::LookupCombo() const
{
    return qobject_cast<TksBarLookupCombo *>(Item());
}

void TksBarLookupComboControl::MouseDown(const QPoint &Pos)
{
    // The start of editing is detected by comparing the state before and after the base handler;
    // EditingStarted runs only on that change.
    const bool wasEditing = IsEditing();
    TBase::MouseDown(Pos);
    if (TksBarLookupCombo *combo = LookupCombo(); combo && !wasEditing && IsEditing())
        combo->EditingStarted();
}

bool TksBarLookupComboControl::KeyDown(int Key)
{
    // As in MouseDown: EditingStarted runs only when this key started the editing.
    const bool wasEditing = IsEditing();
    const bool used = TBase::KeyDown(Key);
    if (TksBarLookupCombo *combo = LookupCombo(); combo && !wasEditing && IsEditing())
        combo->EditingStarted();
    return used;
}

bool TksBarLookupComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // FForwarding stops a key sent to the list from coming back here and being forwarded again.
    if (FForwarding)
        return false;
    TksBarLookupCombo *combo = LookupCombo();
    // Escape and Tab keep their base handling; other keys that the combo does not accept for the
    // list are reported unused.
    if (!combo || Key == Qt::Key_Escape || Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
        return TBase::DropDownKey(Key, Modifiers);
    if (!combo->AcceptsKeyForDropDown(Key, Modifiers))
        return false;
    FForwarding = true;
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    TksBarLookupComboControl *self = this;
    QCoreApplication::sendEvent(combo->List(), &press);
    // The control may be destroyed while the list handles the key, so the flag is cleared only if
    // the control still exists.
    if (IsLive(self))
        FForwarding = false;
    return true;
}

bool TksBarLookupComboControl::EditorKey(int Key, Qt::KeyboardModifiers Modifiers, bool Press)
{
    TksBarLookupCombo *combo = LookupCombo();
    // Return, Enter or Tab with a key field takes the current record as the value before the base
    // handling runs.
    if (combo && Press && (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Tab)
        && combo->KeyFieldObject())
        combo->ChooseCurrent();
    return TBase::EditorKey(Key, Modifiers, Press);
}

void TksBarLookupComboControl::EditingLeft()
{
    // Leaving the editor ends editing with the combo's text; EditingEnded acts only after a
    // confirmed choice.
    if (TksBarLookupCombo *combo = LookupCombo())
        combo->EditingEnded(combo->Text());
    TBase::EditingLeft();
}

void TksBarLookupComboControl::DroppingDown()
{
    // Each drop-down starts unconfirmed.
    if (TksBarLookupCombo *combo = LookupCombo())
        combo->SetConfirmed(false);
}

// [SECTION] "Select value"

QSize TksBarLookupDialog::ButtonSize(int EditHeight)
{
    // The height is 43/42 of the edit height and the width 13/4 of that, rounded: an edit of 21
    // gives 72 by 22.
    const int height = int(std::lround(EditHeight * 43.0 / 42.0));
    return QSize(int(std::lround(height * 13.0 / 4.0)), height);
}

TksBarLookupDialog::TksBarLookupDialog(TksBarLookupCombo *Combo, QWidget *Parent)
    : QDialog(Parent)
    , FCombo(Combo)
{
    setWindowTitle(ksBarPickerStrs::sksSelectValue);
    const QFont font = Combo->BarManager() ? Combo->BarManager()->Font() : QApplication::font();
    setFont(font);
    // A resizable dialog gets a title bar without the other window buttons; otherwise its size is
    // fixed below.
    if (Combo->AllowResizing())
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FEdit = new QLineEdit(this);
    // The dialog filters the edit's keys to drive the list and the search.
    FEdit->installEventFilter(this);
    FList = new TksBarPopupLookupControl(Combo, this);
    // In dialog mode the list writes the chosen text into this edit.
    FList->SetDialogMode(true, FEdit);
    FList->setFont(font);
    FList->SetColor(Combo->Color());
    FList->SetFieldNames(Combo->ListField().isEmpty() ? Combo->KeyField() : Combo->ListField());
    FList->SetTextFieldIndex(Combo->ListFieldIndex());
    // A double-click on the current row accepts the dialog.
    FList->OnDblClick = [this] { accept(); };
    FOK = new QPushButton(ksBarPickerStrs::sksOK, this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ksBarPickerStrs::sksCancel, this);
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    const int h = FEdit->sizeHint().height();
    const QSize button = ButtonSize(h);
    const int g = Gap(h);
    const int frame = 2 * FList->frameWidth();
    // The list is as high as the combo's row count in rows plus its frame; its width is the
    // remembered popup width or, without one, the edit's hint width.
    const int listHeight = FList->RowHeight() * Combo->RowCount() + frame;
    const int listWidth = Combo->PopupWidth() ? Combo->PopupWidth() : FEdit->sizeHint().width();
    // The buttons sit right of the list, with a gap on each side and between. The height fits the
    // edit and list, or two buttons, whichever is larger.
    const QSize client(
        listWidth + button.width() + 3 * g, std::max(h + listHeight + 3 * g, 3 * g + 2 * button.height()));
    resize(client);
    // A resizable dialog keeps room for the buttons and 50 pixels of list; otherwise the dialog
    // stays at the computed size.
    if (Combo->AllowResizing())
        setMinimumSize(3 * g + button.width() + 50, 3 * g + 2 * button.height());
    else
        setFixedSize(client);
    Arrange();
}

void TksBarLookupDialog::Arrange()
{
    const int h = FEdit->sizeHint().height();
    const QSize button = ButtonSize(h);
    const int g = Gap(h);
    // The edit and list fill the column left of the buttons, at least 1 pixel wide, and the list
    // takes the height under the edit.
    const int width = std::max(1, this->width() - button.width() - 3 * g);
    FEdit->setGeometry(g, g, width, h);
    FList->setGeometry(g, 2 * g + h, width, std::max(1, height() - g - (2 * g + h)));
    // OK sits at the top right, with Cancel below it.
    FOK->setGeometry(this->width() - g - button.width(), g, button.width(), button.height());
    FCancel->setGeometry(
        this->width() - g - button.width(), 2 * g + button.height(), button.width(), button.height());
}

void TksBarLookupDialog::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    Arrange();
}

bool TksBarLookupDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FEdit || Event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Watched, Event);
    auto *key = static_cast<QKeyEvent *>(Event);
    // Navigation keys are copied to the list so its current record moves; other keys with text go
    // to the search, as they do in the bar's editor.
    if (FCombo->AcceptsKeyForDropDown(key->key(), key->modifiers())) {
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(FList, &copy);
        return true;
    }
    if (key->key() == Qt::Key_Escape)
        FCombo->StopSearching();
    return !key->text().isEmpty() && FCombo->TypeChar(key->text().at(0));
}

// [SECTION] Registration

void RegisterLookupComboItem()
{
    // Registers the factory and the item once per process; later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterItemControlClass(QStringLiteral("TksBarLookupComboControl"),
        [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
            return new TksBarLookupComboControl(Link, Parent);
        });
    RegisterBarItem(&TksBarLookupCombo::staticMetaObject, QStringLiteral("TksBarLookupComboControl"), true);
}
