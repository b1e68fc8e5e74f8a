/*
 * Lays out and paints static items, progress items and large buttons. The ksBarExtLayout functions
 * hold the geometry: StaticWidth and StaticParts size a static item and split its rectangle into
 * inner area, glyph, caption and bar. ProgressFill turns a position into filled rectangles.
 * LargeButtonSize and LargeButtonParts size a large button and place its image and caption. The
 * item classes hold properties whose setters, outside loading, either refresh their controls or
 * send iccSize. The control classes read those properties and call the layout functions from
 * GetWidth, GetHeight and Paint, and the progress control fills the bar part through BarLength and
 * PaintBar.
 */
#include "baritems/ksBarStaticItems.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/ImageList.h"

#include <QPainter>
#include <algorithm>

using namespace ksBarPainter;

namespace {

// Gaps around a caption and a glyph inside a static item.
constexpr int CaptionMargin = ksBarExtLayout::StaticCaptionMargin;
// On each side of a glyph, so a 16-pixel glyph takes 20 pixels.
constexpr int GlyphMargin = 2;
// Between a progress item's caption and its bar.
constexpr int BarGap = 4;

TksBarManagerStyle StyleOf(const TksBarItemControl *Control)
{
    TksBarManager *m = Control->BarManager();
    // Without a manager the standard look is used.
    return m ? m->Style() : bmsStandard;
}

void Border(QPainter *P, const QRect &R, TksBarStaticBorderStyle Style, TksBarManagerStyle Look)
{
    const int width = ksBarExtLayout::StaticBorderWidth(Style);
    // sbsNone draws nothing in any look.
    if (width == 0)
        return;
    if (Look == bmsFlat) {
        // The flat look draws the border as that many shadow frames.
        for (int i = 0; i < width; ++i)
            Frame(P, R.adjusted(i, i, -i, -i), Sys(clBtnShadow));
        return;
    }
    // The two-line styles draw a second edge one pixel in. Etched is sunken outside and raised
    // inside; bump is the reverse.
    const QRect inner = R.adjusted(1, 1, -1, -1);
    switch (Style) {
    case sbsLowered:
        SunkenOuter(P, R);
        break;
    case sbsRaised:
        RaisedInner(P, R);
        break;
    case sbsEtched:
        SunkenOuter(P, R);
        RaisedInner(P, inner);
        break;
    case sbsBump:
        RaisedInner(P, R);
        SunkenOuter(P, inner);
        break;
    case sbsNone:
        break;
    }
}

} // namespace

// [SECTION] Layout

