// [SECTION] Tab-strip painters: metrics, layout and drawing of each style.
//
// Drawing works in "strip coordinates": x runs along the strip, y from the strip's outer edge
// towards the pages, as for tabs on top. A transform maps them to the control for the other
// sides, so each look is written once and mirrored; only text and images are drawn upright.

#include "controls/ksPageControl.h"
#include "platform/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

// [SECTION] Metrics and layout

int TksPageControlButtons::StripTabHeight(const TksTabStripInput &In) const
{
    // A fixed TabHeight wins. Otherwise the height is three margins plus the text height, raised
    // to fit an image with a margin above and below. With margin 2 and text 13 that gives 19; a
    // 16-pixel image needs 20, so the result is 20.
    if (In.TabHeight > 0)
        return In.TabHeight;
    int h = 3 * Margin() + In.TextHeight;
    if (!In.ImageSize.isEmpty())
        h = std::max(h, In.ImageSize.height() + 2 * Margin());
    return h;
}

int TksPageControlButtons::StripDepth(const TksTabStripInput &In, int RowCount) const
{
    // With no tabs or hidden buttons the strip takes no depth, and the page fills the control
    // inside the frame.
    if (In.CaptionWidths.isEmpty() || In.HideButtons)
        return 0;
    // Each shown row is one tab height plus a margin. A tab height of 19 and 3 rows give (19 + 2)
    // * 3 = 63.
    return (StripTabHeight(In) + Margin()) * RowsShown(In, RowCount);
}

int TksPageControlButtons::StripLength(const TksTabStripInput &In) const
{
    const bool vertical = In.TabPosition == kstpLeft || In.TabPosition == kstpRight;
    // The strip loses the inset at both ends. A 300-wide control with inset 2 leaves 296.
    return (vertical ? In.ControlSize.height() : In.ControlSize.width()) - 2 * StripInset();
}

int TksPageControlButtons::MeasureWidth(const TksTabStripInput &In, int CaptionWidth) const
{
    // The image slot is the image width plus two margins. A fixed TabWidth is never narrower than
    // the slot. Otherwise a 40-pixel caption with a 16-pixel image and margin 2 asks for 40 + 10 +
    // 20 = 70.
    const int slot = In.ImageSize.isEmpty() ? 0 : In.ImageSize.width() + 2 * Margin();
    if (In.TabWidth > 0)
        return std::max(In.TabWidth, slot);
    return CaptionWidth + 10 + slot;
}

int TksPageControlBtnButtons::StripTabHeight(const TksTabStripInput &In) const
{
    const int h = TksPageControlButtons::StripTabHeight(In);
    // Buttons grow by two margins only when the height is measured, not when it is fixed.
    return In.TabHeight == 0 ? h + 2 * Margin() : h;
}

int TksPageControlFlatBtnButtons::MeasureWidth(const TksTabStripInput &In, int CaptionWidth) const
{
    const int w = TksPageControlBtnButtons::MeasureWidth(In, CaptionWidth);
    // Flat buttons widen by four margins only when the width is measured, not when it is fixed.
    return In.TabWidth == 0 ? w + 4 * Margin() : w;
}

namespace {

// A band across the strip (Across from the outer edge, Thick deep) and along it, in control
// coordinates.
QRect StripToControl(const TksTabLayout &L, int Along, int Across, int Length, int Thick)
{
    // For bottom and right strips Across counts in from the far edge. On a 200-high control a
    // 21-deep band at Across 0 on the bottom starts at y 179.
    const int W = L.ControlSize.width(), H = L.ControlSize.height();
    switch (L.TabPosition) {
    case kstpTop:
        return {Along, Across, Length, Thick};
    case kstpBottom:
        return {Along, H - Across - Thick, Length, Thick};
    case kstpLeft:
        return {Across, Along, Thick, Length};
    case kstpRight:
        return {W - Across - Thick, Along, Thick, Length};
    }
    return {};
}

// The matrix maps strip coordinates to the control. Bottom flips y about H, left swaps x and y,
// and right swaps them and mirrors x about W, so strip (10, 0) lands at (W, 10).
QTransform StripTransform(const TksTabLayout &L)
{
    const int W = L.ControlSize.width(), H = L.ControlSize.height();
    switch (L.TabPosition) {
    case kstpTop:
        return {};
    case kstpBottom:
        return QTransform(1, 0, 0, -1, 0, H);
    case kstpLeft:
        return QTransform(0, 1, 1, 0, 0, 0);
    case kstpRight:
        return QTransform(0, 1, -1, 0, W, 0);
    }
    return {};
}

QRect ToStrip(const TksTabLayout &L, const QRect &R)
{
    // Top strips are already in strip coordinates, so the matrix inversion is skipped.
    if (L.TabPosition == kstpTop)
        return R;
    return StripTransform(L).inverted().mapRect(QRectF(R)).toRect();
}

int AlongEnd(const TksTabLayout &L, const QRect &R)
{
    // The end is one past the last pixel along the strip, not the rect's inclusive last pixel.
    return L.IsVertical() ? R.top() + R.height() : R.left() + R.width();
}

int AlongStart(const TksTabLayout &L, const QRect &R)
{
    return L.IsVertical() ? R.top() : R.left();
}

} // namespace

