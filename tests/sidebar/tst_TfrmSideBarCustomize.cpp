/*
 * Drives the side-bar Customize dialog and the image list box it shows, using real widgets, mouse
 * events and window exposure. TCustomizeFixture builds a store with four coloured images and four
 * templates, plus a visible side bar bound to that store, and opens the dialog through
 * ShowForStore. Drags start by pressing and moving the mouse on one widget, end over the other,
 * and are read back through the global SideBarDragObject. The dialog is a single instance that
 * ShowForStore reuses and that goes away on close, so each fixture closes it and flushes deferred
 * deletions when destroyed. main runs the dialog tests and the image list box tests in one
 * QApplication.
 */
#include "platform/Registry.h"
#include "sidebar/ImageListControls.h"
#include "sidebar/SideBarCustomize.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {
// A store with categories "One" (1 template), "Empty" (none), "Three" (3 templates), and a
// side bar using it, placed apart from where the dialog opens.
struct TCustomizeFixture
{
    TksSideBarStore Store;
    TImageList Images {nullptr, 32, 32};
    TksSideBar Bar;
    QList<TksStoredSideItem *> Templates;

    TCustomizeFixture()
    {
        // Four solid 32-pixel pictures of different hues, so each image index draws distinctly.
        for (int i = 0; i < 4; ++i) {
            QPixmap pm(32, 32);
            pm.fill(QColor::fromHsv(i * 60, 200, 200));
            Images.Add(pm);
        }
        Store.SetCategories({"One", "Empty", "Three"});
        Store.SetLargeImages(&Images);
        int n = 0;
        // Templates T0..T3 go to categories One, Three, Three and Three, and template n uses large
        // image n.
        for (int category : {0, 2, 2, 2}) {
            auto *t = new TksStoredSideItem(&Store);
            t->SetName(QStringLiteral("T%1").arg(n));
            t->SetStore(&Store);
            t->SetCategory(category);
            t->SetCaption(QStringLiteral("Template %1").arg(n));
            t->SetLargeImage(n);
            Templates << t;
            ++n;
        }
        Bar.SetStore(&Store);
        Bar.SetAnimateGroupSwitch(false);
        Bar.SetDragMode(TksSideBar::dmAutomatic);
        // The bar's single group starts with one item bound to template 0. Group switching is not
        // animated, and drags start automatically.
        Bar.Groups()->Add()->Items()->Add()->SetStoredItem(Templates[0]);
        // The bar stays at the left edge; Open moves the dialog to x 400 so the two do not
        // overlap.
        Bar.move(0, 0);
        Bar.resize(150, 400);
        Bar.show();
    }
    ~TCustomizeFixture()
    {
        // Closing the shared dialog and then sending deferred deletes destroys it now, so no
        // dialog carries over into the next test.
        if (TfrmSideBarCustomize *d = TfrmSideBarCustomize::Instance())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TfrmSideBarCustomize *Open()
    {
        TfrmSideBarCustomize *d = TfrmSideBarCustomize::ShowForStore(&Store);
        d->move(400, 0);
        // Tests go on only once the dialog is on screen; otherwise qFatal stops the run.
        if (!QTest::qWaitForWindowExposed(d))
            qFatal("the dialog was not exposed");
        return d;
    }
};

// Returns the text of every row of List, in order.
QStringList Texts(QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        out << List->item(i)->text();
    return out;
}
} // namespace

