// The grid's order, groups, visible rows and summaries as values: sorting by several keys
// with strings ignoring case first, nulls first, groups over the order, rows of collapsed
// and expanded groups with footers, and exact summaries that skip nulls.

#include "GridFixture.h"
#include "grid/ksGridFormat.h"
#include "grid/ksGridRows.h"

#include <QtTest>

class tst_TksGridRows : public QObject
{
    Q_OBJECT

private:
    // Collects the field's display text for each position in the order, reading the records
    // through WithReadRecord. sortsByKeys checks that the cursor's reading is back at -1
    // afterwards.
    static QStringList Column(TGridSales &S, const TksGridOrder &Order, const char *Field)
    {
        QStringList r;
        TField *f = S.Sales.FieldByName(QLatin1String(Field));
        for (int p = 0; p < Order.RecordCount; ++p)
            WithReadRecord(&S.Sales, Order.RecordAt(p), [&] { r << f->DisplayText(); });
        return r;
    }

private slots:
    void sortsByKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("expected");
        // Names compare without regard to case, and a tie between names equal apart from case puts
        // the capitalised one first ("Ann" before "ann").
        QTest::newRow("names ignore case, capitals first")
            << "FirstName" << false << "FirstName"
            << QStringList {"Ann", "ann", "Bob", "bob", "Cid", "dora", "Eve", "Finn"};
        // Descending reverses the whole ascending order, including those ties ("bob" now comes
        // before "Bob").
        QTest::newRow("names descending")
            << "FirstName" << true << "FirstName"
            << QStringList {"Finn", "Eve", "dora", "Cid", "bob", "Bob", "ann", "Ann"};
        // The null amount shows as empty text and comes first. The rest compare as numbers, not as
        // text: "10.5" follows "7.4" and "100" comes last.
        QTest::newRow("exact amounts, null first")
            << "PaymentAmount" << false << "PaymentAmount"
            << QStringList {"", "-3", "1.1", "5", "7.4", "10.5", "20.25", "100"};
        // The sort is on the date, but the first names are shown; the records with no date come
        // first.
        QTest::newRow("dates, null first")
            << "PurchaseDate" << false << "FirstName"
            << QStringList {"Eve", "Finn", "Cid", "Ann", "ann", "bob", "dora", "Bob"};
        QTest::newRow("lookup results")
            << "ProductName" << false << "ProductName"
            << QStringList {"Fan", "Fan", "Heater", "Heater", "Heater", "Lamp", "Lamp", "Lamp"};
    }

    void sortsByKeys()
    {
        QFETCH(QString, field);
        QFETCH(bool, descending);
        QFETCH(QString, shown);
        QFETCH(QStringList, expected);
        TGridSales s;
        s.FillStandard();
        // The second argument holds the group keys and the third the sort keys, each a field and a
        // descending flag; an empty group list means no grouping.
        const TksGridOrder order = BuildGridOrder(&s.Sales, {}, {{s.Sales.FieldByName(field), descending}});
        QCOMPARE(Column(s, order, shown.toLatin1().constData()), expected);
        // The cursor's reading is left as it was.
        QCOMPARE(s.Sales.ReadRecord(), -1);
    }

    void manyRecordsOfFewValues_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }

    // states[(i * 7) % 5] runs NY, CA, GA, ca, IL for i = 0..4 and then repeats, so each of the
    // five values appears 60 times, spread through the records.
    void manyRecordsOfFewValues()
    {
        // Enough records of a few values to deal them into buckets: every value together, in
        // order, each value's records in their record order.
        QFETCH(bool, descending);
        TGridSales s;
        const char *states[] = {"NY", "ca", "CA", "IL", "GA"};
        for (int i = 0; i < 300; ++i)
            s.Add({"X", "Y", states[(i * 7) % 5], "1", 1, {}});
        TField *state = s.Sales.FieldByName("State");
        const TksGridOrder order = BuildGridOrder(&s.Sales, {}, {{state, descending}});
        QCOMPARE(order.RecordCount, 300);
        const QStringList texts = Column(s, order, "State");
        // "CA" comes before "ca" because, as in the names case, the capitalised form wins a
        // case-insensitive tie. Comparing index positions checks that the order never steps back;
        // on equal values, the record numbers must rise.
        const QStringList ascending {"CA", "ca", "GA", "IL", "NY"};
        for (int p = 1; p < 300; ++p) {
            const int a = int(ascending.indexOf(texts[p - 1])), b = int(ascending.indexOf(texts[p]));
            QVERIFY(descending ? a >= b : a <= b);
            if (a == b)
                QVERIFY(order.RecordAt(p - 1) < order.RecordAt(p));
        }
        // The first value is "CA" ascending and "NY" descending, so the bucketed sort keeps the
        // capitals-first tie in both directions.
        QCOMPARE(texts.first(), descending ? QStringLiteral("NY") : QStringLiteral("CA"));
    }

    void longStringsTieOnFullValue()
    {
        // Values sharing their first 16 characters are told apart by reading the records.
        TGridSales s;
        // All three names share the first 16 characters "Maximilianus Aug" and differ only in
        // their last letter. Ignoring case, that letter orders them A, b, Z.
        s.Add({"Maximilianus Augustus Z", "X", "AA", "1", 1, {}});
        s.Add({"Maximilianus Augustus A", "X", "AA", "1", 1, {}});
        s.Add({"maximilianus augustus b", "X", "AA", "1", 1, {}});
        const TksGridOrder order = BuildGridOrder(&s.Sales, {}, {{s.Sales.FieldByName("FirstName"), false}});
        QCOMPARE(Column(s, order, "FirstName"),
            QStringList({"Maximilianus Augustus A", "maximilianus augustus b", "Maximilianus Augustus Z"}));
    }

    void longStringsWithDuplicatesAndCase()
    {
        // Many values share their first 16 characters; equal ones keep their record order.
        TGridSales s;
        // "Homestead Clock Radio" appears at records 0 and 3; it also appears in lower case at
        // record 1 and in capitals at record 5.
        const char *names[] = {"Homestead Clock Radio", "homestead clock radio", "Homestead Clock",
            "Homestead Clock Radio", "Homestead Clock Radiogram", "HOMESTEAD CLOCK RADIO", "Homestead"};
        for (const char *n : names)
            s.Add({n, "X", "AA", "1", 1, {}});
        const TksGridOrder order = BuildGridOrder(&s.Sales, {}, {{s.Sales.FieldByName("FirstName"), false}});
        // Shorter prefixes come first, then "Radiogram" comes after all forms of "Radio". Among
        // the "Radio" forms, capitals sort first, and the two identical values keep their record
        // order.
        QCOMPARE(Column(s, order, "FirstName"),
            QStringList({"Homestead", "Homestead Clock", "HOMESTEAD CLOCK RADIO", "Homestead Clock Radio",
                "Homestead Clock Radio", "homestead clock radio", "Homestead Clock Radiogram"}));
        // Positions 3 and 4 hold records 0 and 3, the two identical "Homestead Clock Radio" values
        // in their record order.
        QCOMPARE(order.RecordAt(3), 0);
        QCOMPARE(order.RecordAt(4), 3);
    }

    void decimalsBeyondTheKey()
    {
        // Decimals with more places than the key keeps, or larger than it holds, still sort
        // by their values.
        TksMemData data;
        auto *f = static_cast<TBCDField *>(CreateField(&data, ftBCD, QStringLiteral("V"), 30));
        f->SetPrecision(60);
        data.Open();
        // The values include 21 decimal places and 27-digit integers, each with its negative, so
        // that the values sort by size and not by a shortened key.
        const QStringList values {"0.000000000000000000002", "-0.000000000000000000001", "0",
            "123456789012345678901234567", "-123456789012345678901234567", "0.000000000000000000001", "1",
            "-0.000000000000000000002", "-1"};
        for (const QString &v : values) {
            data.Append();
            f->SetAsString(v);
            data.Post();
        }
        const TksGridOrder order = BuildGridOrder(&data, {}, {{f, false}});
        QStringList sorted;
        for (int p = 0; p < order.RecordCount; ++p)
            WithReadRecord(&data, order.RecordAt(p), [&] { sorted << f->AsString(); });
        QCOMPARE(sorted,
            QStringList({"-123456789012345678901234567", "-1", "-0.000000000000000000002",
                "-0.000000000000000000001", "0", "0.000000000000000000001", "0.000000000000000000002", "1",
                "123456789012345678901234567"}));
    }

    void groupsOverTheOrder()
    {
        TGridSales s;
        s.FillStandard();
        // Records are grouped by State and sorted by FirstName inside each group, so the names
        // follow the group order: GA, then IL, then NY.
        const TksGridOrder order = BuildGridOrder(
            &s.Sales, {{s.Sales.FieldByName("State"), false}}, {{s.Sales.FieldByName("FirstName"), false}});
        QCOMPARE(order.GroupLevels, 1);
        QCOMPARE(int(order.Roots.size()), 3);
        QCOMPARE(Column(s, order, "State"), QStringList({"GA", "GA", "IL", "IL", "IL", "NY", "NY", "NY"}));
        QCOMPARE(Column(s, order, "FirstName"),
            QStringList({"ann", "Cid", "Ann", "Eve", "Finn", "Bob", "bob", "dora"}));
        // Roots[1] is IL; its records sit at positions 2..4 (First 2, Count 3).
        const TksGridGroupNode &il = order.Nodes[size_t(order.Roots[1])];
        QCOMPARE(il.First, 2);
        QCOMPARE(il.Count, 3);
        // With one group level, position 3 is covered only by the IL root node.
        QCOMPARE(order.NodesAt(3), std::vector<int>({order.Roots[1]}));
        // PositionOf undoes RecordAt.
        QCOMPARE(order.PositionOf(order.RecordAt(5)), 5);
    }

    void nestedGroupsAndRows()
    {
        TGridSales s;
        s.FillStandard();
        // There are two group levels and no sort keys.
        TksGridOrder order = BuildGridOrder(
            &s.Sales, {{s.Sales.FieldByName("State"), false}, {s.Sales.FieldByName("City"), false}}, {});
        QCOMPARE(order.GroupLevels, 2);
        const TksGridGroupNode &ny = order.Nodes[size_t(order.Roots[2])];
        QCOMPARE(int(ny.Children.size()), 2); // Johnsonville, New York
        TksGridRowList rows;
        // The second argument gives one flag per group level. With {false, true}, row 7 below
        // shows a footer after the opened level-2 (City) group.
        rows.Build(order, {false, false});
        QCOMPARE(rows.Count(), 3); // the three states, closed
        // Expanded flags are set on the nodes directly; the row list reflects them only when Build
        // runs again.
        order.Nodes[size_t(order.Roots[2])].Expanded = true;
        order.Nodes[size_t(ny.Children[1])].Expanded = true;
        // Rows are GA 0, IL 1, NY 2, Johnsonville 3, New York 4, its records 5 and 6, and its
        // footer 7.
        rows.Build(order, {false, true});
        // GA, IL, NY, Johnsonville, New York, two records, the New York footer.
        QCOMPARE(rows.Count(), 8);
        QCOMPARE(rows.Row(4).Kind, rkGroup);
        QCOMPARE(rows.Row(4).Level, 1);
        QCOMPARE(rows.Row(5).Kind, rkData);
        QCOMPARE(rows.Row(5).Level, 2);
        QCOMPARE(rows.Row(7).Kind, rkGroupFooter);
        QCOMPARE(rows.RowOfPosition(rows.Row(6).Position), 6);
        // A record of a closed group has no row of its own.
        QCOMPARE(rows.RowOfPosition(0), -1);
        QCOMPARE(rows.RowOfNode(order.Roots[2]), 2);
    }

    void filterAndEmptyTables()
    {
        TGridSales s;
        // On an empty table the order has no records. A summary over a range of length 0 then has
        // no value.
        TksGridOrder order = BuildGridOrder(&s.Sales, {{s.Sales.FieldByName("State"), false}}, {});
        QCOMPARE(order.RecordCount, 0);
        TksGridRowList rows;
        rows.Build(order, {true});
        QCOMPARE(rows.Count(), 0);
        QVERIFY(
            !CalcGridSummary(&s.Sales, s.Sales.FieldByName("PaymentAmount"), cstSum, order, 0, 0).HasValue);

        s.FillStandard();
        TField *state = s.Sales.FieldByName("State");
        // The filter sees each record through the State field. Only the three NY records pass, and
        // a filtered order is no longer an Identity order even without keys.
        order
            = BuildGridOrder(&s.Sales, {}, {}, [&](int) { return state->AsString() == QLatin1String("NY"); });
        QCOMPARE(order.RecordCount, 3);
        QVERIFY(!order.Identity);
        // A filter that refuses every record leaves no group nodes either.
        order = BuildGridOrder(&s.Sales, {{state, false}}, {}, [](int) { return false; });
        QCOMPARE(order.RecordCount, 0);
        QVERIFY(order.Roots.empty());
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The seven non-null amounts (-3, 1.1, 5, 7.4, 10.5, 20.25, 100) add up to 141.25.
        QTest::newRow("sum skips the null") << "PaymentAmount" << int(cstSum) << ""
                                            << "141.25";
        QTest::newRow("count of values") << "PaymentAmount" << int(cstCount) << "0"
                                         << "7";
        // With no field given, Count counts records (8), including the one whose amount is null.
        QTest::newRow("count of records") << "" << int(cstCount) << "0"
                                          << "8";
        // 141.25 / 7 = 20.178..., which the format rounds to 20.18.
        QTest::newRow("average of values") << "PaymentAmount" << int(cstAvg) << "0.00"
                                           << "20.18";
        // The minimum, -3, uses the second format section. That section carries its own minus
        // sign, giving "MIN=-3.00".
        QTest::newRow("min, negative section") << "PaymentAmount" << int(cstMin) << "MIN=0.00;MIN=-0.00"
                                               << "MIN=-3.00";
        // The maximum, 100, is positive, so only the first section "0.0" is used.
        QTest::newRow("max, negative section unused") << "PaymentAmount" << int(cstMax) << "0.0;(0.0)"
                                                      << "100.0";
        QTest::newRow("min of dates") << "PurchaseDate" << int(cstMin) << "MIN=0"
                                      << "MIN=8/8/2018";
        // Dates have no sum, so the value formats as empty text whatever the format.
        QTest::newRow("sum of dates is nothing") << "PurchaseDate" << int(cstSum) << "0"
                                                 << "";
        QTest::newRow("integer sum") << "ProductID" << int(cstSum) << "#,##0"
                                     << "15";
        QTest::newRow("none") << "PaymentAmount" << int(cstNone) << "0"
                              << "";
    }

    void summaries()
    {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QString, text);
        TGridSales s;
        s.FillStandard();
        const TksGridOrder order = BuildGridOrder(&s.Sales, {}, {});
        TField *f = field.isEmpty() ? nullptr : s.Sales.FieldByName(field);
        const TksSummaryValue v
            = CalcGridSummary(&s.Sales, f, TksSummaryType(type), order, 0, order.RecordCount);
        QCOMPARE(FormatSummaryValue(format, v), text);
    }

    void groupSummaryCoversItsRange()
    {
        TGridSales s;
        s.FillStandard();
        const TksGridOrder order = BuildGridOrder(&s.Sales, {{s.Sales.FieldByName("State"), false}}, {});
        const TksGridGroupNode &ny = order.Nodes[size_t(order.Roots[2])];
        TField *amount = s.Sales.FieldByName("PaymentAmount");
        QCOMPARE(CalcGridSummary(&s.Sales, amount, cstSum, order, ny.First, ny.Count).Number,
            QStringLiteral("21.35"));
        // A group whose values are all null sums to nothing.
        s.Add({"Gus", "Lansing", "MI", nullptr, 1, {}});
        const TksGridOrder again = BuildGridOrder(&s.Sales, {{s.Sales.FieldByName("State"), false}}, {});
        const TksGridGroupNode &mi = again.Nodes[size_t(again.Roots[2])];
        QVERIFY(!CalcGridSummary(&s.Sales, amount, cstSum, again, mi.First, mi.Count).HasValue);
        // Count without a field still counts MI's one record, although its amount is null.
        QCOMPARE(CalcGridSummary(&s.Sales, nullptr, cstCount, again, mi.First, mi.Count).Number,
            QStringLiteral("1"));
    }
};

QTEST_MAIN(tst_TksGridRows)
#include "tst_TksGridRows.moc"
