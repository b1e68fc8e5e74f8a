/*
 * Qt Test suite for the operation manager, which binds bar items and bars to numbers and
 * broadcasts an item's number to its listeners. It checks registration lookups, listener order,
 * reading and writing an operation's state through its bound item, the number ranges of the
 * operation and bar tables, bulk visibility switching under the bar manager's update lock, and how
 * two pages that share operations and bars hand visibility over when the frame manager switches
 * pages. TFormFixture builds a form with a bar manager to hold items and bars, and TRecorder and
 * TPageA write what they hear into Log. init clears the three managers and Log before each test.
 */
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QtTest>
#include <memory>

namespace {

// Logs "name:number" for each call, so the log shows both which listener heard an operation and in
// what order.
class TRecorder : public IksOperationListener
{
public:
    TRecorder(QString AName, QStringList *ALog)
        : Name(std::move(AName))
        , Log(ALog)
    { }
    void ExecuteOperation(int Operation) override { Log->append(QString("%1:%2").arg(Name).arg(Operation)); }
    QString Name;
    QStringList *Log;
};

// A button that notes whether its manager's update lock was on when its visibility changed.
class TLockProbeButton : public TksBarButton
{
public:
    using TksBarButton::TksBarButton;
    void VisibleChanged() override
    {
        // True only when the button has a manager whose update lock is on at that moment; a button
        // with no manager records false.
        LockedOnChange.append(BarManager() && BarManager()->LockUpdate());
        TksBarButton::VisibleChanged();
    }
    QList<bool> LockedOnChange;
};

// A form with a bar manager, the way the main window holds its items and bars.
struct TFormFixture
{
    // Items and the bar manager are created with Form as their owner, and Form is held by the
    // fixture until it goes out of scope.
    TFormFixture()
    {
        Form = std::make_unique<QWidget>();
        Manager = new TksBarManager(Form.get());
    }
    // Name and caption get the same text, so items can be told apart in checks and lookups.
    template<class T> T *AddItem(const QString &Name)
    {
        auto *item = new T(Form.get());
        item->SetName(Name);
        item->SetCaption(Name);
        return item;
    }
    TksBar *AddBar(const QString &Name)
    {
        TksBar *bar = Manager->Bars()->Add();
        bar->SetName(Name);
        return bar;
    }
    std::unique_ptr<QWidget> Form;
    TksBarManager *Manager;
};

// Shared by recorders and TPageA's handlers; init clears it before each test.
QStringList Log;

} // namespace

// Two pages that share operations 45 and 46 and bar 8, as the welcome and editor pages do.
class TPageA : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPageA(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    { }

protected:
    void CreateOperations() override
    {
        // All three are added as requiring visibility, so A's handlers run only while A is shown;
        // TPageB adds 3, 45 and 46 with no handler.
        for (int op : {37, 45, 46})
            Operations()->Add(op, true, [](int op) { Log.append(QString("A ran %1").arg(op)); });
    }
    void CreateBars() override
    {
        BarList()->Add(8);
        BarList()->Add(9);
    }
};

class TPageB : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPageB(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    { }

protected:
    void CreateOperations() override
    {
        for (int op : {3, 45, 46})
            Operations()->Add(op);
    }
    void CreateBars() override
    {
        BarList()->Add(3);
        BarList()->Add(8);
    }
};

