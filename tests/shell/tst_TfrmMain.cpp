/*
 * Tests the main window TfrmMain, its data module TdmMain, and the shared frame, operation and
 * style managers reached through FrameManager(), OperationManager() and gdStyleManager(). Before
 * each test, init deletes the current managers and registers the pages again, so registrations,
 * listeners and styles do not carry over from one test to the next. Some tests build the form from
 * its full bar definition; others pass ReadTestComponents or a lambda that creates only the named
 * items they look up. Operations travel as numbers bound to items and bars, and Execute hands them
 * to the listeners, the form among them. Timer handlers are tested by stopping the timer and
 * calling the handler directly, so every step is counted.
 */
#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarStaticItems.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "controls/ksPageControl.h"
#include "editors/ksCntner.h"
#include "examples/ExamplePages.h"
#include "memdata/MemData.h"
#include "pages/ComponentPalette.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "printing/ksPrinting.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "shell/maindm.h"
#include "sidebar/SideBar.h"

#include <QPainter>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// A listener that stores each operation number it is given, in the order heard. Tests register it
// on the global operation manager and must remove it again before the local object goes out of
// scope.
class TRecorder : public IksOperationListener
{
public:
    void ExecuteOperation(int Operation) override { Heard.append(Operation); }
    QList<int> Heard;
};

// The part of the main window's definition these tests need.
void ReadTestComponents(TfrmMain *Form)
{
    // Creates a button owned by the form and gives it the name FindItem later looks up. The loop
    // below does not use the returned pointer.
    auto button = [Form](const char *name) {
        auto *item = new TksBarButton(Form);
        item->SetName(name);
        return item;
    };
    // The exit, new and three print items. startUpBindsItemsAndBarsAndSetsTheFlatLook expects
    // biExit on operation 1 and biFileNew on operation 3.
    for (const char *name : {"biExit", "biFileNew", "biFilePrint", "biFilePageSetup", "biFilePrintPreview"})
        button(name);
    // The three entries line up with style numbers 0, 1 and 2, which
    // theStyleListDrivesEveryListener selects by index.
    auto *styles = new TksBarListItem(Form);
    styles->SetName("biStyleList");
    styles->SetItems({"Standard", "Enhanced", "Flat"});
    // Left without items: the form's OnGetData handler fills it with the page captions.
    auto *views = new TksBarListItem(Form);
    views->SetName("biViews");
    // MainMenu and StatusBar get bar bindings 0 and 8; Help gets none, so two bar bindings are
    // expected.
    for (const char *name : {"MainMenu", "StatusBar", "Help"})
        Form->ksBarManager->Bars()->Add()->SetName(name);
}

} // namespace

// A page that prints, to follow the printer's current link.
class TPrintablePage : public TksFrame
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor callable through the class's QMetaObject, so the page can
    // be created from its registered class alone. The editor sits in the frame's client area.
    Q_INVOKABLE explicit TPrintablePage(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
        , Editor(new QTextEdit(ClientArea()))
    { }
    // The printer's link is named rlRichEdit; selecting this page makes that link current, as
    // printItemsFollowTheShownPagesReportLink checks.
    QString ReportLinkName() const override { return "RLRICHEDIT"; } // found ignoring case
    // The editor becomes the link's component once the page is selected.
    QObject *PrintableComponent() const override { return Editor; }
    QTextEdit *Editor;
};

