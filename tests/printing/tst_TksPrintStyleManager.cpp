// Print styles and their manager: the current style and the events, and the styles dialog,
// which changes the styles only when it is confirmed.

#include "printing/ksPrintStylesDialog.h"
#include "printing/ksPrinting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

class tst_TksPrintStyleManager : public QObject
{
    Q_OBJECT

private slots:
    void currentStyleAndEvents();
    void deletingTheCurrentStyle();
    void dialogEditsCopiesUntilApplied();
    void dialogAddsCopiesAndDeletes();
};

void tst_TksPrintStyleManager::currentStyleAndEvents()
{
    TksPrintStyleManager styles;
    int listChanges = 0, currentChanges = 0;
    // The events are assignable callbacks that receive the sender.
    styles.OnStyleListChanged = [&](QObject *) { ++listChanges; };
    styles.OnChangeCurrentStyle = [&](QObject *) { ++currentChanges; };
    QCOMPARE(styles.CurrentStyleIndex(), -1);
    QCOMPARE(styles.CurrentStyle(), nullptr);
    TksPrintStyle *standard = styles.Add("Standard");
    styles.Add("Professional");
    // Each Add fires the list event. The first style added becomes current without firing
    // OnChangeCurrentStyle, which is still at 0 until the index is set.
    QCOMPARE(listChanges, 2);
    QCOMPARE(styles.CurrentStyle(), standard);
    QCOMPARE(styles.StyleNames(), QStringList({"Standard", "Professional"}));
    styles.SetCurrentStyleIndex(1);
    QCOMPARE(currentChanges, 1);
    // Setting the same index, an index past the end, or -1 is ignored: no event fires and the
    // index stays 1.
    styles.SetCurrentStyleIndex(1);
    styles.SetCurrentStyleIndex(5);
    styles.SetCurrentStyleIndex(-1);
    QCOMPARE(currentChanges, 1);
    QCOMPARE(styles.CurrentStyleIndex(), 1);
    // Changing a style changes the list's texts.
    standard->SetStyleCaption("Plain");
    QCOMPARE(listChanges, 3);
    QCOMPARE(styles.StyleNames().first(), "Plain");
}

void tst_TksPrintStyleManager::deletingTheCurrentStyle()
{
    TksPrintStyleManager styles;
    styles.Add("A");
    styles.Add("B");
    styles.Add("C");
    styles.SetCurrentStyleIndex(2);
    int currentChanges = 0;
    styles.OnChangeCurrentStyle = [&](QObject *) { ++currentChanges; };
    // Deleting a style before the current one shifts its index from 2 to 1, but C is still
    // current, so no event fires.
    styles.Delete(0);
    QCOMPARE(styles.CurrentStyle()->StyleCaption(), "C");
    QCOMPARE(currentChanges, 0);
    // After the first delete the list is B, C with C current at index 1. Deleting C makes B
    // current and fires one event.
    styles.Delete(1);
    QCOMPARE(styles.CurrentStyle()->StyleCaption(), "B");
    QCOMPARE(currentChanges, 1);
    // Deleting the last style leaves no current style.
    styles.Delete(0);
    QCOMPARE(styles.CurrentStyleIndex(), -1);
}

void tst_TksPrintStyleManager::dialogEditsCopiesUntilApplied()
{
    TksPrintStyleManager styles;
    TksPrintStyle *standard = styles.Add("Standard");
    standard->SetFooterCenter("[Page #]");
    TksPrintStyle *art = styles.Add("Art");
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // Only Art has a background, so the background check is disabled while Standard is selected.
    art->SetBackground(picture);
    {
        // The dialog edits copies of the styles; the scope ends it before the manager is checked.
        TksPrintStylesDialog dialog(&styles);
        QCOMPARE(dialog.Selected(), 0);
        // Edit index 1 is the centre field and index 2 the right one, matching SetFooterCenter
        // here and HeaderRight after Apply.
        QCOMPARE(dialog.FooterEdits[1]->text(), "[Page #]");
        QVERIFY(!dialog.BackgroundCheck->isEnabled());
        dialog.CaptionEdit->setText("Renamed");
        dialog.HeaderEdits[2]->setText("Right [Title]");
        // Selecting another style keeps the edits of the one left, as the renamed list item shows.
        dialog.Select(1);
        QVERIFY(dialog.BackgroundCheck->isEnabled());
        QVERIFY(dialog.BackgroundCheck->isChecked());
        dialog.BackgroundCheck->setChecked(false);
        // SetCurrent marks the selected copy as current; the dialog shows it in bold.
        dialog.SetCurrent();
        // Nothing reaches the manager before Apply.
        QCOMPARE(standard->StyleCaption(), "Standard");
        QCOMPARE(styles.CurrentStyleIndex(), 0);
        QCOMPARE(dialog.List->item(0)->text(), "Renamed");
        QVERIFY(dialog.List->item(1)->font().bold());
        // Apply copies the captions, fields, cleared background and current index back to the
        // manager.
        dialog.Apply();
    }
    QCOMPARE(styles.StyleNames(), QStringList({"Renamed", "Art"}));
    QCOMPARE(styles.Styles(0)->HeaderRight(), "Right [Title]");
    QCOMPARE(styles.CurrentStyleIndex(), 1);
    QVERIFY(styles.Styles(1)->Background().isNull());
}

void tst_TksPrintStyleManager::dialogAddsCopiesAndDeletes()
{
    TksPrintStyleManager styles;
    styles.Add("Standard")->SetSolidBands(true);
    TksPrintStylesDialog dialog(&styles);
    // CopyStyle appends a copy, selects it, prefixes the caption and copies the settings, such as
    // solid bands.
    dialog.CopyStyle();
    QCOMPARE(dialog.Selected(), 1);
    QCOMPARE(dialog.CaptionEdit->text(), "Copy of Standard");
    QVERIFY(dialog.SolidBandsCheck->isChecked());
    dialog.AddStyle();
    QCOMPARE(dialog.CaptionEdit->text(), "New Style");
    dialog.Select(0);
    // Deleting the original leaves only the copy and the new style, and after Apply the first of
    // them is current.
    dialog.DeleteStyle();
    QCOMPARE(dialog.Styles().size(), 2);
    dialog.Apply();
    QCOMPARE(styles.StyleNames(), QStringList({"Copy of Standard", "New Style"}));
    QCOMPARE(styles.CurrentStyleIndex(), 0);
}

QTEST_MAIN(tst_TksPrintStyleManager)
#include "tst_TksPrintStyleManager.moc"
