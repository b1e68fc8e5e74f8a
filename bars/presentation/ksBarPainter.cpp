/*
 * Stateless drawing helpers for the three bar looks, built from whole-pixel fillRect calls so
 * edges stay crisp. Sys turns a TColor into a QColor, and the flat colours offset a system colour
 * per channel. Edge draws the one-pixel ring under every frame. RaisedInner, SunkenOuter, Frame
 * and RaisedEdge choose its colours, and ButtonFrame, Mark, DropDownPart and CaptionButton combine
 * them with the brushes. Outside the flat look, disabled content is embossed: a highlight copy one
 * pixel down-right, then a shadow copy on top. The only state kept is LightBrush's cached checker.
 */
#include "bars/presentation/ksBarPainter.h"

#include "platform/Colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

namespace ksBarPainter {

namespace {

QColor Offset(const QColor &C, int R, int G, int B)
{
    // Each channel gets its signed delta and is clamped. For example (240,240,240) plus 10 gives
    // (250,250,250), and plus 20 stops at 255. The result is opaque whatever the alpha of C.
    return QColor(
        std::clamp(C.red() + R, 0, 255), std::clamp(C.green() + G, 0, 255), std::clamp(C.blue() + B, 0, 255));
}

} // namespace

QColor Sys(int Color)
{
    return ColorToQColor(TColor(Color));
}

QColor FlatBackground()
{
    return Offset(Sys(clBtnFace), 10, 10, 10);
}

QColor FlatLight()
{
    return Offset(Sys(clBtnFace), 0, 0, 16);
}

QColor FlatDark()
{
    return Offset(Sys(clBtnFace), -79, -62, -18);
}

QColor FlatSelection()
{
    return Offset(Sys(clHighlight), 172, 153, 104);
}

QColor Background(TksBarManagerStyle Style)
{
    return Style == bmsFlat ? FlatBackground() : Sys(clBtnFace);
}

QBrush LightBrush(TksBarManagerStyle Style)
{
    if (Style == bmsFlat)
        return FlatLight();
    // Kept in function statics and rebuilt only when the face or highlight colour differs from the
    // cached pair, for example after a system colour change.
    static QPixmap checker;
    static QRgb face = 0, light = 0;
    const QColor f = Sys(clBtnFace), l = Sys(clBtnHighlight);
    if (checker.isNull() || face != f.rgb() || light != l.rgb()) {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, ((x + y) & 1) ? f.rgb() : l.rgb());
        checker = QPixmap::fromImage(image);
        face = f.rgb();
        light = l.rgb();
    }
    return QBrush(checker);
}

QBrush DarkBrush(TksBarManagerStyle Style)
{
    return Style == bmsFlat ? QBrush(FlatDark()) : QBrush(Sys(clBtnFace));
}

QBrush SelectionBrush(TksBarManagerStyle Style)
{
    return Style == bmsFlat ? QBrush(FlatSelection()) : QBrush(Sys(clHighlight));
}

// The top and left lines stop one pixel short so the bottom and right lines own those corners. For
// a 4x3 rectangle at (0,0): top covers x 0..2, left y 0..1, bottom x 0..3 at y 2, right y 0..2 at
// x 3. Empty rectangles draw nothing.
static void Edge(QPainter *P, const QRect &R, const QColor &TopLeft, const QColor &BottomRight)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    P->fillRect(QRect(R.left(), R.top(), R.width() - 1, 1), TopLeft);
    P->fillRect(QRect(R.left(), R.top(), 1, R.height() - 1), TopLeft);
    P->fillRect(QRect(R.left(), R.bottom(), R.width(), 1), BottomRight);
    P->fillRect(QRect(R.right(), R.top(), 1, R.height()), BottomRight);
}

void RaisedInner(QPainter *P, const QRect &R)
{
    Edge(P, R, Sys(clBtnHighlight), Sys(clBtnShadow));
}