TksTabLayout TksPageControlButtons::Layout(const TksTabStripInput &In) const
{
    TksTabLayout L;
    L.TabPosition = In.TabPosition;
    L.ControlSize = In.ControlSize;
    const int n = int(In.CaptionWidths.size());
    L.Tabs.resize(n);
    L.StripTabHeight = StripTabHeight(In);
    L.StripInset = StripInset();
    L.StripLength = StripLength(In);
    const int length = L.StripLength;

    // Several rows: every tab is measured and BreakTabRows assigns widths and 1-based rows. At
    // least one row is counted even with no tabs.
    if (In.MultiLine) {
        QList<int> widths(n);
        for (int i = 0; i < n; ++i)
            widths[i] = MeasureWidth(In, In.CaptionWidths[i]);
        const TksRowBreak rows = BreakTabRows(widths, length, In.RaggedRight);
        L.FirstVisible = 0;
        L.RowCount = std::max(1, rows.RowCount);
        for (int i = 0; i < n; ++i) {
            L.Tabs[i].Width = rows.Widths[i];
            L.Tabs[i].Row = rows.Rows[i];
        }
        // Rows are rotated so that the active tab's row becomes the last one, which is placed
        // nearest the page. With 3 rows and the active tab in row 1, d is 2, so rows 1, 2, 3
        // become 3, 1, 2 and keep their cyclic order.
        if (In.ActiveTab >= 0 && In.ActiveTab < n && RotateActiveRow()) {
            const int d = L.RowCount - L.Tabs[In.ActiveTab].Row;
            if (d > 0)
                for (auto &tab : L.Tabs)
                    tab.Row = (tab.Row + d - 1) % L.RowCount + 1;
        }
    } else {
        // One row: FirstVisible is kept within the tabs, and is 0 when there are none. Only tabs
        // from FirstVisible until the strip length is used are measured. The rest keep width 0,
        // which later stops placement.
        L.FirstVisible = std::clamp(In.FirstVisible, 0, std::max(0, n - 1));
        int total = 0;
        for (int i = L.FirstVisible; i < n && total < length; ++i) {
            L.Tabs[i].Width = MeasureWidth(In, In.CaptionWidths[i]);
            total += L.Tabs[i].Width;
        }
    }

    // The margins are the painter's frame insets plus the strip depth on the strip's side, so the
    // contents rect is exactly the page.
    L.StripDepth = StripDepth(In, L.RowCount);
    const QMargins frame = FrameInsets();
    QMargins m = frame;
    switch (In.TabPosition) {
    case kstpTop:
        m.setTop(m.top() + L.StripDepth);
        break;
    case kstpBottom:
        m.setBottom(m.bottom() + L.StripDepth);
        break;
    case kstpLeft:
        m.setLeft(m.left() + L.StripDepth);
        break;
    case kstpRight:
        m.setRight(m.right() + L.StripDepth);
        break;
    }
    L.Margins = m;
    L.PageRect = QRect(QPoint(0, 0), In.ControlSize).marginsRemoved(m);
    if (L.StripDepth > 0) {
        const int full = L.IsVertical() ? In.ControlSize.height() : In.ControlSize.width();
        L.StripRect = StripToControl(L, 0, 0, full, L.StripDepth);
    }
    // Without a strip no tab gets a rect and no scroll buttons are placed.
    if (L.StripDepth == 0)
        return L;

    // PlaceTabs
    const int thick = L.StripTabHeight + Margin();
    // Each row fills from the inset along the strip. Row r lies (r - 1) tab thicknesses from the
    // outer edge, and rowUsed is indexed by the 1-based row.
    if (In.MultiLine) {
        QList<int> rowUsed(L.RowCount + 1, 0);
        for (int i = 0; i < n; ++i) {
            auto &tab = L.Tabs[i];
            tab.Rect
                = StripToControl(L, L.StripInset + rowUsed[tab.Row], (tab.Row - 1) * thick, tab.Width, thick);
            rowUsed[tab.Row] += tab.Width;
        }
    } else {
        // Placement stops at the first unmeasured tab or once the strip length is used. The last
        // tab placed may therefore run past the strip's end.
        int along = 0;
        for (int i = L.FirstVisible; i < n; ++i) {
            auto &tab = L.Tabs[i];
            if (tab.Width <= 0)
                break;
            tab.Rect = StripToControl(L, L.StripInset + along, 0, tab.Width, thick);
            along += tab.Width;
            if (along >= length)
                break;
        }
    }
    // Scroll buttons come last because whether they are needed depends on the last tab's rect.
    PlaceScrollButtons(In, L);
    return L;
}

