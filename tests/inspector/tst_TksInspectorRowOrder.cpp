// The stored row order ("Data"): its byte layout, a round trip through a control, damaged
// data that loads only what it can, and a form definition that joins rows to their control.

#include "inspector/ksInspct.h"
#include "platform/FormReader.h"

#include <QtEndian>
#include <QtTest>

namespace {
// Encodes a value as four little-endian bytes, the width of every count, length and header field
// in the stored layout.
QByteArray U32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Builds one row record: a header-size field, the child count, the name length, header minus 8
// zero bytes that a reader must skip, then the name bytes. With the default header of 8, a
// one-letter name takes 4+4+4+0+1 = 13 bytes, the figure the truncation case counts with.
QByteArray Record(quint32 count, const QByteArray &name, quint32 header = 8)
{
    return U32(header) + U32(count) + U32(quint32(name.size())) + QByteArray(int(header - 8), '\0') + name;
}

// Prefixes a body with its own byte length, the leading field of the stored data.
QByteArray Wrap(const QByteArray &body)
{
    return U32(quint32(body.size())) + body;
}

// A form owning one control named "Grid", given one root row per name in the order listed. Each
// row's caption repeats its name, so a tree can be checked by name.
struct TForm
{
    QWidget form;
    TksInspector *grid = new TksInspector(&form);
    TForm(const QStringList &Names)
    {
        grid->setObjectName(QStringLiteral("Grid"));
        for (const QString &n : Names) {
            TksInspectorRow *row = grid->AddRow();
            row->SetName(n);
            row->SetCaption(n);
        }
    }
    // The tree as text: "A(B C(D)) E", expanded rows marked with "+".
    QString Tree() const
    {
        QStringList parts;
        // Only root nodes are walked here; Node reaches the rest by recursion.
        for (int i = 0; i < grid->RootCount(); ++i)
            parts << Node(grid->RootNodes(i));
        return parts.join(u' ');
    }
    // Renders one node and, recursively, its children in brackets, so "A+(B)" is an expanded A
    // holding B.
    QString Node(const TksInspectorNode *n) const
    {
        QString s = grid->RowOf(n)->Name() + (n->Expanded() ? QStringLiteral("+") : QString());
        if (n->HasChildren()) {
            QStringList kids;
            for (int i = 0; i < n->Count(); ++i)
                kids << Node(n->Items(i));
            s += u'(' + kids.join(u' ') + u')';
        }
        return s;
    }
};
} // namespace

class tst_TksInspectorRowOrder : public QObject
{
    Q_OBJECT

private slots:
    void byteLayout()
    {
        TForm f({"A", "B"});
        f.grid->MoveNode(
            f.grid->RowByName("B")->Node(), f.grid->RowByName("A")->Node(), TCustomksInspector::namAddChild);
        f.grid->RowByName("A")->Node()->SetExpanded(true);
        // The layout is the root count, then records in preorder, then the count and records of
        // expanded rows. Each record's child count says how many of the following subtrees belong
        // under it. Expanded records carry a child count of zero.
        const QByteArray body = U32(1) + Record(1, "A") + Record(0, "B") + U32(1) + Record(0, "A");
        QCOMPARE(f.grid->Data(), Wrap(body));
    }

    void roundTrip()
    {
        TForm f({"A", "B", "C", "D", "E"});
        auto node = [&](const char *n) { return f.grid->RowByName(n)->Node(); };
        f.grid->MoveNode(node("C"), node("A"), TCustomksInspector::namAddChild);
        f.grid->MoveNode(node("D"), node("C"), TCustomksInspector::namAddChild);
        f.grid->MoveNode(node("E"), node("A"), TCustomksInspector::namInsert);
        node("A")->SetExpanded(true);
        node("C")->SetExpanded(true);
        QCOMPARE(f.Tree(), QStringLiteral("E A+(C+(D)) B"));
        const QByteArray data = f.grid->Data();

        // The rows are created in another order, so only the stored data can produce the same
        // tree. Writing it out again must give identical bytes.
        TForm g({"D", "C", "B", "A", "E"});
        QVERIFY(g.grid->ApplyRowOrder(data));
        QCOMPARE(g.Tree(), f.Tree());
        QCOMPARE(g.grid->Data(), data);
    }

