/*
 * Qt Test cases for bar items: click order and errors, caption and hint coupling, checked-button
 * groups, edit and combo text and index rules, combo drop-down sizing and placement, list and
 * container items expanding into links, visibility, destruction, categories, accelerators and
 * QAction binding. Most slots build their own BarFixture, so items, bars and links start fresh in
 * each case. RecordingHost::ControlOf returns the recording control behind a link, and its Changes
 * and Count show which change kinds reached that control. Slots that set process-wide hooks, such
 * as the exception handler or the combo list factory, reset them afterwards.
 */
#include "Fixture.h"

#include "platform/Application.h"
#include "platform/FormReader.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

namespace {
// Adds Count checked buttons in group 1 and returns them in creation order. Style is set before
// group index because downNeedsTheCheckedStyle shows that a non-checked button refuses a group
// index.
QList<TksBarButton *> CheckGroup(BarFixture &f, int Count)
{
    QList<TksBarButton *> buttons;
    for (int i = 0; i < Count; ++i) {
        // Count 3 gives biSummary0, biSummary1 and biSummary2.
        auto *b = f.AddItem(QStringLiteral("biSummary%1").arg(i));
        b->SetButtonStyle(bsChecked);
        b->SetGroupIndex(1);
        buttons.append(b);
    }
    return buttons;
}
// Stands for the bar controls' drop-down list: records what the combo asks of it.
class RecordingComboList : public TksBarComboList
{
public:
    // Records each requested width and resizes to that width with height 40, so a test can check
    // the width the combo passed through from SetDropDownSource.
    void Prepare(const QFont &, int ControlWidth) override
    {
        Prepared.append(ControlWidth);
        resize(ControlWidth, 40);
    }
    // Appends each index/exact pair in call order; tests read only the last entries because one
    // text change may cause more than one call.
    void ShowTyped(int Index, bool Exact) override { Typed.append({Index, Exact}); }
    // Widths passed to Prepare, one entry per call.
    QList<int> Prepared;
    // Index and exact flag for each ShowTyped call, oldest first.
    QList<QPair<int, bool>> Typed;
};
} // namespace

// Each private slot is one test case run by QTEST_MAIN; a slot ending in _data supplies rows for
// the slot of the same name without that suffix.
class tst_TksBarItem : public QObject
{
    Q_OBJECT

private slots:
    // Executing a link raises the manager's OnClickItem before the item's OnClick, and the item
    // knows its clicking link only while the click runs.
    void clickRaisesManagerEventFirst()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *link = f.Link(bar->ItemLinks(), item);
        QStringList calls;
        f.manager->OnClickItem = [&](TksBarManager *, TksBarItem *clicked) {
            calls << "manager:" + clicked->Name();
            QCOMPARE(clicked->ClickItemLink(), link);
        };
        item->OnClick = [&](QObject *sender) { calls << "item:" + sender->objectName(); };
        link->ExecuteClick();
        QCOMPARE(calls, (QStringList {"manager:biA", "item:biA"}));
        QCOMPARE(item->ClickItemLink(), nullptr);
        // One click through the link adds exactly one to its use count over the manager's starting
        // value.
        QCOMPARE(link->UseCount, f.manager->InitialUseCount() + 1);

