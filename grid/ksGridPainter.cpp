/*
 * Paints the grid's frame parts in one of three looks with the palette's system colours, which the
 * constructor resolves once. Callers ask it for colours of grid lines, the group panel and group
 * rows, or have it draw header and footer cells, sort marks, expand buttons and the record
 * indicator. FilterButtonRect and ExpandButtonRect only compute rectangles, and DrawHeaderCell
 * places its filter arrow with the first of them.
 */
#include "grid/ksGridPainter.h"

#include "platform/Colors.h"

#include <QPainter>

TksGridPainter::TksGridPainter(TksGridLookAndFeel Look, const QPalette &Palette)
    : FLook(Look)
    , FPalette(Palette)
    , FFace(ColorToQColor(clBtnFace, Palette))
    , FShadow(ColorToQColor(clBtnShadow, Palette))
    , FHighlight(ColorToQColor(clBtnHighlight, Palette))
    , FDark(ColorToQColor(cl3DDkShadow, Palette))
    , FLight(ColorToQColor(cl3DLight, Palette))
    , FText(ColorToQColor(clBtnText, Palette))
{ }

QColor TksGridPainter::GridLine() const
{
    // Standard grids rule their cells in the face colour; the flat looks in a lighter shadow.
    if (FLook == lfStandard)
        return FFace;
    // Flat looks blend one part shadow with two parts face: a shadow channel of 128 and a face
    // channel of 240 give 202.
    QColor c = FShadow;
    return QColor((c.red() + FFace.red() * 2) / 3, (c.green() + FFace.green() * 2) / 3,
        (c.blue() + FFace.blue() * 2) / 3);
}

QColor TksGridPainter::GroupPanelColor() const
{
    // The ultra-flat look inverts the panel and its text: a face-coloured panel with shadow text
    // instead of the reverse.
    return FLook == lfUltraFlat ? FFace : FShadow;
}

QColor TksGridPainter::GroupPanelTextColor() const
{
    return FLook == lfUltraFlat ? FShadow : FFace;
}

QColor TksGridPainter::GroupRowColor() const
{
    return FFace;
}

// The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels take
// BottomRight.
void TksGridPainter::Edge(QPainter &P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight) const
{
    P.fillRect(QRect(R.left(), R.top(), R.width(), 1), TopLeft);
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), TopLeft);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), BottomRight);
    P.fillRect(QRect(R.right(), R.top(), 1, R.height()), BottomRight);
}

QRect TksGridPainter::FilterButtonRect(const QRect &Cell)
{
    // In a cell 19 high, the button is 15 high and 2 pixels below the top. Its right edge is two
    // pixels left of the cell's right() (Cell.right() - 2).
    const int h = std::min(Cell.height() - 4, 15);
    return QRect(Cell.right() - GridFilterButtonWidth - 1, Cell.top() + (Cell.height() - h) / 2,
        GridFilterButtonWidth, h);
}

void TksGridPainter::DrawSortMark(QPainter &P, const QRect &R, TksColumnSort Sort) const
{
    if (Sort == csNone)
        return;
    // A triangle 7 pixels wide and 4 high, point up for ascending.
    const int x = R.left() + (R.width() - 7) / 2, y = R.top() + (R.height() - 4) / 2;
    const QColor c = FLook == lfStandard ? FShadow : FText;
    // For csUp, the widest row is drawn at the bottom and the 1-pixel row at the top, so the mark
    // points up; any other sort draws it pointing down.
    for (int i = 0; i < 4; ++i) {
        const int row = Sort == csUp ? 3 - i : i;
        P.fillRect(QRect(x + i, y + row, 7 - 2 * i, 1), c);
    }
    // In the standard look, a highlight line is drawn against the triangle's wide side.
    if (FLook == lfStandard)
        P.fillRect(QRect(x, y + (Sort == csUp ? 4 : -1), 7, 1), FHighlight);
}

void TksGridPainter::DrawHeaderCell(QPainter &P, const QRect &R, const TksGridHeaderCell &Cell) const
{
    QColor face = FFace;
    if (FLook == lfUltraFlat && Cell.Hot)
        face = FFace.lighter(106);
    P.fillRect(R, face);
    switch (FLook) {
    // A pressed cell loses its two-step raised bevel and shows a plain shadow frame.
    case lfStandard:
        if (Cell.Pressed) {
            Edge(P, R, FShadow, FShadow);
        } else {
            Edge(P, R, FHighlight, FDark);
            Edge(P, R.adjusted(1, 1, -1, -1), FLight, FShadow);
        }
        break;
    case lfFlat:
        if (Cell.Pressed)
            Edge(P, R, FShadow, FHighlight);
        else
            Edge(P, R, FHighlight, FShadow);
        break;
    case lfUltraFlat:
        P.fillRect(QRect(R.right(), R.top(), 1, R.height()), FShadow);
        P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), FShadow);
        if (Cell.Pressed)
            P.fillRect(R.adjusted(0, 0, -1, -1), FShadow.lighter(150));
        break;
    }
    QRect text = R.adjusted(GridCellMargin + 1, 1, -GridCellMargin - 1, -1);
    if (Cell.Pressed && FLook != lfUltraFlat)
        text.translate(1, 1);
    // The filter button is laid out before the sort mark, so the mark sits left of the arrow. Text
    // ends 2 pixels short of whichever comes last.
    if (Cell.FilterButton) {
        const QRect b = FilterButtonRect(R);
        text.setRight(b.left() - 2);
        // The drop-down arrow of the filter; dark when a condition is set.
        const QColor c = Cell.Filtered ? ColorToQColor(clHighlight, FPalette) : FText;
        const int x = b.left() + (b.width() - 7) / 2, y = b.top() + (b.height() - 4) / 2;
        // The rows narrow downward, so this arrow points down.
        for (int i = 0; i < 4; ++i)
            P.fillRect(QRect(x + i, y + i, 7 - 2 * i, 1), c);
        if (FLook == lfUltraFlat)
            P.fillRect(QRect(b.left() - 1, b.top(), 1, b.height()), FShadow.lighter(130));
    }
    if (Cell.Sort != csNone) {
        const QRect mark(text.right() - GridSortMarkWidth + 1, text.top(), GridSortMarkWidth, text.height());
        DrawSortMark(P, mark, Cell.Sort);
        text.setRight(mark.left() - 2);
    }
    const Qt::Alignment a = Cell.Alignment == taCenter ? Qt::AlignHCenter
        : Cell.Alignment == taRightJustify             ? Qt::AlignRight
                                                       : Qt::AlignLeft;
    P.setPen(FText);
    P.drawText(text, a | Qt::AlignVCenter,
        P.fontMetrics().elidedText(Cell.Text, Qt::ElideRight, std::max(0, text.width())));
}

