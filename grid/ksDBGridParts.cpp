/*
 * Provides the widgets around a database grid: column header, header corner, band header, group
 * panel, footer, filter panel, a floating drag picture and a column customization window. Each one
 * paints through the grid's painter and reads the grid's layout, visible columns and horizontal
 * offset, keeping only its own press, hover or sizing state. Column drags can start in the header,
 * the group panel or the customize list. Once a press has moved past the drag distance, each of
 * these calls BeginColumnDrag, then forwards later moves to ColumnDragMove and the release to
 * EndColumnDrag. Header sizing is left to QHeaderView, whose resize signal is relayed to the grid.
 */
#include "grid/ksDBGridParts.h"

#include "grid/ksDBGrid.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

bool GridDragStarted(const QPoint &From, const QPoint &To)
{
    // Distance is measured as a Manhattan length. With a drag distance of 10, moving 6 right and 4
    // down gives 10, so the drag starts.
    return (To - From).manhattanLength() >= QApplication::startDragDistance();
}

namespace {

// The marker of where a dragged column would land: two small arrows above and below a line.
void DrawDropMarker(QPainter &P, int X, int Top, int Bottom, const QColor &Color)
{
    // A 2 px wide line covering X-1..X, from Top to Bottom inclusive.
    P.fillRect(QRect(X - 1, Top, 2, Bottom - Top + 1), Color);
    for (int i = 0; i < 4; ++i) {
        // Row i is 8-2i pixels wide and starts at X-4+i, so it stays centred on X. The four rows
        // (8, 6, 4, 2 px) form triangles that narrow toward the middle of the line.
        P.fillRect(QRect(X - 4 + i, Top + i, 8 - 2 * i, 1), Color);
        P.fillRect(QRect(X - 4 + i, Bottom - i, 8 - 2 * i, 1), Color);
    }
}

} // namespace

// [SECTION] Column header

TksGridHeader::TksGridHeader(TksDBGrid *AGrid)
    : QHeaderView(Qt::Horizontal, AGrid)
    , FGrid(AGrid)
{
    // Logical section indexes are used throughout as positions in VisibleColumns, and each lookup
    // is range-checked against that list.
    setModel(AGrid->Model());
    // Moving and clicking are handled by the mouse handlers below, which drag through the grid and
    // report clicks to it, so the built-in behaviour is off.
    setSectionsMovable(false);
    setSectionsClickable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(4);
    setFocusPolicy(Qt::NoFocus);
    // Tracking is needed so hover can set the sizing cursor and the hot cell while no button is
    // held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Only the logical index and new size are passed on; the old size is dropped.
    connect(this, &QHeaderView::sectionResized, AGrid,
        [AGrid](int logical, int, int size) { AGrid->HeaderSectionResized(logical, size); });
}

TksDBGridColumn *TksGridHeader::ColumnAt(const QPoint &Point) const
{
    const int logical = logicalIndexAt(Point);
    const QList<TksDBGridColumn *> &columns = FGrid->VisibleColumns();
    // Returns null outside any section or when the section has no matching visible column.
    return logical >= 0 && logical < columns.size() ? columns[logical] : nullptr;
}

// A point within 3 px of a section's right edge sizes that section. A point within 3 px of its
// left edge sizes the previous visual section. For a section spanning 100..180, x=178 sizes it and
// x=101 sizes its left neighbour. The first visual section has no left handle, and on sections
// narrower than 6 px the right test wins. Sizing also needs CanSizeColumn to agree.
bool TksGridHeader::OverSizingEdge(const QPoint &Point) const
{
    const int logical = logicalIndexAt(Point);
    if (logical < 0)
        return false;
    const QList<TksDBGridColumn *> &columns = FGrid->VisibleColumns();
    const int left = sectionViewportPosition(logical), right = left + sectionSize(logical);
    if (Point.x() >= right - 3)
        return logical < columns.size() && FGrid->CanSizeColumn(columns[logical]);
    const int before = visualIndex(logical) - 1;
    if (Point.x() < left + 3 && before >= 0) {
        const int previous = logicalIndex(before);
        return previous < columns.size() && FGrid->CanSizeColumn(columns[previous]);
    }
    return false;
}

