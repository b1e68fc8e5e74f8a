#include "controls/ksTabLayout.h"

#include <algorithm>

int TksTabLayout::TabAt(const QPoint &Pos, int ActiveTab) const
{
    if (ActiveTab >= 0 && ActiveTab < Tabs.size() && Tabs[ActiveTab].Rect.contains(Pos))
        return ActiveTab;
    for (int i = 0; i < Tabs.size(); ++i)
        if (!Tabs[i].Rect.isNull() && Tabs[i].Rect.contains(Pos))
            return i;
    return -1;
}

int TksTabLayout::ScrollButtonAt(const QPoint &Pos) const
{
    if (!HasScrollButtons())
        return 0;
    if (ScrollLeft.contains(Pos))
        return 1;
    if (ScrollRight.contains(Pos))
        return 2;
    return 0;
}

namespace {

// The rows of the pending run, balanced and then stretched to the full length.
void FinishPendingRows(TksRowBreak &R, int First, int End, int Length)
{
    if (End <= First)
        return;
    const int firstRow = R.Rows[First];
    const int lastRow = R.Rows[End - 1];
    auto rowRange = [&](int row, int &from, int &to) {
        from = -1;
        to = -1;
        for (int i = First; i < End; ++i)
            if (R.Rows[i] == row) {
                if (from < 0)
                    from = i;
                to = i + 1;
            }
    };
    auto rowWidth = [&](int from, int to) {
        int w = 0;
        for (int i = from; i < to; ++i)
            w += R.Widths[i];
        return w;
    };

    // Tabs only ever move to a later row, so this ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (int row = firstRow; row < lastRow; ++row) {
            int a0, a1, b0, b1;
            rowRange(row, a0, a1);
            rowRange(row + 1, b0, b1);
            if (a0 < 0 || b0 < 0 || a1 - a0 < 2)
                continue;
            if (rowWidth(a0, a1) - R.Widths[a1 - 1] >= rowWidth(b0, b1)) {
                R.Rows[a1 - 1] = row + 1;
                moved = true;
            }
        }
    }

    for (int row = firstRow; row <= lastRow; ++row) {
        int from, to;
        rowRange(row, from, to);
        if (from < 0)
            continue;
        const int free = Length - rowWidth(from, to);
        if (free <= 0)
            continue;
        const int count = to - from;
        for (int i = from; i < to; ++i)
            R.Widths[i] += free / count + ((i - from) < free % count ? 1 : 0);
    }
}

} // namespace

TksRowBreak BreakTabRows(const QList<int> &Widths, int Length, bool RaggedRight)
{
    TksRowBreak R;
    R.Widths = Widths;
    R.Rows.fill(1, Widths.size());
    R.RowCount = Widths.isEmpty() ? 0 : 1;
    Length = std::max(Length, 1);

    int row = 1;
    int used = 0;
    int pending = 0;
    auto finish = [&](int end) {
        if (!RaggedRight) {
            FinishPendingRows(R, pending, end, Length);
            used = 0;
            for (int i = pending; i < end; ++i)
                if (R.Rows[i] == row)
                    used += R.Widths[i];
        }
        pending = end;
    };

    for (int i = 0; i < R.Widths.size(); ++i) {
        const int w = R.Widths[i];
        if (w >= Length || (i > 0 && w + R.Widths[i - 1] >= Length))
            finish(i);
        if (w < Length) {
            if (used > 0 && used + w > Length) {
                ++row;
                used = 0;
            }
            R.Rows[i] = row;
            used += w;
        } else {
            R.Widths[i] = Length;
            if (used > 0)
                ++row;
            R.Rows[i] = row;
            used = Length; // whatever comes next starts a new row
        }
    }
    finish(int(R.Widths.size()));
    if (!R.Rows.isEmpty())
        R.RowCount = R.Rows.last();
    return R;
}
