#pragma once
// The three looks of bars and items (bmsStandard, bmsEnhanced, bmsFlat): colours, edges,
// grips, separators, the mark, button frames, glyphs and captions. Pure drawing on a
// QPainter; the controls decide what state to draw.

#include "bars/model/ksBarTypes.h"

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace ksBarPainter {

// Flat colours: system colour plus an offset per channel, limited to 0..255.
QColor FlatBackground();
QColor FlatLight();
QColor FlatDark();
QColor FlatSelection();
QColor Sys(int Color); // a TColor (system or RGB) as QColor

// The look's fills.
QColor Background(TksBarManagerStyle Style);
// The 8x8 checker of BtnHighlight and BtnFace outside bmsFlat; the flat light colour in it.
QBrush LightBrush(TksBarManagerStyle Style);
QBrush DarkBrush(TksBarManagerStyle Style);
QBrush SelectionBrush(TksBarManagerStyle Style);

// Thin edges of one pixel ring.
void RaisedInner(QPainter *P, const QRect &R);
void SunkenOuter(QPainter *P, const QRect &R);
// A two-pixel raised edge (the floating frame outside bmsFlat).
void RaisedEdge(QPainter *P, const QRect &R);
void Frame(QPainter *P, const QRect &R, const QColor &Color);

// Docked frame (bbsSingle) with its grip at the start (left, or top when Vertical).
void DockedFrame(QPainter *P, const QRect &Window, TksBarManagerStyle Style, bool Vertical, int GripMetric,
    int BorderMetric);
void Grip(QPainter *P, const QRect &GripArea, TksBarManagerStyle Style, bool Vertical);
// A separator of SeparatorSize; Vertical: a vertical line (between links of one line).
void Separator(QPainter *P, const QRect &R, TksBarManagerStyle Style, bool VerticalLine);
// The mark at the bar's end: State 0 normal, 1 hot, 2 dropped.
void Mark(QPainter *P, const QRect &R, TksBarManagerStyle Style, int State, bool Truncated, bool VerticalBar,
    const QColor &Background);
void Chevrons(QPainter *P, const QRect &R, bool VerticalBar, const QColor &Color);
void Triangle(QPainter *P, const QPoint &Center, int Size, Qt::ArrowType Direction, const QColor &Color);

// Button states as the look needs them.
struct TksButtonState
{
    bool Selected = false;
    bool Pressed = false;
    bool Down = false;
    bool Disabled = false;
    bool Dropped = false;
    bool Lowered = false;
};
// Background and frame of a button (or of its main part).
void ButtonFrame(
    QPainter *P, const QRect &R, TksBarManagerStyle Style, const TksButtonState &S, const QColor &Background);
// The drop-down part of a bsDropDown button.
void DropDownPart(QPainter *P, const QRect &R, TksBarManagerStyle Style, const TksButtonState &S,
    const QColor &Background, bool InMenu);
// A glyph centred in Square, with the look's offsets, shadow and embossing.
void Glyph(QPainter *P, const QRect &Square, const QPixmap &Pixmap, TksBarManagerStyle Style,
    const TksButtonState &S);
// A caption with its accelerator underlined, embossed or grey when disabled.
void Caption(QPainter *P, const QRect &R, const QString &Text, TksBarManagerStyle Style, bool Disabled,
    int Flags, bool Rotated);
// The caption buttons of a maximized MDI child and the main menu's close button.
enum TksCaptionButtonKind { cbkMinimize, cbkRestore, cbkClose };
// Flat draws the button flat, clipped 1 pixel inside R; the ring outside is the caller's.
void CaptionButton(
    QPainter *P, const QRect &R, TksCaptionButtonKind Kind, bool Flat, bool Pressed, bool Disabled);
void CaptionButtonGlyph(QPainter *P, const QRect &R, TksCaptionButtonKind Kind, const QColor &Color);

// The silhouette of a pixmap in one colour.
QPixmap Silhouette(const QPixmap &Pixmap, const QColor &Color);
// A caption without its accelerator marks.
QString StripAccelerator(const QString &Text);

} // namespace ksBarPainter