namespace {
// Buttons are needed in a single row when the strip is scrolled, when the last tab got no rect, or
// when it ends past the strip's end.
bool NeedsScrollButtons(const TksTabStripInput &In, const TksTabLayout &L)
{
    if (L.Tabs.isEmpty() || In.MultiLine || L.StripDepth == 0)
        return false;
    const auto &last = L.Tabs.last();
    const bool allShown = L.FirstVisible == 0 && !last.Rect.isNull()
        && AlongEnd(L, last.Rect) <= L.StripInset + L.StripLength;
    return !allShown;
}
} // namespace

void TksPageControlButtons::PlaceScrollButtons(const TksTabStripInput &In, TksTabLayout &L) const
{
    if (!NeedsScrollButtons(In, L))
        return;
    // Square buttons one text height plus two margins wide sit at the far end, one margin short of
    // the page side. With text 13, margin 2 and length 300, the right button spans 283 to 299 and
    // the one-pixel-wider left button spans 265 to 282.
    const int side = In.TextHeight + 2 * Margin();
    const int full = L.IsVertical() ? L.ControlSize.height() : L.ControlSize.width();
    const int across = L.StripDepth - Margin() - side;
    L.ScrollRight = StripToControl(L, full - side, across, side, side);
    L.ScrollLeft = StripToControl(L, full - 2 * side - 1, across, side + 1, side);
}

void TksPageControlNetFlatButtons::PlaceScrollButtons(const TksTabStripInput &In, TksTabLayout &L) const
{
    if (!NeedsScrollButtons(In, L))
        return;
    // Flat buttons are 17 pixels square with margin 2 and are centred across the strip. With
    // length 300 the right one starts at 279 and the left one starts two margins before it, at
    // 258.
    const int side = Margin() + 15;
    const int full = L.IsVertical() ? L.ControlSize.height() : L.ControlSize.width();
    const int across = std::max(0, (L.StripDepth - side) / 2);
    const int rightStart = full - 2 * Margin() - side;
    L.ScrollRight = StripToControl(L, rightStart, across, side, side);
    L.ScrollLeft = StripToControl(L, rightStart - 2 * Margin() - side, across, side, side);
}

int TksPageControlButtons::FirstVisibleFor(const TksTabStripInput &In, int ActiveTab) const
{
    const int n = int(In.CaptionWidths.size());
    const int first = std::clamp(In.FirstVisible, 0, std::max(0, n - 1));
    // Several rows always show every tab from the first.
    if (In.MultiLine)
        return 0;
    if (ActiveTab < 0 || ActiveTab >= n)
        return first;
    if (ActiveTab < first)
        return ActiveTab;
    QList<int> widths(n);
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += widths[i] = MeasureWidth(In, In.CaptionWidths[i]);
    const int length = StripLength(In);
    int room = length;
    // When all tabs cannot fit, two single-row strip depths are reserved for the scroll buttons.
    if (total > length)
        room -= 2 * StripDepth(In, 1);
    // The loop walks back from the active tab, taking widths until the room runs out. With length
    // 300, tab widths of 100, depth 21 and active tab 4, room starts at 258. It falls to 158, 58,
    // then -42 at tab 2, so 3 is returned.
    int i = ActiveTab;
    while (i >= first) {
        room -= widths[i];
        if (room <= 0)
            break;
        --i;
    }
    // If every tab from first to the active one fits, the current first is kept.
    if (i < first)
        return first;
    // A tab that fit exactly, leaving room at 0, stays visible. One that overran is dropped, but
    // never past the active tab.
    return room < 0 ? std::min(i + 1, ActiveTab) : i;
}

