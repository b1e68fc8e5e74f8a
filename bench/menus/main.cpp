// Menus against QMenu on the same work, in the same run:
//   open    a submenu of N links from the click on its main menu item to its first paint,
//           against QMenu::popup of N actions and its first paint;
//   expand  a recently-used menu showing N/2 of its N links expanded to all of them and
//           painted, against QMenu showing N/2 actions that makes the other half visible.
// Prints the best times of several runs and the ratios ours / QMenu.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timing.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using BenchTiming::BestInTurns;
using BenchTiming::Millis;

// OurMenu builds a form whose top-docked main menu has one item that opens a submenu of N buttons.
// PeerMenu fills one QMenu with N actions. main keeps one of each alive through all 15 runs for a
// size and times them in turns. Each Open shows and paints its menu, and each Close restores the
// starting state without being timed. FirstPaint renders the widget into an image of its own size,
// so it paints at once without waiting for the event loop.
void FirstPaint(QWidget *W)
{
    QImage canvas(W->size(), QImage::Format_ARGB32_Premultiplied);
    W->render(&canvas);
}

struct OurMenu
{
    explicit OurMenu(int Links, bool Recent)
    {
        TksMenuSystem::Install();
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        manager = new TksBarManager(form.get());
        manager->SetStyle(bmsEnhanced);
        manager->SetMenusShowRecentItemsFirst(true);
        manager->SetUseSystemFont(false);
        TksBarPresentation::Install(manager);
        TksBar *main = manager->Bars()->Add();
        main->SetIsMainMenu(true);
        sub = new TksBarSubItem(form.get());
        sub->SetCaption(QStringLiteral("&Commands"));
        main->ItemLinks()->Add()->SetItem(sub);
        sub->ItemLinks()->BeginUpdate();
        for (int i = 0; i < Links; ++i) {
            auto *b = new TksBarButton(form.get());
            b->SetCaption(QStringLiteral("Command &%1").arg(i));
            TksBarItemLink *l = sub->ItemLinks()->Add();
            l->SetItem(b);
            // With Recent, every odd link is marked as not recently used. For 100 links that is
            // links 1, 3, ..., 99, so the submenu opens showing the 50 even links.
            if (Recent && i % 2 == 1)
                l->SetMostRecentlyUsed(false);
        }
        sub->ItemLinks()->EndUpdate();
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
        form->show();
        // Handles the events left by showing the form before the bar's controls are looked up
        // below.
        QCoreApplication::processEvents();
        bar = dynamic_cast<TCustomksBarControl *>(main->Control());
        opener = static_cast<TksBarItemControl *>(main->ItemLinks()->Items(0)->Control());
    }
    TksBarSubMenuControl *Open()
    {
        // Each open clears the expanded state, because the expand benchmark calls Expand on the
        // previous run's menu.
        TksMenuSystem::Instance().SetMenusExpanded(false);
        TksBarSubMenuControl *menu = TksMenuSystem::Instance().OpenSubMenu(opener, false, false);
        FirstPaint(menu);
        return menu;
    }
    void Close()
    {
        TksMenuSystem::Instance().CloseAll();
        // Delivers pending deferred deletions, so anything that closing scheduled with deleteLater
        // is gone before the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBarSubItem *sub;
    TCustomksBarControl *bar;
    TksBarItemControl *opener;
};

struct PeerMenu
{
    PeerMenu(int Actions, bool HalfHidden)
    {
        for (int i = 0; i < Actions; ++i) {
            QAction *a = menu.addAction(QStringLiteral("Command &%1").arg(i));
            if (HalfHidden && i % 2 == 1) {
                a->setVisible(false);
                hidden.append(a);
            }
        }
    }
    void Open()
    {
        menu.popup(QPoint(10, 30));
        FirstPaint(&menu);
    }
    void Close()
    {
        // Hiding the recorded half again undoes the expand step, so every run starts with N/2
        // visible actions. With HalfHidden false the list is empty.
        menu.hide();
        for (QAction *a : std::as_const(hidden))
            a->setVisible(false);
        QCoreApplication::processEvents();
    }
    QMenu menu;
    QList<QAction *> hidden;
};

} // namespace

int main(int argc, char **argv)
{
    BenchOffscreen::Use();
    QApplication app(argc, argv);
    const int runs = 15;
    std::printf("%-8s %6s %12s %12s %8s\n", "work", "links", "ours ms", "QMenu ms", "ratio");
    for (int n : {100, 500}) {
        OurMenu ours(n, false);
        PeerMenu peer(n, false);
        // Both bests start at 1e300, so the first run's time always replaces them.
        double oBest = 1e300, pBest = 1e300;
        for (int i = 0; i < runs; ++i) {
            oBest = std::min(oBest, Millis([&] { ours.Open(); }));
            ours.Close();
            pBest = std::min(pBest, Millis([&] { peer.Open(); }));
            peer.Close();
        }
        std::printf("%-8s %6d %12.3f %12.3f %8.2f\n", "open", n, oBest, pBest, oBest / pBest);
    }
    for (int n : {100, 500}) {
        OurMenu ours(n, true);
        PeerMenu peer(n, true);
        double oBest = 1e300, pBest = 1e300;
        for (int i = 0; i < runs; ++i) {
            TksBarSubMenuControl *menu = ours.Open();
            // The Open above stays outside the timer. Only expanding an already painted menu and
            // repainting the innermost open menu are measured.
            oBest = std::min(oBest, Millis([&] {
                menu->Expand();
                FirstPaint(TksMenuSystem::Instance().InnermostMenu());
            }));
            ours.Close();
            peer.Open();
            pBest = std::min(pBest, Millis([&] {
                for (QAction *a : std::as_const(peer.hidden))
                    a->setVisible(true);
                // adjustSize resizes the QMenu to its new size hint before painting, so the paint
                // covers the actions just made visible.
                peer.menu.adjustSize();
                FirstPaint(&peer.menu);
            }));
            peer.Close();
        }
        std::printf("%-8s %6d %12.3f %12.3f %8.2f\n", "expand", n, oBest, pBest, oBest / pBest);
    }
    return 0;
}
