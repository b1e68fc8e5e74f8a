#pragma once
// The status bar's items: a static text with a border, indents and a fixed size
// (TksBarStatic), a progress bar after its caption (TksBarProgressItem), and a large button with
// large and hot images (TksBarLargeButton); each with the item control that shows it.
//
// Where the parts of a static or progress item go, and the size of a large button, are plain
// values computed by the functions of ksBarExtLayout; the controls paint what they say.

#include "baritems/ksBarExtTypes.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/Alignment.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace ksBarExtLayout {

// Border widths by style: none 0, lowered and raised 1, etched and bump 2.
int StaticBorderWidth(TksBarStaticBorderStyle Style);

// The parts of a static or progress item in its rectangle R.
struct TksStaticParts
{
    QRect Inner; // inside the border
    QRect Glyph; // empty without a glyph
    QRect Caption; // empty without a caption
    QRect Bar; // a progress item's bar; empty for a static item
};
// Glyph: the glyph's size (empty for none); CaptionWidth: the caption's width with its margins
// (0 when not shown); BarLength: a progress bar's length (0 for a static item). The bar follows
// the caption and is 2/3 of the inner thickness, centred across.
TksStaticParts StaticParts(const QRect &R, TksBarStaticBorderStyle Border, int LeftIndent, int RightIndent,
    const QSize &Glyph, int CaptionWidth, int BarLength);
// The space a static leaves on each side of its caption, inside its border and indents.
constexpr int StaticCaptionMargin = 2;
// The natural width of a static (BarLength 0) or progress item, before its Width applies.
int StaticWidth(TksBarStaticBorderStyle Border, int LeftIndent, int RightIndent, const QSize &Glyph,
    int CaptionWidth, int BarLength);

// The filled part of a progress bar's inside: one rectangle when Smooth, else blocks 2/3 of
// the thickness long with 2-pixel gaps; the filled length is the total length times
// (Position - Min) / (Max - Min).
QList<QRect> ProgressFill(const QRect &Inside, int Min, int Max, int Position, bool Smooth);

// A large button's size when its Width and Height are 0: Image empty for none, Text the width
// of the caption and the height of "Qq" (empty without a caption).
QSize LargeButtonSize(
    const QSize &Image, const QSize &Text, TksBarLargeButtonGlyphLayout Layout, int DropDownWidth);
// The image's and the caption's rectangles inside the button's main part.
struct TksLargeButtonParts
{
    QRect Image;
    QRect Caption;
};
TksLargeButtonParts LargeButtonParts(
    const QRect &Main, const QSize &Image, const QSize &Text, TksBarLargeButtonGlyphLayout Layout);

} // namespace ksBarExtLayout

// [SECTION] TksBarStatic

class TksBarStatic : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowClick READ AllowClick WRITE SetAllowClick)
    Q_PROPERTY(ksBarExt::TksBarStaticBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int LeftIndent READ LeftIndent WRITE SetLeftIndent)
    Q_PROPERTY(int RightIndent READ RightIndent WRITE SetRightIndent)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    Q_INVOKABLE explicit TksBarStatic(QObject *AOwner = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool Value) { FAllowClick = Value; }
    TksBarStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TksBarStaticBorderStyle Value);
    // Sizes and indents are limited to 0..600.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int LeftIndent() const { return FLeftIndent; }
    void SetLeftIndent(int Value);
    int RightIndent() const { return FRightIndent; }
    void SetRightIndent(int Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

    // Clicked like a button only with AllowClick.
    bool CanClick() const override { return FAllowClick; }

protected:
    void SetSize(int &Field, int Value);

    TAlignment FAlignment = taCenter;
    bool FAllowClick = false;
    TksBarStaticBorderStyle FBorderStyle = sbsNone;
    int FHeight = 0;
    int FLeftIndent = 0;
    int FRightIndent = 0;
    bool FShowCaption = true;
    int FWidth = 0;
};

class TksBarStaticControl : public TksBarItemControl
{
public:
    using TksBarItemControl::TksBarItemControl;

    TksBarStatic *Static() const;
    bool CanSelect() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;
    // The parts for the item's rectangle R.
    ksBarExtLayout::TksStaticParts Parts(const QRect &R) const;

protected:
    // The caption's width with its margins; 0 when it is not shown.
    int CaptionWidth() const;
    QPixmap GlyphPixmap() const;
    virtual int BarLength() const { return 0; }
    virtual void PaintBar(QPainter *, const QRect &) { }
};

