/*
 * Tests how bars and submenus hold their item links. The cases cover which links a shortened
 * recent list shows, where separators go when links are hidden or dragged away, per-link user
 * overrides and their limits, removing links, the guard against recursive submenus, use counts and
 * recent order, data applied after loading, which links fit and can be selected, and the events
 * raised. BarFixture supplies the manager, items, bars and a recording host. The host's bar and
 * item controls log the change requests they receive, and tests read that log through ControlOf,
 * Count and Changes.
 */
#include "Fixture.h"

#include <QTest>

namespace {
// A submenu of Count visible links; UseCounts are given in RecentOrder.
struct Menu
{
    // Adds a sub item named biMenu and links Count new buttons, biEntry0 upward, into its own
    // links in that order.
    Menu(BarFixture &f, int Count)
    {
        sub = f.AddItem<TksBarSubItem>("biMenu");
        for (int i = 0; i < Count; ++i)
            f.Link(sub->ItemLinks(), f.AddItem(QStringLiteral("biEntry%1").arg(i)));
    }
    TksBarItemLinks *Links() const { return sub->ItemLinks(); }
    TksBarSubItem *sub;
};
} // namespace

class tst_TksBarItemLinks : public QObject
{
    Q_OBJECT

private slots:
    // counts are given in recent order. expected is what ComputeRecentItemCount returns, where -1
    // means there is no subset and every visible link is shown.
    void recentItemCount_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<TksBarManagerStyle>("style");
        QTest::addColumn<int>("expected");
        const QList<int> fiveUsed {20, 20, 20, 20, 20, 0, 0, 0, 0, 0};
        // Ten equal counts leave nothing to drop. The same five-of-ten counts give 5 in the flat
        // look but -1 in the standard one. One link used 30 times against three used once gives 1.
        QTest::newRow("equal counts show everything") << QList<int>(10, 20) << bmsEnhanced << -1;
        QTest::newRow("five used of ten") << fiveUsed << bmsFlat << 5;
        QTest::newRow("standard style has no recent subset") << fiveUsed << bmsStandard << -1;
        QTest::newRow("one used") << QList<int> {30, 1, 1, 1} << bmsEnhanced << 1;
    }
    void recentItemCount()
    {
        QFETCH(QList<int>, counts);
        QFETCH(TksBarManagerStyle, style);
        BarFixture f;
        f.manager->SetStyle(style);
        Menu menu(f, int(counts.size()));
        TksBarItemLinks *links = menu.Links();
        // Make the recent order the reverse of the collection order.
        for (int i = 0; i < links->Count(); ++i)
            links->Items(i)->MoveInRecentOrder(0);
        // Each link was moved to the front in turn, so with three links the order went [0], then
        // [1, 0], then [2, 1, 0]. counts.at(p) then goes to the link at recent position p.
        for (int p = 0; p < counts.size(); ++p)
            links->RecentOrder().at(p)->UseCount = counts.at(p);
        QFETCH(int, expected);
        QCOMPARE(links->ComputeRecentItemCount(), expected);

        // When the computed count is -1 or 0, applying it must leave the shown links equal to the
        // visible ones.
        links->SetRecentItemCount(links->ComputeRecentItemCount());
        if (expected < 1) {
            QCOMPARE(links->ShownLinks(), links->VisibleLinks());
            return;
        }
        // The subset is the first links of the recent order, listed in collection order.
        QList<TksBarItemLink *> subset = links->RecentOrder().mid(0, expected);
        // Sorting by Index turns the top of the recent order back into collection order, which is
        // the order ShownLinks uses.
        std::sort(subset.begin(), subset.end(), [](auto *a, auto *b) { return a->Index() < b->Index(); });
        QCOMPARE(links->ShownLinks(), subset);
        // Restoring brings back every visible link.
        links->RestoreRecentItemCount();
        QCOMPARE(links->ShownLinks().size(), links->VisibleLinks().size());
    }

    // The first link cannot start a group. A hidden link passes its separator to the next shown
    // link without changing that link's stored flag, and the recent subset does the same across
    // the links it leaves out.
    void separatorsFollowTheShownLinks()
    {
        BarFixture f;
        f.manager->SetStyle(bmsFlat);
        Menu menu(f, 4);
        TksBarItemLinks *links = menu.Links();
        links->Items(0)->SetBeginGroup(true);
        links->Items(2)->SetBeginGroup(true);
        // The separator asked for on link 0 does not show in BeginGroup, because nothing comes
        // before the first link.
        QVERIFY(!links->Items(0)->BeginGroup());
        QVERIFY(links->Items(2)->BeginGroup());

        // Hiding link 2 hands its separator to link 3.
        links->Items(2)->SetVisible(false);
        QVERIFY(links->Items(3)->BeginGroup());
        QVERIFY(!links->Items(3)->StoredBeginGroup());
        // The hidden link keeps its own flag.
        QVERIFY(links->Items(2)->BeginGroup());
        QVERIFY(!links->Items(1)->BeginGroup());

        // The recent subset hides link 1 and 2: link 3 still starts a group after link 0.
        links->Items(2)->SetVisible(true);
        // Marking links 3 and 0 as used puts them at the top of the recent order, so a count of 2
        // shows exactly these two, in collection order.
        links->Items(3)->MarkUsed(false);
        links->Items(0)->MarkUsed(false);
        links->SetRecentItemCount(2);
        QCOMPARE(links->ShownLinks(), (QList<TksBarItemLink *> {links->Items(0), links->Items(3)}));
        QVERIFY(links->Items(3)->BeginGroup());
    }

    // Each user value stored on a link overrides the item's value, sets its flag in UserDefine and
    // raises OnItemLinkChange. Clearing UserDefine drops all of them.
    void userValues()
    {
        BarFixture f;
        auto *edit = f.AddItem<TksBarEdit>("biEdit");
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *link = f.Link(bar->ItemLinks(), edit);
        int changes = 0;
        f.manager->OnItemLinkChange = [&](TksBarManager *, TksBarItemLink *) { ++changes; };

        // Widths are clamped: 10 becomes 20 and 900 becomes 600.
        link->SetUserWidth(10);
        QCOMPARE(link->UserWidth(), 20);
        QCOMPARE(link->Width(), 20);
        QVERIFY(link->UserDefine().testFlag(udWidth));
        link->SetUserWidth(900);
        QCOMPARE(link->UserWidth(), 600);
        link->SetUserCaption("Find");
        QCOMPARE(link->Caption(), QStringLiteral("Find"));
        // The caption change reaches the link's control as one caption notification.
        QCOMPARE(RecordingHost::ControlOf(link)->Count(iccCaption), 1);
        // The effective paint style already is psStandard: nothing to store.
        link->SetUserPaintStyle(psStandard);
        QVERIFY(!link->UserDefine().testFlag(udPaintStyle));
        link->SetUserPaintStyle(psCaption);
        QCOMPARE(link->PaintStyle(), psCaption);
        // Four changes: the two widths, the caption and psCaption. The psStandard call stored
        // nothing and raised nothing.
        QCOMPARE(changes, 4);

        // An empty UserDefine resets the user caption, width and paint style, and the link falls
        // back to the item's width.
        link->SetUserDefine({});
        QCOMPARE(link->UserCaption(), QString());
        QCOMPARE(link->UserWidth(), 0);
        QCOMPARE(link->UserPaintStyle(), psStandard);
        QCOMPARE(link->Width(), edit->Width());
        QCOMPARE(link->PaintStyle(), psStandard);
    }

    // Clearing the item removes the link from the bar and from the item. It also raises
    // OnItemLinkDelete once for that link and leaves the host with no item controls.
    void settingNoItemFreesTheLink()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        TksBarButton *item = f.AddItem("biA");
        TksBarItemLink *link = f.Link(bar->ItemLinks(), item);
        int deleted = 0;
        // Adds 1 only for this link, so a delete event for any other link is not counted.
        f.manager->OnItemLinkDelete = [&](TksBarManager *, TksBarItemLink *l) { deleted += l == link; };
        link->SetItem(nullptr);
        QCOMPARE(bar->ItemLinks()->Count(), 0);
        QCOMPARE(item->LinkCount(), 0);
        QCOMPARE(deleted, 1);
        QVERIFY(f.host.ItemControls.isEmpty());
    }

    // Putting a sub item into its own links, directly or through a sub item it contains, must
    // throw EksBarError. The new link must stay empty and the existing nesting must stay as it
    // was.
    void subItemsCannotContainThemselves()
    {
        BarFixture f;
        auto *outer = f.AddItem<TksBarSubItem>("biOuter");
        auto *inner = f.AddItem<TksBarSubItem>("biInner");
        f.Link(outer->ItemLinks(), inner);
        TksBarItemLink *self = outer->ItemLinks()->Add();
        try {
            self->SetItem(outer);
            QFAIL("a sub item was put into its own links");
        } catch (const EksBarError &e) {
            QCOMPARE(e.Message(), QStringLiteral("You cannot create recursive subitems"));
        }
        QCOMPARE(self->Item(), nullptr);
        TksBarItemLink *loop = inner->ItemLinks()->Add();
        QVERIFY_THROWS_EXCEPTION(EksBarError, loop->SetItem(outer));
        QCOMPARE(loop->Item(), nullptr);
        QVERIFY(outer->ItemLinks()->ContainsItem(inner));
        QVERIFY(!inner->ItemLinks()->ContainsItem(outer));
    }

    // A command run from a submenu also counts for the submenu's own link in the bar it was
    // opened from.
    void submenuUseCountsForItsParentLink()
    {
        BarFixture f;
        f.manager->SetStyle(bmsFlat);
        auto *file = f.AddItem<TksBarSubItem>("biFile");
        TksBarButton *open = f.AddItem("biOpen");
        TksBarButton *save = f.AddItem("biSave");
        TksBar *menuBar = f.AddBar("Main Menu");
        TksBarItemLink *fileLink = f.Link(menuBar->ItemLinks(), file);
        f.Link(file->ItemLinks(), open);
        TksBarItemLink *saveLink = f.Link(file->ItemLinks(), save);
        file->ItemLinks()->CreateBarControl();
        // The menu is open from the bar: the sub item's control there is the active one.
        RecordingHost::ControlOf(fileLink)->Active = true;
        // One click must raise a link's UseCount from this starting value to start + 1.
        const int start = f.manager->InitialUseCount();

        // One click raises Save's count by one and moves Save to the front of the submenu's recent
        // order. The submenu's own link in the menu bar is raised as well.
        saveLink->ExecuteClick();
        QCOMPARE(saveLink->UseCount, start + 1);
        QCOMPARE(saveLink->RecentIndex(), 0);
        QCOMPARE(fileLink->UseCount, start + 1);
        file->ItemLinks()->DestroyBarControl();
    }

    // Using a link that the recent subset leaves out asks the bar control for one deferred
    // relayout. Using a link that is already shown asks for none.
    void usedAgainLinkAsksTheToolbarToRelayout()
    {
        BarFixture f;
        f.manager->SetStyle(bmsEnhanced);
        TksBar *bar = f.AddBar("Bar");
        TksBarItemLink *a = f.Link(bar->ItemLinks(), f.AddItem("biA"));
        TksBarItemLink *b = f.Link(bar->ItemLinks(), f.AddItem("biB"));
        // a goes to the front of the recent order, so a count of 1 shows only a.
        a->MoveInRecentOrder(0);
        bar->ItemLinks()->SetRecentItemCount(1);
        QCOMPARE(bar->ItemLinks()->ShownLinks(), (QList<TksBarItemLink *> {a}));
        RecordingBarControl *control = f.host.ControlOf(bar);
        // Changes logged during setup are cleared, so only those caused by MarkUsed are counted.
        control->Changes.clear();
        b->MarkUsed(true);
        QCOMPARE(control->Count(bccDeferredRelayout), 1);
        // Already shown: nothing to re-lay out.
        control->Changes.clear();
        a->MarkUsed(true);
        QCOMPARE(control->Count(bccDeferredRelayout), 0);
    }

    // Checks that moves are clamped, how hiding and showing change recency, how resetting a link
    // clears its use, and that compacting keeps hidden links at the end.
    void recencyMoves()
    {
        BarFixture f;
        Menu menu(f, 4);
        TksBarItemLinks *links = menu.Links();
        TksBarItemLink *l0 = links->Items(0), *l1 = links->Items(1), *l2 = links->Items(2),
                       *l3 = links->Items(3);
        // 99 is clamped to the last position, which is 3 for four links.
        l0->MoveInRecentOrder(99);
        QCOMPARE(l0->RecentIndex(), 3);
        // Hiding moves a link to the end of the recent order; showing it again puts it first.
        l1->SetVisible(false);
        QCOMPARE(l1->RecentIndex(), 3);
        l1->SetVisible(true);
        QCOMPARE(l1->RecentIndex(), 0);
        // Not used recently: a reset puts it last with no uses.
        l2->SetMostRecentlyUsed(false);
        QCOMPARE(l2->UseCount, 0);
        QCOMPARE(l2->RecentIndex(), 3);

        // Compacting keeps every link and places the hidden one last.
        l3->SetVisible(false);
        const QList<TksBarItemLink *> before = links->RecentOrder();
        links->CompactRecentOrder();
        QCOMPARE(links->RecentOrder().last(), l3);
        QCOMPARE(links->RecentOrder().size(), before.size());
    }

    // Fills the pending fields and applies them in one call. The pending indexes order the recent
    // list, the pending counts become UseCount, and PendingVisible false hides link 1.
    void pendingUsageIsApplied()
    {
        BarFixture f;
        Menu menu(f, 3);
        TksBarItemLinks *links = menu.Links();
        links->Items(2)->PendingRecentIndex = 0;
        links->Items(2)->PendingUseCount = 9;
        links->Items(0)->PendingRecentIndex = 1;
        links->Items(0)->PendingUseCount = 4;
        links->Items(1)->PendingVisible = false;
        links->ApplyPendingData(true);
        QCOMPARE(
            links->RecentOrder().mid(0, 2), (QList<TksBarItemLink *> {links->Items(2), links->Items(0)}));
        QCOMPARE(links->Items(2)->UseCount, 9);
        QCOMPARE(links->Items(0)->UseCount, 4);
        // Applied indexes are reset to -1.
        QCOMPARE(links->Items(2)->PendingRecentIndex, -1);
        QVERIFY(!links->Items(1)->Visible());
    }

    // Between BeginLoading and EndLoading, a visibility change is only stored in PendingVisible.
    // EndLoading applies it and raises a single change event.
    void visibleWhileLoadingWaits()
    {
        BarFixture f;
        Menu menu(f, 1);
        TksBarItemLink *link = menu.Links()->Items(0);
        int changes = 0;
        f.manager->OnItemLinkChange = [&](TksBarManager *, TksBarItemLink *) { ++changes; };
        f.manager->BeginLoading();
        link->SetVisible(false);
        QVERIFY(link->Visible());
        QVERIFY(!link->PendingVisible);
        f.manager->EndLoading();
        QVERIFY(!link->Visible());
        QCOMPARE(changes, 1);
    }

    // The client is 70 pixels wide and the links are 23 pixels wide at x 0, 23, 46 and 69. The
    // third link ends at 68 and fits, while the fourth runs to 91 and does not. Selection then
    // cycles over the three links that fit.
    void selectableLinksFitTheBar()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        QList<TksBarItemLink *> l;
        for (int i = 0; i < 4; ++i)
            l << f.Link(bar->ItemLinks(), f.AddItem(QStringLiteral("bi%1").arg(i)));
        RecordingBarControl *control = f.host.ControlOf(bar);
        control->Client = QRect(0, 0, 70, 22);
        for (int i = 0; i < 4; ++i)
            l[i]->ItemRect = QRect(i * 23, 0, 23, 22);
        // The fourth link sticks out of the bar: only three fit.
        QCOMPARE(bar->ItemLinks()->FittingCount(), 3);
        QCOMPARE(bar->ItemLinks()->FirstSelectable(), l[0]);
        QCOMPARE(bar->ItemLinks()->LastSelectable(), l[2]);
        // Moving on from the last selectable link wraps to the first, and moving back from the
        // first wraps to the last.
        QCOMPARE(bar->ItemLinks()->NextSelectable(l[2]), l[0]);
        QCOMPARE(bar->ItemLinks()->PrevSelectable(l[0]), l[2]);
        // Without item rects no link fits, so nothing can be selected.
        bar->ItemLinks()->ClearItemRects();
        QCOMPARE(bar->ItemLinks()->FittingCount(), 0);
        QCOMPARE(bar->ItemLinks()->FirstSelectable(), nullptr);
    }

    // The same edit item gets an edit control on a horizontal bar and a button control on a
    // vertical one.
    void textItemOnAVerticalToolbarShowsAsAButton()
    {
        BarFixture f;
        auto *edit = f.AddItem<TksBarEdit>("biEdit");
        TksBar *top = f.AddBar("Top", dsTop);
        TksBar *left = f.AddBar("Left", dsLeft);
        TksBarItemLink *onTop = f.Link(top->ItemLinks(), edit);
        TksBarItemLink *onLeft = f.Link(left->ItemLinks(), edit);
        QCOMPARE(RecordingHost::ControlOf(onTop)->ControlClass, QStringLiteral("TksBarEditControl"));
        QCOMPARE(RecordingHost::ControlOf(onLeft)->ControlClass, QStringLiteral("TksBarButtonControl"));
    }

    // Expects the add event, one change for setting the item, one change for setting the
    // separator, and then the delete event.
    void linkEventsOutsideLoading()
    {
        BarFixture f;
        TksBar *bar = f.AddBar("Bar");
        QStringList events;
        f.manager->OnItemLinkAdd = [&](TksBarManager *, TksBarItemLink *) { events << "add"; };
        f.manager->OnItemLinkChange = [&](TksBarManager *, TksBarItemLink *) { events << "change"; };
        f.manager->OnItemLinkDelete = [&](TksBarManager *, TksBarItemLink *) { events << "delete"; };
        TksBarItemLink *link = bar->ItemLinks()->Add();
        link->SetItem(f.AddItem("biA"));
        link->SetBeginGroup(true);
        delete link;
        QCOMPARE(events, (QStringList {"add", "change", "change", "delete"}));
    }

    // Dragging a link away keeps the separators where the user sees them.
    void draggedLinkLeavesTheSeparatorsInPlace_data()
    {
        // nextStoredAfter is the stored flag of the link that followed the dragged one, read after
        // the dragged link is deleted.
        QTest::addColumn<int>("dragged");
        QTest::addColumn<bool>("draggedBegins");
        QTest::addColumn<bool>("nextBegins");
        QTest::addColumn<bool>("nextStoredAfter");
        // A dragged link that began a group hands its separator to the next link. Dragging the
        // first link makes the next link first, so it drops its separator. With no separators
        // nothing changes.
        QTest::newRow("separator passes to the next link") << 1 << true << false << true;
        QTest::newRow("first link: the next loses its separator") << 0 << false << true << false;
        QTest::newRow("nothing to adjust") << 1 << false << false << false;
    }
    void draggedLinkLeavesTheSeparatorsInPlace()
    {
        QFETCH(int, dragged);
        QFETCH(bool, draggedBegins);
        QFETCH(bool, nextBegins);
        BarFixture f;
        Menu menu(f, 3);
        TksBarItemLinks *links = menu.Links();
        links->Items(dragged)->SetBeginGroup(draggedBegins);
        // With three links, dragged + 1 exists for both dragged values, 0 and 1.
        TksBarItemLink *next = links->Items(dragged + 1);
        next->SetBeginGroup(nextBegins);
        TksBarItemLink::DraggingLink = links->Items(dragged);
        delete links->Items(dragged);
        QTEST(next->StoredBeginGroup(), "nextStoredAfter");
        // The dragging pointer reads null once its link is deleted.
        QCOMPARE(TksBarItemLink::DraggingLink.data(), nullptr);
    }

    // Assign replaces the target's links with copies of the source's, including the user caption
    // and its flag, the visibility and the stored separator. b ends with two links, the source's
    // and the copy, because the target's own earlier link is gone.
    void assigningCopiesTheLinks()
    {
        BarFixture f;
        TksBarButton *a = f.AddItem("biA");
        TksBarButton *b = f.AddItem("biB");
        TksBar *source = f.AddBar("Source");
        f.Link(source->ItemLinks(), a)->SetUserCaption("Alpha");
        TksBarItemLink *hidden = f.Link(source->ItemLinks(), b);
        hidden->SetBeginGroup(true);
        hidden->SetVisible(false);
        TksBar *target = f.AddBar("Target");
        f.Link(target->ItemLinks(), b);
        target->ItemLinks()->Assign(source->ItemLinks());
        QCOMPARE(target->ItemLinks()->Count(), 2);
        QCOMPARE(target->ItemLinks()->Items(0)->Caption(), QStringLiteral("Alpha"));
        QVERIFY(target->ItemLinks()->Items(0)->UserDefine().testFlag(udCaption));
        QVERIFY(!target->ItemLinks()->Items(1)->Visible());
        QVERIFY(target->ItemLinks()->Items(1)->StoredBeginGroup());
        QCOMPARE(b->LinkCount(), 2);
    }
};

QTEST_MAIN(tst_TksBarItemLinks)
#include "tst_TksBarItemLinks.moc"
