#pragma once
// Layout of toolbars and dock rows as plain values.
//
// [SECTION] Toolbar lines
// A toolbar is measured in "along" (the direction its links follow each other: x on a
// horizontal bar, y on a vertical one) and "across". The functions below take the links'
// sizes in those terms and return lengths, line breaks and rectangles; the control turns
// them into window coordinates. Nothing here touches a widget, so it runs in tests as is.
//
// [SECTION] Dock rows
// TksDockRows holds the rows and columns of one dock and computes, from the metrics its bars
// report through IksDockBar, where each bar goes. The dock control applies the bounds.

#include "bars/model/ksBarTypes.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

namespace ksBarLayout {

// Room the mark takes at the end of a docked bar.
constexpr int MarkSize = 11;
// Depth of the drop zone around a dock and the new-row strip inside it.
constexpr int DockingZoneSize = 23;
constexpr int NewRowStripSize = 5;

struct TksLayoutItem
{
    int Along = 0;
    int Across = 0;
    int MinAlong = 0; // the least an iaClient item may shrink to
    bool BeginGroup = false;
    TksBarItemAlign Align = iaLeft;
};

struct TksLineParams
{
    int SeparatorSize = 6;
    bool CanWrap = false; // floating or MultiLine
    bool MarkShown = false;
    bool Docked = true;
    int SysAlong = 0; // the main menu's extra buttons
    int SysAcross = 0;
    int EmptyAlong = 23; // a bar without links
    int EmptyAcross = 22;
};

// Shortest and longest along-length of a bar's client area.
int MinLength(const QList<TksLayoutItem> &Items, const TksLineParams &P);
int MaxLength(const QList<TksLayoutItem> &Items, const TksLineParams &P);

// How many of the links, in order, fit into Room along a single line (each group start adds
// a separator unless it is first), and the length they take. Stops at the first link (not
// the first of all) that does not fit.
struct TksLineMeasure
{
    int Count = 0;
    int Length = 0;
    int Thickness = 0;
};
TksLineMeasure MeasureLine(const QList<TksLayoutItem> &Items, int Room, int SeparatorSize);

// Client size (along, across) of a single-line bar offered Length along.
QSize SingleLineSize(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Length);

// Line breaking of a wrapping bar: WrapBefore per link, and the size (longest line, sum of
// line thicknesses plus the separators between lines). Whole groups move to the next line
// where possible.
struct TksWrapResult
{
    QList<bool> WrapBefore;
    QSize Size;
    int Lines = 0;
};
TksWrapResult WrapLines(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Length);

// A wrapping bar asked for a given across-size: the along-length is lowered one pixel at a
// time from the one-line layout until the layout is at least Across thick or stops changing.
QSize WrapSizeForAcross(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Across);

// Rectangles of the links in a client area of ClientAlong x ClientAcross.
struct TksArrangement
{
    QList<QRect> Rects; // along/across; empty for links that did not get a place
    QList<bool> WrapBefore;
    QList<bool> LastInLine;
    QList<int> LineThickness;
    QList<QRect> Separators; // per link; empty when none is drawn in front of it
    QList<bool> SeparatorAcrossLines; // the separator divides two lines
    QRect SysRect; // along/across of the main menu's extra buttons
    bool Truncated = false;
    int FittingCount = 0;
};
TksArrangement ArrangeLinks(
    const QList<TksLayoutItem> &Items, const TksLineParams &P, int ClientAlong, int ClientAcross);

// [SECTION] Dock rows

inline bool IsVerticalSide(TksBarDockingStyle Side)
{
    return Side == dsLeft || Side == dsRight;
}
inline bool IsFarSide(TksBarDockingStyle Side)
{
    return Side == dsRight || Side == dsBottom;
}

// What the row layout needs to know of a docked bar. Lengths and thicknesses include the
// bar window's non-client part.
class IksDockBar
{
public:
    virtual ~IksDockBar() = default;
    virtual int DockMinLength() = 0;
    virtual int DockMaxLength() = 0;
    // The thickness of the bar at Length along.
    virtual int DockThickness(int Length, bool Truncated) = 0;
    virtual bool DockCanWrap() const = 0;
    virtual bool DockWholeRow() const = 0;
    virtual bool DockUseRestSpace() const = 0;
    // The mark appears only when the bar is cut, so its minimum must leave room for it.
    virtual bool DockNeedsMarkRoom() const = 0;
};

struct TksDockCol
{
    IksDockBar *Bar = nullptr;
    QPoint Pos; // preferred top-left in dock client coordinates
};

struct TksDockRow
{
    QList<TksDockCol> Cols;
};

struct TksDockPlacement
{
    IksDockBar *Bar = nullptr;
    int Row = 0;
    QRect Bounds; // x/y/width/height in dock client coordinates
    bool Truncated = false;
};

class TksDockRows
{
public:
    explicit TksDockRows(TksBarDockingStyle ASide = dsTop)
        : FSide(ASide)
    { }

