// Painting of the side bar: what the layout value says, in the standard or the flat look,
// over a plain, tiled or banded background.

#include "platform/ImageList.h"
#include "sidebar/SideBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace {
// [SECTION] Edges, as the classic 3-D look draws them.
enum { BdrRaisedOuter = 1, BdrSunkenOuter = 2, BdrRaisedInner = 4, BdrSunkenInner = 8 };
// The side flags combine: BfTopLeft is BfLeft | BfTop (3), BfBottomRight is BfRight | BfBottom
// (12) and BfRect is all four (15), so a caller can pick any subset of sides.
enum { BfLeft = 1, BfTop = 2, BfRight = 4, BfBottom = 8, BfTopLeft = 3, BfBottomRight = 12, BfRect = 15 };

// Raised kinds put the lighter colour on the top-left lines and the darker on the bottom-right,
// and sunken kinds swap them; the default branch serves BdrSunkenInner and any other value.
void EdgeColors(int Edge, QColor &TopLeft, QColor &BottomRight)
{
    switch (Edge) {
    case BdrRaisedOuter:
        TopLeft = ColorToQColor(cl3DLight);
        BottomRight = ColorToQColor(cl3DDkShadow);
        break;
    case BdrRaisedInner:
        TopLeft = ColorToQColor(clBtnHighlight);
        BottomRight = ColorToQColor(clBtnShadow);
        break;
    case BdrSunkenOuter:
        TopLeft = ColorToQColor(clBtnShadow);
        BottomRight = ColorToQColor(clBtnHighlight);
        break;
    default:
        TopLeft = ColorToQColor(cl3DDkShadow);
        BottomRight = ColorToQColor(cl3DLight);
        break;
    }
}

// One edge line set around R (exclusive right and bottom).
void DrawEdgeLine(QPainter &P, const TSbRect &R, int Edge, int Sides)
{
    // An empty rectangle draws nothing, so callers may pass rectangles that have shrunk away.
    if (R.IsEmpty())
        return;
    QColor tl, br;
    EdgeColors(Edge, tl, br);
    // Right and bottom are exclusive, so those lines sit on Right - 1 and Bottom - 1; they are
    // filled after top and left, so with all four sides the top-right and bottom-left corner
    // pixels end in the bottom-right colour.
    if (Sides & BfTop)
        P.fillRect(QRect(R.Left, R.Top, R.Width(), 1), tl);
    if (Sides & BfLeft)
        P.fillRect(QRect(R.Left, R.Top, 1, R.Height()), tl);
    if (Sides & BfBottom)
        P.fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), br);
    if (Sides & BfRight)
        P.fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), br);
}

// A pushed button gets one sunken line set; a released one gets two raised sets, the outer at R
// and the inner at R.Inflated(-1), over the same face fill.
void DrawButtonFace(QPainter &P, const TSbRect &R, bool Pushed)
{
    P.fillRect(R.ToQRect(), ColorToQColor(clBtnFace));
    if (Pushed) {
        DrawEdgeLine(P, R, BdrSunkenOuter, BfRect);
        return;
    }
    DrawEdgeLine(P, R, BdrRaisedOuter, BfRect);
    DrawEdgeLine(P, R.Inflated(-1), BdrRaisedInner, BfRect);
}

void DrawArrow(QPainter &P, const TSbRect &R, bool Up, bool Pushed)
{
    // Pushed shifts the triangle one pixel right and down so it follows the sunken face; for R
    // from 0 to 16 wide, cx is 7 released and 8 pushed.
    const int cx = (R.Left + R.Right) / 2 + (Pushed ? 1 : 0) - 1;
    const int cy = (R.Top + R.Bottom) / 2 + (Pushed ? 1 : 0);
    QPolygon tri;
    // Up has its base from cx - 3 to cx + 4 on row cy + 1 and its tip at cy - 3; down mirrors it
    // with the base on cy - 2 and the tip at cy + 2.
    if (Up)
        tri << QPoint(cx - 3, cy + 1) << QPoint(cx + 4, cy + 1) << QPoint(cx, cy - 3);
    else
        tri << QPoint(cx - 3, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
    // With no pen only the brush fill draws the triangle, and no outline widens it.
    P.setPen(Qt::NoPen);
    P.setBrush(ColorToQColor(clBtnText));
    P.drawPolygon(tri);
}
} // namespace

