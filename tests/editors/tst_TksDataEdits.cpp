// The image and lookup editors: values matched ignoring case, the picture painted, the list
// picked by keys, and the lookup editor's incremental search over a dataset it reads
// without moving its cursor.

#include "editors/ksDataEdits.h"
#include "memdata/MemData.h"
#include "platform/ImageList.h"

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

// Tests the in-place image and lookup editors. Products builds an open in-memory dataset with ID
// and NAME fields holding 10 Cable, 11 Camera and 12 Cord, with its cursor on the first record.
// The lookup tests point the editor at it by key and list field names. The image test fills an
// image list and three items, each a value, a description and an image index. Slots that press
// keys or drop the list call Show first, so the window is active.
class tst_TksDataEdits : public QObject
{
    Q_OBJECT

private:
    struct Products
    {
        TksMemData data;
        Products()
        {
            // The size is set only when nonzero, so the integer field keeps its default. Every
            // field is attached before the Open call that follows.
            auto add = [&](TFieldType type, const char *name, int size = 0) {
                TField *f = CreateField(type, &data);
                f->SetFieldName(QLatin1String(name));
                if (size)
                    f->SetSize(size);
                f->SetDataSet(&data);
            };
            add(ftInteger, "ID");
            add(ftString, "NAME", 25);
            data.Open();
            const char *names[] = {"Cable", "Camera", "Cord"};
            for (int i = 0; i < 3; ++i) {
                data.Append();
                data.FieldByName("ID")->SetAsInteger(10 + i);
                data.FieldByName("NAME")->SetAsString(QLatin1String(names[i]));
                data.Post();
            }
            data.First();
        }
    };

    // A failing QVERIFY here returns only from Show, not from the calling test.
    static void Show(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void imageEditMatchesValuesIgnoringCase()
    {
        TksInplaceImageEdit edit;
        TImageList images(nullptr, 16, 16);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        images.Add(red);
        images.Add(red);
        edit.SetImages(&images);
        edit.SetItems({{"CASH", "Cash", 0}, {"VISA", "Visa", 1}, {"AMEX", "American Express", 1}});
        // "visa" matches the value VISA ignoring case, giving index 1. An unknown value gives −1
        // but keeps its text. An out-of-range index of 7 leaves the text as it was. None of these
        // marks the edit modified.
        edit.SetText(QStringLiteral("visa"));
        QCOMPARE(edit.ItemIndex(), 1);
        edit.SetText(QStringLiteral("CHEQUE"));
        QCOMPARE(edit.ItemIndex(), -1);
        edit.SetItemIndex(7);
        QCOMPARE(edit.Text(), QStringLiteral("CHEQUE"));
        QVERIFY(!edit.Modified());

        edit.resize(140, 22);
        Show(&edit);
        edit.SetItemIndex(0);
        edit.DropDown();
        auto *list = edit.PopupWindow()->findChild<QListWidget *>();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->item(2)->text(), QStringLiteral("American Express"));
        // Two Downs from row 0 reach "American Express". Return closes the list, stores its value
        // AMEX and marks the edit modified.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!edit.DroppedDown());
        QCOMPARE(edit.Text(), QStringLiteral("AMEX"));
        QVERIFY(edit.Modified());

        // A letter picks the next item whose description starts with it.
        edit.SetItemIndex(1);
        edit.setFocus();
        // From Visa, the next description starting with C, searching onward, wraps past American
        // Express back to Cash.
        QTest::keyClick(&edit, Qt::Key_C);
        QCOMPARE(edit.Text(), QStringLiteral("CASH"));

        // The picture of the chosen item is painted left in the content.
        const QImage shot = edit.grab().toImage();
        // The sample point lies inside the 16-pixel red image. The check uses loose bounds rather
        // than an exact colour.
        const QColor c = shot.pixelColor(8, shot.height() / 2);
        QVERIFY2(c.red() > 200 && c.green() < 80 && c.blue() < 80, qPrintable(c.name()));
    }

    void lookupSearchCompletesWithoutMovingTheCursor()
    {
        Products p;
        // The cursor sits on record 3, and the final RecNo check shows that searching never moved
        // it.
        p.data.Last();
        TksInplaceLookupEdit edit;
        edit.SetListDataSet(&p.data);
        edit.SetKeyField(QStringLiteral("ID"));
        edit.SetListField(QStringLiteral("NAME"));
        Show(&edit);
        edit.LineEdit()->setFocus();
        // C completes to the first match, Cable, and selects the added tail "able", so the next
        // key replaces it. "Co" then completes to Cord, key 12.
        QTest::keyClick(edit.LineEdit(), Qt::Key_C);
        QCOMPARE(edit.Text(), QStringLiteral("Cable"));
        QCOMPARE(edit.LineEdit()->selectedText(), QStringLiteral("able"));
        QCOMPARE(edit.KeyValue().toInt(), 10);
        QTest::keyClick(edit.LineEdit(), Qt::Key_O);
        QCOMPARE(edit.Text(), QStringLiteral("Cord"));
        QCOMPARE(edit.KeyValue().toInt(), 12);
        QCOMPARE(edit.LineEdit()->selectedText(), QStringLiteral("rd"));
        QTest::keyClick(edit.LineEdit(), Qt::Key_Backspace);
        QCOMPARE(edit.Text(), QStringLiteral("Cable"));
        QCOMPARE(p.data.RecNo(), 3);
    }

    void lookupKeysAndTheList()
    {
        Products p;
        TksInplaceLookupEdit edit;
        edit.SetListDataSet(&p.data);
        edit.SetKeyField(QStringLiteral("ID"));
        // Two list fields; index 1 picks NAME for the text. FindText returns the 0-based record of
        // the first case-insensitive prefix match, so "co" gives 2 (Cord).
        edit.SetListField(QStringLiteral("ID;NAME"));
        edit.SetListFieldIndex(1);
        edit.SetKeyValue(11);
        QCOMPARE(edit.Text(), QStringLiteral("Camera"));
        edit.SetKeyValue(99);
        QVERIFY(edit.Text().isEmpty());
        QCOMPARE(edit.FindText(QStringLiteral("co")), 2);
        QCOMPARE(edit.FindText(QStringLiteral("x")), -1);

        edit.resize(150, 21);
        edit.SetKeyValue(11);
        Show(&edit);
        edit.DropDown();
        QWidget *list = edit.PopupWindow()->findChild<QAbstractScrollArea *>();
        QVERIFY(list);
        // From Camera (key 11), Down moves to Cord and Return takes its key, 12.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(edit.KeyValue().toInt(), 12);
        QCOMPARE(edit.Text(), QStringLiteral("Cord"));
    }

    // On a closed dataset every lookup comes up empty: no text, no match, zero records. Dropping
    // the list and accepting it also leave the text empty.
    void lookupOnClosedDatasetShowsNothing()
    {
        Products p;
        p.data.Close();
        TksInplaceLookupEdit edit;
        edit.SetListDataSet(&p.data);
        edit.SetKeyField(QStringLiteral("ID"));
        edit.SetListField(QStringLiteral("NAME"));
        edit.SetKeyValue(10);
        QVERIFY(edit.Text().isEmpty());
        QCOMPARE(edit.FindText(QStringLiteral("C")), -1);
        QCOMPARE(edit.ListRecordCount(), 0);
        edit.resize(100, 21);
        Show(&edit);
        edit.DropDown();
        edit.CloseUp(true);
        QVERIFY(edit.Text().isEmpty());
    }
};

QTEST_MAIN(tst_TksDataEdits)
#include "tst_TksDataEdits.moc"
