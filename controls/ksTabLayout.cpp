/*
 * Hit-tests a computed TksTabLayout and breaks a multi-line strip into rows. BreakTabRows fills
 * rows greedily up to Length. Unless RaggedRight is set, it passes each run of tabs between forced
 * breaks to FinishPendingRows, which moves tabs to later rows and stretches each row to Length.
 */
#include "controls/ksTabLayout.h"

#include <algorithm>

int TksTabLayout::TabAt(const QPoint &Pos, int ActiveTab) const
{
    // The active tab wins where it overlaps a neighbour. The other tabs are tested only if they
    // have been placed.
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

// The rows of the pending run, balanced and then stretched to the full length. Rows are
// contiguous runs of tabs, so a row is kept as its first index and its width.
void FinishPendingRows(TksRowBreak &R, int First, int End, int Length)
{
    if (End <= First)
        return;
    const int firstRow = R.Rows[First];
    const int rowCount = R.Rows[End - 1] - firstRow + 1;
    // start[k] is the first index of row k in the run, and start[rowCount] = End is a sentinel. So
    // a row holds start[k + 1] - start[k] tabs.
    QList<int> start(rowCount + 1, End);
    QList<int> width(rowCount, 0);
    for (int i = End - 1; i >= First; --i) {
        start[R.Rows[i] - firstRow] = i;
        width[R.Rows[i] - firstRow] += R.Widths[i];
    }

    // Tabs only ever move to a later row, so this ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (int k = 0; k + 1 < rowCount; ++k) {
            if (start[k + 1] - start[k] < 2)
                continue;
            const int last = start[k + 1] - 1;
            // Moves row k's last tab down as long as row k stays at least as wide as row k+1. With
            // Length 100, rows 50+30+10 | 20 become 50+30 | 10+20, and then 50 | 30+10+20.
            if (width[k] - R.Widths[last] >= width[k + 1]) {
                width[k] -= R.Widths[last];
                width[k + 1] += R.Widths[last];
                --start[k + 1];
                R.Rows[last] = firstRow + k + 1;
                moved = true;
            }
        }
    }

    for (int k = 0; k < rowCount; ++k) {
        const int free = Length - width[k];
        const int count = start[k + 1] - start[k];
        if (free <= 0 || count <= 0)
            continue;
        for (int i = start[k]; i < start[k + 1]; ++i)
            R.Widths[i] += free / count + ((i - start[k]) < free % count ? 1 : 0);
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
            // Recounts the current row after stretching, so used becomes its stretched width and
            // usually blocks the next tab from joining it.
            for (int i = pending; i < end; ++i)
                if (R.Rows[i] == row)
                    used += R.Widths[i];
        }
        pending = end;
    };

    for (int i = 0; i < R.Widths.size(); ++i) {
        const int w = R.Widths[i];
        // Closes the pending run before a tab that is too wide alone or together with its
        // predecessor, so balancing never moves tabs across that point.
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