// [SECTION] Background

QColor SideBarGradientColor(const QColor &Begin, const QColor &End, double Position, int Extent)
{
    // A zero or negative extent would divide by zero below, so the begin colour stands for the
    // whole range.
    if (Extent <= 0)
        return Begin;
    // Each channel is begin plus the share Position / Extent of the way to end, rounded and
    // clamped to 0..255; red from 0 to 200 at Position 50 of Extent 100 gives 100.
    auto channel
        = [&](int b, int e) { return std::clamp(int(std::lround(b + Position * (e - b) / Extent)), 0, 255); };
    return QColor(channel(Begin.red(), End.red()), channel(Begin.green(), End.green()),
        channel(Begin.blue(), End.blue()));
}

// Paints Rect, given in the same coordinates as Client, with the tiled picture if there is one,
// else a plain Brush fill if the background is no gradient, else gradient bands laid out along
// Client so a partial repaint matches a full one.
void FillSideBarBackground(QPainter &Painter, const QRect &Rect, const QRect &Client, const QPixmap &Picture,
    const TksSideBarBackGround &BkGround, const QColor &Brush)
{
    if (Rect.isEmpty())
        return;
    if (!Picture.isNull()) {
        // The tile offset is Rect's place in Client reduced into 0..w-1, so tiles line up with
        // Client's corner whatever part is repainted; the double modulo handles negative origins,
        // e.g. x -5 with w 16 gives 11.
        const int w = Picture.width(), h = Picture.height();
        const QPoint origin = Rect.topLeft() - Client.topLeft();
        Painter.drawTiledPixmap(
            Rect, Picture, QPoint(((origin.x() % w) + w) % w, ((origin.y() % h) + h) % h));
        return;
    }
    if (!BkGround.IsGradient()) {
        Painter.fillRect(Rect, Brush);
        return;
    }
    const QColor begin = ColorToQColor(BkGround.BeginColor());
    const QColor end = ColorToQColor(BkGround.EndColor());
    // bfsHorz makes the colour change along y over the client height; any other fill style varies
    // along x over the width.
    const bool alongY = BkGround.FillStyle() == bfsHorz;
    const int extent = alongY ? Client.height() : Client.width();
    const int step = BkGround.Step();
    // start and the exclusive stop are Rect's span on that axis, measured from Client's edge.
    const int start = (alongY ? Rect.top() - Client.top() : Rect.left() - Client.left());
    const int stop = start + (alongY ? Rect.height() : Rect.width());
    // The first band takes the colour at start, and each later band the colour step further on.
    double position = start;
    int p0 = start;
    // p1 is the first multiple of step above start, so band edges stay at fixed client positions:
    // start 25, step 10 gives 30; division truncates toward zero, so start -25 gives -20 with no +
    // 1.
    int p1 = std::min(stop, (start >= 0 ? start / step + 1 : start / step) * step);
    // When start is itself a negative multiple, such as -20, the formula returns start, and the
    // first band then runs a full step.
    if (p1 <= p0)
        p1 = std::min(stop, p0 + step);
    // Each pass fills [p0, p1) and moves on one step, the last band cut at stop.
    while (p0 < stop) {
        const QColor c = SideBarGradientColor(begin, end, position, extent);
        if (alongY)
            Painter.fillRect(QRect(Rect.left(), Client.top() + p0, Rect.width(), p1 - p0), c);
        else
            Painter.fillRect(QRect(Client.left() + p0, Rect.top(), p1 - p0, Rect.height()), c);
        position += step;
        p0 = p1;
        p1 = std::min(stop, p0 + step);
    }
}

void TksSideBar::FillBackground(QPainter &P, const QRect &Rect, const QColor &Brush)
{
    // paintEvent has already moved the painter to the client's top-left, so Client is passed at
    // the origin, in the same local coordinates as Rect.
    FillSideBarBackground(P, Rect, QRect(QPoint(0, 0), ClientRect().size()), FBkPicture, *FBkGround, Brush);
}

// [SECTION] Images

