/*
 * Tests the in-memory dataset TksMemData through the TDataSet interface: cursor flags and
 * movement, the order of edit-cycle events, data-link notifications, lookup and calculated fields,
 * bookmarks, per-type text conversion and post errors. TTable builds a two-field table of Rows
 * records whose IDs are multiples of ten, with names N1, N2 and so on, then rewinds it to the
 * first record. Fields are attached with SetDataSet before Open. The dataset must be in Append,
 * Insert or Edit state when a field value is set and Post is called. TRecordingLink turns each
 * notification a data source delivers into a log line that the tests compare against.
 */
#include "memdata/MemData.h"

#include <QTest>

namespace {

// Records what a control would be told.
class TRecordingLink : public TDataLink
{
public:
    // Holds one entry per notification, in arrival order. Tests clear it between steps so each
    // comparison sees only the events of one action.
    QStringList Log;

protected:
    // Active() and Editing() are booleans, so %1 becomes 1 or 0, giving entries such as
    // "active:1".
    void ActiveChanged() override { Log << QStringLiteral("active:%1").arg(Active()); }
    void EditingChanged() override { Log << QStringLiteral("editing:%1").arg(Editing()); }
    void DataSetChanged() override { Log << QStringLiteral("changed"); }
    void DataSetScrolled(int) override { Log << QStringLiteral("scrolled"); }
    // A null Field is logged as "record:" with an empty name; the edit test expects one such entry
    // before the entry for NAME.
    void RecordChanged(TField *Field) override
    {
        Log << QStringLiteral("record:%1").arg(Field ? Field->FieldName() : QString());
    }
    void UpdateData() override { Log << QStringLiteral("update"); }
};

// Both fields are created with &Data as constructor argument and attached with SetDataSet before
// Open. Adding a field later needs a Close first, as deletingAFieldClosesTheDataset shows.
struct TTable
{
    TksMemData Data;
    TField *Id, *Name;
    explicit TTable(int Rows = 0)
    {
        Id = new TIntegerField(&Data);
        Id->SetFieldName("ID");
        Id->SetDataSet(&Data);
        Name = new TStringField(&Data);
        Name->SetFieldName("NAME");
        // NAME keeps at most 10 characters; fieldTexts shows a string field cuts longer text to
        // its size.
        Name->SetSize(10);
        Name->SetDataSet(&Data);
        Data.Open();
        // Row i gets ID i*10 and name "N<i>", so three rows give IDs 10, 20 and 30 with names N1
        // to N3. Each Post stores the row before the next Append.
        for (int i = 1; i <= Rows; ++i) {
            Data.Append();
            Id->SetAsInteger(i * 10);
            Name->SetAsString(QStringLiteral("N%1").arg(i));
            Data.Post();
        }
        // Appending leaves the cursor on the last record; First puts every table on record 1 with
        // Bof set.
        Data.First();
    }
};

} // namespace

class tst_TDataSet : public QObject
{
    Q_OBJECT

private slots:
    // On record 3 of 3, Eof is still false; one more Next sets it but stays on record 3, so Id
    // reads 30. MoveBy(-5) from record 3 can move only two steps and returns -2, the distance
    // actually moved, after which Bof is set.
    void navigationFlags()
    {
        TTable empty;
        // An empty open dataset has Bof and Eof both set and RecNo 0.
        QVERIFY(empty.Data.Bof() && empty.Data.Eof() && empty.Data.IsEmpty());
        QCOMPARE(empty.Data.RecNo(), 0);
        empty.Data.Next();
        QVERIFY(empty.Data.Eof());
        QVERIFY(empty.Id->IsNull()); // reading an empty dataset gives nulls

        TTable t(3);
        QVERIFY(t.Data.Bof() && !t.Data.Eof());
        t.Data.Next();
        QVERIFY(!t.Data.Bof() && !t.Data.Eof());
        t.Data.Next();
        QCOMPARE(t.Data.RecNo(), 3);
        QVERIFY(!t.Data.Eof()); // on the last record, not past it
        t.Data.Next();
        QVERIFY(t.Data.Eof());
        QCOMPARE(t.Id->AsInteger(), 30);
        QCOMPARE(t.Data.MoveBy(-5), -2);
        QVERIFY(t.Data.Bof());
        // Last moves to record 3 and also sets Eof.
        t.Data.Last();
        QVERIFY(t.Data.Eof());
        t.Data.SetRecNo(2);
        QCOMPARE(t.Id->AsInteger(), 20);
        // Deleting from an empty dataset raises EDatabaseError rather than doing nothing.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TTable().Data.Delete());
    }

