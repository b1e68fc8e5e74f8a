/*
 * Implements the drop-down list window of a string combo on top of three pure layout functions
 * that turn entry heights, a top index and a client rect into row geometry. Prepare measures the
 * combo's entries, sizes the window and resets the top and the selection. Relayout places the
 * scroll bar, syncs its range and value while FSettingScrollBar is set, and recomputes FGeometry,
 * which painting and hit-testing both read. Mouse movement and keys move FItemIndex; a left-button
 * release or Enter reports a choice through OnChoose, and keyboard moves are reported through
 * OnSelectionMoved.
 */
#include "bars/presentation/ksBarDropDownList.h"

#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

using namespace ksBarPainter;

namespace ksBarDropDownList {

// Rows are stacked from TopIndex (a negative one counts as 0) while y is above the bottom, so the
// last row may overhang. Example: heights {10,10,10}, client top 0 and height 25 give rows at y 0,
// 10 and 20, with PageCount 2 because the third row ends at 30 > 25.
TksListGeometry LayoutList(const QList<int> &Heights, int TopIndex, const QRect &Client)
{
    TksListGeometry g;
    int y = Client.top();
    const int bottom = Client.top() + Client.height();
    for (int i = std::max(0, TopIndex); i < Heights.size() && y < bottom; ++i) {
        const int h = Heights.at(i);
        g.Rows.append({i, QRect(Client.left(), y, Client.width(), h)});
        if (y + h <= bottom)
            ++g.PageCount;
        y += h;
    }
    return g;
}

// Example: heights {10,10,10,10}, client 25, Top 0, Index 3. The walk takes 3 (used 10), then 2
// (used 20), and stops at 1 (30 > 25), so the result is max(0,2) = 2. The i != Index test keeps
// Index even when it alone is taller than the client. The max with Top leaves an already visible
// Index where it is.
int TopIndexShowing(const QList<int> &Heights, int Top, int Index, int ClientHeight)
{
    if (Index < 0 || Index >= Heights.size())
        return Top;
    if (Index < Top)
        return Index;
    // Walk back from Index while the rows up to it still fit.
    int used = 0, first = Index;
    for (int i = Index; i >= 0; --i) {
        if (used + Heights.at(i) > ClientHeight && i != Index)
            break;
        used += Heights.at(i);
        first = i;
    }
    return std::max(Top, first);
}

// The heights are summed from the end; at the first i where the sum exceeds the client, rows i+1
// onwards fit. Example: {10,10,10,10} with client 25 reaches 30 at i=1 and returns 2. When
// everything fits or the list is empty, the result is 0; a last row taller than the client alone
// is its own top.
int LastTopIndex(const QList<int> &Heights, int ClientHeight)
{
    int used = 0;
    for (int i = int(Heights.size()) - 1; i >= 0; --i) {
        used += Heights.at(i);
        if (used > ClientHeight)
            return std::min(int(Heights.size()) - 1, i + 1);
    }
    return 0;
}

} // namespace ksBarDropDownList

using namespace ksBarDropDownList;

// The list is made on first use with the combo as parent and kept for later drops; the cast relies
// on FListBox holding a TksBarDropDownListBox.
TksBarDropDownListBox *TksBarCustomCombo::ListBox()
{
    if (!FListBox)
        FListBox = new TksBarDropDownListBox(this);
    return static_cast<TksBarDropDownListBox *>(FListBox.data());
}

// Registers the factory so that each combo gets its list through ListBox(), one per combo.
void TksBarDropDownListBox::Install()
{
    TksBarCustomCombo::SetListFactory(
        [](TksBarCustomCombo *Combo) -> TksBarComboList * { return Combo->ListBox(); });
}