    void damagedData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<bool>("complete");
        // Rows A B C D start as roots in this order.
        const QByteArray good
            = U32(2) + Record(1, "B") + Record(0, "A") + Record(0, "D") + U32(1) + Record(0, "B");
        // Roots B (holding A) and D, then B expanded. C, named nowhere, ends up ahead of every
        // listed row; each case below keeps unlisted rows first, in their creation order.
        QTest::newRow("whole") << Wrap(good) << "C B+(A) D" << true;
        QTest::newRow("empty") << QByteArray() << "A B C D" << false;
        QTest::newRow("length only") << U32(0) << "A B C D" << false;
        // 4 length bytes, 4 for the root count, two 13-byte records and 7 bytes of the third. B(A)
        // is applied; D is not, so it stays with the unlisted rows.
        QTest::newRow("truncated in the third record")
            << Wrap(good).left(4 + 4 + 2 * 13 + 7) << "C D B(A)" << false;
        // The reader takes what is present, so the tree matches the whole case while completeness
        // is reported false.
        QTest::newRow("length claims more than there is") << U32(1000000) + good << "C B+(A) D" << false;
        // Reading stops at the unknown X: D and C are placed, and A, which comes after X, is not.
        QTest::newRow("third name unknown")
            << Wrap(U32(3) + Record(0, "D") + Record(0, "C") + Record(0, "X") + Record(0, "A")) << "A B D C"
            << false;
        // Only the one record that exists is applied, however many roots the count claims.
        QTest::newRow("absurd root count") << Wrap(U32(0xFFFFFFFF) + Record(0, "C")) << "A B D C" << false;
        // The single record that follows C becomes its child, and the read ends incomplete.
        QTest::newRow("absurd child count")
            << Wrap(U32(1) + Record(0x7FFFFFFF, "C") + Record(0, "A")) << "B D C(A)" << false;
        // A name length far beyond the bytes present places nothing at all.
        QTest::newRow("absurd name length")
            << Wrap(U32(1) + U32(8) + U32(0) + U32(0xFFFFFF00) + "C") << "A B C D" << false;
        // A header shorter than its own two fields is refused before any row moves.
        QTest::newRow("header below 8")
            << Wrap(U32(1) + U32(4) + U32(0) + U32(1) + "C") << "A B C D" << false;
        // A header of 20 needs 12 padding bytes where only 1 byte remains, so nothing is placed.
        QTest::newRow("header reaching past the end")
            << Wrap(U32(1) + U32(20) + U32(0) + U32(1) + "C") << "A B C D" << false;
        // A 12-byte header brings 4 padding bytes that are skipped. The empty expanded list after
        // the record lets the read count as complete.
        QTest::newRow("longer header is skipped")
            << Wrap(U32(1) + Record(0, "C", 12) + U32(0)) << "A B D C" << true;
        // The nested A is refused, leaving A a childless root placed after the unlisted rows.
        QTest::newRow("a row under itself")
            << Wrap(U32(1) + Record(1, "A") + Record(0, "A")) << "B C D A" << false;
        // Reading stops at the unknown Z, so A, listed after it, is never expanded.
        QTest::newRow("expanded name unknown")
            << Wrap(U32(1) + Record(1, "A") + Record(0, "B") + U32(2) + Record(0, "Z") + Record(0, "A"))
            << "C D A(B)" << false;
        // Lower-case "a" still finds row A, and a zero expanded count completes the read.
        QTest::newRow("names ignore case") << Wrap(U32(1) + Record(0, "a") + U32(0)) << "B C D A" << true;
    }
    void damagedData()
    {
        QFETCH(QByteArray, data);
        TForm f({"A", "B", "C", "D"});
        // ApplyRowOrder reports whether the whole stored order was read, while still applying the
        // part it could read.
        const bool complete = f.grid->ApplyRowOrder(data);
        QTEST(f.Tree(), "tree");
        QTEST(complete, "complete");
    }

    void deepNestingStopsReading()
    {
        // Every record claims one child: far deeper than any row tree, read only to a limit.
        QByteArray body = U32(1);
        for (int i = 0; i < 5000; ++i)
            body += Record(1, "A");
        const TksStoredRowOrder order = ReadInspectorRowOrder(Wrap(body));
        QVERIFY(!order.Complete);
        int depth = 0;
        // Follows first children down the tree that was read. A depth below 5000 shows the reader
        // stopped before the data's own end.
        for (const TksStoredRowTree *t = &order.Roots.front(); !t->Children.empty(); t = &t->Children.front())
            ++depth;
        QVERIFY(depth < 5000);
    }

    void formDefinitionAppliesTheOrderAfterLoading()
    {
        RegisterInspectorClasses();
        // Second holds First, and Second is expanded.
        const QByteArray body
            = U32(1) + Record(1, "Second") + Record(0, "First") + U32(1) + Record(0, "Second");
        const QString json = QStringLiteral(R"({
            "children": [
                {"class": "TksInspector", "name": "Grid", "properties": {"Data": "%1"}},
                {"class": "TksInspectorTextRow", "name": "First",
                 "properties": {"Inspector": "Grid", "Caption": "First row", "Text": "1"}},
                {"class": "TksInspectorTextRow", "name": "Second",
                 "properties": {"Inspector": "Grid", "Caption": "Second row"}}
            ]})")
                                 .arg(QString::fromLatin1(Wrap(body).toBase64()));
        QWidget form;
        // The grid comes before its rows in the definition, yet the tree follows Data, so the
        // order is applied once all rows have loaded.
        TFormReader::Read(&form, json.toUtf8());
        auto *grid = form.findChild<TksInspector *>(QStringLiteral("Grid"));
        QVERIFY(grid);
        QCOMPARE(grid->RowCount(), 2);
        // Second is the root in the loaded tree.
        QCOMPARE(grid->RowOf(grid->RootNodes(0))->Name(), QStringLiteral("Second"));
        QVERIFY(grid->RootNodes(0)->Expanded());
        QCOMPARE(grid->Count(), 2);
        // After loading, the focus sits on the first root.
        QCOMPARE(grid->FocusedNode(), grid->RootNodes(0));
        // Rows read from the definition are owned by the form, not by the grid.
        QCOMPARE(grid->RowByName("First")->Owner(), &form);
    }

    void badBase64IsAReadError()
    {
        RegisterInspectorClasses();
        QWidget form;
        // A Data value that is not valid base64 stops the whole read with EReadError rather than
        // loading an empty order.
        QVERIFY_THROWS_EXCEPTION(EReadError,
            TFormReader::Read(&form,
                QByteArrayLiteral(
                    R"({"children": [{"class": "TksInspector", "name": "G", "properties": {"Data": "*not base64*"}}]})")));
    }
};

QTEST_MAIN(tst_TksInspectorRowOrder)
#include "tst_TksInspectorRowOrder.moc"
