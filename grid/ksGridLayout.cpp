/*
 * Turns the grid's sizes and options into a TksGridLayout. CalcGridLayout stacks the group panel,
 * band header and column header down from the top of Area. It takes the filter panel and then the
 * footer up from the bottom and gives what is left to the body. It then lays the visible columns
 * side by side from content x 0 and derives each band's span from its columns. With AutoWidth,
 * FitColumnWidths first fits the widths to the area right of ContentLeft, and ColumnAt and
 * InsertionAt answer hit tests on the result by linear scan.
 */
#include "grid/ksGridLayout.h"

#include <algorithm>
#include <numeric>

std::vector<int> FitColumnWidths(
    const std::vector<int> &Widths, const std::vector<int> &MinWidths, int Available)
{
    const size_t n = Widths.size();
    std::vector<int> r(n, 0);
    if (n == 0)
        return r;
    auto minOf = [&](size_t i) { return i < MinWidths.size() ? std::max(0, MinWidths[i]) : 0; };
    // Columns held at their minimum leave the rest to share what remains, until no share
    // falls below a minimum.
    std::vector<bool> fixed(n, false);
    // Each pass either fixes at least one more column or stops, so there are at most n + 1 passes.
    // With widths 100 and 10, minimums 0 and 30 and 100 available, the first pass gives 90 and 10
    // and fixes the second column; the next pass gives 70 and 30.
    for (;;) {
        long long free = Available, weight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (fixed[i])
                free -= minOf(i);
            else
                weight += std::max(1, Widths[i]);
        }
        // Once every column is fixed, the final loop raises each share to its minimum.
        if (weight == 0)
            break;
        bool changed = false;
        long long given = 0, running = 0;
        for (size_t i = 0; i < n; ++i) {
            if (fixed[i]) {
                r[i] = minOf(i);
                continue;
            }
            // Cumulative rounding, so the shares add up to exactly what is free.
            running += std::max(1, Widths[i]);
            // When free is 0 or less, every share is 0, so every column ends at its minimum.
            // Widths 10, 10 and 10 sharing 100 give 33, 33 and 34.
            const long long upto = free > 0 ? free * running / weight : 0;
            r[i] = int(upto - given);
            given = upto;
        }
        for (size_t i = 0; i < n; ++i)
            if (!fixed[i] && r[i] < minOf(i)) {
                fixed[i] = true;
                changed = true;
            }
        if (!changed)
            break;
    }
    for (size_t i = 0; i < n; ++i)
        r[i] = std::max(r[i], minOf(i));
    return r;
}

int TksGridLayout::ColumnAt(int X) const
{
    for (size_t i = 0; i < ColumnLeft.size(); ++i)
        if (X >= ColumnLeft[i] && X < ColumnLeft[i] + ColumnWidth[i])
            return int(i);
    return -1;
}

// Returns the first column whose midpoint lies right of X. With columns 0 to 99 and 100 to 149, X
// 40 gives 0, X 60 gives 1 and X 130 gives 2.
int TksGridLayout::InsertionAt(int X) const
{
    for (size_t i = 0; i < ColumnLeft.size(); ++i)
        if (X < ColumnLeft[i] + ColumnWidth[i] / 2)
            return int(i);
    return int(ColumnLeft.size());
}

TksGridLayout CalcGridLayout(const TksGridLayoutInput &In)
{
    TksGridLayout L;
    L.IndentWidth = In.IndentWidth;
    L.IndicatorWidth = In.IndicatorWidth;
    L.RowHeight = std::max(1, In.RowHeight);
    L.ContentLeft = In.IndicatorWidth + In.GroupLevels * In.IndentWidth;

    const QRect a = In.Area;
    int top = a.top(), bottom = a.bottom() + 1;
    if (In.ShowGroupPanel) {
        L.GroupPanel = QRect(a.left(), top, a.width(), In.GroupPanelHeight);
        top += In.GroupPanelHeight;
    }
    if (In.ShowBands) {
        L.BandHeader = QRect(a.left(), top, a.width(), In.HeaderHeight);
        top += In.HeaderHeight;
    }
    if (In.ShowHeader) {
        L.ColumnHeader = QRect(a.left(), top, a.width(), In.HeaderHeight);
        top += In.HeaderHeight;
    }
    // The filter panel is cut from the bottom first, so it lies below the footer, and the body's
    // height never goes below 0.
    if (In.ShowFilterPanel) {
        L.FilterPanel = QRect(a.left(), bottom - In.RowHeight - 4, a.width(), In.RowHeight + 4);
        bottom -= L.FilterPanel.height();
    }
    if (In.ShowFooter) {
        L.Footer = QRect(a.left(), bottom - In.RowHeight - 6, a.width(), In.RowHeight + 6);
        bottom -= L.Footer.height();
    }
    L.Body = QRect(a.left(), top, a.width(), std::max(0, bottom - top));

    std::vector<int> widths, minimums;
    for (const TksGridColumnInput &c : In.Columns) {
        widths.push_back(std::max(c.Width, c.MinWidth));
        minimums.push_back(c.MinWidth);
    }
    if (In.AutoWidth)
        widths = FitColumnWidths(widths, minimums, std::max(0, a.width() - L.ContentLeft));
    int x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        L.ColumnLeft.push_back(x);
        L.ColumnWidth.push_back(widths[i]);
        x += widths[i];
    }
    L.ContentWidth = x;
    // A band with no visible column keeps left -1 and width 0. Otherwise it spans from its first
    // column's left to its last column's right, in display order. Columns whose band is out of
    // range are skipped.
    L.BandLeft.assign(size_t(std::max(0, In.BandCount)), -1);
    L.BandWidth.assign(size_t(std::max(0, In.BandCount)), 0);
    for (size_t i = 0; i < In.Columns.size(); ++i) {
        const int band = In.Columns[i].Band;
        if (band < 0 || band >= In.BandCount)
            continue;
        if (L.BandLeft[size_t(band)] < 0)
            L.BandLeft[size_t(band)] = L.ColumnLeft[i];
        L.BandWidth[size_t(band)] = L.ColumnLeft[i] + L.ColumnWidth[i] - L.BandLeft[size_t(band)];
    }
    return L;
}
