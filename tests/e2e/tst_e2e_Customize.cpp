// A user customizes the demo's bars on the real window system: the toolbars popup of a right
// click, "Customize...", a new toolbar, a command dragged from the Commands page onto it, the
// form closed and the new button used; a link dragged off its bar, a drag given up with Esc;
// the mark's "Add or Remove Buttons" menu.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarNameEd.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Acts on the next modal dialog once it is up and holds the keyboard: the test is inside the
// click that opened it until the dialog closes. Without a window manager a new window gets the
// X input focus only when activated, and a key sent before that goes elsewhere and leaves the
// dialog open for good; a dialog that never takes the focus is rejected, so the test fails
// instead of hanging.
void WhenModal(std::function<void(QWidget *)> Action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action, ticks] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (QApplication::activeWindow() != modal) {
            if (++*ticks > 100) {
                timer->stop();
                timer->deleteLater();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                return;
            }
            modal->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        Action(modal);
    });
    timer->start();
}

// The global centre of a link of a bar or menu control.
QPoint LinkCenter(TksBarItemLink *Link)
{
    auto *control = Link ? dynamic_cast<QWidget *>(Link->Links()->BarControl()) : nullptr;
    return control ? e2e::Global(control, Link->ItemRect) : QPoint();
}

TksBarItemLink *LinkCaptioned(TksBarItemLinks *Links, const QString &Caption)
{
    for (int i = 0; Links && i < Links->Count(); ++i)
        if (Links->Items(i)->Item() && Links->Items(i)->Item()->Caption() == Caption)
            return Links->Items(i);
    return nullptr;
}

// A free point of the main menu bar, right of its menus.
QPoint MainMenuSpace(TksBarManager *Manager)
{
    auto *main = dynamic_cast<TksBarControl *>(Manager->MainMenuBar()->Control());
    return e2e::Global(main, QPoint(main->width() * 2 / 3, main->height() / 2));
}

// Shows the demo's Standard toolbar (the pages hide their bars) and waits until it is laid out.
TksBar *ShowStandard(TksBarManager *Manager)
{
    TksBar *bar = Manager->BarByName(QStringLiteral("Standard"));
    if (!bar)
        return nullptr;
    bar->SetHidden(false);
    bar->SetVisible(true);
    e2e::Settle();
    return bar;
}

TksBarSubMenuControl *MenuOf(TksBarItemLinks *Links)
{
    return Links ? dynamic_cast<TksBarSubMenuControl *>(Links->BarControl()) : nullptr;
}

} // namespace

class tst_e2e_Customize : public QObject
{
    Q_OBJECT

private slots:
    void toolbarsPopupShowsAndHidesBars()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        // The pages hide their bars; one is offered here as a page would show it.
        TksBar *bar = manager->BarByName(QStringLiteral("Standard"));
        QVERIFY(bar);
        bar->SetHidden(false);
        bar->SetVisible(false);

        e2e::Click(MainMenuSpace(manager), Qt::RightButton);
        QTRY_VERIFY(TksBarToolbarsPopup::Current());
        TksBarItemLinks *links = TksBarToolbarsPopup::Current()->ItemLinks();
        TksBarItemLink *entry = LinkCaptioned(links, bar->Caption());
        QVERIFY2(entry, "the popup lists no entry for the Standard bar");
        QVERIFY(LinkCaptioned(links, QStringLiteral("&Customize...")));
        // The main menu is never offered.
        QVERIFY(!LinkCaptioned(links, manager->MainMenuBar()->Caption()));
        e2e::Click(LinkCenter(entry));
        QTRY_VERIFY(bar->Visible());
        QTRY_VERIFY(!TksBarToolbarsPopup::Current());

