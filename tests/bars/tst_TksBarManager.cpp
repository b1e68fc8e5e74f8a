/*
 * Runs the bar manager through Qt Test: construction rules, property defaults and limits, metrics
 * per style, update batching, deferred loading, reading a JSON form definition, resets against a
 * design-time copy, destruction in any order, customizing mode, docking decisions, image-list
 * notifications and the item class registry. Most slots build a fresh BarFixture, which supplies a
 * form, a manager on it and a recording host whose dock and control change counts the tests
 * inspect. Others read MainForm into a bare QWidget with ReadForm and find the manager with
 * FindBarManager. cleanup runs after every test function and requires the global manager list to
 * be empty, so each slot must free every manager it makes.
 */
#include "Fixture.h"

#include "bars/model/ksBar.h"
#include "platform/Application.h"

#include <QMetaProperty>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {
using Fixture = BarFixture;

// Shared definition for the ReadForm tests: a flat-style manager with three bars (visible on top,
// hidden on the left, placed in the dcBottom dock), four items, a subitem and a group.
// readsAFormDefinition expects the 27 in DockControlHeights to land on the top dock, the second
// category to read back as ivInCustomizing and biSave to stay ivNever.
const char *const MainForm = R"({
  "children": [
    {"class": "TksBarManager", "name": "ksBarManager",
     "properties": {"Style": "bmsFlat", "NotDocking": ["dsBottom"], "DockControlHeights": [0, 0, 27, 0],
                    "Categories": ["File", "Edit"], "CategoriesItemsVisibles": [2, 1],
                    "Bars": [
                      {"Caption": "Standard", "DockingStyle": "dsTop", "Visible": true,
                       "ItemLinks": [{"Item": "biOpen"}, {"Item": "biSave", "BeginGroup": true},
                                     {"Item": "biFile", "MostRecentlyUsed": false}]},
                      {"Caption": "Hidden one", "DockingStyle": "dsLeft", "Visible": false,
                       "ItemLinks": [{"Item": "biCut", "Visible": false}]},
                      {"Caption": "Placed", "DockControl": "dcBottom", "Visible": true}]}},
    {"class": "TksBarDockControl", "name": "dcBottom", "properties": {"Align": "dalBottom", "BarManager": "ksBarManager"}},
    {"class": "TksBarButton", "name": "biOpen", "properties": {"Caption": "&Open...", "Category": 0}},
    {"class": "TksBarButton", "name": "biSave", "properties": {"Caption": "&Save", "Category": 0, "Visible": "ivNever"}},
    {"class": "TksBarButton", "name": "biCut", "properties": {"Caption": "Cu&t", "Category": 1}},
    {"class": "TksBarSubItem", "name": "biFile",
     "properties": {"Caption": "&File", "Category": 0, "ItemLinks": [{"Item": "biOpen"}, {"Item": "biCut"}]}},
    {"class": "TksBarGroup", "name": "grEdit", "properties": {"Items": ["biCut", "biSave"]}}
  ]
})";
} // namespace

