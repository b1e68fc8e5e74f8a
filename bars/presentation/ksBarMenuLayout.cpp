/*
 * Computes a popup menu's geometry and key handling as plain values, with no window involved.
 * ComputeMenuMetrics derives item, arrow, separator and shortcut sizes from the manager style and
 * font, and LayoutMenu turns those metrics and the rows' sizes into a measured size and row
 * rectangles, dropping rows that do not fit the client height so the menu scrolls. PlaceMenu
 * moves, flips or shortens a menu of a given size to fit a work area. MenuKeyDown maps a key to an
 * action over a list of entries, and the animation functions produce the window sizes for each
 * opening step.
 */
#include "bars/presentation/ksBarMenuLayout.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

// [SECTION] Metrics

int MenuExpandButtonHeight(int TextHeight)
{
    // Example: TextHeight 13 gives h 14 and m 4, which is even, so 14 stays; TextHeight 15 gives h
    // 16 and m 5, which is odd, so h becomes 14.
    int h = TextHeight + 1;
    const int m = (h - 6) / 2;
    if (m % 2 != 0)
        h = 2 * m + 4;
    return h;
}

TksMenuMetrics ComputeMenuMetrics(TksBarManagerStyle Style, const QFontMetrics &Font)
{
    TksMenuMetrics m;
    m.Flat = Style == bmsFlat;
    // A text extent's height is the font's whole line height, whatever the characters.
    const int zeroHeight = Font.height();
    m.TextItemHeight = zeroHeight + 6;
    m.ItemHeightBase = m.TextItemHeight + (m.Flat ? 1 : 0);
    // Integer division first: an ItemHeightBase of 22 gives 5 * 3 + 1 = 16.
    m.ArrowWidth = m.ItemHeightBase / 4 * 3 + 1;
    m.ExpandButtonHeight = MenuExpandButtonHeight(zeroHeight);
    m.GlyphSize = m.Flat ? 20 : 19;
    m.SeparatorHeight = m.Flat ? 5 : 10;
    m.ShortCutGap = 2 * Font.horizontalAdvance(QLatin1Char('0')) - 1;
    return m;
}

// [SECTION] Rows

int TksMenuLayout::RowAt(const QPoint &P) const
{
    for (const TksMenuRow &r : Rows)
        if (r.Rect.contains(P))
            return r.Index;
    return -1;
}