    // Each action is a comma-separated script run on a two-row table, and events lists the
    // handlers expected to fire, in order. A Next during an edit ends the edit before the scroll
    // events fire: a modified edit is posted and an unmodified insert is cancelled.
    void eventsOfTheEditCycle_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("append and post")
            << "append,post"
            << QStringList {"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"};
        QTest::newRow("edit and cancel")
            << "edit,cancel" << QStringList {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"};
        QTest::newRow("delete") << "delete" << QStringList {"BeforeDelete", "AfterDelete"};
        QTest::newRow("a scroll posts a modified edit first")
            << "edit,modify,next"
            << QStringList {
                   "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"};
        // An insert with no field set counts as unmodified, so Next discards it with Cancel
        // instead of posting an empty row.
        QTest::newRow("a scroll cancels an unmodified insert")
            << "insert,next"
            << QStringList {"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforeCancel", "AfterCancel",
                   "BeforeScroll", "AfterScroll"};
    }
    void eventsOfTheEditCycle()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, events);
        TTable t(2);
        QStringList log;
        // logger returns a handler that appends the given name. Each handler captures log by
        // reference, so it must not be called after this test returns.
        auto logger = [&log](const char *name) {
            return [&log, name](TDataSet *) { log << QString::fromLatin1(name); };
        };
        t.Data.BeforeInsert = logger("BeforeInsert");
        t.Data.AfterInsert = logger("AfterInsert");
        t.Data.OnNewRecord = logger("OnNewRecord");
        t.Data.BeforeEdit = logger("BeforeEdit");
        t.Data.AfterEdit = logger("AfterEdit");
        t.Data.BeforePost = logger("BeforePost");
        t.Data.AfterPost = logger("AfterPost");
        t.Data.BeforeCancel = logger("BeforeCancel");
        t.Data.AfterCancel = logger("AfterCancel");
        t.Data.BeforeDelete = logger("BeforeDelete");
        t.Data.AfterDelete = logger("AfterDelete");
        t.Data.BeforeScroll = logger("BeforeScroll");
        t.Data.AfterScroll = logger("AfterScroll");
        // Words not listed are ignored; "modify" sets NAME so that the edit counts as modified.
        for (const QString &a : action.split(u',')) {
            if (a == "append")
                t.Data.Append();
            else if (a == "insert")
                t.Data.Insert();
            else if (a == "post")
                t.Data.Post();
            else if (a == "edit")
                t.Data.Edit();
            else if (a == "cancel")
                t.Data.Cancel();
            else if (a == "delete")
                t.Data.Delete();
            else if (a == "next")
                t.Data.Next();
            else if (a == "modify")
                t.Name->SetAsString("changed");
        }
        QCOMPARE(log, events);
        // Whatever the script, the dataset must end back in browse state.
        QCOMPARE(t.Data.State(), dsBrowse);
    }

    // An insert at record 2 opens the new row in front of it. RecNo is 0 while the row is unposted
    // and becomes 2 after Post, so the old records 2 and 3 move to 3 and 4.
    void insertPutsTheRecordBeforeTheCurrentOne()
    {
        TTable t(3);
        t.Data.SetRecNo(2);
        t.Data.Insert();
        QCOMPARE(t.Data.RecNo(), 0);
        t.Id->SetAsInteger(15);
        t.Data.Post();
        QCOMPARE(t.Data.RecNo(), 2);
        QStringList ids;
        for (t.Data.First(); !t.Data.Eof(); t.Data.Next())
            ids << t.Id->AsString();
        QCOMPARE(ids, (QStringList {"10", "15", "20", "30"}));
        // Deleting the last record, ID 30, must leave the cursor on the record that is now last,
        // ID 20.
        t.Data.Last();
        t.Data.Delete();
        QCOMPARE(t.Id->AsInteger(), 20); // the cursor falls back to the new last record
        QCOMPARE(t.Data.RecordCount(), 3);
    }

    // Attaching the source to an open dataset first reports active:1, and a scroll gives a single
    // "scrolled". In an edit the link logs editing:1, a whole-record change and then the NAME
    // change. Post then asks it to update data before editing:0 and a final "changed".
    void dataLinksFollowTheDataset()
    {
        TTable t(5);
        TDataSource source;
        TRecordingLink link;
        link.SetDataSource(&source);
        source.SetDataSet(&t.Data);
        // Only the first entry from attaching is checked; any that follow are cleared.
        QCOMPARE(link.Log.first(), QStringLiteral("active:1"));
        link.Log.clear();

        t.Data.Next();
        QCOMPARE(link.Log, QStringList {"scrolled"});
        link.Log.clear();
        t.Data.Edit();
        t.Name->SetAsString("x");
        t.Data.Post();
        QCOMPARE(link.Log,
            (QStringList {"editing:1", "record:", "record:NAME", "update", "editing:0", "changed"}));

        link.Log.clear();
        // While controls are disabled no notification reaches the link; EnableControls then sends
        // one "changed" in place of the two scrolls.
        t.Data.DisableControls();
        t.Data.Next();
        t.Data.Next();
        QVERIFY(link.Log.isEmpty());
        t.Data.EnableControls();
        QCOMPARE(link.Log, QStringList {"changed"});

        link.Log.clear();
        // Close must report active:0 and leave the link inactive.
        t.Data.Close();
        QCOMPARE(link.Log, QStringList {"active:0"});
        QVERIFY(!link.Active());
    }

    // SetBufferCount(3) gives the link a window of three records. After Last on five records the
    // window covers records 3 to 5, with the current one at index 2.
    void dataLinkWindowReadsOtherRows()
    {
        TTable t(5);
        TDataSource source;
        source.SetDataSet(&t.Data);
        TRecordingLink link;
        link.SetBufferCount(3);
        link.SetDataSource(&source);
        t.Data.Last();
        QCOMPARE(link.RecordCount(), 3);
        QCOMPARE(link.ActiveRecord(), 2); // the window is records 3..5
        QStringList rows;
        for (int i = 0; i < link.RecordCount(); ++i) {
            // SetActiveRecord changes which buffered row the fields read without moving the
            // cursor, so RecNo is still 5 after the loop.
            link.SetActiveRecord(i);
            rows << t.Id->AsString();
        }
        link.SetActiveRecord(link.ActiveRecord());
        QCOMPARE(rows, (QStringList {"30", "40", "50"}));
        QCOMPARE(t.Data.RecNo(), 5);
        // First scrolls the window so that the current record sits at index 0.
        t.Data.First();
        QCOMPARE(link.ActiveRecord(), 0);
    }

    // ProductName is looked up by matching sales.ProductID against products.ID and reading NAME,
    // and Doubled is filled in by OnCalcFields. ID 20 finds N2; ID 99 matches nothing and reads as
    // an empty string.
    void lookupAndCalculatedFields()
    {
        TTable products(3);
        TksMemData sales;
        TField *productId = new TIntegerField(&sales);
        productId->SetFieldName("ProductID");
        productId->SetDataSet(&sales);
        TField *productName = new TStringField(&sales);
        productName->SetFieldName("ProductName");
        productName->SetFieldKind(fkLookup);
        productName->SetLookupDataSet(&products.Data);
        productName->SetKeyFields("ProductID");
        productName->SetLookupKeyFields("ID");
        productName->SetLookupResultField("NAME");
        productName->SetDataSet(&sales);
        TField *doubled = new TIntegerField(&sales);
        doubled->SetFieldName("Doubled");
        doubled->SetFieldKind(fkCalculated);
        doubled->SetDataSet(&sales);
        int calcs = 0;
        // calcs counts the handler's calls, which shows the computed value is kept per record
        // rather than computed on every read.
        sales.OnCalcFields = [&](TDataSet *d) {
            ++calcs;
            d->FieldByName("Doubled")->SetAsInteger(d->FieldByName("ProductID")->AsInteger() * 2);
        };
        sales.Open();
        sales.Append();
        productId->SetAsInteger(20);
        sales.Post();
        QCOMPARE(productName->AsString(), QStringLiteral("N2"));
        QCOMPARE(doubled->AsInteger(), 40);
        QCOMPARE(doubled->AsInteger(), 40);
        QCOMPARE(calcs, 1); // computed once per record, not per read
        // Outside OnCalcFields, in browse state, assigning a calculated field raises
        // EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, doubled->SetAsInteger(1));
        sales.Edit();
        // While editing, changing ProductID updates both derived fields: 99 * 2 gives 198.
        productId->SetAsInteger(99);
        QCOMPARE(productName->AsString(), QString());
        QCOMPARE(doubled->AsInteger(), 198);
        // Cancel drops the edit, so ProductID is 20 again.
        sales.Cancel();
        // The lookup dataset going away leaves the field without one.
        products.Data.Close();
        QCOMPARE(productName->AsString(), QString());
    }

    // A field is added to an open dataset by closing it, attaching the field and reopening.
    // Deleting an attached field then closes the dataset, and reopening it starts with no records,
    // so the rows written before are gone.
    void deletingAFieldClosesTheDataset()
    {
        TTable t(2);
        auto *wide = new TWideStringField(&t.Data);
        wide->SetFieldName("W");
        t.Data.Close();
        wide->SetDataSet(&t.Data);
        t.Data.Open();
        t.Data.Append();
        wide->SetAsString("kept in its own allocation");
        t.Data.Post();
        delete t.Name;
        QVERIFY(!t.Data.Active());
        QCOMPARE(t.Data.FieldCount(), 3);
        t.Data.Open();
        QCOMPARE(t.Data.RecordCount(), 0);
    }

    // A bookmark taken on record 2 brings the cursor back there from record 1. Once that record is
    // deleted the bookmark is invalid and GotoBookmark raises. A byte array that was never a
    // bookmark is rejected as well.
    void bookmarks()
    {
        TTable t(3);
        t.Data.SetRecNo(2);
        const TBookmark b = t.Data.GetBookmark();
        t.Data.First();
        QVERIFY(t.Data.BookmarkValid(b));
        t.Data.GotoBookmark(b);
        QCOMPARE(t.Id->AsInteger(), 20);
        t.Data.Delete();
        QVERIFY(!t.Data.BookmarkValid(b));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.Data.GotoBookmark(b));
        QVERIFY(!t.Data.BookmarkValid(QByteArray("xy")));
    }

    // Each row creates one field of the given type, applying size only when it is nonzero, and
    // sets it from text in an appended record. It checks the exception message, then Text and
    // DisplayText after Post. An empty error means no exception. After a failed SetText the field
    // stays null, so both texts are empty.
    void fieldTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("error");
        QTest::newRow("string cut to its size") << int(ftString) << 4 << "abcdef"
                                                << "abcd"
                                                << "abcd"
                                                << "";
        // Size 5 counts characters, so "Grüße" is kept whole and only the check mark is cut.
        QTest::newRow("wide string keeps non-Latin text") << int(ftWideString) << 5 << "Grüße✓"
                                                          << "Grüße"
                                                          << "Grüße"
                                                          << "";
        QTest::newRow("integer") << int(ftInteger) << 0 << " 42 "
                                 << "42"
                                 << "42"
                                 << "";
        QTest::newRow("integer, bad") << int(ftInteger) << 0 << "4x"
                                      << ""
                                      << ""
                                      << "'4x' is not a valid integer value";
        // The message names the field 'F' set in fieldTexts, and the allowed range shown is that
        // of a 16-bit signed integer.
        QTest::newRow("small integer out of range")
            << int(ftSmallint) << 0 << "40000"
            << ""
            << ""
            << "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767";
        QTest::newRow("word below zero")
            << int(ftWord) << 0 << "-1"
            << ""
            << ""
            << "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535";
        QTest::newRow("large integer") << int(ftLargeint) << 0 << "-9000000000000"
                                       << "-9000000000000"
                                       << "-9000000000000"
                                       << "";
        QTest::newRow("float, shortest text") << int(ftFloat) << 0 << "0.1"
                                              << "0.1"
                                              << "0.1"
                                              << "";
        QTest::newRow("float, bad") << int(ftFloat) << 0 << "1,5"
                                    << ""
                                    << ""
                                    << "'1,5' is not a valid floating point value";
        // Text keeps the plain value, while DisplayText adds a thousands separator and two decimal
        // places.
        QTest::newRow("currency shows two places") << int(ftCurrency) << 0 << "1234.5"
                                                   << "1234.5"
                                                   << "1,234.50"
                                                   << "";
        // For BCD the size is the number of fraction places; 15 places hold this whole 15-digit
        // fraction.
        QTest::newRow("BCD keeps every digit") << int(ftBCD) << 15 << "12345678901234.123456789012345"
                                               << "12345678901234.123456789012345"
                                               << "12345678901234.123456789012345"
                                               << "";
        // 10.005 kept to two places drops a 5, which rounds up to 10.01.
        QTest::newRow("BCD rounds to its places") << int(ftBCD) << 2 << "10.005"
                                                  << "10.01"
                                                  << "10.01"
                                                  << "";
        QTest::newRow("BCD, bad") << int(ftBCD) << 2 << "1e3"
                                  << ""
                                  << ""
                                  << "'1e3' is not a valid BCD value";
        QTest::newRow("boolean") << int(ftBoolean) << 0 << "yes"
                                 << "True"
                                 << "True"
                                 << "";
        QTest::newRow("boolean, bad") << int(ftBoolean) << 0 << "maybe"
                                      << ""
                                      << ""
                                      << "'maybe' is not a valid boolean value";
        // ISO input is accepted and printed as month/day/year; Feb 29 is valid because 2024 is a
        // leap year.
        QTest::newRow("date") << int(ftDate) << 0 << "2024-02-29"
                              << "2/29/2024"
                              << "2/29/2024"
                              << "";
        QTest::newRow("date, bad") << int(ftDate) << 0 << "2/30/2024"
                                   << ""
                                   << ""
                                   << "'2/30/2024' is not a valid date";
        // Time prints with two-digit hours, minutes and seconds, so 7:05 becomes 07:05:00.
        QTest::newRow("time") << int(ftTime) << 0 << "7:05"
                              << "07:05:00"
                              << "07:05:00"
                              << "";
        QTest::newRow("time, bad") << int(ftTime) << 0 << "25:00"
                                   << ""
                                   << ""
                                   << "'25:00' is not a valid time";
        QTest::newRow("date and time") << int(ftDateTime) << 0 << "1/2/2003 04:05:06"
                                       << "1/2/2003 04:05:06"
                                       << "1/2/2003 04:05:06"
                                       << "";
        QTest::newRow("date and time, bad") << int(ftDateTime) << 0 << "1/2/2003 4:61"
                                            << ""
                                            << ""
                                            << "'1/2/2003 4:61' is not a valid date and time";
        QTest::newRow("empty text clears a number") << int(ftInteger) << 0 << ""
                                                    << ""
                                                    << ""
                                                    << "";
        // Text gives the memo content, while DisplayText shows only a placeholder.
        QTest::newRow("memo") << int(ftMemo) << 0 << "two\nlines"
                              << "two\nlines"
                              << "(MEMO)"
                              << "";
    }
    void fieldTexts()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, displayText);
        QFETCH(QString, error);
        TksMemData d;
        // CreateField chooses the field class from the type column.
        TField *f = CreateField(TFieldType(type), &d);
        f->SetFieldName("F");
        if (size)
            f->SetSize(size);
        f->SetDataSet(&d);
        d.Open();
        d.Append();
        QString raised;
        // Catching Exception records the message, so a row can expect one and an empty string
        // means none was raised.
        try {
            f->SetText(input);
        } catch (const Exception &e) {
            raised = e.Message();
        }
        QCOMPARE(raised, error);
        // Post still succeeds after a failed SetText, with the field left null.
        d.Post();
        QCOMPARE(f->Text(), text);
        QCOMPARE(f->DisplayText(), displayText);
    }

    // Writes 200 records drawn from 39 texts plus a null at index 39, then reads them back twice
    // in three ways. order[i] is (7i + i/13) mod 40; for example i = 13 gives (91 + 1) mod 40 =
    // 12, the text "v3".
    void stringTextsMatchTheRecordBytes()
    {
        // Short texts are shared between reads: many records, more distinct values than a
        // field keeps, lengths around the limit, Latin-1 letters, empty and null values.
        TksMemData d;
        TField *f = new TStringField(&d);
        f->SetFieldName("F");
        f->SetSize(20);
        f->SetDataSet(&d);
        d.Open();
        QStringList values = {"", "a", "A", "caf\u00e9", "CAF\u00c9", "0123456789abcdef", "0123456789abcdefg",
            "0123456789abcdeX", "x\u00ff\u00a0y"};
        for (int i = 0; i < 30; ++i)
            values.append(QStringLiteral("v%1").arg(i));
        std::vector<int> order;
        for (int i = 0; i < 200; ++i)
            order.push_back((i * 7 + i / 13) % int(values.size() + 1));
        for (int v : order) {
            d.Append();
            // When v equals values.size(), SetAsString is skipped and the field stays null.
            if (v < values.size())
                f->SetAsString(values[v]);
            d.Post();
        }
        // The second pass reads the same records again, after every text has already been read
        // once.
        for (int pass = 0; pass < 2; ++pass) {
            int i = 0;
            for (d.First(); !d.Eof(); d.Next(), ++i) {
                const int v = order[size_t(i)];
                const QString expected = v < values.size() ? values[v] : QString();
                QString text = f->AsString();
                QCOMPARE(text, expected);
                QCOMPARE(f->Value().toString(), expected);
                // AsRawString gives bytes that fromLatin1 decodes, so Latin-1 letters such as é
                // must be stored one byte each.
                QCOMPARE(QString::fromLatin1(f->AsRawString()), expected);
                // A caller changing its copy changes nothing for the next reader.
                text.append(u'!');
                QCOMPARE(f->AsString(), expected);
            }
        }
        // An edited value reads back as its new text, in the edit buffer and after the post.
        d.First();
        // before is written back at the end so that the record holds its original text again.
        const QString before = f->AsString();
        d.Edit();
        f->SetAsString("v1");
        QCOMPARE(f->AsString(), QStringLiteral("v1"));
        d.Post();
        QCOMPARE(f->AsString(), QStringLiteral("v1"));
        d.Edit();
        f->SetAsString(before);
        d.Post();
        QCOMPARE(f->AsString(), before);
    }

    // NAME is required, so Post on an appended record without a name raises EDatabaseError with a
    // message naming the field. The record stays in insert state, so it can be completed and
    // posted.
    void postErrorCanBeRetried()
    {
        TTable t;
        t.Name->SetRequired(true);
        int errors = 0;
        // The handler would count any error passed to OnPostError and set daFail; errors staying 0
        // shows the required-field check never reaches it.
        t.Data.OnPostError = [&](TDataSet *, const Exception &, TDataAction &action) {
            ++errors;
            action = daFail;
        };
        t.Data.Append();
        try {
            t.Data.Post();
            QFAIL("a required field without a value must raise");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Field 'NAME' must have a value"));
        }
        QCOMPARE(t.Data.State(), dsInsert); // nothing lost: the record is still being edited
        t.Name->SetAsString("ok");
        t.Data.Post();
        QCOMPARE(t.Data.RecordCount(), 1);
        QCOMPARE(errors, 0); // the check runs before the store is asked
    }
};

// QTEST_GUILESS_MAIN runs these tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_TDataSet)
#include "tst_TDataSet.moc"
