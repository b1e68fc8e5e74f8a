// The page control against QTabWidget on the same work: build N pages and paint, then switch
// through every page, painting after each switch. Ours lays the tabs out on several rows;
// QTabWidget keeps one scrolling row. Prints the times and the ratio ours / QTabWidget.

#include "bench/common/Timing.h"
#include "controls/ksPageControl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <cstdio>
#include <functional>

namespace {

// FillOurs and FillPeer give both controls this size and N captioned pages. main times them in
// turns with BestInTurns. It first builds, fills and paints fresh controls inside each timed call,
// then switches pages on one control of each that was built outside the timer. All painting goes
// through render into one image of this size.
const QSize kSize(1200, 900);

using BenchTiming::BestInTurns;
using BenchTiming::Millis;

void Paint(QWidget *W, QImage &Canvas)
{
    W->render(&Canvas);
}

void FillOurs(TksPageControl &Pc, int Count)
{
    Pc.SetStyle(kstsTabs);
    // Asks for tabs on several rows. main checks the row count after the first paint.
    Pc.SetMultiLine(true);
    Pc.resize(kSize);
    for (int i = 0; i < Count; ++i)
        (new TksTabSheet(&Pc))->SetCaption(QStringLiteral("Page %1").arg(i));
}

void FillPeer(QTabWidget &Tw, int Count)
{
    Tw.resize(kSize);
    for (int i = 0; i < Count; ++i)
        Tw.addTab(new QWidget, QStringLiteral("Page %1").arg(i));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("page control vs QTabWidget, %dx%d, best of 5 runs in turns, times in ms\n", kSize.width(),
        kSize.height());
    std::printf("%6s %-22s %10s %10s %8s\n", "pages", "work", "ours", "QTabWidget", "ratio");
    const int runs = 5;
    for (int count : {100, 250, 500}) {
        QImage canvas(kSize, QImage::Format_ARGB32_Premultiplied);
        double ours, peer;
        BestInTurns(
            runs, ours, peer,
            [&] {
                TksPageControl pc;
                FillOurs(pc, count);
                Paint(&pc, canvas);
            },
            [&] {
                QTabWidget tw;
                FillPeer(tw, count);
                Paint(&tw, canvas);
            });
        std::printf("%6d %-22s %10.2f %10.2f %8.2f\n", count, "build and paint", ours, peer, ours / peer);

        // These controls are built and painted once before timing, so the switch runs include
        // neither construction nor first layout.
        TksPageControl pc;
        FillOurs(pc, count);
        Paint(&pc, canvas);
        QTabWidget tw;
        FillPeer(tw, count);
        Paint(&tw, canvas);
        if (pc.TabLayout().RowCount < 2)
            std::fprintf(stderr, "expected several rows of tabs, got %d\n", pc.TabLayout().RowCount);
        BestInTurns(
            runs, ours, peer,
            [&] {
                for (int i = 0; i < count; ++i) {
                    // (i + 1) % count steps to the next page and wraps the last one to 0. With 100
                    // pages a run shows pages 1, 2, ..., 99 and then 0.
                    pc.SetActivePage(pc.Pages((i + 1) % count));
                    Paint(&pc, canvas);
                }
            },
            [&] {
                for (int i = 0; i < count; ++i) {
                    tw.setCurrentIndex((i + 1) % count);
                    Paint(&tw, canvas);
                }
            });
        // Every run ends on page 0, so after any number of runs both controls must show their
        // first page.
        if (pc.ActivePage() != pc.Pages(0) || tw.currentIndex() != 0)
            std::fprintf(stderr, "page switching went wrong\n");
        std::printf("%6d %-22s %10.2f %10.2f %8.2f\n", count, "switch every page", ours, peer, ours / peer);
    }
    return 0;
}