    TksBarDockingStyle Side() const { return FSide; }
    void SetSide(TksBarDockingStyle Value) { FSide = Value; }
    bool Vertical() const { return IsVerticalSide(FSide); }

    int RowCount() const { return int(FRows.size()); }
    const TksDockRow &Row(int Index) const { return FRows.at(Index); }
    TksDockRow &Row(int Index) { return FRows[Index]; }
    const QList<TksDockRow> &Rows() const { return FRows; }
    // Row and column of a bar; (-1, -1) when it is not here.
    QPair<int, int> Find(const IksDockBar *Bar) const;
    bool Contains(const IksDockBar *Bar) const { return Find(Bar).first >= 0; }

    // Thickness of each row as last arranged (0 for an empty row).
    int RowThickness(int Index) const { return FThickness.value(Index); }
    void SetRowThickness(int Index, int Value);
    int RowsSize() const;

    // Across-interval [start, end) of a row (Index -1 is before the first, RowCount after the
    // last) and of its three zones (kind 0, the new-row strip 1, kind 2). ClientThickness is
    // the dock's client thickness; Dragging places far-side rows from the far edge.
    QPair<int, int> RowInterval(int Index, int ClientThickness, bool Dragging) const;
    QPair<int, int> RowZone(int Index, int Kind, int ClientThickness, bool Dragging) const;

    struct TksRowHit
    {
        int Index = 0;
        bool NewRow = false;
    };
    // Across is the point's across-coordinate in client coordinates.
    TksRowHit RowAtPoint(int Across, int ClientThickness, bool Dragging) const;
    // Along is the bar's along-coordinate in client coordinates; StoredAlong gives each bar's
    // stored position (DockedLeft or DockedTop).
    int ColIndexAtPoint(int RowIndex, int Along, const std::function<int(IksDockBar *)> &StoredAlong) const;

    // Inserts a bar. Index/NewRow come from RowAtPoint or the bar's stored Row/OneOnRow;
    // Loading appends empty rows up to a stored Row and joins an existing row.
    struct TksInsert
    {
        int Index = 0;
        bool NewRow = false;
        bool WholeRow = false;
        bool FromProperties = false;
        bool Loading = false;
        int ColIndex = 0;
    };
    // The row the bar went into.
    int Insert(IksDockBar *Bar, TksInsert How, const QPoint &Pos,
        const std::function<bool(IksDockBar *)> &WholeRowOf);
    void Remove(IksDockBar *Bar);
    void SetPos(IksDockBar *Bar, const QPoint &Pos);
    QPoint Pos(const IksDockBar *Bar) const;

    // The across-coordinate that keeps a bar in row Row (or, with OneOnRow, in a new row at
    // Row) during a drag.
    int DragAnchor(int Row, bool OneOnRow, int ClientThickness, bool Dragging) const;

    // The row layout: positions every bar of every row for a client of ClientLength along.
    // Dragged is the bar being dragged (bars behind it follow it), or nullptr.
    QList<TksDockPlacement> Arrange(int ClientLength, const IksDockBar *Dragged = nullptr);

private:
    TksBarDockingStyle FSide;
    QList<TksDockRow> FRows;
    QList<int> FThickness;
};

} // namespace ksBarLayout
