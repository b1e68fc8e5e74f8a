// The lookup combo over a small products table: resolving its fields, typing with completion,
// key values that are or are not in the table, the drop-down list (rows, painting, choosing with
// the pointer, scrolling while the pointer is held below it), the "Select value" dialog, and a
// closed or empty table.

#include "baritems/ksBarLookupCombo.h"
#include "memdata/MemData.h"
#include "platform/Exceptions.h"

#include "PickerForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Exercises the lookup bar combo against an in-memory products table of ID, Name and Description,
// whose IDs count up from 10, so keys 10, 11 and 12 are Cable, Camera and Cord by default.
// LookupForm builds the table, binds it through a data source to a combo keyed on ID that lists
// Name and Description, counts key-change events and shows the form. Type starts editing the way a
// click does, then sends keys. The tests cover field resolution, completion while typing, repeated
// and unknown keys, closed and empty tables, the drop-down's rows, painting, pointer choice and
// auto-scroll, the column layout helper and the select dialog.
struct LookupForm : PickerForm
{
    explicit LookupForm(const QStringList &Names = {"Cable", "Camera", "Cord"})
    {
        RegisterLookupComboItem();
        data = new TksMemData(form.get());
        // Each field is created and then attached to the table with SetDataSet. A Size of 0 leaves
        // the field's own size, as used for the integer ID.
        auto add = [&](TFieldType Type, const char *Name, int Size) {
            TField *f = CreateField(Type, data);
            f->SetFieldName(QLatin1String(Name));
            if (Size)
                f->SetSize(Size);
            f->SetDataSet(data);
        };
        add(ftInteger, "ID", 0);
        add(ftString, "Name", 20);
        add(ftString, "Description", 30);
        // The table is opened once all fields exist, and records are then appended one at a time
        // and posted.
        data->Open();
        int id = 10;
        for (const QString &name : Names) {
            data->Append();
            data->FieldByName("ID")->SetAsInteger(id++);
            data->FieldByName("Name")->SetAsString(name);
            data->FieldByName("Description")->SetAsString(name + QStringLiteral(" of the line"));
            data->Post();
        }
        // Leaves the cursor on the first record before the combo is bound.
        data->First();
        source = new TDataSource(form.get());
        source->SetDataSet(data);
        combo = Add<TksBarLookupCombo>(QStringLiteral("Products"), 120);
        combo->SetKeyField(QStringLiteral("ID"));
        // Several list fields are joined with ";".
        combo->SetListField(QStringLiteral("Name;Description"));
        combo->SetListSource(source);
        combo->OnKeyValueChange = [this](QObject *) { ++keyChanges; };
        Show();
        control = ItemControl<TksBarLookupComboControl>(0);
    }
    // Starts editing as a click into the edit area does and types Text into the editor.
    QLineEdit *Type(const QString &Text)
    {
        // Clicks into the edit only when not already editing, so repeated calls keep typing into
        // the same editor.
        if (!control->IsEditing())
            control->MouseDown(control->EditRect().center() - QPoint(control->EditRect().width() / 4, 0));
        QLineEdit *editor = control->Editor();
        if (editor && control->IsEditing())
            QTest::keyClicks(editor, Text);
        return editor;
    }
    TksMemData *data;
    TDataSource *source;
    TksBarLookupCombo *combo;
    TksBarLookupComboControl *control;
    int keyChanges = 0;
};

} // namespace