void SunkenOuter(QPainter *P, const QRect &R)
{
    Edge(P, R, Sys(clBtnShadow), Sys(clBtnHighlight));
}

void RaisedEdge(QPainter *P, const QRect &R)
{
    Edge(P, R, Sys(cl3DLight), Sys(cl3DDkShadow));
    // The second ring lies one pixel inside the first, making the edge two pixels deep.
    Edge(P, R.adjusted(1, 1, -1, -1), Sys(clBtnHighlight), Sys(clBtnShadow));
}

void Frame(QPainter *P, const QRect &R, const QColor &Color)
{
    Edge(P, R, Color, Color);
}

void DockedFrame(
    QPainter *P, const QRect &W, TksBarManagerStyle Style, bool Vertical, int GripMetric, int BorderMetric)
{
    if (Style == bmsFlat) {
        // Flat draws a face-coloured ring, and the four corner pixels of the next ring in take the
        // face colour too.
        const QColor face = Sys(clBtnFace);
        Frame(P, W, face);
        const QRect in = W.adjusted(1, 1, -1, -1);
        for (const QPoint &corner : {in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight()})
            P->fillRect(QRect(corner, QSize(1, 1)), face);
    } else {
        RaisedInner(P, W);
    }
    // The grip lies two pixels inside the window, BorderMetric along the bar, three pixels thick.
    // For example W (0,0,100,24), horizontal, BorderMetric 2 gives a grip at x 4..6, y 2..21.
    const QRect inner = W.adjusted(2, 2, -2, -2);
    const QRect grip = Vertical ? QRect(inner.left(), inner.top() + BorderMetric, inner.width(), 3)
                                : QRect(inner.left() + BorderMetric, inner.top(), 3, inner.height());
    Q_UNUSED(GripMetric);
    Grip(P, grip, Style, Vertical);
}

void Grip(QPainter *P, const QRect &G, TksBarManagerStyle Style, bool Vertical)
{
    // Shortens the grip at both ends along its length: enhanced by 1 pixel, flat by 3, standard
    // not at all.
    const int inset = Style == bmsEnhanced ? 1 : (Style == bmsFlat ? 3 : 0);
    QRect r = Vertical ? G.adjusted(inset, 0, -inset, 0) : G.adjusted(0, inset, 0, -inset);
    switch (Style) {
    case bmsStandard:
        for (int k = 0; k < 2; ++k) {
            // The second bar is shifted three pixels, so with a 3-pixel grip the two bars sit side
            // by side, at x 4..6 and 7..9 in the example above.
            const QRect bar = Vertical ? r.translated(0, k * 3) : r.translated(k * 3, 0);
            P->fillRect(bar, Sys(clBtnFace));
            RaisedInner(P, bar);
            P->fillRect(QRect(bar.topLeft(), QSize(1, 1)), Sys(clBtnHighlight));
        }
        break;
    case bmsEnhanced:
        P->fillRect(r, Sys(clBtnFace));
        RaisedInner(P, r);
        break;
    case bmsFlat: {
        const QColor shadow = Sys(clBtnShadow);
        if (Vertical) {
            // Flat draws one-pixel shadow lines on every second pixel across the grip.
            for (int x = r.left(); x <= r.right(); x += 2)
                P->fillRect(QRect(x, r.top(), 1, r.height()), shadow);
        } else {
            for (int y = r.top(); y <= r.bottom(); y += 2)
                P->fillRect(QRect(r.left(), y, r.width(), 1), shadow);
        }
        break;
    }
    }
}

