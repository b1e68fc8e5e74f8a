// Dragging a link in customizing mode against moving an action of a QToolBar, on the same
// bars, in the same run: 20 bars of 500 links (actions) each.
//   ours  one link dragged across 100 insertion points of a bar: at each the target, the drop
//         place and the cursor are found and the insertion mark is moved and painted; then
//         the link is dropped;
//   peer  at each of the same 100 steps one action of the QToolBar is moved to the next place
//         and the toolbar laid out and painted again.
// Prints the mean and worst time of a step on each side and the ratio of the means; every
// step a user waits for should stay under one frame (16.7 ms).

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarDock.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timing.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <cstdio>
#include <memory>

namespace {

using BenchTiming::Millis;

constexpr int Bars = 20;
constexpr int Links = 500;
constexpr int Steps = 100;

// Counts the paints a widget gets, to show that each step painted.
class PaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

struct Result
{
    double Total = 0, Worst = 0;
    void Add(double Ms)
    {
        Total += Ms;
        Worst = std::max(Worst, Ms);
    }
    double Mean() const { return Total / Steps; }
};

struct OurBars
{
    OurBars()
    {
        form = std::make_unique<QWidget>();
        form->resize(1900, 1000);
        manager = new TksBarManager(form.get());
        manager->SetUseSystemFont(false);
        manager->SetStyle(bmsEnhanced);
        TksBarPresentation::Install(manager);
        manager->SetLockUpdate(true);
        for (int b = 0; b < Bars; ++b) {
            TksBar *bar = manager->Bars()->Add();
            bar->SetCaption(QStringLiteral("Bar %1").arg(b));
            bar->SetMultiLine(true);
            bar->SetOneOnRow(true);
            bar->SetRow(b);
            bar->ItemLinks()->BeginUpdate();
            for (int i = 0; i < Links; ++i) {
                auto *button = new TksBarButton(form.get());
                button->SetCaption(QStringLiteral("C%1").arg(i));
                button->SetCategory(0);
                bar->ItemLinks()->Add()->SetItem(button);
            }
            bar->ItemLinks()->EndUpdate();
            bar->SetDockingStyle(dsTop);
            bar->SetVisible(true);
        }
        manager->SetLockUpdate(false);
        form->show();
        QCoreApplication::processEvents();
        // The wrapped bars stand far taller than a screen; a bar below the form's bottom would
        // be clipped away and never paint, so the form is made tall enough to show them all.
        int bottom = 0;
        for (int b = 0; b < Bars; ++b)
            if (auto *c = dynamic_cast<QWidget *>(manager->Bars()->Items(b)->Control()))
                bottom = std::max(bottom, c->mapTo(form.get(), QPoint(0, c->height())).y());
        form->resize(form->width(), bottom + 40);
        QCoreApplication::processEvents();
        manager->SetCustomizing(true);
        manager->CustomizingForm()->hide();
        QCoreApplication::processEvents();
    }
    ~OurBars()
    {
        TksBarCustomizing::Instance().CancelDrag();
        manager->SetCustomizing(false);
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
};

struct PeerBars
{
    PeerBars()
    {
        window.resize(1900, 1000);
        for (int b = 0; b < Bars; ++b) {
            auto *bar = new QToolBar(QStringLiteral("Bar %1").arg(b), &window);
            for (int i = 0; i < Links; ++i)
                bar->addAction(QStringLiteral("C%1").arg(i));
            window.addToolBarBreak();
            window.addToolBar(bar);
            bars.append(bar);
        }
        window.show();
        QCoreApplication::processEvents();
    }
    QMainWindow window;
    QList<QToolBar *> bars;
};

} // namespace

int main(int argc, char **argv)
{
    BenchOffscreen::Use();
    QApplication app(argc, argv);
    OurBars ours;
    PeerBars peer;

    // The middle bar; the first 101 links it shows give the insertion points.
    TksBar *bar = ours.manager->Bars()->Items(Bars / 2);
    auto *control = dynamic_cast<TksBarControl *>(bar->Control());
    PaintCounter paints;
    control->installEventFilter(&paints);
    TksBarItemLinks *links = bar->ItemLinks();
    QList<QPoint> points;
    for (int i = 1; i <= Steps; ++i) {
        const QRect r = links->Items(i)->ItemRect;
        points.append(control->mapToGlobal(QPoint(r.right() - 2, r.center().y())));
    }
    TksBarCustomizing &customizing = TksBarCustomizing::Instance();
    TksBarItemLink *dragged = links->Items(0);
    TksBarItem *draggedItem = dragged->Item();
    Result our;
    customizing.BeginLinkDrag(dragged, control->mapToGlobal(dragged->ItemRect.center()));
    QCoreApplication::processEvents();
    paints.Paints = 0;
    for (const QPoint &p : std::as_const(points))
        our.Add(Millis([&] {
            QWidget *mark = customizing.InsertionMarkWidget();
            const QRect before = mark ? mark->geometry() : QRect();
            customizing.DragTo(p, false);
            // What the move leaves to repaint: where the mark was and where it is.
            mark = customizing.InsertionMarkWidget();
            control->repaint(before.united(mark ? mark->geometry() : QRect()));
        }));
    const int ourPaints = paints.Paints;
    const double drop = Millis([&] {
        customizing.Drop(points.last(), false);
        QCoreApplication::processEvents();
    });
    const bool moved = links->Items(Steps)->Item() == draggedItem;

    QToolBar *toolbar = peer.bars.at(Bars / 2);
    PaintCounter peerPaints;
    toolbar->installEventFilter(&peerPaints);
    Result theirs;
    QAction *action = toolbar->actions().first();
    for (int i = 1; i <= Steps; ++i)
        theirs.Add(Millis([&] {
            const QList<QAction *> actions = toolbar->actions();
            toolbar->insertAction(actions.value(i + 1), action);
            toolbar->layout()->activate();
            toolbar->repaint();
        }));

    std::printf("%-22s %10s %10s %8s\n", "step", "mean ms", "worst ms", "paints");
    std::printf("%-22s %10.3f %10.3f %8d\n", "ours: drag step", our.Mean(), our.Worst, ourPaints);
    std::printf(
        "%-22s %10.3f %10.3f %8d\n", "QToolBar: move+layout", theirs.Mean(), theirs.Worst, peerPaints.Paints);
    std::printf("ratio ours / QToolBar (mean): %.2f\n", our.Mean() / theirs.Mean());
    std::printf("drop: %.3f ms; the link went to its place: %s\n", drop, moved ? "yes" : "NO");
    std::printf(
        "every step and the drop under 16.7 ms: %s\n", our.Worst < 16.7 && drop < 16.7 ? "yes" : "NO");
    // A step that painted nothing measured nothing: the mark was not where the bench looked.
    if (ourPaints < Steps)
        std::printf("INVALID: the insertion mark painted %d times in %d steps\n", ourPaints, Steps);
    return moved && ourPaints >= Steps ? 0 : 1;
}
