/*
 * Computes side bar geometry from a plain input value: the work rectangle, header height, header
 * rectangles for the visible groups, per-item image, caption, text and frame rectangles for the
 * active group, and the scroll buttons. ComputeSideBarLayout first takes R from SideBarWorkRect
 * and H from SideBarHeaderHeight. It then stacks the headers up to the active one from the top and
 * the rest against the bottom. Next it walks the items from T, moving a slot top y down until an
 * item does not fit. HeaderTop, Item, GroupAtPos, ItemAtPos and GapAfter answer queries from the
 * R, H, S, G, A and T stored in the result.
 */
#include "sidebar/SideBarLayout.h"

#include <QFontMetrics>
#include <algorithm>

TSbRect SideBarWorkRect(const TSideBarLayoutInput &In)
{
    const TSbRect c = TSbRect::FromQRect(In.Client);
    // Flat style insets the client by 1 on the left and right, and by 1 on top when groups are
    // shown. A client 100 wide gives Left 1 and exclusive Right 99.
    if (In.Style == slsFlat)
        return {c.Left + 1, c.Top + (In.ShowGroups ? 1 : 0), c.Right - 1, c.Bottom};
    TSbRect r = c;
    if (In.ShowGroups) {
        // Standard style with groups shrinks every side by the bevel plus the border width when
        // the border is single, then lets the bottom reach 2 lower. With bevel 1 and no border,
        // the bottom ends 1 below the client bottom.
        const int d = In.BevelWidth + (In.BorderSingle ? In.BorderWidth : 0);
        r = r.Inflated(-d);
        r.Bottom += 2;
    }
    return r;
}

int SideBarHeaderHeight(const TSideBarLayoutInput &In)
{
    if (!In.ShowGroups)
        return 0;
    // The padding is twice a nonzero offset, otherwise 8 in flat style and 4 in standard. An
    // offset of 3 gives 6 plus the font height.
    const int pad = In.GroupHeightOffSet != 0 ? 2 * In.GroupHeightOffSet : (In.Style == slsFlat ? 8 : 4);
    return pad + QFontMetrics(In.GroupFont).height();
}

int SideBarWrappedTextHeight(const QFont &Font, const QString &Text, int Width)
{
    // An empty text still counts as one line high.
    if (Text.isEmpty())
        return QFontMetrics(Font).height();
    // A height of 1 << 20 leaves wrapping unbounded. A width of at least 1 keeps the rectangle
    // valid.
    return QFontMetrics(Font)
        .boundingRect(QRect(0, 0, std::max(1, Width), 1 << 20), Qt::TextWordWrap | Qt::AlignHCenter, Text)
        .height();
}