class tst_TfrmSideBarCustomize : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations for everything the tests write.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listsCategoriesWithTemplates()
    {
        TCustomizeFixture f;
        TfrmSideBarCustomize *d = f.Open();
        QCOMPARE(d->windowTitle(), QStringLiteral("Customize"));
        QCOMPARE(d->size(), QSize(342, 223));
        QCOMPARE(d->Button()->text(), QStringLiteral("Close"));
        // Only categories that hold templates are listed, so "Empty" is missing.
        QCOMPARE(Texts(d->ListBox()), (QStringList {"One", "Three"}));
        // One template: listed, not selected.
        QCOMPARE(Texts(d->ImageListBox()), QStringList {"Template 0"});
        // The single template of "One" is shown, but no row is selected.
        QVERIFY(d->ImageListBox()->selectedItems().isEmpty());
        // Row 1 is "Three". Its three templates replace the list with the first row current. The
        // row for template 3 carries image index 3.
        d->ListBox()->setCurrentRow(1);
        QCOMPARE(Texts(d->ImageListBox()), (QStringList {"Template 1", "Template 2", "Template 3"}));
        QCOMPARE(d->ImageListBox()->currentRow(), 0);
        QCOMPARE(d->ImageListBox()->ImageIndexes(2), 3);
        QCOMPARE(d->SelectedTemplate(), f.Templates[1]);
        // A second Customize reuses the dialog.
        QCOMPARE(TfrmSideBarCustomize::ShowForStore(&f.Store), d);
    }

    void templateDroppedBelowTheItemsAppendsBoundItem()
    {
        TCustomizeFixture f;
        TfrmSideBarCustomize *d = f.Open();
        d->ListBox()->setCurrentRow(1);
        d->ImageListBox()->setCurrentRow(1);
        TksImageListBox *box = d->ImageListBox();
        // The press lands on template 2's row, and a 20-pixel move starts the drag that
        // SideBarDragObject then exposes.
        const QPoint start = box->visualItemRect(box->item(1)).center();
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(box->viewport(), start + QPoint(0, 20));
        TksSideBarDragObject *drag = SideBarDragObject();
        QVERIFY(drag);
        QCOMPARE(drag->StoredItem(), f.Templates[2]);
        // The drop point lies 20 pixels above the bar's item-area bottom B, below the bar's only
        // item. It is converted to box viewport coordinates because the test keeps sending the
        // events to that viewport.
        const QPoint below(60, f.Bar.Layout().B - 20);
        const QPoint there = box->viewport()->mapFromGlobal(f.Bar.mapToGlobal(below));
        QTest::mouseMove(box->viewport(), there);
        QCOMPARE(drag->LastCursor(), int(crSideBarDragCopy)); // a template copies without Ctrl
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, there);
        // The drop appends a second item to group 0 that is bound to template 2 and takes its
        // caption and large image.
        TksSideBarItems *items = f.Bar.Groups()->Items(0)->Items();
        QCOMPARE(items->Count(), 2);
        QCOMPARE(items->Items(1)->StoredItem(), f.Templates[2]);
        QCOMPARE(items->Items(1)->Caption(), QStringLiteral("Template 2"));
        QCOMPARE(items->Items(1)->LargeImage(), 2);
    }

    void sideBarItemDroppedOnTheDialogIsDeleted()
    {
        TCustomizeFixture f;
        TfrmSideBarCustomize *d = f.Open();
        // The drag starts from the centre of the bar's only item image and begins after an 8-pixel
        // move.
        const QPoint start = f.Bar.Layout().Item(0)->Image.ToQRect().center();
        QTest::mousePress(&f.Bar, Qt::LeftButton, {}, start);
        QTest::mouseMove(&f.Bar, start + QPoint(0, 8));
        TksSideBarDragObject *drag = SideBarDragObject();
        QVERIFY(drag);
        // A point inside the dialog's image list, expressed in bar coordinates because the events
        // still go to the bar.
        const QPoint there = f.Bar.mapFromGlobal(d->ImageListBox()->mapToGlobal(QPoint(20, 20)));
        QTest::mouseMove(&f.Bar, there);
        QCOMPARE(drag->LastCursor(), int(crSideBarDragDelete));
        QVERIFY(!drag->DeleteOnDrop); // reset after the query
        QTest::mouseRelease(&f.Bar, Qt::LeftButton, {}, there);
        // Dropping there removes the item from the bar, while the store keeps all four templates.
        QCOMPARE(f.Bar.Groups()->Items(0)->Items()->Count(), 0);
        QCOMPARE(f.Store.StoredItemCount(), 4); // the template stays
    }

    void closingFreesTheDialogAndRemembersItsPlace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("window closed") << "close";
    }
    void closingFreesTheDialogAndRemembersItsPlace()
    {
        QFETCH(QString, how);
        TCustomizeFixture f;
        TfrmSideBarCustomize *d = f.Open();
        // The QPointer turns null once the dialog object is deleted, which QTRY_VERIFY waits for.
        QPointer<TfrmSideBarCustomize> guard(d);
        d->move(123, 77);
        // The position after the move is what closing must store.
        const QPoint expected = d->pos();
        if (how == "button")
            d->Button()->click();
        else if (how == "escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
        // Each way of closing clears the instance at once, even before the object itself is gone.
        QCOMPARE(TfrmSideBarCustomize::Instance(), nullptr);
        QTRY_VERIFY(guard.isNull());
        {
            TRegistry reg;
            // The last position is written as Left and Top under the dialog's settings key, and
            // the next ShowForStore opens the dialog there.
            QVERIFY(reg.OpenKey(TfrmSideBarCustomize::SettingsKey(), false));
            QCOMPARE(reg.ReadInteger("Left"), expected.x());
            QCOMPARE(reg.ReadInteger("Top"), expected.y());
        }
        TfrmSideBarCustomize *again = TfrmSideBarCustomize::ShowForStore(&f.Store);
        QVERIFY(again);
        QCOMPARE(again->pos(), expected);
    }
};