class tst_TksOperationManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        Log.clear();
    }

    void registeredItemsBroadcastTheirNumberToListenersInOrder()
    {
        TFormFixture form;
        auto *button = form.AddItem<TksBarButton>("biFileNew");
        auto *edit = form.AddItem<TksBarEdit>("biStatusBarEdit");
        bool oldHandlerRan = false;
        button->OnClick = [&](QObject *) { oldHandlerRan = true; };
        edit->OnChange = [&](QObject *) { oldHandlerRan = true; };
        // Registration takes over the item's events, so the OnClick and OnChange set above never
        // run; the null item is skipped, leaving two bindings.
        OperationManager()->RegisterItem(button, 3);
        OperationManager()->RegisterItem(edit, 39);
        OperationManager()->RegisterItem(nullptr, 40);
        QCOMPARE(OperationManager()->ItemBindingCount(), 2);

        TRecorder window("window", &Log), page("page", &Log);
        OperationManager()->AddListener(&window);
        OperationManager()->AddListener(&page);
        // AddListener ignores duplicates and null, and listeners hear operations in the order they
        // were added.
        OperationManager()->AddListener(&window); // once only
        OperationManager()->AddListener(nullptr);
        QCOMPARE(OperationManager()->ListenerCount(), 2);

        button->Click();
        // The edit's change handler, bound to 39, broadcasts its number just as the button's click
        // broadcasts 3.
        Fire(edit->OnChange, edit);
        QCOMPARE(Log, QStringList({"window:3", "page:3", "window:39", "page:39"}));
        QVERIFY(!oldHandlerRan);

        Log.clear();
        OperationManager()->RemoveListener(&window);
        // Removing a listener twice is harmless; the second call changes nothing.
        OperationManager()->RemoveListener(&window);
        button->Click();
        QCOMPARE(Log, QStringList({"page:3"}));
        OperationManager()->RemoveListener(&page);
    }

    void lookupsTakeFirstItemAndLastNumber()
    {
        TFormFixture form;
        auto *first = form.AddItem<TksBarButton>("first");
        auto *second = form.AddItem<TksBarButton>("second");
        TksBar *barA = form.AddBar("A");
        TksBar *barB = form.AddBar("B");
        OperationManager()->RegisterItem(first, 20);
        // When two items share 20, the first registered wins; when one item has two numbers, the
        // last wins: first maps to 21. For bars, the later registration under 4 wins.
        OperationManager()->RegisterItem(second, 20);
        OperationManager()->RegisterItem(first, 21);
        OperationManager()->RegisterBar(barA, 4);
        OperationManager()->RegisterBar(barB, 4);

        QCOMPARE(OperationManager()->ItemOfOperation(20), first);
        QCOMPARE(OperationManager()->OperationOfItem(first), 21);
        QCOMPARE(OperationManager()->OperationOfItem(second), 20);
        QCOMPARE(OperationManager()->BarOfID(4), barB);
        QCOMPARE(OperationManager()->ItemOfOperation(22), nullptr);
        QCOMPARE(OperationManager()->OperationOfItem(nullptr), 0);
        QCOMPARE(OperationManager()->BarOfID(5), nullptr);
    }

    void operationStateGoesThroughItsItem()
    {
        TFormFixture form;
        auto *bold = form.AddItem<TksBarButton>("biFormatFontBold");
        auto *edit = form.AddItem<TksBarEdit>("biStatusBarEdit");
        auto *sub = form.AddItem<TksBarSubItem>("biFormat");
        OperationManager()->RegisterItem(bold, 27);
        OperationManager()->RegisterItem(edit, 39);
        OperationManager()->RegisterItem(sub, 22);
        TksOperation unbound(50, true, {});
        TksOperation boldOp(27, true, {});
        TksOperation editOp(39, true, {});
        TksOperation subOp(22, true, {});
        QCOMPARE(unbound.Item(), nullptr);
        QCOMPARE(boldOp.Item(), bold);

        // The operation keeps no state of its own: Enabled reads the item, and an unbound
        // operation reads as disabled and ignores writes.
        boldOp.SetEnabled(false);
        QVERIFY(!bold->Enabled());
        QVERIFY(!boldOp.Enabled());
        unbound.SetEnabled(true); // nothing to write to
        QVERIFY(!unbound.Enabled());

        // Text maps to an edit's text and to a sub item's caption; an unbound operation reads
        // empty, and Down is false for anything not a button.
        editOp.SetText("Typed");
        QCOMPARE(edit->Text(), QString("Typed"));
        QCOMPARE(editOp.Text(), QString("Typed"));
        subOp.SetText("F&ormat");
        QCOMPARE(sub->Caption(), QString("F&ormat"));
        QCOMPARE(subOp.Text(), QString("F&ormat"));
        QCOMPARE(unbound.Text(), QString());
        QVERIFY(!subOp.Down());
    }

    // Setting Down broadcasts the operation, so the page that set it hears it too.
    void settingDownBroadcastsTheOperation()
    {
        TFormFixture form;
        auto *bold = form.AddItem<TksBarButton>("biFormatFontBold");
        // The checked style lets the button be held down, so SetDown has an effect to write.
        bold->SetButtonStyle(bsChecked);
        auto *sub = form.AddItem<TksBarSubItem>("biFormat");
        OperationManager()->RegisterItem(bold, 27);
        OperationManager()->RegisterItem(sub, 22);
        TRecorder page("page", &Log);
        OperationManager()->AddListener(&page);
        TksOperation boldOp(27, true, {});
        TksOperation subOp(22, true, {});

        boldOp.SetDown(true);
        QVERIFY(bold->Down());
        QVERIFY(boldOp.Down());
        QCOMPARE(Log, QStringList({"page:27"}));
        Log.clear();
        // 22 is bound to a sub item, so the log stays empty.
        subOp.SetDown(true); // not a button: neither written nor broadcast
        QVERIFY(Log.isEmpty());
        OperationManager()->RemoveListener(&page);
    }

    void unchangedTextIsNotWritten()
    {
        TFormFixture form;
        auto *edit = form.AddItem<TksBarEdit>("biStatusBarEdit");
        edit->SetText("Type something here");
        OperationManager()->RegisterItem(edit, 39);
        TksOperation editOp(39, true, {});
        TRecorder page("page", &Log);
        OperationManager()->AddListener(&page);
        // Setting the text it already holds does nothing the listener hears; a different value is
        // written to the edit.
        editOp.SetText("Type something here");
        QVERIFY(Log.isEmpty());
        editOp.SetText("Other");
        QCOMPARE(edit->Text(), QString("Other"));
        OperationManager()->RemoveListener(&page);
    }

    void tablesReplaceEntriesAndRejectNumbersOutOfRange()
    {
        TksOperations operations;
        // Adding a number again replaces the entry: a new object is returned and Items finds it,
        // with the new visibility flag.
        TksOperation *first = operations.Add(45);
        TksOperation *second = operations.Add(45, false);
        QVERIFY(first != second);
        QCOMPARE(operations.Items(45), second);
        QVERIFY(!operations.Items(45)->RequiresVisible());
        QCOMPARE(operations.Items(44), nullptr);
        QCOMPARE(operations.Items(106), nullptr);
        QCOMPARE(operations.Items(-1), nullptr);
        // Operation numbers run 0 to 105: Add throws EListError outside that range, while Items
        // just returns null.
        QVERIFY(operations.Add(105));
        QVERIFY_THROWS_EXCEPTION(EListError, operations.Add(106));
        QVERIFY_THROWS_EXCEPTION(EListError, operations.Add(-1));

        TksBarList bars;
        // Re-adding bar 8 gives a new entry in its slot; bar 15 is out of range and throws, while
        // 14 is accepted in barsShowUpwardsAndHideDownwards.
        TksBarInfo *bar = bars.Add(8);
        QCOMPARE(bars.Add(8)->BarNumber(), 8);
        QVERIFY(bars.Items(8) != bar); // one entry, the new one
        QCOMPARE(bars.Items(7), nullptr);
        QVERIFY_THROWS_EXCEPTION(EListError, bars.Add(15));
    }

    void setItemsVisibleSwitchesItemsUnderOneLock_data()
    {
        QTest::addColumn<bool>("lockedBefore");
        QTest::newRow("manager unlocked") << false;
        QTest::newRow("manager already locked") << true;
    }

    void setItemsVisibleSwitchesItemsUnderOneLock()
    {
        QFETCH(bool, lockedBefore);
        TFormFixture form;
        auto *a = form.AddItem<TLockProbeButton>("a");
        auto *b = form.AddItem<TLockProbeButton>("b");
        OperationManager()->RegisterItem(a, 10);
        OperationManager()->RegisterItem(b, 11);
        TksOperations operations;
        operations.Add(10);
        operations.Add(11);
        operations.Add(12); // no item bound: skipped
        // Rows run with the lock off and already on; either way the lock must be back at its prior
        // state afterwards.
        form.Manager->SetLockUpdate(lockedBefore);

        // Hiding sets items to ivInCustomizing and showing to ivAlways; every visibility change,
        // as LockProbeButton records, happens with the lock on.
        operations.SetItemsVisible(false);
        QCOMPARE(a->Visible(), ivInCustomizing);
        QCOMPARE(b->Visible(), ivInCustomizing);
        QCOMPARE(form.Manager->LockUpdate(), lockedBefore);
        operations.SetItemsVisible(true);
        QCOMPARE(a->Visible(), ivAlways);
        QCOMPARE(form.Manager->LockUpdate(), lockedBefore);
        QVERIFY(!a->LockedOnChange.isEmpty());
        QVERIFY(!a->LockedOnChange.contains(false));
        QVERIFY(!b->LockedOnChange.contains(false));
    }

    void barsShowUpwardsAndHideDownwards()
    {
        TFormFixture form;
        QList<TksBar *> bars;
        for (int number : {2, 8, 14}) {
            TksBar *bar = form.AddBar(QString("Bar%1").arg(number));
            // Bars 2 and 14 start hidden and bar 8 shown.
            bar->SetHidden(number != 8);
            OperationManager()->RegisterBar(bar, number);
            bars << bar;
        }
        QStringList order;
        form.Manager->OnBarVisibleChange = [&](TksBarManager *, TksBar *bar) {
            order << QString("%1 %2").arg(bar->Name()).arg(bar->Visible());
        };
        TksBarList list;
        list.Add(14);
        list.Add(2);
        list.Add(8);
        list.Add(5); // no bar bound
        // Added as 14, 2, 8, 5, yet bars are shown in ascending number and hidden in descending,
        // as the expected order shows; 5 has no bar and is skipped.
        list.ShowBars(true);
        for (TksBar *bar : bars) {
            QVERIFY(bar->Visible());
            QVERIFY(!bar->Hidden());
        }
        list.ShowBars(false);
        for (TksBar *bar : bars) {
            QVERIFY(!bar->Visible());
            QVERIFY(bar->Hidden());
        }
        QCOMPARE(order, QStringList({"Bar2 1", "Bar8 1", "Bar14 1", "Bar14 0", "Bar8 0", "Bar2 0"}));
    }

    void addToPopupMenuAppendsALinkToTheEntrysItem()
    {
        TFormFixture form;
        auto *copy = form.AddItem<TksBarButton>("biEditCopy");
        OperationManager()->RegisterItem(copy, 16);
        TksBar *menuStandIn = form.AddBar("Popup");
        TksOperations operations;
        operations.Add(16);
        operations.Add(17); // no item
        // A null link list is ignored, 17 has no item and 18 is not in the table, so only the call
        // for 16, with begin group set, adds a link.
        operations.AddToPopupMenu(16, static_cast<TksBarItemLinks *>(nullptr));
        operations.AddToPopupMenu(16, menuStandIn->ItemLinks(), true);
        operations.AddToPopupMenu(17, menuStandIn->ItemLinks());
        operations.AddToPopupMenu(18, menuStandIn->ItemLinks());
        QCOMPARE(menuStandIn->ItemLinks()->Count(), 1);
        auto *link = static_cast<TksBarItemLink *>(menuStandIn->ItemLinks()->Items(0));
        QCOMPARE(link->Item(), copy);
        QVERIFY(link->StoredBeginGroup());
    }

    // Items and bars both pages use stay visible after switching from one to the other.
    void sharedItemsAndBarsStayVisibleAcrossAPageSwitch()
    {
        TFormFixture form;
        QMap<int, TksBarButton *> items;
        // Items start ivInCustomizing and bars hidden, so only what a shown page turns on becomes
        // visible.
        for (int op : {3, 37, 45, 46}) {
            items[op] = form.AddItem<TksBarButton>(OperationItemName(op));
            items[op]->SetVisible(ivInCustomizing);
            OperationManager()->RegisterItem(items[op], op);
        }
        QMap<int, TksBar *> bars;
        for (int number : {3, 8, 9}) {
            bars[number] = form.AddBar(BarNameOfNumber(number));
            bars[number]->SetHidden(true);
            OperationManager()->RegisterBar(bars[number], number);
        }
        FrameManager()->RegisterFrame<TPageA>(0, "A", 0, 0);
        FrameManager()->RegisterFrame<TPageB>(10, "B", 4, 1);
        QWidget client;

        // Showing A makes its own item 37 and bar 9 visible, while B's item 3 and bar 3 stay off.
        FrameManager()->ShowFrame(0, &client);
        QCOMPARE(items[37]->Visible(), ivAlways);
        QCOMPARE(items[3]->Visible(), ivInCustomizing);
        QVERIFY(bars[9]->Visible());
        QVERIFY(!bars[3]->Visible());

        // On switching to B, the shared 45, 46 and bar 8 stay visible, B's 3 is turned on, and A's
        // 37 and bar 9 are hidden.
        FrameManager()->ShowFrame(10, &client);
        QCOMPARE(items[45]->Visible(), ivAlways);
        QCOMPARE(items[46]->Visible(), ivAlways);
        QCOMPARE(items[3]->Visible(), ivAlways);
        QCOMPARE(items[37]->Visible(), ivInCustomizing);
        QVERIFY(bars[8]->Visible());
        QVERIFY(!bars[8]->Hidden());
        QVERIFY(bars[3]->Visible());
        QVERIFY(!bars[9]->Visible());
        QVERIFY(bars[9]->Hidden());

        // A's handlers stay silent while B is shown.
        items[45]->Click();
        // B added 45 with no handler, and A's handler requires visibility, so the click logs
        // nothing.
        QVERIFY(Log.isEmpty());
        FrameManager()->ShowFrame(0, &client);
        items[45]->Click();
        // Once A is shown again, its handler runs once for the same click.
        QCOMPARE(Log, QStringList({"A ran 45"}));
    }
};

QTEST_MAIN(tst_TksOperationManager)
#include "tst_TksOperationManager.moc"