TksMenuLayout LayoutMenu(const TksMenuLayoutInput &In)
{
    const TksMenuMetrics &m = In.Metrics;
    TksMenuLayout out;
    const int n = int(In.Rows.size());
    // The button is shown only for a recent-items menu whose shown rows are fewer than its visible
    // links.
    out.ExpandButtonShown = In.RecentItemsMenu && n < In.VisibleCount;

    // Total height of every row, as a menu that shows them all would need.
    int total = 0, widest = 0;
    for (int i = 0; i < n; ++i) {
        const TksMenuRowInput &r = In.Rows.at(i);
        // A separator never comes before the first row, and in the standard look each change
        // between shaded and unshaded rows costs one extra pixel.
        if (i > 0 && r.BeginGroup)
            total += m.SeparatorHeight;
        if (i > 0 && !m.Flat && r.Shaded != In.Rows.at(i - 1).Shaded)
            total += 1;
        total += r.Size.height();
        widest = std::max(widest, r.Size.width());
    }
    out.ItemsHeight = total;
    // A menu whose rows add up to less than 3 pixels, such as one with no rows, still reserves the
    // expand button's height.
    const int expandHeight = out.ExpandButtonShown || total < 3 ? m.ExpandButtonHeight : 0;
    out.Size.setWidth(n == 0 ? 100 : widest + In.BarSize + 6);
    out.Size.setHeight(total + expandHeight + (m.Flat ? 5 : 4) + In.DetachCaptionHeight);

    // A ClientWidth of 0 or a negative ClientHeight means measuring, so the measured size stands
    // in for the client.
    const int clientWidth = In.ClientWidth > 0 ? In.ClientWidth : out.Size.width();
    const int clientHeight = In.ClientHeight >= 0 ? In.ClientHeight : out.Size.height();
    const int left = In.BarSize + m.SideInset();
    const int right = clientWidth - m.SideInset() - m.Shadow();

    int y = m.TopInset();
    if (In.DetachCaptionHeight > 0) {
        out.DetachCaptionRect = QRect(left, y, right - left, In.DetachCaptionHeight);
        y += In.DetachCaptionHeight;
    }
    // Rows that would end below this line are left out: the menu scrolls.
    const int limit = In.ClientHeight < 0 ? std::numeric_limits<int>::max()
                                          : clientHeight - (out.ExpandButtonShown ? m.ExpandButtonHeight : 0)
            - 1 - (m.Flat ? 0 : 1) - m.Shadow();
    // TopIndex is clamped into the rows; with no rows, first is 0 and the loop does not run.
    const int first = std::clamp(In.TopIndex, 0, std::max(0, n - 1));
    for (int i = first; i < n; ++i) {
        const TksMenuRowInput &r = In.Rows.at(i);
        int top = y;
        QRect separator;
        // The first shown row gets no separator even when it begins a group, so a scrolled menu
        // never starts with one.
        if (i > first && r.BeginGroup) {
            separator = QRect(left, top, right - left, m.SeparatorHeight);
            top += m.SeparatorHeight;
        }
        if (i > first && !m.Flat && r.Shaded != In.Rows.at(i - 1).Shaded)
            top += 1;
        // The first row is always kept, even when it is taller than the room, so a shown menu has
        // at least one row.
        if (top + r.Size.height() > limit && !out.Rows.isEmpty())
            break;
        TksMenuRow row;
        row.Index = i;
        row.Rect = QRect(left, top, right - left, r.Size.height());
        row.SeparatorRect = separator;
        row.Shaded = r.Shaded;
        out.Rows.append(row);
        y = top + r.Size.height();
    }
    if (out.ExpandButtonShown)
        out.ExpandButtonRect = QRect(In.BarSize + 2, clientHeight - 2 - m.Shadow() - m.ExpandButtonHeight,
            clientWidth - In.BarSize - 4 - m.Shadow(), m.ExpandButtonHeight);
    // Both flags need at least one shown row; ScrollDown holds while rows after the last shown one
    // remain.
    out.ScrollUp = first > 0 && !out.Rows.isEmpty();
    out.ScrollDown = !out.Rows.isEmpty() && out.LastIndex() < n - 1;
    return out;
}

// [SECTION] Placement

TksMenuPlacement PlaceMenu(const TksMenuPlacementInput &In)
{
    TksMenuPlacement out;
    const QRect wa = In.WorkArea;
    const int waLeft = wa.left(), waTop = wa.top();
    const int waRight = wa.left() + wa.width(), waBottom = wa.top() + wa.height();
    int l = In.Position.x(), t = In.Position.y();
    const int w = In.Size.width();
    int h = In.Size.height();

    // Without a parent item the menu just shifts left; beside an item it flips to the item's left
    // side only when that side has more room. Example: waRight 1000, l 900, w 200, ExcludeWidth
    // 150 gives roomRight 100 and roomLeft 750, so l = 550.
    if (l + w > waRight) {
        if (In.ExcludeWidth == 0)
            l = waRight - w;
        else {
            const int roomRight = waRight - l;
            const int roomLeft = l - In.ExcludeWidth - waLeft;
            if (roomLeft > roomRight) {
                l = l - In.ExcludeWidth - w;
                out.FlippedLeft = true;
            }
        }
    }
    // Flipping back to the right of the parent item is tried only when the menu did not prefer the
    // right side.
    if (l < waLeft) {
        if (In.ExcludeWidth == 0)
            l = waLeft;
        else if (!In.PreferRight) {
            // The parent item lies right of the menu: [l + w, l + w + ExcludeWidth].
            const int roomLeft = l + w - waLeft;
            const int roomRight = waRight - (l + w + In.ExcludeWidth);
            if (roomRight > roomLeft) {
                l = l + w + In.ExcludeWidth;
                out.FlippedLeft = false;
            }
        }
    }
    // When the menu is wider than the work area, waRight - w is below waLeft and the left edge
    // wins.
    l = std::max(waLeft, std::min(l, waRight - w));

    // Dropped from a button, the menu goes above it when there is more room there, otherwise it is
    // cut at the bottom; beside an item it shifts up; at a bare point it opens upward if that
    // fits, else it is bottom-aligned.
    if (t + h > waBottom) {
        if (In.ExcludeHeight > 0) {
            const int roomAbove = t - In.ExcludeHeight - waTop;
            const int roomBelow = waBottom - t;
            if (roomAbove > roomBelow) {
                t = t - In.ExcludeHeight - h;
                out.Upward = true;
            } else {
                h = waBottom - t;
                out.Shortened = true;
            }
        } else if (In.ExcludeWidth > 0) {
            t = waBottom - h;
        } else if (t - h >= waTop) {
            t = t - h;
            out.Upward = true;
        } else {
            t = waBottom - h;
        }
    }
    if (t < waTop) {
        if (In.PreferDown || In.ExcludeHeight == 0) {
            const int bottom = std::min(t + h, waBottom);
            t = waTop;
            // Example: work area 0 to 600 and t -50: with h 300, fit = max(250, 300) = 300 and
            // nothing is cut; with h 800, fit = 600 and the menu is shortened.
            const int fit = std::max(bottom, std::min(waBottom, waTop + h)) - waTop;
            if (fit < h) {
                h = fit;
                out.Shortened = true;
            }
        } else {
            // Opened upwards from a button that has more room below it.
            const int buttonTop = t + h;
            const int roomBelow = waBottom - (buttonTop + In.ExcludeHeight);
            const int roomAbove = buttonTop - waTop;
            if (roomBelow > roomAbove) {
                t = buttonTop + In.ExcludeHeight;
                out.Upward = false;
            } else
                t = waTop;
        }
    }
    // Last clip: whatever the earlier steps did, the menu never reaches below the work area.
    if (t + h > waBottom) {
        h = waBottom - t;
        out.Shortened = true;
    }
    out.Bounds = QRect(l, t, w, h);
    return out;
}