void Separator(QPainter *P, const QRect &R, TksBarManagerStyle Style, bool VerticalLine)
{
    if (R.isEmpty())
        return;
    if (VerticalLine) {
        // The line sits just before the centre: width 8 from x 0 puts it at x 3. It stops two
        // pixels short at each end. Non-flat looks add a highlight line beside it.
        const int x = R.left() + R.width() / 2 - 1;
        const QRect line(x, R.top() + 2, 1, R.height() - 4);
        if (Style == bmsFlat) {
            P->fillRect(line, Sys(clBtnShadow));
        } else {
            P->fillRect(line, Sys(clBtnShadow));
            P->fillRect(line.translated(1, 0), Sys(clBtnHighlight));
        }
    } else {
        const int y = R.top() + R.height() / 2 - 1;
        const QRect line(R.left() + 2, y, R.width() - 4, 1);
        P->fillRect(line, Sys(clBtnShadow));
        if (Style != bmsFlat)
            P->fillRect(line.translated(0, 1), Sys(clBtnHighlight));
    }
}

void Triangle(QPainter *P, const QPoint &C, int Size, Qt::ArrowType Direction, const QColor &Color)
{
    // A filled triangle Size pixels deep, drawn row by row so it stays crisp.
    for (int k = 0; k < Size; ++k) {
        // Row k is 2*(Size-1-k)+1 wide, so Size 3 gives rows of 5, 3 and 1 pixels. A down arrow at
        // C runs from y C.y()-1 to its point at C.y()+1. Any direction other than down, up or
        // right draws a left arrow.
        const int half = Size - 1 - k;
        switch (Direction) {
        case Qt::DownArrow:
            P->fillRect(QRect(C.x() - half, C.y() - Size / 2 + k, 2 * half + 1, 1), Color);
            break;
        case Qt::UpArrow:
            P->fillRect(QRect(C.x() - half, C.y() + Size / 2 - k, 2 * half + 1, 1), Color);
            break;
        case Qt::RightArrow:
            P->fillRect(QRect(C.x() - Size / 2 + k, C.y() - half, 1, 2 * half + 1), Color);
            break;
        default:
            P->fillRect(QRect(C.x() + Size / 2 - k, C.y() - half, 1, 2 * half + 1), Color);
            break;
        }
    }
}

void Chevrons(QPainter *P, const QRect &R, bool VerticalBar, const QColor &Color)
{
    // Two chevrons 4 pixels apart, each of 1-pixel lines.
    const QPoint c = R.center();
    for (int k = 0; k < 2; ++k)
        for (int d = 0; d < 3; ++d) {
            if (!VerticalBar) {
                // As d goes from 0 to 2 each 2x1 pair steps one pixel forward and one pixel closer
                // to the centre line. The chevrons therefore point right, or down on vertical
                // bars.
                const int x = c.x() - 3 + k * 4 + d;
                P->fillRect(QRect(x - 1, c.y() - 2 + d, 2, 1), Color);
                P->fillRect(QRect(x - 1, c.y() + 2 - d, 2, 1), Color);
            } else {
                const int y = c.y() - 3 + k * 4 + d;
                P->fillRect(QRect(c.x() - 2 + d, y - 1, 1, 2), Color);
                P->fillRect(QRect(c.x() + 2 - d, y - 1, 1, 2), Color);
            }
        }
}

void Mark(QPainter *P, const QRect &R, TksBarManagerStyle Style, int State, bool Truncated, bool VerticalBar,
    const QColor &Bg)
{
    P->fillRect(R, Bg);
    const QColor text = Sys(clBtnText);
    // The standard look draws no frame or triangle, only chevrons when links are hidden.
    if (Style == bmsStandard) {
        if (Truncated)
            Chevrons(P, R, VerticalBar, text);
        return;
    }
    // State 0 has no frame. Flat uses the selection fill for both hot and dropped; the other looks
    // raise when hot and sink when dropped.
    if (State > 0) {
        if (Style == bmsFlat) {
            P->fillRect(R, SelectionBrush(Style));
            Frame(P, R, Sys(clHighlight));
        } else if (State == 1) {
            RaisedInner(P, R);
        } else {
            SunkenOuter(P, R);
        }
    }
    if (VerticalBar) {
        // The triangle sits four pixels in from the far edge, and the chevrons use the space
        // before it.
        Triangle(P, QPoint(R.right() - 4, R.center().y()), 3, Qt::RightArrow, text);
        if (Truncated)
            Chevrons(P, QRect(R.left(), R.top(), R.width() - 6, R.height()), true, text);
    } else {
        Triangle(P, QPoint(R.center().x(), R.bottom() - 4), 3, Qt::DownArrow, text);
        if (Truncated)
            Chevrons(P, QRect(R.left(), R.top() + 1, R.width(), 8), false, text);
    }
}

