/*
 * Checks the bar model against the recording presentation, with no real widgets. Each test builds
 * its own BarFixture, changes bar properties or the manager's host, and reads back the bar's
 * values, the controls the host holds and the changes those controls recorded. Covered here:
 * unique captions and generated names, the single main menu, clamping and refusal of placement
 * values, the control's lifetime following Visible and the host, docking moves, per-property
 * change notifications, update locking, font inheritance and the add and delete events.
 */
#include "Fixture.h"

#include <QTest>

class tst_TksBar : public QObject
{
    Q_OBJECT

private slots:
    void captionIsUniqueAndNamesUnnamedBars()
    {
        BarFixture f;
        TksBar *standard = f.AddBar("Standard");
        TksBar *other = f.AddBar("Other");
        // A caption already used by another bar is refused, so "Other" keeps its own.
        other->SetCaption("Standard");
        QCOMPARE(other->Caption(), QStringLiteral("Other"));
        // AddBar sets only the caption, yet the name is "Standard": an unnamed bar takes its name
        // from its caption.
        QCOMPARE(standard->Name(), QStringLiteral("Standard"));

        TksBar *named = f.manager->Bars()->Add();
        named->SetName("Format");
        TksBar *fresh = f.manager->Bars()->Add();
        fresh->SetCaption("Format");
        QCOMPARE(fresh->Caption(), QStringLiteral("Format"));
        // "Format" is already the name of another bar, so the caption-derived name gets the first
        // free suffix, "Format1".
        QCOMPARE(fresh->Name(), QStringLiteral("Format1"));
        TksBar *third = f.manager->Bars()->Add();
        third->SetName("Format2");
        TksBar *fourth = f.manager->Bars()->Add();
        fourth->SetCaption("Format3");
        // "Format3" clashes with no name (the other one is "Format2"), so it is used as given.
        QCOMPARE(fourth->Name(), QStringLiteral("Format3"));
        QCOMPARE(f.manager->BarByCaption("Format"), fresh);
        QCOMPARE(f.manager->BarByName("Format1"), fresh);
        // Name lookup is case-sensitive: "format1" finds nothing.
        QCOMPARE(f.manager->BarByName("format1"), nullptr);
    }

    void mainMenuIsUnique()
    {
        BarFixture f;
        TksBar *first = f.AddBar("Menu 1");
        TksBar *second = f.AddBar("Menu 2");
        first->SetIsMainMenu(true);
        // Becoming the main menu turns on WholeRow and MultiLine; losing it turns both off again.
        QVERIFY(first->WholeRow() && first->MultiLine());
        QCOMPARE(f.manager->MainMenuBar(), first);
        second->SetIsMainMenu(true);
        QVERIFY(!first->IsMainMenu() && !first->WholeRow() && !first->MultiLine());
        QCOMPARE(f.manager->MainMenuBar(), second);
        second->SetMultiLine(false);
        // A main menu bar refuses to leave multi-line mode.
        QVERIFY(second->MultiLine());
        delete second;
        QCOMPARE(f.manager->MainMenuBar(), nullptr);
    }

    void placementValuesAreChecked()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        // Negative placement values are clamped to 0 rather than refused.
        bar->SetRow(-3);
        bar->SetDockedLeft(-1);
        bar->SetDockedTop(-7);
        QCOMPARE(bar->Row(), 0);
        QCOMPARE(bar->DockedLeft(), 0);
        QCOMPARE(bar->DockedTop(), 0);