// [SECTION] Keyboard navigation

QChar CaptionAccelerator(const QString &Caption)
{
    QChar found;
    // The loop keeps the last match: "&Save && &Close" yields 'c'; a trailing "&" is ignored.
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption.at(i) != QLatin1Char('&') || i + 1 >= Caption.size())
            continue;
        if (Caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        found = Caption.at(i + 1);
        ++i;
    }
    return found.isNull() ? found : found.toLower();
}

namespace {

bool Navigable(const TksMenuKeyState &S, int i)
{
    const TksMenuEntry &e = S.Entries.at(i);
    // While only the recent subset is shown, entries outside it cannot be reached by stepping.
    return e.Selectable && (S.Expanded || e.Recent);
}

// The next (Step 1) or previous (Step -1) navigable entry from From, wrapping; -1 when none.
int Step(const TksMenuKeyState &S, int From, int Step)
{
    const int n = int(S.Entries.size());
    if (n == 0)
        return -1;
    // Without a selection the start sits just outside the list, so the first step lands on entry 0
    // (forward) or on the last entry (backward).
    int i = From < 0 ? (Step > 0 ? -1 : n) : From;
    for (int k = 0; k < n; ++k) {
        // The double modulo keeps the index non-negative for Step -1. Over n steps every entry is
        // visited once, From itself last, so a lone navigable selection is returned unchanged.
        i = ((i + Step) % n + n) % n;
        if (Navigable(S, i))
            return i;
    }
    return -1;
}

int Edge(const TksMenuKeyState &S, bool Last)
{
    const int n = int(S.Entries.size());
    for (int k = 0; k < n; ++k) {
        const int i = Last ? n - 1 - k : k;
        if (Navigable(S, i))
            return i;
    }
    return -1;
}

bool IsLastRecent(const TksMenuKeyState &S, int Index)
{
    // True when no selectable recent entry follows Index, so Down from it would otherwise wrap
    // around; false with no selection or an expanded menu.
    if (Index < 0 || S.Expanded)
        return false;
    for (int i = Index + 1; i < S.Entries.size(); ++i)
        if (S.Entries.at(i).Recent && S.Entries.at(i).Selectable)
            return false;
    return true;
}

} // namespace