// [SECTION] TksBarProgressItem

class TksBarProgressItem : public TksBarStatic
{
    Q_OBJECT
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(int Step READ Step WRITE SetStep)

public:
    Q_INVOKABLE explicit TksBarProgressItem(QObject *AOwner = nullptr);

    // Min never exceeds Max: a Max below Min lowers Min, a Min above Max raises Max; Position
    // stays inside.
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    // Moves Position by Step; past Max it wraps by Max, below Min by Max - Min.
    Q_INVOKABLE void StepIt();
    Q_INVOKABLE void StepBy(int Delta);

private:
    void Repaint();

    int FMax = 100;
    int FMin = 0;
    int FPosition = 0;
    bool FSmooth = false;
    int FStep = 10;
};

class TksBarProgressControl : public TksBarStaticControl
{
public:
    using TksBarStaticControl::TksBarStaticControl;

    TksBarProgressItem *Progress() const;
    static constexpr int DefaultBarLength = 150;
    bool DrawsOwnMenuRow() const override { return true; }

protected:
    int BarLength() const override;
    void PaintBar(QPainter *Painter, const QRect &Bar) override;
};

// [SECTION] TksBarLargeButton

class TksBarLargeButton : public TksBarButton
{
    Q_OBJECT
    Q_PROPERTY(bool AutoGrayScale READ AutoGrayScale WRITE SetAutoGrayScale)
    Q_PROPERTY(ksBarExt::TksBarLargeButtonGlyphLayout GlyphLayout READ GlyphLayout WRITE SetGlyphLayout)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QPixmap HotGlyph READ HotGlyph WRITE SetHotGlyph)
    Q_PROPERTY(int HotImageIndex READ HotImageIndex WRITE SetHotImageIndex)
    Q_PROPERTY(QPixmap LargeGlyph READ LargeGlyph WRITE SetLargeGlyph)
    Q_PROPERTY(int LargeImageIndex READ LargeImageIndex WRITE SetLargeImageIndex)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    Q_INVOKABLE explicit TksBarLargeButton(QObject *AOwner = nullptr);

    bool AutoGrayScale() const { return FAutoGrayScale; }
    void SetAutoGrayScale(bool Value);
    TksBarLargeButtonGlyphLayout GlyphLayout() const { return FGlyphLayout; }
    void SetGlyphLayout(TksBarLargeButtonGlyphLayout Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    QPixmap HotGlyph() const { return FHotGlyph; }
    void SetHotGlyph(const QPixmap &Value);
    // Image indexes below -1 are ignored.
    int HotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int Value);
    QPixmap LargeGlyph() const { return FLargeGlyph; }
    void SetLargeGlyph(const QPixmap &Value);
    int LargeImageIndex() const { return FLargeImageIndex; }
    void SetLargeImageIndex(int Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

    bool UsesHotImages() const override { return true; }
    bool UsesLargeImages() const override { return true; }
    void HotGlyphChanged() override;
    void LargeGlyphChanged() override;

private:
    bool FAutoGrayScale = true;
    TksBarLargeButtonGlyphLayout FGlyphLayout = glTop;
    int FHeight = 0;
    QPixmap FHotGlyph;
    int FHotImageIndex = -1;
    QPixmap FLargeGlyph;
    int FLargeImageIndex = -1;
    bool FShowCaption = true;
    int FWidth = 0;
};

class TksBarLargeButtonControl : public TksBarButtonControl
{
public:
    using TksBarButtonControl::TksBarButtonControl;

    TksBarLargeButton *LargeButton() const;
    // The image shown: hot (HotGlyph, else HotImageIndex of the hot images) while selected,
    // otherwise (or with no hot image) the large one (LargeGlyph, else LargeImageIndex of the
    // large images); null when there is none.
    QPixmap Image(bool Hot) const;
    bool RotatesWhenVertical() const override { return false; }
    // Width when set, widened to the natural width when that is needed to show the caption
    // whole; the natural width when Width is 0.
    int GetWidth() const override;
    int GetHeight() const override;
    QRect DropDownRect() const override;
    void Paint(QPainter *Painter, const QRect &R, TksItemPaintMode Mode) override;

private:
    QSize NaturalSize() const;
    QSize TextSize() const;

    // TextSize of the caption and font it was measured for.
    mutable QString FTextSizeCaption;
    mutable QFont FTextSizeFont;
    mutable QSize FTextSize;
    mutable bool FTextSizeValid = false;
};