TSideBarLayout ComputeSideBarLayout(const TSideBarLayoutInput &In)
{
    TSideBarLayout L;
    L.Style = In.Style;
    L.ShowGroups = In.ShowGroups;
    L.Client = In.Client;
    L.R = SideBarWorkRect(In);
    L.H = SideBarHeaderHeight(In);
    L.S = In.SpaceHeight;
    // Negative counts become 0. An active index outside [0, G) becomes -1, and then only headers
    // are laid out.
    L.G = std::max(0, In.VisibleGroupCount);
    L.A = (In.ActiveIndex >= 0 && In.ActiveIndex < L.G) ? In.ActiveIndex : -1;
    L.ItemCount = std::max(0, In.ItemCount);
    // T is clamped to [0, ItemCount - 1]. With no items the range is [0, 0], so T is 0.
    L.T = std::clamp(In.TopVisibleItem, 0, std::max(0, L.ItemCount - 1));
    L.LargeImage = In.LargeImage;
    L.SmallImage = In.SmallImage;
    L.SmallIcons = In.SmallIcons;
    const QFontMetrics itemMetrics(In.ItemFont);
    L.ItemTextHeight = itemMetrics.height();
    L.GroupTextHeight = QFontMetrics(In.GroupFont).height();
    // The small row is the taller of text height plus 2 and the small image. Text 15 with a 16
    // pixel image gives 17.
    L.IH = std::max(L.ItemTextHeight + 2, In.SmallImage.height());

    const TSbRect &R = L.R;
    const int S = L.S, H = L.H, G = L.G, A = L.A;
    // Each header takes its height plus a 1 pixel gap.
    const int hh = H + 1;
    const bool flat = In.Style == slsFlat;

    if (In.ShowGroups) {
        for (int i = 0; i < G; ++i) {
            // Headers up to the active one stack from R.Top, later ones against R.Bottom. With G =
            // 3, A = 0, H = 20, R.Top = 0, R.Bottom = 300 in flat style, the tops are 0, 258 and
            // 279.
            const int top = i <= A ? R.Top + i * hh : R.Bottom - (G - i) * hh - (flat ? 0 : 1);
            L.Headers.append({R.Left, top, R.Right, top + H});
        }
    }
    // Without an active group there are no items and no scroll buttons.
    if (A < 0)
        return L;

    // Items start just below the active header. Their limit B is the next header's top, or, for
    // the last group, 1 (flat) or S (standard) above the work bottom.
    L.ItemTop = In.ShowGroups ? R.Top + (A + 1) * hh : R.Top;
    if (!In.ShowGroups)
        L.B = R.Bottom;
    else if (A + 1 < G)
        L.B = L.Headers[A + 1].Top;
    else
        L.B = flat ? R.Bottom - 1 : R.Bottom - S;

    // The space taken by the headers stacked at the bottom.
    const int below = In.ShowGroups ? (G - A - 1) * hh : 0;
    const int LW = In.LargeImage.width(), LH = In.LargeImage.height();
    const int SW = In.SmallImage.width(), SH = In.SmallImage.height();
    const int IH = L.IH;
    const bool small = In.SmallIcons;
    const int textBottom = R.Bottom - ((In.ShowGroups ? below : 0) + 1);

    bool ranOut = true;
    int y = L.ItemTop;
    for (int i = L.T; i < L.ItemCount; ++i) {
        const TSideBarItemInput info = In.Item ? In.Item(i) : TSideBarItemInput();
        TSideBarItemLayout it;
        it.Index = i;
        it.Y = y;
        // A slot can hold an image only while its top plus S stays above the bottom headers.
        const bool placeable = !In.ShowGroups || y + S < R.Bottom - below;
        if (placeable) {
            if (small) {
                // A small icon is placed only when a full row with spacing above and below fits
                // above R.Bottom.
                if (y + S + IH + S < R.Bottom) {
                    const int top = y + S + (IH - SH) / 2;
                    it.Image = {R.Left + S, top, R.Left + S + SW, top + IH};
                }
            } else {
                // Large images are centred horizontally in R.
                const int left = R.Left + (R.Width() - LW) / 2;
                it.Image = {left, y + S, left + LW, y + S + LH};
            }
        }
        it.ClippedImage = it.Image;
        // The clipped image stops S above B when the image would run past it.
        if (!it.Image.IsEmpty() && L.B < it.Image.Bottom + S)
            it.ClippedImage.Bottom = L.B - S;

        // Text rectangle and measured caption.
        TSbRect text {R.Left + S, y + S + (small ? 0 : LH + S / 2), R.Right - S, textBottom};
        if (small)
            text.Left += S + IH;
        // Taken before the small branch trims text.Bottom, so it is the whole height down to
        // textBottom.
        const int fitHeight = text.Height();
        int textWidth = 0, textHeight = 0;
        if (small) {
            text.Bottom = text.Top + IH;
            textWidth = itemMetrics.horizontalAdvance(info.Caption);
            textHeight = L.ItemTextHeight;
        } else {
            // An empty caption measures as zero wide and one line tall.
            const QRect measured = info.Caption.isEmpty()
                ? QRect(0, 0, 0, L.ItemTextHeight)
                : itemMetrics.boundingRect(QRect(0, 0, std::max(1, text.Width()), 1 << 20),
                    Qt::TextWordWrap | Qt::AlignHCenter, info.Caption);
            textWidth = measured.width();
            textHeight = measured.height();
        }
        it.TextRect = text;

        // Caption rectangle C(i).
        TSbRect c {R.Left + S, y + S, R.Right - S, R.Bottom};
        if (small) {
            c.Left += S + IH;
            c.Bottom = c.Top + IH + 4;
            // A small caption ends at its text width, but never past R.Right - S.
            c.Right = std::min(c.Left + textWidth, R.Right - S);
        } else {
            c.Top += LH + S / 2;
            c.Bottom -= below;
            const int W = c.Width();
            const int w = std::min(textWidth, W);
            // The caption is centred in W with 2 pixels of padding each side, then grown by 1.
            // With W = 100, text 40 and R.Left + S = 7, left is 36 and the result spans 35 to 81.
            const int left = R.Left + S + (W - w) / 2 - 1;
            c = TSbRect {left, c.Top, left + w + 4, c.Top + textHeight + 6}.Inflated(1);
            // When another header follows, the caption stops S above B.
            if (In.ShowGroups && A < G - 1 && L.B < c.Bottom + S)
                c.Bottom = L.B - S;
        }
        it.Caption = c;

        // With groups the frame hugs the clipped image. Without groups it spans the full width
        // around the whole slot.
        if (In.ShowGroups)
            it.Frame = it.ClippedImage.Inflated(1);
        else
            it.Frame
                = {R.Left, it.Image.Top - S, R.Right, small ? it.Image.Bottom + S : c.Bottom + S / 2 - 1};

        // Nothing was placed, so the item is not added and ranOut stays false.
        if (it.Image.IsEmpty()) {
            ranOut = false;
            break; // nothing of this item can be shown
        }
        // A large-icon item with no image always fits. Otherwise the image plus S must end within
        // B, or the item is added as partly visible and the walk stops.
        it.ImageFits = (!small && !info.HasImage) || it.Image.Bottom + S <= L.B;
        if (!it.ImageFits) {
            it.PartlyVisible = true;
            L.Items.append(it);
            ranOut = false;
            break;
        }
        it.CaptionDrawn = true;
        it.CaptionHeight = textHeight;
        // The caption counts as fully visible when the height left after S holds a small row or
        // the measured caption.
        if (fitHeight - S >= (small ? IH : textHeight)) {
            it.FullyVisible = true;
            L.Items.append(it);
        } else {
            it.PartlyVisible = true;
            L.Items.append(it);
            ranOut = false;
            break;
        }
        // With LH 32, S 7 and a caption 15 high, a large slot advances y by 32 + 14 + 3 + 15 = 64.
        y += small ? 2 * S + IH : LH + 2 * S + S / 2 + it.CaptionHeight;
    }

    if (In.ShowGroups && L.ItemCount > 0) {
        L.UpAvailable = L.T > 0;
        // Down is offered unless every item from T was laid out or T is already the last item.
        L.DownAvailable = !(ranOut || L.ItemCount == L.T + 1);
        // The up button is a 16 x 16 square just below the active header. The down button sits
        // just above the first bottom header.
        const int c = R.Top + hh * (A + 1);
        L.UpButton = {R.Right - 20, c + 2, R.Right - 4, c + 18};
        L.UpShown = L.UpAvailable && L.UpButton.Bottom <= L.B;
        const int b = R.Bottom - hh * (G - A);
        L.DownButton = {R.Right - 20, b - 2, R.Right - 4, b + 14};
        L.DownShown = L.DownAvailable && L.Headers[A].Bottom <= L.DownButton.Top;
    }
    return L;
}