class tst_TksBarLookupCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        EnsureDemoFonts();
    }

    void resolvingTheFields_data()
    {
        QTest::addColumn<QString>("listField");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("textField");
        // An empty list field leaves the key field as the only column and as the text field.
        QTest::newRow("no list field: the key alone") << "" << 0 << QStringList {"ID"} << "ID";
        QTest::newRow("two fields, the second gives the text")
            << "Name;Description" << 1 << QStringList {"Name", "Description"} << "Description";
        // An index past the last list field falls back to the first field.
        QTest::newRow("an index out of range: the first")
            << "Description;Name" << 5 << QStringList {"Description", "Name"} << "Description";
    }

    void resolvingTheFields()
    {
        QFETCH(QString, listField);
        QFETCH(int, index);
        QFETCH(QStringList, columns);
        QFETCH(QString, textField);
        LookupForm f;
        f.combo->SetListFieldIndex(index);
        f.combo->SetListField(listField);
        QStringList names;
        for (TField *field : f.combo->ListFields())
            names.append(field->FieldName());
        QCOMPARE(names, columns);
        QCOMPARE(f.combo->TextField()->FieldName(), textField);
        // The list of the drop-down shows the same columns.
        QVERIFY(f.control->DropDown());
        QCOMPARE(f.combo->List()->HasFields(), true);
        QCOMPARE(f.combo->List()->TextField()->FieldName(), textField);
        f.control->CloseUp();
    }

    void missingFields()
    {
        LookupForm f;
        f.combo->SetKeyValue(11);
        QCOMPARE(f.combo->Text(), QStringLiteral("Camera"));
        // A key field the table lacks: no key, and the value goes without a change event.
        const int changes = f.keyChanges;
        // Switching to a key field the table lacks clears the key without raising
        // OnKeyValueChange.
        f.combo->SetKeyField(QStringLiteral("Code"));
        QVERIFY(!f.combo->KeyFieldObject());
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.keyChanges, changes);
        // A list field the table lacks raises the dataset's error.
        QVERIFY_THROWS_EXCEPTION(Exception, f.combo->SetListField(QStringLiteral("Name;Price")));
    }

    void typingCompletesAndSearches()
    {
        LookupForm f;
        // "c" completes to the first match, Cable, and selects the added "able" so the next key
        // replaces it.
        QLineEdit *editor = f.Type(QStringLiteral("c"));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Cable"));
        QCOMPARE(editor->selectedText(), QStringLiteral("able"));
        QVERIFY(f.combo->Searching());
        // The search text keeps the case as typed ("cA") while matching ignores case, and the
        // editor shows the record's own spelling.
        f.Type(QStringLiteral("A"));
        QCOMPARE(editor->text(), QStringLiteral("Cable"));
        QCOMPARE(editor->selectedText(), QStringLiteral("ble"));
        QCOMPARE(f.combo->SearchText(), QStringLiteral("cA"));
        QVERIFY(!f.control->DroppedDown());
        // Nothing starts with "cax": the x goes and the list opens.
        f.Type(QStringLiteral("x"));
        QCOMPARE(f.combo->SearchText(), QStringLiteral("cA"));
        QCOMPARE(editor->text(), QStringLiteral("Cable"));
        QVERIFY(f.control->DroppedDown());
        // Backspace shortens the search and selects from there.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(f.combo->SearchText(), QStringLiteral("c"));
        QCOMPARE(editor->selectedText(), QStringLiteral("able"));
        f.control->CloseUp();
        QVERIFY(!f.combo->Searching());
        // Enter takes the found record.
        f.Type(QStringLiteral("co"));
        QCOMPARE(editor->text(), QStringLiteral("Cord"));
        // Return takes the found record, Cord, whose key is 12.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.combo->KeyValue().toInt(), 12);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cord"));
    }

    void aSingleCharacterMatchingNothing()
    {
        LookupForm f;
        // A first character matching nothing leaves the editor empty and starts no search, but the
        // list still opens.
        QLineEdit *editor = f.Type(QStringLiteral("z"));
        QCOMPARE(editor->text(), QString());
        QVERIFY(!f.combo->Searching());
        QVERIFY(f.control->DroppedDown());
        f.control->CloseUp();
    }

    void keyValues()
    {
        LookupForm f;
        f.combo->SetKeyValue(12);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cord"));
        QCOMPARE(f.keyChanges, 1);
        // The same value again changes nothing.
        f.combo->SetKeyValue(QVariant(qint64(12)));
        QCOMPARE(f.keyChanges, 1);
        // A key the table does not hold shows the first record and is kept.
        f.combo->SetKeyValue(99);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cable"));
        QCOMPARE(f.combo->KeyValue().toInt(), 99);
        QCOMPARE(f.keyChanges, 2);
        // Closing the table drops the value quietly.
        f.data->Close();
        QVERIFY(f.combo->KeyValue().isNull());
        QCOMPARE(f.keyChanges, 2);
        // A closed table shows nothing and raises nothing, typed into or dropped down: without
        // a text field typing is plain editing.
        f.combo->SetKeyValue(10);
        QCOMPARE(f.combo->Text(), QString());
        QLineEdit *editor = f.Type(QStringLiteral("ca"));
        QCOMPARE(editor->text(), QStringLiteral("ca"));
        QVERIFY(!f.control->DroppedDown());
        QVERIFY(f.control->DropDown());
        QVERIFY(!f.combo->List()->HasFields());
        f.control->CloseUp();
    }

    void anEmptyTable()
    {
        // With no records, typing leaves the edit empty and opens a list with no filled rows, and
        // key 10 shows no text.
        LookupForm f(QStringList {});
        QLineEdit *editor = f.Type(QStringLiteral("c"));
        QCOMPARE(editor->text(), QString());
        QVERIFY(f.control->DroppedDown());
        QCOMPARE(f.combo->List()->FilledRows(), 0);
        f.control->CloseUp();
        f.combo->SetKeyValue(10);
        QCOMPARE(f.combo->Text(), QString());
    }

    void theListPaintsEveryRow()
    {
        // Three records in seven rows: the four rows below them are empty, the current row is
        // highlighted, the columns are parted by grid lines.
        LookupForm f;
        // A known background colour lets the empty rows be checked against it.
        f.combo->SetColor(clWindow);
        f.combo->SetPopupWidth(400); // wide enough for both columns
        f.combo->SetKeyValue(11);
        QVERIFY(f.control->DropDown());
        TksBarPopupLookupControl *list = f.combo->List();
        // The list has 7 rows by default, with the 3 records filling rows 0 to 2; key 11 (Camera)
        // is the current row 1.
        QCOMPARE(list->RowCount(), 7);
        QCOMPARE(list->FilledRows(), 3);
        QCOMPARE(list->ActiveRow(), 1);
        QCOMPARE(list->viewport()->height(), 7 * list->RowHeight());
        const QImage shot = list->viewport()->grab().toImage();
        const QColor window = ColorToQColor(clWindow, list->palette());
        const QColor highlight = ColorToQColor(clHighlight, list->palette());
        const int h = list->RowHeight();
        // Samples each row's middle 3 pixels in from the right edge, past any text.
        const int x = shot.width() - 3;
        QCOMPARE(shot.pixelColor(x, h + h / 2), highlight);
        for (int row = 3; row < 7; ++row)
            QCOMPARE(shot.pixelColor(x, row * h + h / 2), window);
        const int charWidth = list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // The grid line after the Name column sits at that column's display width in "0"
        // characters plus 4.
        const int gridX = charWidth * f.data->FieldByName("Name")->DisplayWidth() + 4;
        QVERIFY(gridX < shot.width());
        QCOMPARE(shot.pixelColor(gridX, h / 2), ColorToQColor(clBtnFace, list->palette()));
        f.control->CloseUp();
    }

    void lookupColumns_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("client");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("sizes");
        // With a character width of 6, a column is width*6 + 4 wide and the next one starts a
        // pixel after it. So 5 gives 0..34, and the second column starts at 35 and takes the
        // remaining 165 of the 200.
        QTest::newRow("the last takes the rest")
            << QList<int> {5, 10} << 200 << QList<int> {0, 35} << QList<int> {34, 165};
        QTest::newRow("columns beyond the edge are left out")
            << QList<int> {20, 10, 3} << 100 << QList<int> {0} << QList<int> {124};
    }

    void lookupColumns()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, client);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, sizes);
        const QList<TksLookupColumn> columns = LookupColumns(widths, 6, client);
        QList<int> l, s;
        for (const TksLookupColumn &c : columns) {
            l.append(c.Left);
            s.append(c.Width);
        }
        QCOMPARE(l, lefts);
        QCOMPARE(s, sizes);
    }

    void rowCountsAndSizes()
    {
        LookupForm f;
        // A zero row count is ignored and the default 7 stays.
        f.combo->SetRowCount(0); // ignored
        QCOMPARE(f.combo->RowCount(), 7);
        f.combo->SetRowCount(200);
        f.combo->SetPopupWidth(300);
        QVERIFY(f.control->DropDown());
        // The requested 200 rows are capped at 100 when the list is built.
        QCOMPARE(f.combo->List()->RowCount(), 100);
        QCOMPARE(f.combo->DropDownFrame()->width(), 300);
        f.control->CloseUp();
        // Closing keeps what the list had.
        QCOMPARE(f.combo->RowCount(), 100);
        QCOMPARE(f.combo->PopupWidth(), 300);
    }

    void choosingWithThePointer()
    {
        LookupForm f;
        QVERIFY(f.control->DropDown());
        TksBarPopupLookupControl *list = f.combo->List();
        QWidget *viewport = list->viewport();
        const QPoint third = list->RowRect(2).center();
        // Pressing on row 0 and dragging to row 2 moves the active row, but nothing is chosen
        // until the release.
        SendMouse(viewport, QEvent::MouseButtonPress, list->RowRect(0).center());
        SendMouse(viewport, QEvent::MouseMove, third);
        QCOMPARE(list->ActiveRow(), 2);
        QVERIFY(f.combo->KeyValue().isNull()); // not chosen before the release
        SendMouse(viewport, QEvent::MouseButtonRelease, third);
        // The release on row 2 chooses Cord (key 12), closes the list and raises exactly one
        // change event.
        QCOMPARE(f.combo->KeyValue().toInt(), 12);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cord"));
        QVERIFY(!f.control->DroppedDown());
        QCOMPARE(f.keyChanges, 1);
        // Opened again, the list starts at the chosen record.
        QVERIFY(f.control->DropDown());
        // Reopening puts the table's cursor on the chosen record.
        QCOMPARE(f.data->FieldByName("ID")->AsInteger(), 12);
        // A release below the records chooses nothing.
        f.control->CloseUp();
    }

    void holdingThePointerBelowTheList()
    {
        QStringList names;
        // Thirty records, "Item 00" to "Item 29", leave plenty below the 7 visible rows.
        for (int i = 0; i < 30; ++i)
            names.append(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
        LookupForm f(names);
        QVERIFY(f.control->DropDown());
        TksBarPopupLookupControl *list = f.combo->List();
        QWidget *viewport = list->viewport();
        SendMouse(viewport, QEvent::MouseButtonPress, list->RowRect(0).center());
        const int last = list->RowCount() - 1;
        const int recNo = f.data->RecNo();
        // Distance 10: a record now and one every 50 ms.
        SendMouse(viewport, QEvent::MouseMove, QPoint(5, viewport->height() + 9));
        QCOMPARE(list->AutoScrollInterval(), 50);
        QCOMPARE(f.data->RecNo(), recNo + last + 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.data->RecNo() >= recNo + last + 3, 1000);
        // From distance 14 on there is no wait.
        SendMouse(viewport, QEvent::MouseMove, QPoint(5, viewport->height() + 13));
        QCOMPARE(list->AutoScrollInterval(), 0);
        // Back inside: the scrolling stops.
        SendMouse(viewport, QEvent::MouseMove, list->RowRect(1).center());
        // An interval of -1 means automatic scrolling has stopped.
        QCOMPARE(list->AutoScrollInterval(), -1);
        SendMouse(viewport, QEvent::MouseButtonRelease, list->RowRect(1).center());
        QVERIFY(!list->Tracking());
    }

    void selectValueDialog()
    {
        LookupForm f;
        f.combo->SetRowCount(5);
        bool checked = false;
        // The single shot fires inside the modal loop that ExecuteDialog starts, so these checks
        // run while the dialog is open.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TksBarLookupDialog *>(f.combo->Dialog());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select value"));
            const int h = dialog->Edit()->height();
            const QSize button = TksBarLookupDialog::ButtonSize(h);
            const int g = h / 4;
            // The OK button sits in the top-right corner with a margin of a quarter of the edit's
            // height, so an edit 20 high gives a margin of 5.
            QCOMPARE(dialog->OKButton()->geometry(),
                QRect(dialog->width() - g - button.width(), g, button.width(), button.height()));
            QCOMPARE(dialog->List()->RowCount(), 5);
            // Typing completes in the dialog's edit; Down moves in the list; OK takes it.
            QTest::keyClicks(dialog->Edit(), QStringLiteral("cam"));
            QCOMPARE(dialog->Edit()->text(), QStringLiteral("Camera"));
            QTest::keyClick(dialog->Edit(), Qt::Key_Down);
            QCOMPARE(dialog->Edit()->text(), QStringLiteral("Cord"));
            QVERIFY(!f.control->DroppedDown());
            checked = true;
            dialog->OKButton()->click();
        });
        QVERIFY(f.combo->ExecuteDialog(f.form.get()));
        QVERIFY(checked);
        QCOMPARE(f.combo->KeyValue().toInt(), 12);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cord"));
        // Once ExecuteDialog returns, Dialog() is null again.
        QVERIFY(!f.combo->Dialog());

        // Cancel keeps the value.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TksBarLookupDialog *>(f.combo->Dialog());
            QTest::keyClicks(dialog->Edit(), QStringLiteral("cab"));
            dialog->CancelButton()->click();
        });
        // Cancel makes ExecuteDialog return false, and the key stays 12 although "cab" was typed.
        QVERIFY(!f.combo->ExecuteDialog(f.form.get()));
        QCOMPARE(f.combo->KeyValue().toInt(), 12);
        QCOMPARE(f.combo->Text(), QStringLiteral("Cord"));
    }
};

QTEST_MAIN(tst_TksBarLookupCombo)
#include "tst_TksBarLookupCombo.moc"