void ButtonFrame(
    QPainter *P, const QRect &Rect, TksBarManagerStyle Style, const TksButtonState &S, const QColor &Bg)
{
    QRect R = Rect;
    // A lowered button gets an outer ring, and everything else is drawn one pixel inside it.
    if (S.Lowered) {
        if (Style == bmsFlat)
            Frame(P, R, Sys(clBtnShadow));
        else
            SunkenOuter(P, R);
        R.adjust(1, 1, -1, -1);
    }
    // Disabled buttons ignore selection and pressing, but Down still shows.
    const bool selected = S.Selected && !S.Disabled;
    const bool pressed = S.Pressed && !S.Disabled;
    if (Style == bmsFlat) {
        // Flat precedence: pressed, or down while hot, gets the dark fill; then hot; then down
        // alone on the light fill.
        if (pressed || (S.Down && selected)) {
            P->fillRect(R, DarkBrush(Style));
            Frame(P, R, Sys(clHighlight));
        } else if (selected) {
            P->fillRect(R, SelectionBrush(Style));
            Frame(P, R, Sys(clHighlight));
        } else if (S.Down) {
            P->fillRect(R, LightBrush(Style));
            Frame(P, R, Sys(clHighlight));
        } else {
            P->fillRect(R, Bg);
        }
        return;
    }
    // Outside flat, Down takes precedence over pressed and hot and is drawn sunken on the checker.
    if (S.Down) {
        P->fillRect(R, LightBrush(Style));
        SunkenOuter(P, R);
    } else if (pressed) {
        P->fillRect(R, Bg);
        SunkenOuter(P, R);
    } else if (selected) {
        P->fillRect(R, Bg);
        RaisedInner(P, R);
    } else {
        P->fillRect(R, Bg);
    }
}

void DropDownPart(QPainter *P, const QRect &Rect, TksBarManagerStyle Style, const TksButtonState &S,
    const QColor &Bg, bool InMenu)
{
    QRect R = Rect;
    const bool selected = S.Selected && !S.Disabled;
    if (Style == bmsFlat) {
        // In the flat look the part is widened one pixel to the left.
        R.adjust(-1, 0, 0, 0);
        const QBrush fill = S.Dropped ? DarkBrush(Style) : (selected ? SelectionBrush(Style) : QBrush(Bg));
        P->fillRect(R, fill);
        Frame(P, R, selected || S.Dropped ? Sys(clHighlight) : (InMenu ? Sys(clBtnShadow) : Bg));
    } else {
        P->fillRect(R, S.Down ? LightBrush(Style) : QBrush(Bg));
        if (S.Dropped)
            SunkenOuter(P, R);
        else if (selected)
            RaisedInner(P, R);
        else if (InMenu) {
            P->fillRect(QRect(R.left(), R.top() + 2, 1, R.height() - 4), Sys(clBtnShadow));
            P->fillRect(QRect(R.left() + 1, R.top() + 2, 1, R.height() - 4), Sys(clBtnHighlight));
        }
    }
    // When dropped in a raised look the arrow moves one pixel down-right, but only if the part is
    // wider than 9 pixels.
    const int shift = S.Dropped && Style != bmsFlat && R.width() > 9 ? 1 : 0;
    // The arrow depth is half of width minus 3, at least 3: width 11 gives 4, and width 7 gives 2,
    // raised to 3.
    const int size = std::max(3, (R.width() - 3) / 2);
    // QRect::center rounds left, so even widths are nudged right. Width 12 from x 0 has its centre
    // at 5, moved to 6.
    const QPoint c = R.center() + QPoint(shift + (R.width() % 2 ? 0 : 1), shift);
    if (S.Disabled) {
        if (Style != bmsFlat)
            Triangle(P, c + QPoint(1, 1), size, InMenu ? Qt::RightArrow : Qt::DownArrow, Sys(clBtnHighlight));
        Triangle(P, c, size, InMenu ? Qt::RightArrow : Qt::DownArrow, Sys(clBtnShadow));
    } else {
        Triangle(P, c, size, InMenu ? Qt::RightArrow : Qt::DownArrow, Sys(clBtnText));
    }
}

