/*
 * Paints 16-pixel combo glyphs and font-kind marks with QPainter into transparent images and hands
 * them out as pixmaps cached by glyph id. Glyph(TGlyph) draws a glyph on its first request and
 * returns the cached copy after that. Glyph(name) matches a resource name without regard to case
 * and returns a null pixmap for an unknown name. The first Glyph call registers a post routine
 * that empties the cache, so no cached pixmap outlives the application object.
 */
#include "baritems/ksBarComboGlyphs.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPolygon>

namespace ksBarComboGlyphs {

namespace {

// Side length of each glyph image in pixels; every drawing coordinate below assumes it.
constexpr int kSize = 16;

// The small down arrow of a combo in the glyph's bottom-right corner.
void ComboArrow(QPainter &P)
{
    // Rows 5, 3 and 1 px wide, each centred on x 13, form a downward triangle over rows 11 to 13.
    P.fillRect(QRect(11, 11, 5, 1), Qt::black);
    P.fillRect(QRect(12, 12, 3, 1), Qt::black);
    P.fillRect(QRect(13, 13, 1, 1), Qt::black);
}

void DrawColorCombo(QPainter &P)
{
    const QColor colors[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255), QColor(255, 220, 0)};
    for (int i = 0; i < 4; ++i) {
        // Four 5x5 squares in a 2x2 grid at offsets 1 and 6, inside the frame drawn next.
        const QRect r(1 + (i % 2) * 5, 1 + (i / 2) * 5, 5, 5);
        P.fillRect(r, colors[i]);
    }
    P.setPen(QColor(64, 64, 64));
    P.drawRect(QRect(0, 0, 10, 10));
    ComboArrow(P);
}

void DrawFontNameCombo(QPainter &P)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    font.setBold(true);
    P.setFont(font);
    P.setPen(QColor(0, 0, 128));
    // The letter is centred in a 12x14 box starting at y -1, leaving the bottom-right corner for
    // the arrow.
    P.drawText(QRect(0, -1, 12, 14), Qt::AlignCenter, QStringLiteral("A"));
    ComboArrow(P);
}

void DrawDateCombo(QPainter &P)
{
    P.fillRect(QRect(1, 2, 12, 11), Qt::white);
    P.fillRect(QRect(1, 2, 12, 3), QColor(192, 0, 0));
    P.setPen(QColor(64, 64, 64));
    P.drawRect(QRect(1, 2, 11, 10));
    // Day dots every 2 px: 5 columns across 3 rows.
    for (int y = 6; y <= 10; y += 2)
        for (int x = 3; x <= 11; x += 2)
            P.fillRect(QRect(x, y, 1, 1), QColor(64, 64, 64));
    // Two 1x2 marks rising above the red header bar.
    P.fillRect(QRect(3, 1, 1, 2), Qt::black);
    P.fillRect(QRect(10, 1, 1, 2), Qt::black);
    ComboArrow(P);
}

void DrawTreeViewCombo(QPainter &P)
{
    P.setPen(QColor(128, 128, 128));
    // Connector lines from the top node down to the two child nodes.
    P.drawLine(3, 4, 3, 11);
    P.drawLine(3, 7, 6, 7);
    P.drawLine(3, 11, 6, 11);
    const QColor node(0, 96, 192);
    P.fillRect(QRect(1, 1, 5, 4), node);
    P.fillRect(QRect(6, 5, 5, 4), QColor(224, 160, 0));
    P.fillRect(QRect(6, 9, 4, 4), QColor(224, 160, 0));
    ComboArrow(P);
}

void DrawImageCombo(QPainter &P)
{
    const QRect frame(0, 1, 12, 10);
    P.fillRect(frame, QColor(150, 200, 255));
    QPolygon hill;
    // The ground outline runs from the bottom-left corner across to the right edge at y 10.
    hill << QPoint(0, 10) << QPoint(4, 5) << QPoint(7, 8) << QPoint(9, 6) << QPoint(11, 10);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 140, 0));
    P.drawPolygon(hill);
    P.setBrush(QColor(255, 210, 0));
    P.drawEllipse(QRect(7, 2, 3, 3));
    P.setBrush(Qt::NoBrush);
    P.setPen(QColor(64, 64, 64));
    P.drawRect(frame.adjusted(0, 0, -1, -1));
    ComboArrow(P);
}