class tst_TfrmMain : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function. It deletes the current frame, operation and
    // style managers, then registers the feature and example pages again, so each test starts from
    // one registration of each page.
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        RegisterFeaturePages();
        RegisterExamplePages();
    }

    // Four feature pages in group 0 with ids 0 to 3, then three example pages in group 1 with ids
    // 10 to 12. From index 4 on, the id differs from the manager index, while the side-bar image
    // equals the index in every row.
    void pagesAreRegisteredInIdOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("group");
        QTest::newRow("welcome") << 0 << 0 << "TfrmWelcomeToCorvane4"
                                 << "What's new in version 4" << 0 << 0;
        QTest::newRow("bar options") << 1 << 1 << "TfrmBarOptions"
                                     << "Tavrelin and Quorrel" << 1 << 0;
        QTest::newRow("bar items") << 2 << 2 << "TfrmBarItems"
                                   << "Corvane Items" << 2 << 0;
        QTest::newRow("side bar") << 3 << 3 << "TfrmSideBar"
                                  << "Pellisar" << 3 << 0;
        QTest::newRow("editor") << 4 << 10 << "TfrmEditorExample"
                                << "WordPad" << 4 << 1;
        QTest::newRow("browser") << 5 << 11 << "TfrmIE"
                                 << "Internet Explorer" << 5 << 1;
        QTest::newRow("database") << 6 << 12 << "TfrmDB"
                                  << "DB Application" << 6 << 1;
    }

    void pagesAreRegisteredInIdOrder()
    {
        QFETCH(int, index);
        QFETCH(int, id);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(int, image);
        QFETCH(int, group);
        // init has already registered the pages once; the count stays 7 only if the repeated call
        // adds nothing.
        RegisterFeaturePages(); // a second start-up call registers nothing more
        QCOMPARE(FrameManager()->Count(), 7);
        TksFrameInfo *info = FrameManager()->Items(index);
        QCOMPARE(info->FrameID, id);
        // FrameClass is the page's meta-object, compared here by class name.
        QCOMPARE(QString::fromLatin1(info->FrameClass->className()), className);
        QCOMPARE(info->Caption, caption);
        QCOMPARE(info->SideBarImage, image);
        QCOMPARE(info->SideBarGroup, group);
    }

    // The window is laid out narrow before it gets its size: the wrapped main menu must not
    // leave the top dock thicker than its one line. The welcome page adds the palette bar on
    // its own row below the menu, so the dock is as thick as those two bars.
    void theTopDockHoldsJustTheMainMenuAtStart()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        form.resize(800, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        // The first bar of the definition is the main menu. Its control must span the whole top
        // dock and sit at the dock's top edge.
        TksBar *mainMenu = form.ksBarManager->Bars()->Items(0);
        QCOMPARE(mainMenu->Name(), QString("MainMenu"));
        auto *control = dynamic_cast<QWidget *>(mainMenu->Control());
        QVERIFY(control);
        TksDockControl *top = form.ksBarManager->Bars()->DockControls(dsTop);
        QCOMPARE(control->width(), top->width());
        QCOMPARE(control->y(), 0);
        // Sums the heights of the visible bars whose control is a direct child of the top dock.
        // The dock must be exactly that tall, so no empty band is left under the bars.
        int rows = 0;
        for (int i = 0; i < form.ksBarManager->Bars()->Count(); ++i) {
            TksBar *bar = form.ksBarManager->Bars()->Items(i);
            auto *barControl = dynamic_cast<QWidget *>(bar->Control());
            if (barControl && barControl->isVisible() && barControl->parentWidget() == top)
                rows += barControl->height();
        }
        QCOMPARE(top->height(), rows);
        // Less than two text lines tall; a wrapped menu would take at least two.
        QVERIFY2(control->height() < 2 * control->fontMetrics().height(), "the main menu is wrapped");
    }

    // The manager keeps the definition the program shipped with: a reset undoes the user's
    // changes to a bar.
    void resetsRestoreTheShippedBars()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        TksBarManager *manager = form.ksBarManager;
        QVERIFY(manager->CanReset());
        TksBar *mainMenu = manager->BarByName(QStringLiteral("MainMenu"));
        QVERIFY(mainMenu->IsPredefined());
        // The first link is deleted outright, leaving the bar one link short. Reset must bring
        // back the same count and the same item object at position 0, not a new item.
        const int links = mainMenu->ItemLinks()->Count();
        TksBarItem *first = mainMenu->ItemLinks()->Items(0)->Item();
        delete mainMenu->ItemLinks()->Items(0);
        mainMenu->Reset();
        QCOMPARE(mainMenu->ItemLinks()->Count(), links);
        QCOMPARE(mainMenu->ItemLinks()->Items(0)->Item(), first);
    }

    void showingTheWindowShowsTheWelcomePage()
    {
        TdmMain dm;
        TfrmMain form(nullptr, ReadTestComponents);
        QCOMPARE(form.windowTitle(), QString("Corvane Features Demo"));
        // No page is active before the window is shown; showing it activates page 0.
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(FrameManager()->FindFrameInfo(0)->IsActive());
        TksFrame *welcome = FrameManager()->ActiveFrame();
        QCOMPARE(welcome->parentWidget(), form.plClient);
        // Page captions carry a leading space before the registered caption; the report title in
        // the print test has one too.
        QCOMPARE(welcome->Caption(), QString(" What's new in version 4"));
        QVERIFY(welcome->isVisible());
        QCOMPARE(welcome->geometry(), form.plClient->rect());
        // Fixed layout sizes: the side-bar host is 157 wide and the splitter handle 4.
        QCOMPARE(form.SideBarHost->width(), 157);
        QCOMPARE(form.SplitterSideBar->handleWidth(), 4);
        // Only the welcome page exists: the others are created on first show.
        QCOMPARE(form.plClient->findChildren<TksFrame *>().size(), 1);
    }

    void sideBarListsThePagesAndAClickShowsOne()
    {
        TdmMain dm;
        TfrmMain form(nullptr, ReadTestComponents);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TksSideBar *bar = form.SideBar;
        QVERIFY(bar->Groups()->Count() >= 2);
        QCOMPARE(bar->Groups()->Items(0)->Caption(), QString("Features"));
        QCOMPARE(bar->Groups()->Items(1)->Caption(), QString("Usage Examples"));
        // Four feature pages and three example pages, matching the groups registered in
        // pagesAreRegisteredInIdOrder_data.
        QCOMPARE(bar->Groups()->Items(0)->Items()->Count(), 4);
        QCOMPARE(bar->Groups()->Items(1)->Items()->Count(), 3);
        QCOMPARE(bar->Groups()->Items(1)->Items()->Items(0)->Caption(), QString("WordPad"));

        // Open the examples group, find "DB Application" on screen and click it.
        bar->SetActiveGroupIndex(1);
        // Scans the bar every 2 pixels down and 8 across, starting 4 in from the left. The break
        // leaves the row and the outer condition stops the scan, so at holds the first point
        // found, or stays at -1 when no item with that caption is reached.
        QPoint at(-1, -1);
        for (int y = 0; y < bar->height() && at.x() < 0; y += 2) {
            for (int x = 4; x < bar->width(); x += 8) {
                TksSideBarItem *item = bar->ItemAtPos(x, y);
                if (item && item->Caption() == "DB Application") {
                    at = QPoint(x, y);
                    break;
                }
            }
        }
        QVERIFY2(at.x() >= 0, "the item is not on screen");
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        // QTRY_VERIFY retries until its timeout, so the page may change after the click returns.
        // Frame id 12 is the third example page.
        QTRY_VERIFY(FrameManager()->ActiveInfo() && FrameManager()->ActiveInfo()->FrameID == 12);
        QVERIFY(FrameManager()->ActiveFrame()->isVisible());
    }

    void startUpBindsItemsAndBarsAndSetsTheFlatLook()
    {
        // No data module here: ReadTestComponents alone supplies the items and bars bound below.
        TfrmMain form(nullptr, ReadTestComponents);
        TksOperationManager *operations = OperationManager();
        QVERIFY(operations->IsListener(&form));
        // Operation numbers bind to items by name: 3 to biFileNew and 1 to biExit, while 4 has no
        // item on this form.
        QCOMPARE(operations->ItemOfOperation(3), form.FindItem("biFileNew"));
        QCOMPARE(operations->OperationOfItem(form.FindItem("biExit")), 1);
        QCOMPARE(operations->ItemOfOperation(4), nullptr); // biFileOpen is not on this form
        // Bars bind by number too: 0 to MainMenu and 8 to StatusBar.
        QCOMPARE(operations->BarOfID(0), form.ksBarManager->BarByName("MainMenu"));
        QCOMPARE(operations->BarOfID(8), form.ksBarManager->BarByName("StatusBar"));
        QCOMPARE(operations->BarBindingCount(), 2); // "Help" has no bar number
        // The start style 2 shows up in three places: the style manager, the bar manager's flat
        // style and the style list's index.
        QCOMPARE(gdStyleManager()->Style(), 2);
        QCOMPARE(form.ksBarManager->Style(), bmsFlat);
        QCOMPARE(qobject_cast<TksBarListItem *>(form.FindItem("biStyleList"))->ItemIndex(), 2);

        // The recorder is added after the form, which is already a listener. Clicking biFileNew
        // must reach it as exactly one operation 3.
        TRecorder recorder;
        operations->AddListener(&recorder);
        form.FindItem("biFileNew")->Click();
        QCOMPARE(recorder.Heard, QList<int>({3}));
        // Removed before the local recorder is destroyed, so the manager keeps no pointer to it.
        operations->RemoveListener(&recorder);
    }

    void destroyingTheWindowLeavesBothManagers()
    {
        {
            // The form lives only in this block. Once it is destroyed, neither manager may still
            // hold it or any other listener.
            TfrmMain form(nullptr, ReadTestComponents);
            form.show();
        }
        QCOMPARE(OperationManager()->ListenerCount(), 0);
        QVERIFY(!gdStyleManager()->HasListeners());
    }

    void theStyleListDrivesEveryListener_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("barStyle");
        QTest::addColumn<int>("tabStyle");
        // Only the standard style gives tabbed pages; enhanced and flat both give flat tabs.
        QTest::newRow("standard") << 0 << int(bmsStandard) << int(kstsTabs);
        QTest::newRow("enhanced") << 1 << int(bmsEnhanced) << int(kstsFlat);
        QTest::newRow("flat") << 2 << int(bmsFlat) << int(kstsFlat);
    }

    void theStyleListDrivesEveryListener()
    {
        QFETCH(int, style);
        QFETCH(int, barStyle);
        QFETCH(int, tabStyle);
        TfrmMain form(nullptr, ReadTestComponents);
        form.show();
        auto *styles = qobject_cast<TksBarListItem *>(form.FindItem("biStyleList"));
        // Starts from a style other than the one under test, 1 for style 0 and 0 otherwise, so the
        // checks cannot pass with the style left as it was.
        gdStyleManager()->SetStyle(style == 0 ? 1 : 0); // start from another look
        styles->SetItemIndex(style);
        // Operation 63 carries the list's index over. After it, the style manager, the bar
        // manager, the page control and the list itself must all agree.
        OperationManager()->Execute(63);
        QCOMPARE(gdStyleManager()->Style(), style);
        QCOMPARE(int(form.ksBarManager->Style()), barStyle);
        QCOMPARE(int(form.pcProducts->Style()), tabStyle);
        QCOMPARE(styles->ItemIndex(), style);
    }

    void viewsListMarksTheActivePageAndSwitchesPages()
    {
        TfrmMain form(nullptr, ReadTestComponents);
        form.show();
        // Frame id 10, the first example page, becomes active before the list is filled.
        form.SelectFrame(10);
        auto *views = qobject_cast<TksBarListItem *>(form.FindItem("biViews"));
        QVERIFY(views->OnGetData);
        // Calls the handler the form set on the list, which fills its items and its data index.
        views->OnGetData(views);
        QCOMPARE(views->Items(),
            QStringList({"-", "What's new in version 4", "Tavrelin and Quorrel", "Corvane Items", "Pellisar",
                "-", "WordPad", "Internet Explorer", "DB Application"}));
        // DataIndex is the active page's position in the frame manager, 4 for id 10. It is not the
        // row in Items, where the two separators put that page at 6.
        QCOMPARE(views->DataIndex(), 4);

        // Selecting the caption of frame id 11 and executing operation 54 switches to that page.
        views->SetItemIndex(views->Items().indexOf("Internet Explorer"));
        OperationManager()->Execute(54);
        QCOMPARE(FrameManager()->ActiveInfo()->FrameID, 11);
        views->SetItemIndex(0); // a separator selects nothing
        OperationManager()->Execute(54);
        QCOMPARE(FrameManager()->ActiveInfo()->FrameID, 11);
    }

    void theWebItemOpensTheBrowserAndGoesHome()
    {
        TfrmMain form(nullptr, ReadTestComponents);
        form.show();
        TRecorder recorder;
        // Added after the form; that order is what puts 88 after 93 in what the recorder hears.
        OperationManager()->AddListener(&recorder);
        // Operation 88 switches to frame id 11.
        OperationManager()->Execute(88);
        QCOMPARE(FrameManager()->ActiveInfo()->FrameID, 11);
        // The window sends 93 from inside its handler of 88, before later listeners hear 88.
        QCOMPARE(recorder.Heard, QList<int>({93, 88}));
        OperationManager()->RemoveListener(&recorder);
    }

    void exitClosesTheWindow()
    {
        TfrmMain form(nullptr, ReadTestComponents);
        form.show();
        QVERIFY(form.isVisible());
        // Clicking the exit item hides the window.
        form.FindItem("biExit")->Click();
        QVERIFY(!form.isVisible());
    }

    void printItemsFollowTheShownPagesReportLink()
    {
        // Registers an extra page with id 20, image 0 and group 1. init deletes the frame manager
        // before the next test, so this page does not reach other tests.
        FrameManager()->RegisterFrame<TPrintablePage>(20, "Printable", 0, 1);
        // Besides the usual items, the lambda adds the print style list, which the form fills from
        // the printer's styles.
        TfrmMain form(nullptr, [](TfrmMain *Form) {
            ReadTestComponents(Form);
            auto *styles = new TksBarListItem(Form);
            styles->SetName("biFilePrintStyles");
        });
        // Found under rlRichEdit although the page reports RLRICHEDIT.
        TksReportLink *link = form.ksComponentPrinter->FindLinkByName("rlRichEdit");
        QVERIFY(link);
        form.show();
        auto printEnabled = [&form] {
            QList<bool> enabled;
            for (const char *name : {"biFilePrint", "biFilePageSetup", "biFilePrintPreview"})
                enabled << form.FindItem(name)->Enabled();
            return enabled;
        };
        // While the welcome page is shown, nothing is printable: the three print items are off and
        // the printer has no current link.
        QCOMPARE(printEnabled(), QList<bool>({false, false, false}));
        QCOMPARE(form.ksComponentPrinter->CurrentLink(), nullptr);

        form.SelectFrame(20);
        auto *page = qobject_cast<TPrintablePage *>(FrameManager()->ActiveFrame());
        QCOMPARE(printEnabled(), QList<bool>({true, true, true}));
        QCOMPARE(form.ksComponentPrinter->CurrentLink(), link);
        // The link prints the page's editor, and its title is the page caption with the leading
        // space.
        QCOMPARE(link->Component(), page->Editor);
        QCOMPARE(link->ReportTitleText(), QString(" Printable"));
        // The print style list shows the printer's styles, the current one checked.
        auto *styles = qobject_cast<TksBarListItem *>(form.FindItem("biFilePrintStyles"));
        QCOMPARE(styles->Items(), QStringList({"Standard", "Professional", "Art"}));
        QCOMPARE(styles->ItemIndex(), 0);
        // Changing the printer's current style moves the list's checked entry to index 2.
        form.ksPrintStyleManager1->SetCurrentStyleIndex(2);
        QCOMPARE(styles->ItemIndex(), 2);

        // The page already shown: not shown again, but the printer's link is refreshed.
        form.ksComponentPrinter->SetCurrentLink(nullptr);
        // Link and title are cleared before the page is selected again, so the checks below pass
        // only if that second selection sets both anew.
        link->SetReportTitleText(QString());
        form.SelectFrame(20);
        QCOMPARE(FrameManager()->ActiveFrame(), page);
        QVERIFY(page->isVisible());
        QCOMPARE(form.ksComponentPrinter->CurrentLink(), link);
        QCOMPARE(link->ReportTitleText(), QString(" Printable"));

        // Back on page 0, the print items are off and the printer has no link again.
        form.SelectFrame(0);
        QCOMPARE(printEnabled(), QList<bool>({false, false, false}));
        QCOMPARE(form.ksComponentPrinter->CurrentLink(), nullptr);
    }

    void printStylesFollowTheDemoLook()
    {
        TfrmMain form(nullptr, ReadTestComponents);
        // The form starts in the flat look, so the print look is flat before any change.
        QCOMPARE(TksPSEngineController::CurrentLookAndFeel(), pslfFlat);
        // The enhanced look maps to the standard print look, and the flat look to the flat one.
        gdStyleManager()->SetStyle(gdsEnhanced);
        QCOMPARE(form.ksPSEngineController1->LookAndFeel(), pslfStandard);
        gdStyleManager()->SetStyle(gdsFlat);
        QCOMPARE(form.ksPSEngineController1->LookAndFeel(), pslfFlat);
        // Print style 1 draws solid bands and a header with a placeholder; style 2 has a
        // background picture.
        const TksPrintStyle *professional = form.ksPrintStyleManager1->Styles(1);
        QVERIFY(professional->SolidBands());
        QCOMPARE(professional->HeaderLeft(), "Printed By [User Name]");
        QVERIFY(!form.ksPrintStyleManager1->Styles(2)->Background().isNull());
    }

    void statusProgressRunsBackAndForth()
    {
        TfrmMain form(nullptr, [](TfrmMain *Form) {
            auto *progress = new TksBarProgressItem(Form);
            progress->SetName("biStatusDocumentProgress");
            progress->setProperty("Position", 98);
        });
        // The timer is stopped so only the direct calls below move the position.
        form.ProgressTimer->stop();
        TksBarItem *progress = form.FindItem("biStatusDocumentProgress");
        QList<int> positions;
        auto tick = [&](int times) {
            for (int i = 0; i < times; ++i) {
                form.ProgressTimerTimer();
                positions << progress->property("Position").toInt();
            }
        };
        // From 98 the position goes to 99 and 100, then turns down to 99 and 98. Set to 1 while
        // still going down, it reaches 0 and turns up to 1 and 2. The direction is therefore kept
        // between calls and flips at 0 and 100.
        tick(4);
        progress->setProperty("Position", 1);
        tick(3);
        QCOMPARE(positions, QList<int>({99, 100, 99, 98, 0, 1, 2}));
    }

    void sampleProgressStepsAndWraps_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        // With a step of 10, 50 becomes 60, while 100 and 0 both give 10.
        QTest::newRow("steps") << 50 << 60;
        QTest::newRow("wraps at 100") << 100 << 10;
        QTest::newRow("from 0") << 0 << 10;
    }

    void sampleProgressStepsAndWraps()
    {
        QFETCH(int, position);
        QFETCH(int, expected);
        TfrmMain form(nullptr, [position](TfrmMain *Form) {
            auto *progress = new TksBarProgressItem(Form);
            progress->SetName("biSampleProgressItem");
            progress->setProperty("Position", position);
            progress->setProperty("Step", 10);
        });
        // Stopped, so the single direct call is the only step.
        form.Timer1->stop();
        form.Timer1Timer();
        QCOMPARE(form.FindItem("biSampleProgressItem")->property("Position").toInt(), expected);
    }

    void componentButtonBlinksTheLastClickedImage()
    {
        TfrmMain form(nullptr, [](TfrmMain *Form) {
            auto *button = new TksBarLargeButton(Form);
            button->SetName("biStatusComponentButton");
            button->setProperty("LargeImageIndex", -1);
        });
        form.StatusLargeButtonTimer->stop();
        TksBarItem *button = form.FindItem("biStatusComponentButton");
        // No component clicked yet: the image number is -1, and a tick leaves the button's picture
        // at -1.
        QCOMPARE(form.ComponentImage(), -1);
        form.StatusLargeButtonTimerTimer(); // nothing clicked yet: stays empty
        QCOMPARE(button->property("LargeImageIndex").toInt(), -1);
        // After image 5 is set, ticks alternate between showing 5 and -1, starting with 5.
        form.SetComponentImage(5);
        QList<int> shown;
        for (int i = 0; i < 3; ++i) {
            form.StatusLargeButtonTimerTimer();
            shown << button->property("LargeImageIndex").toInt();
        }
        QCOMPARE(shown, QList<int>({5, -1, 5}));
    }

    void stripGradientCoversTheStripInOrder_data()
    {
        QTest::addColumn<int>("height");
        // Heights above, below and equal to the number of bands, 256.
        QTest::newRow("taller than the bands") << 300;
        QTest::newRow("shorter than the bands") << 100;
        QTest::newRow("exactly one pixel per band") << 256;
    }

    void stripGradientCoversTheStripInOrder()
    {
        QFETCH(int, height);
        const QRect strip(3, 10, 22, height);
        // Whatever the height, the strip is cut into 256 bands, from the start colour in the first
        // band to the end colour in the last.
        const auto bands = TfrmMain::GradientBands(strip, QColor(0, 0, 128), QColor(0, 255, 255));
        QCOMPARE(bands.size(), 256);
        QCOMPARE(bands.first().Color, QColor(0, 0, 128));
        QCOMPARE(bands.last().Color, QColor(0, 255, 255));
        int top = strip.top();
        // Bands must stack from the strip's top with no gap or overlap, each as wide as the strip.
        // Heights may be 0: at 100 pixels, 256 whole-number heights summing to 100 leave at least
        // 156 bands empty.
        for (const auto &band : bands) {
            QCOMPARE(band.Rect.top(), top);
            QCOMPARE(band.Rect.left(), strip.left());
            QCOMPARE(band.Rect.width(), strip.width());
            QVERIFY(band.Rect.height() >= 0);
            top += band.Rect.height();
        }
        QCOMPARE(top, strip.top() + strip.height());
        // Colours run monotonically from start to end.
        for (int i = 1; i < bands.size(); ++i)
            QVERIFY(bands[i].Color.green() >= bands[i - 1].Color.green());
    }

    void goStripDrawsTheBitmapOnlyWhereItFits()
    {
        // The bitmap is centred across, (22 - 18) / 2 = 2, and aligned to the bottom, 300 - 80 =
        // 220; at a height of 81 it starts at 1.
        QCOMPARE(TfrmMain::StripBitmapRect(QRect(0, 0, 22, 300), QSize(18, 80)), QRect(2, 220, 18, 80));
        QCOMPARE(TfrmMain::StripBitmapRect(QRect(0, 0, 22, 81), QSize(18, 80)), QRect(2, 1, 18, 80));
        // A strip exactly as tall as the bitmap gets a null rectangle, so the bitmap is placed
        // only when the strip is strictly taller.
        QVERIFY(TfrmMain::StripBitmapRect(QRect(0, 0, 22, 80), QSize(18, 80)).isNull());

        TfrmMain form;
        QImage image(22, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Paints the whole 22 by 400 image with a null item; the painter and the rectangle are
            // all the handler is given.
            form.biGoPaintBar(nullptr, &painter, image.rect());
        }
        // The gradient runs from black in the top row to pure blue in the bottom row.
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(0, 399), QColor(0, 0, 255));
        // The bitmap's black is transparent: its corner shows the gradient of that row.
        const QRect place = TfrmMain::StripBitmapRect(image.rect(), form.iBars4.size());
        QVERIFY(!place.isNull());
        // Column 0 of the same row shows that row's gradient colour.
        QCOMPARE(image.pixelColor(place.topLeft()), image.pixelColor(0, place.top()));
        // and its text is drawn: some pixel inside differs from the gradient row.
        bool drawn = false;
        for (int y = place.top(); y <= place.bottom() && !drawn; ++y)
            for (int x = place.left(); x <= place.right() && !drawn; ++x)
                drawn = image.pixelColor(x, y) != image.pixelColor(0, y);
        QVERIFY(drawn);
    }

    void detachingProductsTwiceCreatesOneBar()
    {
        // A detachable sub item with a single link to a plain button.
        TfrmMain form(nullptr, [](TfrmMain *Form) {
            auto *products = new TksBarSubItem(Form);
            products->SetName("biProducts");
            products->SetDetachable(true);
            auto *plain = new TksBarButton(Form);
            plain->SetName("biPlain");
            products->ItemLinks()->Add()->SetItem(plain);
        });
        auto *products = qobject_cast<TksBarSubItem *>(form.FindItem("biProducts"));
        const int barsBefore = form.ksBarManager->Bars()->Count();
        QVERIFY(products->OnDetaching);
        // Called twice; the second call must reuse the bar made by the first instead of adding
        // another.
        products->OnDetaching(products);
        products->OnDetaching(products);
        QCOMPARE(form.ksBarManager->Bars()->Count(), barsBefore + 1);
        auto *bar = static_cast<TksBar *>(form.ksBarManager->Bars()->Items(barsBefore));
        // DetachingBar holds the new bar's index, which equals the bar count before detaching.
        QCOMPARE(products->DetachingBar(), barsBefore);
        QCOMPARE(bar->Caption(), QString("Products"));
        QVERIFY(bar->Hidden());
        QVERIFY(bar->MultiLine());
        QVERIFY(!bar->AllowCustomizing());
        QCOMPARE(bar->ItemLinks()->Count(), 0); // only in-place sub items are copied
    }

    void printerDeviceEventsWarn()
    {
        TfrmMain form;
        QStringList shown;
        // The handler replaces message boxes, records each one's type and text, and answers OK so
        // nothing waits for a click.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType Type, int) {
            shown << QString("%1 %2").arg(Type == mtWarning ? "warning" : "other", Text);
            return int(mrOk);
        });
        form.ksComponentPrinterPrintDeviceBusy();
        form.ksComponentPrinterPrintDeviceError();
        // Cleared before the comparison, which returns early on failure. No later message box can
        // then reach a handler that refers to this function's gone local list.
        Application().SetMessageBoxHandler({});
        QCOMPARE(shown,
            QStringList({"warning Printer currently is busy.",
                "warning An error has been encountered during printing."}));
    }

    void productsAreReadFromAMemoryDatasetFile()
    {
        QTemporaryDir dir;
        // good is written by a separate data module in its own scope, which is destroyed before dm
        // is built.
        const QString good = dir.filePath("products.dat");
        {
            TdmMain source;
            source.LoadProducts(dir.filePath("none.dat")); // an empty table, whatever lies beside us
            // One record, with ID 7, NAME Grid and a description, is posted and saved to good in
            // the binary format LoadProducts reads.
            source.mdProducts->Append();
            source.mdProducts->FieldByName("ID")->SetAsInteger(7);
            source.mdProducts->FieldByName("NAME")->SetAsString("Grid");
            source.mdProducts->FieldByName("Description")->SetAsString("A data grid");
            source.mdProducts->Post();
            source.mdProducts->SaveToBinaryFile(good);
        }
        const QString damaged = dir.filePath("damaged.dat");
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // one field description (size 4, kind 1) whose name claims 256 bytes
            const char bytes[] = {1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0x00, 0x01};
            file.write(bytes, sizeof bytes);
        }

        TdmMain dm;
        // dsProducts is bound to the memory table mdProducts.
        QCOMPARE(dm.dsProducts->DataSet(), dm.mdProducts);
        // At start the table holds the products.dat beside the executable, when the build put
        // one there, and is open and empty otherwise.
        QVERIFY(dm.mdProducts->Active());
        if (QFile::exists(QCoreApplication::applicationDirPath() + "/products.dat"))
            QVERIFY(dm.mdProducts->RecordCount() > 0);
        else
            QCOMPARE(dm.mdProducts->RecordCount(), 0);

        // Loading good replaces the contents with its one record.
        dm.LoadProducts(good);
        QCOMPARE(dm.mdProducts->RecordCount(), 1);
        QCOMPARE(dm.mdProducts->FieldByName("NAME")->AsString(), QString("Grid"));

        // A missing file is not an error: the table stays open and becomes empty.
        dm.LoadProducts(dir.filePath("missing.dat"));
        QVERIFY(dm.mdProducts->Active());
        QCOMPARE(dm.mdProducts->RecordCount(), 0);

        // good is loaded first so the table holds a record. The damaged file must then throw and
        // leave the table open but empty, without the earlier record.
        dm.LoadProducts(good);
        QVERIFY_THROWS_EXCEPTION(Exception, dm.LoadProducts(damaged));
        QVERIFY(dm.mdProducts->Active());
        QCOMPARE(dm.mdProducts->RecordCount(), 0);
    }

    void dataModuleHoldsTheFlatStyleController()
    {
        TdmMain dm;
        QVERIFY(dm.StyleController);
        // The controller can be found by its component name as well as through the member.
        QCOMPARE(dm.FindComponent("StyleController"), dm.StyleController);
        QCOMPARE(dm.StyleController->BorderStyle(), xbsFlat);
        QCOMPARE(dm.StyleController->ButtonStyle(), btsHotFlat);
    }

    // The real bar definition: every bar holds the links of its kinds, none dropped because a
    // kind is missing or a property does not read (the reader reports those as a message).
    void theBarDefinitionFillsEveryBar_data()
    {
        // Each row names a bar and the item names of its links, in order.
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("status") << "StatusBar"
                                << QStringList {"biKestrune", "biStatusDocumentPosition",
                                       "biStatusDocumentStatus", "biStatusStatic1", "biStatusStatic2",
                                       "biStatusStatic3", "biStatusStatic4", "biStatusStatic5",
                                       "biStatusBarEdit", "biStatusDocumentProgress", "biIEProgress",
                                       "biIEStatus", "biStatusComponentButton"};
        QTest::newRow("format") << "Format"
                                << QStringList {"biFormatFontName", "biFormatFontSize", "biFormatFontBold",
                                       "biFormatFontItalic", "biFormatFontUnderline", "biFormatAlignLeft",
                                       "biFormatAlignCenter", "biFormatAlignRight", "biFormatFontColor",
                                       "biFormatBullets"};
        QTest::newRow("filter") << "Filter"
                                << QStringList {"biFilterCity", "biFilterProducts", "biFilterDate",
                                       "biFilterPaymentType", "biFilterClear"};
        QTest::newRow("internet") << "Internet"
                                  << QStringList {"biIEBack", "biIEForward", "biIEStop", "biIERefresh",
                                         "biIEHome", "biIESearch"};
        QTest::newRow("links") << "Links"
                               << QStringList {"biIELinks", "biIEProducts", "biIEDownloads", "biIEForum"};
        QTest::newRow("palette") << "ComponentPalette" << QStringList {"biAnimate", "biComponents"};
        QTest::newRow("sample 1") << "Sample Bar1"
                                  << QStringList {"biSampleTreeItem", "biSampleSubItem", "biSampleImageItem",
                                         "biSampleSpinItem", "biSampleProgressItem"};
        QTest::newRow("sample 2") << "Sample Bar2"
                                  << QStringList {"biSampleStaticItem", "ksBarButton3", "biSampleListItem",
                                         "biSampleColorItem", "biSampleFontItem", "biSampleDateItem",
                                         "biSampleEdit"};
    }
    void theBarDefinitionFillsEveryBar()
    {
        QFETCH(QString, bar);
        QFETCH(QStringList, links);
        QStringList shown;
        // Records any message box shown while the form is built. The handler is removed before the
        // checks, and no message may have been shown.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType, int) {
            shown << Text;
            return int(mrOk);
        });
        TdmMain dm;
        TfrmMain form(nullptr);
        Application().SetMessageBoxHandler({});
        QCOMPARE(shown, QStringList());
        TksBar *b = form.ksBarManager->BarByName(bar);
        QVERIFY(b);
        QStringList names;
        for (int i = 0; i < b->ItemLinks()->Count(); ++i)
            names << (b->ItemLinks()->Items(i)->Item() ? b->ItemLinks()->Items(i)->Item()->Name() : "?");
        QCOMPARE(names, links);
    }

    void thePickerItemsReadTheirSettings()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        // Each picker must come out of the definition as its own item class with the settings
        // given there; a failed cast gives null and fails the QVERIFY after it.
        auto *fontColor = qobject_cast<TksBarColorCombo *>(form.FindItem("biFormatFontColor"));
        QVERIFY(fontColor);
        QVERIFY(fontColor->ShowAutoColor());
        QCOMPARE(fontColor->Color(), clBlack);
        auto *fontName = qobject_cast<TksBarFontNameCombo *>(form.FindItem("biFormatFontName"));
        QVERIFY(fontName);
        QCOMPARE(fontName->DropDownCount(), 12);
        QCOMPARE(fontName->Width(), 160);
        auto *city = qobject_cast<TksBarTreeViewCombo *>(form.FindItem("biFilterCity"));
        QVERIFY(city);
        QCOMPARE(city->Width(), 96);
        QVERIFY(city->Items().size() >= 2);
        QVERIFY(qobject_cast<TksBarDateCombo *>(form.FindItem("biFilterDate")));
        auto *sampleTree = qobject_cast<TksBarTreeViewCombo *>(form.FindItem("biSampleTreeItem"));
        QVERIFY(sampleTree);
        QCOMPARE(sampleTree->DropDownWidth(), 200);
        QCOMPARE(sampleTree->Text(), QString("BarManager"));
        auto *sampleColor = qobject_cast<TksBarColorCombo *>(form.FindItem("biSampleColorItem"));
        QVERIFY(sampleColor && sampleColor->ShowAutoColor() && sampleColor->ShowCustomColorButton());
    }

    void animationFileLiesNextToTheExecutable()
    {
        TdmMain dm;
        // dmMain() returns the data module built here.
        QCOMPARE(dmMain(), &dm);
        // The animation and products files are looked for in the executable's directory, under
        // fixed names.
        QCOMPARE(QFileInfo(dm.AnimationFileName()).absolutePath(), QCoreApplication::applicationDirPath());
        QCOMPARE(QFileInfo(dm.AnimationFileName()).fileName(), QString("ks.avi"));
        QCOMPARE(QFileInfo(TdmMain::ProductsFileName()).fileName(), QString("products.dat"));
        // Large side-bar images are 32 wide, bar images 16.
        QCOMPARE(dm.SideBarLargeImages->Width(), 32);
        QCOMPARE(dm.BarManagerImages->Width(), 16);
    }

    // Customizing offers the first nine categories; status, palette, navigator, the grid's
    // popup menus and the sample items stay out of it.
    void customizingListsTheFirstNineCategories()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        TksBarManager *manager = form.ksBarManager;
        QCOMPARE(manager->CategoryNames().size(), 15);
        // VisibleCategoryIndex(n) gives the category at the nth visible place. The first nine
        // places hold categories 0 to 8, a tenth place does not exist and gives -1, and categories
        // 9 to 14 are all hidden, each failure message naming the category.
        for (int n = 0; n < 9; ++n)
            QCOMPARE(manager->VisibleCategoryIndex(n), n);
        QCOMPARE(manager->VisibleCategoryIndex(9), -1);
        for (int i = 9; i < 15; ++i)
            QVERIFY2(!manager->CategoryVisible(i), qPrintable(manager->CategoryNames().at(i)));
    }

    // The form's left, right and bottom docks stay empty while the welcome page shows its
    // bars: the top holds the menu and the palette bar, and the status bar goes to the dock
    // control under the pages, not to the form's bottom edge.
    void formDocksAreEmptyButTheTop()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        form.resize(800, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        // Four dock heights, of which only the entry at index 2 may be non-zero.
        const QList<int> heights = form.ksBarManager->DockControlHeights();
        QCOMPARE(heights.size(), 4);
        QCOMPARE(heights.at(0), 0);
        QCOMPARE(heights.at(1), 0);
        QVERIFY(heights.at(2) > 0);
        QCOMPARE(heights.at(3), 0);
        TksBar *status = form.ksBarManager->BarByName("StatusBar");
        QVERIFY(status->Visible());
        auto *statusControl = dynamic_cast<QWidget *>(status->Control());
        QVERIFY(statusControl && statusControl->isVisible());
        // The status bar's control belongs to the dock control under the pages.
        QCOMPARE(statusControl->parentWidget(), form.ksBarDockControl);
    }

    // The bar items draw from the data module's glyphs, and the payment pictures are four
    // different 16 x 16 images.
    void dataModuleImagesAreTheFormsImages()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        QCOMPARE(form.ksBarManager->Images(), dm.BarManagerImages);
        // Image 67 needs at least 68 images, so the count must exceed 67.
        QVERIFY(dm.BarManagerImages->Count() > 67); // biFilePrint uses image 67
        QCOMPARE(dm.PaymentTypeImages->Count(), 4);
        QList<QImage> seen;
        // Each payment image is compared with all earlier ones, so any two equal images fail.
        for (int i = 0; i < 4; ++i) {
            const QImage image = dm.PaymentTypeImages->Pixmap(i).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY2(!seen.contains(image), qPrintable(QString("payment image %1 repeats another").arg(i)));
            seen << image;
        }
    }

    // The palette bar hosts the product tabs at their own size: the tab strip and the product's
    // bar of large buttons, with no empty band below the buttons.
    void paletteTabsAreAsHighAsTheirButtons()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        form.resize(800, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *palette = dynamic_cast<TksComponentPalette *>(form.Palette());
        QVERIFY(palette);
        // QTRY retries, so the page control and the bar may become visible some event loop passes
        // after show.
        QTRY_VERIFY(form.pcProducts->isVisible());
        TksTabSheet *sheet = form.pcProducts->ActivePage();
        QVERIFY(sheet);
        auto *dock = sheet->findChild<TksBarDockControl *>();
        QVERIFY(dock);
        auto *bar = dynamic_cast<QWidget *>(palette->ProductBar(0)->Control());
        QTRY_VERIFY(bar && bar->isVisible());
        QVERIFY(dock->height() >= bar->height());
        const QMargins margins = form.pcProducts->TabLayout().Margins;
        // The page control must be exactly as tall as its tab margins plus the dock, and the sheet
        // as tall as the dock, leaving no band below the buttons.
        QTRY_COMPARE(form.pcProducts->height(), margins.top() + margins.bottom() + dock->height());
        QCOMPARE(sheet->height(), dock->height());
    }

    // The five product lists of the "Pages" bar name every palette page once, in groups of 4,
    // 3, 1, 1 and 2.
    void pageListsNameEveryPalettePageOnce()
    {
        TdmMain dm;
        TfrmMain form(nullptr);
        QStringList all;
        QList<int> sizes;
        // Collects the entries of biPage1 to biPage5 and records the size of each list.
        for (int n = 1; n <= 5; ++n) {
            auto *list = qobject_cast<TksBarListItem *>(form.FindItem(QString("biPage%1").arg(n)));
            QVERIFY(list);
            sizes << int(list->Items().size());
            all << list->Items();
        }
        QCOMPARE(sizes, QList<int>({4, 3, 1, 1, 2}));
        QStringList captions;
        for (int page = 0; page < TksComponentPalette::ProductCount; ++page)
            captions << TksComponentPalette::ProductCaption(page);
        all.sort();
        captions.sort();
        // The lists hold 4 + 3 + 1 + 1 + 2 = 11 entries. Once both are sorted, equality means the
        // lists and the product captions hold the same 11 names, with the same repeats.
        QCOMPARE(all, captions);
    }
};

// Runs every private slot above as a test, with init before each.
QTEST_MAIN(tst_TfrmMain)
#include "tst_TfrmMain.moc"