TksMenuKeyResult MenuKeyDown(const TksMenuKeyState &S, int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    const int sel = S.Selected;
    // A result of -1 keeps the old selection and reports mkaNone.
    auto select = [&](int i) { return TksMenuKeyResult {i >= 0 ? mkaSelect : mkaNone, i >= 0 ? i : sel}; };

    if (Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && shift))
        return select(Step(S, sel, -1));
    if (Key == Qt::Key_Tab || Key == Qt::Key_Down) {
        if (!S.Expanded && S.ExpandButtonShown && (ctrl || IsLastRecent(S, sel))) {
            if (ctrl)
                return {mkaExpand, sel};
            // Moves on into the full list: the next selectable entry after the selection.
            TksMenuKeyState full = S;
            full.Expanded = true;
            // Stepping on an expanded copy lets the selection move onto entries the collapsed list
            // hides.
            return {mkaExpand, Step(full, sel, 1)};
        }
        return select(Step(S, sel, 1));
    }
    switch (Key) {
    case Qt::Key_Up:
        return select(Step(S, sel, -1));
    case Qt::Key_Home:
        return select(Edge(S, false));
    case Qt::Key_End:
        return select(Edge(S, true));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {sel >= 0 ? mkaEnter : mkaNone, sel};
    case Qt::Key_Escape:
        return {mkaClose, sel};
    case Qt::Key_Left:
        // From a submenu Left closes this menu; from a toolbar the toolbar moves on.
        if (S.ParentIsSubMenu)
            return {mkaClose, sel};
        return {S.ParentIsToolbar ? mkaForwardToParent : mkaNone, sel};
    case Qt::Key_Right:
        // On a sub item Right opens its menu, wherever this menu came from; elsewhere the
        // toolbar that opened this menu moves on to its neighbour.
        if (sel >= 0 && sel < S.Entries.size() && S.Entries.at(sel).OpensMenu && S.Entries.at(sel).Enabled)
            return {mkaEnter, sel};
        return {S.ParentIsToolbar ? mkaForwardToParent : mkaNone, sel};
    case Qt::Key_F10:
        return {S.UseF10ForMenu ? mkaLeaveMenuMode : mkaNone, sel};
    case Qt::Key_Alt:
        return {mkaLeaveMenuMode, sel};
    default:
        break;
    }

    if (ctrl)
        return {mkaNone, sel};
    // Only printable ASCII keys count; Qt's letter key codes are upper-case ASCII, so they are
    // lowered to match the stored accelerators.
    const QChar c = Key >= 0x20 && Key < 0x7f ? QChar(Key).toLower() : QChar();
    if (c.isNull() || !c.isLetterOrNumber())
        return {mkaNone, sel};
    // Accelerators: the search covers the whole menu, the part hidden by the recent subset too.
    QList<int> matches;
    for (int i = 0; i < S.Entries.size(); ++i) {
        const TksMenuEntry &e = S.Entries.at(i);
        if (e.Enabled && e.Selectable && e.Accelerator == c)
            matches.append(i);
    }
    if (matches.isEmpty())
        return {mkaNone, sel};
    // The first match after the selection, wrapping back to the first match.
    int next = matches.first();
    for (int i : std::as_const(matches))
        if (i > sel) {
            next = i;
            break;
        }
    bool expand = false;
    // The menu expands when any match lies outside the recent subset, even if the chosen one is
    // recent.
    if (!S.Expanded)
        for (int i : std::as_const(matches))
            expand = expand || !S.Entries.at(i).Recent;
    // A unique accelerator acts at once; shared ones only select, so repeated presses cycle
    // through the matches.
    if (matches.size() == 1)
        return {expand ? mkaExpandAndEnter : mkaEnter, next};
    return {expand ? mkaExpand : mkaSelect, next};
}

// [SECTION] Animation

TksBarMenuAnimations ResolveMenuAnimation(TksBarMenuAnimations Animation, QRandomGenerator &Random)
{
    if (Animation != maRandom)
        return Animation;
    return Random.bounded(2) == 0 ? maSlide : maUnfold;
}

QList<QSize> MenuAnimationFrames(TksBarMenuAnimations Animation, const QSize &Full)
{
    QList<QSize> frames;
    // maRandom yields no frames; it has to go through ResolveMenuAnimation first.
    if (Full.isEmpty() || Animation == maNone || Animation == maRandom)
        return frames;
    const int w = Full.width(), h = Full.height();
    if (Animation == maSlide) {
        // Example: a height of 60 gives 17, 34 and 51, then the full 60 is appended.
        for (int i = 1; i <= h / 17; ++i)
            frames.append(QSize(w, i * 17));
    } else {
        // The longer side starts ahead by the difference, so both sides end together.
        const int shorter = std::min(w, h);
        // Example: 200 x 50 gives (158, 8) up to (198, 48), then the full 200 x 50.
        for (int i = 1; i <= shorter / 8; ++i) {
            const int s = i * 8;
            frames.append(QSize(w - shorter + s, h - shorter + s));
        }
    }
    if (frames.isEmpty() || frames.last() != Full)
        frames.append(Full);
    return frames;
}
