/*
 * Exercises TksSideBar and its helpers. The tests cover groups and items, the active group and
 * selection, the events raised on changes, image-list repainting, and saving to and loading from
 * the registry. They also cover gradient background filling and reading a bar and its store from a
 * JSON form definition. Fill builds the usual three groups, and Captions flattens a bar into one
 * "Group: item item" string per group, which most comparisons use. Registry tests write through
 * one TRegistry object and read back from it, some first loading prepared text files. The last
 * test uses the default registry file together with the bar's load-on-EndLoading and
 * save-on-destruction behaviour.
 */
#include "platform/FormReader.h"
#include "platform/ImageList.h"
#include "platform/Registry.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarPopupMenu.h"

#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

namespace {
// Three groups "G0".."G2", each with N items "G<g>I<i>".
void Fill(TksSideBar &Bar, int Items = 3)
{
    for (int g = 0; g < 3; ++g) {
        TksSideGroup *group = Bar.Groups()->Add();
        group->SetCaption(QStringLiteral("G%1").arg(g));
        for (int i = 0; i < Items; ++i)
            group->Items()->Add()->SetCaption(QStringLiteral("G%1I%2").arg(g).arg(i));
    }
}

// Lists each group as its caption and a colon, then a space before each item caption, e.g. "G0:
// G0I0 G0I1". An empty group gives just "Second:".
QStringList Captions(const TksSideBar &Bar)
{
    QStringList out;
    for (int g = 0; g < Bar.Groups()->Count(); ++g) {
        TksSideGroup *group = Bar.Groups()->Items(g);
        QString line = group->Caption() + u':';
        for (int i = 0; i < group->Items()->Count(); ++i)
            line += u' ' + group->Items()->Items(i)->Caption();
        out << line;
    }
    return out;
}
} // namespace