        // A disabled item raises neither handler, so the list stays at its two entries.
        item->SetEnabled(false);
        item->Click();
        QCOMPARE(calls.size(), 2);
    }

    // An exception thrown from OnClick is caught and handed to Application().OnException with its
    // what() text, and the click link is cleared even on that path.
    void clickFailureGoesToTheApplication()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        QString reported;
        Application().OnException = [&](const std::exception &e) { reported = QString::fromUtf8(e.what()); };
        item->OnClick = [](QObject *) { throw EInvalidOperation("disk full"); };
        item->Click();
        QCOMPARE(reported, QStringLiteral("disk full"));
        QCOMPARE(item->ClickItemLink(), nullptr);
        // The hook is process-wide, so it is cleared to keep later cases from reporting into this
        // lambda.
        Application().OnException = nullptr;
    }

    // A hint follows the caption when it is empty or equals the old caption without '&' and a
    // trailing "...": "&New" strips to "New", which matches the hint, so the caption "Open..."
    // makes the hint "Open". Only the part before '|' follows; a hint that differs from the
    // caption stays as it is.
    void captionUpdatesAFollowingHint_data()
    {
        QTest::addColumn<QString>("oldCaption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("newCaption");
        QTest::addColumn<QString>("expectedHint");
        QTest::newRow("empty hint takes the caption") << ""
                                                      << ""
                                                      << "&New"
                                                      << "New";
        QTest::newRow("following hint follows") << "&New"
                                                << "New"
                                                << "Open..."
                                                << "Open";
        QTest::newRow("long part is kept") << "&New"
                                           << "New|Creates a file"
                                           << "&Open..."
                                           << "Open|Creates a file";
        QTest::newRow("own hint is untouched") << "&New"
                                               << "Make a file"
                                               << "Open"
                                               << "Make a file";
    }
    void captionUpdatesAFollowingHint()
    {
        QFETCH(QString, oldCaption);
        QFETCH(QString, hint);
        QFETCH(QString, newCaption);
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        item->SetCaption(oldCaption);
        item->SetHint(hint);
        item->SetCaption(newCaption);
        QTEST(item->Hint(), "expectedHint");
        QCOMPARE(item->Caption(), newCaption);

        // A sub item takes no hint from its caption, even when its hint is empty.
        auto *sub = f.AddItem<TksBarSubItem>("biSub");
        sub->SetCaption(newCaption);
        QVERIFY(sub->Hint().isEmpty());
    }

    // A caption change reaches only links without a user caption: the plain link gets one
    // iccCaption change and the link showing "Mine" gets none.
    void captionTellsLinksWithoutTheirOwn()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *plain = f.Link(bar->ItemLinks(), item);
        TksBarItemLink *own = f.Link(bar->ItemLinks(), item);
        own->SetUserCaption("Mine");
        // Cleared so the count below covers only the SetCaption call and not the SetUserCaption
        // call before it.
        RecordingHost::ControlOf(own)->Changes.clear();
        item->SetCaption("New");
        QCOMPARE(RecordingHost::ControlOf(plain)->Count(iccCaption), 1);
        QCOMPARE(RecordingHost::ControlOf(own)->Count(iccCaption), 0);
        QCOMPARE(own->Caption(), QStringLiteral("Mine"));
        QCOMPARE(plain->Caption(), QStringLiteral("New"));
    }

    // Checked buttons sharing a group index behave like radio buttons, and AllowAllUp decides
    // whether the last pressed one can be lifted.
    void groupedCheckButtonsAreExclusive()
    {
        BarFixture f;
        const QList<TksBarButton *> b = CheckGroup(f, 3);
        TksBar *bar = f.AddBar("Summary");
        for (TksBarButton *button : b)
            f.Link(bar->ItemLinks(), button);
        b[0]->SetDown(true);
        RecordingItemControl *firstControl = RecordingHost::ControlOf(bar->ItemLinks()->Items(0));
        firstControl->Changes.clear();

        // Pressing b[1] lifts b[0], whose control gets exactly one iccState change.
        b[1]->SetDown(true);
        QVERIFY(!b[0]->Down() && b[1]->Down() && !b[2]->Down());
        QCOMPARE(firstControl->Count(iccState), 1);

        // With AllowAllUp off, the only down button of a group cannot be lifted.
        b[1]->SetDown(false);
        QVERIFY(b[1]->Down());

        // AllowAllUp set on one member is applied to every member of its group.
        b[2]->SetAllowAllUp(true);
        QVERIFY(b[0]->AllowAllUp() && b[1]->AllowAllUp());
        b[1]->SetDown(false);
        QVERIFY(!b[0]->Down() && !b[1]->Down() && !b[2]->Down());

        // A shortcut toggles a check button through DirectClick.
        b[2]->DirectClick();
        // All three are up here, so the direct click presses b[2].
        QVERIFY(b[2]->Down());
    }

    // Down and GroupIndex are kept only for the bsChecked style: a plain button ignores both, and
    // switching a down button to bsDropDown lifts it.
    void downNeedsTheCheckedStyle()
    {
        BarFixture f;
        TksBarButton *plain = f.AddItem("biPlain");
        plain->SetDown(true);
        QVERIFY(!plain->Down());
        plain->SetGroupIndex(3);
        QCOMPARE(plain->GroupIndex(), 0);
        plain->SetButtonStyle(bsChecked);
        plain->SetGroupIndex(3);
        QCOMPARE(plain->GroupIndex(), 3);
        plain->SetDown(true);
        plain->SetButtonStyle(bsDropDown);
        QVERIFY(!plain->Down());
    }

    // Definitions list properties by name: ItemIndex before Items, Down before GroupIndex.
    void definitionsKeepOrderSensitiveValues()
    {
        // Each object in the JSON lists its dependent value first (ItemIndex before Items, Down
        // before GroupIndex), and the checks show the values survive: index 1 picks "Tahoma" and
        // biSum stays down in group 1.
        QWidget form;
        TFormReader::Read(&form, QByteArray(R"({"children": [
            {"class": "TksBarManager", "name": "ksBarManager"},
            {"class": "TksBarCombo", "name": "biFont",
             "properties": {"ItemIndex": 1, "Items": ["Arial", "Tahoma"]}},
            {"class": "TksBarButton", "name": "biSum",
             "properties": {"ButtonStyle": "bsChecked", "Down": true, "GroupIndex": 1}},
            {"class": "TksBarButton", "name": "biCount",
             "properties": {"ButtonStyle": "bsChecked", "GroupIndex": 1}}]})"));
        auto *combo = form.findChild<TksBarCombo *>("biFont");
        QCOMPARE(combo->ItemIndex(), 1);
        QCOMPARE(combo->Text(), QStringLiteral("Tahoma"));
        auto *sum = form.findChild<TksBarButton *>("biSum");
        QVERIFY(sum->Down());
        QCOMPARE(sum->GroupIndex(), 1);
        // Pressing another button of group 1 lifts biSum, which proves the group index was applied
        // after Down.
        form.findChild<TksBarButton *>("biCount")->SetDown(true);
        QVERIFY(!sum->Down());
    }

    // SetText with the text already stored raises no second OnChange.
    void textSetterSkipsAnEqualValue()
    {
        BarFixture f;
        auto *edit = f.AddItem<TksBarEdit>("biEdit");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *link = f.Link(bar->ItemLinks(), edit);
        int changes = 0;
        edit->OnChange = [&](QObject *) { ++changes; };
        edit->SetText("abc");
        edit->SetText("abc");
        QCOMPARE(changes, 1);
        QCOMPARE(RecordingHost::ControlOf(link)->Count(iccRepaint), 2);

        // While the editor is open, CurText is the editor's text.
        RecordingItemControl *control = RecordingHost::ControlOf(link);
        // With Active and Editing both set the control counts as an open editor, so CurText reads
        // the control's text while Text keeps the stored value, and SetCurText writes into the
        // control.
        control->Active = control->Editing = true;
        control->Text = "typed";
        QCOMPARE(edit->CurText(), QStringLiteral("typed"));
        QCOMPARE(edit->Text(), QStringLiteral("abc"));
        edit->SetCurText("other");
        QCOMPARE(control->Text, QStringLiteral("other"));
    }

    // Edit width is clamped to 20..600: 5 becomes 20, 150 stays, 700 becomes 600.
    void editWidthIsLimited_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the minimum") << 5 << 20;
        QTest::newRow("inside") << 150 << 150;
        QTest::newRow("above the maximum") << 700 << 600;
    }
    void editWidthIsLimited()
    {
        BarFixture f;
        auto *edit = f.AddItem<TksBarEdit>("biEdit");
        QFETCH(int, width);
        edit->SetWidth(width);
        QTEST(edit->Width(), "expected");
        // A negative maximum length is stored as 0.
        edit->SetMaxLength(-3);
        QCOMPARE(edit->MaxLength(), 0);
    }

    // SetText finds an entry ignoring case, so "courier" selects index 1 and raises one change.
    void stringComboKeepsIndexAndText()
    {
        BarFixture f;
        auto *combo = f.AddItem<TksBarCombo>("biCombo");
        int changes = 0;
        combo->OnChange = [&](QObject *) { ++changes; };
        combo->SetItems({"Arial", "Courier", "Times"});
        combo->SetText("courier");
        QCOMPARE(combo->ItemIndex(), 1);
        QCOMPARE(changes, 1);

        // The entry's text equals Text except for case: the index change still reports.
        combo->SetText("Times");
        QCOMPARE(combo->ItemIndex(), 2);
        // Index 0 already holds "Arial", so setting the same text leaves the index alone and
        // raises no change.
        combo->SetItemIndex(0);
        changes = 0;
        combo->SetText("Arial");
        QCOMPARE(combo->ItemIndex(), 0);
        QCOMPARE(changes, 0);

        combo->SetItemIndex(2);
        QCOMPARE(combo->Text(), QStringLiteral("Times"));
        // An index outside the list, here 7 of 3 entries, becomes -1 with empty text.
        combo->SetItemIndex(7);
        QCOMPARE(combo->ItemIndex(), -1);
        QCOMPARE(combo->Text(), QString());

        combo->SetItemIndex(2);
        // After replacing the entries with a single one, the former index 2 is reset to -1.
        combo->SetItems({"Only"});
        QCOMPARE(combo->ItemIndex(), -1);
    }

    // Two equal entries: moving from index 0 to 1 leaves Text unchanged but still raises one
    // OnChange.
    void itemIndexReportsEvenWhenTheTextStays()
    {
        BarFixture f;
        auto *combo = f.AddItem<TksBarCombo>("biCombo");
        combo->SetItems({"Same", "Same"});
        combo->SetItemIndex(0);
        int changes = 0;
        combo->OnChange = [&](QObject *) { ++changes; };
        combo->SetItemIndex(1);
        QCOMPARE(combo->Text(), QStringLiteral("Same"));
        QCOMPARE(changes, 1);
    }

    // A case-insensitive prefix picks the first entry starting with it: "cou" gives Courier (2),
    // and "T" gives Tahoma (3) before Times. Without a whole prefix, the entry sharing the longest
    // beginning wins: "Timex" shares "Time" with index 4, and for "Cx" both C entries share one
    // letter, so the first, index 1, wins. No shared first letter gives -1.
    void findItemByText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole prefix, any case") << "cou" << 2;
        QTest::newRow("first of several prefixes") << "T" << 3;
        QTest::newRow("longest common beginning") << "Timex" << 4;
        QTest::newRow("first to reach a length wins") << "Cx" << 1;
        QTest::newRow("no shared first letter") << "zebra" << -1;
    }
    void findItemByText()
    {
        BarFixture f;
        auto *combo = f.AddItem<TksBarCombo>("biCombo");
        combo->SetItems({"Arial", "Calibri", "Courier", "Tahoma", "Times New Roman"});
        QFETCH(QString, typed);
        QTEST(combo->FindItemByText(typed), "expected");
    }

    void dropDownListSize()
    {
        BarFixture f;
        auto *combo = f.AddItem<TksBarCombo>("biCombo");
        QStringList many;
        for (int i = 0; i < 20; ++i)
            many << QStringLiteral("Entry %1").arg(i);
        combo->SetItems(many);
        // Each character counts as 6 pixels; "Entry 19" is 48 pixels, narrower than the control,
        // so the control width of 100 decides the list width.
        const auto textWidth = [](const QString &s) { return int(s.size()) * 6; };
        // 20 strings, 8 shown: eight entry heights, and a scroll bar widens the list.
        QCOMPARE(combo->DropDownListSize(100, 13, 16, textWidth), QSize(100 - 4 - 16 + 4 + 16, 4 + 8 * 13));
        // Entry 0 is measured at 30 and the others keep the given height, 10 after SetItemHeight,
        // so 8 rows give 4 + 30 + 7 * 10 = 104.
        combo->OnMeasureItem = [](QObject *, int index, int &height) { height = index == 0 ? 30 : height; };
        combo->SetItemHeight(10);
        QCOMPARE(combo->DropDownListSize(100, 13, 16, textWidth).height(), 4 + 30 + 7 * 10);
        // One entry of 24 characters is 144 pixels, wider than the control's 50, so the width is
        // 144 + 2 + 4 = 150, with no scroll bar for a single entry.
        combo->SetItems({"a very long entry indeed"});
        QCOMPARE(combo->DropDownListSize(50, 13, 16, textWidth).width(), 24 * 6 + 2 + 4);
        // An explicit drop-down width of 80 gives 84, the same 4 extra pixels the earlier sizes
        // add.
        combo->SetDropDownWidth(80);
        QCOMPARE(combo->DropDownListSize(50, 13, 16, textWidth).width(), 84);
    }

    // The model links no list of its own: a string combo drops down the list the installed
    // factory makes, once, and nothing without one.
    void stringComboDropsDownTheFactorysList()
    {
        BarFixture f;
        QPointer<TksBarCombo> combo = f.AddItem<TksBarCombo>("biCombo");
        combo->SetItems({"One", "Two", "Twelve"});
        int dropDowns = 0;
        combo->OnDropDown = [&](QObject *) { ++dropDowns; };
        const QRect item(10, 10, 80, 20), work(0, 0, 800, 600);

        // Without a factory, DoDropDown still raises OnDropDown but neither drops down nor creates
        // a list box.
        QVERIFY(!combo->DropDownWindow());
        combo->DoDropDown(10, 30, item, work, false);
        QCOMPARE(dropDowns, 1);
        QVERIFY(!combo->DroppedDown());
        QVERIFY(!combo->HasListBox());

        QPointer<RecordingComboList> list;
        int made = 0;
        // Counts factory calls and keeps a QPointer, so the test can see that the list is
        // destroyed together with the combo.
        TksBarCustomCombo::SetListFactory([&](TksBarCustomCombo *) -> TksBarComboList * {
            ++made;
            list = new RecordingComboList;
            return list;
        });
        // Restores the global factory on any exit, including a failed check.
        auto restore = qScopeGuard([] { TksBarCustomCombo::SetListFactory({}); });
        // The width 120 given here is the one Prepare receives.
        combo->SetDropDownSource(nullptr, QFont(), 120);
        combo->DoDropDown(10, 30, item, work, false);
        QVERIFY(combo->DroppedDown());
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->Prepared, QList<int> {120});
        // The list is placed at the x and y passed to DoDropDown.
        QCOMPARE(list->pos(), QPoint(10, 30));

        // "two" matches "Two" at index 1 exactly, ignoring case; "Tw" is only a prefix and reaches
        // "Two" (1) before "Twelve", so it is reported as inexact.
        combo->SetText(QStringLiteral("two"));
        combo->DoCurChange();
        combo->SetText(QStringLiteral("Tw"));
        combo->DoCurChange();
        QVERIFY(list->Typed.size() >= 2);
        QCOMPARE(list->Typed.at(list->Typed.size() - 2), qMakePair(1, true));
        QCOMPARE(list->Typed.last(), qMakePair(1, false));

        // Closing hides the list, and the next drop-down reuses it, so the factory is called only
        // once.
        combo->DoCloseUp();
        QVERIFY(!list->isVisible());
        QVERIFY(!combo->DroppedDown());
        combo->DoDropDown(10, 30, item, work, false);
        QCOMPARE(made, 1);
        combo->DoCloseUp();
        // Deleting the combo also deletes its list, which clears the QPointer.
        delete combo.data();
        QVERIFY(!list);
    }

    // The list is 200x100 in a 1000x800 work area. Below a toolbar item, x 950 would overflow and
    // moves to 1000 - 200 = 800, and y 750 would overflow and opens above the item's top: 730 -
    // 100 = 630. In a menu, the list opens left of the item (700 - 200 = 500) or moves up to 800 -
    // 100 = 700.
    void dropDownPosition_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRect>("item");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPoint>("expected");
        const QRect work(0, 0, 1000, 800);
        Q_UNUSED(work);
        QTest::newRow("fits") << QPoint(100, 100) << QRect(100, 80, 80, 20) << false << QPoint(100, 100);
        QTest::newRow("moves left to fit")
            << QPoint(950, 100) << QRect(950, 80, 50, 20) << false << QPoint(800, 100);
        QTest::newRow("opens above") << QPoint(100, 750) << QRect(100, 730, 80, 20) << false
                                     << QPoint(100, 630);
        QTest::newRow("menu opens to the left")
            << QPoint(900, 100) << QRect(700, 100, 200, 20) << true << QPoint(500, 100);
        QTest::newRow("menu moves up")
            << QPoint(100, 750) << QRect(0, 750, 100, 20) << true << QPoint(100, 700);
    }
    void dropDownPosition()
    {
        QFETCH(QPoint, at);
        QFETCH(QRect, item);
        QFETCH(bool, vertical);
        const QPoint p = TCustomksBarCombo::DropDownPosition(
            at.x(), at.y(), QSize(200, 100), item, QRect(0, 0, 1000, 800), vertical);
        QTEST(p, "expected");
    }

    // A generic combo accepts letter keys but not Escape, and OnCheckKeyForDropDownWindow receives
    // the current verdict and can veto it. A string combo accepts Down without Alt and refuses
    // letters.
    void comboKeysForTheDropDown()
    {
        BarFixture f;
        auto *generic = f.AddItem<TCustomksBarCombo>("biGeneric");
        QVERIFY(generic->AcceptsKeyForDropDown(Qt::Key_A, {}));
        QVERIFY(!generic->AcceptsKeyForDropDown(Qt::Key_Escape, {}));
        generic->OnCheckKeyForDropDownWindow = [](QObject *, int Key, Qt::KeyboardModifiers, bool &Accept) {
            Accept = Accept && Key != Qt::Key_B;
        };
        QVERIFY(!generic->AcceptsKeyForDropDown(Qt::Key_B, {}));
        auto *strings = f.AddItem<TksBarCombo>("biStrings");
        QVERIFY(strings->AcceptsKeyForDropDown(Qt::Key_Down, {}));
        QVERIFY(!strings->AcceptsKeyForDropDown(Qt::Key_Down, Qt::AltModifier));
        QVERIFY(!strings->AcceptsKeyForDropDown(Qt::Key_A, {}));
    }

    // Entries {"Icons", "-", "Details"}: the "-" separates, so item index 2 is data index 1,
    // numbered "&2", and its link begins a group.
    void listItemExpandsIntoButtons()
    {
        BarFixture f;
        auto *views = f.AddItem<TksBarListItem>("biViews");
        views->SetItems({"Icons", "-", "Details"});
        views->SetItemIndex(2);
        views->SetShowCheck(true);
        QCOMPARE(views->DataIndex(), 1);
        auto *menu = f.AddItem<TksBarSubItem>("biView");
        TksBarItemLink *container = f.Link(menu->ItemLinks(), views);
        TksBarItemLinks *links = menu->ItemLinks();

        // Inserts one link per data entry starting at index 1, just after the container link, so
        // the list grows from 1 to 3 links.
        views->Expand(links, 1, container, false);
        QCOMPARE(links->Count(), 3);
        TksBarItemLink *first = links->Items(1);
        TksBarItemLink *second = links->Items(2);
        QCOMPARE(first->Item()->Caption(), QStringLiteral("&1 Icons"));
        QCOMPARE(second->Item()->Caption(), QStringLiteral("&2 Details"));
        QCOMPARE(first->OriginalLink.data(), container);
        QVERIFY(second->StoredBeginGroup());
        QVERIFY(qobject_cast<TksBarButton *>(second->Item())->Down());
        QVERIFY(!qobject_cast<TksBarButton *>(first->Item())->Down());

        QObject *sender = nullptr;
        TksBarItem *clicked = nullptr;
        views->OnClick = [&](QObject *s) { sender = s; };
        f.manager->OnClickItem = [&](TksBarManager *, TksBarItem *i) { clicked = i; };
        // A click on a generated link is reported as a click of the list item to both handlers,
        // selects that entry's item index and adds to the container link's use count.
        first->ExecuteClick();
        QCOMPARE(sender, views);
        QCOMPARE(clicked, views);
        QCOMPARE(views->ItemIndex(), 0);
        QCOMPARE(container->UseCount, f.manager->InitialUseCount() + 1);

        // Collapse removes the generated links and keeps the container link.
        views->Collapse(links, 1);
        QCOMPARE(links->Count(), 1);
    }

    // Numbering continues past 9 with letters: the tenth entry is "&A" and the eleventh "&B".
    void listItemNumbersPastNine()
    {
        BarFixture f;
        auto *list = f.AddItem<TksBarListItem>("biRecent");
        QStringList entries;
        for (int i = 0; i < 11; ++i)
            entries << QStringLiteral("file%1").arg(i);
        list->SetItems(entries);
        TksBarItemLinks links(f.manager, nullptr, lokOther);
        list->Expand(&links, 0, nullptr, false);
        QCOMPARE(links.Items(8)->Item()->Caption(), QStringLiteral("&9 file8"));
        QCOMPARE(links.Items(9)->Item()->Caption(), QStringLiteral("&A file9"));
        QCOMPARE(links.Items(10)->Item()->Caption(), QStringLiteral("&B file10"));
        // Turning numbers off shows on the next expand, so the test collapses and expands again.
        list->SetShowNumbers(false);
        list->Collapse(&links, 0);
        list->Expand(&links, 0, nullptr, false);
        QCOMPARE(links.Items(0)->Item()->Caption(), QStringLiteral("file0"));
        // Deleting the list item removes every link it expanded into.
        delete list;
        QCOMPARE(links.Count(), 0);
    }

    // A container expands into copies of its visible links only, so the hidden link to biB is
    // skipped and two copies are inserted. Copies keep user captions and take the use count of the
    // link they were expanded from.
    void containerItemExpandsIntoCopies()
    {
        BarFixture f;
        auto *container = f.AddItem<TksBarContainerItem>("biContainer");
        TksBarButton *a = f.AddItem("biA");
        TksBarButton *b = f.AddItem("biB");
        f.Link(container->ItemLinks(), a)->SetUserCaption("First");
        f.Link(container->ItemLinks(), b)->SetVisible(false);
        f.Link(container->ItemLinks(), b);
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *own = f.Link(bar->ItemLinks(), container);
        // Items(0) is the container's own link; its count of 7 is what the copies receive.
        bar->ItemLinks()->Items(0)->UseCount = 7;
        container->Expand(bar->ItemLinks(), 1, own, true);
        QCOMPARE(bar->ItemLinks()->Count(), 3);
        QCOMPARE(bar->ItemLinks()->Items(1)->Caption(), QStringLiteral("First"));
        QVERIFY(bar->ItemLinks()->Items(1)->StoredBeginGroup());
        QCOMPARE(bar->ItemLinks()->Items(2)->Item(), b);
        QCOMPARE(bar->ItemLinks()->Items(2)->UseCount, 7);
        container->Collapse(bar->ItemLinks(), 1);
        QCOMPARE(bar->ItemLinks()->Count(), 1);
    }

    // ivNever drops the link's control and hides the link; ivInCustomizing shows it only while the
    // manager is customizing; ivAlways restores the control and reports iccVisible to the host.
    void visibleChangeShowsAndHidesTheLinks()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *link = f.Link(bar->ItemLinks(), item);
        QVERIFY(link->Control());
        item->SetVisible(ivNever);
        QCOMPARE(link->Control(), nullptr);
        QVERIFY(bar->ItemLinks()->ShownLinks().isEmpty());
        QCOMPARE(link->RecentIndex(), 0);
        item->SetVisible(ivInCustomizing);
        QVERIFY(bar->ItemLinks()->AvailableLinks().isEmpty());
        f.manager->SetCustomizing(true);
        QCOMPARE(bar->ItemLinks()->ShownLinks(), (QList<TksBarItemLink *> {link}));
        f.manager->SetCustomizing(false);
        item->SetVisible(ivAlways);
        QVERIFY(link->Control());
        QCOMPARE(bar->ItemLinks()->ShownLinks(), (QList<TksBarItemLink *> {link}));
        QVERIFY(f.host.ItemChanges.contains(qMakePair(static_cast<TksBarItem *>(item), iccVisible)));
    }

    // Deleting an item raises OnDestroy once, removes its links from both the bar and the sub
    // menu, and removes its controls from the host; only the sub item stays in the manager.
    void destroyingAnItemRemovesEveryLink()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA");
        auto *sub = f.AddItem<TksBarSubItem>("biSub");
        TksBar *bar = f.AddBar("Bar");
        f.Link(bar->ItemLinks(), item);
        f.Link(sub->ItemLinks(), item);
        int destroyed = 0;
        item->OnDestroy = [&](QObject *) { ++destroyed; };
        delete item;
        QCOMPARE(destroyed, 1);
        QCOMPARE(bar->ItemLinks()->Count(), 0);
        QCOMPARE(sub->ItemLinks()->Count(), 0);
        QCOMPARE(f.manager->ItemCount(), 1);
        QVERIFY(f.host.ItemControls.isEmpty());
    }

    // A category index that does not exist is refused, and so is -1 once a valid category is set.
    // Add makes index 1 valid here.
    void categoryMustExist()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA", -1);
        item->SetCategory(3);
        QCOMPARE(item->Category(), -1);
        f.manager->Categories()->Add("Edit");
        item->SetCategory(1);
        QCOMPARE(item->Category(), 1);
        item->SetCategory(-1);
        QCOMPARE(item->Category(), 1);
    }

    // On a toolbar only paint styles that show a caption can take an accelerator; in a menu any
    // style can; a disabled item never can.
    void canAccelerate_data()
    {
        QTest::addColumn<TksBarPaintStyle>("style");
        QTest::addColumn<bool>("onBar");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("expected");
        QTest::newRow("glyph-only button on a toolbar") << psStandard << true << true << false;
        QTest::newRow("captioned button on a toolbar") << psCaption << true << true << true;
        QTest::newRow("caption and glyph on a toolbar") << psCaptionGlyph << true << true << true;
        QTest::newRow("in a menu") << psStandard << false << true << true;
        QTest::newRow("disabled") << psCaption << false << false << false;
    }
    void canAccelerate()
    {
        QFETCH(TksBarPaintStyle, style);
        QFETCH(bool, onBar);
        QFETCH(bool, enabled);
        BarFixture f;
        TksBarButton *button = f.AddItem("biA");
        button->SetPaintStyle(style);
        button->SetEnabled(enabled);
        TksBar *bar = f.AddBar("Bar");
        auto *sub = f.AddItem<TksBarSubItem>("biMenu");
        TksBarItemLink *link = f.Link(onBar ? bar->ItemLinks() : sub->ItemLinks(), button);
        QTEST(button->CanAccelerate(link), "expected");
    }

    // Binding an action copies its caption and checked state, and a click triggers the action.
    void followsItsAction()
    {
        BarFixture f;
        TksBarButton *button = f.AddItem("biBold");
        button->SetButtonStyle(bsChecked);
        QAction action("&Bold");
        action.setCheckable(true);
        action.setChecked(true);
        int triggered = 0;
        connect(&action, &QAction::triggered, this, [&] { ++triggered; });
        button->SetAction(&action);
        QCOMPARE(button->Caption(), QStringLiteral("&Bold"));
        QVERIFY(button->Down());
        button->Click();
        QCOMPARE(triggered, 1);

        // A value the item changed on its own is no longer linked.
        button->SetCaption("Heavy");
        action.setText("&Strong");
        // Enabled was never set on the item, so the action's change still reaches it, while the
        // caption set above no longer follows.
        action.setEnabled(false);
        QCOMPARE(button->Caption(), QStringLiteral("Heavy"));
        QVERIFY(!button->Enabled());
        action.setVisible(false);
        QCOMPARE(button->Visible(), ivNever);
    }

    // Deleting the bound action clears Action, and clicks and caption changes keep working
    // afterwards.
    void actionGoneLeavesTheItemWorking()
    {
        BarFixture f;
        TksBarButton *button = f.AddItem("biA");
        auto *action = new QAction("Go");
        button->SetAction(action);
        delete action;
        QCOMPARE(button->Action(), nullptr);
        button->Click();
        button->SetCaption("Still here");
        QCOMPARE(button->Caption(), QStringLiteral("Still here"));
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TksBarItem)
#include "tst_TksBarItem.moc"