        QWidget otherForm;
        auto *other = new TksBarManager(&otherForm);
        auto *foreign = new TksBarDockControl(&otherForm);
        foreign->SetBarManager(other);
        // A dock control tied to another manager is refused, and the bar stays docked at the top.
        bar->SetDockControl(foreign);
        bar->SetDockedDockControl(foreign);
        QCOMPARE(bar->DockControl(), nullptr);
        QCOMPARE(bar->DockedDockControl(), nullptr);
        QCOMPARE(bar->DockingStyle(), dsTop);
    }

    void visibleOwnsTheControl()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        TksBar *bar = f.AddBar("Bar", dsBottom, false);
        TksBarItemLink *link = f.Link(bar->ItemLinks(), item);
        QList<bool> events;
        // Records Visible at the moment of each event, so the list shows the order of the changes.
        f.manager->OnBarVisibleChange = [&](TksBarManager *, TksBar *b) { events.append(b->Visible()); };

        bar->SetVisible(true);
        RecordingBarControl *control = f.host.ControlOf(bar);
        QVERIFY(control);
        // Docking style dsBottom places the control in the manager's own bottom dock control.
        QCOMPARE(control->DockedIn, f.manager->Bars()->DockControls(dsBottom));
        QCOMPARE(control->Side, dsBottom);
        QVERIFY(RecordingHost::ControlOf(link));
        QCOMPARE(RecordingHost::ControlOf(link)->ControlClass, QStringLiteral("TksBarButtonControl"));

        // Hiding destroys the bar control and its item controls; their destructors empty the
        // host's lists.
        bar->SetVisible(false);
        QCOMPARE(bar->Control(), nullptr);
        QVERIFY(f.host.BarControls.isEmpty());
        QVERIFY(f.host.ItemControls.isEmpty());
        QCOMPARE(events, (QList<bool> {true, false}));

        TksBar *floating = f.AddBar("Floating", dsNone);
        QCOMPARE(f.host.ControlOf(floating)->Side, dsNone);
    }

    void aLateHostShowsTheVisibleBars()
    {
        BarFixture f;
        // With no host, a visible bar cannot get a control, but its Visible stays true.
        f.manager->SetHost(nullptr);
        TksBar *shown = f.AddBar("Shown");
        TksBar *hidden = f.AddBar("Hidden", dsTop, false);
        TksBarItemLink *link = f.Link(shown->ItemLinks(), f.AddItem("biA"));
        QCOMPARE(shown->Control(), nullptr);
        // Attaching a host creates controls only for visible bars, and their links get item
        // controls too.
        f.manager->SetHost(&f.host);
        QVERIFY(shown->Control());
        QVERIFY(!hidden->Control());
        QVERIFY(link->Control());
        // Removing the host drops every control but leaves Visible as it was.
        f.manager->SetHost(nullptr);
        QVERIFY(f.host.BarControls.isEmpty() && f.host.ItemControls.isEmpty());
        QVERIFY(shown->Visible());
    }

    void dockingChangesMoveTheControl()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar", dsTop);
        int events = 0;
        f.manager->OnBarDockingStyleChange = [&](TksBarManager *, TksBar *) { ++events; };
        bar->ItemLinks()->SetRecentItemCount(3);

        bar->SetDockingStyle(dsLeft);
        QCOMPARE(f.host.ControlOf(bar)->DockedIn, f.manager->Bars()->DockControls(dsLeft));
        // Moving the bar to the left side reset the recent item count from 3 to -1.
        QCOMPARE(bar->ItemLinks()->RecentItemCount(), -1);
        QCOMPARE(events, 1);

        auto *placed = new TksBarDockControl(f.form.get());
        placed->SetAlign(dalRight);
        placed->SetBarManager(f.manager);
        bar->SetDockControl(placed);
        QCOMPARE(bar->DockControl(), placed);
        // Placing the bar in a dock control aligned dalRight makes its docking style dsRight, and
        // this counts as a second docking change.
        QCOMPARE(bar->DockingStyle(), dsRight);
        QCOMPARE(f.host.ControlOf(bar)->DockedIn, placed);
        QCOMPARE(events, 2);

        bar->SetDockingStyle(dsNone);
        // Floating clears the dock control; the bar stays visible and its control reports dsNone.
        QCOMPARE(bar->DockControl(), nullptr);
        QCOMPARE(f.host.ControlOf(bar)->Side, dsNone);
        QVERIFY(bar->Visible());
    }

    void propertyChangesReachTheControl_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TksBarControlChange>("change");
        QTest::newRow("ShowMark rebuilds") << "ShowMark" << QVariant(false) << bccRebuild;
        QTest::newRow("UseRestSpace rebuilds") << "UseRestSpace" << QVariant(true) << bccRebuild;
        QTest::newRow("UseRecentItems rebuilds") << "UseRecentItems" << QVariant(false) << bccRebuild;
        QTest::newRow("MultiLine rebuilds") << "MultiLine" << QVariant(true) << bccRebuild;
        QTest::newRow("BorderStyle recomputes the frame")
            << "BorderStyle" << QVariant::fromValue(bbsNone) << bccFrame;
        QTest::newRow("RotateWhenVertical turns")
            << "RotateWhenVertical" << QVariant(false) << bccOrientation;
        QTest::newRow("Caption retitles") << "Caption" << QVariant("Renamed") << bccCaption;
        QTest::newRow("Font") << "Font" << QVariant(QFont("Tahoma")) << bccFont;
    }
    void propertyChangesReachTheControl()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(TksBarControlChange, change);
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        RecordingBarControl *control = f.host.ControlOf(bar);
        // Drops the changes made while the bar was created, so exactly the one change caused by
        // the property is compared.
        control->Changes.clear();
        // QObject::setProperty returns true only for a declared property, so each name in the
        // table must be one.
        QVERIFY(bar->setProperty(property.toLatin1().constData(), value));
        QCOMPARE(control->Changes, (QList<TksBarControlChange> {change}));
    }

    void ownLockDefersTheRebuild()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        RecordingBarControl *control = f.host.ControlOf(bar);
        control->Changes.clear();
        // Both property changes would rebuild; while the bar's own lock is on they are held, and
        // unlocking sends a single rebuild.
        bar->SetLockUpdate(true);
        bar->SetShowMark(false);
        bar->SetUseRestSpace(true);
        QCOMPARE(control->Count(bccRebuild), 0);
        bar->SetLockUpdate(false);
        QCOMPARE(control->Count(bccRebuild), 1);
    }

    void useRecentItemsReachesTheLinks()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        bar->SetUseRecentItems(false);
        QVERIFY(!bar->ItemLinks()->UseRecentItems());
        QVERIFY(!bar->ItemLinks()->RecentItemsInEffect());
    }

    void fontFollowsTheManagerUntilOwned()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        QFont big("Tahoma");
        big.setPixelSize(30);
        f.manager->SetScaled(false);
        f.manager->SetFont(big);
        // Setting a font on the manager turns its system font use off.
        QVERIFY(!f.manager->UseSystemFont());
        QCOMPARE(bar->Font().pixelSize(), 30);
        QFont own("Tahoma");
        own.setPixelSize(9);
        bar->SetFont(own);
        // Once the bar has its own font, manager font changes no longer reach it (9 stays);
        // dropping UseOwnFont brings back the manager's 30.
        QVERIFY(bar->UseOwnFont());
        f.manager->SetFont(big);
        QCOMPARE(bar->Font().pixelSize(), 9);
        bar->SetUseOwnFont(false);
        QCOMPARE(bar->Font().pixelSize(), 30);
    }

    void addAndDeleteEvents()
    {
        BarFixture f;
        QStringList events;
        f.manager->OnBarAdd = [&](TksBarManager *, TksBar *) { events << "add"; };
        f.manager->OnBarDelete = [&](TksBarManager *, TksBar *) { events << "delete"; };
        TksBar *bar = f.manager->Bars()->Add();
        delete bar;
        // A bar added while the manager is loading raises no add event, so only the first bar's
        // add and delete are recorded.
        f.manager->BeginLoading();
        f.manager->Bars()->Add();
        f.manager->EndLoading();
        QCOMPARE(events, (QStringList {"add", "delete"}));
    }
};

QTEST_MAIN(tst_TksBar)
#include "tst_TksBar.moc"