// A small table of rows with the current one highlighted: a list of records.
void DrawLookupCombo(QPainter &P)
{
    const QRect table(0, 1, 12, 10);
    P.fillRect(table, Qt::white);
    // The highlighted row is a dark band across the table.
    P.fillRect(QRect(1, 4, 10, 3), QColor(0, 0, 128));
    P.setPen(QColor(128, 128, 128));
    P.drawLine(5, 2, 5, 9);
    P.setPen(QColor(64, 64, 64));
    P.drawRect(table.adjusted(0, 0, -1, -1));
    ComboArrow(P);
}

// Two overlapping T's, the outline fonts' mark.
void DrawTrueType(QPainter &P)
{
    // Each T is a 7x2 bar with a 3x9 stem centred under it.
    auto t = [&](int x, int y, const QColor &c) {
        P.fillRect(QRect(x, y, 7, 2), c);
        P.fillRect(QRect(x + 2, y, 3, 9), c);
    };
    t(1, 2, QColor(128, 128, 128));
    // The second T is offset by (5,3) and drawn last, so black covers grey where they overlap.
    t(6, 5, Qt::black);
}

// A letter built from square dots, the mark of bitmap fonts.
void DrawNonTrueType(QPainter &P)
{
    static const char *const rows[] = {
        "..###..",
        ".#...#.",
        ".....#.",
        "..####.",
        ".#...#.",
        ".#..##.",
        "..##.#.",
    };
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (rows[y][x] == '#')
                P.fillRect(QRect(1 + x * 2, 2 + y * 2 - 1, 2, 2), QColor(0, 0, 128));
}

QImage Draw(TGlyph Which)
{
    // Premultiplied ARGB filled with transparent leaves every undrawn pixel clear.
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter P(&image);
    // An id not listed here leaves the image fully transparent.
    switch (Which) {
    case gColorCombo:
        DrawColorCombo(P);
        break;
    case gFontNameCombo:
        DrawFontNameCombo(P);
        break;
    case gDateCombo:
        DrawDateCombo(P);
        break;
    case gTreeViewCombo:
        DrawTreeViewCombo(P);
        break;
    case gImageCombo:
        DrawImageCombo(P);
        break;
    case gLookupCombo:
        DrawLookupCombo(P);
        break;
    case gTrueTypeFont:
        DrawTrueType(P);
        break;
    case gNonTrueTypeFont:
        DrawNonTrueType(P);
        break;
    }
    // The painter is ended before the image is returned, so the drawing is finished.
    P.end();
    return image;
}

QHash<int, QPixmap> &Cache()
{
    static QHash<int, QPixmap> cache;
    return cache;
}

// Pixmaps must not outlive the application object: the cache is emptied while it exists.
void ClearCache()
{
    Cache().clear();
}

} // namespace

QPixmap Glyph(TGlyph Which)
{
    static bool registered = false;
    // std::exchange makes sure the cache clean-up is registered only on the first call.
    if (!std::exchange(registered, true))
        qAddPostRoutine(ClearCache);
    auto it = Cache().find(int(Which));
    // Drawn once per id; later calls return the cached pixmap.
    if (it == Cache().end())
        it = Cache().insert(int(Which), QPixmap::fromImage(Draw(Which)));
    return *it;
}

QPixmap Glyph(const QString &ResourceName)
{
    static const QHash<QString, TGlyph> names = {
        {QStringLiteral("KSBARCOLORCOMBO"), gColorCombo},
        {QStringLiteral("KSBARFONTNAMECOMBO"), gFontNameCombo},
        {QStringLiteral("KSBARDATECOMBO"), gDateCombo},
        {QStringLiteral("KSBARTREEVIEWCOMBO"), gTreeViewCombo},
        {QStringLiteral("KSBARIMAGECOMBO"), gImageCombo},
        {QStringLiteral("KSBARLOOKUPCOMBO"), gLookupCombo},
        {QStringLiteral("KSBARTRUETYPEFONT"), gTrueTypeFont},
        {QStringLiteral("KSBARNONTRUETYPEFONT"), gNonTrueTypeFont},
    };
    // The name is upper-cased before lookup, so the match ignores case; an unknown name yields a
    // null pixmap.
    const auto it = names.constFind(ResourceName.toUpper());
    return it == names.constEnd() ? QPixmap() : Glyph(*it);
}

} // namespace ksBarComboGlyphs
