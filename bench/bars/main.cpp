// bench-bars: our docked toolbars against Qt's own on the same work.
//
// Step 1: lay out and paint once a form with 20 docked bars of N/20 links each.
// Step 2: switch 100 items' visibility under the manager's redraw lock and lay out again.
// The peer is a QMainWindow with 20 QToolBars of N/20 QActions: shown and painted, then 100
// actions switched and the layout re-run. Each step prints our time over Qt's, at 1,000 and
// 10,000 links, so that the growth shows.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarDock.h"
#include "platform/ImageList.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>
#include <cstdio>
#include <memory>

namespace {

// Links are split over the bars by integer division: 1,000 links give 50 per bar and 10,000 give
// 500. Any remainder would be created but never linked.
constexpr int Bars = 20;
constexpr int Switched = 100;

// Each glyph is a 16x16 square of one colour with hue (I*37)%360. I=0 gives 0, I=1 gives 37 and
// I=7 gives 259, so the eight glyphs differ.
QPixmap Glyph(int I)
{
    QPixmap pm(16, 16);
    pm.fill(QColor::fromHsv((I * 37) % 360, 180, 200));
    return pm;
}

// Drains deferred deletes and pending events, then forces the top layout to run. Work queued
// before a timed span is then not billed to it, and work queued inside one finishes before its
// clock stops.
void Flush(QWidget *W)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (W->layout())
        W->layout()->activate();
}

// Paints every window of the form once, as the first show would.
void PaintOnce(QWidget *W)
{
    QImage target(W->size(), QImage::Format_RGB32);
    W->render(&target);
}

struct Times
{
    double Layout = 0, Relayout = 0;
};

// Buttons and images are made before the clock starts, so only creating, linking, docking and the
// first paint are timed. Every object is parented to the form and is destroyed with it on return.
// Times are in milliseconds.
Times Ours(int Links)
{
    Times t;
    QElapsedTimer timer;
    auto form = std::make_unique<QWidget>();
    form->resize(1200, 800);
    auto *manager = new TksBarManager(form.get());
    auto *images = new TImageList(form.get(), 16, 16);
    for (int i = 0; i < 8; ++i)
        images->Add(Glyph(i));
    manager->SetImages(images);
    TksBarPresentation::Install(manager);
    QList<TksBarItem *> items;
    const int perBar = Links / Bars;
    for (int i = 0; i < Links; ++i) {
        auto *button = new TksBarButton(form.get());
        button->SetCaption(QStringLiteral("Command %1").arg(i));
        button->SetImageIndex(i % 8);
        items.append(button);
    }
    form->show();
    Flush(form.get());
    timer.start();
    // The lock is held across all 20 bars, and the unlock and Flush that follow it fall inside the
    // timed span.
    manager->SetLockUpdate(true);
    for (int b = 0; b < Bars; ++b) {
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(QStringLiteral("Bar %1").arg(b));
        // Bars go in rows of four: bars 0-3 take row 0, bars 4-7 row 1, and so on up to row 4.
        // Bars 4, 9, 14 and 19 dock left.
        bar->SetRow(b / 4);
        bar->SetOneOnRow(b % 4 == 0);
        for (int k = 0; k < perBar; ++k) {
            TksBarItemLink *link = bar->ItemLinks()->Add();
            link->SetItem(items.at(b * perBar + k));
            link->SetBeginGroup(k % 10 == 0);
        }
        bar->SetDockingStyle(b % 5 == 4 ? dsLeft : dsTop);
        bar->SetVisible(true);
    }
    manager->SetLockUpdate(false);
    Flush(form.get());
    PaintOnce(form.get());
    t.Layout = timer.nsecsElapsed() / 1e6;

    timer.restart();
    manager->SetLockUpdate(true);
    for (int i = 0; i < Switched; ++i) {
        // With 1,000 items, i=1 picks 919 and i=2 picks 838. 7919 shares no factor with 1,000 or
        // 10,000, so the 100 picks are distinct.
        TksBarItem *item = items.at((i * 7919) % items.size());
        item->SetVisible(item->Visible() == ivAlways ? ivNever : ivAlways);
    }
    manager->SetLockUpdate(false);
    Flush(form.get());
    PaintOnce(form.get());
    t.Relayout = timer.nsecsElapsed() / 1e6;
    return t;
}

Times Peer(int Links)
{
    Times t;
    QElapsedTimer timer;
    auto window = std::make_unique<QMainWindow>();
    window->resize(1200, 800);
    window->setCentralWidget(new QWidget);
    QList<QAction *> actions;
    const int perBar = Links / Bars;
    for (int i = 0; i < Links; ++i) {
        auto *action = new QAction(QIcon(Glyph(i % 8)), QStringLiteral("Command %1").arg(i), window.get());
        actions.append(action);
    }
    window->show();
    Flush(window.get());
    timer.start();
    for (int b = 0; b < Bars; ++b) {
        auto *bar = new QToolBar(QStringLiteral("Bar %1").arg(b), window.get());
        for (int k = 0; k < perBar; ++k) {
            if (k % 10 == 0 && k > 0)
                bar->addSeparator();
            bar->addAction(actions.at(b * perBar + k));
        }
        // A break before bars 4, 8, 12 and 16 starts a new line in the area the bar joins, to
        // match our rows of four.
        if (b % 4 == 0 && b > 0)
            window->addToolBarBreak(b % 5 == 4 ? Qt::LeftToolBarArea : Qt::TopToolBarArea);
        window->addToolBar(b % 5 == 4 ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
    }
    Flush(window.get());
    PaintOnce(window.get());
    t.Layout = timer.nsecsElapsed() / 1e6;

    timer.restart();
    // Updates are re-enabled before Flush, so the peer's relayout and paint are timed, as ours are
    // after the unlock.
    window->setUpdatesEnabled(false);
    for (int i = 0; i < Switched; ++i) {
        QAction *action = actions.at((i * 7919) % actions.size());
        action->setVisible(!action->isVisible());
    }
    window->setUpdatesEnabled(true);
    Flush(window.get());
    PaintOnce(window.get());
    t.Relayout = timer.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("%-8s %-28s %12s %12s %8s\n", "links", "step", "ours ms", "Qt ms", "ratio");
    // At each size the peer runs before ours. A ratio above 1 means ours took longer.
    for (int links : {1000, 10000}) {
        const Times peer = Peer(links);
        const Times ours = Ours(links);
        std::printf("%-8d %-28s %12.1f %12.1f %8.2f\n", links, "lay out + first paint", ours.Layout,
            peer.Layout, ours.Layout / peer.Layout);
        std::printf("%-8d %-28s %12.1f %12.1f %8.2f\n", links, "100 visibility switches", ours.Relayout,
            peer.Relayout, ours.Relayout / peer.Relayout);
        std::fflush(stdout);
    }
    return 0;
}