bool TksPageControlButtons::CanScrollRight(const TksTabLayout &L) const
{
    if (!L.HasScrollButtons() || L.Tabs.isEmpty())
        return false;
    const auto &last = L.Tabs.last();
    // More scrolling is allowed while the last tab is unplaced, or while it still ends beyond the
    // left button's start, hidden under the buttons.
    return last.Rect.isNull() || AlongEnd(L, last.Rect) > AlongStart(L, L.ScrollLeft);
}

std::unique_ptr<TksPageControlButtons> CreateTabStripPainter(TksTabStyle Style)
{
    switch (Style) {
    case kstsTabs:
        return std::make_unique<TksPageControlStandardButtons>();
    case kstsButtons:
        return std::make_unique<TksPageControlBtnButtons>();
    case kstsFlatButtons:
        return std::make_unique<TksPageControlFlatBtnButtons>();
    case kstsFlat:
        break;
    }
    // kstsFlat and any value not listed get the flat painter.
    return std::make_unique<TksPageControlNetFlatButtons>();
}

// [SECTION] Drawing helpers (strip coordinates)

namespace {

void HLine(QPainter &P, int X0, int X1, int Y, const QColor &C)
{
    // Both ends are inclusive, and a reversed range draws nothing.
    if (X1 >= X0)
        P.fillRect(QRect(X0, Y, X1 - X0 + 1, 1), C);
}

void VLine(QPainter &P, int X, int Y0, int Y1, const QColor &C)
{
    if (Y1 >= Y0)
        P.fillRect(QRect(X, Y0, 1, Y1 - Y0 + 1), C);
}

// A one-pixel frame: top and left in TopLeft, bottom and right in BottomRight.
void Frame1(QPainter &P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight)
{
    // The bottom and right sides are drawn last, so the BottomRight colour takes the top-right and
    // bottom-left corners.
    HLine(P, R.left(), R.right(), R.top(), TopLeft);
    VLine(P, R.left(), R.top(), R.bottom(), TopLeft);
    HLine(P, R.left(), R.right(), R.bottom(), BottomRight);
    VLine(P, R.right(), R.top(), R.bottom(), BottomRight);
}

void Raised2(QPainter &P, const QRect &R, const TksTabColors &E)
{
    // The outer ring is light and dark shadow, the inner one highlight and shadow. Sunken2 swaps
    // these to look pressed in.
    Frame1(P, R, E.Light, E.DarkShadow);
    Frame1(P, R.adjusted(1, 1, -1, -1), E.Highlight, E.Shadow);
}

void Sunken2(QPainter &P, const QRect &R, const TksTabColors &E)
{
    Frame1(P, R, E.Shadow, E.Highlight);
    Frame1(P, R.adjusted(1, 1, -1, -1), E.DarkShadow, E.Light);
}

void FocusRect(QPainter &P, const QRect &R, const QColor &C)
{
    // Every other pixel is set, which gives a dotted outline.
    for (int x = R.left(); x <= R.right(); x += 2) {
        P.fillRect(QRect(x, R.top(), 1, 1), C);
        P.fillRect(QRect(x, R.bottom(), 1, 1), C);
    }
    for (int y = R.top(); y <= R.bottom(); y += 2) {
        P.fillRect(QRect(R.left(), y, 1, 1), C);
        P.fillRect(QRect(R.right(), y, 1, 1), C);
    }
}

// A filled arrow triangle centred in R, pointing towards -x (Left) or +x.
void Arrow(QPainter &P, const QRect &R, bool Left, const QColor &C, int Size)
{
    // The tip lies Size/2 from the centre and the base is 2 * Size tall. A size-4 arrow is thus 4
    // wide and 8 tall.
    const QPointF c = QRectF(R).center();
    QPainterPath path;
    if (Left) {
        path.moveTo(c.x() - Size / 2.0, c.y());
        path.lineTo(c.x() + Size / 2.0, c.y() - Size);
        path.lineTo(c.x() + Size / 2.0, c.y() + Size);
    } else {
        path.moveTo(c.x() + Size / 2.0, c.y());
        path.lineTo(c.x() - Size / 2.0, c.y() - Size);
        path.lineTo(c.x() - Size / 2.0, c.y() + Size);
    }
    path.closeSubpath();
    P.fillPath(path, C);
}

// Puts the painter into strip coordinates for one scope. Rects drawn inside must first go through
// ToStrip.
class TStripScope
{
public:
    // Tabs on top need no transform, and most strips are on top: skip the state save.
    TStripScope(QPainter &P, const TksTabLayout &L)
        : FP(P)
        , FActive(L.TabPosition != kstpTop)
    {
        if (!FActive)
            return;
        FP.save();
        FP.setTransform(StripTransform(L), true);
    }
    ~TStripScope()
    {
        if (FActive)
            FP.restore();
    }

private:
    QPainter &FP;
    bool FActive;
};

} // namespace

