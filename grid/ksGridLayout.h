#pragma once
// [SECTION] Where the grid's parts lie, as a value.
//
// The grid computes one TksGridLayout after every change of size, font, columns or options
// and places its parts from it; painting and hit tests read the same value. Horizontal
// positions of columns and bands are in content coordinates: 0 is the left edge of the
// first column, before horizontal scrolling; the indicator and the group indents lie left of
// it and do not scroll.
//
//   +---------------------------------------------+
//   | group panel                                  |  ShowGroupPanel
//   +---+-------+---------------------------------+
//   |   |       | band header                     |  ShowBands
//   | i | indent| column header                   |  ShowHeader
//   +---+-------+---------------------------------+
//   |   |       | rows (viewport)                 |
//   +---+-------+---------------------------------+
//   |   |       | summary footer                  |  ShowSummaryFooter
//   +---------------------------------------------+
//   | filter panel                                 |  the grid filter holds conditions
//   +---------------------------------------------+

#include <QList>
#include <QRect>
#include <vector>

// Widths that share Available in proportion to Widths, none below its minimum, summing to
// exactly Available when the minimums allow (more otherwise).
std::vector<int> FitColumnWidths(
    const std::vector<int> &Widths, const std::vector<int> &MinWidths, int Available);

struct TksGridColumnInput
{
    int Width = 64;
    int MinWidth = 4;
    int Band = 0; // index among the visible bands
};

struct TksGridLayoutInput
{
    QRect Area; // inside the frame, without the scroll bars
    std::vector<TksGridColumnInput> Columns; // visible columns in display order
    int BandCount = 1;
    int RowHeight = 18;
    int HeaderHeight = 19;
    int GroupLevels = 0;
    int IndentWidth = 16;
    int IndicatorWidth = 0;
    bool ShowGroupPanel = false;
    int GroupPanelHeight = 0;
    bool ShowBands = false;
    bool ShowHeader = true;
    bool ShowFooter = false;
    bool ShowFilterPanel = false;
    bool AutoWidth = false;
};

struct TksGridLayout
{
    QRect GroupPanel, BandHeader, ColumnHeader, Body, Footer, FilterPanel;
    // Left of the first column in the body's coordinates: indicator plus group indents.
    int ContentLeft = 0;
    int IndentWidth = 16;
    int IndicatorWidth = 0;
    int RowHeight = 18;
    // Per visible column, in content coordinates.
    std::vector<int> ColumnLeft, ColumnWidth;
    // Per visible band: the span of its columns, in content coordinates.
    std::vector<int> BandLeft, BandWidth;
    int ContentWidth = 0;

    // The visible column at content x, -1 for none.
    int ColumnAt(int X) const;
    // Where a column dropped at content x goes among the visible columns (0 .. count).
    int InsertionAt(int X) const;
};

TksGridLayout CalcGridLayout(const TksGridLayoutInput &In);