// Parentless tool-tip window that accepts no focus, so the keyboard stays with the combo's window;
// mouse tracking delivers moves without a pressed button for hover selection. Scroll bar moves
// only scroll the list when they do not come from Relayout setting the value, which keeps Relayout
// from re-entering itself.
TksBarDropDownListBox::TksBarDropDownListBox(TksBarCustomCombo *ACombo)
    : TksBarComboList(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , FCombo(ACombo)
{
    setObjectName(QStringLiteral("DropDownListBox"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int Value) {
        if (!FSettingScrollBar)
            SetTopIndex(Value);
    });
}

// Each entry's height comes from the combo, with the font's line height as the base. Top and
// selection are reset before the layout so that a previous drop's top does not carry over; the
// combo's index is selected last, so it scrolls into view against the fresh geometry.
void TksBarDropDownListBox::Prepare(const QFont &Font, int ControlWidth)
{
    FFont = Font;
    setFont(Font);
    const QFontMetrics fm(Font);
    const int count = int(FCombo->Items().size());
    FHeights.clear();
    FHeights.reserve(count);
    for (int i = 0; i < count; ++i)
        FHeights.append(FCombo->MeasureItem(i, fm.height()));
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar);
    resize(FCombo->DropDownListSize(ControlWidth, scrollWidth, fm));
    FTopIndex = 0;
    FItemIndex = -1;
    Relayout();
    SetItemIndex(FCombo->ItemIndex());
}

// Depends on the entry count exceeding the combo's DropDownCount, not on the heights overflowing;
// without a combo, no scroll bar is shown.
bool TksBarDropDownListBox::ScrollBarShown() const
{
    return FCombo && FHeights.size() > FCombo->DropDownCount();
}

QRect TksBarDropDownListBox::ListRect() const
{
    QRect r = rect().adjusted(Border, Border, -Border, -Border);
    if (ScrollBarShown())
        r.setRight(r.right() - FScrollBar->sizeHint().width());
    return r;
}

// The range ends at LastTopIndex so that scrolling never shows empty space below the last entry;
// the page step is the rows wholly shown at the current top, at least 1.
void TksBarDropDownListBox::Relayout()
{
    const QRect list = ListRect();
    if (ScrollBarShown()) {
        const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar);
        FScrollBar->setGeometry(width() - Border - w, Border, w, height() - 2 * Border);
        FSettingScrollBar = true;
        FScrollBar->setRange(0, LastTopIndex(FHeights, list.height()));
        FScrollBar->setPageStep(std::max(1, LayoutList(FHeights, FTopIndex, list).PageCount));
        FScrollBar->setValue(FTopIndex);
        FSettingScrollBar = false;
        FScrollBar->show();
    } else {
        FScrollBar->hide();
    }
    FGeometry = LayoutList(FHeights, FTopIndex, list);
    update();
}

// A new size changes ListRect, so the geometry and the scroll range are rebuilt.
void TksBarDropDownListBox::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    Relayout();
}

// Clamped to [0, LastTopIndex]; an unchanged value returns without relayout.
void TksBarDropDownListBox::SetTopIndex(int Value)
{
    Value = std::clamp(Value, 0, std::max(0, LastTopIndex(FHeights, ListRect().height())));
    if (Value == FTopIndex)
        return;
    FTopIndex = Value;
    Relayout();
}

// Out-of-range values become -1 with no scrolling; otherwise the top moves only as far as needed
// to show the entry.
void TksBarDropDownListBox::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= FHeights.size())
        Value = -1;
    FItemIndex = Value;
    if (Value >= 0)
        SetTopIndex(TopIndexShowing(FHeights, FTopIndex, Value, ListRect().height()));
    update();
}

// A non-exact match clears the selection and puts the entry at the top; near the end,
// SetTopIndex's clamp leaves it lower.
void TksBarDropDownListBox::ShowTyped(int Index, bool Exact)
{
    if (Exact) {
        SetItemIndex(Index);
        return;
    }
    FItemIndex = -1;
    if (Index >= 0)
        SetTopIndex(Index);
    update();
}

// Only rows in the current geometry have a rect; an entry scrolled out of view gives an empty
// QRect.
QRect TksBarDropDownListBox::EntryRect(int Index) const
{
    for (const TksListGeometry::TRow &row : FGeometry.Rows)
        if (row.Index == Index)
            return row.Rect;
    return {};
}

// Testing ListRect first excludes the frame, the scroll bar and the overhanging part of a cut-off
// last row.
int TksBarDropDownListBox::EntryAt(const QPoint &Pos) const
{
    if (!ListRect().contains(Pos))
        return -1;
    for (const TksListGeometry::TRow &row : FGeometry.Rows)
        if (row.Rect.contains(Pos))
            return row.Index;
    return -1;
}

