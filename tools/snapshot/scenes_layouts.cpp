// Scenes of a manager following its form: an MDI frame whose main menu holds the maximized
// child's merged menu with the child's system menu item and caption buttons, and status bars
// with and without their size grip.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>

namespace {

// Builds a main menu bar holding one sub item per caption, named Prefix plus MainMenu and Prefix
// plus Menu1, Menu2 and so on, so the frame's and the child's items get distinct names. The bar is
// docked at the top and shown only after all its links are added.
TksBar *SceneMainMenu(
    TksBarManager *Manager, QWidget *Form, const QString &Prefix, const QStringList &Captions)
{
    TksBar *bar = Manager->Bars()->Add();
    bar->SetName(Prefix + QStringLiteral("MainMenu"));
    bar->SetCaption(QStringLiteral("Main Menu"));
    bar->SetIsMainMenu(true);
    bar->SetWholeRow(true);
    int n = 0;
    for (const QString &caption : Captions) {
        auto *sub = new TksBarSubItem(Form);
        // The pre-increment numbers the sub items from 1, as in frameMenu1.
        sub->SetName(Prefix + QStringLiteral("Menu%1").arg(++n));
        sub->SetCaption(caption);
        bar->ItemLinks()->Add()->SetItem(sub);
    }
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar;
}

// Several rounds of event processing, so work posted while one round runs, such as the show and
// maximize below, is handled by a later one.
void Settle()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

} // namespace

CORVANE_SCENE(mdiMerged, "mdi-merged",
    "An MDI frame with a maximized child: the child's system menu item first, the frame's menus, then the "
    "child's merged menus, and the child's caption buttons at the right; enhanced and flat")
{
    // Two 200-pixel strips stacked, one per style: enhanced on top, flat below.
    QImage image(560, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter out(&image);
    int top = 0;
    for (TksBarManagerStyle style : {bmsEnhanced, bmsFlat}) {
        // The frame is local to the loop pass, so each style gets a fresh frame that is destroyed
        // after its grab.
        QMainWindow frame;
        frame.setObjectName(QStringLiteral("frmFrame"));
        frame.resize(560, 200);
        auto *area = new QMdiArea;
        frame.setCentralWidget(area);
        TksBarManager *manager = InstallSceneBarManager(&frame, style);
        // The manager's top dock becomes the window's menu widget, so the main menu sits above the
        // MDI area.
        frame.setMenuWidget(manager->Bars()->DockControls(dsTop));
        SceneMainMenu(manager, &frame, QStringLiteral("frame"), {"&File", "&Window", "&Help"});
        frame.show();

        // A child form with its own manager and main menu, as a document window would have.
        auto *child = new QWidget;
        child->setObjectName(QStringLiteral("frmDocument"));
        child->resize(300, 160);
        TksBarManager *childManager = InstallSceneBarManager(child, style);
        SceneMainMenu(childManager, child, QStringLiteral("child"), {"&Edit", "&Table", "F&ormat"});
        // The child is shown and made active and events are settled before it is maximized, then
        // settled again so the merged menu and caption buttons are in place when the frame is
        // grabbed.
        QMdiSubWindow *window = area->addSubWindow(child);
        window->setWindowTitle(QStringLiteral("Document1"));
        window->setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        window->show();
        area->setActiveSubWindow(window);
        Settle();
        window->showMaximized();
        Settle();
        out.drawImage(0, top, GrabWidget(&frame));
        top += 200;
    }
    return image;
}

CORVANE_SCENE(statusBarSizeGrip, "statusbar-sizegrip",
    "Status bars at the bottom of a form: with the size grip in the form's corner (standard, enhanced, "
    "flat), and without it on a maximized-sized form whose bar has SizeGrip off")
{
    // Four strips of 420x110, one per form, stacked in a 420x440 image.
    constexpr int W = 420, H = 110;
    QImage image(W, 4 * H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter out(&image);
    int top = 0;
    for (int k = 0; k < 4; ++k) {
        // k 0, 1 and 2 give the standard, enhanced and flat looks; k 3 repeats flat with the size
        // grip off.
        const TksBarManagerStyle style = k == 0 ? bmsStandard : k == 1 ? bmsEnhanced : bmsFlat;
        QWidget form;
        form.resize(W, H);
        TksBarManager *manager = InstallSceneBarManager(&form, style);
        auto *ready = new TksBarButton(&form);
        ready->SetPaintStyle(psCaption);
        ready->SetName(QStringLiteral("biReady"));
        ready->SetCaption(k < 3 ? QStringLiteral("Ready") : QStringLiteral("SizeGrip off"));
        TksBar *status = manager->Bars()->Add();
        status->SetName(QStringLiteral("Status"));
        status->SetCaption(QStringLiteral("Status"));
        status->SetBorderStyle(bbsNone);
        status->SetWholeRow(true);
        // Only the first three bars show the size grip; the fourth caption says it is off.
        status->SetSizeGrip(k < 3);
        status->ItemLinks()->Add()->SetItem(ready);
        status->SetDockingStyle(dsBottom);
        status->SetVisible(true);
        // Each form is grabbed without being shown, at its own strip's top.
        out.drawImage(0, top, GrabWidget(&form));
        top += H;
    }
    return image;
}
