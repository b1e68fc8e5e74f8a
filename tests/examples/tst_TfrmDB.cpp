// The database page over the generated sales contacts: the filter bar's tests, the navigator's
// enabled states, the header and footer menus' states and commands, and deleting that asks
// first. Expected record sets are counted from the table itself, with the filter off.

#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarImageCombo.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "examples/DBExample.h"
#include "grid/ksDBGrid.h"
#include "memdata/MemData.h"
#include "platform/Application.h"
#include "shell/ksOperations.h"
#include "shell/maindm.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Builds a form with a bar manager, the main data module, bar items and bars registered with the
// operation manager, then creates the database page on it. Message boxes are caught: their texts
// are collected in Messages and answered with Answer.
struct TPageFixture
{
    explicit TPageFixture(const QString &ContactsFile = {})
    {
        // The handler returns the current Answer, so a test can change it between commands.
        Application().SetMessageBoxHandler([this](const QString &Text, const QString &, TMsgDlgType, int) {
            Messages.append(Text);
            return Answer;
        });
        Form = std::make_unique<QWidget>();
        Form->resize(800, 600);
        Manager = new TksBarManager(Form.get());
        DataModule = new TdmMain(Form.get());
        for (int op : {8, 9, 10, 11, 12, 55, 56, 57, 58, 59, 60, 61, 62, 67, 75, 76, 72})
            Bind(new TksBarButton(Form.get()), op);
        for (int op : {64, 65, 66})
            Bind(new TksBarButton(Form.get()), op)->SetButtonStyle(bsChecked);
        // Checked buttons in groups, as the main window's definition has them.
        for (auto [op, group] : {std::pair {73, 4}, {74, 4}, {77, 3}, {78, 3}, {79, 3}, {80, 1}, {81, 1},
                 {82, 1}, {83, 1}, {84, 1}, {85, 1}}) {
            auto *b = Bind(new TksBarButton(Form.get()), op);
            b->SetButtonStyle(bsChecked);
            b->SetGroupIndex(group);
            // Buttons in group 1 must keep one button down; in the other groups all may be up.
            b->SetAllowAllUp(group != 1);
        }
        // The filter combos are bound to the filter operations, so setting an operation's text
        // reaches these items.
        City = Bind(new TksBarTreeViewCombo(Form.get()), koFilterCity);
        Date = Bind(new TksBarDateCombo(Form.get()), koFilterDate);
        // As the main window's definition has it: no date, so no filter by date.
        Date->SetText(QString());
        Payment = Bind(new TksBarImageCombo(Form.get()), koFilterPaymentType);
        Payment->SetItems({"Cash", "Visa", "Master", "AmEx"});
        for (int number : {1, 2, 5, 11}) {
            TksBar *bar = Manager->Bars()->Add();
            bar->SetName(BarNameOfNumber(number));
            OperationManager()->RegisterBar(bar, number);
        }
        // The file name is set only for this page's creation and cleared right after it, so the
        // next fixture loads the default contacts.
        if (!ContactsFile.isEmpty())
            TfrmDB::SetContactsFileName(ContactsFile);
        Page = TksFrame::Create<TfrmDB>(Form.get());
        TfrmDB::SetContactsFileName({});
        Page->resize(800, 600);
        Page->SetFrameVisible(true);
        // Laid out as on screen, so that the footer lies below the rows.
        Form->show();
        Page->setGeometry(Form->rect());
        QCoreApplication::processEvents();
        Grid = Page->DBGrid;
        Data = Page->MemData;
    }
    // The page is deleted here, while Form still exists; the unique_ptr deletes Form only after
    // this body.
    ~TPageFixture()
    {
        delete Page;
        Application().SetMessageBoxHandler({});
    }
    // Names the item after its operation and registers it, so the page can find it through the
    // operation manager.
    template<class T> T *Bind(T *Item, int Operation)
    {
        Item->SetName(OperationItemName(Operation));
        OperationManager()->RegisterItem(Item, Operation);
        return Item;
    }
    TksOperation *Op(int Operation) const { return Page->Operations()->Items(Operation); }
    // Records whose field's edit text passes the test, counted with the filter off.
    int Count(std::function<bool()> Test)
    {
        // Test reads the current record through Data, so it runs once for each record with the
        // cursor on it. The cursor is left at Eof.
        int n = 0;
        const auto handler = Data->OnFilterRecord();
        // The filter handler is taken out so every record is counted, then put back.
        Data->SetOnFilterRecord(nullptr);
        for (Data->First(); !Data->Eof(); Data->Next())
            n += Test() ? 1 : 0;
        Data->SetOnFilterRecord(handler);
        return n;
    }
    QString Text(const char *Field) const { return Data->FieldByName(QLatin1String(Field))->Text(); }