void TksGridPainter::DrawGroupPanel(QPainter &P, const QRect &R) const
{
    P.fillRect(R, GroupPanelColor());
    if (FLook == lfUltraFlat)
        P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), FShadow);
}

void TksGridPainter::DrawFooterPanel(QPainter &P, const QRect &R) const
{
    P.fillRect(R, FFace);
    switch (FLook) {
    case lfStandard:
        Edge(P, R, FHighlight, FShadow);
        break;
    case lfFlat:
        P.fillRect(QRect(R.left(), R.top(), R.width(), 1), FShadow);
        break;
    case lfUltraFlat:
        P.fillRect(QRect(R.left(), R.top(), R.width(), 1), FShadow);
        break;
    }
}

void TksGridPainter::DrawFooterCell(
    QPainter &P, const QRect &R, const QString &Text, TAlignment Alignment) const
{
    // No background is filled, so the cell shows what lies beneath it. Standard and flat cells are
    // framed sunken.
    switch (FLook) {
    case lfStandard:
        Edge(P, R, FShadow, FHighlight);
        break;
    case lfFlat:
        Edge(P, R, FShadow, FHighlight);
        break;
    case lfUltraFlat:
        Edge(P, R, FShadow, FShadow);
        break;
    }
    const QRect text = R.adjusted(GridCellMargin, 1, -GridCellMargin, -1);
    const Qt::Alignment a = Alignment == taCenter ? Qt::AlignHCenter
        : Alignment == taRightJustify             ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    P.setPen(FText);
    P.drawText(text, a | Qt::AlignVCenter,
        P.fontMetrics().elidedText(Text, Qt::ElideRight, std::max(0, text.width())));
}

QRect TksGridPainter::ExpandButtonRect(const QRect &Indent, int RowTop, int RowHeight)
{
    // The button is 9 by 9 and centred in the indent and in the row: an indent 16 wide puts it 3
    // pixels in.
    return QRect(Indent.left() + (Indent.width() - 9) / 2, RowTop + (RowHeight - 9) / 2, 9, 9);
}

void TksGridPainter::DrawExpandButton(QPainter &P, const QRect &R, bool Expanded) const
{
    if (FLook == lfStandard) {
        P.fillRect(R, FFace);
        Edge(P, R, FHighlight, FDark);
    } else {
        P.fillRect(R, ColorToQColor(clWindow, FPalette));
        Edge(P, R, FShadow, FShadow);
    }
    const int cx = R.left() + R.width() / 2, cy = R.top() + R.height() / 2;
    P.fillRect(QRect(R.left() + 2, cy, R.width() - 4, 1), FText);
    // The horizontal bar always shows; collapsed buttons add the vertical one to make a plus.
    if (!Expanded)
        P.fillRect(QRect(cx, R.top() + 2, 1, R.height() - 4), FText);
}

void TksGridPainter::DrawIndicator(QPainter &P, const QRect &R, int State) const
{
    // 0 nothing, 1 the focused record, 2 being edited, 3 being inserted.
    if (State == 0)
        return;
    const int cx = R.left() + R.width() / 2, cy = R.top() + R.height() / 2;
    // State 1 draws a 7-pixel column narrowing by 2 per step to the right, a triangle pointing
    // right.
    if (State == 1) {
        for (int i = 0; i < 4; ++i)
            P.fillRect(QRect(cx - 2 + i, cy - 3 + i, 1, 7 - 2 * i), FText);
    } else if (State == 2) {
        P.fillRect(QRect(cx - 2, cy - 4, 5, 1), FText);
        P.fillRect(QRect(cx, cy - 4, 1, 9), FText);
        P.fillRect(QRect(cx - 2, cy + 4, 5, 1), FText);
    } else {
        P.fillRect(QRect(cx - 3, cy, 7, 1), FText);
        P.fillRect(QRect(cx, cy - 3, 1, 7), FText);
    }
}