QPixmap TksGridHeader::CellPicture(TksDBGridColumn *Column) const
{
    const int logical = int(FGrid->VisibleColumns().indexOf(Column));
    // Columns that are not visible get a 100 px wide picture at header height.
    const QSize size(logical >= 0 ? sectionSize(logical) : 100, height());
    QPixmap pm(size);
    QPainter p(&pm);
    p.setFont(font());
    // The cell is drawn neither hot nor pressed, so the drag picture looks like a resting header.
    FGrid->Painter().DrawHeaderCell(p, QRect(QPoint(0, 0), size), FGrid->HeaderCell(Column, false, false));
    return pm;
}

void TksGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QList<TksDBGridColumn *> &columns = FGrid->VisibleColumns();
    if (logicalIndex < 0 || logicalIndex >= columns.size())
        return;
    TksDBGridColumn *column = columns[logicalIndex];
    painter->save();
    painter->setFont(font());
    // The pressed look is suppressed while a resize is in progress.
    FGrid->Painter().DrawHeaderCell(
        *painter, rect, FGrid->HeaderCell(column, logicalIndex == FHot, column == FPressed && !FResizing));
    painter->restore();
}

void TksGridHeader::paintEvent(QPaintEvent *event)
{
    // The base class paints the sections first; the filler and drop marker are drawn over them.
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    const TksGridPainter painter = FGrid->Painter();
    // The empty header beyond the last column, and where a dragged column would land.
    const int last = count() > 0
        ? sectionViewportPosition(logicalIndex(count() - 1)) + sectionSize(logicalIndex(count() - 1))
        : 0;
    // `last` is the right edge of the last section. Any space to its right gets the face colour
    // and a one-pixel shadow on the bottom row, to match the header cells.
    if (last < viewport()->width()) {
        const QRect rest(last, 0, viewport()->width() - last, viewport()->height());
        p.fillRect(rest, painter.Face());
        p.fillRect(QRect(rest.left(), rest.bottom(), rest.width(), 1), painter.Shadow());
    }
    // The insertion is a position in the layout's column order. An index past the last column
    // places the marker at ContentWidth. Layout coordinates are shifted by the horizontal offset
    // and clamped, so the marker stays inside the viewport.
    const int insertion = FGrid->DragInsertion(TksDBGrid::dsHeader);
    if (insertion >= 0) {
        const TksGridLayout &L = FGrid->Layout();
        const int x
            = (insertion < int(L.ColumnLeft.size()) ? L.ColumnLeft[size_t(insertion)] : L.ContentWidth)
            - FGrid->HorizontalOffset();
        DrawDropMarker(p, std::clamp(x, 1, viewport()->width() - 2), 0, viewport()->height() - 1,
            ColorToQColor(clHighlight, palette()));
    }
}

void TksGridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A left press on a sizing edge goes to QHeaderView. FResizing then routes the following moves
    // and the release there too.
    if (event->button() == Qt::LeftButton && OverSizingEdge(at)) {
        FResizing = true;
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Other presses never reach the base class. Only a left press records the column and the
    // position that later drag and click checks use.
    FOwnPress = true;
    if (event->button() != Qt::LeftButton)
        return;
    FPressed = ColumnAt(at);
    FPressPos = at;
    viewport()->update();
}

void TksGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The order matters: an active resize first, then a running drag, then a possible drag start,
    // and hover last.
    if (FResizing) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if (FGrid->IsDraggingColumn()) {
        FGrid->ColumnDragMove(event->globalPosition().toPoint());
        return;
    }
    // Clearing FPressed stops the section from looking pressed and keeps the later release from
    // counting as a click.
    if ((event->buttons() & Qt::LeftButton) && FPressed && GridDragStarted(FPressPos, at)) {
        TksDBGridColumn *column = FPressed;
        const QPixmap picture = CellPicture(column);
        FPressed = nullptr;
        FGrid->BeginColumnDrag(column, TksDBGrid::dsHeader, event->globalPosition().toPoint(), picture);
        viewport()->update();
        return;
    }
    // Hover updates only when no button is held, so a press-and-move that has not yet reached the
    // drag distance keeps the current cursor and hot cell.
    if (!event->buttons()) {
        // Hover: the sizing cursor near edges and the hot cell of the flat look.
        setCursor(OverSizingEdge(at) ? Qt::SplitHCursor : Qt::ArrowCursor);
        const int hot = logicalIndexAt(at);
        if (hot != FHot) {
            FHot = hot;
            viewport()->update();
        }
    }
}

void TksGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (FResizing) {
        FResizing = false;
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // From here on the release belongs to this widget's own press; a release during a resize has
    // already returned above.
    FOwnPress = false;
    if (FGrid->IsDraggingColumn()) {
        FGrid->EndColumnDrag(event->globalPosition().toPoint(), false);
        return;
    }
    TksDBGridColumn *pressed = FPressed;
    FPressed = nullptr;
    viewport()->update();
    // A click counts only if the release lands on the same column that was pressed.
    if (event->button() != Qt::LeftButton || !pressed || ColumnAt(at) != pressed)
        return;
    const QRect cell(
        sectionViewportPosition(logicalIndexAt(at)), 0, sectionSize(logicalIndexAt(at)), height());
    // When the filter is active, a release inside the cell's filter button opens the drop-down
    // instead of reporting a column click.
    if (FGrid->Filter()->Active() && TksGridPainter::FilterButtonRect(cell).contains(at))
        FGrid->DropDownFilter(pressed);
    else
        FGrid->ColumnClicked(pressed, event->modifiers());
}

void TksGridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A double click on a sizing edge best-fits the same column that OverSizingEdge would size.
    if (event->button() == Qt::LeftButton && OverSizingEdge(at)) {
        // The column left of the edge fits its contents.
        const int logical = logicalIndexAt(at);
        const int left = sectionViewportPosition(logical);
        // Left of the section's first 3 px, this targets the previous visual section. For the
        // first section, logicalIndex(-1) yields -1, which the range check rejects.
        const int target = at.x() < left + 3 ? logicalIndex(visualIndex(logical) - 1) : logical;
        if (target >= 0 && target < FGrid->VisibleColumns().size())
            FGrid->ApplyBestFit(FGrid->VisibleColumns()[target]);
        return;
    }
    // Anywhere else, the second click is treated as a fresh press.
    mousePressEvent(event);
}

void TksGridHeader::leaveEvent(QEvent *event)
{
    QHeaderView::leaveEvent(event);
    // Clearing the hot index removes the hover look once the mouse leaves.
    FHot = -1;
    viewport()->update();
}

// [SECTION] Header corner

TksGridHeaderCorner::TksGridHeaderCorner(TksDBGrid *AGrid)
    : QWidget(AGrid)
    , FGrid(AGrid)
{ }

void TksGridHeaderCorner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TksGridHeaderCell cell;
    // A default header cell is drawn, so the corner shows an empty header face over its whole
    // area.
    FGrid->Painter().DrawHeaderCell(p, rect(), cell);
}

// [SECTION] Band header

TksGridBandHeader::TksGridBandHeader(TksDBGrid *AGrid)
    : QWidget(AGrid)
    , FGrid(AGrid)
{
    setMouseTracking(true);
}

void TksGridBandHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(FGrid->font());
    const TksGridPainter painter = FGrid->Painter();
    const TksGridLayout &L = FGrid->Layout();
    p.fillRect(rect(), painter.Face());
    const int hoff = FGrid->HorizontalOffset();
    for (size_t b = 0; b < L.BandLeft.size(); ++b) {
        // A negative left position marks a band that takes no space in the layout.
        if (L.BandLeft[b] < 0)
            continue;
        TksGridHeaderCell cell;
        // Bands past the end of the collection are drawn as blank cells.
        if (FGrid->Bands()->Count() > int(b)) {
            cell.Text = FGrid->Bands()->Items(int(b))->Caption();
            cell.Alignment = FGrid->Bands()->Items(int(b))->Alignment();
        }
        // Band positions are in layout coordinates, so the horizontal scroll offset is subtracted.
        painter.DrawHeaderCell(p, QRect(L.BandLeft[b] - hoff, 0, L.BandWidth[b], height()), cell);
    }
}

int TksGridBandHeader::EdgeAt(const QPoint &Point) const
{
    // Band sizing needs both the band header width view option and the band sizing customize
    // option.
    if (!(FGrid->OptionsView() & edgoBandHeaderWidth) || !(FGrid->OptionsCustomize() & edgoBandSizing))
        return -1;
    const TksGridLayout &L = FGrid->Layout();
    // The hit test runs in layout coordinates with a 3 px tolerance around each band's right edge.
    // The first band that matches wins.
    const int x = Point.x() + FGrid->HorizontalOffset();
    for (size_t b = 0; b < L.BandLeft.size(); ++b)
        if (L.BandLeft[b] >= 0 && std::abs(x - (L.BandLeft[b] + L.BandWidth[b])) <= 3)
            return int(b);
    return -1;
}

void TksGridBandHeader::mousePressEvent(QMouseEvent *event)
{
    const int band = EdgeAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || band < 0)
        return;
    FSizingBand = band;
    FSizingStart = int(event->position().x());
    // The start x and start width are kept so each move is measured from the press, not from the
    // previous move.
    FSizingWidth = FGrid->Layout().BandWidth[size_t(band)];
}