    std::unique_ptr<QWidget> Form;
    TksBarManager *Manager = nullptr;
    TdmMain *DataModule = nullptr;
    TksBarTreeViewCombo *City = nullptr;
    TksBarDateCombo *Date = nullptr;
    TksBarImageCombo *Payment = nullptr;
    TfrmDB *Page = nullptr;
    TksDBGrid *Grid = nullptr;
    TksMemData *Data = nullptr;
    QStringList Messages;
    // mrYes by default, so delete confirmations go through unless a test changes it.
    int Answer = mrYes;
};

} // namespace

class tst_TfrmDB : public QObject
{
    Q_OBJECT

private slots:
    // Expects no message, more than 100 records and one grid row per record. The PaymentAmount
    // footer must read like 12,345.67: a non-zero lead digit, commas, and two decimal places.
    void loadsTheGeneratedContacts()
    {
        TPageFixture f;
        QVERIFY(f.Messages.isEmpty());
        QVERIFY(f.Data->RecordCount() > 100);
        QCOMPARE(f.Grid->RowCount(), f.Data->RecordCount());
        // The lookup column shows product names from the shared products table.
        f.Data->First();
        QVERIFY(!f.Text("ProductName").isEmpty());
        // The amounts are money: their sum shows in the currency format, with two places.
        const QString footer = f.Grid->FooterText(f.Grid->Columns()->ColumnByName("PaymentAmount"));
        QVERIFY2(QRegularExpression(QStringLiteral("[1-9][0-9,]*\\.[0-9]{2}")).match(footer).hasMatch(),
            qPrintable(footer));
    }