// Resolves each system colour through the palette once. HotLight is the palette's link colour.
TksTabColors::TksTabColors(const QPalette &p)
    : Face(ColorToQColor(clBtnFace, p))
    , Highlight(ColorToQColor(clBtnHighlight, p))
    , Light(ColorToQColor(cl3DLight, p))
    , Shadow(ColorToQColor(clBtnShadow, p))
    , DarkShadow(ColorToQColor(cl3DDkShadow, p))
    , Text(ColorToQColor(clBtnText, p))
    , GrayText(ColorToQColor(clGrayText, p))
    , HotLight(p.color(QPalette::Link))
    , LightBrush(TksPageControlButtons::LightColor(p))
{ }

QColor TksPageControlButtons::LightColor(const QPalette &Palette)
{
    // Each channel is capped at 255: a face of 192,192,192 gives 212,212,212, and 240 gives 255.
    const QColor face = ColorToQColor(clBtnFace, Palette);
    return QColor(
        std::min(face.red() + 20, 255), std::min(face.green() + 20, 255), std::min(face.blue() + 20, 255));
}

QRect TksPageControlButtons::StripBandRect(const TksTabLayout &L, int Row)
{
    // Each band is the strip depth split evenly by rows, runs the full length, and row 1 lies at
    // the outer edge.
    const int thick = L.StripDepth / std::max(1, L.RowCount);
    const int full = L.IsVertical() ? L.ControlSize.height() : L.ControlSize.width();
    return QRect(0, (Row - 1) * thick, full, thick);
}

// [SECTION] Painting

void TksPageControlButtons::PaintAll(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    P.save();
    P.setFont(C.Font);
    // Background and frame are drawn before the tabs, so tabs, the active one above all, can paint
    // over the frame lines.
    DrawStripBackground(P, C);
    DrawFrame(P, C);
    if (C.HideButtons || L.StripDepth == 0) {
        P.restore();
        return;
    }
    if (L.HasScrollButtons()) {
        DrawScrollButtons(P, C);
        // Tabs never show between or beyond the scroll buttons.
        const int full = L.IsVertical() ? L.ControlSize.height() : L.ControlSize.width();
        // Everything from the left scroll button's start to the control's end, across the strip's
        // depth, is cut out of the clip for the tabs.
        const int start = AlongStart(L, L.ScrollLeft);
        QRegion rest(QRect(QPoint(0, 0), L.ControlSize));
        rest -= QRegion(StripToControl(L, start, 0, full - start, L.StripDepth));
        // The cut region is intersected with any clip already set, so the painting never spreads
        // beyond it.
        P.setClipRegion(P.hasClipping() ? P.clipRegion() & rest : rest);
    }
    // Tabs with a null rect, scrolled out or unmeasured, are skipped. An owner drawing that
    // returns true replaces the painter's own tab.
    auto draw = [&](int i, bool active) {
        const QRect &r = L.Tabs[i].Rect;
        if (r.isNull())
            return;
        if (C.DrawTab && C.DrawTab(P, i, r, active))
            return;
        DrawTab(P, C, i, active);
    };
    // Inactive tabs go first and the active one last, so it overlaps its neighbours.
    for (int i = 0; i < L.Tabs.size(); ++i)
        if (i != C.ActiveTab)
            draw(i, false);
    if (C.ActiveTab >= 0 && C.ActiveTab < L.Tabs.size())
        draw(C.ActiveTab, true);
    P.restore();
}

void TksPageControlButtons::DrawStripBackground(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    // Iterating the region gives disjoint rects covering the control outside the page.
    QRegion outside(QRect(QPoint(0, 0), L.ControlSize));
    outside -= QRegion(L.PageRect);
    for (const QRect &r : outside)
        P.fillRect(r, C.Color);
}

