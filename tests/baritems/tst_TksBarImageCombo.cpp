// The image combo: image indexes kept with the entries (read from "ImageIndexes", sorted along),
// drawing an entry's image before its text in the edit and in the list, and an index outside
// the images drawing no image.

#include "Fixture.h"
#include "baritems/ksBarImageCombo.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "platform/FormReader.h"

#include <QtTest>

namespace {

// The first column of R in Shot holding Color, or -1.
int FirstColumnOf(const QImage &Shot, const QRect &R, const QColor &Color)
{
    for (int x = R.left(); x <= R.right(); ++x)
        for (int y = R.top(); y <= R.bottom(); ++y)
            if (Shot.pixelColor(x, y) == Color)
                return x;
    return -1;
}

} // namespace

class tst_TksBarImageCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        RegisterExtItems();
    }

    void imageIndexesFollowTheEntries()
    {
        TksBarImageCombo combo;
        QVERIFY(!combo.ShowEditor());
        combo.SetItems({"Visa", "Cash", "Master"});
        combo.SetImageIndexes({1, 0, 2});
        QCOMPARE(combo.ItemImageIndex(0), 1);
        QCOMPARE(combo.ItemObject(0), 2);
        combo.SetItemImageIndex(1, -5);
        QCOMPARE(combo.ItemImageIndex(1), 0);
        combo.SetSorted(true);
        QCOMPARE(combo.Items(), (QStringList {"Cash", "Master", "Visa"}));
        QCOMPARE(combo.ImageIndexes(), (QList<int> {0, 2, 1}));
        // New strings have no images.
        combo.SetItems({"One"});
        QCOMPARE(combo.ImageIndexes(), QList<int> {-1});
    }

    void readFromADefinition()
    {
        ExtForm f;
        TFormReader::Read(f.manager, QByteArray(R"({"children": [
            {"class": "TksBarImageCombo", "name": "biPayment", "properties": {
                "Category": 0, "ImageIndexes": [0, 1, 2, -1],
                "Items": ["Cash", "Visa", "Master", "AmEx"], "ItemIndex": 1, "Sorted": true}}]})"));
        auto *combo = f.form->findChild<TksBarImageCombo *>("biPayment");
        QVERIFY(combo);
        QCOMPARE(combo->Items(), (QStringList {"AmEx", "Cash", "Master", "Visa"}));
        QCOMPARE(combo->ImageIndexes(), (QList<int> {-1, 0, 2, 1}));
    }

    void entriesAreDrawnWithTheirImages()
    {
        ExtForm f;
        auto *combo = f.Add<TksBarImageCombo>("Payment");
        combo->SetImages(f.images);
        combo->SetItems({"Cash", "Visa", "Bad"});
        combo->SetImageIndexes({0, 1, 9});
        combo->SetItemIndex(1);
        f.Show();
        auto *c = f.Control<TksBarImageComboControl>(0);
        QVERIFY(c);
        // The value in the edit: image 1 (red) at the left of the edit area.
        const QColor red(160, 0, 0), blue(0, 0, 160);
        QImage shot = f.Shot();
        const QRect edit = c->EditRect();
        const int x = FirstColumnOf(shot, edit, red);
        QVERIFY(x >= 0);
        QVERIFY(x < edit.left() + 12);
        // The list draws each entry's image; an index outside the list draws none.
        QVERIFY(c->DropDown());
        TksBarDropDownListBox *list = combo->ListBox();
        QVERIFY(list->height() >= 4 + 3 * 18);
        const QImage listShot = list->grab().toImage();
        QVERIFY(FirstColumnOf(listShot, list->EntryRect(0), blue) >= 0);
        QVERIFY(FirstColumnOf(listShot, list->EntryRect(2), blue) < 0);
        QVERIFY(FirstColumnOf(listShot, list->EntryRect(2), red) < 0);
        c->CloseUp();
        // Without text the image is centred.
        combo->SetShowText(false);
        shot = f.Shot();
        const int centred = FirstColumnOf(shot, edit, red);
        QVERIFY(centred > x + 10);
    }
};

QTEST_MAIN(tst_TksBarImageCombo)
#include "tst_TksBarImageCombo.moc"
