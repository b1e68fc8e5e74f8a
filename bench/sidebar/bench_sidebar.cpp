// A group of 10,000 items painted and scrolled from top to bottom, and 100,000 hit tests,
// against a QListWidget in icon mode holding the same items, in the same run.

#include "platform/ImageList.h"
#include "sidebar/SideBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

namespace {
// The side bar's first of two groups and a QListWidget in static, unwrapped, top-to-bottom icon
// mode get the same 10,000 captions and 8 coloured 32x32 images. Each test runs in full on the
// side bar and then on the list, timed by one QElapsedTimer, so the two are measured one after the
// other rather than in turns. All paints go through render into one canvas, after an untimed
// warm-up paint of each widget.
constexpr int kItems = 10000;
constexpr int kHits = 100000;
const QSize kSize(157, 600);

double Milliseconds(const QElapsedTimer &t)
{
    // Turns nanoseconds into fractional milliseconds, so 2,500,000 ns is 2.5 ms.
    return double(t.nsecsElapsed()) / 1e6;
}

void Report(const char *what, double ours, double peer, int count)
{
    // A list time of 0 prints ratio 0 rather than dividing by zero. Per-operation microseconds are
    // 1000 * ms / count, so 50 ms over 10,000 items is 5 us.
    std::printf("%-34s side bar %9.2f ms (%7.3f us each)  QListWidget %9.2f ms (%7.3f us each)  ratio %.2f\n",
        what, ours, 1000.0 * ours / count, peer, 1000.0 * peer / count, peer > 0 ? ours / peer : 0.0);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TImageList images(nullptr, 32, 32);
    QList<QIcon> icons;
    for (int i = 0; i < 8; ++i) {
        QPixmap pm(32, 32);
        pm.fill(QColor::fromHsv(i * 45, 180, 220));
        images.Add(pm);
        icons << QIcon(pm);
    }

    TksSideBar bar;
    bar.SetAnimateGroupSwitch(false);
    bar.SetLargeImages(&images);
    bar.resize(kSize);
    TksSideGroup *group = bar.Groups()->Add();
    group->SetCaption(QStringLiteral("Ten thousand"));
    bar.Groups()->Add()->SetCaption(QStringLiteral("Other"));
    group->Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) {
        TksSideBarItem *item = group->Items()->Add();
        item->SetCaption(QStringLiteral("Item %1").arg(i));
        // Cycles through the 8 images, as the list's items cycle through icons made from the same
        // pixmaps.
        item->SetLargeImage(i % 8);
    }
    group->Items()->EndUpdate();

    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(false);
    list.setMovement(QListView::Static);
    list.setUniformItemSizes(true);
    list.setIconSize(QSize(32, 32));
    list.resize(kSize);
    for (int i = 0; i < kItems; ++i)
        list.addItem(new QListWidgetItem(icons[i % 8], QStringLiteral("Item %1").arg(i)));

    bar.show();
    list.show();
    // Handles the events from showing both widgets before anything is rendered.
    app.processEvents();

    QImage canvas(kSize, QImage::Format_ARGB32_Premultiplied);
    // Warm-up: fonts, glyph caches and the list's item layout.
    bar.render(&canvas);
    list.render(&canvas);

    // Full-window paints at the top.
    constexpr int kPaints = 500;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kPaints; ++i)
        bar.render(&canvas);
    const double barPaint = Milliseconds(t);
    t.restart();
    for (int i = 0; i < kPaints; ++i)
        list.render(&canvas);
    const double listPaint = Milliseconds(t);

    // Scrolling one item at a time from the top to the bottom, painting each step.
    t.restart();
    for (int i = 0; i < kItems; ++i) {
        // Each step puts item i at the top of the group, as PositionAtTop does for the list below.
        group->SetTopVisibleItem(i);
        bar.render(&canvas);
    }
    const double barScroll = Milliseconds(t);
    t.restart();
    for (int i = 0; i < kItems; ++i) {
        list.scrollToItem(list.item(i), QAbstractItemView::PositionAtTop);
        list.render(&canvas);
    }
    const double listScroll = Milliseconds(t);

    // Hit tests at the same random points, in the middle of the group.
    group->SetTopVisibleItem(kItems / 2);
    list.scrollToItem(list.item(kItems / 2), QAbstractItemView::PositionAtTop);
    QList<QPoint> points;
    // A fixed seed and one shared list give both views the same 100,000 points.
    QRandomGenerator rng(7);
    for (int i = 0; i < kHits; ++i)
        points << QPoint(rng.bounded(kSize.width()), rng.bounded(kSize.height()));
    int hitsBar = 0, hitsList = 0;
    t.restart();
    for (const QPoint &p : points)
        hitsBar += bar.ItemAtPos(p.x(), p.y()) != nullptr;
    const double barHits = Milliseconds(t);
    t.restart();
    for (const QPoint &p : points)
        hitsList += list.indexAt(p).isValid();
    const double listHits = Milliseconds(t);

    std::printf("bench-sidebar: %d items, %dx%d window (ratio = side bar / QListWidget; below 1 is faster)\n",
        kItems, kSize.width(), kSize.height());
    Report("full-window paint", barPaint, listPaint, kPaints);
    Report("scroll top to bottom, paint each", barScroll, listScroll, kItems);
    Report("ItemAtPos vs indexAt", barHits, listHits, kHits);
    std::printf("hits: side bar %d, QListWidget %d of %d points\n", hitsBar, hitsList, kHits);
    // Mean time of one paint. For example, 500 paints in 1000 ms give 2.000 ms.
    std::printf("one full-window paint: %.3f ms (frame budget 16.7 ms)\n", barPaint / kPaints);
    return 0;
}