void TksPageControlButtons::DrawTabContents(
    QPainter &P, const TksTabPaintContext &C, int Tab, const QRect &Rect) const
{
    const TksTabLayout &L = *C.Layout;
    QRect text = Rect;
    // A slot is reserved at the leading end whenever an image list is set, even for a tab whose
    // index is not valid in it.
    if (C.Images) {
        const int slot = C.Images->Width() + 2 * Margin();
        QRect slotRect = L.IsVertical() ? QRect(Rect.left(), Rect.top(), Rect.width(), slot)
                                        : QRect(Rect.left(), Rect.top(), slot, Rect.height());
        const int index = Tab < C.ImageIndexes.size() ? C.ImageIndexes[Tab] : -1;
        if (C.Images->IsValidIndex(index)) {
            const int x = slotRect.left() + (slotRect.width() - C.Images->Width()) / 2;
            const int y = slotRect.top() + (slotRect.height() - C.Images->Height()) / 2;
            const bool enabled = Tab < C.Enabled.size() ? C.Enabled[Tab] : true;
            C.Images->Draw(&P, x, y, index, enabled);
        }
        if (L.IsVertical())
            text.setTop(text.top() + slot);
        else
            text.setLeft(text.left() + slot);
    }
    const QString caption = Tab < C.Captions.size() ? C.Captions[Tab] : QString();
    // Disabled grey overrides the hot colour, which overrides the normal text colour.
    QColor color = C.Colors.Text;
    if (Tab == C.HotTab)
        color = C.Colors.HotLight;
    if (Tab < C.Enabled.size() && !C.Enabled[Tab])
        color = C.Colors.GrayText;
    const TksTabCaption *prepared = Tab < C.PreparedCaptions.size() ? C.PreparedCaptions[Tab] : nullptr;
    // The mnemonic is underlined one pixel below the ascent, in the text colour.
    auto drawPrepared = [&](const QRect &R) {
        const int x = R.left() + (R.width() - prepared->Width) / 2;
        const int y = R.top() + (R.height() - prepared->Height) / 2;
        P.drawStaticText(x, y, prepared->Text);
        if (prepared->MnemonicX >= 0)
            P.fillRect(
                QRect(x + prepared->MnemonicX, y + prepared->Ascent + 1, prepared->MnemonicWidth, 1), color);
    };
    // A horizontal caption that fits with 2 pixels to spare on each side is drawn without saving
    // the painter, and the pen is changed only when it differs.
    if (!L.IsVertical() && prepared && prepared->Width <= text.width() - 4) {
        // The common case, a caption that fits: no clipping, no painter state to keep.
        if (P.pen().color() != color)
            P.setPen(color);
        drawPrepared(text);
        return;
    }
    P.save();
    P.setPen(color);
    P.setClipRect(text, Qt::IntersectClip);
    if (!L.IsVertical()) {
        // Otherwise the caption is elided to the text width less 4, keeping its mnemonic marker,
        // and drawn clipped to the text rect.
        const QString shown = QFontMetrics(C.Font).elidedText(
            caption, Qt::ElideRight, std::max(0, text.width() - 4), Qt::TextShowMnemonic);
        P.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, shown);
    } else {
        // Left tabs read upwards, right tabs downwards.
        const QPointF c = QRectF(text).center();
        P.translate(c);
        P.rotate(L.TabPosition == kstpLeft ? -90 : 90);
        // After the rotation the rect's width and height are swapped, so the caption runs along
        // the tab's long side.
        const QRect r(-text.height() / 2, -text.width() / 2, text.height(), text.width());
        if (prepared)
            drawPrepared(r);
        else
            P.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, caption);
    }
    P.restore();
}

// Standard tabs

void TksPageControlStandardButtons::DrawFrame(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    const QMargins in = FrameInsets();
    // The frame surrounds the page, grown by the insets. It has a highlight top and left edge, and
    // dark shadow and shadow lines on the bottom and right.
    const QRect frame = L.PageRect.marginsAdded(in);
    if (frame.isEmpty())
        return;
    const TksTabColors &E = C.Colors;
    HLine(P, frame.left(), frame.right(), frame.top(), E.Highlight);
    VLine(P, frame.left(), frame.top(), frame.bottom(), E.Highlight);
    HLine(P, frame.left() + 1, frame.right(), frame.bottom(), E.DarkShadow);
    VLine(P, frame.right(), frame.top() + 1, frame.bottom(), E.DarkShadow);
    HLine(P, frame.left() + 1, frame.right() - 1, frame.bottom() - 1, E.Shadow);
    VLine(P, frame.right() - 1, frame.top() + 1, frame.bottom() - 1, E.Shadow);
}