void TksGridBandHeader::mouseMoveEvent(QMouseEvent *event)
{
    // When no sizing is in progress, a move only updates the cursor.
    if (FSizingBand < 0) {
        setCursor(EdgeAt(event->position().toPoint()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    // The band's columns share the band's new width in their proportions.
    const int wanted = std::max(8, FSizingWidth + int(event->position().x()) - FSizingStart);
    std::vector<int> widths, minimums;
    QList<TksDBGridColumn *> members;
    for (TksDBGridColumn *c : FGrid->VisibleColumns()) {
        // A column whose band index is past the last band counts as part of the last band. With no
        // bands, every column is in band 0.
        const int band
            = FGrid->Bands()->Count() == 0 ? 0 : std::min(c->BandIndex(), FGrid->Bands()->Count() - 1);
        if (band == FSizingBand) {
            members.append(c);
            widths.push_back(c->Width());
            minimums.push_back(c->MinWidth());
        }
    }
    // FitColumnWidths returns one width per member, in the same order, so fitted[i] belongs to
    // members[i].
    const std::vector<int> fitted = FitColumnWidths(widths, minimums, wanted);
    FGrid->BeginUpdate();
    for (int i = 0; i < members.size(); ++i)
        members[i]->SetWidth(fitted[size_t(i)]);
    FGrid->EndUpdate();
}

// Widths are already applied on every move, so release only ends sizing.
void TksGridBandHeader::mouseReleaseEvent(QMouseEvent *)
{
    FSizingBand = -1;
}

// [SECTION] Group panel

TksGridGroupPanel::TksGridGroupPanel(TksDBGrid *AGrid)
    : QWidget(AGrid)
    , FGrid(AGrid)
{ }

int TksGridGroupPanel::ButtonAt(const QPoint &Point) const
{
    // Button indexes line up with GroupColumns, and -1 means no button was hit.
    const QList<QRect> buttons = FGrid->GroupPanelButtons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i].contains(Point))
            return i;
    return -1;
}

void TksGridGroupPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(FGrid->font());
    const TksGridPainter painter = FGrid->Painter();
    painter.DrawGroupPanel(p, rect());
    const QList<QRect> buttons = FGrid->GroupPanelButtons();
    const QList<TksDBGridColumn *> groups = FGrid->GroupColumns();
    // With no grouping, the panel shows the grid's hint text instead of buttons.
    if (buttons.isEmpty()) {
        p.setPen(painter.GroupPanelTextColor());
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, FGrid->GroupPanelHint());
    }
    for (int i = 0; i < buttons.size(); ++i) {
        // A thin line joins each level to the one it groups inside.
        if (i > 0) {
            // The connector runs down from 8 px inside the previous button, from its bottom to the
            // middle of the current button, then across to the current button's left edge.
            const QRect a = buttons[i - 1], b = buttons[i];
            p.fillRect(QRect(a.left() + 8, a.bottom() + 1, 1, b.center().y() - a.bottom()),
                painter.Shadow().darker(130));
            p.fillRect(QRect(a.left() + 8, b.center().y(), b.left() - a.left() - 8, 1),
                painter.Shadow().darker(130));
        }
        // groups[i] is read by button index, so it relies on both lists having the same length.
        TksGridHeaderCell cell = FGrid->HeaderCell(groups[i], false, i == FPressed);
        cell.FilterButton = false;
        painter.DrawHeaderCell(p, buttons[i], cell);
        // In the ultra flat look, and only when ContentLeft is not negative, each button gets an
        // extra one-pixel shadow on its left side.
        if (FGrid->Layout().ContentLeft >= 0 && FGrid->LookAndFeel() == lfUltraFlat)
            p.fillRect(QRect(buttons[i].left(), buttons[i].top(), 1, buttons[i].height()), painter.Shadow());
    }
    const int insertion = FGrid->DragInsertion(TksDBGrid::dsGroupPanel);
    if (insertion >= 0) {
        // The marker height is the larger of 19 and the font height plus 6. Its bottom is kept 2
        // px above the panel's lower edge.
        const int h = std::max(19, FGrid->fontMetrics().height() + 6);
        int x = 6, top = 6;
        // Inserting before a button puts the marker 4 px left of it. Inserting past the last
        // button puts it 4 px right of that button and lower down. With no buttons it sits at (6,
        // 6).
        if (insertion < buttons.size()) {
            x = buttons[insertion].left() - 4;
            top = buttons[insertion].top();
        } else if (!buttons.isEmpty()) {
            x = buttons.last().right() + 4;
            top = buttons.last().top() + h / 2 + 2;
        }
        DrawDropMarker(p, std::max(2, x), top, std::min(height() - 2, top + h - 1),
            ColorToQColor(clHighlight, palette()));
    }
}

void TksGridGroupPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A left press on empty panel space stores -1, which rules out both dragging and clicking.
    FPressed = ButtonAt(event->position().toPoint());
    FPressPos = event->position().toPoint();
    update();
}

void TksGridGroupPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (FGrid->IsDraggingColumn()) {
        FGrid->ColumnDragMove(event->globalPosition().toPoint());
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && FPressed >= 0
        && GridDragStarted(FPressPos, event->position().toPoint())) {
        const QList<TksDBGridColumn *> groups = FGrid->GroupColumns();
        // value() returns an empty rect or null for an out-of-range index, so a stale index simply
        // ends the press.
        const QRect button = FGrid->GroupPanelButtons().value(FPressed);
        TksDBGridColumn *column = groups.value(FPressed);
        FPressed = -1;
        update();
        if (!column)
            return;
        QPixmap picture(button.size());
        QPainter p(&picture);
        p.setFont(FGrid->font());
        FGrid->Painter().DrawHeaderCell(
            p, QRect(QPoint(0, 0), button.size()), FGrid->HeaderCell(column, false, false));
        // The painter is ended before the pixmap is handed to the grid.
        p.end();
        FGrid->BeginColumnDrag(column, TksDBGrid::dsGroupPanel, event->globalPosition().toPoint(), picture);
    }
}

void TksGridGroupPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (FGrid->IsDraggingColumn()) {
        FGrid->EndColumnDrag(event->globalPosition().toPoint(), false);
        return;
    }
    const int pressed = FPressed;
    FPressed = -1;
    update();
    // A click is reported only if the release falls on the same button that was pressed.
    if (event->button() == Qt::LeftButton && pressed >= 0 && ButtonAt(event->position().toPoint()) == pressed)
        FGrid->GroupButtonClicked(pressed);
}

// [SECTION] Footer

TksGridFooter::TksGridFooter(TksDBGrid *AGrid)
    : QWidget(AGrid)
    , FGrid(AGrid)
{ }

void TksGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(FGrid->font());
    const TksGridPainter painter = FGrid->Painter();
    painter.DrawFooterPanel(p, rect());
    const TksGridLayout &L = FGrid->Layout();
    const QList<TksDBGridColumn *> &columns = FGrid->VisibleColumns();
    const int hoff = FGrid->HorizontalOffset();
    // The clip starts at ContentLeft, so cells scrolled to the left do not paint over the area
    // before the content.
    p.setClipRect(QRect(L.ContentLeft, 0, width() - L.ContentLeft, height()));
    // Columns and layout entries share indexes, and the loop stops at the shorter of the two.
    for (int c = 0; c < columns.size() && size_t(c) < L.ColumnLeft.size(); ++c) {
        // Columns without a footer summary leave their area as the panel background.
        if (columns[c]->SummaryFooterType() == cstNone)
            continue;
        // Each cell is inset 1 px from its column's sides and 3 px from the panel's top and
        // bottom.
        const QRect r(L.ContentLeft + L.ColumnLeft[size_t(c)] - hoff + 1, 3, L.ColumnWidth[size_t(c)] - 2,
            height() - 6);
        painter.DrawFooterCell(p, r, FGrid->FooterText(columns[c]), columns[c]->Alignment());
    }
}

// [SECTION] Filter panel

TksGridFilterPanel::TksGridFilterPanel(TksDBGrid *AGrid)
    : QWidget(AGrid)
    , FGrid(AGrid)
{ }

QRect TksGridFilterPanel::CloseButtonRect() const
{
    // A 13x13 box at x=4, centred vertically. With a height of 21, its top is at 4.
    return QRect(4, (height() - 13) / 2, 13, 13);
}

void TksGridFilterPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(FGrid->font());
    const TksGridPainter painter = FGrid->Painter();
    p.fillRect(rect(), painter.Face());
    p.fillRect(QRect(0, 0, width(), 1), painter.Shadow());
    const QRect close = CloseButtonRect();
    p.fillRect(close, ColorToQColor(clWindow, palette()));
    p.setPen(painter.Shadow());
    p.drawRect(close.adjusted(0, 0, -1, -1));
    p.setPen(ColorToQColor(clBtnText, palette()));
    // The cross is drawn 3 px inside the box.
    p.drawLine(close.left() + 3, close.top() + 3, close.right() - 3, close.bottom() - 3);
    p.drawLine(close.left() + 3, close.bottom() - 3, close.right() - 3, close.top() + 3);
    // The text starts 6 px right of the close box and is elided on the right to fit.
    const QRect text(close.right() + 6, 0, width() - close.right() - 10, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(FGrid->Filter()->FilterText(), Qt::ElideRight, text.width()));
}

void TksGridFilterPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the release position is checked, not where the press happened.
    if (event->button() == Qt::LeftButton && CloseButtonRect().contains(event->position().toPoint()))
        FGrid->Filter()->Clear();
}

// [SECTION] Drag picture

TksGridDragImage::TksGridDragImage(const QPixmap &Picture)
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , FPicture(Picture)
{
    // The picture is a top-level tooltip window that takes neither focus nor mouse input, so
    // events keep going to the widget that runs the drag.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Picture.size());
}

