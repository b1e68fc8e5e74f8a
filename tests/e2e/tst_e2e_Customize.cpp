// A user customizes the demo's bars on the real window system: the toolbars popup of a right
// click, "Customize...", a new toolbar, a command dragged from the Commands page onto it, the
// form closed and the new button used.

#include "bars/ksBar.h"
#include "bars/ksBarControl.h"
#include "bars/ksBarCustForm.h"
#include "bars/ksBarItems.h"
#include "bars/ksBarLinks.h"
#include "bars/ksBarNameEd.h"
#include "bars/ksBarQuickCust.h"
#include "bars/ksBarSubMenu.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Acts on the next modal dialog once it is up: the test is inside the click that opened it
// until the dialog closes.
void WhenModal(std::function<void(QWidget *)> Action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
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
};

CORVANE_E2E_MAIN(tst_e2e_Customize)
#include "tst_e2e_Customize.moc"