    // A file that is missing (nothing written) and one holding plain text.
    void badContactsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("damaged") << QByteArray("not a dataset at all, just some text") << true;
    }

    void badContactsFile()
    {
        // An empty grid and a message, and the navigator still works on the empty table.
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString file = dir.filePath("contacts.dat");
        if (exists) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        // Each case shows one message naming the file. The table is active but empty. Edit and
        // Delete are disabled with no record, while Insert and Refresh stay enabled.
        TPageFixture f(file);
        QCOMPARE(f.Messages.size(), 1);
        QVERIFY(f.Messages.first().contains("contacts.dat"));
        QVERIFY(f.Data->Active());
        QCOMPARE(f.Data->RecordCount(), 0);
        QCOMPARE(f.Grid->RowCount(), 0);
        QVERIFY(!f.Op(koEdit)->Enabled());
        QVERIFY(!f.Op(koDelete)->Enabled());
        QVERIFY(f.Op(koInsert)->Enabled());
        QVERIFY(f.Op(koRefresh)->Enabled());
    }

    // Two-letter city texts are state nodes matched against State, longer ones are matched against
    // City. Payment types are compared without regard to case.
    void filterItems_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("state node") << int(koFilterCity) << "NY";
        QTest::newRow("city node") << int(koFilterCity) << "New York";
        QTest::newRow("payment type, any case") << int(koFilterPaymentType) << "AmEx";
        QTest::newRow("matches nothing") << int(koFilterCity) << "Nowhere";
    }

    void filterItems()
    {
        QFETCH(int, operation);
        QFETCH(QString, text);
        TPageFixture f;
        const int all = f.Data->RecordCount();
        // Counted before the filter is set, straight from the table.
        const int expected = f.Count([&] {
            if (operation == koFilterPaymentType)
                return f.Text("PaymentType").compare(text, Qt::CaseInsensitive) == 0;
            return text.size() == 2 ? f.Text("State") == text : f.Text("City") == text;
        });
        // The item's change raises its operation, which re-evaluates the filter at once.
        f.Op(operation)->SetText(text);
        QCOMPARE(f.Data->RecordCount(), expected);
        QCOMPARE(f.Grid->RowCount(), expected);
        for (f.Data->First(); !f.Data->Eof(); f.Data->Next())
            QVERIFY(f.Text("State") == text || f.Text("City") == text
                || f.Text("PaymentType").compare(text, Qt::CaseInsensitive) == 0);
        // Every case narrows the set, and "Nowhere" leaves it empty.
        QVERIFY(expected < all);
        if (text == "Nowhere")
            QCOMPARE(expected, 0);
    }

    // Active filters combine with AND. "CA" is matched as a state, and "visa" matches "VISA". The
    // day is taken from the first filtered record, which passes both tests, so onDay is at least
    // 1.
    void filtersCombineAndClear()
    {
        TPageFixture f;
        const int all = f.Data->RecordCount();
        const int expected
            = f.Count([&] { return f.Text("State") == "CA" && f.Text("PaymentType") == "VISA"; });
        f.Op(koFilterCity)->SetText("CA");
        f.Op(koFilterPaymentType)->SetText("visa");
        QCOMPARE(f.Data->RecordCount(), expected);
        // A purchase date: the date combo's own date against the field's.
        f.Data->First();
        const QDate day = f.Data->FieldByName("PurchaseDate")->AsDateTime().date();
        const int onDay = f.Count([&] {
            return f.Text("State") == "CA" && f.Text("PaymentType") == "VISA"
                && f.Data->FieldByName("PurchaseDate")->AsDateTime().date() == day;
        });
        f.Date->SetDateValue(day);
        QVERIFY(onDay >= 1);
        QCOMPARE(f.Data->RecordCount(), onDay);

        // Clearing empties all three filter texts and shows every record again.
        OperationManager()->Execute(koFilterClear);
        QCOMPARE(f.Op(koFilterCity)->Text(), QString());
        QCOMPARE(f.Op(koFilterPaymentType)->Text(), QString());
        QCOMPARE(f.Op(koFilterDate)->Text(), QString());
        QCOMPARE(f.Data->RecordCount(), all);
        QCOMPARE(f.Grid->RowCount(), all);
    }

    // On the first row, First and Prior are disabled. Next focuses row 1. On the last row, Next
    // and Last are disabled. RecNo counts from 1 and rows from 0, hence the minus one.
    void navigatorFollowsTheFocusedRow()
    {
        TPageFixture f;
        OperationManager()->Execute(koFirst);
        QVERIFY(!f.Op(koFirst)->Enabled());
        QVERIFY(!f.Op(koPrior)->Enabled());
        QVERIFY(f.Op(koNext)->Enabled());
        QVERIFY(f.Op(koLast)->Enabled());
        OperationManager()->Execute(koNext);
        QCOMPARE(f.Grid->FocusedRow(), 1);
        QVERIFY(f.Op(koPrior)->Enabled());
        OperationManager()->Execute(koLast);
        QCOMPARE(f.Grid->FocusedRow(), f.Grid->RowCount() - 1);
        QVERIFY(!f.Op(koNext)->Enabled());
        QVERIFY(!f.Op(koLast)->Enabled());
        QVERIFY(f.Op(koFirst)->Enabled());
        // The cursor went with the focus.
        QCOMPARE(f.Grid->RecordOfRow(f.Grid->FocusedRow()), f.Data->RecNo() - 1);
    }

    // Each Delete asks once. With mrNo the record stays; with mrYes exactly one record goes.
    void deleteAsksFirst()
    {
        TPageFixture f;
        const int all = f.Data->RecordCount();
        OperationManager()->Execute(koFirst);
        f.Answer = mrNo;
        OperationManager()->Execute(koDelete);
        QCOMPARE(f.Messages.size(), 1);
        QCOMPARE(f.Data->RecordCount(), all);
        f.Answer = mrYes;
        OperationManager()->Execute(koDelete);
        QCOMPARE(f.Messages.size(), 2);
        QCOMPARE(f.Data->RecordCount(), all - 1);
    }

    // The header menu at LastName's header makes it the current column for the sort and group
    // commands. Ascending and descending are one group: pressing one raises the other. Raising the
    // pressed one leaves the column unsorted. Group by gives GroupIndex 0 and one grouping column.
    void sortButtonsAreOneGroupWithAllUp()
    {
        TPageFixture f;
        TksDBGridColumn *last = f.Grid->Columns()->ColumnByName("LastName");
        const QRect header = f.Grid->HeaderRect(last);
        QVERIFY(!header.isEmpty());
        f.Page->ShowHeaderMenu(header.center(), QPoint(10, 10));
        QCOMPARE(f.Page->CurrentColumn(), last);
        QVERIFY(f.Op(koSortAsc)->Enabled());
        QVERIFY(!f.Op(koSortAsc)->Down());
        // A press sets the button's Down and raises its operation.
        f.Op(koSortAsc)->SetDown(true);
        QCOMPARE(last->Sorted(), csUp);
        f.Op(koSortDesc)->SetDown(true);
        QVERIFY(!f.Op(koSortAsc)->Down());
        QCOMPARE(last->Sorted(), csDown);
        f.Op(koSortDesc)->SetDown(false);
        QCOMPARE(last->Sorted(), csNone);
        // Grouping by the column makes it the last grouping level.
        f.Op(koGroupBy)->Item()->Click();
        QCOMPARE(last->GroupIndex(), 0);
        QCOMPARE(f.Grid->GroupColumnCount(), 1);
    }

    // Date columns offer min and max but no sum or average. Decimal columns offer every summary
    // and start on sum. Text columns offer only count and none. Count and none are always enabled.
    void footerMenuStates_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("sum");
        QTest::addColumn<bool>("minMax");
        QTest::addColumn<int>("down");
        QTest::newRow("date: no sum or average") << "PurchaseDate" << false << true << int(koNone);
        QTest::newRow("decimal: every summary") << "PaymentAmount" << true << true << int(koSum);
        QTest::newRow("text: count only") << "City" << false << false << int(koNone);
    }

    void footerMenuStates()
    {
        QFETCH(QString, column);
        QFETCH(bool, sum);
        QFETCH(bool, minMax);
        QFETCH(int, down);
        TPageFixture f;
        TksDBGridColumn *c = f.Grid->Columns()->ColumnByName(column);
        const QRect footer = f.Grid->FooterRect(c);
        QVERIFY(!footer.isEmpty());
        f.Page->ShowFooterMenu(footer.center(), QPoint(10, 10));
        QCOMPARE(f.Op(koSum)->Enabled(), sum);
        QCOMPARE(f.Op(koAvg)->Enabled(), sum);
        QCOMPARE(f.Op(koMin)->Enabled(), minMax);
        QCOMPARE(f.Op(koMax)->Enabled(), minMax);
        QVERIFY(f.Op(koCount)->Enabled());
        QVERIFY(f.Op(koNone)->Enabled());
        // The button of the footer's summary type is down, and only that one.
        for (int op = koSum; op <= koNone; ++op)
            QCOMPARE(f.Op(op)->Down(), op == down);
    }

    // Choosing the type the footer already has (none) leaves its field empty. Choosing min sets
    // cstMin and the field PurchaseDate. After CalcSummaries, the footer shows the year of the
    // earliest purchase date, found by scanning every record.
    void summaryTypeFromTheFooterMenu()
    {
        TPageFixture f;
        TksDBGridColumn *date = f.Grid->Columns()->ColumnByName("PurchaseDate");
        f.Page->ShowFooterMenu(f.Grid->FooterRect(date).center(), QPoint(10, 10));
        // The type the footer has already: nothing changes, not even its field.
        f.Page->SetSummaryType(koNone);
        QCOMPARE(date->SummaryFooterField(), QString());
        f.Page->SetSummaryType(koMin);
        QCOMPARE(date->SummaryFooterType(), cstMin);
        QCOMPARE(date->SummaryFooterField(), QStringLiteral("PurchaseDate"));
        f.Data->First();
        QDate earliest = f.Data->FieldByName("PurchaseDate")->AsDateTime().date();
        for (; !f.Data->Eof(); f.Data->Next())
            earliest = std::min(earliest, f.Data->FieldByName("PurchaseDate")->AsDateTime().date());
        f.Grid->CalcSummaries();
        QVERIFY2(f.Grid->FooterText(date).contains(QString::number(earliest.year())),
            qPrintable(f.Grid->FooterText(date)));
    }

    // Amounts display with two places and thousands separators, rounded half away from zero:
    // -1234567.005 gives -1,234,567.01, and 999.995 carries to 1,000.00.
    void amountsShowAsMoney_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two places and separators") << "1234.5"
                                                   << "1,234.50";
        QTest::newRow("rounded half away from zero") << "-1234567.005"
                                                     << "-1,234,567.01";
        QTest::newRow("rounding carries into the thousands") << "999.995"
                                                             << "1,000.00";
        QTest::newRow("below one") << "0.1"
                                   << "0.10";
    }

    // The field's DisplayText is formatted, but Text keeps the input as entered. The focused grid
    // cell shows the display form. A cleared amount displays as an empty string.
    void amountsShowAsMoney()
    {
        // The grid shows what the field displays; editing starts from every digit it holds.
        QFETCH(QString, input);
        QFETCH(QString, shown);
        TPageFixture f;
        TField *amount = f.Data->FieldByName("PaymentAmount");
        QVERIFY(qobject_cast<TksMoneyField *>(amount));
        f.Data->First();
        f.Data->Edit();
        amount->SetText(input);
        f.Data->Post();
        QCOMPARE(amount->DisplayText(), shown);
        QCOMPARE(amount->Text(), input);
        TksDBGridColumn *column = f.Grid->Columns()->ColumnByName("PaymentAmount");
        QCOMPARE(f.Grid->CellText(f.Grid->FocusedRow(), column), shown);
        f.Data->Edit();
        amount->Clear();
        f.Data->Post();
        QCOMPARE(amount->DisplayText(), QString());
    }

    // Sum in the footer gives a positive and a negative section separated by ';'. Min in a group
    // row wraps each section in "(MIN=...)". Count gives "0", and none gives an empty format.
    void summaryFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("groupRow");
        QTest::addColumn<QString>("format");
        QTest::newRow("sum in the footer") << int(cstSum) << false << "$,0.00;-$,0.00";
        QTest::newRow("min in a group row") << int(cstMin) << true << "(MIN=$,0.00);(MIN=-$,0.00)";
        QTest::newRow("count") << int(cstCount) << false << "0";
        QTest::newRow("none") << int(cstNone) << true << "";
    }

    void summaryFormats()
    {
        QFETCH(int, type);
        QFETCH(bool, groupRow);
        QFETCH(QString, format);
        QCOMPARE(SummaryTypeFormat(type, groupRow, "$,0.00"), format);
    }
};

QTEST_MAIN(tst_TfrmDB)
#include "tst_TfrmDB.moc"