int TSideBarLayout::HeaderTop(int VisibleIndex) const
{
    return VisibleIndex >= 0 && VisibleIndex < Headers.size() ? Headers[VisibleIndex].Top : -1;
}

const TSideBarItemLayout *TSideBarLayout::Item(int Index) const
{
    // Items begins at item T, so an index maps to position Index - T.
    const int k = Index - T;
    return k >= 0 && k < Items.size() ? &Items[k] : nullptr;
}

int TSideBarLayout::GroupAtPos(const QPoint &P) const
{
    // Returns -1 when groups are hidden, no group is active, or x lies outside R.
    if (!ShowGroups || A < 0 || P.x() < R.Left || P.x() >= R.Right)
        return -1;
    const int h = H + 1, y = P.y();
    int index = -1;
    // For the top band, with H 20 at R.Top 0, y 30 gives index 1. In the bottom band, with G 3, A
    // 0 and R.Bottom 300, y 270 gives 3 - 1 - 1 = 1.
    if (y > R.Top && y < R.Top + h * (A + 1))
        index = (y - R.Top) / h;
    else if (y < R.Bottom - 1 && A < G - 1 && y > R.Bottom - h * (G - A - 1) - 1)
        index = G - ((R.Bottom - y - 1) / h) - 1;
    return index >= 0 && index < G ? index : -1;
}

int TSideBarLayout::ItemAtPos(int X, int Y) const
{
    if (A < 0 || X < R.Left || X >= R.Right)
        return -1;
    // Items run top to bottom, so a point above the current image means no later item can match.
    for (const TSideBarItemLayout &it : Items) {
        TSbRect I = it.ClippedImage;
        // Without groups, the hit area reaches S above the image, matching the frame.
        if (!ShowGroups)
            I.Top -= S;
        if (Y < I.Top)
            return -1;
        const TSbRect &C = it.Caption;
        bool hit;
        // Small icons with groups hit across the image rows up to the caption's right edge. Large
        // icons hit the image or the caption below it. Without groups, a hit needs only the
        // point's height.
        if (ShowGroups && SmallIcons)
            hit = Y >= I.Top && Y <= I.Bottom && X >= I.Left && X <= C.Right;
        else if (ShowGroups)
            hit = (X >= I.Left && X <= I.Right && Y >= I.Top && Y <= I.Bottom)
                || (Y >= I.Bottom && Y <= C.Bottom && X >= C.Left && X <= C.Right);
        else if (SmallIcons)
            hit = Y <= I.Bottom + S;
        else
            hit = Y <= C.Bottom + S / 2;
        if (hit)
            return it.Index;
    }
    return -1;
}

std::pair<int, int> TSideBarLayout::GapAfter(const TSideBarItemLayout &M) const
{
    // The gap starts after the slot's spacing and content. With Y 0, S 7 and IH 17 in small icons,
    // the gap runs from 27 to 37.
    const int y0 = M.Y + S + S / 2 + (SmallIcons ? IH : M.CaptionHeight + LargeImage.height() + S / 2);
    return {y0, y0 + S + S / 2};
}
