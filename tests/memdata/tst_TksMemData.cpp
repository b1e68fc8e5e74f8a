/*
 * Exercises the TksMemData in-memory dataset: the binary file layout, sorting, Locate and Lookup,
 * indexes, filtering, the tab-separated text form, editing errors, auto-filled fields and the
 * persistent image. Layout tests build raw images byte by byte with TLayout and load them into
 * TProducts, a three-field table. Most tests then read the result back through dump, whose first
 * column is the hidden RecId field that the dataset adds ahead of the declared fields. Records are
 * mostly created with Append, setting values, then Post. Data-driven tests pair a _data function
 * that builds rows with a test function that fetches them.
 */
#include "memdata/MemData.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>

// Builds binary layouts byte by byte, so that each test states exactly what the file holds.
class TLayout
{
public:
    // Writes the signature "Ver" followed by the version as an 8-byte double in host byte order.
    // The integer helpers below convert to little-endian instead, and f64 also keeps host order.
    TLayout &ver(double v)
    {
        FData += "Ver";
        FData.append(reinterpret_cast<const char *>(&v), 8);
        return *this;
    }
    // Integers are converted to little-endian before their bytes are copied, so the image is the
    // same on any host.
    TLayout &i32(qint32 v) { return raw(qToLittleEndian(v)); }
    TLayout &u16(quint16 v) { return raw(qToLittleEndian(v)); }
    TLayout &u8(quint8 v) { return raw(v); }
    TLayout &f64(double v) { return raw(v); }
    TLayout &bytes(const QByteArray &b)
    {
        FData += b;
        return *this;
    }
    // A field description: size, kind code, name with its zero byte.
    TLayout &desc(qint32 size, quint16 kind, const QByteArray &name)
    {
        // The name length counts the terminating zero. For example, desc(4, 3, "ID") writes 4,
        // then 3, then the length 3, then 'I', 'D' and a zero byte: 11 bytes in all.
        return i32(size).u16(kind).u16(quint16(name.size() + 1)).bytes(name + '\0');
    }
    // A string value as written: length with the zero byte, the text, the zero.
    TLayout &str(const QByteArray &s) { return i32(qint32(s.size() + 1)).bytes(s + '\0'); }
    QByteArray data() const { return FData; }

private:
    // Copies exactly sizeof v bytes of the value's in-memory form, with no conversion.
    template<class T> TLayout &raw(T v)
    {
        FData.append(reinterpret_cast<const char *>(&v), sizeof v);
        return *this;
    }
    QByteArray FData;
};

// ID integer, NAME string 8, AMOUNT float: the table most layout tests load into.
class TProducts
{
public:
    // Each field is attached with SetDataSet before Open. NAME is given size 8, so longer texts
    // are cut: a 14-character value loads as "Extensio".
    TProducts()
    {
        data = new TksMemData;
        id = new TIntegerField(data);
        id->SetFieldName("ID");
        id->SetDataSet(data);
        name = new TStringField(data);
        name->SetFieldName("NAME");
        name->SetSize(8);
        name->SetDataSet(data);
        amount = new TFloatField(data);
        amount->SetFieldName("AMOUNT");
        amount->SetDataSet(data);
        data->Open();
    }
    ~TProducts() { delete data; }
    // "RecId:ID:NAME:AMOUNT" per record, null shown as "-", records joined by "|".
    QString dump(bool ShowNulls = true) const
    {
        QStringList rows;
        data->First();
        while (!data->Eof()) {
            QStringList cells;
            for (TField *f : data->FieldList())
                cells.append(f->IsNull() && ShowNulls ? QStringLiteral("-") : f->AsString());
            rows.append(cells.join(u':'));
            data->Next();
        }
        return rows.join(u'|');
    }
    // Direct field pointers let tests set and read values without FieldByName.
    TksMemData *data;
    TField *id, *name, *amount;
};

// Starts an image with the signature, version 1.0 and the field count; field descriptions must
// follow.
static TLayout header(int fields)
{
    TLayout l;
    l.ver(1.0).i32(fields);
    return l;
}

class tst_TksMemData : public QObject
{
    Q_OBJECT

private slots:
    // Qt's test mode redirects QStandardPaths locations away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // [SECTION] The binary layout