// Brush and pen carry the selection colours into the combo's DrawItem, and the font is reset for
// each row in case DrawItem changes it; the clip stops an overhanging row from painting over the
// frame or the scroll bar.
void TksBarDropDownListBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor window = Sys(clWindow);
    p.fillRect(rect(), window);
    Frame(&p, rect(), Sys(clWindowFrame));
    const QRect list = ListRect();
    p.setClipRect(list);
    p.setFont(FFont);
    for (const TksListGeometry::TRow &row : std::as_const(FGeometry.Rows)) {
        const bool selected = row.Index == FItemIndex;
        TksOwnerDrawState state;
        if (selected)
            state |= TksOwnerDrawState(odSelected | odFocused);
        p.setBrush(selected ? Sys(clHighlight) : window);
        p.setPen(selected ? Sys(clHighlightText) : Sys(clWindowText));
        p.setFont(FFont);
        FCombo->DrawItem(&p, row.Index, row.Rect, state);
        if (selected) {
            // The focus rectangle of a list: dotted, in the inverse of the highlight.
            p.save();
            QPen pen(Sys(clHighlightText), 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(row.Rect.adjusted(0, 0, -1, -1));
            p.restore();
        }
    }
}

// Hover selection does not call OnSelectionMoved; only keyboard moves report.
void TksBarDropDownListBox::mouseMoveEvent(QMouseEvent *Event)
{
    // The entry under the pointer is the selected one, as in any drop-down list.
    const int at = EntryAt(Event->position().toPoint());
    if (at >= 0 && at != FItemIndex) {
        FItemIndex = at;
        update();
    }
}

void TksBarDropDownListBox::mousePressEvent(QMouseEvent *Event)
{
    const int at = EntryAt(Event->position().toPoint());
    if (at >= 0 && at != FItemIndex) {
        FItemIndex = at;
        update();
    }
}

// Only a left release over an entry chooses; a release elsewhere does nothing here.
void TksBarDropDownListBox::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const int at = EntryAt(Event->position().toPoint());
    if (at >= 0 && OnChoose)
        OnChoose(at);
}

// A notch of 120 units scrolls three entries, upward for positive deltas; deltas under 120 give 0
// steps and are dropped. The event is accepted either way.
void TksBarDropDownListBox::wheelEvent(QWheelEvent *Event)
{
    const int steps = Event->angleDelta().y() / 120;
    if (steps != 0)
        SetTopIndex(FTopIndex - 3 * steps);
    Event->accept();
}

// Clamping makes Down on the last entry and Up on the first no-ops; OnSelectionMoved fires only on
// a real change.
void TksBarDropDownListBox::MoveSelection(int Index)
{
    if (FHeights.isEmpty())
        return;
    Index = std::clamp(Index, 0, int(FHeights.size()) - 1);
    if (Index == FItemIndex)
        return;
    SetItemIndex(Index);
    if (OnSelectionMoved)
        OnSelectionMoved(Index);
}

// lastShown is the last wholly shown row. Example: top 5, page 4 gives lastShown 8; Page Down from
// 6 goes to 8, and from 8 goes to 11, which SetItemIndex scrolls into view. With no selection,
// both Down and Up go to 0. Unhandled keys are ignored so that the forwarding code can act on
// them.
void TksBarDropDownListBox::keyPressEvent(QKeyEvent *Event)
{
    const int page = std::max(1, FGeometry.PageCount);
    const int lastShown = FTopIndex + page - 1;
    switch (Event->key()) {
    case Qt::Key_Down:
        MoveSelection(FItemIndex + 1);
        break;
    case Qt::Key_Up:
        MoveSelection(FItemIndex < 0 ? 0 : FItemIndex - 1);
        break;
    case Qt::Key_PageDown:
        // First to the last entry of the page, then a page further.
        MoveSelection(FItemIndex < lastShown ? lastShown : FItemIndex + page - 1);
        break;
    case Qt::Key_PageUp:
        MoveSelection(FItemIndex > FTopIndex ? FTopIndex : FItemIndex - page + 1);
        break;
    case Qt::Key_Home:
        MoveSelection(0);
        break;
    case Qt::Key_End:
        MoveSelection(int(FHeights.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FItemIndex >= 0 && OnChoose)
            OnChoose(FItemIndex);
        break;
    default:
        Event->ignore();
        return;
    }
    Event->accept();
}