QPixmap TksSideBar::MaskedImage(TImageList *List, int Index) const
{
    // The list's background colour (taken from the bottom-left pixel, as bitmaps without an
    // alpha channel mark it) becomes transparent.
    const quint64 key = (quint64(quintptr(List)) << 16) ^ quint64(Index);
    // The key mixes the list's address with the index; a hit returns the pixmap built earlier
    // without converting again.
    auto it = FMaskCache.constFind(key);
    if (it != FMaskCache.constEnd())
        return *it;
    // ARGB32 gives every pixel an alpha that can be tested and cleared.
    QImage image = List->Pixmap(Index).toImage().convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull()) {
        // Only images whose pixels are all fully opaque are masked; a single pixel with any
        // transparency keeps the image as it is. The break leaves the row and the outer condition
        // ends the scan.
        bool opaque = true;
        for (int y = 0; y < image.height() && opaque; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255) {
                    opaque = false;
                    break;
                }
        if (opaque) {
            // Every pixel equal to the bottom-left one becomes 0, fully transparent.
            const QRgb bk = image.pixel(0, image.height() - 1);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == bk)
                        image.setPixel(x, y, 0);
        }
    }
    // The result is cached even for a null image, so later calls return it at once.
    const QPixmap result = QPixmap::fromImage(image);
    FMaskCache.insert(key, result);
    return result;
}

void TksSideBar::PaintItemImage(
    QPainter &P, const TSideBarLayout &L, const TSideBarItemLayout &IL, TksSideBarItem *Item)
{
    if (IL.Image.IsEmpty())
        return;
    // Both the index and the list follow L.SmallIcons; a negative index or no list means no image.
    const int index = ResolvedImage(Item, L.SmallIcons);
    TImageList *list = L.SmallIcons ? EffectiveSmallImages() : EffectiveLargeImages();
    if (index < 0 || !list)
        return;
    // With FTransparentImages the list's pixmap is drawn as it is, otherwise the cached masked
    // copy.
    const QPixmap pm = FTransparentImages ? list->Pixmap(index) : MaskedImage(list, index);
    if (IL.ImageFits) {
        P.drawPixmap(IL.Image.Left, IL.Image.Top, pm);
        return;
    }
    // An image that does not fit is dropped for small icons; for large ones only the rows above
    // L.B - L.S are drawn, e.g. L.B 300, L.S 20 and Image.Top 270 give ten rows, and under one row
    // nothing is drawn.
    if (L.SmallIcons)
        return;
    const int visible = L.B - L.S - IL.Image.Top;
    if (visible >= 1)
        P.drawPixmap(IL.Image.Left, IL.Image.Top, pm, 0, 0, pm.width(), std::min(visible, pm.height()));
}

// [SECTION] Headers