class tst_TksImageListBox : public QObject
{
    Q_OBJECT

private slots:
    void rowHeightAndImageRect_data()
    {
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<int>("stored");
        // An ItemHeight of 0 means automatic, 9 is stored as 0, and 40 is kept.
        QTest::newRow("automatic") << 0 << 0;
        QTest::newRow("9 means automatic") << 9 << 0;
        QTest::newRow("fixed 40") << 40 << 40;
    }
    void rowHeightAndImageRect()
    {
        QFETCH(int, itemHeight);
        QFETCH(int, stored);
        TImageList images(nullptr, 32, 16);
        TksImageListBox box;
        box.SetImageList(&images);
        box.SetItemHeight(itemHeight);
        QCOMPARE(box.ItemHeight(), stored);
        // An automatic row is the font height, at least 16, plus 2.
        const int automatic = std::max(QFontMetrics(box.font()).height(), 16) + 2;
        const int row = stored ? stored : automatic;
        QCOMPARE(box.RowHeight(), row);
        // Image width follows the list's aspect: (row - 2) * 32 / 16.
        const QRect left = ImageEntryImageRect(QRect(0, 0, 200, row), &images, TksImageEntryLook::ksliLeft);
        // The image keeps a one-pixel border. For a fixed 40-pixel row the left rectangle runs
        // from (1, 1) to (77, 38).
        QCOMPARE(left, QRect(QPoint(1, 1), QPoint((row - 2) * 2 + 1, row - 2)));
        const QRect right = ImageEntryImageRect(QRect(0, 0, 200, row), &images, TksImageEntryLook::ksliRight);
        // The right-aligned image ends at x 198 of a 200-wide row, one pixel in from the edge,
        // with the same width as the left one.
        QCOMPARE(right.right(), 198);
        QCOMPARE(right.width(), left.width());
    }

    void entriesKeepImageAndValue()
    {
        TksImageListBox box;
        box.AddItem("a", 3);
        box.AddItem("b", -1);
        box.addItem("plain");
        // Save strings have the form "index,value", so "5,five" gives image 5 and value "five". An
        // entry without a comma, or without a number before it, leaves -1. These replace the
        // indexes given to AddItem.
        box.SetSaveStrings({"5,five", "", "x,"});
        QCOMPARE(box.ImageIndexes(0), 5);
        QCOMPARE(box.Values(0), QStringLiteral("five"));
        QCOMPARE(box.ImageIndexes(1), -1); // no comma
        QCOMPARE(box.ImageIndexes(2), -1); // no index
        // The image index and value travel with the moved row. Each row saves as index, comma,
        // value, which is "-1," when it has neither.
        QListWidgetItem *moved = box.takeItem(0);
        box.insertItem(2, moved);
        QCOMPARE(box.ImageIndexes(2), 5);
        QCOMPARE(box.SaveStrings(), (QStringList {"-1,", "-1,", "5,five"}));
        TksCustomImageComboBox combo;
        combo.AddItem("x", 2);
        // SetImageIndexes replaces the combo entry's index 2 with 4, and an entry with no value
        // saves as "4,".
        combo.SetImageIndexes(0, 4);
        QCOMPARE(combo.SaveStrings(), QStringList {"4,"});
    }

    void selectedEntryHighlightsOnlyTheText()
    {
        TImageList images(nullptr, 16, 16);
        QPixmap pm(16, 16);
        pm.fill(Qt::green);
        images.Add(pm);
        TksImageListBox box;
        box.resize(150, 60);
        box.SetImageList(&images);
        box.AddItem("entry", 0);
        box.setCurrentRow(0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // In the grabbed viewport the image centre is still pure green while the row's right end
        // shows the highlight colour, so selection leaves the image untinted.
        const QImage image = box.viewport()->grab().toImage();
        const QRect row = box.visualItemRect(box.item(0));
        const QRect img = ImageEntryImageRect(row, &images, TksImageEntryLook::ksliLeft);
        QCOMPARE(image.pixelColor(img.center()).rgb(), QColor(Qt::green).rgb());
        QCOMPARE(image.pixelColor(row.right() - 3, row.center().y()).rgb(),
            box.palette().color(QPalette::Highlight).rgb());
    }
};

// Both test classes share one QApplication. Each test object lives in its own scope, and the
// returned status is nonzero if either run failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        tst_TfrmSideBarCustomize t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        tst_TksImageListBox t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
#include "tst_TfrmSideBarCustomize.moc"