void TksGridDragImage::MoveTo(const QPoint &Global)
{
    // The picture is centred on the cursor. An 80x20 picture at (500, 300) gets its top-left at
    // (460, 290).
    move(Global - QPoint(width() / 2, height() / 2));
}

void TksGridDragImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, FPicture);
}

// [SECTION] Customization window

TksGridCustomizeForm::TksGridCustomizeForm(TksDBGrid *AGrid)
    : QWidget(AGrid, Qt::Tool)
    , FGrid(AGrid)
    , FList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Customize"));
    // Qt deletes the form when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Columns"), this);
    layout->addWidget(label);
    layout->addWidget(FList);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list's mouse events arrive at its viewport, so the filter is installed there.
    FList->viewport()->installEventFilter(this);
    resize(170, 220);
}

void TksGridCustomizeForm::Refresh()
{
    // The list is rebuilt from scratch and stays empty when the grid has no columns collection.
    FList->clear();
    if (!FGrid->Columns())
        return;
    for (TCollectionItem *item : FGrid->Columns()->ItemList()) {
        auto *c = static_cast<TksDBGridColumn *>(item);
        // Only columns that are hidden and not grouped are listed.
        if (c->Visible() || c->GroupIndex() >= 0)
            continue;
        auto *row = new QListWidgetItem(c->Caption(), FList);
        // Each row stores the column ID, and a press looks the column up again by that ID.
        row->setData(Qt::UserRole, c->ID());
    }
}

bool TksGridCustomizeForm::Contains(const QPoint &Global) const
{
    // The global point is mapped into form coordinates and tested against the form's own
    // rectangle.
    return rect().contains(mapFromGlobal(Global));
}

void TksGridCustomizeForm::closeEvent(QCloseEvent *event)
{
    // A drag still running when the form closes is ended with no position and true, whereas the
    // release path passes false.
    if (FGrid->IsDraggingColumn())
        FGrid->EndColumnDrag(QPoint(), true);
    QWidget::closeEvent(event);
}

bool TksGridCustomizeForm::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // Only press, move and release on the list viewport are handled; everything else passes
    // through.
    if (Watched != FList->viewport()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(Watched, Event);
    auto *mouse = static_cast<QMouseEvent *>(Event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            QListWidgetItem *item = FList->itemAt(mouse->position().toPoint());
            FPressed = item ? static_cast<TksDBGridColumn *>(
                           FGrid->Columns()->FindItemID(item->data(Qt::UserRole).toInt()))
                            : nullptr;
            FPressPos = mouse->position().toPoint();
        }
        break;
    case QEvent::MouseMove:
        if (FGrid->IsDraggingColumn()) {
            FGrid->ColumnDragMove(mouse->globalPosition().toPoint());
            // Returning true swallows the move, so the list does not react while the grid runs the
            // drag.
            return true;
        }
        if ((mouse->buttons() & Qt::LeftButton) && FPressed
            && GridDragStarted(FPressPos, mouse->position().toPoint())) {
            TksDBGridColumn *column = FPressed;
            FPressed = nullptr;
            // The drag picture is at least 60 px wide and at least 19 px high, or the font height
            // plus 6 if that is taller.
            QPixmap picture(std::max(60, column->Width()), std::max(19, FGrid->fontMetrics().height() + 6));
            QPainter p(&picture);
            p.setFont(FGrid->font());
            FGrid->Painter().DrawHeaderCell(p, picture.rect(), FGrid->HeaderCell(column, false, false));
            p.end();
            FGrid->BeginColumnDrag(
                column, TksDBGrid::dsCustomizeForm, mouse->globalPosition().toPoint(), picture);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Any release clears the pending press, whether or not a drag followed.
        FPressed = nullptr;
        if (FGrid->IsDraggingColumn()) {
            FGrid->EndColumnDrag(mouse->globalPosition().toPoint(), false);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}