class tst_TksSideBar : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so the default registry file used in the
    // last test stays out of real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaults()
    {
        TksSideBar bar;
        // A new bar is 150 by 300 and has no active group until one is added. The first group
        // added becomes active, and a new item has no large image (-1).
        QCOMPARE(bar.size(), QSize(150, 300));
        QCOMPARE(bar.Color(), clGrayText);
        QCOMPARE(bar.PaintStyle(), sbpsFlat);
        QCOMPARE(bar.SpaceHeight(), 7);
        QCOMPARE(bar.ScrollDelay(), 300);
        QCOMPARE(bar.ItemFontColor(), clWhite);
        QVERIFY(bar.ShowGroups());
        QCOMPARE(bar.ActiveGroup(), nullptr);
        TksSideGroup *g = bar.Groups()->Add();
        QCOMPARE(g->Caption(), QStringLiteral("New Group"));
        QCOMPARE(bar.ActiveGroup(), g); // the first group opens
        QCOMPARE(g->Items()->Add()->LargeImage(), -1);
    }

    // Masked pictures are cached per list and index; a list whose pictures change must be
    // drawn anew, whether the bar holds it or takes it from its store.
    void imageListChangesRepaint_data()
    {
        QTest::addColumn<bool>("fromStore");
        QTest::newRow("own list") << false;
        QTest::newRow("store's list") << true;
    }

    void imageListChangesRepaint()
    {
        QFETCH(bool, fromStore);
        TImageList images(nullptr, 32, 32);
        QPixmap red(32, 32);
        // A transparent corner keeps the picture from being masked by its own colour.
        red.fill(Qt::transparent);
        {
            QPainter p(&red);
            p.fillRect(4, 4, 24, 24, Qt::red);
        }
        images.Add(red);
        TksSideBarStore store;
        TksSideBar bar;
        bar.resize(150, 300);
        if (fromStore) {
            store.SetLargeImages(&images);
            bar.SetStore(&store);
        } else {
            bar.SetLargeImages(&images);
        }
        Fill(bar, 1);
        bar.Groups()->Items(0)->Items()->Items(0)->SetLargeImage(0);
        // The centre of item 0's large image, taken from the bar's own layout, is sampled in a
        // fresh grab after each change.
        const TSbRect r = bar.Layout().Items.value(0).Image;
        const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QCOMPARE(bar.grab().toImage().pixelColor(centre), QColor(Qt::red));

        QPixmap blue(red);
        blue.fill(Qt::transparent);
        {
            QPainter p(&blue);
            p.fillRect(4, 4, 24, 24, Qt::blue);
        }
        // Replacing picture 0 in the list must show blue without any call on the bar or the item.
        images.Replace(0, blue);
        QCOMPARE(bar.grab().toImage().pixelColor(centre), QColor(Qt::blue));
    }

    void settersIgnoreOutOfRangeValues()
    {
        TksSideBar bar;
        // Each of these values is rejected and the old one kept: a group height offset of 10, a
        // spacing of 4, a scroll delay of 0 and a background step of 0. An offset of 9 is
        // accepted.
        bar.SetGroupHeightOffSet(10);
        bar.SetSpaceHeight(4);
        bar.SetScrollDelay(0);
        bar.BkGround()->SetStep(0);
        QCOMPARE(bar.GroupHeightOffSet(), 0);
        QCOMPARE(bar.SpaceHeight(), 7);
        QCOMPARE(bar.ScrollDelay(), 300);
        QCOMPARE(bar.BkGround()->Step(), 2);
        bar.SetGroupHeightOffSet(9);
        QCOMPARE(bar.GroupHeightOffSet(), 9);
        Fill(bar);
        TksSideGroup *g = bar.Groups()->Items(0);
        // Neither 3, which is past the last of three items, nor -1 leaves TopVisibleItem anywhere
        // but 0.
        g->SetTopVisibleItem(3);
        g->SetTopVisibleItem(-1);
        QCOMPARE(g->TopVisibleItem(), 0);
    }

    void activation()
    {
        TksSideBar bar;
        Fill(bar);
        int changes = 0;
        // The handler counts OnChangeActiveGroup calls, one per real change of the open group.
        bar.OnChangeActiveGroup = [&](QObject *) { ++changes; };
        TksSideGroup *g1 = bar.Groups()->Items(1);
        bar.SetActiveGroupIndex(1);
        QCOMPARE(bar.ActiveGroup(), g1);
        QCOMPARE(changes, 1);
        g1->SetTopVisibleItem(2);
        // Activating the open group again neither raises the event nor resets its scroll position.
        // Leaving the group and coming back does start it at item 0 again.
        bar.SetActiveGroup(g1); // re-activating does nothing
        QCOMPARE(changes, 1);
        QCOMPARE(g1->TopVisibleItem(), 2);
        bar.SetActiveGroupIndex(0);
        bar.SetActiveGroupIndex(1);
        QCOMPARE(g1->TopVisibleItem(), 0);
        bar.SetActiveGroupIndex(7); // out of range: the first visible group
        QCOMPARE(bar.ActiveGroupIndex(), 0);
        // Deleting the open group opens another, and the last one leaves none open: each is
        // reported, the last one included.
        while (bar.Groups()->Count() > 0) {
            const int before = changes;
            delete bar.ActiveGroup();
            QCOMPARE(changes, before + 1);
        }
        QCOMPARE(bar.ActiveGroup(), nullptr);
        QCOMPARE(bar.ActiveGroupIndex(), -1);
    }

    void hidingGroups()
    {
        TksSideBar bar;
        Fill(bar);
        bar.SetActiveGroupIndex(1);
        // Hiding the active group opens the first visible one. After group 0 is hidden too, group
        // 2 is active with ActiveGroupIndex 0, so the index counts visible groups only.
        bar.Groups()->Items(1)->SetVisible(false);
        QCOMPARE(bar.ActiveGroup(), bar.Groups()->Items(0));
        bar.Groups()->Items(0)->SetVisible(false);
        QCOMPARE(bar.ActiveGroup(), bar.Groups()->Items(2));
        QCOMPARE(bar.ActiveGroupIndex(), 0);
        bar.Groups()->Items(2)->SetVisible(false);
        // With every group hidden there is no active group, and both hit tests return null.
        QCOMPARE(bar.ActiveGroup(), nullptr);
        QCOMPARE(bar.ActiveGroupIndex(), -1);
        QCOMPARE(bar.ItemAtPos(50, 100), nullptr);
        QCOMPARE(bar.GroupAtPos(QPoint(50, 5)), nullptr);
    }

    void destroyingActiveGroupOpensFirstVisible()
    {
        TksSideBar bar;
        Fill(bar);
        bar.SetActiveGroupIndex(2);
        QList<QString> deleted;
        // Deleting the active group reports its items from last to first, then opens the first
        // visible group.
        bar.OnDeleteItem = [&](QObject *, TksSideBarItem *i) { deleted << i->Caption(); };
        delete bar.Groups()->Items(2);
        QCOMPARE(deleted, (QList<QString> {"G2I2", "G2I1", "G2I0"}));
        QCOMPARE(bar.ActiveGroup(), bar.Groups()->Items(0));
        QCOMPARE(bar.ActiveGroupIndex(), 0);
        QCOMPARE(bar.Groups()->Count(), 2);
    }

    void deletingSelectedItemClearsSelection()
    {
        TksSideBar bar;
        Fill(bar);
        bar.SetCanSelected(true);
        TksSideBarItem *item = bar.Groups()->Items(0)->Items()->Items(1);
        bar.SetSelectedItem(item);
        int changes = 0;
        // Deleting the selected item clears the selection and raises OnChangeSelectedItem exactly
        // once.
        bar.OnChangeSelectedItem = [&](QObject *) { ++changes; };
        delete item;
        QCOMPARE(bar.SelectedItem(), nullptr);
        QCOMPARE(changes, 1);
        QCOMPARE(bar.Groups()->Items(0)->Items()->Count(), 2);
    }

    void groupCaptionEvent()
    {
        TksSideBar bar;
        Fill(bar);
        TksSideGroup *seen = nullptr;
        QObject *sender = nullptr;
        // The sender passed to the handler is the renamed group itself, not the bar.
        bar.OnChangeGroupCaption = [&](QObject *s, TksSideGroup *g) {
            sender = s;
            seen = g;
        };
        bar.Groups()->Items(1)->SetCaption("Renamed");
        QCOMPARE(seen, bar.Groups()->Items(1));
        QCOMPARE(sender, bar.Groups()->Items(1));
        seen = nullptr;
        // Assign copies the caption and all three items of group 1 without raising the caption
        // event.
        bar.Groups()->Items(0)->Assign(bar.Groups()->Items(1));
        QCOMPARE(seen, nullptr); // not while assigning
        QCOMPARE(bar.Groups()->Items(0)->Caption(), QStringLiteral("Renamed"));
        QCOMPARE(bar.Groups()->Items(0)->Items()->Count(), 3);
    }

    void registryRoundTrip()
    {
        TksSideBarStore store;
        // Template "Inbox" with large image 4; an item bound to it is saved along with the bar's
        // own items.
        auto *t = new TksStoredSideItem(&store);
        t->SetName("Inbox");
        t->SetStore(&store);
        t->SetCaption("Inbox");
        t->SetLargeImage(4);
        TRegistry reg {QString()};
        {
            TksSideBar bar;
            bar.SetStore(&store);
            Fill(bar, 2);
            // Group 1 uses small icons and group 2 is hidden before saving. Item 0 of group 0 gets
            // custom data, a hint, a tag and a small image.
            bar.Groups()->Items(1)->SetIconType(kssgSmallIcon);
            bar.Groups()->Items(2)->SetVisible(false);
            TksSideBarItem *bound = bar.Groups()->Items(0)->Items()->Add();
            bound->SetStoredItem(t);
            TksSideBarItem *own = bar.Groups()->Items(0)->Items()->Items(0);
            own->SetCustomData("data");
            own->SetHint("hint");
            own->SetTag(-5);
            own->SetSmallImage(2);
            // The key is saved with backslashes and loaded with forward slashes, and both forms
            // reach the same key.
            bar.SaveToRegistry(reg, "Software\\Corvane\\Test");
        }
        TksSideBar bar;
        bar.SetStore(&store);
        bar.Groups()->Add()->SetCaption("From the form");
        // The group added before loading is replaced by the three saved groups.
        bar.LoadFromRegistry(reg, "Software/Corvane/Test");
        QCOMPARE(Captions(bar), (QStringList {"G0: G0I0 G0I1 Inbox", "G1: G1I0 G1I1", "G2: G2I0 G2I1"}));
        QCOMPARE(bar.Groups()->Items(1)->IconType(), kssgSmallIcon);
        QVERIFY(bar.Groups()->Items(2)->Visible()); // visibility is not stored
        TksSideBarItem *own = bar.Groups()->Items(0)->Items()->Items(0);
        QCOMPARE(own->CustomData(), QStringLiteral("data"));
        QCOMPARE(own->Hint(), QStringLiteral("hint"));
        QCOMPARE(own->Tag(), -5);
        QCOMPARE(own->SmallImage(), 2);
        // The item bound to the template comes back bound and default, so a later change to the
        // template's caption shows through.
        TksSideBarItem *bound = bar.Groups()->Items(0)->Items()->Items(2);
        QCOMPARE(bound->StoredItem(), t);
        QVERIFY(bound->IsDefault()); // saved values equal the template's
        t->SetCaption("Mail");
        QCOMPARE(bound->Caption(), QStringLiteral("Mail"));
    }

    void savingRemovesGroupsThatNoLongerExist()
    {
        TRegistry reg {QString()};
        TksSideBar bar;
        Fill(bar);
        // Saving three groups, deleting one and saving again must leave only Group0 and Group1
        // under the key, with GroupCount 2.
        bar.SaveToRegistry(reg, "Software/Corvane/Shrink");
        delete bar.Groups()->Items(2);
        bar.SaveToRegistry(reg, "Software/Corvane/Shrink");
        QVERIFY(reg.OpenKey("/Software/Corvane/Shrink", false));
        QCOMPARE(reg.GetKeyNames(), (QStringList {"Group0", "Group1"}));
        QCOMPARE(reg.ReadInteger("GroupCount"), 2);
    }

    void loadingMissingOrDamagedLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        // Each row names a prepared registry text file, or none, plus the captions expected after
        // loading it over a bar filled with one item per group.
        QTest::newRow("missing key keeps the form's groups")
            << "" << QStringList {"G0: G0I0", "G1: G1I0", "G2: G2I0"};
        QTest::newRow("no GroupCount keeps the form's groups")
            << "sidebar-no-groupcount.txt" << QStringList {"G0: G0I0", "G1: G1I0", "G2: G2I0"};
        QTest::newRow("wrong types keep defaults")
            << "sidebar-wrong-types.txt" << QStringList {"New Group: Kept", "Second:"};
        // Group1 has no key: the numbers between the keys present are not visited.
        QTest::newRow("absurd counts are trimmed to the keys present")
            << "sidebar-absurd-counts.txt" << QStringList {"One: A B", "Three:"};
        QTest::newRow("a huge group number costs one group, not millions")
            << "sidebar-huge-index.reg" << QStringList {"New Group:"};
        QTest::newRow("garbage lines are skipped")
            << "sidebar-garbage.txt" << QStringList {"Alpha: x", "Beta:"};
    }
    void loadingMissingOrDamagedLayouts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        TRegistry reg {QString()};
        // Without a file the registry stays empty, so the key is missing.
        if (!file.isEmpty()) {
            QFile f(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            reg.LoadFromText(f.readAll());
        }
        TksSideBar bar;
        Fill(bar, 1);
        bar.LoadFromRegistry(reg, "Software/Corvane/SideBar");
        QCOMPARE(Captions(bar), expected);
        // Whatever the data, loading leaves a group active.
        QVERIFY(bar.ActiveGroup() != nullptr);
    }

    void gradientBands_data()
    {
        QTest::addColumn<int>("fillStyle");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("probe"); // position along the gradient
        QTest::addColumn<int>("red");
        // Black to red in steps of 10. Each row gives the coordinate sampled and the red value
        // expected there, with green staying 0.
        QTest::newRow("first band of the whole area") << int(bfsHorz) << QRect(0, 0, 20, 100) << 3 << 0;
        QTest::newRow("fourth band") << int(bfsHorz) << QRect(0, 0, 20, 100) << 35 << 77;
        QTest::newRow("rectangle starting inside a band") << int(bfsHorz) << QRect(0, 5, 20, 50) << 7 << 13;
        QTest::newRow("next band keeps the offset") << int(bfsHorz) << QRect(0, 5, 20, 50) << 12 << 38;
        QTest::newRow("vertical bands run along x") << int(bfsVert) << QRect(0, 0, 100, 20) << 95 << 230;
    }
    void gradientBands()
    {
        QFETCH(int, fillStyle);
        QFETCH(QRect, rect);
        QFETCH(int, probe);
        QFETCH(int, red);
        TksSideBarBackGround bk;
        bk.SetBeginColor(clBlack);
        bk.SetEndColor(clRed);
        bk.SetFillStyle(TksSideBarFillStyle(fillStyle));
        bk.SetStep(10);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // rect is the part filled and image.rect() the whole area. The rows whose rectangle starts
        // at y 5 check that band edges keep their offset within that area.
        FillSideBarBackground(p, rect, image.rect(), QPixmap(), bk, Qt::green);
        p.end();
        // Horizontal bands change along y, so x is fixed at 10; vertical bands change along x, so
        // y is fixed instead.
        const QPoint at = fillStyle == bfsHorz ? QPoint(10, probe) : QPoint(probe, 10);
        QCOMPARE(image.pixelColor(at).red(), red);
        QCOMPARE(image.pixelColor(at).green(), 0);
        // Nothing outside the rectangle.
        QCOMPARE(image.pixelColor(99, 99), QColor(Qt::white));
        // Equal colours are no gradient: the brush fills.
        bk.SetEndColor(clBlack);
        QVERIFY(!bk.IsGradient());
    }

    void readFromFormDefinition()
    {
        // Registers the side-bar classes so the form reader can create objects from the class
        // names in the JSON.
        RegisterSideBarClasses();
        QWidget form;
        // The stored item names its store, and the first bar item names the stored item; the
        // second group is hidden.
        TFormReader::Read(&form, QByteArray(R"({
            "children": [
                {"class": "TksSideBarStore", "name": "Store1",
                 "properties": {"Categories": ["Features", "Usage Examples"], "DefaultLargeImage": 2}},
                {"class": "TksStoredSideItem", "name": "Welcome",
                 "properties": {"Store": "Store1", "Caption": "Welcome", "Category": 1, "LargeImage": 4}},
                {"class": "TksSideBar", "name": "SideBar1",
                 "properties": {"PaintStyle": "sbpsStandard", "SpaceHeight": 9,
                                "Groups": [{"Caption": "Features", "IconType": "kssgSmallIcon",
                                            "Items": [{"StoredItem": "Welcome"}, {"Caption": "Own"}]},
                                           {"Caption": "Usage Examples", "Visible": false}]}}
            ]})"));
        auto *bar = form.findChild<TksSideBar *>("SideBar1");
        auto *store = form.findChild<TksSideBarStore *>("Store1");
        QVERIFY(bar && store);
        QCOMPARE(store->CategoryList(), (QStringList {"Features", "Usage Examples"}));
        QCOMPARE(store->DefaultLargeImage(), 2);
        QCOMPARE(bar->PaintStyle(), sbpsStandard);
        QCOMPARE(bar->SpaceHeight(), 9);
        QCOMPARE(Captions(*bar), (QStringList {"Features: Welcome Own", "Usage Examples:"}));
        QCOMPARE(bar->Groups()->Items(0)->IconType(), kssgSmallIcon);
        QVERIFY(!bar->Groups()->Items(1)->Visible());
        QCOMPARE(store->StoredItems(0)->Category(), 1);
        // The bound item shows the template's large image 4, and the first group, the only visible
        // one, is active.
        QCOMPARE(bar->Groups()->Items(0)->Items()->Items(0)->LargeImage(), 4);
        QCOMPARE(bar->ActiveGroup(), bar->Groups()->Items(0));
    }

    void storeInRegistryLoadsAfterLoadingAndSavesOnDestruction()
    {
        // Starting with no default registry file means any file found later was written by the
        // first bar.
        QFile::remove(TRegistry::DefaultFileName());
        {
            TksSideBar bar;
            // The registry settings are made between BeginLoading and EndLoading. The first bar
            // writes its renamed group only when destroyed at the end of this scope.
            bar.BeginLoading();
            bar.SetStoreInRegistry(true);
            bar.SetRegistryPath("Software/Corvane/Auto");
            Fill(bar, 1);
            bar.EndLoading();
            bar.Groups()->Items(0)->SetCaption("Changed");
        }
        QVERIFY(QFile::exists(TRegistry::DefaultFileName()));
        TksSideBar bar;
        bar.BeginLoading();
        bar.SetStoreInRegistry(true);
        bar.SetRegistryPath("Software/Corvane/Auto");
        // The group added while loading is replaced at EndLoading by the three groups the first
        // bar saved.
        bar.Groups()->Add()->SetCaption("Design");
        bar.EndLoading();
        QCOMPARE(Captions(bar), (QStringList {"Changed: G0I0", "G1: G1I0", "G2: G2I0"}));
        QCOMPARE(bar.ActiveGroup(), bar.Groups()->Items(0));
        bar.SetStoreInRegistry(false);
    }
};

QTEST_MAIN(tst_TksSideBar)
#include "tst_TksSideBar.moc"