namespace ksBarExtLayout {

int StaticBorderWidth(TksBarStaticBorderStyle Style)
{
    switch (Style) {
    case sbsNone:
        return 0;
    case sbsLowered:
    case sbsRaised:
        return 1;
    case sbsEtched:
    case sbsBump:
        return 2;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

int StaticWidth(TksBarStaticBorderStyle Border, int LeftIndent, int RightIndent, const QSize &Glyph,
    int CaptionWidth, int BarLength)
{
    // Lowered border, indents 2 and 3, a 16x16 glyph, caption 40 and no bar give 2*1 + 2 + 3 + 40
    // + (16 + 4) = 67.
    int w = 2 * StaticBorderWidth(Border) + LeftIndent + RightIndent + CaptionWidth;
    if (!Glyph.isEmpty())
        w += Glyph.width() + 2 * GlyphMargin;
    // The gap is added only when a caption precedes the bar, so a bar of 100 after a 40-pixel
    // caption adds 104.
    if (BarLength > 0)
        w += BarLength + (CaptionWidth > 0 ? BarGap : 0);
    return w;
}

TksStaticParts StaticParts(const QRect &R, TksBarStaticBorderStyle Border, int LeftIndent, int RightIndent,
    const QSize &Glyph, int CaptionWidth, int BarLength)
{
    TksStaticParts parts;
    const int b = StaticBorderWidth(Border);
    parts.Inner = R.adjusted(b, b, -b, -b);
    // The indents narrow the content only sideways; it keeps the full inner height.
    const QRect content = parts.Inner.adjusted(LeftIndent, 0, -RightIndent, 0);
    int x = content.left();
    if (!Glyph.isEmpty()) {
        // The glyph box spans the content's full height, so the glyph is placed vertically within
        // it.
        parts.Glyph = QRect(x, content.top(), Glyph.width() + 2 * GlyphMargin, content.height());
        x += parts.Glyph.width();
    }
    if (BarLength <= 0) {
        // Without a bar, the caption takes everything right of the glyph, not only its measured
        // width, so the item's alignment has room to work. The width never goes below 0.
        if (CaptionWidth > 0)
            parts.Caption = QRect(x, content.top(), std::max(0, content.right() + 1 - x), content.height());
        return parts;
    }
    // With a bar, the caption keeps its measured width and the gap separates it from the bar.
    if (CaptionWidth > 0) {
        parts.Caption = QRect(x, content.top(), CaptionWidth, content.height());
        x += CaptionWidth + BarGap;
    }
    // The bar takes what is left, 2/3 of the thickness inside the border, centred across.
    const int length = std::max(0, content.right() + 1 - x);
    // An inner height of 20 gives a thickness of 13 and a top offset of (20-13)/2 = 3.
    const int thickness = parts.Inner.height() * 2 / 3;
    parts.Bar = QRect(x, parts.Inner.top() + (parts.Inner.height() - thickness) / 2, length, thickness);
    return parts;
}

QList<QRect> ProgressFill(const QRect &Inside, int Min, int Max, int Position, bool Smooth)
{
    QList<QRect> out;
    // An empty range or an empty rectangle fills nothing.
    if (Max <= Min || Inside.isEmpty())
        return out;
    const int total = Inside.width();
    // The position is clamped into the range, and the product is taken in qint64 so large widths
    // and ranges cannot overflow. Width 100 with range 0..200 and position 50 fills 25.
    const int filled = int(qint64(total) * (std::clamp(Position, Min, Max) - Min) / (Max - Min));
    if (filled <= 0)
        return out;
    if (Smooth) {
        out.append(QRect(Inside.left(), Inside.top(), filled, Inside.height()));
        return out;
    }
    // Blocks are two thirds of the height wide, with 2-pixel gaps, and the last one is cut at the
    // fill. Height 12 gives blocks of 8; a fill of 25 gives blocks at 0, 10 and 20, of widths 8, 8
    // and 5.
    const int block = std::max(1, Inside.height() * 2 / 3);
    for (int x = 0; x < filled; x += block + 2)
        out.append(QRect(Inside.left() + x, Inside.top(), std::min(block, filled - x), Inside.height()));
    return out;
}

QSize LargeButtonSize(
    const QSize &Image, const QSize &Text, TksBarLargeButtonGlyphLayout Layout, int DropDownWidth)
{
    // With no image the base is 30x26. An image adds 10 across and 6 down, so 32x32 gives 42x38.
    QSize s = Image.isEmpty() ? QSize(30, 26) : QSize(Image.width() + 10, Image.height() + 6);
    if (!Text.isEmpty()) {
        if (Layout == glTop || Layout == glBottom) {
            // A caption above or below adds its height plus 1. The width becomes at least the text
            // width plus 16.
            s.rheight() += Text.height() + 1;
            s.setWidth(std::max(s.width(), Text.width() + 16));
        } else {
            // A caption beside the image adds its width plus 6. The height becomes at least the
            // text height plus 6.
            s.rwidth() += Text.width() + 6;
            s.setHeight(std::max(s.height(), Text.height() + 6));
        }
    }
    // The drop-down arrow width is added after, so it never takes space from image or caption.
    s.rwidth() += DropDownWidth;
    return s;
}

TksLargeButtonParts LargeButtonParts(
    const QRect &Main, const QSize &Image, const QSize &Text, TksBarLargeButtonGlyphLayout Layout)
{
    TksLargeButtonParts parts;
    const QSize image = Image.isEmpty() ? QSize(0, 0) : Image;
    // Without a caption the image is centred alone. An empty image gives an empty rectangle at the
    // centre.
    if (Text.isEmpty()) {
        parts.Image = QRect(QPoint(Main.left() + (Main.width() - image.width()) / 2,
                                Main.top() + (Main.height() - image.height()) / 2),
            image);
        return parts;
    }
    // Image and caption as one block, centred in the button.
    const bool vertical = Layout == glTop || Layout == glBottom;
    // The gap is 1 when stacked, 4 side by side, and 0 without an image.
    const int gap = image.isEmpty() ? 0 : (vertical ? 1 : 4);
    const int blockW = vertical ? std::max(image.width(), Text.width()) : image.width() + gap + Text.width();
    const int blockH
        = vertical ? image.height() + gap + Text.height() : std::max(image.height(), Text.height());
    const int left = Main.left() + (Main.width() - blockW) / 2;
    const int top = Main.top() + (Main.height() - blockH) / 2;
    switch (Layout) {
    case glTop:
        parts.Image = QRect(QPoint(left + (blockW - image.width()) / 2, top), image);
        // Stacked captions span the button's full width and side captions its full height, and the
        // image is centred in the block. For Main 60x50 at 0,0, an image of 32x32 and text of
        // 40x14 under glTop: block 40x47, left 10, top 1, image at 14,1, caption from y 34.
        parts.Caption = QRect(Main.left(), top + image.height() + gap, Main.width(), Text.height());
        break;
    case glBottom:
        parts.Caption = QRect(Main.left(), top, Main.width(), Text.height());
        parts.Image = QRect(QPoint(left + (blockW - image.width()) / 2, top + Text.height() + gap), image);
        break;
    case glLeft:
        parts.Image = QRect(QPoint(left, top + (blockH - image.height()) / 2), image);
        parts.Caption = QRect(left + image.width() + gap, Main.top(), Text.width(), Main.height());
        break;
    case glRight:
        parts.Caption = QRect(left, Main.top(), Text.width(), Main.height());
        parts.Image = QRect(QPoint(left + Text.width() + gap, top + (blockH - image.height()) / 2), image);
        break;
    }
    return parts;
}

} // namespace ksBarExtLayout

using namespace ksBarExtLayout;

// [SECTION] TksBarStatic

TksBarStatic::TksBarStatic(QObject *AOwner)
    : TksBarItem(AOwner)
{ }

void TksBarStatic::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // Alignment does not change the width, so only a repaint is needed. The other setters send
    // iccSize.
    if (!IsLoading())
        RefreshControls();
}

void TksBarStatic::SetBorderStyle(TksBarStaticBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarStatic::SetSize(int &Field, int Value)
{
    // Every size is clamped to 0..600 before comparing, so -5 stores 0, and 900 stores 600. A
    // value that clamps to the current one changes nothing.
    Value = std::clamp(Value, 0, 600);
    if (Field == Value)
        return;
    Field = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarStatic::SetHeight(int Value)
{
    SetSize(FHeight, Value);
}

void TksBarStatic::SetLeftIndent(int Value)
{
    SetSize(FLeftIndent, Value);
}

void TksBarStatic::SetRightIndent(int Value)
{
    SetSize(FRightIndent, Value);
}

void TksBarStatic::SetWidth(int Value)
{
    SetSize(FWidth, Value);
}

void TksBarStatic::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

// [SECTION] TksBarStaticControl

TksBarStatic *TksBarStaticControl::Static() const
{
    return qobject_cast<TksBarStatic *>(Item());
}

bool TksBarStaticControl::CanSelect() const
{
    TksBarStatic *item = Static();
    // A static item can be selected only when its AllowClick is set.
    return item && item->AllowClick() && TksBarItemControl::CanSelect();
}

QPixmap TksBarStaticControl::GlyphPixmap() const
{
    // A glyph of the item's own wins over the image list. An index that is not valid gives a null
    // pixmap, and then no glyph is laid out.
    QPixmap glyph = GetGlyph();
    if (glyph.isNull()) {
        TImageList *images = GetImages();
        if (images && images->IsValidIndex(GetImageIndex()))
            glyph = images->Pixmap(GetImageIndex());
    }
    return glyph;
}

int TksBarStaticControl::CaptionWidth() const
{
    TksBarStatic *item = Static();
    // Returns 0 when the caption is hidden or empty, so StaticWidth adds nothing for it.
    if (!item || !item->ShowCaption() || !FParent || GetCaption().isEmpty())
        return 0;
    // The accelerator marker is stripped before measuring, and CaptionMargin is added on both
    // sides.
    return QFontMetrics(FParent->BarFont()).horizontalAdvance(StripAccelerator(GetCaption()))
        + 2 * CaptionMargin;
}

int TksBarStaticControl::GetWidth() const
{
    TksBarStatic *item = Static();
    if (!item)
        return 0;
    // In a menu that draws the row itself, the glyph column comes first.
    const int column = !InToolbar() && DrawsOwnMenuRow() ? GetHeight() + 8 : 0;
    // A fixed width is used as it is, plus the column; only a width of 0 is computed from the
    // parts.
    if (item->Width() > 0)
        return item->Width() + column;
    const QPixmap glyph = GlyphPixmap();
    return column
        + StaticWidth(item->BorderStyle(), item->LeftIndent(), item->RightIndent(),
            glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize(), CaptionWidth(), BarLength());
}

int TksBarStaticControl::GetHeight() const
{
    TksBarStatic *item = Static();
    if (item && item->Height() > 0)
        return item->Height();
    TksBarManager *manager = BarManager();
    const int text = FParent ? FParent->TextItemHeight() : 20;
    return std::max(text, manager ? manager->ButtonHeight() : 22);
}

TksStaticParts TksBarStaticControl::Parts(const QRect &R) const
{
    TksBarStatic *item = Static();
    if (!item)
        return {};
    const QPixmap glyph = GlyphPixmap();
    // A fixed width gives the bar what the other parts leave.
    int bar = BarLength();
    // StaticParts only checks that the length is positive; the bar always takes whatever width the
    // content leaves.
    if (bar > 0 && item->Width() > 0)
        bar = 1;
    return StaticParts(R, item->BorderStyle(), item->LeftIndent(), item->RightIndent(),
        glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize(), CaptionWidth(), bar);
}

void TksBarStaticControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    TksBarStatic *item = Static();
    if (!item || !FParent)
        return;
    const TksBarManagerStyle look = StyleOf(this);
    const bool disabled = !GetEnabled();
    // The background goes down first, so border, glyph, caption and bar are drawn over it.
    P->fillRect(R, FParent->BackgroundColor());
    QRect r = R;
    if (Mode == ipmMenu) {
        // In a menu the item starts after the glyph column, as commands' captions do.
        r.setLeft(r.left() + r.height() + (look == bmsFlat ? 8 : 2));
    }
    Border(P, r, item->BorderStyle(), look);
    const TksStaticParts parts = Parts(r);
    if (!parts.Glyph.isEmpty()) {
        TksButtonState s;
        s.Disabled = disabled;
        Glyph(P, parts.Glyph, GlyphPixmap(), look, s);
    }
    if (!parts.Caption.isEmpty()) {
        int align = Qt::AlignVCenter;
        // Next to a bar the caption is always left-aligned. Otherwise it follows the item's
        // alignment.
        if (BarLength() > 0 || item->Alignment() == taLeftJustify)
            align |= Qt::AlignLeft;
        else if (item->Alignment() == taRightJustify)
            align |= Qt::AlignRight;
        else
            align |= Qt::AlignHCenter;
        P->setFont(FParent->BarFont());
        P->save();
        // The clip keeps a long caption inside the border.
        P->setClipRect(parts.Inner);
        Caption(P, parts.Caption.adjusted(CaptionMargin, 0, -CaptionMargin, 0), GetCaption(), look, disabled,
            align, false);
        P->restore();
    }
    if (!parts.Bar.isEmpty())
        PaintBar(P, parts.Bar);
    // Selection shows only on clickable, enabled items. In the standard look an item with a border
    // keeps that border and draws nothing more.
    if (item->AllowClick() && Selected() && !disabled) {
        if (look == bmsFlat)
            Frame(P, r, Sys(clHighlight));
        else if (item->BorderStyle() == sbsNone)
            RaisedInner(P, r);
    }
}

// [SECTION] TksBarProgressItem

TksBarProgressItem::TksBarProgressItem(QObject *AOwner)
    : TksBarStatic(AOwner)
{
    // A progress item starts with a lowered border.
    FBorderStyle = sbsLowered;
}

void TksBarProgressItem::Repaint()
{
    // Range, position and smoothness do not change the item's size, so these setters only refresh.
    if (!IsLoading())
        RefreshControls();
}

void TksBarProgressItem::SetMax(int Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    // With range 10..20 and position 15, SetMax(5) leaves the range at 5..5 and the position at 5.
    if (FMin > FMax)
        FMin = FMax;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Repaint();
}

void TksBarProgressItem::SetMin(int Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    if (FMax < FMin)
        FMax = FMin;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Repaint();
}

void TksBarProgressItem::SetPosition(int Value)
{
    // The position is clamped before comparing, so a value outside the range that clamps to the
    // current position changes nothing.
    Value = std::clamp(Value, FMin, FMax);
    if (FPosition == Value)
        return;
    FPosition = Value;
    Repaint();
}

void TksBarProgressItem::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    Repaint();
}

void TksBarProgressItem::StepBy(int Delta)
{
    // A step wraps: past Max it subtracts Max, below Min it adds the range. With range 0..100, 95
    // plus 10 gives 5, and 5 minus 10 gives 95. The clamp catches steps larger than the range, and
    // qint64 keeps the sum from overflowing.
    qint64 p = qint64(FPosition) + Delta;
    if (p > FMax)
        p -= FMax;
    else if (p < FMin)
        p += qint64(FMax) - FMin;
    SetPosition(int(std::clamp<qint64>(p, FMin, FMax)));
}

void TksBarProgressItem::StepIt()
{
    StepBy(FStep);
}

// [SECTION] TksBarProgressControl

TksBarProgressItem *TksBarProgressControl::Progress() const
{
    return qobject_cast<TksBarProgressItem *>(Item());
}

int TksBarProgressControl::BarLength() const
{
    // This fixed length sets the natural width. With a fixed item width, StaticParts gives the bar
    // whatever is left.
    return DefaultBarLength;
}

void TksBarProgressControl::PaintBar(QPainter *P, const QRect &Bar)
{
    TksBarProgressItem *item = Progress();
    // A bar under 3 pixels in either direction is not drawn.
    if (!item || Bar.width() < 3 || Bar.height() < 3)
        return;
    P->fillRect(Bar, Sys(clBtnFace));
    SunkenOuter(P, Bar);
    // The fill stays 2 pixels inside the sunken edge.
    const QRect inside = Bar.adjusted(2, 2, -2, -2);
    const QColor fill = GetEnabled() ? Sys(clHighlight) : Sys(clBtnShadow);
    for (const QRect &r : ProgressFill(inside, item->Min(), item->Max(), item->Position(), item->Smooth()))
        P->fillRect(r, fill);
}

// [SECTION] TksBarLargeButton

TksBarLargeButton::TksBarLargeButton(QObject *AOwner)
    : TksBarButton(AOwner)
{ }

void TksBarLargeButton::SetAutoGrayScale(bool Value)
{
    if (FAutoGrayScale == Value)
        return;
    FAutoGrayScale = Value;
    // Gray-scale and hot glyphs change only the painting, so these setters refresh, while layout,
    // size, caption and large glyph send iccSize.
    if (!IsLoading())
        RefreshControls();
}

void TksBarLargeButton::SetGlyphLayout(TksBarLargeButtonGlyphLayout Value)
{
    if (FGlyphLayout == Value)
        return;
    FGlyphLayout = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarLargeButton::SetHeight(int Value)
{
    // Clamped to 0..600. A value of 0 lets the image and caption decide the height.
    Value = std::clamp(Value, 0, 600);
    if (FHeight == Value)
        return;
    FHeight = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarLargeButton::SetWidth(int Value)
{
    Value = std::clamp(Value, 0, 600);
    if (FWidth == Value)
        return;
    FWidth = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarLargeButton::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    if (!IsLoading())
        NotifyControls(iccSize);
}

void TksBarLargeButton::SetHotGlyph(const QPixmap &Value)
{
    FHotGlyph = Value;
    HotGlyphChanged();
}

void TksBarLargeButton::SetHotImageIndex(int Value)
{
    // -1 means no hot image; anything lower is refused.
    if (Value < -1 || FHotImageIndex == Value)
        return;
    FHotImageIndex = Value;
    HotGlyphChanged();
}

void TksBarLargeButton::SetLargeGlyph(const QPixmap &Value)
{
    FLargeGlyph = Value;
    LargeGlyphChanged();
}

void TksBarLargeButton::SetLargeImageIndex(int Value)
{
    if (Value < -1 || FLargeImageIndex == Value)
        return;
    FLargeImageIndex = Value;
    LargeGlyphChanged();
}

void TksBarLargeButton::HotGlyphChanged()
{
    if (!IsLoading())
        RefreshControls();
}

void TksBarLargeButton::LargeGlyphChanged()
{
    // The image decides the size when Width or Height is 0.
    if (!IsLoading())
        NotifyControls(iccSize);
}

// [SECTION] TksBarLargeButtonControl

TksBarLargeButton *TksBarLargeButtonControl::LargeButton() const
{
    return qobject_cast<TksBarLargeButton *>(Item());
}

QPixmap TksBarLargeButtonControl::Image(bool Hot) const
{
    TksBarLargeButton *item = LargeButton();
    TksBarManager *manager = BarManager();
    if (!item)
        return {};
    // The hot image is the hot glyph, then the hot image list. If neither gives one, the large
    // image is used.
    if (Hot) {
        if (!item->HotGlyph().isNull())
            return item->HotGlyph();
        if (manager && manager->HotImages() && manager->HotImages()->IsValidIndex(item->HotImageIndex()))
            return manager->HotImages()->Pixmap(item->HotImageIndex());
    }
    if (!item->LargeGlyph().isNull())
        return item->LargeGlyph();
    if (manager && manager->LargeImages() && manager->LargeImages()->IsValidIndex(item->LargeImageIndex()))
        return manager->LargeImages()->Pixmap(item->LargeImageIndex());
    return {};
}

QSize TksBarLargeButtonControl::TextSize() const
{
    TksBarLargeButton *item = LargeButton();
    if (!item || !item->ShowCaption() || !FParent)
        return {};
    const QString caption = GetCaption();
    if (caption.isEmpty())
        return {};
    // A dock's arrangement asks for the size several times per button; measuring shapes the
    // caption each time. The size holds until the caption or the bar's font changes.
    const QFont font = FParent->BarFont();
    // The cached size is reused only for the same caption and an equal font.
    if (FTextSizeValid && caption == FTextSizeCaption && font == FTextSizeFont)
        return FTextSize;
    const QFontMetrics fm(font);
    FTextSize
        = {fm.horizontalAdvance(StripAccelerator(caption)), fm.boundingRect(QStringLiteral("Qq")).height()};
    FTextSizeCaption = caption;
    FTextSizeFont = font;
    FTextSizeValid = true;
    return FTextSize;
}

QSize TksBarLargeButtonControl::NaturalSize() const
{
    TksBarManager *manager = BarManager();
    // The size of what Image(false) shows, without making a list's picture that has not been
    // drawn yet: measuring the buttons of hidden bars must not draw their images.
    QSize image;
    // A list's image is measured with ImageSize, not fetched with Pixmap.
    if (TksBarLargeButton *item = LargeButton()) {
        if (!item->LargeGlyph().isNull())
            image = item->LargeGlyph().deviceIndependentSize().toSize();
        else if (manager && manager->LargeImages())
            image = manager->LargeImages()->ImageSize(item->LargeImageIndex());
    }
    // Without an item the layout is glTop.
    return LargeButtonSize(image, TextSize(), LargeButton() ? LargeButton()->GlyphLayout() : glTop,
        IsDropDown() && manager ? manager->LargeDropDownArrowWidth() : 0);
}

int TksBarLargeButtonControl::GetWidth() const
{
    // In a menu a large button is measured as an ordinary button.
    if (!InToolbar())
        return TksBarButtonControl::GetWidth();
    TksBarLargeButton *item = LargeButton();
    if (!item || item->Width() <= 0)
        return NaturalSize().width();
    // A fixed width is a least width once a caption shows: a drop-down part takes its arrow
    // from the width, and a caption cut to a few middle letters says nothing.
    return TextSize().isEmpty() ? item->Width() : std::max(item->Width(), NaturalSize().width());
}

int TksBarLargeButtonControl::GetHeight() const
{
    if (!InToolbar())
        return TksBarButtonControl::GetHeight();
    TksBarLargeButton *item = LargeButton();
    // A Height of 0 takes the natural height.
    return item && item->Height() > 0 ? item->Height() : NaturalSize().height();
}

QRect TksBarLargeButtonControl::DropDownRect() const
{
    if (!InToolbar())
        return TksBarButtonControl::DropDownRect();
    if (!IsDropDown() || !BarManager())
        return {};
    const QRect r = ItemRect();
    const int w = BarManager()->LargeDropDownArrowWidth();
    // The arrow part is the right edge of the item, at its full height.
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

void TksBarLargeButtonControl::Paint(QPainter *P, const QRect &R, TksItemPaintMode Mode)
{
    // In a menu, or without a parent bar, the ordinary button painting is used.
    if (Mode == ipmMenu || !FParent) {
        TksBarButtonControl::Paint(P, R, Mode);
        return;
    }
    TksBarLargeButton *item = LargeButton();
    TksBarManager *manager = BarManager();
    if (!item || !manager)
        return;
    const TksBarManagerStyle look = manager->Style();
    const QColor background = FParent->BackgroundColor();
    P->fillRect(R, background);
    QRect main = R;
    if (item->Lowered()) {
        if (look == bmsFlat)
            Frame(P, main, Sys(clBtnShadow));
        else
            SunkenOuter(P, main);
        // After a lowered frame, the content moves one pixel inside it.
        main.adjust(1, 1, -1, -1);
    }
    TksButtonState s;
    s.Disabled = !GetEnabled();
    s.Selected = Selected() && !s.Disabled;
    s.Pressed = PaintsPressed();
    s.Down = IsDown();
    s.Dropped = DroppedDown();
    QRect drop;
    if (IsDropDown()) {
        const int w = manager->LargeDropDownArrowWidth();
        drop = QRect(main.right() - w + 1, main.top(), w, main.height());
        // The main part shrinks so its frame and content stay clear of the arrow part.
        main.setRight(drop.left() - 1);
    }
    ButtonFrame(P, main, look, s, background);
    if (!drop.isEmpty())
        DropDownPart(P, drop, look, s, background, false);

    // The hot image shows only while the button is selected and not pressed.
    const bool hot = s.Selected && !s.Pressed;
    QPixmap image = Image(hot);
    // AutoGrayScale turns the image gray only when it is not hot and the button is enabled.
    if (!image.isNull() && !hot && item->AutoGrayScale() && !s.Disabled) {
        QImage grey = image.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                // qGray weights red, green and blue into one level; alpha is kept, so transparent
                // areas stay transparent.
                const int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
        image = QPixmap::fromImage(grey);
    }
    const QSize imageSize = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    const TksLargeButtonParts parts = LargeButtonParts(main, imageSize, TextSize(), item->GlyphLayout());
    // In the standard look the content moves 1 pixel when down and 1 more when pressed, so by 2 at
    // most. The flat look and disabled buttons never move.
    const int shift = look != bmsFlat && !s.Disabled ? (s.Down ? 1 : 0) + (s.Pressed ? 1 : 0) : 0;
    if (!image.isNull()) {
        TksButtonState g = s;
        // Down and Pressed are cleared for the glyph, since the press already shows through the
        // shift.
        g.Down = g.Pressed = false;
        Glyph(P, parts.Image.translated(shift, shift), image, look, g);
    }
    if (!parts.Caption.isEmpty()) {
        P->setFont(FParent->BarFont());
        Caption(P, parts.Caption.translated(shift, shift), GetCaption(), look, s.Disabled, Qt::AlignCenter,
            false);
    }
}
