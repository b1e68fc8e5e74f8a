/*
 * Checks the bar options page of the demo's main window in both directions. Check boxes and combos
 * on the page write to the selected sample bar or to the shared bar manager. State changed
 * elsewhere shows up again when the page returns or when customizing ends. Before every test, init
 * deletes the current frame, operation and style managers and registers the feature pages again.
 * Each test builds a TDemoWindow, which creates the data module, shows the main form, waits for it
 * to be exposed and switches to the options page. Getter-driven tests carry member function
 * pointers through their QTest data rows.
 */
#include "baritems/ksBarColorFontItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "editors/ksEdLib.h"
#include "editors/ksExEdtr.h"
#include "pages/BarProperties.h"
#include "pages/FeaturePages.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "shell/maindm.h"

#include <QtTest>
#include <memory>

namespace {

using TBarGetter = bool (TksBar::*)() const;
using TManagerGetter = bool (TksBarManager::*)() const;

// The demo's main window read from its real definition, with the options page shown.
struct TDemoWindow
{
    TDemoWindow()
    {
        Form = std::make_unique<TfrmMain>(nullptr);
        Form->resize(1024, 768);
        Form->show();
        // Exposed records whether the window reached the screen within QTest's wait, since the
        // mouse clicks below need a shown window.
        Exposed = QTest::qWaitForWindowExposed(Form.get());
        Form->SelectFrame(IDBarOptions);
        // Page stays null if the active frame is not the options page, so tests check it before
        // use.
        Page = qobject_cast<TfrmBarOptions *>(FrameManager()->ActiveFrame());
    }

    TksBar *Bar(const char *Name) const { return Form->ksBarManager->BarByName(QString::fromLatin1(Name)); }
    // The box's click as the user makes it: the check edit toggles on release over it.
    static void Click(TksCheckEdit *Box)
    {
        QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
    }

    // Declared before Form, so the data module exists when the constructor body makes the form,
    // and it outlives the form because members are destroyed in reverse order.
    TdmMain DataModule;
    std::unique_ptr<TfrmMain> Form;
    TfrmBarOptions *Page = nullptr;
    bool Exposed = false;
};

} // namespace

