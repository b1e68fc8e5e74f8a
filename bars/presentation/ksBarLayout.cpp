/*
 * Measures and places a toolbar's items along one axis and keeps the bars docked on one side in
 * rows. The item functions reserve the extra buttons and, on a docked bar with its mark shown,
 * MarkSize, and the wrapping ones share BreakLines so the size computed for a wrapping bar matches
 * where ArrangeLinks puts its items. TksDockRows holds rows of columns, each a bar with a stored
 * position, plus a thickness per row that Arrange refreshes. The row-geometry queries read those
 * thicknesses to turn a drag position into a row, a new row or an anchor.
 */
#include "bars/presentation/ksBarLayout.h"

#include <algorithm>

namespace ksBarLayout {

// [SECTION] Toolbar lines

namespace {

// A client-aligned item stretches to fill the line, so on a single line it counts only its
// minimum, never less than 1; other items count their full length.
int SingleLineAlong(const TksLayoutItem &Item)
{
    return Item.Align == iaClient ? std::max(1, Item.MinAlong) : Item.Along;
}

// Result of BreakLines: a wrap flag per item, the first index of each line, the longest line and
// the summed thickness, including separators between lines and any line of their own for the extra
// buttons.
struct TksLines
{
    QList<bool> WrapBefore;
    QList<int> LineStarts;
    int Longest = 0;
    int Thickness = 0;
    // Where the extra buttons go: at the end of the last line, or on a line of their own.
    bool SysOwnLine = false;
    // Length of the last item line before the extra buttons are added to it.
    int LastLineLength = 0;
};

// Greedy line breaking where a group that would straddle a break moves to the next line.
TksLines BreakLines(const QList<TksLayoutItem> &Items, const TksLineParams &P, int A)
{
    TksLines out;
    const int n = int(Items.size());
    out.WrapBefore = QList<bool>(n, false);
    // c and g are the length and thickness of the current line; groupStart is the last group start
    // on it, with groupC and groupG the line's length and thickness just before that group.
    int lineStart = 0, c = 0, g = 0;
    int groupStart = -1, groupC = 0, groupG = 0;
    // Set when the last break fell inside a group, so the next group start is forced onto a fresh
    // line.
    bool prevBreakInGroup = false;
    int lines = 0;
    // Closes the line begun at lineStart; a line other than the first that opens with a group
    // start adds SeparatorSize to the thickness for the separator drawn between the lines.
    auto finish = [&](int length, int thickness, int nextStart) {
        out.Longest = std::max(out.Longest, length);
        out.Thickness += thickness;
        if (lines > 0 && Items.at(lineStart).BeginGroup)
            out.Thickness += P.SeparatorSize;
        out.LineStarts.append(lineStart);
        ++lines;
        lineStart = nextStart;
        if (nextStart < n)
            out.WrapBefore[nextStart] = true;
        c = g = 0;
        groupStart = -1;
    };
    int i = 0;
    while (i < n) {
        const TksLayoutItem &item = Items.at(i);
        // The first item of a line is never too long, so an item longer than A still gets a line
        // of its own.
        const bool first = i == lineStart;
        const int sep = item.BeginGroup && !first ? P.SeparatorSize : 0;
        const bool tooLong = !first && c + sep + item.Along > A;
        const bool groupAfterSplit = !first && item.BeginGroup && prevBreakInGroup;
        if (tooLong || groupAfterSplit) {
            // With A 100, SeparatorSize 6 and lengths 40, 40 (group start), 40: the third item
            // would make 126, so the line ends at 40 before the group and the loop resumes at the
            // group, giving lines [0] and [1, 2].
            if (tooLong && !item.BeginGroup && groupStart > lineStart) {
                const int restart = groupStart;
                finish(groupC, groupG, restart);
                prevBreakInGroup = false;
                i = restart;
            } else {
                finish(c, g, i);
                prevBreakInGroup = !item.BeginGroup;
            }
            continue;
        }
        if (item.BeginGroup) {
            groupStart = i;
            groupC = c;
            groupG = g;
        }
        c += sep + item.Along;
        g = std::max(g, item.Across);
        ++i;
    }
    out.LastLineLength = c;
    // An empty item list still yields one line, which then holds only the extra buttons.
    if (n == 0 || c > 0 || lineStart < n) {
        // The extra buttons join the last line when they fit after its items, else they take a
        // line below, counted into Longest and Thickness after the line is closed.
        if (P.SysAlong > 0 && c > 0 && c + P.SysAlong > A)
            out.SysOwnLine = true;
        else if (P.SysAlong > 0)
            g = std::max(g, P.SysAcross), c += P.SysAlong;
        finish(c, g, n);
    }
    if (out.SysOwnLine) {
        out.Longest = std::max(out.Longest, P.SysAlong);
        out.Thickness += P.SysAcross;
    }
    return out;
}

} // namespace

int MinLength(const QList<TksLayoutItem> &Items, const TksLineParams &P)
{
    // A wrapping bar needs its widest item or the extra buttons, whichever is longer; a
    // single-line bar needs only its first item beside the extra buttons, since later items may be
    // truncated.
    int result;
    if (Items.isEmpty()) {
        result = P.EmptyAlong;
        // An empty wrapping bar counts the larger of its empty length and the extra buttons, a
        // single-line one their sum.
        result = P.CanWrap ? std::max(result, P.SysAlong) : result + P.SysAlong;
    } else if (P.CanWrap) {
        result = 0;
        for (const TksLayoutItem &item : Items)
            result = std::max(result, item.Along);
        result = std::max(result, P.SysAlong);
    } else {
        result = SingleLineAlong(Items.first()) + P.SysAlong;
    }
    if (P.MarkShown && P.Docked)
        result += MarkSize;
    return result;
}

int MaxLength(const QList<TksLayoutItem> &Items, const TksLineParams &P)
{
    // Every item on one line with a separator before each group start but the first item, then the
    // extra buttons and the mark, never below MinLength.
    int result = Items.isEmpty() ? P.EmptyAlong : 0;
    for (int i = 0; i < Items.size(); ++i) {
        const TksLayoutItem &item = Items.at(i);
        result += (P.CanWrap ? item.Along : SingleLineAlong(item));
        if (item.BeginGroup && i > 0)
            result += P.SeparatorSize;
    }
    result += P.SysAlong;
    if (P.MarkShown && P.Docked)
        result += MarkSize;
    return std::max(result, MinLength(Items, P));
}

TksLineMeasure MeasureLine(const QList<TksLayoutItem> &Items, int Room, int SeparatorSize)
{
    TksLineMeasure m;
    for (int i = 0; i < Items.size(); ++i) {
        const TksLayoutItem &item = Items.at(i);
        const int add = (item.BeginGroup && i > 0 ? SeparatorSize : 0) + SingleLineAlong(item);
        // The first item always counts, even when it alone exceeds Room, so Count is at least 1
        // for a non-empty list.
        if (i > 0 && m.Length + add > Room)
            break;
        m.Length += add;
        m.Thickness = std::max(m.Thickness, item.Across);
        ++m.Count;
    }
    return m;
}

QSize SingleLineSize(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Length)
{
    const int minimum = MinLength(Items, P);
    if (Items.isEmpty())
        return {minimum, std::max(P.EmptyAcross, P.SysAcross)};
    // Room for items is the requested length, raised to the minimum, less the extra buttons and
    // the mark; the result adds those back to what the fitting items use, so a Length longer than
    // the items need still returns only their length.
    int room = std::max(Length, minimum) - P.SysAlong;
    if (P.MarkShown && P.Docked)
        room -= MarkSize;
    const TksLineMeasure m = MeasureLine(Items, room, P.SeparatorSize);
    const int along = m.Length + (P.MarkShown && P.Docked ? MarkSize : 0) + P.SysAlong;
    return {std::max(along, minimum), std::max(m.Thickness, P.SysAcross)};
}

TksWrapResult WrapLines(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Length)
{
    // The break width is the requested length raised to the minimum, less the mark room, as
    // ArrangeLinks subtracts it from ClientAlong.
    int a = std::max(Length, MinLength(Items, P));
    if (P.Docked && P.MarkShown)
        a -= MarkSize;
    const TksLines lines = BreakLines(Items, P, a);
    TksWrapResult r;
    r.WrapBefore = lines.WrapBefore;
    // A line of their own for the extra buttons counts as a line.
    r.Lines = int(lines.LineStarts.size()) + (lines.SysOwnLine ? 1 : 0);
    int along = lines.Longest + (P.Docked && P.MarkShown ? MarkSize : 0);
    int across = lines.Thickness;
    if (Items.isEmpty()) {
        along = std::max(along, P.EmptyAlong);
        across = std::max(across, P.EmptyAcross);
    }
    r.Size = QSize(along, across);
    return r;
}

QSize WrapSizeForAcross(const QList<TksLayoutItem> &Items, const TksLineParams &P, int Across)
{
    int length = MaxLength(Items, P);
    QSize size = WrapLines(Items, P, length).Size;
    const int minimum = MinLength(Items, P);
    // Shrinks the length one unit at a time from the single-line maximum, so more lines form,
    // until the thickness reaches Across or the length reaches MinLength; the size at that step is
    // returned.
    while (size.height() < Across && length > minimum) {
        const QSize next = WrapLines(Items, P, length - 1).Size;
        --length;
        if (next == size && next.height() >= Across)
            break;
        size = next;
    }
    return size;
}

TksArrangement ArrangeLinks(
    const QList<TksLayoutItem> &Items, const TksLineParams &P, int ClientAlong, int ClientAcross)
{
    const int n = int(Items.size());
    TksArrangement r;
    r.Rects = QList<QRect>(n);
    r.WrapBefore = QList<bool>(n, false);
    r.LastInLine = QList<bool>(n, false);
    r.LineThickness = QList<int>(n, 0);
    r.Separators = QList<QRect>(n);
    r.SeparatorAcrossLines = QList<bool>(n, false);
    // Rects put the along axis in x and the across axis in y, from the client origin.
    const int markRoom = P.MarkShown && P.Docked ? MarkSize : 0;

    if (P.CanWrap) {
        const int a = ClientAlong - markRoom;
        const TksLines lines = BreakLines(Items, P, a);
        r.WrapBefore = lines.WrapBefore;
        int lineStart = 0;
        int i = 0;
        for (int li = 0; li < lines.LineStarts.size(); ++li) {
            const int from = lines.LineStarts.at(li);
            const int to = li + 1 < lines.LineStarts.size() ? lines.LineStarts.at(li + 1) : n;
            // A line that starts with a group start gets a separator spanning the whole width
            // above it, matching the SeparatorSize that BreakLines added to the thickness.
            if (li > 0 && from < n && Items.at(from).BeginGroup) {
                r.Separators[from] = QRect(0, lineStart, std::max(0, a), P.SeparatorSize);
                r.SeparatorAcrossLines[from] = true;
                lineStart += P.SeparatorSize;
            }
            int thick = 0;
            for (i = from; i < to; ++i)
                thick = std::max(thick, Items.at(i).Across);
            // The last line also holds the extra buttons unless they have a line of their own, so
            // their thickness counts there.
            const bool last = li + 1 == lines.LineStarts.size();
            if (last && !lines.SysOwnLine && P.SysAlong > 0)
                thick = std::max(thick, P.SysAcross);
            int pos = 0;
            for (i = from; i < to; ++i) {
                const TksLayoutItem &item = Items.at(i);
                if (item.BeginGroup && i > from) {
                    r.Separators[i] = QRect(pos, lineStart, P.SeparatorSize, thick);
                    pos += P.SeparatorSize;
                }
                r.Rects[i] = QRect(pos, lineStart + (thick - item.Across) / 2, item.Along, item.Across);
                r.LineThickness[i] = thick;
                pos += item.Along;
            }
            if (to > from)
                r.LastInLine[to - 1] = true;
            // On a line of their own the extra buttons sit at the far end below the last item
            // line; otherwise at the far end of the last line but never over its last item.
            if (last && P.SysAlong > 0) {
                if (lines.SysOwnLine)
                    r.SysRect = QRect(a - P.SysAlong, lineStart + thick, P.SysAlong, P.SysAcross);
                else // at the far end of the last line, as on a single-line bar
                    r.SysRect = QRect(std::max(pos, a - P.SysAlong), lineStart + (thick - P.SysAcross) / 2,
                        P.SysAlong, P.SysAcross);
            }
            lineStart += thick;
        }
        // A wrapping bar places every item, so none is truncated.
        r.FittingCount = n;
        return r;
    }

    // On a single line the extra buttons and the mark are reserved at the far end first.
    const int a = ClientAlong - markRoom - P.SysAlong;
    int pos = 0;
    int i = 0;
    for (; i < n; ++i) {
        const TksLayoutItem &item = Items.at(i);
        const int sep = item.BeginGroup && i > 0 ? P.SeparatorSize : 0;
        int along = SingleLineAlong(item);
        // The first item is always placed; a later one that does not fit ends the line and
        // everything after it.
        if (i > 0 && pos + sep + along > a)
            break;
        // The separator is taken before alignment shifts the item and spans the whole client
        // thickness.
        const QRect separator(pos, 0, sep, ClientAcross);
        pos += sep;
        int start = pos;
        // With a 200, pos 50 and along 40, a centred item starts at 105, a right-aligned one at
        // 160, and a client one grows to 150 unless its minimum is larger.
        if (item.Align == iaCenter)
            start = pos + std::max(0, (a - pos - along) / 2);
        else if (item.Align == iaRight)
            start = std::max(pos, a - along);
        else if (item.Align == iaClient)
            along = std::max(item.MinAlong, a - pos);
        if (sep > 0)
            r.Separators[i] = separator;
        r.Rects[i] = QRect(start, (ClientAcross - item.Across) / 2, along, item.Across);
        r.LineThickness[i] = ClientAcross;
        pos = start + along;
        // An item not aligned left uses the rest of the line, so it counts as fitting and the
        // items after it are left out.
        if (item.Align != iaLeft) {
            ++i;
            break;
        }
    }
    r.FittingCount = i;
    r.Truncated = i < n;
    if (i > 0)
        r.LastInLine[i - 1] = true;
    // The extra buttons always sit at the far end, whatever the items use.
    if (P.SysAlong > 0)
        r.SysRect = QRect(
            ClientAlong - markRoom - P.SysAlong, (ClientAcross - P.SysAcross) / 2, P.SysAlong, P.SysAcross);
    return r;
}

// [SECTION] Dock rows

QPair<int, int> TksDockRows::Find(const IksDockBar *Bar) const
{
    // Searches row by row, then column by column; (-1, -1) when the bar is not in these rows.
    for (int r = 0; r < FRows.size(); ++r)
        for (int c = 0; c < FRows.at(r).Cols.size(); ++c)
            if (FRows.at(r).Cols.at(c).Bar == Bar)
                return {r, c};
    return {-1, -1};
}

void TksDockRows::SetRowThickness(int Index, int Value)
{
    // FThickness can lag behind FRows, so it is padded with zeros first; an index outside the rows
    // is ignored.
    while (FThickness.size() < FRows.size())
        FThickness.append(0);
    if (Index >= 0 && Index < FThickness.size())
        FThickness[Index] = Value;
}

int TksDockRows::RowsSize() const
{
    int sum = 0;
    // value() yields 0 for rows whose thickness has not been stored.
    for (int r = 0; r < FRows.size(); ++r)
        sum += FThickness.value(r);
    return sum;
}

QPair<int, int> TksDockRows::RowInterval(int Index, int ClientThickness, bool Dragging) const
{
    const int Z = DockingZoneSize;
    const int rows = RowsSize();
    const bool far = IsFarSide(FSide);
    // Index -1 is the zone before the first row and RowCount the zone after the last, each
    // DockingZoneSize thick; on a far side with rows summing to 50 and ClientThickness 100, the
    // first ends at 50 and the last starts at 100.
    if (Index < 0)
        return far ? qMakePair(ClientThickness - rows - Z, ClientThickness - rows) : qMakePair(-Z, 0);
    if (Index >= RowCount())
        return far ? qMakePair(ClientThickness, ClientThickness + Z) : qMakePair(rows, rows + Z);
    int start = 0;
    // While dragging on a far side rows are counted back from ClientThickness: with thicknesses 20
    // and 30 and ClientThickness 100, row 1 spans 70 to 100, against 20 to 50 otherwise.
    if (Dragging && far) {
        int below = 0;
        for (int r = Index; r < RowCount(); ++r)
            below += FThickness.value(r);
        start = ClientThickness - below;
    } else {
        for (int r = 0; r < Index; ++r)
            start += FThickness.value(r);
    }
    return {start, start + FThickness.value(Index)};
}

QPair<int, int> TksDockRows::RowZone(int Index, int Kind, int ClientThickness, bool Dragging) const
{
    const auto [start, end] = RowInterval(Index, ClientThickness, Dragging);
    // Splits a row interval into the part before the new-row strip (0), the strip (1) and the rest
    // (2); the strip is inset from the near end, or from the far end on a far side, which centres
    // it in the zones before and after the rows.
    const int inset = (DockingZoneSize - NewRowStripSize) / 2;
    const int strip = IsFarSide(FSide) ? end - inset - NewRowStripSize : start + inset;
    switch (Kind) {
    case 0:
        return {start, strip};
    case 1:
        return {strip, strip + NewRowStripSize};
    default:
        return {strip + NewRowStripSize, end};
    }
}

TksDockRows::TksRowHit TksDockRows::RowAtPoint(int Across, int ClientThickness, bool Dragging) const
{
    // With no rows every point starts row 0.
    if (FRows.isEmpty())
        return {0, true};
    // Zones are tested from the leading zone to the last row and the first containing Across wins:
    // zone 0 joins row r, the strip starts a new row at r + 1 and zone 2 joins row r + 1.
    for (int r = -1; r < RowCount(); ++r)
        for (int kind = 0; kind < 3; ++kind) {
            const auto [a, b] = RowZone(r, kind, ClientThickness, Dragging);
            if (Across >= a && Across < b) {
                TksRowHit hit {r + (kind > 0 ? 1 : 0), kind == 1};
                // The outer part of the leading zone has no row to join and goes to the fallback.
                if (hit.Index == -1)
                    goto outside;
                // A row past the last can only be a new one.
                if (hit.Index >= RowCount())
                    hit.NewRow = true;
                return hit;
            }
        }
outside:
    // A point outside every zone starts a new row at the end when it lies past the rows, else at
    // the start.
    return {Across >= RowsSize() ? RowCount() : 0, true};
}

int TksDockRows::ColIndexAtPoint(
    int RowIndex, int Along, const std::function<int(IksDockBar *)> &StoredAlong) const
{
    // A row index outside the rows gives column 0.
    if (RowIndex < 0 || RowIndex >= RowCount())
        return 0;
    const TksDockRow &row = FRows.at(RowIndex);
    // The bar goes before the first column whose stored position is at least Along, or at the end
    // of the row.
    for (int c = 0; c < row.Cols.size(); ++c)
        if (StoredAlong(row.Cols.at(c).Bar) >= Along)
            return c;
    return int(row.Cols.size());
}

int TksDockRows::Insert(
    IksDockBar *Bar, TksInsert How, const QPoint &Pos, const std::function<bool(IksDockBar *)> &WholeRowOf)
{
    int index = How.Index;
    bool newRow = How.NewRow || How.WholeRow;
    // While loading from properties, missing rows up to the saved index are added empty so saved
    // row numbers keep their places.
    if (How.FromProperties && How.Loading && index > RowCount() - 1) {
        while (RowCount() <= index) {
            FRows.append(TksDockRow {});
            FThickness.append(0);
        }
    } else {
        // Otherwise the index is clamped: up to RowCount for a new row, up to the last row for
        // joining; with no rows, joining becomes a new row 0.
        index = std::min(index, newRow ? RowCount() : RowCount() - 1);
        index = std::max(index, 0);
    }
    if (index >= RowCount())
        newRow = true;
    // A row holding a bar for which WholeRowOf is true takes no other bar, so the new bar starts a
    // row of its own.
    if (!newRow)
        for (const TksDockCol &col : std::as_const(FRows.at(index).Cols))
            if (WholeRowOf && WholeRowOf(col.Bar))
                newRow = true;
    const TksDockCol col {Bar, Pos};
    if (newRow) {
        // While loading, a new row at an index that already exists is appended to instead, which
        // fills the empty rows padded above.
        if (How.FromProperties && How.Loading && index < RowCount()) {
            FRows[index].Cols.append(col);
        } else {
            FRows.insert(index, TksDockRow {{col}});
            // FThickness may be shorter than FRows, so its insert position is capped at its size.
            FThickness.insert(std::min(index, int(FThickness.size())), 0);
        }
    } else {
        QList<TksDockCol> &cols = FRows[index].Cols;
        // ColIndex is clamped into the row, so an out-of-range column inserts at the nearer end.
        cols.insert(std::clamp(How.ColIndex, 0, int(cols.size())), col);
    }
    return index;
}

void TksDockRows::Remove(IksDockBar *Bar)
{
    const auto [r, c] = Find(Bar);
    if (r < 0)
        return;
    FRows[r].Cols.removeAt(c);
    // A row left empty is removed together with its thickness so the two lists stay aligned.
    if (FRows.at(r).Cols.isEmpty()) {
        FRows.removeAt(r);
        if (r < FThickness.size())
            FThickness.removeAt(r);
    }
}

void TksDockRows::SetPos(IksDockBar *Bar, const QPoint &Pos)
{
    const auto [r, c] = Find(Bar);
    if (r >= 0)
        FRows[r].Cols[c].Pos = Pos;
}

QPoint TksDockRows::Pos(const IksDockBar *Bar) const
{
    const auto [r, c] = Find(Bar);
    // QPoint() when the bar is not in these rows.
    return r >= 0 ? FRows.at(r).Cols.at(c).Pos : QPoint();
}

int TksDockRows::DragAnchor(int Row, bool OneOnRow, int ClientThickness, bool Dragging) const
{
    // The row past the last has no strip of its own, so it is anchored like a joined row.
    if (OneOnRow && Row == RowCount())
        OneOnRow = false;
    int a, b;
    if (OneOnRow) {
        // A bar alone on its row anchors on the new-row strip before that row.
        std::tie(a, b) = RowZone(Row - 1, 1, ClientThickness, Dragging);
    } else {
        auto before = RowZone(Row - 1, 2, ClientThickness, Dragging);
        const auto own = RowZone(Row, 0, ClientThickness, Dragging);
        const int ownSize = own.second - own.first;
        // Trimming the previous row's part to the length of this row's part keeps the anchor at
        // their boundary: with parts 10 to 40 and 40 to 50 the span becomes 30 to 50, midpoint 40,
        // instead of 30.
        if (before.second - before.first > ownSize)
            before.first = before.second - ownSize;
        a = before.first;
        b = own.second;
    }
    return (a + b) / 2;
}

QList<TksDockPlacement> TksDockRows::Arrange(int D, const IksDockBar *Dragged)
{
    QList<TksDockPlacement> out;
    while (FThickness.size() < FRows.size())
        FThickness.append(0);
    const bool vertical = Vertical();
    auto along = [vertical](const QPoint &p) { return vertical ? p.y() : p.x(); };
    auto setAlong = [vertical](QPoint &p, int v) { vertical ? p.setY(v) : p.setX(v); };
    // D is the length each row can use; rows stack across from 0, each as thick as its thickest
    // bar.
    int rowStart = 0;
    for (int r = 0; r < FRows.size(); ++r) {
        QList<TksDockCol> &cols = FRows[r].Cols;
        const int n = int(cols.size());
        QList<int> minL(n), maxL(n), len(n), start(n), thick(n);
        QList<bool> trunc(n, false);
        for (int i = 0; i < n; ++i) {
            IksDockBar *bar = cols.at(i).Bar;
            minL[i] = bar->DockMinLength();
            maxL[i] = std::max(bar->DockMaxLength(), minL[i]);
            // A resizable bar that needs room for the mark gets MarkSize added to its minimum,
            // capped at its maximum; a fixed-size bar keeps its length.
            if (bar->DockNeedsMarkRoom() && minL[i] != maxL[i])
                minL[i] = std::min(minL[i] + MarkSize, maxL[i]);
        }
        auto sumBefore = [](const QList<int> &v, int i) {
            int s = 0;
            for (int k = 0; k < i; ++k)
                s += v.at(k);
            return s;
        };
        int sumMax = sumBefore(maxL, n);
        // A whole-row bar first on its row takes the length D, at least its minimum, and is
        // truncated unless it can wrap or reaches its maximum; the others follow at their maximum.
        if (n > 0 && cols.first().Bar->DockWholeRow()) {
            IksDockBar *bar = cols.first().Bar;
            len[0] = std::max(D, minL[0]);
            trunc[0] = !(bar->DockCanWrap() || len[0] >= maxL[0]);
            thick[0] = bar->DockThickness(len[0], trunc[0]);
            start[0] = 0;
            int pos = len[0];
            for (int i = 1; i < n; ++i) {
                len[i] = maxL[i];
                start[i] = pos;
                thick[i] = cols.at(i).Bar->DockThickness(len[i], false);
                pos += len[i];
            }
        } else if (D < sumMax) {
            int R = D;
            for (int i = n - 1; i >= 0; --i) {
                IksDockBar *bar = cols.at(i).Bar;
                const int sumMinBefore = sumBefore(minL, i);
                const int sumMaxBefore = sumBefore(maxL, i);
                int p = along(cols.at(i).Pos);
                // The start is bounded so the bars before it can still fit at their minimum and
                // need not exceed their maximum.
                p = std::max(p, sumMinBefore);
                p = std::min(p, sumMaxBefore);
                // A bar right after the dragged one is pulled back to the dragged bar's maximum
                // end, and that position is stored.
                if (i > 0 && Dragged && cols.at(i - 1).Bar == Dragged) {
                    const int b = std::max(along(cols.at(i - 1).Pos), sumBefore(minL, i - 1));
                    if (b + maxL[i - 1] < p) {
                        p = b + maxL[i - 1];
                        setAlong(cols[i].Pos, p);
                    }
                }
                const int avail = R - p;
                const bool canWrap = bar->DockCanWrap();
                if (avail < maxL[i])
                    len[i] = std::max(minL[i], avail);
                else
                    len[i] = maxL[i];
                // The first bar takes everything left, and its start clamps to 0.
                if (i == 0)
                    len[i] = std::max(len[i], R);
                trunc[i] = len[i] < maxL[i] && !(canWrap || minL[i] == maxL[i]);
                thick[i] = bar->DockThickness(len[i], trunc[i]);
                int s = R - len[i];
                s = std::max(s, sumMinBefore);
                s = std::min(s, sumMaxBefore);
                start[i] = s;
                // With D 100 and two bars of minimum 30 and maximum 80 at positions 0 and 50, the
                // second gets 50 to 100, R drops to 50, and the first gets 0 to 50; both are
                // truncated unless they can wrap.
                R -= len[i];
            }
        } else {
            // When every bar fits at its maximum, each keeps its stored position, moved back to
            // end before the next bar's start but never before the sum of the maximum lengths of
            // the bars before it.
            int R = D;
            for (int i = n - 1; i >= 0; --i) {
                len[i] = maxL[i];
                thick[i] = cols.at(i).Bar->DockThickness(len[i], false);
                int s = along(cols.at(i).Pos);
                if (s + len[i] > R)
                    s = R - len[i];
                s = std::max(s, sumBefore(maxL, i));
                start[i] = s;
                R = s;
            }
        }
        for (int i = 0; i < n; ++i)
            if (cols.at(i).Bar->DockUseRestSpace()) {
                start[i] = i == 0 ? 0 : start[i - 1] + len[i - 1];
                const int end = i == n - 1 ? D : start[i + 1];
                len[i] = std::max(end - start[i], minL[i]);
            }
        int rowThick = 0;
        for (int i = 0; i < n; ++i)
            rowThick = std::max(rowThick, thick[i]);
        for (int i = 0; i < n; ++i) {
            // A truncated last bar is stretched to the end of the row.
            if (trunc[i] && i == n - 1)
                len[i] = std::max(D - start[i], minL[i]);
            TksDockPlacement placement;
            placement.Bar = cols.at(i).Bar;
            placement.Row = r;
            placement.Truncated = trunc[i];
            // On a vertical side rows advance along x and bars run along y.
            placement.Bounds = vertical ? QRect(rowStart, start[i], rowThick, len[i])
                                        : QRect(start[i], rowStart, len[i], rowThick);
            out.append(placement);
        }
        // The stored thickness feeds RowInterval and RowsSize until the next arrangement.
        FThickness[r] = rowThick;
        rowStart += rowThick;
    }
    return out;
}

} // namespace ksBarLayout
