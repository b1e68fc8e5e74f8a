// animgen OUTPUT.avi: writes the demo's animation, a busy wheel of eight dots whose dark head
// goes round once in 24 frames, as an RLE8 clip with the top-left colour as the key that an
// animation control leaves transparent.

#include "controls/ksAviFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>
#include <cstdio>

namespace {

constexpr int Side = 32;
constexpr int Frames = 24;
constexpr int Dots = 8;

// Index 0 is the key colour; then a ramp from the light tail to the dark head of the wheel.
QVector<QRgb> Palette()
{
    QVector<QRgb> colors {qRgb(255, 0, 255)};
    const QColor tail(214, 222, 235), head(24, 64, 140);
    constexpr int steps = 16;
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / (steps - 1);
        colors.append(qRgb(int(tail.red() + (head.red() - tail.red()) * t),
            int(tail.green() + (head.green() - tail.green()) * t),
            int(tail.blue() + (head.blue() - tail.blue()) * t)));
    }
    return colors;
}

QImage Frame(int N, const QVector<QRgb> &Colors)
{
    QImage image(Side, Side, QImage::Format_Indexed8);
    image.setColorTable(Colors);
    image.fill(0);
    // The head moves a third of a dot per frame; each dot is as dark as it is close behind it.
    const double head = double(N) * Dots / Frames;
    for (int d = 0; d < Dots; ++d) {
        double behind = head - d;
        while (behind < 0)
            behind += Dots;
        const int shade = qBound(1, 16 - int(behind * 2.2), 16);
        const double angle = 2 * M_PI * d / Dots - M_PI / 2;
        const int cx = Side / 2 + qRound(11 * qCos(angle)), cy = Side / 2 + qRound(11 * qSin(angle));
        // Solid discs, no blending: every pixel is one of the palette's colours.
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                if (x * x + y * y <= 10)
                    image.setPixel(cx + x, cy + y, uint(shade));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: animgen OUTPUT.avi\n");
        return 2;
    }
    const QVector<QRgb> colors = Palette();
    QList<QImage> frames;
    for (int i = 0; i < Frames; ++i)
        frames.append(Frame(i, colors));
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(WriteAvi8(frames, colors, 80, true)) < 0
        || !out.commit()) {
        std::fprintf(stderr, "animgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