void TksSideBar::PaintHeader(QPainter &P, const TSideBarLayout &L, int VisibleIndex, int Top)
{
    // A VisibleIndex outside FVisibleGroups paints nothing.
    if (VisibleIndex < 0 || VisibleIndex >= FVisibleGroups.size())
        return;
    TksSideGroup *group = FVisibleGroups[VisibleIndex];
    const TSbRect r {L.R.Left, Top, L.R.Right, Top + L.H};
    const QColor color = ColorToQColor(FColor);
    // Every header except the one at index L.A gets a one-pixel FColor line on row r.Bottom, just
    // below its exclusive rectangle.
    if (VisibleIndex != L.A)
        P.fillRect(QRect(r.Left, r.Bottom, r.Width(), 1), color);
    // For the group in FEditGroup only that line is painted.
    if (group == FEditGroup)
        return;
    P.setFont(FGroupFont);
    const QFontMetrics fm(FGroupFont);
    const QColor ink = ColorToQColor(FGroupFontColor);
    if (FPaintStyle == sbpsStandard) {
        DrawButtonFace(P, r, false);
        // The text box leaves one pixel at top and left and two at right and bottom.
        const QRect inner(r.Left + 1, r.Top + 1, r.Width() - 3, r.Height() - 3);
        QString text = group->Caption();
        // The standard look chops the caption one character at a time, with no ellipsis, until it
        // fits or is empty.
        while (!text.isEmpty() && fm.horizontalAdvance(text) > inner.width())
            text.chop(1);
        P.setPen(ink);
        P.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // The flat look fills the inside and elides the caption, then frames by state: the hot group
    // pressed gets sunken lines, hot alone raised lines with a doubled bottom-right, any other
    // header a single raised-inner outline.
    const TSbRect inner = r.Inflated(-1);
    P.fillRect(inner.ToQRect(), ColorToQColor(clBtnFace));
    P.setPen(ink);
    P.drawText(inner.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine,
        fm.elidedText(group->Caption(), Qt::ElideRight, inner.Width()));
    const bool hot = group == FHotGroup;
    if (hot && FGroupPressed) {
        DrawEdgeLine(P, r, BdrSunkenInner, BfTopLeft);
        DrawEdgeLine(P, r, BdrSunkenOuter, BfBottomRight);
        DrawEdgeLine(P, r.Inflated(-1), BdrSunkenOuter, BfTopLeft);
    } else if (hot) {
        DrawEdgeLine(P, r, BdrRaisedInner, BfTopLeft);
        DrawEdgeLine(P, r, BdrRaisedOuter, BfBottomRight);
        DrawEdgeLine(P, r.Inflated(-1), BdrRaisedInner, BfBottomRight);
    } else {
        DrawEdgeLine(P, r, BdrRaisedInner, BfRect);
    }
}

void TksSideBar::PaintFlatFrame(QPainter &P, const TSideBarLayout &L)
{
    // A sunken line goes around the whole client; when groups are shown and L.A is not negative, a
    // sunken-inner line also edges the strip from L.R.Top to L.B on its left, and on its top
    // unless a group animation runs.
    const TSbRect client = TSbRect::FromQRect(QRect(QPoint(0, 0), ClientRect().size()));
    DrawEdgeLine(P, client, BdrSunkenOuter, BfRect);
    if (L.ShowGroups && L.A >= 0) {
        const TSbRect strip {L.R.Left, L.R.Top, L.R.Right, L.B};
        DrawEdgeLine(P, strip, BdrSunkenInner, GroupAnimationRunning() ? BfLeft : (BfLeft | BfTop));
    }
}

// [SECTION] Items

void TksSideBar::PaintItemFrame(QPainter &P, const TSideBarItemLayout &IL, bool Pressed)
{
    // The second line set uses the frame shrunk by one at right and bottom, so its top-left lines
    // stop short of the bottom-right ones; pressed uses sunken-inner colours for both, released
    // the outer dark shadow below right and the inner highlight above left.
    const TSbRect f = IL.Frame;
    if (f.IsEmpty())
        return;
    if (Pressed) {
        DrawEdgeLine(P, f, BdrSunkenInner, BfBottomRight);
        DrawEdgeLine(P, {f.Left, f.Top, f.Right - 1, f.Bottom - 1}, BdrSunkenInner, BfTopLeft);
    } else {
        DrawEdgeLine(P, f, BdrRaisedOuter, BfBottomRight);
        DrawEdgeLine(P, {f.Left, f.Top, f.Right - 1, f.Bottom - 1}, BdrRaisedInner, BfTopLeft);
    }
}

// Each laid-out item gets its image first, then its caption clipped to its text rectangle.
void TksSideBar::PaintItems(QPainter &P, const TSideBarLayout &L, TksSideGroup *Group)
{
    if (!Group)
        return;
    TksSideBarItems *items = Group->Items();
    P.setFont(FItemFont);
    const QFontMetrics fm(FItemFont);
    for (const TSideBarItemLayout &il : L.Items) {
        // The first entry whose index is not below the group's item count ends the loop.
        if (il.Index >= items->Count())
            break;
        TksSideBarItem *item = items->Items(il.Index);
        PaintItemImage(P, L, il, item);
        // The item in FEditItem and entries with CaptionDrawn false keep their image but get no
        // caption.
        if (!il.CaptionDrawn || item == FEditItem)
            continue;
        // save and restore stop each caption's IntersectClip from narrowing the clip of the next.
        P.save();
        const QRect tr = il.TextRect.ToQRect();
        P.setClipRect(tr, Qt::IntersectClip);
        // Small icons: one line, left-aligned and vertically centred, elided to the width; large
        // icons: centred from the top and word-wrapped, the clip cutting any overflow.
        const int flags = L.SmallIcons ? (Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine)
                                       : (Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
        const QString text
            = L.SmallIcons ? fm.elidedText(item->Caption(), Qt::ElideRight, tr.width()) : item->Caption();
        if (item->Enabled()) {
            P.setPen(ColorToQColor(FItemFontColor));
            P.drawText(tr, flags, text);
        } else {
            // A disabled caption is drawn twice, highlight offset by (1, 1) beneath the shadow,
            // for an engraved look.
            P.setPen(ColorToQColor(clBtnHighlight));
            P.drawText(tr.translated(1, 1), flags, text);
            P.setPen(ColorToQColor(clBtnShadow));
            P.drawText(tr, flags, text);
        }
        P.restore();
    }
}

void TksSideBar::PaintScrollButtons(QPainter &P, const TSideBarLayout &L)
{
    // While a drag object carrying an item exists, both buttons are drawn released even if their
    // pressed flag is set.
    const bool dragging = TksSideBarDragObject::Current() && TksSideBarDragObject::Current()->Item();
    // A pressed flag is cleared when its button is not available; the net effect is FUpPressed =
    // FUpPressed && L.UpAvailable, and likewise for down.
    if (!FUpPressed || !L.UpAvailable)
        FUpPressed = FUpPressed && L.UpAvailable;
    if (!FDownPressed || !L.DownAvailable)
        FDownPressed = FDownPressed && L.DownAvailable;
    if (L.UpShown) {
        const bool pushed = FUpPressed && !dragging;
        DrawButtonFace(P, L.UpButton, pushed);
        DrawArrow(P, L.UpButton, true, pushed);
    }
    if (L.DownShown) {
        const bool pushed = FDownPressed && !dragging;
        DrawButtonFace(P, L.DownButton, pushed);
        DrawArrow(P, L.DownButton, false, pushed);
    }
}

void TksSideBar::PaintDropMarker(QPainter &P, const TSideBarLayout &L)
{
    // No marker when it is inactive or L.A is negative.
    if (!FDropMarker.Active || L.A < 0)
        return;
    int line, a;
    bool above = true, below = true;
    // Before the first item the line goes one row below the active header's bottom, or below
    // L.ItemTop when headers are hidden, and only its lower half is drawn.
    if (!FDropMarker.After) {
        const int bottom = L.ShowGroups ? L.Headers[L.A].Bottom : L.ItemTop;
        line = bottom + 1;
        // The half-height is L.S - 3 when (L.S - 3) / 2 is positive, else 1, at most 7: L.S 8
        // gives 5, L.S 4 gives 1.
        a = std::min(7, (L.S - 3) / 2 > 0 ? L.S - 3 : 1);
        above = false;
    } else {
        const TSideBarItemLayout *m = L.Item(FDropMarker.Index);
        if (!m)
            return;
        const auto gap = L.GapAfter(*m);
        line = (gap.first + gap.second) / 2;
        a = std::min(7, (gap.second - gap.first) / 2);
        // The lower half is dropped when the item is the last laid out and cut off, or has the
        // last entry's index.
        if (&L.Items.last() == m && !m->FullyVisible)
            below = false;
        if (FDropMarker.Index == L.Items.last().Index)
            below = false;
    }
    // In the flat look the left end moves one pixel in, past the line PaintFlatFrame draws at
    // L.R.Left.
    const int left = L.R.Left + (FPaintStyle == sbpsFlat ? 1 : 0);
    const int right = L.R.Right - 1;
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::black);
    // Each end gets a triangle with its base on the edge and its tip a + 3 pixels inward, a
    // dropped half collapsing its vertex onto the line; the one-pixel line then joins left to
    // right inclusive.
    QPolygon l, r;
    l << QPoint(left, above ? line - a : line) << QPoint(left + a + 3, line)
      << QPoint(left, below ? line + a : line);
    r << QPoint(right, above ? line - a : line) << QPoint(right - a - 3, line)
      << QPoint(right, below ? line + a : line);
    P.drawPolygon(l);
    P.drawPolygon(r);
    P.fillRect(QRect(left, line, right - left + 1, 1), Qt::black);
}

// Draws L's items for Group so they follow header VisibleIndex to where the current layout's
// running animation puts it.
void TksSideBar::PaintAnimatedItems(
    QPainter &P, const TSideBarLayout &L, TksSideGroup *Group, int VisibleIndex)
{
    if (!Group || VisibleIndex < 0 || VisibleIndex >= L.Headers.size())
        return;
    const TSideBarLayout &current = Layout();
    const int top = AnimatedHeaderTop(current, VisibleIndex);
    // The area runs from one row below that header to the next header's animated top, or to L.B +
    // 1 after the last of L.G headers; nothing is drawn once it has closed.
    const int areaTop = top + L.H + 1;
    const int areaBottom = VisibleIndex + 1 < L.G ? AnimatedHeaderTop(current, VisibleIndex + 1) : L.B + 1;
    if (areaBottom <= areaTop)
        return;
    P.save();
    P.setClipRect(QRect(L.R.Left, areaTop, L.R.Width(), areaBottom - areaTop), Qt::IntersectClip);
    // The shift is the animated header top minus the top recorded in L, keeping items in place
    // relative to their header, while the clip stops them covering other headers.
    P.translate(0, top - L.Headers[VisibleIndex].Top);
    PaintItems(P, L, Group);
    P.restore();
}

// [SECTION] Paint

void TksSideBar::paintEvent(QPaintEvent *)
{
    // Nothing at all is painted while FAssigningBar is set.
    if (FAssigningBar)
        return;
    QPainter P(this);
    // The border lies outside the client area, so it is drawn before the clip and translation.
    if (FBorderStyle == bsSingle) {
        const TSbRect outer = TSbRect::FromQRect(rect());
        DrawEdgeLine(P, outer, BdrSunkenOuter, BfRect);
        DrawEdgeLine(P, outer.Inflated(-1), BdrSunkenInner, BfRect);
    }
    const QRect client = ClientRect();
    // From here on all drawing is clipped to the client and in client-local coordinates.
    P.setClipRect(client);
    P.translate(client.topLeft());
    const QRect local(QPoint(0, 0), client.size());
    const QColor color = ColorToQColor(FColor);
    const TSideBarLayout &L = Layout();
    FillBackground(P, local, color);
    // Only the background is painted when L.A is negative or L.G is zero.
    if (L.A < 0 || L.G == 0)
        return;
    const bool flat = FPaintStyle == sbpsFlat;
    const bool animating = GroupAnimationRunning();
    if (flat)
        PaintFlatFrame(P, L);
    if (L.ShowGroups) {
        // Headers are placed by AnimatedHeaderTop, so one loop serves both still and animated
        // painting.
        for (int i = 0; i < L.G; ++i) {
            PaintHeader(P, L, i, AnimatedHeaderTop(L, i));
        }
    }
    // During a group animation only the moving items are painted; frames, scroll buttons and the
    // drop marker wait until it ends.
    if (animating) {
        // The old group's items move with the headers out of sight, the new group's come in.
        PaintAnimatedItems(P, FAnimFrom, FAnimFromGroup, FAnimFrom.A);
        PaintAnimatedItems(P, L, FActiveGroup, L.A);
    } else {
        P.save();
        // The item area is clipped from L.ItemTop to L.B inclusive, a negative height held at 0.
        P.setClipRect(
            QRect(L.R.Left, L.ItemTop, L.R.Width(), std::max(0, L.B - L.ItemTop + 1)), Qt::IntersectClip);
        PaintItems(P, L, FActiveGroup);
        P.restore();
        // The focused item is framed, raised or pressed by FFocusedPressed, only when it is in the
        // active group, enabled and not the selected item; the selected one, when FCanSelected is
        // set, gets a pressed frame.
        if (FFocusedItem && FFocusedItem->Group() == FActiveGroup && FFocusedItem != FSelectedItem
            && FFocusedItem->Enabled())
            if (const TSideBarItemLayout *il = L.Item(FFocusedItem->Index()))
                PaintItemFrame(P, *il, FFocusedPressed);
        if (FCanSelected && FSelectedItem && FSelectedItem->Group() == FActiveGroup
            && FSelectedItem->Enabled())
            if (const TSideBarItemLayout *il = L.Item(FSelectedItem->Index()))
                PaintItemFrame(P, *il, true);
        if (L.ShowGroups)
            PaintScrollButtons(P, L);
        PaintDropMarker(P, L);
    }
    // The flat outline is drawn last, over anything that reached the client's edge.
    if (flat)
        DrawEdgeLine(P, TSbRect::FromQRect(local), BdrSunkenOuter, BfRect);
}