QPixmap Silhouette(const QPixmap &Pixmap, const QColor &Color)
{
    // Works on an ARGB32 copy, so the source pixmap is unchanged. Color is applied opaque because
    // rgb() carries full alpha.
    QImage image = Pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Light pixels fall out of the relief, as on a monochrome mask.
            const QRgb p = line[x];
            // A pixel is solid when its alpha is above 96 and its grey value is below 200.
            const bool solid = qAlpha(p) > 96 && qGray(p) < 200;
            line[x] = solid ? Color.rgb() : qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

void Glyph(QPainter *P, const QRect &Square, const QPixmap &Pixmap, TksBarManagerStyle Style,
    const TksButtonState &S)
{
    if (Pixmap.isNull())
        return;
    // The device-independent size centres high-DPI pixmaps correctly. A glyph larger than Square
    // gets a negative offset and overhangs it evenly.
    const QSize size = Pixmap.deviceIndependentSize().toSize();
    QPoint at(Square.left() + (Square.width() - size.width()) / 2,
        Square.top() + (Square.height() - size.height()) / 2);
    // Disabled glyphs show only silhouettes, never the pixmap's own colours; flat skips the
    // highlight copy.
    if (S.Disabled) {
        if (Style != bmsFlat)
            P->drawPixmap(at + QPoint(1, 1), Silhouette(Pixmap, Sys(clBtnHighlight)));
        P->drawPixmap(at, Silhouette(Pixmap, Sys(clBtnShadow)));
        return;
    }
    // Raised looks move the glyph one pixel down-right for Down and again for Pressed, two pixels
    // when both hold.
    if (Style != bmsFlat) {
        if (S.Down)
            at += QPoint(1, 1);
        if (S.Pressed)
            at += QPoint(1, 1);
    } else if (S.Selected && !S.Pressed && !S.Dropped) {
        P->drawPixmap(at + QPoint(1, 1), Silhouette(Pixmap, Sys(clBtnShadow)));
        at -= QPoint(1, 1);
    }
    P->drawPixmap(at, Pixmap);
}

// A single & is dropped and && becomes one literal &. E&xit gives Exit, Save && Quit gives Save &
// Quit, and a trailing & disappears.
QString StripAccelerator(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (int i = 0; i < Text.size(); ++i) {
        if (Text.at(i) == QLatin1Char('&')) {
            if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += Text.at(i);
    }
    return out;
}

void Caption(QPainter *P, const QRect &R, const QString &Text, TksBarManagerStyle Style, bool Disabled,
    int Flags, bool Rotated)
{
    P->save();
    QRect r = R;
    if (Rotated) {
        // Text runs top to bottom: turn the painter 90 degrees clockwise around the rectangle.
        P->translate(R.right() + 1, R.top());
        P->rotate(90);
        r = QRect(0, 0, R.height(), R.width());
    }
    const int flags = Flags | Qt::TextShowMnemonic;
    // Outside flat, disabled text is embossed: a highlight copy one pixel down-right, then the
    // shadow copy drawn below. Flat uses the grey-text colour instead.
    if (Disabled && Style != bmsFlat) {
        P->setPen(Sys(clBtnHighlight));
        P->drawText(r.translated(1, 1), flags, Text);
        P->setPen(Sys(clBtnShadow));
    } else {
        P->setPen(Disabled ? Sys(clGrayText) : Sys(clBtnText));
    }
    P->drawText(r, flags, Text);
    P->restore();
}

void CaptionButtonGlyph(QPainter *P, const QRect &R, TksCaptionButtonKind Kind, const QColor &Color)
{
    // Glyphs are built from whole pixels so that they stay crisp at every size.
    const int w = R.width(), h = R.height();
    switch (Kind) {
    case cbkMinimize: {
        // Minimize is a 2-pixel bar near the bottom, half the width but at least 4 wide.
        const int bw = std::max(4, w / 2);
        P->fillRect(QRect(R.left() + (w - bw) / 2, R.bottom() - h / 4 - 1, bw, 2), Color);
        break;
    }
    case cbkRestore: {
        // Restore draws two windows of side s, the back one up-right. Only the back's top, right
        // side and a bottom stub beyond the front window are drawn, so the front frame with its
        // double top line stays unbroken.
        const int s = std::max(5, std::min(w, h) / 2 + 1);
        const QRect back(R.left() + (w - s) / 2 + 1, R.top() + (h - s) / 2 - 1, s, s);
        const QRect front = back.translated(-2, 2);
        P->fillRect(QRect(back.left(), back.top(), back.width(), 2), Color);
        P->fillRect(QRect(back.right(), back.top(), 1, back.height()), Color);
        P->fillRect(QRect(front.right() + 1, back.bottom(), back.right() - front.right(), 1), Color);
        Frame(P, front, Color);
        P->fillRect(QRect(front.left(), front.top() + 1, front.width(), 1), Color);
        break;
    }
    case cbkClose: {
        // Close is two diagonals of 2x1 steps across a square whose side is the smaller side less
        // 5, at least 4.
        const int s = std::max(4, std::min(w, h) - 5);
        const int x0 = R.left() + (w - s) / 2, y0 = R.top() + (h - s) / 2;
        for (int i = 0; i < s; ++i) {
            P->fillRect(QRect(x0 + i, y0 + i, 2, 1), Color);
            P->fillRect(QRect(x0 + s - 1 - i, y0 + i, 2, 1), Color);
        }
        break;
    }
    }
}

void CaptionButton(
    QPainter *P, const QRect &R, TksCaptionButtonKind Kind, bool Flat, bool Pressed, bool Disabled)
{
    QRect face = R;
    // Flat leaves a one-pixel ring around the face for the caller. Otherwise the button draws its
    // own two-pixel edge, or a dark double ring when pressed.
    if (Flat) {
        face = R.adjusted(1, 1, -1, -1);
        P->fillRect(face, Sys(clBtnFace));
    } else {
        P->fillRect(R, Sys(clBtnFace));
        if (Pressed) {
            Frame(P, R, Sys(cl3DDkShadow));
            Frame(P, R.adjusted(1, 1, -1, -1), Sys(clBtnShadow));
        } else {
            RaisedEdge(P, R);
        }
        face = R.adjusted(2, 2, -2, -2);
    }
    // An enabled pressed glyph moves one pixel down-right.
    const QRect glyph = face.translated(Pressed && !Disabled ? 1 : 0, Pressed && !Disabled ? 1 : 0);
    if (Disabled) {
        CaptionButtonGlyph(P, glyph.translated(1, 1), Kind, Sys(clBtnHighlight));
        CaptionButtonGlyph(P, glyph, Kind, Sys(clBtnShadow));
    } else {
        CaptionButtonGlyph(P, glyph, Kind, Sys(clBtnText));
    }
}

} // namespace ksBarPainter