    void layout_data()
    {
        // Each row is a raw image and the dump expected after LoadFromBuffer. An empty expected
        // string means no records were loaded.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");

        // With a signature, the ID and AMOUNT values are each preceded by a one-byte flag, while
        // the NAME value follows ID directly. In the second record the ID flag is 0, so ID reads
        // as null "-", yet its four value bytes are still consumed before "Cord".
        QTest::newRow("with signature: null flags before fixed values") << header(3)
                                                                               .desc(4, 3, "ID")
                                                                               .desc(6, 1, "NAME")
                                                                               .desc(8, 6, "AMOUNT")
                                                                               .u8(1)
                                                                               .i32(7)
                                                                               .str("Cable")
                                                                               .u8(1)
                                                                               .f64(2.5)
                                                                               .u8(0)
                                                                               .i32(0)
                                                                               .str("Cord")
                                                                               .u8(1)
                                                                               .f64(1)
                                                                               .data()
                                                                        << "1:7:Cable:2.5|2:-:Cord:1";
        // Without the "Ver" signature the image starts at the field count and no value has a flag.
        // AMOUNT has no description here, so it stays null in both records.
        QTest::newRow("without signature: no flags at all") << TLayout()
                                                                   .i32(2)
                                                                   .desc(4, 3, "ID")
                                                                   .desc(6, 1, "NAME")
                                                                   .i32(7)
                                                                   .str("Cable")
                                                                   .i32(8)
                                                                   .str("Cord")
                                                                   .data()
                                                            << "1:7:Cable:-|2:8:Cord:-";
        // The flags are read even though the version is below 1.
        QTest::newRow("version 0.5 reads as 1.0, with flags")
            << TLayout().ver(0.5).i32(1).desc(4, 3, "ID").u8(1).i32(5).u8(1).i32(6).data()
            << "1:5:-:-|2:6:-:-";
        QTest::newRow("field names match whatever their case")
            << header(1).desc(6, 1, "name").str("Plug").data() << "1:-:Plug:-";
        // Record by record: ID with its flag, COLOUR as a length-prefixed string, MADE as a flag
        // plus 8 bytes, and NOTES as a 4-byte length followed by that many bytes, with no flag or
        // terminator. In the second record MADE's flag is 0 but its 8 bytes still follow, and
        // NOTES has length 0.
        QTest::newRow("unmatched descriptions are skipped value by value") << header(4)
                                                                                  .desc(4, 3, "ID")
                                                                                  .desc(12, 1, "COLOUR")
                                                                                  .desc(8, 11, "MADE")
                                                                                  .desc(0, 14, "NOTES")
                                                                                  .u8(1)
                                                                                  .i32(1)
                                                                                  .str("red")
                                                                                  .u8(1)
                                                                                  .f64(0)
                                                                                  .i32(3)
                                                                                  .bytes("abc")
                                                                                  .u8(1)
                                                                                  .i32(2)
                                                                                  .str("green")
                                                                                  .u8(0)
                                                                                  .f64(0)
                                                                                  .i32(0)
                                                                                  .data()
                                                                           << "1:1:-:-|2:2:-:-";
        // ODD consumes a flag plus its declared 3 bytes ("xyz"), so the next bytes are read as the
        // ID flag and the value 9.
        QTest::newRow("an unknown kind code is skipped as a fixed-size value")
            << header(2).desc(3, 77, "ODD").desc(4, 3, "ID").u8(1).bytes("xyz").u8(1).i32(9).data()
            << "1:9:-:-";
        QTest::newRow("descriptions without a matching field load nothing")
            << header(1).desc(4, 3, "OTHER").u8(1).i32(1).data() << "";
        // The second description stops after its size and kind fields, so the whole load is
        // abandoned and even the complete first description yields no record.
        QTest::newRow("data ending inside a description loads nothing")
            << header(2).desc(4, 3, "ID").i32(6).u16(1).data() << "";
        // The name is declared as 10 bytes, but only "ID" follows.
        QTest::newRow("data ending inside a name loads nothing")
            << header(1).i32(4).u16(3).u16(10).bytes("ID").data() << "";
        // The second record's NAME declares 20 bytes but only "Tw" remains, so that record is
        // dropped while the first one is kept.
        QTest::newRow("data ending inside a value keeps the whole records") << header(2)
                                                                                   .desc(4, 3, "ID")
                                                                                   .desc(6, 1, "NAME")
                                                                                   .u8(1)
                                                                                   .i32(1)
                                                                                   .str("One")
                                                                                   .u8(1)
                                                                                   .i32(2)
                                                                                   .i32(20)
                                                                                   .bytes("Tw")
                                                                                   .data()
                                                                            << "1:1:One:-";
        QTest::newRow("data ending inside a fixed value")
            << header(1).desc(4, 3, "ID").u8(1).i32(1).u8(1).bytes("\x02\x00").data() << "1:1:-:-";
        QTest::newRow("data ending after a flag")
            << header(1).desc(4, 3, "ID").u8(1).i32(1).u8(1).data() << "1:1:-:-";
        // NAME is described as 15 bytes, and the value "Extension lead" plus its zero is 15 bytes.
        // Only the field's 8 characters are kept, and the rest is skipped so that ID still reads
        // 4.
        QTest::newRow("long string cut to the field, rest skipped")
            << header(2).desc(15, 1, "NAME").desc(4, 3, "ID").str("Extension lead").u8(1).i32(4).data()
            << "1:4:Extensio:-";
        // The declared length is 9, but the text stops at the first zero byte, giving "ab".
        QTest::newRow("string value ends at its first zero byte")
            << header(1).desc(9, 1, "NAME").i32(9).bytes(QByteArray("ab\0cdefg\0", 9)).data() << "1:-:ab:-";
        // The declared length 5 covers "Lamp!" with no terminator. All five bytes are taken, and
        // the second record begins right after them.
        QTest::newRow("string without its zero byte takes exactly n bytes")
            << header(1).desc(9, 1, "NAME").i32(5).bytes("Lamp!").i32(2).bytes("Ox").data()
            << "1:-:Lamp!:-|2:-:Ox:-";
        QTest::newRow("negative field count") << TLayout().ver(1).i32(-5).u8(1).i32(1).data() << "";
        // Only one description follows a field count this large, so the load runs out of data
        // while reading descriptions and loads nothing.
        QTest::newRow("huge field count with little data")
            << TLayout().ver(1).i32(0x7fffffff).desc(4, 3, "ID").data() << "";
        // A declared length far beyond the remaining bytes ends the load, and the first complete
        // record stays.
        QTest::newRow("huge string length stops the load")
            << header(1).desc(6, 1, "NAME").str("Lamp").i32(0x7ffffff0).bytes("abc").data() << "1:-:Lamp:-";
        QTest::newRow("huge fixed size stops the load")
            << header(1).desc(0x7ffffff0, 3, "ID").u8(1).bytes("abcd").data() << "";
        // The two trailing bytes begin a record that cannot be completed, so only "Lamp" is kept.
        QTest::newRow("garbage after the records is read as a partial record")
            << header(1).desc(6, 1, "NAME").str("Lamp").bytes("\x01\x02").data() << "1:-:Lamp:-";
        // A zero-size ID consumes no bytes, so the trailing "x" is never consumed, yet exactly one
        // record is expected. The load must stop instead of repeating empty records.
        QTest::newRow("values of no bytes give one record, not endless ones")
            << TLayout().i32(1).desc(0, 3, "ID").bytes("x").data() << "1:0:-:-";
        QTest::newRow("header only") << TLayout().ver(1).data() << "";
        QTest::newRow("signature cut short") << QByteArray("Ver\x00\x00", 5) << "";
        QTest::newRow("empty") << QByteArray() << "";
        // The file's RECID values 50 and 60 are discarded, and the records are numbered 1 and 2 in
        // load order.
        QTest::newRow("RecId in the file is replaced by the record number") << header(2)
                                                                                   .desc(4, 3, "RECID")
                                                                                   .desc(4, 3, "ID")
                                                                                   .u8(1)
                                                                                   .i32(50)
                                                                                   .u8(1)
                                                                                   .i32(1)
                                                                                   .u8(1)
                                                                                   .i32(60)
                                                                                   .u8(1)
                                                                                   .i32(2)
                                                                                   .data()
                                                                            << "1:1:-:-|2:2:-:-";
    }
    // The dataset must stay active even when a load is abandoned. The record count is derived from
    // expected: for example, "1:7:Cable:2.5|2:-:Cord:1" has one '|', so 2 records, and an empty
    // string means 0.
    void layout()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        TProducts t;
        t.data->LoadFromBuffer(file);
        QVERIFY(t.data->Active());
        QCOMPARE(t.dump(), expected);
        QCOMPARE(t.data->RecordCount(), expected.isEmpty() ? 0 : int(expected.count(u'|')) + 1);
    }

    // Only the over-long name raises ("The data is incorrect"). The truncated files load their
    // complete records without raising.
    void fixtureFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("name length above 255") << "name-too-long.dat"
                                               << ""
                                               << "The data is incorrect";
        QTest::newRow("truncated in a description") << "truncated-description.dat"
                                                    << ""
                                                    << "";
        QTest::newRow("truncated in a value") << "truncated-value.dat"
                                              << "1:1:Cable:9.5"
                                              << "";
        QTest::newRow("no signature") << "no-signature.dat"
                                      << "1:3:Socket:-"
                                      << "";
    }
    void fixtureFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        TProducts t;
        // One record is loaded first, so each dump shows that the fixture's load replaced it
        // rather than adding to it.
        t.data->LoadFromBuffer(TLayout().ver(1).i32(1).desc(4, 3, "ID").u8(1).i32(1).data());
        QCOMPARE(t.data->RecordCount(), 1);
        QString raised;
        try {
            t.data->LoadFromBinaryFile(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + file);
        } catch (const EDatabaseError &e) {
            raised = e.Message();
        }
        QCOMPARE(raised, error);
        // Either way the dataset is open; an abandoned load leaves it empty.
        QVERIFY(t.data->Active());
        // Controls must be enabled again even when the load ended in an exception.
        QVERIFY(!t.data->ControlsDisabled());
        QCOMPARE(t.dump(), expected);
    }

    void missingFileChangesNothing()
    {
        TProducts t;
        t.data->LoadFromBuffer(header(1).desc(4, 3, "ID").u8(1).i32(42).data());
        // Nothing catches an exception here, so a missing file must not raise, and the earlier
        // record must remain.
        t.data->LoadFromBinaryFile(QStringLiteral("/nonexistent/products.dat"));
        QCOMPARE(t.dump(), QStringLiteral("1:42:-:-"));
    }

    void loadingTwiceGivesTheSameRecords()
    {
        const QByteArray file = header(2)
                                    .desc(4, 3, "ID")
                                    .desc(6, 1, "NAME")
                                    .u8(1)
                                    .i32(10)
                                    .str("A")
                                    .u8(1)
                                    .i32(11)
                                    .str("B")
                                    .data();
        TProducts t;
        t.data->LoadFromBuffer(file);
        const QString first = t.dump();
        // A second load replaces the records and numbers them from 1 again, so the dump is the
        // same as after the first load.
        t.data->LoadFromBuffer(file);
        QCOMPARE(t.dump(), first);
        QCOMPARE(first, QStringLiteral("1:10:A:-|2:11:B:-"));
        // New records continue after the loaded numbers.
        t.data->Append();
        t.name->SetAsString("C");
        t.data->Post();
        QCOMPARE(t.data->RecIdField()->AsInteger(), 3);
    }

    void writerRoundTripsEveryKind()
    {
        // Builds one field per kind, named F plus the kind's enum value so that every name
        // differs. Building source and copy identically lets the load match fields by name.
        auto build = [](TksMemData *d) {
            const QList<QPair<TFieldType, int>> kinds
                = {{ftString, 12}, {ftWideString, 6}, {ftSmallint, 0}, {ftInteger, 0}, {ftWord, 0},
                    {ftBoolean, 0}, {ftFloat, 0}, {ftCurrency, 0}, {ftBCD, 6}, {ftDate, 0}, {ftTime, 0},
                    {ftDateTime, 0}, {ftAutoInc, 0}, {ftBlob, 0}, {ftMemo, 0}, {ftLargeint, 0}};
            for (const auto &k : kinds) {
                TField *f = CreateField(k.first, d);
                f->SetFieldName(QStringLiteral("F%1").arg(int(k.first)));
                if (k.second)
                    f->SetSize(k.second);
                f->SetDataSet(d);
            }
        };
        TksMemData source;
        build(&source);
        source.Open();
        // One text per field, in the order of kinds. The empty entry belongs to the auto-increment
        // field and is left for the dataset to fill.
        const QStringList row1 = {"Kettle", QString::fromUtf16(u"Tür✓"), "-12", "123456", "65535", "True",
            "0.1", "19.99", "12345.678901", "2/29/2024", "23:59:58", "12/31/1999 08:30:00", "",
            "\x01\x02\xff", QString::fromUtf16(u"multi\nline ✓"), "9000000000000"};
        source.Append();
        // Field index 0 is the hidden RecId, so the declared fields start at index 1.
        for (int i = 0; i < row1.size(); ++i)
            if (!row1[i].isEmpty())
                source.Fields(i + 1)->SetAsString(row1[i]);
        source.Post();
        // The second record tests that nulls of every kind survive the image.
        source.Append(); // all null but the auto-increment
        source.Post();
        const QByteArray image = source.SaveToBuffer();

        TksMemData copy;
        build(&copy);
        copy.Open();
        copy.LoadFromBuffer(image);
        QCOMPARE(copy.RecordCount(), 2);
        for (int r = 1; r <= 2; ++r) {
            source.SetRecNo(r);
            copy.SetRecNo(r);
            // The loop starts at index 0, so RecId is compared too.
            for (int i = 0; i < source.FieldCount(); ++i) {
                // The layout has no null flag for 8-bit strings: a null reads back empty.
                if (source.Fields(i)->DataType() != ftString)
                    QCOMPARE(copy.Fields(i)->IsNull(), source.Fields(i)->IsNull());
                QCOMPARE(copy.Fields(i)->AsString(), source.Fields(i)->AsString());
            }
        }
        copy.First();
        // Spot checks that the decimal text keeps all six fraction digits and that the non-Latin-1
        // wide text returns unchanged.
        QCOMPARE(copy.FieldByName("F8")->AsString(), QStringLiteral("12345.678901"));
        QCOMPARE(copy.FieldByName("F23")->AsString(), QString::fromUtf16(u"Tür✓"));
        // The image is itself stable.
        QCOMPARE(copy.SaveToBuffer(), image);
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("products.dat");
        TProducts t;
        t.data->LoadFromBuffer(header(1).desc(4, 3, "ID").u8(1).i32(1).data());
        // The first save must succeed, and its bytes become the reference for what must survive
        // the failed save.
        t.data->SaveToBinaryFile(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        t.data->Close();
        // The field is added between Close and Open. Its 300-character name exceeds the 255 that a
        // name length may hold, so saving it must raise.
        TField *longName = new TIntegerField(t.data);
        longName->SetFieldName(QString(300, u'X'));
        longName->SetDataSet(t.data);
        t.data->Open();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.data->SaveToBinaryFile(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Apart from the unchanged products.dat, no leftover file may remain in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"products.dat"});
    }

    // [SECTION] Sorting

    void sort_data()
    {
        // The four rows cover both directions with and without case folding.
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("order");
        // Case-sensitive order puts the capitalised names before the lower-case ones.
        QTest::newRow("ascending, case-sensitive") << 0 << "Bee,Cat,ant,bee";
        QTest::newRow("descending, case-sensitive") << int(soDesc) << "bee,ant,Cat,Bee";
        // "Bee" and "bee" are equal without case and keep their append order ("Bee" first) in both
        // directions, so equal keys are ordered by RecId.
        QTest::newRow("ascending, case-insensitive") << int(soCaseInsensitive) << "ant,Bee,bee,Cat";
        QTest::newRow("descending, case-insensitive") << int(soDesc | soCaseInsensitive) << "Cat,Bee,bee,ant";
    }
    void sort()
    {
        QFETCH(int, options);
        QFETCH(QString, order);
        TProducts t;
        for (const char *n : {"Bee", "ant", "Cat", "bee"}) {
            t.data->Append();
            t.name->SetAsString(n);
            t.data->Post();
        }
        // The current record's RecId is captured before sorting, to check that the cursor stays on
        // it afterwards.
        t.data->Locate("NAME", "Cat", {});
        const int catId = t.data->RecIdField()->AsInteger();
        t.data->SetSortOptions(TksSortOptions(options));
        t.data->SetSortedField("NAME");
        // The cursor stays on the record it was on.
        QCOMPARE(t.data->RecIdField()->AsInteger(), catId);
        QStringList names;
        for (t.data->First(); !t.data->Eof(); t.data->Next())
            names.append(t.name->AsString());
        QCOMPARE(names.join(u','), order);
        // Bookmarks moved with their records.
        t.data->First();
        // A bookmark taken after the sort must lead back to the same record after the cursor has
        // moved to Last.
        const TBookmark first = t.data->GetBookmark();
        const QString firstName = t.name->AsString();
        t.data->Last();
        t.data->GotoBookmark(first);
        QCOMPARE(t.name->AsString(), firstName);
    }

    void sortMovesEveryValueWithItsRecord()
    {
        // The sort moves values between record blocks: wide strings (owned by the block),
        // blobs, decimals and nulls must all stay with their record.
        TksMemData d;
        const auto add = [&](TFieldType type, const char *name, int size = 0) {
            TField *f = CreateField(type, &d);
            f->SetFieldName(name);
            if (size)
                f->SetSize(size);
            f->SetDataSet(&d);
            return f;
        };
        TField *key = add(ftInteger, "KEY");
        TField *name = add(ftString, "NAME", 12);
        TField *wide = add(ftWideString, "WIDE", 12);
        TField *blob = add(ftBlob, "BLOB");
        TField *amount = add(ftBCD, "AMOUNT", 2);
        d.Open();
        const int count = 60;
        // Recomputes a record's expected values from its RecId alone, so every record can be
        // checked after any reordering. Because 37 and 60 share no factor, the keys for RecIds 1
        // to 60 are 0 to 59, each once; for example, RecId 2 gets 74 % 60 = 14. WIDE is null for
        // every fifth RecId and BLOB for every third.
        const auto expect = [&](int recId) {
            return QStringList {QString::number((recId * 37) % count), QStringLiteral("n%1").arg(recId),
                recId % 5 ? QStringLiteral("w\u00e9%1").arg(recId) : QString(),
                recId % 3 ? QStringLiteral("b%1").arg(recId) : QString(), QStringLiteral("%1.5").arg(recId)};
        };
        for (int i = 1; i <= count; ++i) {
            const QStringList v = expect(i);
            d.Append();
            key->SetAsInteger(v[0].toInt());
            name->SetAsString(v[1]);
            if (!v[2].isEmpty())
                wide->SetAsString(v[2]);
            if (!v[3].isEmpty())
                blob->SetAsBytes(v[3].toLatin1());
            amount->SetAsString(v[4]);
            d.Post();
        }
        const auto check = [&](const char *when) {
            QList<int> keys;
            for (d.First(); !d.Eof(); d.Next()) {
                const QStringList v = expect(d.RecIdField()->AsInteger());
                const QStringList read
                    = {key->AsString(), name->AsString(), wide->IsNull() ? QString() : wide->AsString(),
                        QString::fromLatin1(blob->AsBytes()), amount->AsString()};
                QVERIFY2(read == v,
                    qPrintable(QStringLiteral("%1: %2 read as %3").arg(when, v.join(u','), read.join(u','))));
                keys.append(key->AsInteger());
            }
            // Either direction is accepted, so one check serves both the ascending and descending
            // passes.
            QVERIFY2(
                std::is_sorted(keys.begin(), keys.end()) || std::is_sorted(keys.rbegin(), keys.rend()), when);
        };
        d.SetSortedField("KEY");
        check("sorted");
        // Each delete starts from First and moves 0, 7, 14, 21 and 28 places in the order current
        // at that moment, removing five records.
        for (int i = 0; i < 5; ++i) {
            d.First();
            d.MoveBy(i * 7);
            d.Delete();
        }
        d.SetSortOptions(soDesc);
        check("sorted descending after deletes");
        // Sorting by NAME and then by KEY again moves every value two more times.
        d.SetSortedField("NAME");
        d.SetSortedField("KEY");
        check("sorted again");
        QCOMPARE(d.RecordCount(), count - 5);
        d.Close(); // frees every wide string once
    }

    void postMovesRecordToSortedPosition()
    {
        TProducts t;
        // The sort is set on the empty table and stays in force as records are posted.
        t.data->SetSortedField("ID");
        for (int id : {10, 30, 20}) {
            t.data->Append();
            t.id->SetAsInteger(id);
            t.data->Post();
            QCOMPARE(t.id->AsInteger(), id); // the cursor follows the posted record
        }
        // The record with ID 30 (RecId 2) is changed to 5 and must move to the front, which gives
        // 2:5, 1:10, 3:20.
        t.data->Locate("ID", 30, {});
        t.data->Edit();
        t.id->SetAsInteger(5);
        t.data->Post();
        QCOMPARE(t.data->RecNo(), 1);
        QCOMPARE(t.dump(), QStringLiteral("2:5:-:-|1:10:-:-|3:20:-:-"));
        // In descending order, the new record 15 (RecId 4) is placed between 20 and 10 and becomes
        // the current record at position 2.
        t.data->SetSortOptions(soDesc);
        t.data->Append();
        t.id->SetAsInteger(15);
        t.data->Post();
        QCOMPARE(t.data->RecNo(), 2);
        QCOMPARE(t.dump(), QStringLiteral("3:20:-:-|4:15:-:-|1:10:-:-|2:5:-:-"));
    }

    void sortKeepsATotalOrderWithNanAndNulls()
    {
        // NaN compares unequal to everything; a sort that trusts < on it has no order to
        // keep and may run off its array.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        TLayout file = header(1).desc(8, 6, "AMOUNT");
        const QList<double> values = {nan, 2, -1, nan, 0.5, 2};
        for (double v : values)
            file.u8(1).f64(v);
        // The flag 0 marks null, and the 8 value bytes must still be present.
        file.u8(0).f64(0); // null
        TProducts t;
        t.data->LoadFromBuffer(file.data());
        t.data->SetSortedField("AMOUNT");
        // In ascending order the null comes first and the NaNs last. The two 2s (RecIds 2 and 6)
        // and the two NaNs (RecIds 1 and 4) each stay in RecId order.
        QCOMPARE(t.dump(), QStringLiteral("7:-:-:-|3:-:-:-1|5:-:-:0.5|2:-:-:2|6:-:-:2|1:-:-:nan|4:-:-:nan"));
        // Locate must land on RecId 2, the lower of the two records holding 2.
        QVERIFY(t.data->Locate("AMOUNT", 2.0, {}));
        QCOMPARE(t.data->RecIdField()->AsInteger(), 2);
        t.data->SetSortOptions(soDesc);
        // Descending order reverses the values, but equal ones still keep RecId order: NaNs first
        // and the null last.
        QCOMPARE(t.dump(), QStringLiteral("1:-:-:nan|4:-:-:nan|2:-:-:2|6:-:-:2|5:-:-:0.5|3:-:-:-1|7:-:-:-"));
    }

    void unknownSortFieldMeansNoSort()
    {
        TProducts t;
        for (int id : {3, 1, 2}) {
            t.data->Append();
            t.id->SetAsInteger(id);
            t.data->Post();
        }
        // An unknown sort field raises nothing and leaves the records in their append order.
        t.data->SetSortedField("NOPE");
        QCOMPARE(t.dump(), QStringLiteral("1:3:-:-|2:1:-:-|3:2:-:-"));
    }

    // [SECTION] Locate and Lookup

    void locate_data()
    {
        QTest::addColumn<QString>("setup"); // "sorted", "sorted-ci", "indexed", "scan"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("expectedId"); // 0 = not found

        // Each case runs against three setups: a sort on the searched field, an index on it, or
        // neither, which makes Locate scan.
        for (const char *setup : {"sorted", "indexed", "scan"}) {
            const QString s = QString::fromLatin1(setup);
            // expectedId is the value of the ID field, not RecId. "Cord" is held by IDs 2 and 3,
            // and ID 2 was appended first, so every setup must find it.
            QTest::addRow("%s: first of equal names", setup) << s << "NAME" << QVariant("Cord") << 0 << 2;
            QTest::addRow("%s: missing name", setup) << s << "NAME" << QVariant("Cor") << 0 << 0;
            // "Ca" matches only "Cable", which is ID 1.
            QTest::addRow("%s: partial key", setup)
                << s << "NAME" << QVariant("Ca") << int(loPartialKey) << 1;
            QTest::addRow("%s: longer than any value", setup)
                << s << "NAME" << QVariant("Cordless12") << 0 << 0;
            QTest::addRow("%s: integer key", setup) << s << "ID" << QVariant(4) << 0 << 4;
            // The text "3" is converted to the integer key 3.
            QTest::addRow("%s: integer key as text", setup) << s << "ID" << QVariant("3") << 0 << 3;
            QTest::addRow("%s: float key", setup) << s << "AMOUNT" << QVariant(2.5) << 0 << 3;
            // A key that cannot be converted simply finds nothing, without raising.
            QTest::addRow("%s: unconvertible key", setup) << s << "ID" << QVariant("x") << 0 << 0;
        }
        // Sorted without regard to case, "cord" (5) comes first of the three equal names.
        QTest::newRow("sorted-ci: case-insensitive finds the first of equal names")
            << "sorted-ci"
            << "NAME" << QVariant("CORD") << int(loCaseInsensitive) << 5;
        QTest::newRow("sorted-ci: case-sensitive search scans") << "sorted-ci"
                                                                << "NAME" << QVariant("cord") << 0 << 5;
        QTest::newRow("sorted: case-insensitive search scans")
            << "sorted"
            << "NAME" << QVariant("CABLE") << int(loCaseInsensitive) << 1;
    }
    void locate()
    {
        QFETCH(QString, setup);
        QFETCH(QString, field);
        QFETCH(QVariant, key);
        QFETCH(int, options);
        QFETCH(int, expectedId);
        TProducts t;
        const QList<std::tuple<int, const char *, double>> rows
            = {{5, "cord", 9}, {1, "Cable", 1}, {4, "Plug", 4}, {2, "Cord", 2}, {3, "Cord", 2.5}};
        for (const auto &[id, name, amount] : rows) {
            t.data->Append();
            t.id->SetAsInteger(id);
            t.name->SetAsString(name);
            t.amount->SetAsFloat(amount);
            t.data->Post();
        }
        if (setup.startsWith("sorted")) {
            if (setup == "sorted-ci")
                t.data->SetSortOptions(soCaseInsensitive);
            t.data->SetSortedField(field);
        } else if (setup == "indexed") {
            t.data->Indexes()->Add()->SetFieldName(field);
        }
        // The cursor starts at Last, so a search that begins at the current record or returns it
        // unchanged cannot pass by accident.
        t.data->Last();
        const bool found = t.data->Locate(field, key, TLocateOptions(options));
        QCOMPARE(found, expectedId != 0);
        if (found)
            QCOMPARE(t.id->AsInteger(), expectedId);
    }

    void binarySearchAgreesWithScan()
    {
        // Many duplicates and prefixes, to catch a binary search that lands on the wrong one
        // of several equal records.
        std::mt19937 rng(7);
        const QStringList names = {"a", "ab", "abc", "B", "b", "ba", "c", "ca", "cab", "cb"};
        // sortedScan holds the same order as sorted, but its (accept-all) filter makes Locate
        // scan; plain has no sort, so its scan finds what the index must find.
        TProducts sorted, sortedScan, indexed, plain;
        // Every table receives the same 400 records in the same order, so their RecIds agree.
        for (int i = 0; i < 400; ++i) {
            const QString n = names[int(rng() % names.size())];
            const int v = int(rng() % 50);
            for (TProducts *t : {&sorted, &sortedScan, &indexed, &plain}) {
                t->data->Append();
                t->name->SetAsString(n);
                t->id->SetAsInteger(v);
                t->data->Post();
            }
        }
        for (TProducts *t : {&sorted, &sortedScan}) {
            t->data->SetSortOptions(soCaseInsensitive);
            t->data->SetSortedField("NAME");
        }
        sortedScan.data->SetOnFilterRecord([](TDataSet *, bool &accept) { accept = true; });
        indexed.data->Indexes()->Add()->SetFieldName("ID");
        // The absent keys "x", "" and "abcd" are tried in addition to the stored names.
        for (const QString &n : names + QStringList {"x", "", "abcd"}) {
            for (int opts : {int(loCaseInsensitive), int(loCaseInsensitive | loPartialKey)}) {
                const bool a = sorted.data->Locate("NAME", n, TLocateOptions(opts));
                const bool b = sortedScan.data->Locate("NAME", n, TLocateOptions(opts));
                QCOMPARE(a, b);
                if (a)
                    QCOMPARE(
                        sorted.data->RecIdField()->AsInteger(), sortedScan.data->RecIdField()->AsInteger());
            }
        }
        // The values stored are 0 to 49, so -1 and 50 test absent keys just outside both ends.
        for (int v = -1; v <= 50; ++v) {
            const bool a = indexed.data->Locate("ID", v, {});
            const bool b = plain.data->Locate("ID", v, {});
            QCOMPARE(a, b);
            if (a)
                QCOMPARE(indexed.data->RecIdField()->AsInteger(), plain.data->RecIdField()->AsInteger());
        }
        // The index follows changes made after it was built.
        indexed.data->Locate("ID", 7, {});
        indexed.data->Edit();
        indexed.id->SetAsInteger(1000);
        indexed.data->Post();
        indexed.data->First();
        QVERIFY(indexed.data->Locate("ID", 1000, {}));
        QCOMPARE(indexed.id->AsInteger(), 1000);
    }

    // The sort, its fences and the indexes search on keys built from the first bytes of each
    // value; whatever they find must be what comparing the values themselves finds: the
    // record with the lowest RecId among those equal to the key.
    void searchesAgreeWithComparingValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("values"); // an invalid QVariant stands for null
        QTest::addColumn<QVariantList>("absent"); // keys that no record holds
        const QVariant null;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("strings: case, accents, empty, long shared prefixes")
            << int(ftString)
            << QVariantList {"abc", "ABC", "Abc", "abd", "", null, "caf\u00e9", "CAF\u00c9", "cafe", "\u00ff",
                   "\u00f7", "\u00d7", "0123456789abcdef", "0123456789abcdefA", "0123456789abcdefB",
                   "0123456789ABCDEFb", "0123456789abcdef0123", "z", "Z"}
            << QVariantList {"ab", "abcd", "0123456789abcde", "0123456789abcdefC", "zz", "\u00e0",
                   "0123456789abcdef01234"};
        QTest::newRow("wide strings") << int(ftWideString)
                                      << QVariantList {"abc", "ABC", "Gr\u00fc\u00dfe", "GR\u00dc\u00dfE", "",
                                             null, "0123456789abcdefghij", "0123456789abcdefghiJ", "\u2713"}
                                      << QVariantList {"ab", "abcd", "0123456789abcdefgh"};
        QTest::newRow("floats: NaN, signed zeros, infinities")
            << int(ftFloat) << QVariantList {nan, 0.0, -0.0, 1.5, -1.5, inf, -inf, null, 1e-300, -1e-300}
            << QVariantList {2.0, -2.0, 1e300};
        QTest::newRow("integers") << int(ftInteger)
                                  << QVariantList {0, -1, 1, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max(), null, 256, 65536}
                                  << QVariantList {2, -2, 255};
        QTest::newRow("large integers")
            << int(ftLargeint)
            << QVariantList {qint64(0), qint64(-1), std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::max(), null, qint64(1) << 40}
            << QVariantList {qint64(1) << 41, qint64(-2)};
        QTest::newRow("dates") << int(ftDate)
                               << QVariantList {QDate(2024, 2, 29), QDate(1, 1, 1), QDate(1999, 12, 31), null}
                               << QVariantList {QDate(2024, 3, 1)};
        QTest::newRow("booleans") << int(ftBoolean) << QVariantList {true, false, null} << QVariantList {};
        QTest::newRow("decimals") << int(ftBCD)
                                  << QVariantList {"1.5", "-1.5", "0", "100.25", "-0.0001", null}
                                  << QVariantList {"2", "1.55"};
    }
    void searchesAgreeWithComparingValues()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, absent);
        const TFieldType t = TFieldType(type);
        const bool text = t == ftString || t == ftWideString;

        // The value's bytes compared as the records are: Latin-1, folding a-z and the
        // accented small letters (not the division sign) for a case-insensitive search.
        const auto fold = [](const QByteArray &b) {
            QByteArray r = b;
            for (char &c : r) {
                const auto u = uchar(c);
                if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
                    c = char(u - 32);
            }
            return r;
        };
        // The reference comparison. A null value never matches, two NaNs count as equal, decimals
        // are compared as BCD, and integer kinds compare as 64-bit values.
        const auto equal = [&](const QVariant &value, const QVariant &key, bool ci, bool partial) {
            if (!value.isValid())
                return false;
            switch (t) {
            case ftString: {
                QByteArray a = value.toString().toLatin1(), b = key.toString().toLatin1();
                if (ci) {
                    a = fold(a);
                    b = fold(b);
                }
                return partial ? a.startsWith(b) : a == b;
            }
            case ftWideString: {
                const QString a = value.toString(), b = key.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                return partial ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            }
            case ftFloat: {
                const double a = value.toDouble(), b = key.toDouble();
                return a == b || (std::isnan(a) && std::isnan(b));
            }
            case ftBCD: {
                TBcd a, b;
                return TryStrToBcd(value.toString(), a) && TryStrToBcd(key.toString(), b)
                    && BcdCompare(a, b) == 0;
            }
            case ftDate:
                return value.toDate() == key.toDate();
            case ftBoolean:
                return value.toBool() == key.toBool();
            default:
                return value.toLongLong() == key.toLongLong();
            }
        };

        // Case-insensitive searches are tried only for the two text kinds.
        for (const bool ci : text ? QList<bool> {false, true} : QList<bool> {false}) {
            // Indexed, sorted ascending and sorted descending, with the same records; more
            // records than a few fences' worth, every value many times over.
            struct TSetup
            {
                TksMemData Data;
                TField *Field = nullptr;
            };
            // Index 0 is the indexed setup, 1 is sorted ascending and 2 is sorted descending.
            TSetup setups[3];
            std::map<int, QVariant> byRecId;
            // Every setup receives the same value, so RecIds agree across the three. byRecId is a
            // std::map ordered by RecId, so its first match is the lowest RecId.
            const auto append = [&](const QVariant &v) {
                for (TSetup &s : setups) {
                    s.Data.Append();
                    s.Field->SetValue(v);
                    s.Data.Post();
                }
                byRecId[setups[0].Data.RecIdField()->AsInteger()] = v;
            };
            for (int i = 0; i < 3; ++i) {
                TSetup &s = setups[i];
                s.Field = CreateField(t, &s.Data);
                s.Field->SetFieldName("F");
                if (text)
                    s.Field->SetSize(20);
                s.Field->SetDataSet(&s.Data);
                s.Data.Open();
                s.Data.SetSortOptions(
                    TksSortOptions((ci ? int(soCaseInsensitive) : 0) | (i == 2 ? int(soDesc) : 0)));
                if (i == 0)
                    s.Data.Indexes()->Add()->SetFieldName("F");
                else
                    s.Data.SetSortedField("F");
            }
            for (int i = 0; i < 300; ++i)
                append(values[(i * 7 + i / values.size()) % values.size()]);

            const auto check = [&](const char *when) {
                for (const QVariant &key : values + absent) {
                    // An invalid entry stands for null and is never used as a search key.
                    if (!key.isValid())
                        continue;
                    for (const bool partial : text ? QList<bool> {false, true} : QList<bool> {false}) {
                        // Stays 0 when no record matches.
                        int expected = 0;
                        for (const auto &[recId, value] : byRecId) {
                            if (equal(value, key, ci, partial)) {
                                expected = recId;
                                break;
                            }
                        }
                        const TLocateOptions options
                            = (ci ? TLocateOptions(loCaseInsensitive) : TLocateOptions())
                            | (partial ? loPartialKey : TLocateOptions());
                        for (int i = 0; i < 3; ++i) {
                            TSetup &s = setups[i];
                            // A partial key matches several values: a sorted dataset finds the
                            // first match in its order, an index the first in the index's order.
                            int first = expected;
                            if (partial && i > 0) {
                                first = 0;
                                for (s.Data.First(); !s.Data.Eof() && !first; s.Data.Next())
                                    if (equal(s.Field->Value(), key, ci, true))
                                        first = s.Data.RecIdField()->AsInteger();
                            }
                            // The cursor starts at Last here too, so the result cannot come from
                            // the starting position.
                            s.Data.Last();
                            const int found
                                = s.Data.Locate("F", key, options) ? s.Data.RecIdField()->AsInteger() : 0;
                            // For a partial key, the index's order is not visible from outside.
                            // The index is therefore only required to find something exactly when
                            // a match exists, and the record it finds must really match.
                            const bool right = partial && i == 0 ? (found != 0) == (expected != 0)
                                    && (!found || equal(byRecId[found], key, ci, true))
                                                                 : found == first;
                            if (!right)
                                QFAIL(qPrintable(
                                    QStringLiteral("%1, %2: key %3 (ci %4, partial %5) found %6, expected %7")
                                        .arg(when, QStringList {"index", "sorted", "sorted descending"}[i],
                                            key.toString())
                                        .arg(ci)
                                        .arg(partial)
                                        .arg(found)
                                        .arg(first)));
                        }
                    }
                }
            };
            check("built");
            // Searches after changes use rebuilt keys: appended equal values come after the
            // older ones, and a deleted record is found no more.
            for (int i = 0; i < 3; ++i)
                append(values[i % values.size()]);
            for (TSetup &s : setups) {
                // Record 1 is deleted from every setup and from the reference, so no search may
                // return it any more.
                QVERIFY(s.Data.Locate("RecId", 1, {}));
                s.Data.Delete();
            }
            byRecId.erase(1);
            check("changed");
        }
    }

    // The filter fetches ahead of the handler but asks it about every record in order.
    void filterAsksInRecordOrderAfterASort()
    {
        TProducts t;
        for (int i = 0; i < 100; ++i) {
            t.data->Append();
            // Since 37 and 100 share no factor, the IDs are a shuffle of 0 to 99.
            t.id->SetAsInteger((i * 37) % 100);
            t.name->SetAsString(QStringLiteral("n%1").arg(i % 7));
            t.data->Post();
        }
        t.data->SetSortedField("ID");
        QList<int> asked;
        t.data->SetOnFilterRecord([&](TDataSet *, bool &accept) {
            asked.append(t.id->AsInteger());
            accept = t.name->AsString() == QLatin1String("n3") || t.id->AsInteger() % 10 == 0;
        });
        // Setting the handler filters at once. The handler must have been asked about every ID
        // exactly once, in ascending ID order.
        QList<int> all(100);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(asked, all);
        int passing = 0;
        for (t.data->First(); !t.data->Eof(); t.data->Next()) {
            QVERIFY(t.name->AsString() == QLatin1String("n3") || t.id->AsInteger() % 10 == 0);
            ++passing;
        }
        QCOMPARE(passing, t.data->RecordCount());
        int expected = 0;
        for (int i = 0; i < 100; ++i)
            expected += i % 7 == 3 || (i * 37) % 100 % 10 == 0 ? 1 : 0;
        QCOMPARE(passing, expected);
    }

    void lookup()
    {
        TProducts t;
        t.data->Append();
        t.id->SetAsInteger(7);
        t.name->SetAsString("Lamp");
        t.data->Post();
        t.data->Append();
        t.id->SetAsInteger(8);
        t.data->Post();
        t.data->First();
        QCOMPARE(t.data->Lookup("ID", 8, "ID"), QVariant(8));
        QCOMPARE(t.data->Lookup("ID", 7, "NAME"), QVariant("Lamp"));
        // A missing key gives a typed value rather than an invalid QVariant: an empty string for
        // NAME and false for AMOUNT.
        QCOMPARE(t.data->Lookup("ID", 9, "NAME"), QVariant(QString()));
        QCOMPARE(t.data->Lookup("ID", 9, "AMOUNT"), QVariant(false));
        QCOMPARE(t.data->RecNo(), 1); // Lookup does not move
    }

    void unknownKeyFieldRaises_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("scanned") << false;
        QTest::newRow("sorted") << true;
    }
    void unknownKeyFieldRaises()
    {
        QFETCH(bool, sorted);
        TProducts t;
        if (sorted)
            t.data->SetSortedField("NAME");
        try {
            // The same error must come from both the scanning and the sorted search paths.
            t.data->Locate("PRICE", 1, {});
            QFAIL("Locate on an unknown field must raise");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Field 'PRICE' not found"));
        }
        // Lookup raises both for an unknown result field and for an unknown key field.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.data->Lookup("ID", 1, "PRICE"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.data->Lookup("PRICE", 1, "ID"));
    }

    // [SECTION] Filtering

    void filter()
    {
        TProducts t;
        for (int id = 1; id <= 6; ++id) {
            t.data->Append();
            t.id->SetAsInteger(id);
            t.data->Post();
        }
        int minimum = 4;
        int asked = 0;
        // Setting the handler asks about all six records at once; only IDs 4 to 6 pass.
        t.data->SetOnFilterRecord([&](TDataSet *d, bool &accept) {
            ++asked;
            accept = d->FieldByName("ID")->AsInteger() >= minimum;
        });
        QCOMPARE(asked, 6);
        QCOMPARE(t.data->RecordCount(), 3);
        t.data->First();
        QCOMPARE(t.data->RecNo(), 1);
        QCOMPARE(t.id->AsInteger(), 4);

        // A posted record that no longer passes leaves the view.
        t.data->Edit();
        // The current record is ID 4. Changing it to 1 makes it fail the filter once posted.
        t.id->SetAsInteger(1);
        t.data->Post();
        QCOMPARE(t.data->RecordCount(), 2);
        QCOMPARE(t.dump(), QStringLiteral("5:5:-:-|6:6:-:-"));
        // An appended record that does not pass never shows.
        t.data->Append();
        t.id->SetAsInteger(0);
        t.data->Post();
        QCOMPARE(t.data->RecordCount(), 2);
        // StoredRecordCount still counts the hidden records: 6 appended before plus the new one.
        QCOMPARE(t.data->StoredRecordCount(), 7);

        // Changing the captured minimum does nothing until UpdateFilter runs the handler again.
        minimum = 0;
        t.data->UpdateFilter();
        QCOMPARE(t.data->RecordCount(), 7);
        // An empty handler turns filtering off, and every record shows again.
        t.data->SetOnFilterRecord({});
        QCOMPARE(t.data->RecordCount(), 7);
        QVERIFY(!t.data->Filtering());
    }

    void filterIsReappliedAfterSortAndLoad()
    {
        TProducts t;
        // The handler is set before the load, so the loaded records are filtered as soon as they
        // arrive.
        t.data->SetOnFilterRecord(
            [](TDataSet *d, bool &accept) { accept = d->FieldByName("NAME")->AsString() != "B"; });
        t.data->LoadFromBuffer(header(1).desc(6, 1, "NAME").str("C").str("B").str("A").data());
        QCOMPARE(t.dump(), QStringLiteral("1:-:C:-|3:-:A:-"));
        t.data->SetSortedField("NAME");
        QCOMPARE(t.dump(), QStringLiteral("3:-:A:-|1:-:C:-"));
        // With a filter, Locate scans the view.
        QVERIFY(t.data->Locate("NAME", "C", {}));
        QVERIFY(!t.data->Locate("NAME", "B", {}));
    }

    // [SECTION] The text form

    void textFormRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("products.txt");
        TProducts t;
        t.data->Append();
        t.id->SetAsInteger(1);
        t.name->SetAsString("a\tb\\c");
        t.amount->SetAsFloat(0.1);
        t.data->Post();
        t.data->Append();
        t.data->Post();
        t.data->First();
        t.data->Next();
        t.data->SaveToTextFile(path);
        QCOMPARE(t.data->RecNo(), 2); // the current record is restored
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The header names RecId and every field. A tab is written as \t and a backslash as \\,
        // and the all-null second record writes empty cells.
        QCOMPARE(f.readAll(), QByteArray("RecId\tID\tNAME\tAMOUNT\n1\t1\ta\\tb\\\\c\t0.1\n2\t\t\t\n"));

        TProducts copy;
        copy.data->LoadFromTextFile(path);
        QCOMPARE(copy.data->RecNo(), 1);
        // Edit texts carry no null: an empty text reads back as an empty string.
        QCOMPARE(copy.dump(false), t.dump(false));
        // Only NAME differs: its empty text becomes an empty non-null string, while the empty ID
        // and AMOUNT read back as null.
        QCOMPARE(copy.dump(), QStringLiteral("1:1:a\tb\\c:0.1|2:-::-"));
    }

    void textFormLoading()
    {
        QTemporaryDir dir;
        auto write = [&](const QByteArray &content) {
            const QString path = dir.filePath("in.txt");
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(content);
            return path;
        };
        TProducts t;
        t.data->SetSortedField("NAME");
        // Columns are matched by their header names, the UNKNOWN column is ignored and CRLF line
        // ends are accepted. The table is sorted by NAME once loaded.
        t.data->LoadFromTextFile(write("NAME\tUNKNOWN\tID\r\nZed\tx\t2\r\nAl\ty\t1\r\n"));
        QCOMPARE(t.dump(), QStringLiteral("2:1:Al:-|1:2:Zed:-"));

        // An empty file changes nothing.
        t.data->LoadFromTextFile(write(""));
        QCOMPARE(t.data->RecordCount(), 2);

        // A text the field cannot take: the field's conversion error, the record left in insert state.
        try {
            // The previous records are cleared, "5 ok" is posted, and the exception comes from the
            // second line while it is still in insert state.
            t.data->LoadFromTextFile(write("ID\tNAME\n5\tok\nfive\tbad\n"));
            QFAIL("a bad integer must raise");
        } catch (const EConvertError &e) {
            QCOMPARE(e.Message(), QStringLiteral("'five' is not a valid integer value"));
        }
        QCOMPARE(t.data->State(), dsInsert);
        QCOMPARE(t.data->StoredRecordCount(), 1);
        t.data->Cancel();
        // Unlike the binary load, a missing text file raises.
        QVERIFY_THROWS_EXCEPTION(EFileError, t.data->LoadFromTextFile(dir.filePath("missing.txt")));
    }

    // [SECTION] Editing rules and errors

    void errors()
    {
        TProducts t;
        auto message = [](auto &&f) {
            try {
                f();
            } catch (const Exception &e) {
                return e.Message();
            }
            return QString();
        };
        // Assigning to a field while the dataset is browsing raises.
        QCOMPARE(
            message([&] { t.name->SetAsString("x"); }), QStringLiteral("Dataset not in edit or insert mode"));
        t.name->SetReadOnly(true);
        t.data->Append();
        QCOMPARE(
            message([&] { t.name->SetAsString("x"); }), QStringLiteral("Field 'NAME' cannot be modified"));
        t.data->Cancel();
        t.data->SetReadOnly(true);
        QCOMPARE(message([&] { t.data->Append(); }), QStringLiteral("Cannot modify a read-only dataset"));

        TksMemData bad;
        TField *bytes = CreateField(ftBytes, &bad);
        bytes->SetFieldName("RAW");
        bytes->SetDataSet(&bad);
        // A stored field of the unsupported ftBytes kind makes Open raise and leaves the dataset
        // closed.
        QCOMPARE(message([&] { bad.Open(); }), QStringLiteral("Unsupported field type: RAW"));
        QVERIFY(!bad.Active());
        // Not stored: a calculated field of an unsupported kind is fine.
        bytes->SetFieldKind(fkCalculated);
        bad.Open();
        QVERIFY(bad.Active());
    }

    void autoFilledFields()
    {
        TksMemData d;
        TField *id = CreateField(ftAutoInc, &d);
        id->SetFieldName("ID");
        id->SetDataSet(&d);
        d.Open();
        // A hidden RecId field is placed before the declared fields.
        QCOMPARE(d.Fields(0)->FieldName(), QStringLiteral("RecId"));
        QVERIFY(!d.Fields(0)->Visible());
        auto append = [&](const QVariant &v) {
            d.Append();
            if (v.isValid())
                id->SetValue(v);
            d.Post();
            return id->AsInteger();
        };
        // An auto-increment left null gets the largest number so far plus one, starting from 1.
        QCOMPARE(append({}), 1);
        QCOMPARE(append(10), 10); // greater than the largest: kept
        // 4 is below the largest value so far (10), so it is replaced by 11.
        QCOMPARE(append(4), 11); // smaller: replaced
        QCOMPARE(append({}), 12);
        // The fourth record has RecId 4 even though its auto-increment is 12; the two numberings
        // are separate.
        QCOMPARE(d.RecIdField()->AsInteger(), 4);
        // Editing keeps a record's number.
        d.Locate("ID", 10, {});
        d.Edit();
        d.Post();
        // An edit that changes nothing keeps the auto-increment value 10.
        QCOMPARE(id->AsInteger(), 10);
    }

    void persistentImage()
    {
        QByteArray image = header(1).desc(4, 3, "ID").u8(1).i32(3).u8(1).i32(4).data();
        TProducts t;
        t.data->Close();
        // The image is stored while the dataset is closed and is loaded on the next Open.
        t.data->Persistent()->SetData(image);
        t.data->Open();
        QCOMPARE(t.dump(), QStringLiteral("1:3:-:-|2:4:-:-"));
        t.data->Close();
        // With poNone the stored image is ignored, and Open leaves the table empty.
        t.data->Persistent()->SetOption(poNone);
        t.data->Open();
        QCOMPARE(t.data->RecordCount(), 0);

        // poLoad: when the component finishes loading with the dataset active.
        TProducts u;
        u.data->Close();
        u.data->Persistent()->SetOption(poLoad);
        u.data->Persistent()->SetData(image);
        u.data->BeginLoading();
        // Between BeginLoading and EndLoading, SetActive(true) only takes effect at EndLoading,
        // which then also loads the image.
        u.data->SetActive(true);
        QVERIFY(!u.data->Active());
        u.data->EndLoading();
        QCOMPARE(u.dump(), QStringLiteral("1:3:-:-|2:4:-:-"));
        // SaveData stores the current records, and the stored image must equal SaveToBuffer's
        // output.
        u.data->Persistent()->SaveData();
        QCOMPARE(u.data->Persistent()->Data(), u.data->SaveToBuffer());
    }
};

QTEST_GUILESS_MAIN(tst_TksMemData)
#include "tst_TksMemData.moc"