// QTest runs the private slots in declaration order, calling initTestCase once first and cleanup
// after each test function and after each data row.
class tst_TksBarManager : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-only locations, so any stored layouts never touch
    // the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        // Every test must leave no manager alive; a leaked manager fails here, at the end of the
        // test that leaked it.
        QCOMPARE(BarManagerList().Count(), 0);
        // Drops the loader installed by storedLayoutsLoadRegistryFirstThenIni, whose lambda
        // captures a local list that no longer exists after that test.
        TksBarManager::SetLayoutLoader({});
    }

    // A manager must be owned by a form (a QWidget here), and a form may hold only one; both
    // violations throw EksBarError from the constructor.
    void ownerMustBeASingleForm()
    {
        QObject notAForm;
        try {
            new TksBarManager(&notAForm);
            QFAIL("a manager owned by a plain object was created");
        } catch (const EksBarError &e) {
            QCOMPARE(
                e.Message(), QStringLiteral("TksBarManager should have as its Owner - TForm (TCustomForm)"));
        }
        QVERIFY(notAForm.children().isEmpty());

        QWidget form;
        auto *first = new TksBarManager(&form);
        // Counted after the first manager exists, so the comparison after the failed second
        // construction measures only that attempt.
        const int childrenBefore = int(form.children().size());
        try {
            new TksBarManager(&form);
            QFAIL("a second manager on one form was created");
        } catch (const EksBarError &e) {
            QCOMPARE(e.Message(), QStringLiteral("A Form should contain only a single TksBarManager"));
        }
        // The failed manager leaves the first one, the list and the form as they were.
        QCOMPARE(int(form.children().size()), childrenBefore);
        QCOMPARE(BarManagerList().Count(), 1);
        QCOMPARE(FindBarManager(&form), first);
        // A manager starts with four dock controls of its own; the "dock" row of
        // destructionInAnyOrder relies on this count.
        QCOMPARE(first->DockControlCount(), 4);
        // A null form is looked up without an exception and finds no manager.
        QCOMPARE(FindBarManager(nullptr), nullptr);
    }

    // One row per published property, holding the value a newly made manager must report; each row
    // is named after its property.
    void defaults_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("AllowCallFromAnotherForm") << "AllowCallFromAnotherForm" << QVariant(false);
        QTest::newRow("AllowReset") << "AllowReset" << QVariant(true);
        QTest::newRow("AutoDockColor") << "AutoDockColor" << QVariant(true);
        QTest::newRow("AutoHideEmptyBars") << "AutoHideEmptyBars" << QVariant(false);
        QTest::newRow("ButtonArrowWidth") << "ButtonArrowWidth" << QVariant(9);
        QTest::newRow("CanCustomize") << "CanCustomize" << QVariant(true);
        QTest::newRow("Categories") << "Categories" << QVariant(QStringList {"Default"});
        QTest::newRow("ImageListBkColor") << "ImageListBkColor" << QVariant(16711935);
        QTest::newRow("LargeButtonArrowWidth") << "LargeButtonArrowWidth" << QVariant(14);
        QTest::newRow("MenuAnimations") << "MenuAnimations" << QVariant::fromValue(maNone);
        QTest::newRow("MenusShowRecentItemsFirst") << "MenusShowRecentItemsFirst" << QVariant(true);
        QTest::newRow("MostRecentItemsPercents") << "MostRecentItemsPercents" << QVariant(95);
        QTest::newRow("Scaled") << "Scaled" << QVariant(true);
        QTest::newRow("ShowFullMenusAfterDelay") << "ShowFullMenusAfterDelay" << QVariant(true);
        QTest::newRow("ShowHint") << "ShowHint" << QVariant(true);
        QTest::newRow("StretchGlyphs") << "StretchGlyphs" << QVariant(true);
        QTest::newRow("Style") << "Style" << QVariant::fromValue(bmsEnhanced);
        QTest::newRow("UseF10ForMenu") << "UseF10ForMenu" << QVariant(true);
        QTest::newRow("UseSystemFont") << "UseSystemFont" << QVariant(true);
        QTest::newRow("WaitForDockingTime") << "WaitForDockingTime" << QVariant(21);
        // Off by default, so storedLayoutsLoadRegistryFirstThenIni has to switch it on before any
        // registry load happens.
        QTest::newRow("StoreInRegistry") << "StoreInRegistry" << QVariant(false);
    }
    void defaults()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        Fixture f;
        const QVariant actual = f.manager->property(property.toLatin1().constData());
        QVERIFY2(actual.isValid(), qPrintable(property));
        // Enumeration values are compared as ints, so only the value matters, not the variant type
        // the row stored it under.
        if (actual.metaType().flags() & QMetaType::IsEnumeration)
            QCOMPARE(actual.toInt(), expected.toInt());
        else
            QCOMPARE(actual, expected);
    }

    // Setters reject values below their minimum and keep the previous one, but clamp percents
    // above 100 down to 100.
    void outOfRangeValuesAreIgnoredOrLimited()
    {
        Fixture f;
        f.manager->SetButtonArrowWidth(1);
        f.manager->SetLargeButtonArrowWidth(0);
        f.manager->SetWaitForDockingTime(-5);
        QCOMPARE(f.manager->ButtonArrowWidth(), 9);
        QCOMPARE(f.manager->LargeButtonArrowWidth(), 14);
        QCOMPARE(f.manager->WaitForDockingTime(), 21);
        f.manager->SetMostRecentItemsPercents(150);
        QCOMPARE(f.manager->MostRecentItemsPercents(), 100);
        // At 100 percent a new link starts with a use count of 0, matching the "all 100" row of
        // initialUseCount.
        QCOMPARE(f.manager->InitialUseCount(), 0);

        // Giving an explicit dock color switches AutoDockColor off.
        f.manager->SetDockColor(clRed);
        QVERIFY(!f.manager->AutoDockColor());
        QCOMPARE(f.manager->DockColor(), clRed);
    }

    // Maps MostRecentItemsPercents to the use count a new link starts with: 95 gives 20, 100 gives
    // 0, 50 gives 2, 0 gives 1 and 70 gives 4.
    void initialUseCount_data()
    {
        QTest::addColumn<int>("percents");
        QTest::addColumn<int>("count");
        QTest::newRow("default 95") << 95 << 20;
        QTest::newRow("all 100") << 100 << 0;
        QTest::newRow("half 50") << 50 << 2;
        QTest::newRow("none 0") << 0 << 1;
        QTest::newRow("rounding 70") << 70 << 4;
    }
    void initialUseCount()
    {
        QFETCH(int, percents);
        QFETCH(int, count);
        Fixture f;
        f.manager->SetMostRecentItemsPercents(percents);
        QCOMPARE(f.manager->InitialUseCount(), count);
        TksBar *bar = f.AddBar("Bar");
        // A link added after the percents change starts with InitialUseCount as its UseCount, so
        // the mapping reaches the links as well as the manager.
        TksBarItemLink *link = bar->ItemLinks()->Add();
        QCOMPARE(link->UseCount, count);
    }

    // Metrics by style and icon size; the QTEST calls compare each metric against the column of
    // the same name.
    void metrics_data()
    {
        QTest::addColumn<TksBarManagerStyle>("style");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("grip");
        QTest::addColumn<int>("separator");
        QTest::addColumn<int>("button");
        QTest::newRow("standard") << bmsStandard << false << 9 << 2 << 9 << 2 << 23;
        QTest::newRow("enhanced") << bmsEnhanced << false << 9 << 1 << 6 << 12 << 23;
        // Flat style is the only row whose drop-down arrow is 8 rather than 9; its separator is
        // also 8, against 12 for enhanced.
        QTest::newRow("flat drops a pixel") << bmsFlat << false << 8 << 1 << 6 << 8 << 23;
        // With large icons the arrow goes from 9 to 19 and the button from 23 to 39, while border,
        // grip and separator keep their enhanced values.
        QTest::newRow("large doubles and stays odd") << bmsEnhanced << true << 19 << 1 << 6 << 12 << 39;
    }
    void metrics()
    {
        QFETCH(TksBarManagerStyle, style);
        QFETCH(bool, large);
        Fixture f;
        f.manager->SetStyle(style);
        f.manager->SetLargeIcons(large);
        QTEST(f.manager->DropDownArrowWidth(), "arrow");
        QTEST(f.manager->BorderMetric(), "border");
        QTEST(f.manager->GripMetric(), "grip");
        QTEST(f.manager->SeparatorMetric(), "separator");
        QTEST(f.manager->ButtonWidth(), "button");
        // Recent items are shown first in every style except bmsStandard.
        QCOMPARE(f.manager->ShowRecentItemsFirst(), style != bmsStandard);
    }

    // A batch of changes re-arranges each dock once, when the outermost lock is released,
    // and rebuilds each docked bar once.
    void lockUpdateBatchesDockRearrangement()
    {
        Fixture f;
        TksBar *top = f.AddBar("Top", dsTop);
        TksBar *left = f.AddBar("Left", dsLeft);
        TksBarButton *item = f.AddItem("biA");
        top->ItemLinks()->Add()->SetItem(item);
        // Records from the setup are cleared so the counts below cover only the locked batch.
        f.host.DockChanges.clear();
        RecordingBarControl *topControl = f.host.ControlOf(top);
        topControl->Changes.clear();

        // Outer lock; the block below takes a nested one the way library code would.
        f.manager->SetLockUpdate(true);
        {
            const bool saved = f.manager->LockUpdate();
            f.manager->SetLockUpdate(true);
            left->SetVisible(false);
            // Two visibility changes in a row on an item linked to the top bar; with the lock held
            // they must end in a single rebuild, not two.
            item->SetVisible(ivInCustomizing);
            item->SetVisible(ivAlways);
            f.manager->SetLockUpdate(saved);
        }
        // While locked, no dock is rearranged and no bar control is rebuilt.
        QCOMPARE(f.host.DockChangeCount(dcRearrange), 0);
        QCOMPARE(topControl->Count(bccRebuild), 0);
        // Releasing the outermost lock makes each dock control begin an update and rearrange
        // exactly once, and the top bar rebuilds once for both item changes.
        f.manager->SetLockUpdate(false);

        QCOMPARE(f.host.DockChangeCount(dcRearrange), f.manager->DockControlCount());
        QCOMPARE(f.host.DockChangeCount(dcBeginUpdate), f.manager->DockControlCount());
        QCOMPARE(topControl->Count(bccRebuild), 1);
        // The left bar was hidden inside the batch, so it has no control once the batch is
        // applied.
        QVERIFY(!left->Control());
    }

    // Leaving one page and showing another hides the first page's bars and items and shows
    // the second's in one batch; what both pages use stays on screen.
    void pageSwitchKeepsSharedItemsAndBarsVisible()
    {
        Fixture f;
        TksBar *shared = f.AddBar("Standard");
        TksBar *pageA = f.AddBar("Page A");
        TksBar *pageB = f.AddBar("Page B", dsTop, false);
        TksBarButton *common = f.AddItem("biCommon");
        TksBarButton *onlyA = f.AddItem("biOnlyA");
        TksBarButton *onlyB = f.AddItem("biOnlyB");
        // onlyB belongs to page B, which starts hidden, so its item starts visible only while
        // customizing.
        onlyB->SetVisible(ivInCustomizing);
        TksBarItemLink *commonLink = shared->ItemLinks()->Add();
        commonLink->SetItem(common);
        shared->ItemLinks()->Add()->SetItem(onlyA);
        shared->ItemLinks()->Add()->SetItem(onlyB);
        pageA->ItemLinks()->Add()->SetItem(onlyA);
        pageB->ItemLinks()->Add()->SetItem(onlyB);
        f.host.DockChanges.clear();

        // Shows or hides one page: its items switch between ivAlways and ivInCustomizing, its bars
        // switch Visible.
        auto showPage = [&](QList<TksBarItem *> items, QList<TksBar *> bars, bool show) {
            for (TksBarItem *i : items)
                i->SetVisible(show ? ivAlways : ivInCustomizing);
            for (TksBar *b : bars)
                b->SetVisible(show);
        };
        const bool saved = f.manager->LockUpdate();
        f.manager->SetLockUpdate(true);
        showPage({onlyA, common}, {pageA, shared}, false);
        showPage({onlyB, common}, {pageB, shared}, true);
        f.manager->SetLockUpdate(saved);

        QVERIFY(shared->Visible());
        QVERIFY(shared->Control());
        QVERIFY(!pageA->Visible() && !pageA->Control());
        QVERIFY(pageB->Visible() && pageB->Control());
        QCOMPARE(common->Visible(), ivAlways);
        // The shared bar shows the common link and the onlyB link at index 2; the onlyA link is
        // left out because its item is now ivInCustomizing.
        QCOMPARE(shared->ItemLinks()->ShownLinks(),
            (QList<TksBarItemLink *> {commonLink, shared->ItemLinks()->Items(2)}));
        QVERIFY(RecordingHost::ControlOf(commonLink));
        // The whole page switch costs exactly one rearrange per dock control.
        QCOMPARE(f.host.DockChangeCount(dcRearrange), f.manager->DockControlCount());
    }

    // While the form is read, a bar's dock control, docking style and visibility are kept
    // and applied when loading completes: dock control first, then the style, then Visible.
    void loadingKeepsBarPlacementPending()
    {
        Fixture f;
        auto *dock = new TksBarDockControl(f.form.get());
        dock->SetAlign(dalBottom);
        dock->SetBarManager(f.manager);
        TksBarButton *item = f.AddItem("biA");
        int visibleEvents = 0;
        f.manager->OnBarVisibleChange = [&](TksBarManager *, TksBar *) { ++visibleEvents; };

        // Between BeginLoading and EndLoading, placement and visibility set on bars, links and
        // items are held back rather than applied.
        f.manager->BeginLoading();
        TksBar *inDock = f.manager->Bars()->Add();
        inDock->SetVisible(true);
        inDock->SetDockingStyle(dsLeft);
        // Set last but applied first; once loading ends the bar's docking style becomes dsBottom,
        // taken from the dock's dalBottom alignment, replacing the dsLeft set above.
        inDock->SetDockControl(dock);
        TksBar *onEdge = f.manager->Bars()->Add();
        onEdge->SetDockingStyle(dsRight);
        onEdge->SetVisible(true);
        TksBarItemLink *link = onEdge->ItemLinks()->Add();
        link->SetItem(item);
        link->SetVisible(false);
        item->SetVisible(ivNever);
        // During loading the getters still report the starting state: not visible, no dock
        // control, dsNone, link visible, item ivAlways, and no visibility event has fired.
        QVERIFY(!inDock->Visible());
        QCOMPARE(inDock->DockControl(), nullptr);
        QCOMPARE(inDock->DockingStyle(), dsNone);
        QVERIFY(link->Visible());
        QCOMPARE(item->Visible(), ivAlways);
        QCOMPARE(visibleEvents, 0);
        // Applies every held-back value in the order the comment above the slot describes.
        f.manager->EndLoading();

        QCOMPARE(inDock->DockControl(), dock);
        QCOMPARE(inDock->DockingStyle(), dsBottom);
        QVERIFY(inDock->Visible());
        // The host created a control for the bar and docked it in the placed dock.
        QCOMPARE(f.host.ControlOf(inDock)->DockedIn, dock);
        QCOMPARE(onEdge->DockingStyle(), dsRight);
        QVERIFY(onEdge->Visible() && onEdge->IsPredefined());
        QVERIFY(!link->Visible());
        QCOMPARE(item->Visible(), ivNever);
        // One visibility event for each of the two bars that became visible when loading ended.
        QCOMPARE(visibleEvents, 2);
        TksBar *later = f.manager->Bars()->Add();
        QVERIFY(!later->IsPredefined());
    }

    void readsAFormDefinition()
    {
        QWidget form;
        // Creates the form's children from the JSON and loads the manager's properties, bars and
        // links from it.
        TksBarManager::ReadForm(&form, MainForm);
        TksBarManager *manager = FindBarManager(&form);
        QVERIFY(manager);
        QCOMPARE(manager->Style(), bmsFlat);
        QVERIFY(InDockingStyles(manager->NotDocking(), dsBottom));
        QCOMPARE(manager->Bars()->DockControls(dsTop)->height(), 27);
        QCOMPARE(manager->CategoryNames(), (QStringList {"File", "Edit"}));
        // The category visibility read from the definition is applied once loading ends.
        QCOMPARE(manager->CategoryItemsVisible(1), ivInCustomizing);
        QCOMPARE(manager->ItemByName("biCut")->Visible(), ivInCustomizing);
        QCOMPARE(manager->ItemByName("biSave")->Visible(), ivNever);
        // The form definition was read exactly once.
        QCOMPARE(manager->ReadCount(), 1);
        // A definition was read, so resets are possible; resetWithoutDefinitionDoesNothing shows
        // the opposite case.
        QVERIFY(manager->CanReset());

        TksBar *standard = manager->BarByCaption("Standard");
        QVERIFY(standard && standard->Visible() && standard->IsPredefined());
        TksBar *placed = manager->BarByCaption("Placed");
        // The placed bar's dock control is resolved by its name in the definition, and its docking
        // style follows that dock's dalBottom alignment.
        QCOMPARE(placed->DockControl(), form.findChild<TksBarDockControl *>("dcBottom"));
        QCOMPARE(placed->DockingStyle(), dsBottom);
        QVERIFY(placed->Visible());
        QCOMPARE(standard->ItemLinks()->Count(), 3);
        // The link given "BeginGroup": true keeps that value as its stored BeginGroup.
        QVERIFY(standard->ItemLinks()->Items(1)->StoredBeginGroup());
        QVERIFY(!standard->ItemLinks()->Items(2)->MostRecentlyUsed());
        // A link read with MostRecentlyUsed false starts with a UseCount of 0.
        QCOMPARE(standard->ItemLinks()->Items(2)->UseCount, 0);
        auto *file = qobject_cast<TksBarSubItem *>(manager->ItemByName("biFile"));
        QVERIFY(file);
        QCOMPARE(file->ItemLinks()->Count(), 2);
        // Definitions carry their hints: a caption read from one derives none.
        QVERIFY(manager->ItemByName("biOpen")->Hint().isEmpty());
        // The single group lists biCut first, in the order of its Items array.
        QCOMPARE(manager->GroupCount(), 1);
        QCOMPARE(manager->Groups(0)->Count(), 2);
        QCOMPARE(manager->Groups(0)->Members(0), manager->ItemByName("biCut"));
    }

    void storedLayoutsLoadRegistryFirstThenIni()
    {
        QStringList calls;
        // The loader receives the manager, whether the source is the registry, and the location;
        // the lambda records them in call order.
        TksBarManager::SetLayoutLoader([&](TksBarManager *, bool Registry, const QString &Where) {
            calls.append((Registry ? "registry:" : "ini:") + Where);
        });
        QWidget form;
        auto *manager = new TksBarManager(&form);
        // Store settings are given while loading, so no layout is loaded until EndLoading.
        manager->BeginLoading();
        manager->SetStoreInIniFile(true);
        manager->SetIniFileName("bars.ini");
        manager->SetStoreInRegistry(true);
        manager->SetRegistryPath("Software/Corvane");
        manager->EndLoading();
        // The registry is loaded before the ini file, even though the ini settings were given
        // first.
        QCOMPARE(calls, (QStringList {"registry:Software/Corvane", "ini:bars.ini"}));
    }

    // Each row frees the objects in a different order before the form itself is deleted.
    void destructionInAnyOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("form frees everything") << "form";
        QTest::newRow("manager before its items") << "manager";
        QTest::newRow("items before the manager") << "items";
        QTest::newRow("bars then groups then manager") << "bars";
        QTest::newRow("dock controls before the manager") << "dock";
        QTest::newRow("popup menu links outlive the manager") << "popup links";
    }
    void destructionInAnyOrder()
    {
        QFETCH(QString, order);
        auto *form = new QWidget;
        auto *manager = new TksBarManager(form);
        RecordingHost host;
        manager->SetHost(&host);
        auto *dock = new TksBarDockControl(form);
        dock->SetBarManager(manager);
        auto *button = new TksBarButton(form);
        auto *sub = new TksBarSubItem(form);
        auto *group = manager->AddGroup();
        group->Add(button);
        TksBar *bar = manager->Bars()->Add();
        bar->SetDockControl(dock);
        bar->SetVisible(true);
        bar->ItemLinks()->Add()->SetItem(button);
        bar->ItemLinks()->Add()->SetItem(sub);
        sub->ItemLinks()->Add()->SetItem(button);
        // Points the subitem's detaching bar at index 0; the "bars" row expects this to become -1
        // once that bar is deleted.
        sub->SetDetachingBar(0);
        // QPointer turns null when its object is destroyed, letting the checks see which objects
        // each deletion took with it.
        QPointer<QObject> pManager(manager), pButton(button), pSub(sub), pGroup(group), pDock(dock);

        if (order == "manager") {
            // Deleting the manager also destroys the items and the group, even though the items
            // were parented to the form, while the placed dock control survives and forgets its
            // manager.
            delete manager;
            QVERIFY(pButton.isNull() && pSub.isNull() && pGroup.isNull());
            QVERIFY(!pDock.isNull());
            QCOMPARE(dock->BarManager(), nullptr);
        } else if (order == "items") {
            // Deleting the subitem removes its link from the bar; deleting the button then removes
            // the remaining link, its group membership and its entry in the manager.
            delete sub;
            QCOMPARE(bar->ItemLinks()->Count(), 1);
            delete button;
            QCOMPARE(bar->ItemLinks()->Count(), 0);
            QCOMPARE(group->Count(), 0);
            QCOMPARE(manager->ItemCount(), 0);
        } else if (order == "bars") {
            // Deleting the bar resets the subitem's detaching bar to -1 and drops the bar's link
            // to the button, leaving only the subitem's.
            delete bar;
            QCOMPARE(sub->DetachingBar(), -1);
            QCOMPARE(button->LinkCount(), 1);
            delete group;
            QCOMPARE(manager->GroupCount(), 0);
            delete manager;
        } else if (order == "dock") {
            // Deleting a placed dock clears the bar's dock control but leaves the manager's four
            // own docks.
            delete dock;
            QCOMPARE(bar->DockControl(), nullptr);
            QCOMPARE(manager->DockControlCount(), 4);
            // A built-in dock freed by someone else (a container it was moved into).
            delete manager->Bars()->DockControls(dsLeft);
            QCOMPARE(manager->DockControlCount(), 3);
        } else if (order == "popup links") {
            // Popup links registered with the manager: when the manager goes they are detached and
            // emptied, but still belong to whoever created them and must be deleted.
            auto *links = new TksBarItemLinks(manager, nullptr, lokPopupMenu);
            links->Add()->SetItem(button);
            manager->AddPopupMenuLinks(links);
            delete manager;
            QCOMPARE(links->BarManager(), nullptr);
            QCOMPARE(links->Count(), 0);
            delete links;
        }
        delete form;
        // After the form is gone, every object is gone and the host holds no bar or item controls.
        QVERIFY(pManager.isNull() && pButton.isNull() && pSub.isNull() && pGroup.isNull() && pDock.isNull());
        QVERIFY(host.BarControls.isEmpty());
        QVERIFY(host.ItemControls.isEmpty());
    }

    void toolbarListOffersClosableBars()
    {
        Fixture f;
        TksBar *standard = f.AddBar("Standard");
        // Hidden bars, the main menu bar and bars that may not close are all left out of the
        // toolbar list.
        f.AddBar("Hidden")->SetHidden(true);
        f.AddBar("Main Menu")->SetIsMainMenu(true);
        f.AddBar("Fixed")->SetAllowClose(false);
        TksBar *format = f.AddBar("Format", dsTop, false);
        // Filling this list creates temporary buttons that the test later frees with
        // FreeTemporaryItems.
        TksBarItemLinks popup(f.manager, nullptr, lokToolbarsPopup);
        int popupEvents = 0;
        f.manager->OnShowToolbarsPopup = [&](TksBarManager *, TksBarItemLinks *links) {
            QCOMPARE(links->Count(), 2);
            ++popupEvents;
        };
        f.manager->FillToolbarsList(&popup);

        QCOMPARE(popupEvents, 1);
        QCOMPARE(popup.Count(), 3);
        auto *first = qobject_cast<TksBarButton *>(popup.Items(0)->Item());
        auto *second = qobject_cast<TksBarButton *>(popup.Items(1)->Item());
        auto *customize = qobject_cast<TksBarButton *>(popup.Items(2)->Item());
        QCOMPARE(first->Caption(), QStringLiteral("Standard"));
        // Down shows whether the bar is visible: Standard is shown, Format is not.
        QVERIFY(first->Down());
        QCOMPARE(second->Caption(), QStringLiteral("Format"));
        QVERIFY(!second->Down());
        // Each bar entry carries the bar's index in Tag.
        QCOMPARE(second->Tag(), qlonglong(format->Index()));
        QCOMPARE(customize->Caption(), QStringLiteral("&Customize..."));
        // The Customize entry starts a new group, setting it apart from the bar entries.
        QVERIFY(popup.Items(2)->StoredBeginGroup());
        QCOMPARE(TemporaryItemCount(), 3);

        first->Click();
        QVERIFY(!standard->Visible());
        second->Click();
        QVERIFY(format->Visible());
        customize->Click();
        QVERIFY(f.manager->IsCustomizing());
        f.manager->SetCustomizing(false);

        // Frees all three temporary items, which also empties the popup that linked them.
        FreeTemporaryItems();
        QCOMPARE(TemporaryItemCount(), 0);
        QCOMPARE(popup.Count(), 0);
    }

    void customizingModeLocksFormsAndEnablesCategorisedItems()
    {
        Fixture f;
        QWidget otherForm;
        auto *other = new TksBarManager(&otherForm);
        // command is in category 0 and helper in none (-1); only categorised items are enabled for
        // customizing.
        TksBarButton *command = f.AddItem("biCommand", 0);
        TksBarButton *helper = f.AddItem("biHelper", -1);
        command->SetEnabled(false);
        helper->SetEnabled(false);
        int shown = 0, hidden = 0;
        f.manager->OnShowCustomizingForm = [&](QObject *) { ++shown; };
        f.manager->OnHideCustomizingForm = [&](QObject *) { ++hidden; };

        TksBarButton *onlyWhileCustomizing = f.AddItem("biSpecial");
        onlyWhileCustomizing->SetVisible(ivInCustomizing);
        TksBarItemLinks popup(f.manager, nullptr, lokPopupMenu);
        popup.Add()->SetItem(onlyWhileCustomizing);
        f.manager->AddPopupMenuLinks(&popup);
        // Outside customizing, a link to an ivInCustomizing item is not available in a registered
        // popup.
        QVERIFY(popup.AvailableLinks().isEmpty());

        f.manager->SetCustomizing(true);
        QVERIFY(f.manager->IsCustomizing());
        QCOMPARE(popup.AvailableLinks().size(), 1);
        QVERIFY(f.host.CustomizingForm);
        // While customizing, the disabled categorised item is enabled; the uncategorised one stays
        // disabled.
        QVERIFY(command->Enabled());
        QVERIFY(!helper->Enabled());
        // Every form is disabled while customizing, including forms that belong to other managers.
        QVERIFY(!f.form->isEnabled() && !otherForm.isEnabled());
        // A second manager cannot enter customizing mode while another one is in it.
        other->SetCustomizing(true);
        QVERIFY(!other->IsCustomizing());

        f.manager->SetCustomizing(false);
        QVERIFY(popup.AvailableLinks().isEmpty());
        // Unregistered before the popup on the stack is destroyed, so the manager holds no pointer
        // to it after it goes.
        f.manager->RemovePopupMenuLinks(&popup);
        // Leaving customizing mode restores the earlier disabled state and re-enables both forms.
        QVERIFY(!command->Enabled());
        QVERIFY(f.form->isEnabled() && otherForm.isEnabled());
        QVERIFY(!f.host.CustomizingForm);
        QCOMPARE(shown, 1);
        QCOMPARE(hidden, 1);
    }

    void canDocking_data()
    {
        // Refused edges are passed as the int form of a TksBarDockingStyles set so that rows can
        // hold them.
        QTest::addColumn<int>("barRefuses");
        QTest::addColumn<int>("managerRefuses");
        QTest::addColumn<bool>("placedDock");
        QTest::addColumn<bool>("dockAllows");
        QTest::addColumn<int>("override");
        QTest::addColumn<bool>("expected");
        QTest::newRow("built-in edge allowed") << 0 << 0 << false << true << -1 << true;
        QTest::newRow("bar refuses the edge")
            << int(DockingStyleSet(dsTop)) << 0 << false << true << -1 << false;
        QTest::newRow("manager refuses the edge")
            << 0 << int(DockingStyleSet(dsTop)) << false << true << -1 << false;
        // The manager's NotDocking applies only to its own docks, not to a placed
        // TksBarDockControl, which answers through its own AllowDocking.
        QTest::newRow("manager's refusal does not bind a placed dock")
            << 0 << int(DockingStyleSet(dsTop)) << true << true << -1 << true;
        QTest::newRow("placed dock refuses") << 0 << 0 << true << false << -1 << false;
        // The OnDocking handler has the last word, here allowing an edge that the bar itself
        // refuses.
        QTest::newRow("event overrides") << int(DockingStyleSet(dsTop)) << 0 << false << true << 1 << true;
    }
    void canDocking()
    {
        QFETCH(int, barRefuses);
        QFETCH(int, managerRefuses);
        QFETCH(bool, placedDock);
        QFETCH(bool, dockAllows);
        QFETCH(int, override);
        Fixture f;
        TksBar *bar = f.AddBar("Bar", dsNone, false);
        bar->SetNotDocking(TksBarDockingStyles(barRefuses));
        f.manager->SetNotDocking(TksBarDockingStyles(managerRefuses));
        TksDockControl *dock = f.manager->Bars()->DockControls(dsTop);
        if (placedDock) {
            auto *placed = new TksBarDockControl(f.form.get());
            placed->SetBarManager(f.manager);
            placed->SetAllowDocking(dockAllows);
            dock = placed;
        }
        if (override >= 0)
            f.manager->OnDocking
                = [&](TksBar *, TksBarDockingStyle, TksDockControl *, bool &Can) { Can = override; };
        QTEST(f.manager->CanDocking(bar, dsTop, dock), "expected");
    }

    // A reset brings back the links the bar was designed with; the other properties stay
    // unless UseFullReset; bars added at run time are not reset.
    void resetRestoresDesignTimeLinks_data()
    {
        QTest::addColumn<bool>("fullReset");
        QTest::newRow("links only") << false;
        QTest::newRow("full reset") << true;
    }
    void resetRestoresDesignTimeLinks()
    {
        QFETCH(bool, fullReset);
        QWidget form;
        TksBarManager::ReadForm(&form, MainForm);
        TksBarManager *manager = FindBarManager(&form);
        manager->SetUseFullReset(fullReset);
        TksBar *standard = manager->BarByCaption("Standard");
        TksBarItem *open = manager->ItemByName("biOpen");
        TksBarItem *cut = manager->ItemByName("biCut");
        int before = 0, after = 0;
        manager->OnBarBeforeReset = [&](TksBarManager *, TksBar *b) { before += b == standard; };
        manager->OnBarAfterReset = [&](TksBarManager *, TksBar *b) { after += b == standard; };

        // Deleting a link removes it from its list; the reset has to put it back.
        delete standard->ItemLinks()->Items(0);
        standard->ItemLinks()->Add()->SetItem(cut);
        standard->SetCaption("Renamed");
        auto *file = qobject_cast<TksBarSubItem *>(manager->ItemByName("biFile"));
        // The submenu's links are changed too, so the test can show that resetting the bar also
        // restores its subitems.
        delete file->ItemLinks()->Items(0);
        TksBar *added = manager->Bars()->Add();
        added->ItemLinks()->Add()->SetItem(cut);

        // Standard is predefined, so its links come back from the definition; the added bar is
        // not, so its Reset leaves it as it is.
        standard->Reset();
        added->Reset();

        QCOMPARE(before, 1);
        QCOMPARE(after, 1);
        QCOMPARE(standard->ItemLinks()->Count(), 3);
        QCOMPARE(standard->ItemLinks()->Items(0)->Item(), open);
        QCOMPARE(standard->ItemLinks()->Items(2)->Item(), file);
        QVERIFY(!standard->ItemLinks()->Items(2)->MostRecentlyUsed());
        QCOMPARE(file->ItemLinks()->Count(), 2);
        QCOMPARE(file->ItemLinks()->Items(0)->Item(), open);
        // The caption returns to the definition only with a full reset; otherwise the rename
        // survives.
        QCOMPARE(standard->Caption(), fullReset ? QStringLiteral("Standard") : QStringLiteral("Renamed"));
        QVERIFY(standard->Visible());
        QCOMPARE(added->ItemLinks()->Count(), 1);
        // The copy is gone; the form's own items are the only ones.
        QCOMPARE(BarManagerList().Count(), 1);
    }

    void resetAsksFirst()
    {
        QWidget form;
        TksBarManager::ReadForm(&form, MainForm);
        TksBarManager *manager = FindBarManager(&form);
        TksBar *standard = manager->BarByCaption("Standard");
        delete standard->ItemLinks()->Items(0);
        QString asked;
        // Starts with Cancel, so the first ResetWithConfirmation must leave the bar with its two
        // remaining links.
        int answer = mrCancel;
        // Replaces the message box with a handler that records the text and returns the current
        // answer.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType, int) {
            asked = Text;
            return answer;
        });
        standard->ResetWithConfirmation();
        QCOMPARE(asked,
            QStringLiteral("Are you sure you want to reset the changes made to the 'Standard' toolbar?"));
        QCOMPARE(standard->ItemLinks()->Count(), 2);
        answer = mrOk;
        standard->ResetWithConfirmation();
        QCOMPARE(standard->ItemLinks()->Count(), 3);
        // Removes the handler so that later tests do not call a lambda whose captured locals are
        // gone.
        Application().SetMessageBoxHandler({});
    }

    void resetUsageDataRestoresRecentFlags()
    {
        QWidget form;
        TksBarManager::ReadForm(&form, MainForm);
        TksBarManager *manager = FindBarManager(&form);
        TksBarItemLinks *links = manager->BarByCaption("Standard")->ItemLinks();
        // The flags read from the definition are inverted so that the reset has something to
        // restore.
        links->Items(2)->SetMostRecentlyUsed(true);
        links->Items(0)->SetMostRecentlyUsed(false);
        QCOMPARE(links->Items(0)->UseCount, 0);
        // Restores each link's MostRecentlyUsed from the definition and sets its UseCount:
        // InitialUseCount for recent links, 0 for the others.
        manager->ResetUsageData();
        QVERIFY(links->Items(0)->MostRecentlyUsed());
        QVERIFY(!links->Items(2)->MostRecentlyUsed());
        QCOMPARE(links->Items(0)->UseCount, manager->InitialUseCount());
        QCOMPARE(links->Items(2)->UseCount, 0);
        // The hidden link (its item is ivNever) goes behind every visible one.
        QCOMPARE(links->RecentOrder(),
            (QList<TksBarItemLink *> {links->Items(0), links->Items(2), links->Items(1)}));
    }

    // A program that makes its manager in code reads the manager's own definition into it: the
    // items belong to the manager, and the resets still go back to the definition.
    void managerDefinitionKeepsTheDesignTimeCopy()
    {
        // The definition carries properties and children but no manager entry, because it is read
        // into an existing manager.
        const QByteArray definition = R"({
          "properties": {"Categories": ["File"],
                         "Bars": [{"Name": "Standard", "Caption": "Standard", "DockingStyle": "dsTop", "Visible": true,
                                   "ItemLinks": [{"Item": "biOpen"}, {"Item": "biFile", "MostRecentlyUsed": false}]}]},
          "children": [
            {"class": "TksBarButton", "name": "biOpen", "properties": {"Caption": "&Open...", "Category": 0}},
            {"class": "TksBarButton", "name": "biSave", "properties": {"Caption": "&Save", "Category": 0}},
            {"class": "TksBarSubItem", "name": "biFile",
             "properties": {"Caption": "&File", "Category": 0, "ItemLinks": [{"Item": "biOpen"}]}}]})";
        QWidget form;
        auto *manager = new TksBarManager(&form);
        manager->SetName(QStringLiteral("ksBarManager"));
        // Read into the manager itself, so the items become children of the manager rather than of
        // the form.
        TksBarManager::ReadForm(manager, definition);
        QVERIFY(manager->CanReset());
        TksBar *standard = manager->BarByName(QStringLiteral("Standard"));
        QVERIFY(standard && standard->IsPredefined());
        auto *file = qobject_cast<TksBarSubItem *>(manager->ItemByName(QStringLiteral("biFile")));
        QCOMPARE(file->parent(), manager);
        // The user's changes: a link gone, a link added, a submenu changed, usage recorded.
        delete standard->ItemLinks()->Items(0);
        // After the deletion the list holds the biFile link and then the new biSave link.
        standard->ItemLinks()->Add()->SetItem(manager->ItemByName(QStringLiteral("biSave")));
        file->ItemLinks()->Add()->SetItem(manager->ItemByName(QStringLiteral("biSave")));
        standard->ItemLinks()->Items(0)->SetMostRecentlyUsed(true);
        standard->Reset();
        QCOMPARE(standard->ItemLinks()->Count(), 2);
        QCOMPARE(standard->ItemLinks()->Items(0)->Item(), manager->ItemByName(QStringLiteral("biOpen")));
        QCOMPARE(standard->ItemLinks()->Items(1)->Item(), file);
        QVERIFY(!standard->ItemLinks()->Items(1)->MostRecentlyUsed());
        QCOMPARE(file->ItemLinks()->Count(), 1);
        standard->ItemLinks()->Items(1)->SetMostRecentlyUsed(true);
        // Usage reset also goes back to the definition, where biFile's link is not recent.
        manager->ResetUsageData();
        QVERIFY(!standard->ItemLinks()->Items(1)->MostRecentlyUsed());
        // The copy is gone again.
        QCOMPARE(BarManagerList().Count(), 1);
    }

    // A stray Enter keeps what the user has: the confirmations name the safe answer.
    void confirmationsDefaultToTheSafeAnswer()
    {
        QWidget form;
        TksBarManager::ReadForm(&form, MainForm);
        TksBarManager *manager = FindBarManager(&form);
        QList<int> defaults;
        // This handler takes a fifth argument, the default button, and always answers Cancel so
        // nothing is reset.
        Application().SetMessageBoxHandler(
            [&](const QString &, const QString &, TMsgDlgType, int, int Default) {
                defaults.append(Default);
                return int(mrCancel);
            });
        manager->BarByCaption("Standard")->ResetWithConfirmation();
        manager->ResetUsageDataWithConfirmation();
        // The bar reset names Cancel as its default, and the usage reset names No.
        QCOMPARE(defaults, (QList<int> {mbCancel, mbNo}));
        Application().SetMessageBoxHandler({});
    }

    void resetWithoutDefinitionDoesNothing()
    {
        Fixture f;
        TksBarButton *item = f.AddItem("biA");
        TksBar *bar = f.AddBar("Runtime");
        bar->ItemLinks()->Add()->SetItem(item);
        // With no definition read, Reset and ResetUsageData leave the links alone and no
        // design-time copy can be made.
        bar->Reset();
        f.manager->ResetUsageData();
        QCOMPARE(bar->ItemLinks()->Count(), 1);
        QCOMPARE(f.manager->CreateDesignTimeCopy(), nullptr);
    }

    void brokenDefinitionRaisesAndLeavesNoCopy()
    {
        Fixture f;
        f.manager->SetName("ksBarManager");
        // Text that is not valid JSON makes building the copy throw EReadError.
        f.manager->SetDesignTimeDefinition("{ not json");
        QVERIFY_THROWS_EXCEPTION(EReadError, f.manager->CreateDesignTimeCopy());
        // Only the fixture's manager remains in the list, so the partly built copy was not left
        // registered.
        QCOMPARE(BarManagerList().Count(), 1);
    }

    // Items showing an image of a list that changes are told, in one batch.
    void imageListChangesReachTheItems()
    {
        Fixture f;
        auto *images = new TImageList(f.form.get());
        int ownHandler = 0;
        // The owner's own change handler, which must keep running after the manager takes the
        // list.
        images->OnChange = [&](QObject *) { ++ownHandler; };
        f.manager->SetImages(images);
        TksBarButton *withImage = f.AddItem("biA");
        withImage->SetImageIndex(0);
        TksBarButton *withoutImage = f.AddItem("biB");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *a = f.Link(bar->ItemLinks(), withImage);
        TksBarItemLink *b = f.Link(bar->ItemLinks(), withoutImage);
        f.host.DockChanges.clear();
        // One change runs the owner's handler once, updates the glyph only of the item that shows
        // an image, and rearranges each dock once.
        images->Add(QPixmap(16, 16));
        QCOMPARE(ownHandler, 1);
        QCOMPARE(RecordingHost::ControlOf(a)->Count(iccGlyph), 1);
        QCOMPARE(RecordingHost::ControlOf(b)->Count(iccGlyph), 0);
        QCOMPARE(f.host.DockChangeCount(dcRearrange), f.manager->DockControlCount());

        // The owner may change its handler after the manager took the list.
        images->OnChange = [&](QObject *) { ownHandler += 10; };
        images->Add(QPixmap(16, 16));
        QCOMPARE(ownHandler, 11);
        QCOMPARE(RecordingHost::ControlOf(a)->Count(iccGlyph), 2);

        // Once detached, the manager passes no more changes to the items, while the owner's
        // handler keeps running.
        f.manager->SetImages(nullptr);
        const int glyphUpdates = RecordingHost::ControlOf(a)->Count(iccGlyph);
        images->Add(QPixmap(16, 16));
        QCOMPARE(ownHandler, 21);
        QCOMPARE(RecordingHost::ControlOf(a)->Count(iccGlyph), glyphUpdates);
        f.manager->SetImages(images);
        // Deleting the list clears the manager's reference to it.
        delete images;
        QCOMPARE(f.manager->Images(), nullptr);
        // An image index of -2 is refused, and the previous 0 stays.
        withImage->SetImageIndex(-2);
        QCOMPARE(withImage->ImageIndex(), 0);
    }

    void itemRegistry()
    {
        // Maps item classes to the class name of their control through their meta-objects.
        QCOMPARE(BarItemControlClass(&TksBarButton::staticMetaObject), QStringLiteral("TksBarButtonControl"));
        QCOMPARE(BarItemControlClass(&TksBarListItem::staticMetaObject),
            QStringLiteral("TksBarContainerItemControl"));
        // A class without a registration of its own gets no control.
        QCOMPARE(BarItemControlClass(&TksBarCustomCombo::staticMetaObject), QString());
        QCOMPARE(ListedBarItem(0), &TksBarButton::staticMetaObject);
        const int listed = ListedBarItemCount();
        // Passing false registers the control class without adding the item to the listed items,
        // so the count does not change.
        RegisterBarItem(&TksBarCustomCombo::staticMetaObject, "TestControl", false);
        QCOMPARE(ListedBarItemCount(), listed);
        QCOMPARE(BarItemControlClass(&TksBarCustomCombo::staticMetaObject), QStringLiteral("TestControl"));
        // Unregistering removes the mapping again, so later tests see the class unregistered.
        UnregisterBarItem(&TksBarCustomCombo::staticMetaObject);
        QCOMPARE(BarItemControlClass(&TksBarCustomCombo::staticMetaObject), QString());
    }

    void itemsBindToTheirFormsManager()
    {
        Fixture f;
        QWidget otherForm;
        auto *other = new TksBarManager(&otherForm);
        // An item made on a form binds to that form's manager.
        auto *here = new TksBarButton(f.form.get());
        auto *there = new TksBarButton(&otherForm);
        QWidget noManager;
        auto *stray = new TksBarButton(&noManager);
        QCOMPARE(here->BarManager(), f.manager);
        QCOMPARE(there->BarManager(), other);
        // An item on a form that has no manager still reports the fixture's manager as its own.
        QCOMPARE(stray->BarManager(), f.manager);
        delete stray;
        // Deleting the stray item leaves only the item made on the fixture's form.
        QCOMPARE(f.manager->ItemCount(), 1);
        here->SetName("biHere");
        // Items are found by name regardless of case.
        QCOMPARE(f.manager->ItemByName("BIHERE"), here);
    }
};

// Generates main, which creates the application object and runs every slot; the moc include below
// provides the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(tst_TksBarManager)
#include "tst_TksBarManager.moc"