void TksPageControlStandardButtons::DrawScrollButtons(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    const TksTabColors &E = C.Colors;
    TStripScope scope(P, L);
    // Button 1 is the left one and 2 the right one, matching scroll states 1 and 2. A pushed
    // button gets a flat shadow frame and its arrow moves one pixel. The arrow is a fifth of the
    // height but at least 2, so 3 for a 17-high button.
    for (int b = 1; b <= 2; ++b) {
        const QRect r = ToStrip(L, b == 1 ? L.ScrollLeft : L.ScrollRight);
        const bool pushed = C.ScrollState == b;
        P.fillRect(r, E.Face);
        if (pushed)
            Frame1(P, r, E.Shadow, E.Shadow);
        else
            Raised2(P, r, E);
        const int shift = pushed ? 1 : 0;
        Arrow(P, r.translated(shift, shift), b == 1, E.Text, std::max(2, r.height() / 5));
    }
}

void TksPageControlStandardButtons::DrawTab(
    QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const
{
    const TksTabLayout &L = *C.Layout;
    const int M = Margin();
    const TksTabColors &E = C.Colors;
    QRect r = ToStrip(L, L.Tabs[Tab].Rect);
    const bool farSide = L.TabPosition == kstpBottom || L.TabPosition == kstpRight;
    {
        TStripScope scope(P, L);
        if (Active) {
            // The active tab grows by a margin along both sides, and outwards when there are
            // several rows. Towards the page it reaches over the frame's edge lines: 1 pixel on
            // top and left, 2 on bottom and right. That lets it open into the page.
            r.adjust(-M, L.RowCount > 1 ? -M : 0, M, farSide ? M : M - 1);
            P.fillRect(r, C.Color);
        } else if (L.RowCount == 1) {
            // In a single row inactive tabs start a margin lower than the active one.
            r.setTop(r.top() + M);
        }
        // Raised edges on the leading and outer sides, a two-pixel one on the trailing side,
        // corner marks where they meet.
        VLine(P, r.left(), r.top() + 2, r.bottom(), E.Highlight);
        HLine(P, r.left() + 2, r.right() - 2, r.top(), E.Highlight);
        VLine(P, r.right() - 1, r.top() + 2, r.bottom(), E.Shadow);
        VLine(P, r.right(), r.top() + 2, r.bottom(), E.DarkShadow);
        P.fillRect(QRect(r.left() + 1, r.top() + 1, 1, 1), E.Highlight);
        P.fillRect(QRect(r.right() - 1, r.top() + 1, 1, 1), E.DarkShadow);
    }
    // Contents are drawn after the scope ends, back in control coordinates, so text and images
    // stay upright.
    const QRect drawn = StripTransform(L).mapRect(QRectF(r)).toRect();
    DrawTabContents(P, C, Tab, drawn.adjusted(1, 1, -2, 0));
    if (Active && C.Focused)
        FocusRect(P, drawn.adjusted(M + 1, M + 1, -(M + 1), -(M + 1)), E.Text);
}

// Push buttons

void TksPageControlBtnButtons::DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const
{
    const TksTabLayout &L = *C.Layout;
    const int M = Margin();
    const TksTabColors &E = C.Colors;
    // Each button gives up a margin on its trailing and page sides, which leaves gaps between
    // buttons and rows.
    QRect r = ToStrip(L, L.Tabs[Tab].Rect).adjusted(0, 0, -M, -M);
    {
        TStripScope scope(P, L);
        P.fillRect(r, C.Color);
        if (Active) {
            Sunken2(P, r, E);
            P.fillRect(r.adjusted(2, 2, -2, -2), C.Colors.LightBrush);
        } else {
            Raised2(P, r, E);
        }
    }
    const QRect drawn = StripTransform(L).mapRect(QRectF(r)).toRect();
    // The active button's contents move a pixel down and right to look pressed.
    DrawTabContents(P, C, Tab, Active ? drawn.adjusted(3, 3, -1, -1) : drawn.adjusted(2, 2, -2, -2));
    if (Active && C.Focused)
        FocusRect(P, drawn.adjusted(3, 3, -3, -3), E.Text);
}

// Flat buttons

void TksPageControlFlatBtnButtons::DrawTab(
    QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const
{
    const TksTabLayout &L = *C.Layout;
    const int M = Margin();
    const TksTabColors &E = C.Colors;
    // The cell is the whole layout rect. The button face leaves a margin-wide gap on two sides,
    // where the etched separator is drawn.
    const QRect cell = ToStrip(L, L.Tabs[Tab].Rect);
    QRect r = cell.adjusted(0, 0, -M, -M);
    {
        TStripScope scope(P, L);
        P.setClipRect(cell, Qt::IntersectClip);
        P.fillRect(r, C.Color);
        if (Active) {
            Frame1(P, r, E.Shadow, E.Highlight);
            P.fillRect(r.adjusted(1, 1, -1, -1), C.Colors.LightBrush);
        } else if (Tab == C.HotTab) {
            Frame1(P, r, E.Highlight, E.Shadow);
        }
        // Etched separator after the button.
        VLine(P, cell.right() - 1, r.top() + 2, r.bottom() - 2, E.Shadow);
        VLine(P, cell.right(), r.top() + 2, r.bottom() - 2, E.Highlight);
    }
    const QRect drawn = StripTransform(L).mapRect(QRectF(r)).toRect();
    // The contents are clipped to the button face, and the save around them keeps that clip from
    // lasting past this tab.
    P.save();
    P.setClipRect(drawn, Qt::IntersectClip);
    DrawTabContents(P, C, Tab, drawn.adjusted(2, 2, -2, -2));
    if (Active && C.Focused)
        FocusRect(P, drawn.adjusted(3, 3, -3, -3), E.Text);
    P.restore();
}

// Flat

void TksPageControlNetFlatButtons::DrawStripBackground(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    QRegion outside(QRect(QPoint(0, 0), L.ControlSize));
    outside -= QRegion(L.PageRect);
    const QColor light = C.Colors.LightBrush;
    for (const QRect &r : outside)
        P.fillRect(r, C.HideButtons ? C.Color : light);
}

void TksPageControlNetFlatButtons::DrawFrame(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    if (C.HideButtons || L.StripDepth == 0)
        return;
    const TksTabColors &E = C.Colors;
    // On top and left strips each row's page-side edge ends in white, on the others in the text
    // colour. Above it runs a line of face colour.
    const bool nearWhite = L.TabPosition == kstpTop || L.TabPosition == kstpLeft;
    TStripScope scope(P, L);
    for (int row = 1; row <= L.RowCount; ++row) {
        const QRect band = StripBandRect(L, row);
        HLine(P, band.left(), band.right(), band.bottom() - 1, E.Face);
        HLine(P, band.left(), band.right(), band.bottom(), nearWhite ? E.White : E.Text);
    }
}

void TksPageControlNetFlatButtons::DrawScrollButtons(QPainter &P, const TksTabPaintContext &C) const
{
    const TksTabLayout &L = *C.Layout;
    const TksTabColors &E = C.Colors;
    TStripScope scope(P, L);
    for (int b = 1; b <= 2; ++b) {
        const QRect r = ToStrip(L, b == 1 ? L.ScrollLeft : L.ScrollRight);
        P.fillRect(r, C.Colors.LightBrush);
        // A pressed button (1 or 2) is sunken and a hot one (5 or 6) raised. Other states draw no
        // frame.
        if (C.ScrollState == b)
            Frame1(P, r, E.Shadow, E.Highlight);
        else if (C.ScrollState == b + 4)
            Frame1(P, r, E.Highlight, E.Shadow);
        Arrow(P, r, b == 1, E.Text, 4);
    }
}

void TksPageControlNetFlatButtons::DrawTab(
    QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const
{
    const TksTabLayout &L = *C.Layout;
    const TksTabColors &E = C.Colors;
    const QRect cell = ToStrip(L, L.Tabs[Tab].Rect);
    const bool nearWhite = L.TabPosition == kstpTop || L.TabPosition == kstpLeft;
    QRect drawnStrip = cell;
    {
        TStripScope scope(P, L);
        if (Active) {
            // Down to the page edge so that the tab and the page read as one.
            QRect r = cell.adjusted(0, 2, 0, 0);
            P.fillRect(r, E.Face);
            VLine(P, r.left(), r.top(), r.bottom(), E.White);
            HLine(P, r.left(), r.right(), r.top(), nearWhite ? E.White : E.Text);
            VLine(P, r.right(), r.top(), r.bottom(), E.Text);
            drawnStrip = r;
        } else {
            // Inactive tabs show only a face-coloured separator at their trailing edge, short of
            // both ends. Their contents are inset 2 pixels across.
            VLine(P, cell.right(), cell.top() + 5, cell.bottom() - 4, E.Face);
            drawnStrip = cell.adjusted(0, 2, 0, -2);
        }
    }
    const QRect drawn = StripTransform(L).mapRect(QRectF(drawnStrip)).toRect();
    DrawTabContents(P, C, Tab, drawn.adjusted(1, 1, -1, -1));
}