        // Right-clicking the bar itself offers it checked; a click elsewhere closes the popup.
        auto *control = dynamic_cast<QWidget *>(bar->Control());
        QVERIFY(control);
        e2e::Click(
            e2e::Global(control, QPoint(control->width() - 4, control->height() / 2)), Qt::RightButton);
        QTRY_VERIFY(TksBarToolbarsPopup::Current());
        auto *shown = static_cast<TksBarButton *>(
            LinkCaptioned(TksBarToolbarsPopup::Current()->ItemLinks(), bar->Caption())->Item());
        QVERIFY(shown->Down());
        e2e::Click(e2e::Global(demo.Form(), QPoint(700, 500)));
        QTRY_VERIFY(!TksBarToolbarsPopup::Current());
        QVERIFY(bar->Visible());
    }

    void newToolbarGetsADraggedCommand()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        // A command of the File category whose click the test can see.
        auto *command = new TksBarButton(demo.Form());
        command->SetName(QStringLiteral("biE2ECommand"));
        command->SetCaption(QStringLiteral("E2E Command"));
        command->SetCategory(0);
        command->SetImageIndex(1);
        int clicks = 0;
        command->OnClick = [&clicks](QObject *) { ++clicks; };

        // Right click on the bars, "Customize...".
        e2e::Click(MainMenuSpace(manager), Qt::RightButton);
        QTRY_VERIFY(TksBarToolbarsPopup::Current());
        e2e::Click(LinkCenter(LinkCaptioned(TksBarToolbarsPopup::Current()->ItemLinks(), "&Customize...")));
        QTRY_VERIFY(TksBarCustomizingForm::Current() && TksBarCustomizingForm::Current()->isVisible());
        TksBarCustomizingForm *form = TksBarCustomizingForm::Current();
        QVERIFY(manager->IsCustomizing());
        QVERIFY(!demo.Form()->isEnabled());

        // "New...": the naming dialog proposes "Custom 1"; Enter takes it.
        QString proposed;
        WhenModal([&proposed](QWidget *Modal) {
            if (auto *dialog = qobject_cast<TksBarNameEd *>(Modal))
                proposed = dialog->EName->text();
            e2e::Key(Qt::Key_Return);
        });
        e2e::Click(e2e::GlobalCenter(form->BBarNew));
        QTRY_COMPARE(proposed, QStringLiteral("Custom 1"));
        QTRY_VERIFY(manager->BarByCaption(QStringLiteral("Custom 1")));
        TksBar *custom = manager->BarByCaption(QStringLiteral("Custom 1"));
        QTRY_VERIFY(custom->Control() && dynamic_cast<QWidget *>(custom->Control())->isVisible());
        QCOMPARE(custom->DockingStyle(), dsNone);
        QCOMPARE(custom->ItemLinks()->Count(), 0);

        // The Commands page; the command dragged out of the list onto the new bar.
        QTabBar *tabs = form->PageControl->tabBar();
        e2e::Click(e2e::Global(tabs, tabs->tabRect(1)));
        QTRY_COMPARE(form->PageControl->currentIndex(), 1);
        QTRY_COMPARE(form->CategoryOfRow(form->LCategories->currentRow()), 0);
        int row = -1;
        for (int i = 0; i < form->LCommands->count(); ++i)
            if (form->LCommands->ItemAt(i) == command)
                row = i;
        QVERIFY2(row >= 0, "the File category does not list the command");
        form->LCommands->scrollToItem(form->LCommands->item(row));
        QCoreApplication::processEvents();
        const QPoint from = e2e::Global(
            form->LCommands->viewport(), form->LCommands->visualItemRect(form->LCommands->item(row)));
        auto *control = dynamic_cast<QWidget *>(custom->Control());
        e2e::Drag(from, e2e::GlobalCenter(control), 16);
        QTRY_COMPARE(custom->ItemLinks()->Count(), 1);
        QCOMPARE(custom->ItemLinks()->Items(0)->Item(), command);
        // Nothing ran while customizing.
        QCOMPARE(clicks, 0);

        // Close: the mode ends, the forms are usable again.
        e2e::Click(e2e::GlobalCenter(form->BClose));
        QTRY_VERIFY(!manager->IsCustomizing());
        QTRY_VERIFY(!TksBarCustomizingForm::Current());
        QVERIFY(demo.Form()->isEnabled());

        // The new button works.
        TksBarItemLink *link = custom->ItemLinks()->Items(0);
        QTRY_VERIFY(!link->ItemRect.isEmpty());
        e2e::Click(LinkCenter(link));
        QTRY_COMPARE(clicks, 1);
    }

    // In customizing mode a link dragged off every bar is removed (its item stays); a drag
    // given up with Esc changes nothing.
    void dragOffRemovesAndEscCancels()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        TksBar *bar = ShowStandard(manager);
        QVERIFY(bar);
        manager->SetCustomizing(true);
        QTRY_VERIFY(TksBarCustomizingForm::Current() && TksBarCustomizingForm::Current()->isVisible());
        // The form stands in the middle of the screen; the drops go to an empty stretch of the
        // owner's client area below the bars, clear of it.
        const QPoint nowhere = e2e::Global(demo.Form(), QPoint(60, demo.Form()->height() - 60));
        QVERIFY(!e2e::GlobalRect(TksBarCustomizingForm::Current()).contains(nowhere));

        TksBarItemLinks *links = bar->ItemLinks();
        QTRY_VERIFY(!links->Items(0)->ItemRect.isEmpty());
        const int count = links->Count();
        QPointer<TksBarItemLink> first = links->Items(0);
        QPointer<TksBarItem> item = first->Item();

        // Esc halfway: the link stays where it was.
        e2e::MoveTo(LinkCenter(first));
        e2e::Press();
        e2e::Glide(nowhere, 12);
        e2e::Key(Qt::Key_Escape);
        e2e::Release();
        e2e::Settle();
        QVERIFY(first);
        QCOMPARE(links->Count(), count);
        QCOMPARE(links->Items(0), first.data());
        QVERIFY(manager->IsCustomizing());

        // Let go off the bars: the link goes, the command does not.
        e2e::Drag(LinkCenter(first), nowhere, 12);
        QTRY_VERIFY(!first);
        QCOMPARE(links->Count(), count - 1);
        QVERIFY(item);
        QCOMPARE(manager->ItemByName(item->Name()), item.data());

        e2e::Click(e2e::GlobalCenter(TksBarCustomizingForm::Current()->BClose));
        QTRY_VERIFY(!manager->IsCustomizing());
        QVERIFY(demo.Form()->isEnabled());
    }

    // The mark drops the quick bar; its "Add or Remove Buttons" menu hides a button of the
    // toolbar and stays open.
    void addOrRemoveButtonsHidesALink()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        TksBar *bar = ShowStandard(manager);
        QVERIFY(bar);
        // The welcome page leaves the toolbar's commands to customizing; one is made available
        // as a page would.
        TksBarItemLink *first = bar->ItemLinks()->Items(0);
        first->Item()->SetVisible(ivAlways);
        auto *control = dynamic_cast<TksBarControl *>(bar->Control());
        QVERIFY(control);
        QTRY_VERIFY(!first->ItemRect.isEmpty());
        const QRect mark = TksBarQuickControl::MarkOnScreen(control);
        QVERIFY(!mark.isEmpty());

        e2e::Click(mark.center());
        QTRY_VERIFY(TksBarQuickControl::Current());
        TksBarItemLinks *quick = TksBarQuickControl::Current()->QuickLinks();
        TksBarItemLink *addRemove = LinkCaptioned(quick, QStringLiteral("&Add or Remove Buttons"));
        QVERIFY(addRemove);
        e2e::Click(LinkCenter(addRemove));
        auto *sub = qobject_cast<TksBarSubItem *>(addRemove->Item());
        QVERIFY(sub);
        QTRY_VERIFY(MenuOf(sub->ItemLinks()) && MenuOf(sub->ItemLinks())->isVisible());
        TksBarItemLinks *menu = sub->ItemLinks();

        // The first entry stands for the toolbar's first link.
        auto *entry = qobject_cast<TksBarQuickCustItem *>(menu->Items(0)->Item());
        QVERIFY(entry);
        QPointer<TksBarItemLink> target = entry->Link();
        QCOMPARE(target.data(), first);
        QVERIFY(target->Visible());
        QVERIFY(entry->Down());
        e2e::Click(LinkCenter(menu->Items(0)));
        QTRY_VERIFY(!target->Visible());
        QVERIFY(!bar->ItemLinks()->ShownLinks().contains(target.data()));
        QVERIFY(MenuOf(menu) && MenuOf(menu)->isVisible());
        QVERIFY(!entry->Down());

        // A click elsewhere closes it all.
        e2e::Click(e2e::Global(demo.Form(), QPoint(700, 500)));
        QTRY_VERIFY(!TksBarQuickControl::Current());
    }
};

CORVANE_E2E_MAIN(tst_e2e_Customize)
#include "tst_e2e_Customize.moc"