class tst_TfrmBarOptions : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before every test function, so each window starts from fresh managers and a
    // fresh page registration.
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        RegisterFeaturePages();
    }

    void sampleBarsAreDockedOnThePageAndListed()
    {
        TDemoWindow w;
        QVERIFY(w.Page);
        QCOMPARE(w.Page->BarManager(), w.Form->ksBarManager);
        TksBar *bar1 = w.Bar("Sample Bar1");
        TksBar *bar2 = w.Bar("Sample Bar2");
        QVERIFY(bar1 && bar2);
        for (TksBar *bar : {bar1, bar2}) {
            QCOMPARE(bar->DockControl(), w.Page->bdcSample);
            QVERIFY(bar->Visible());
            QVERIFY(!bar->Hidden());
        }
        // The sample bars are listed as Sample Bar1 then Sample Bar2, and the first is selected
        // when the page opens.
        QCOMPARE(w.Page->ListedBars(), (QList<TksBar *> {bar1, bar2}));
        QCOMPARE(w.Page->cbBarList->Items(), (QStringList {"Sample Bar1", "Sample Bar2"}));
        QCOMPARE(w.Page->SelectedBar(), bar1);
        // Every selector sits alone, client-aligned, on a bar of its own that stays out of the
        // toolbar lists and cannot move.
        for (TksBarDockControl *dock :
            {w.Page->bdcBarList, w.Page->bdcBarFont, w.Page->bdcBarBorderStyle, w.Page->bdcBarManFont,
                w.Page->bdcBarManColor, w.Page->bdcBarManMenuAnimation, w.Page->bdcBarManBarStyle}) {
            QVERIFY(!dock->AllowDocking());
            TksBar *selector = nullptr;
            // The search keeps the last bar docked to this dock, and that bar must then hold
            // exactly one client-aligned item.
            for (int i = 0; i < w.Form->ksBarManager->Bars()->Count(); ++i)
                if (w.Form->ksBarManager->Bars()->Items(i)->DockControl() == dock)
                    selector = w.Form->ksBarManager->Bars()->Items(i);
            QVERIFY2(selector, qPrintable(dock->objectName()));
            QVERIFY(selector->Hidden() && selector->Visible() && selector->WholeRow());
            QVERIFY(!selector->AllowCustomizing() && !selector->AllowQuickCustomizing());
            QCOMPARE(selector->ItemLinks()->Count(), 1);
            QCOMPARE(selector->ItemLinks()->Items(0)->Item()->Align(), iaClient);
            QVERIFY(dock->height() > 0);
        }
    }

    void barCheckBoxesSwitchTheSelectedBar_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<void *>("getter");
        // Member function pointers travel through the data rows as heap copies behind void*; the
        // test function takes each back into a unique_ptr, which frees it when that row ends.
        auto row = [](const char *box, TBarGetter getter) {
            QTest::newRow(box) << QString(box) << reinterpret_cast<void *>(new TBarGetter(getter));
        };
        row("chbxAllowCustomizingBar", &TksBar::AllowCustomizing);
        row("chbxAllowResetBar", &TksBar::AllowReset);
        row("chbxAllowQuickCustomizingBar", &TksBar::AllowQuickCustomizing);
        row("chbxAllowClose", &TksBar::AllowClose);
        row("chbxMultiLineBar", &TksBar::MultiLine);
        row("chbxUseRecentItems", &TksBar::UseRecentItems);
        row("chbxUseRestSpace", &TksBar::UseRestSpace);
        row("chbxWholeRow", &TksBar::WholeRow);
    }

    void barCheckBoxesSwitchTheSelectedBar()
    {
        QFETCH(QString, box);
        QFETCH(void *, getter);
        const std::unique_ptr<TBarGetter> get(static_cast<TBarGetter *>(getter));
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        auto *check = w.Page->findChild<TksCheckEdit *>(box);
        QVERIFY(check);
        // Both bars are tried in turn, and other is always the one not selected: index 0 pairs
        // with 1, and 1 with 0.
        for (int index : {0, 1}) {
            w.Page->cbBarList->SetItemIndex(index);
            TksBar *bar = w.Page->SelectedBar();
            TksBar *other = w.Page->ListedBars().value(1 - index);
            QCOMPARE(bar, w.Page->ListedBars().value(index));
            // The page shows the bar's state, and a click flips it on that bar alone.
            const bool before = (bar->**get)();
            const bool otherBefore = (other->**get)();
            QCOMPARE(check->Checked(), before);
            TDemoWindow::Click(check);
            QCOMPARE((bar->**get)(), !before);
            QCOMPARE(check->Checked(), !before);
            QCOMPARE((other->**get)(), otherBefore);
            // The second click restores the bar, so the next pass starts from the state in the
            // window's definition.
            TDemoWindow::Click(check);
            QCOMPARE((bar->**get)(), before);
        }
    }

    void managerCheckBoxesSwitchTheManager_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<void *>("getter");
        auto row = [](const char *box, TManagerGetter getter) {
            QTest::newRow(box) << QString(box) << reinterpret_cast<void *>(new TManagerGetter(getter));
        };
        row("chbxStretchGlyphs", &TksBarManager::StretchGlyphs);
        row("chbxSunkenBorder", &TksBarManager::SunkenBorder);
        row("chbxAllowReset", &TksBarManager::AllowReset);
        row("chbxCanCustomize", &TksBarManager::CanCustomize);
        row("chbxMenusShowRecentItemsFirst", &TksBarManager::MenusShowRecentItemsFirst);
        row("chbxShowFullMenusAfterDelay", &TksBarManager::ShowFullMenusAfterDelay);
        row("chbxShowHelpButton", &TksBarManager::ShowHelpButton);
    }

    void managerCheckBoxesSwitchTheManager()
    {
        QFETCH(QString, box);
        QFETCH(void *, getter);
        const std::unique_ptr<TManagerGetter> get(static_cast<TManagerGetter *>(getter));
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        TksBarManager *m = w.Form->ksBarManager;
        auto *check = w.Page->findChild<TksCheckEdit *>(box);
        QVERIFY(check);
        // The check box must show the manager's value first, and two clicks must leave the manager
        // as it was.
        const bool before = (m->**get)();
        QCOMPARE(check->Checked(), before);
        TDemoWindow::Click(check);
        QCOMPARE((m->**get)(), !before);
        TDemoWindow::Click(check);
        QCOMPARE((m->**get)(), before);
    }

    // The other direction: state changed elsewhere shows when the page comes back, and when
    // customizing ends.
    void thePageFollowsChangesMadeElsewhere()
    {
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        TksBarManager *m = w.Form->ksBarManager;
        TksBar *bar1 = w.Bar("Sample Bar1");
        // While another page is shown the options page is hidden, so the changes below can reach
        // it only when it is selected again.
        w.Form->SelectFrame(IDBarItems);
        QVERIFY(!w.Page->Visible());
        const bool sunken = m->SunkenBorder();
        m->SetSunkenBorder(!sunken);
        m->SetMenuAnimations(maSlide);
        bar1->SetAllowClose(!bar1->AllowClose());
        bar1->SetBorderStyle(bbsNone);
        w.Form->SelectFrame(IDBarOptions);
        QVERIFY(w.Page->Visible());
        QCOMPARE(w.Page->chbxSunkenBorder->Checked(), !sunken);
        QCOMPARE(w.Page->cbBarManMenuAnimation->ItemIndex(), int(maSlide));
        QCOMPARE(w.Page->chbxAllowClose->Checked(), bar1->AllowClose());
        QCOMPARE(w.Page->cbBarBorderStyle->ItemIndex(), int(bbsNone));
        // Reading the state back writes nothing: the bar keeps what was set elsewhere.
        QCOMPARE(bar1->BorderStyle(), bbsNone);

        // Customizing is switched on and off around the change, and ending it must refresh the
        // check box.
        m->SetCustomizing(true);
        m->SetShowFullMenusAfterDelay(!m->ShowFullMenusAfterDelay());
        m->SetCustomizing(false);
        QCOMPARE(w.Page->chbxShowFullMenusAfterDelay->Checked(), m->ShowFullMenusAfterDelay());
    }

    void selectingABarShowsItsState()
    {
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        // Sample Bar2 is multi-line in the main window's definition, Sample Bar1 is not.
        w.Page->cbBarList->SetItemIndex(1);
        QCOMPARE(w.Page->SelectedBar(), w.Bar("Sample Bar2"));
        QVERIFY(w.Page->chbxMultiLineBar->Checked());
        w.Page->cbBarList->SetItemIndex(0);
        QVERIFY(!w.Page->chbxMultiLineBar->Checked());
        // Selecting writes nothing back.
        QVERIFY(w.Bar("Sample Bar2")->MultiLine());
        QVERIFY(!w.Bar("Sample Bar1")->MultiLine());
    }

    void combosSetTheirProperties()
    {
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        TksBarManager *m = w.Form->ksBarManager;
        TksBar *bar2 = w.Bar("Sample Bar2");
        w.Page->cbBarList->SetItemIndex(1);

        // Border style index 0 maps to bbsNone and changes only the selected Sample Bar2.
        w.Page->cbBarBorderStyle->SetItemIndex(0);
        QCOMPARE(bar2->BorderStyle(), bbsNone);
        QCOMPARE(w.Bar("Sample Bar1")->BorderStyle(), bbsSingle);

        const QStringList fonts = w.Page->cbBarFont->Items();
        QVERIFY(fonts.size() >= 2);
        // Picks a listed family other than the manager's: the second entry if the manager's family
        // comes first, otherwise the first, including when it is not listed and indexOf gives -1.
        const QString family = fonts.value(fonts.indexOf(m->Font().family()) == 0 ? 1 : 0);
        w.Page->cbBarFont->SetItemIndex(fonts.indexOf(family));
        // Choosing a bar font switches the bar to its own font; the manager's combo then sets the
        // manager's font to the same family.
        QVERIFY(bar2->UseOwnFont());
        QCOMPARE(bar2->Font().family(), family);
        w.Page->cbBarManFont->SetItemIndex(w.Page->cbBarManFont->Items().indexOf(family));
        QCOMPARE(m->Font().family(), family);

        // Picking a colour entry sets the dock colour from that entry and turns automatic dock
        // colour off.
        w.Page->cbBarManColor->SetItemIndex(2);
        QCOMPARE(m->DockColor(), w.Page->cbBarManColor->EntryColor(2));
        QVERIFY(!m->AutoDockColor());

        // Animation index 2 maps to maUnfold.
        w.Page->cbBarManMenuAnimation->SetItemIndex(2);
        QCOMPARE(m->MenuAnimations(), maUnfold);
    }

    void theBarStyleAndTheLookFollowEachOther_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("buttonStyle");
        // Rows cover both ways of changing the look, the page's combo and the Style list. Standard
        // maps to 3D buttons and Enhanced to flat ones, while the starting Flat look uses simple
        // buttons.
        QTest::newRow("page: Standard") << true << int(gdsStandard) << int(bts3D);
        QTest::newRow("page: Enhanced") << true << int(gdsEnhanced) << int(btsFlat);
        QTest::newRow("View > Style: Standard") << false << int(gdsStandard) << int(bts3D);
        QTest::newRow("View > Style: Enhanced") << false << int(gdsEnhanced) << int(btsFlat);
    }

    void theBarStyleAndTheLookFollowEachOther()
    {
        QFETCH(bool, fromPage);
        QFETCH(int, style);
        QFETCH(int, buttonStyle);
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        // The demo starts flat.
        QCOMPARE(gdStyleManager()->Style(), int(gdsFlat));
        QCOMPARE(w.Page->cbBarManBarStyle->ItemIndex(), int(gdsFlat));
        QCOMPARE(int(w.Page->StyleController->ButtonStyle()), int(btsSimple));
        auto *styles = qobject_cast<TksBarListItem *>(w.Form->FindItem("biStyleList"));
        QVERIFY(styles);
        if (fromPage) {
            w.Page->cbBarManBarStyle->SetItemIndex(style);
        } else {
            // What a click on the entry of the Style list does.
            styles->SetItemIndex(style);
            OperationManager()->Execute(koStyleList);
        }
        // Whichever path was taken, the style manager, the page combo, the Style list, the bar
        // manager and the check boxes' button style must all agree.
        QCOMPARE(gdStyleManager()->Style(), style);
        QCOMPARE(w.Page->cbBarManBarStyle->ItemIndex(), style);
        QCOMPARE(styles->ItemIndex(), style);
        QCOMPARE(int(w.Form->ksBarManager->Style()), style);
        QCOMPARE(int(w.Page->StyleController->ButtonStyle()), buttonStyle);
        QCOMPARE(int(w.Page->chbxWholeRow->ViewData().ButtonStyle), buttonStyle);
    }

    void leavingThePageTakesTheSampleBarsOutOfTheToolbarLists()
    {
        TDemoWindow w;
        QVERIFY(w.Exposed && w.Page);
        w.Form->SelectFrame(IDBarItems);
        // The sample bars stay Hidden, out of the toolbar lists, whichever page is shown, and
        // Sample Bar1 is visible again once the options page returns.
        QVERIFY(w.Bar("Sample Bar1")->Hidden() && w.Bar("Sample Bar2")->Hidden());
        w.Form->SelectFrame(IDBarOptions);
        QVERIFY(w.Bar("Sample Bar1")->Hidden() && w.Bar("Sample Bar2")->Hidden());
        QVERIFY(w.Bar("Sample Bar1")->Visible());
    }
};

QTEST_MAIN(tst_TfrmBarOptions)
#include "tst_TfrmBarOptions.moc"
