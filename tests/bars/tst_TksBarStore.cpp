// Stored layouts: round trips through both stores, the read rules for missing and damaged
// values, and where and when layouts are written.

#include "Fixture.h"
#include "bars/model/ksBarStore.h"
#include "platform/FormReader.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A form "frmMain" with its manager "ksBarManager", five buttons, a sub item and three bars
// in their designed state: Standard on top, Format on top after it, Status at the bottom.
struct Designed : BarFixture
{
    // Bars are indexed in the order added: Standard 0, Format 1, Status 2. The sub item biFile
    // (links biNew and biOpen) is the only link on Status. Style lets tests compare the enhanced
    // and standard looks.
    explicit Designed(TksBarManagerStyle Style = bmsEnhanced)
    {
        form->setObjectName("frmMain");
        manager->SetName("ksBarManager");
        manager->SetStyle(Style);
        for (const char *name : {"biNew", "biOpen", "biSave", "biBold", "biItalic"})
            AddItem(name);
        file = AddItem<TksBarSubItem>("biFile");
        Link(file->ItemLinks(), Item("biNew"));
        Link(file->ItemLinks(), Item("biOpen"));
        standard = AddBar("Standard", dsTop);
        for (const char *name : {"biNew", "biOpen", "biSave"})
            Link(standard->ItemLinks(), Item(name));
        format = AddBar("Format", dsTop);
        Link(format->ItemLinks(), Item("biBold"));
        Link(format->ItemLinks(), Item("biItalic"));
        status = AddBar("Status", dsBottom);
        Link(status->ItemLinks(), file);
    }
    TksBarItem *Item(const QString &Name) const { return manager->ItemByName(Name); }
    TksBar *Bar(int Index) const { return manager->Bars()->Items(Index); }

    TksBarSubItem *file;
    TksBar *standard, *format, *status;
};

// Writes "-" for a link without an item, so positions still line up in comparisons.
QStringList ItemNames(const TksBarItemLinks *Links)
{
    QStringList names;
    for (int i = 0; i < Links->Count(); ++i)
        names << (Links->Items(i)->Item() ? Links->Items(i)->Item()->Name() : QString("-"));
    return names;
}

// Lists item names in RecentOrder, which is how the tests observe stored usage after a load.
QStringList RecentNames(const TksBarItemLinks *Links)
{
    QStringList names;
    for (const TksBarItemLink *l : Links->RecentOrder())
        names << l->Item()->Name();
    return names;
}

QByteArray Fixture(const QString &Name)
{
    // CORVANE_TEST_DATA_DIR is a string literal joined at compile time. A missing fixture aborts
    // the whole run through qFatal instead of failing one row.
    QFile f(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + Name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(Name));
    return f.readAll();
}

// Applies an INI text to a manager as LoadFromIniFile does with a file.
void ApplyIni(TksBarManager *Manager, const QByteArray &Text)
{
    TMemIniFile ini;
    ini.SetText(Text);
    // Reads with the manager's own prefix and applies with the flag false, where ApplyRegistry
    // passes true.
    ksBarStore::ApplyStoredLayout(
        Manager, ksBarStore::ReadIniLayout(ini, ksBarStore::IniPrefix(Manager)), false);
}

void ApplyRegistry(
    TksBarManager *Manager, const QByteArray &Text, const QString &Path = "Software/Corvane/Bars")
{
    TRegistry reg {QString()};
    reg.LoadFromText(Text);
    // Path defaults to the key that the damaged-layout registry fixtures are read from.
    ksBarStore::ApplyStoredLayout(Manager, ksBarStore::ReadRegistryLayout(reg.Data(), Path), true);
}

QPixmap Glyph()
{
    // White 16x16 with a red 8x8 square covering pixels 4 to 11, so pixel (8,8) is (200,0,0), the
    // colour checked after a registry round trip.
    QPixmap p(16, 16);
    p.fill(Qt::white);
    QPainter(&p).fillRect(4, 4, 8, 8, QColor(200, 0, 0));
    return p;
}

} // namespace

class tst_TksBarStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Removes both store files and clears the layout loader after each test, so no test can load
    // another test's layout.
    void cleanup()
    {
        QFile::remove(TRegistry::DefaultFileName());
        QFile::remove(ksBarStore::IniFilePath("bars.ini"));
        TksBarManager::SetLayoutLoader({});
    }

    void aLayoutSurvivesSaveAndLoad_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::newRow("registry") << true;
        QTest::newRow("INI file") << false;
    }
    void aLayoutSurvivesSaveAndLoad()
    {
        QFETCH(bool, registry);
        // Only the bytes written by the first manager leave the inner block. The second manager
        // loads from the store, so nothing else carries over.
        QByteArray stored;
        {
            // The user's arrangement: Format floats, Status is hidden and Standard is on a
            // second row of the left dock; links carry user values and usage.
            Designed a;
            a.manager->SetLargeIcons(true);
            a.manager->SetMenuAnimations(maSlide);
            a.manager->SetShowHint(false);
            a.manager->SetMenusShowRecentItemsFirst(false);
            a.format->SetDockingStyle(dsNone);
            a.format->SetFloatLeft(210);
            a.format->SetFloatTop(160);
            a.format->SetFloatClientWidth(120);
            a.format->SetFloatClientHeight(44);
            a.status->SetVisible(false);
            a.standard->SetDockingStyle(dsLeft);
            a.standard->SetRow(1);
            a.standard->SetDockedTop(30);
            a.standard->SetOneOnRow(true);
            TksBarItemLinks *links = a.standard->ItemLinks();
            links->Items(0)->SetUserCaption("Make new");
            links->Items(1)->SetUserPaintStyle(psCaptionGlyph);
            links->Items(1)->SetBeginGroup(true);
            links->Items(2)->SetUserWidth(57);
            links->Items(2)->SetVisible(false);
            // The glyph sets the udGlyph flag. Only the registry keeps the pixels, which the
            // checks below depend on.
            links->Items(0)->SetUserGlyph(Glyph());
            // Usage: Open used last, New before it; the hidden Save goes last.
            links->Items(0)->MarkUsed(true);
            links->Items(1)->MarkUsed(true);
            links->Items(1)->UseCount = 33;
            a.file->ItemLinks()->Items(1)->MarkUsed(true);
            a.file->ItemLinks()->Items(1)->UseCount = 7;
            if (registry) {
                // Saved with backslashes and a trailing separator, then loaded with a leading
                // slash and forward slashes. Both forms must reach the same key, as
                // registryPathsAreNormalized also shows.
                a.manager->SaveToRegistry("Software\\Corvane\\Bars\\");
                QFile f(TRegistry::DefaultFileName());
                QVERIFY(f.open(QIODevice::ReadOnly));
                stored = f.readAll();
            } else {
                a.manager->SaveToIniFile("bars.ini");
                QFile f(ksBarStore::IniFilePath("bars.ini"));
                QVERIFY(f.open(QIODevice::ReadOnly));
                stored = f.readAll();
                // The section of a link as the format has it.
                QVERIFY2(
                    stored.contains("[frmMain.ksBarManager.Bar0.ItemLink2]\nItemName=biSave\nBeginGroup=0\n"
                                    "UserDefine=8\nUserWidth=57\nVisible=0\nUseCount=20\nRecentIndex=2\n"),
                    stored.constData());
            }
        }
        Designed b;
        if (registry)
            b.manager->LoadFromRegistry("/Software/Corvane/Bars");
        else
            b.manager->LoadFromIniFile("bars.ini");
        QVERIFY(b.manager->LargeIcons());
        QCOMPARE(b.manager->MenuAnimations(), maSlide);
        QVERIFY(!b.manager->ShowHint());
        QVERIFY(!b.manager->MenusShowRecentItemsFirst());
        QCOMPARE(b.format->DockingStyle(), dsNone);
        QCOMPARE(QRect(b.format->FloatLeft(), b.format->FloatTop(), b.format->FloatClientWidth(),
                     b.format->FloatClientHeight()),
            QRect(210, 160, 120, 44));
        // Setting Format to float did not hide it, so it must load visible, while Status loads
        // hidden.
        QVERIFY(b.format->Visible());
        QVERIFY(!b.status->Visible());
        QCOMPARE(b.standard->DockingStyle(), dsLeft);
        QCOMPARE(b.standard->Row(), 1);
        QCOMPARE(b.standard->DockedTop(), 30);
        QVERIFY(b.standard->OneOnRow());
        TksBarItemLinks *links = b.standard->ItemLinks();
        QCOMPARE(ItemNames(links), (QStringList {"biNew", "biOpen", "biSave"}));
        QCOMPARE(links->Items(0)->UserCaption(), QStringLiteral("Make new"));
        QCOMPARE(links->Items(1)->UserPaintStyle(), psCaptionGlyph);
        QVERIFY(links->Items(1)->StoredBeginGroup());
        QCOMPARE(links->Items(2)->UserWidth(), 57);
        QVERIFY(!links->Items(2)->Visible());
        QVERIFY(links->Items(0)->UserDefine().testFlag(udGlyph));
        // The INI format has no glyph: the flag stays and the glyph is empty.
        QCOMPARE(links->Items(0)->UserGlyph().isNull(), !registry);
        if (registry)
            QCOMPARE(links->Items(0)->UserGlyph().toImage().pixelColor(8, 8), QColor(200, 0, 0));
        // Open was marked used last, so it comes first, then New. Save was never used and is
        // hidden, so it goes last.
        QCOMPARE(RecentNames(links), (QStringList {"biOpen", "biNew", "biSave"}));
        QCOMPARE(links->Items(1)->UseCount, 33);
        QCOMPARE(ItemNames(b.file->ItemLinks()), (QStringList {"biNew", "biOpen"}));
        QCOMPARE(RecentNames(b.file->ItemLinks()).first(), QStringLiteral("biOpen"));
        QCOMPARE(b.file->ItemLinks()->Items(1)->UseCount, 7);
    }

    void registryPathsAreNormalized_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("without a leading separator") << "Software\\Corvane\\X"
                                                     << "\\Software\\Corvane\\X";
        QTest::newRow("with one trailing separator") << "\\Software\\Corvane\\X\\"
                                                     << "Software/Corvane/X";
    }
    void registryPathsAreNormalized()
    {
        QFETCH(QString, saved);
        QFETCH(QString, loaded);
        // One in-memory registry is shared by the writer and the reader. Only Format's hidden
        // state tells whether the path forms matched.
        TRegistry reg {QString()};
        {
            Designed a;
            a.format->SetVisible(false);
            ksBarStore::WriteRegistryLayout(a.manager, reg, saved);
        }
        Designed b;
        ksBarStore::ApplyStoredLayout(b.manager, ksBarStore::ReadRegistryLayout(reg.Data(), loaded), true);
        QVERIFY(!b.format->Visible());
    }

    void savingTwiceWritesTheSameAndDropsBarsThatWentAway()
    {
        TRegistry reg {QString()};
        Designed a;
        // Writing twice gives identical text, so the writer replaces its keys instead of adding to
        // them.
        ksBarStore::WriteRegistryLayout(a.manager, reg, "Software/Corvane/Bars");
        const QByteArray first = reg.Data().ToText();
        ksBarStore::WriteRegistryLayout(a.manager, reg, "Software/Corvane/Bars");
        QCOMPARE(reg.Data().ToText(), first);
        delete a.status;
        // After Status is deleted, a rewrite leaves only Bar0, Bar1 and the sub item key. The
        // stale Bar2 key is removed.
        ksBarStore::WriteRegistryLayout(a.manager, reg, "Software/Corvane/Bars");
        QCOMPARE(reg.Data().SubKeyNames("Software/Corvane/Bars"),
            (QStringList {"Bar0", "Bar1", "SubItem_biFile"}));

        TMemIniFile ini;
        ksBarStore::WriteIniLayout(a.manager, ini, "frmMain.ksBarManager.");
        const QByteArray text = ini.Text();
        ksBarStore::WriteIniLayout(a.manager, ini, "frmMain.ksBarManager.");
        QCOMPARE(ini.Text(), text);
    }

    void aLinkWhoseItemHasNoNameIsCountedButNotStored()
    {
        Designed a;
        auto *unnamed = new TksBarButton(a.form.get());
        // The unnamed button becomes link 1, pushing biOpen and biSave to 2 and 3.
        a.standard->ItemLinks()->Insert(1)->SetItem(unnamed);
        TMemIniFile ini;
        ksBarStore::WriteIniLayout(a.manager, ini, "frmMain.ksBarManager.");
        // The unnamed link still counts toward ItemLinkCount (4) but gets no section. On reading,
        // the missing section is skipped, giving back the three named links.
        QCOMPARE(ini.ReadInteger("frmMain.ksBarManager.Bar0", "ItemLinkCount", -1), 4);
        QVERIFY(!ini.SectionExists("frmMain.ksBarManager.Bar0.ItemLink1"));
        Designed b;
        ApplyIni(b.manager, ini.Text());
        QCOMPARE(ItemNames(b.standard->ItemLinks()), (QStringList {"biNew", "biOpen", "biSave"}));
    }

    void theStandardLookStoresNoUsage()
    {
        Designed a(bmsStandard);
        a.standard->ItemLinks()->Items(2)->MarkUsed(true);
        TMemIniFile ini;
        ksBarStore::WriteIniLayout(a.manager, ini, "frmMain.ksBarManager.");
        // In the standard look, neither MenusShowRecentItemsFirst nor UseCount is written, even
        // for a link marked used.
        QVERIFY(!ini.ValueExists("frmMain.ksBarManager.Main", "MenusShowRecentItemsFirst"));
        QVERIFY(!ini.ValueExists("frmMain.ksBarManager.Bar0.ItemLink2", "UseCount"));
        // Stored usage is ignored by a manager in the standard look.
        Designed b(bmsStandard);
        ApplyIni(b.manager,
            "[frmMain.ksBarManager.Main]\nBarCount=1\nMenusShowRecentItemsFirst=0\n"
            "[frmMain.ksBarManager.Bar0]\nRow=0\nItemLinkCount=2\n"
            "[frmMain.ksBarManager.Bar0.ItemLink0]\nItemName=biNew\nUseCount=50\nRecentIndex=1\n"
            "[frmMain.ksBarManager.Bar0.ItemLink1]\nItemName=biSave\nUseCount=90\nRecentIndex=0\n");
        // The stored 0 for MenusShowRecentItemsFirst and the RecentIndex values are ignored. The
        // flag stays on and the recent order stays in link order, New then Save.
        QVERIFY(b.manager->MenusShowRecentItemsFirst());
        QCOMPARE(RecentNames(b.standard->ItemLinks()), (QStringList {"biNew", "biSave"}));
    }

    void anIniFileKeepsTheSectionsOfOtherManagers()
    {
        TMemIniFile ini;
        ini.SetText("[frmOther.ksBarManager.Main]\nBarCount=0\n[frmMain.ksBarManager.Bar9]\nRow=0\n");
        Designed a;
        // Rewriting keeps the other manager's section in first place and removes this manager's
        // stale Bar9 section.
        ksBarStore::WriteIniLayout(a.manager, ini, ksBarStore::IniPrefix(a.manager));
        QVERIFY(ini.SectionExists("frmOther.ksBarManager.Main"));
        QVERIFY(!ini.SectionExists("frmMain.ksBarManager.Bar9"));
        QVERIFY(ini.Text().startsWith("[frmOther.ksBarManager.Main]\nBarCount=0\n"));
    }

    void storedBarsBeyondTheManagersAreAppended()
    {
        Designed b;
        delete b.status;
        // Three stored bars on a manager of two: the third is appended with its values and a
        // name taken from its caption; it is not predefined.
        ApplyIni(b.manager,
            "[frmMain.ksBarManager.Main]\nBarCount=3\n"
            "[frmMain.ksBarManager.Bar0]\nRow=0\nVisible=1\n"
            "[frmMain.ksBarManager.Bar2]\nCaption=Extra\nRow=0\nDockingStyle=4\nVisible=1\nItemLinkCount=1\n"
            "[frmMain.ksBarManager.Bar2.ItemLink0]\nItemName=biBold\n");
        QCOMPARE(b.manager->Bars()->Count(), 3);
        TksBar *extra = b.Bar(2);
        QCOMPARE(extra->Caption(), QStringLiteral("Extra"));
        QCOMPARE(extra->Name(), QStringLiteral("Extra"));
        QVERIFY(!extra->IsPredefined());
        // The stored ordinal 4 is read as dsBottom.
        QCOMPARE(extra->DockingStyle(), dsBottom);
        QVERIFY(extra->Visible());
        QCOMPARE(ItemNames(extra->ItemLinks()), QStringList {"biBold"});
        QVERIFY(b.standard->Visible());
        // Bar1 has no section: it keeps its designed values, its visibility included.
        QVERIFY(b.format->Visible());
        QCOMPARE(b.format->DockingStyle(), dsTop);
    }

    void damagedLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("registry");
        // Each expected string reads "1 dsTop biBold,biItalic" for a visible top bar with those
        // two links, matching the format built in damagedLayouts.
        QTest::addColumn<QStringList>("expected"); // per bar: "visible side links"
        // The INI reader keeps current values where a value is missing or does not read.
        QTest::newRow("INI: a truncated section keeps the bar's links and visibility")
            << "layout-truncated.ini" << false
            << QStringList {"1 dsLeft biNew,biOpen,biSave", "1 dsTop biBold,biItalic", "1 dsBottom biFile"};
        QTest::newRow("INI: values of the wrong type and ordinals out of range keep current values")
            << "layout-wrong-values.ini" << false
            << QStringList {"1 dsTop biNew,biOpen,biSave", "0 dsTop biBold,biItalic", "1 dsBottom biFile"};
        // BarCount at the largest int must not make the reader loop that many times. Only the bar
        // sections that exist are applied.
        QTest::newRow("INI: a BarCount of 2^31-1 visits the sections present")
            << "layout-huge-count.ini" << false
            << QStringList {"1 dsRight biSave", "1 dsTop biBold,biItalic", "1 dsBottom biFile"};
        QTest::newRow("INI: a link to an item that is gone is left out")
            << "layout-missing-item.ini" << false
            << QStringList {"1 dsTop biSave,biNew", "0 dsTop biBold,biItalic", "0 dsBottom biFile"};
        // The registry reader stops at a bar value that is missing or of the wrong type and
        // shows the bar.
        // Bars below BarCount without a key or section of their own lost it to damage and keep
        // their visibility; bars from BarCount on stay hidden.
        QTest::newRow("registry: a missing value shows the bar, later values are skipped")
            << "layout-missing-value.reg" << true
            << QStringList {"1 dsTop biOpen", "1 dsTop biBold,biItalic", "0 dsBottom biFile"};
        QTest::newRow("registry: a gap in the bar numbers appends one bar")
            << "layout-gap.reg" << true
            << QStringList {"1 dsTop biNew,biOpen,biSave", "1 dsTop biBold,biItalic", "1 dsBottom biFile",
                   "1 dsBottom biItalic"};
        QTest::newRow("registry: a lost ItemLinkCount keeps the links")
            << "layout-no-linkcount.reg" << true
            << QStringList {"1 dsRight biNew,biOpen,biSave", "1 dsTop biBold,biItalic", "1 dsBottom biFile"};
    }
    void damagedLayouts()
    {
        QFETCH(QString, file);
        QFETCH(bool, registry);
        QFETCH(QStringList, expected);
        Designed b;
        if (registry)
            ApplyRegistry(b.manager, Fixture(file));
        else
            ApplyIni(b.manager, Fixture(file));
        QStringList actual;
        // Builds one string per bar: visibility as 0 or 1, the docking style's enum key name and
        // the item names joined by commas.
        for (int i = 0; i < b.manager->Bars()->Count(); ++i) {
            const TksBar *bar = b.Bar(i);
            actual << QStringLiteral("%1 %2 %3")
                          .arg(int(bar->Visible()))
                          .arg(QMetaEnum::fromType<TksBarDockingStyle>().valueToKey(bar->DockingStyle()))
                          .arg(ItemNames(bar->ItemLinks()).join(','));
        }
        QCOMPARE(actual, expected);
        // Nothing that was read is out of its range.
        for (int i = 0; i < b.manager->Bars()->Count(); ++i) {
            QVERIFY(b.Bar(i)->Row() <= b.manager->Bars()->Count());
            QVERIFY(b.Bar(i)->FloatClientWidth() >= 0 && b.Bar(i)->FloatClientWidth() <= 30000);
        }
        QVERIFY(b.manager->MenuAnimations() >= maNone && b.manager->MenuAnimations() <= maSlide);
    }

    // The writer's form of a number is read in place; every other form as text, as before.
    void iniNumbersInEveryForm_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // Each row expects a UseCount to be present. Text that does not read as a number still
        // gives 0, not an empty value, because value_or(-1) would otherwise return -1.
        QTest::addColumn<int>("useCount"); // 0: did not read
        QTest::newRow("plain") << QByteArray("12") << 12;
        QTest::newRow("negative") << QByteArray("-3") << -3;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("minus zero") << QByteArray("-0") << 0;
        QTest::newRow("nine digits") << QByteArray("999999999") << 999999999;
        QTest::newRow("ten digits") << QByteArray("1234567890") << 1234567890;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
        // One past the largest int does not fit 32 bits, so it counts as not read (0) instead of
        // wrapping.
        QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << 0;
        QTest::newRow("plus sign") << QByteArray("+5") << 5;
        QTest::newRow("quoted") << QByteArray("\"42\"") << 42;
        QTest::newRow("trailing letter") << QByteArray("12a") << 0;
        QTest::newRow("inner blank") << QByteArray("1 2") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("a sign alone") << QByteArray("-") << 0;
        QTest::newRow("two signs") << QByteArray("--1") << 0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << 0;
    }
    void iniNumbersInEveryForm()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, useCount);
        TMemIniFile ini;
        // The prefix "f.m." names the sections "f.m.Main", "f.m.Bar0" and so on, so ReadIniLayout
        // below must be given the same prefix.
        ini.SetText("[f.m.Main]\nBarCount=1\n[f.m.Bar0]\nRow=0\nItemLinkCount=1\n[f.m.Bar0.ItemLink0]\n"
                    "ItemName=biNew\nUseCount="
            + raw + "\n");
        const ksBarStore::TksStoredBarLayout layout = ksBarStore::ReadIniLayout(ini, "f.m.");
        QCOMPARE(layout.Bars.size(), 1);
        QCOMPARE(layout.Bars.at(0).Links.Links.size(), 1);
        QCOMPARE(layout.Bars.at(0).Links.Links.at(0).UseCount.value_or(-1), useCount);
    }

    void theSaveAfterADamagedLoadLosesNothing()
    {
        Designed b;
        // Status starts hidden in c, so it shows again only if the values kept during b's damaged
        // load were written out.
        ApplyIni(b.manager, Fixture("layout-truncated.ini"));
        TMemIniFile ini;
        ksBarStore::WriteIniLayout(b.manager, ini, "frmMain.ksBarManager.");
        Designed c;
        c.status->SetVisible(false);
        ApplyIni(c.manager, ini.Text());
        QVERIFY(c.status->Visible());
        QCOMPARE(ItemNames(c.standard->ItemLinks()), (QStringList {"biNew", "biOpen", "biSave"}));
        QCOMPARE(c.standard->DockingStyle(), dsLeft);
    }

    void aFloatingBarOffEveryScreenComesBack()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        Designed b;
        // Bar0 is far left with its top at the largest int. Bar1 has its caption 40 pixels above
        // the top, a negative width and a height beyond 30000.
        ApplyIni(b.manager,
            "[frmMain.ksBarManager.Main]\nBarCount=2\n"
            "[frmMain.ksBarManager.Bar0]\nRow=0\nDockingStyle=0\nFloatLeft=-90000\nFloatTop=2147483647\n"
            "FloatClientWidth=100\nFloatClientHeight=30\nVisible=1\n"
            "[frmMain.ksBarManager.Bar1]\nRow=0\nDockingStyle=0\nFloatLeft=20\nFloatTop=-40\n"
            "FloatClientWidth=-7\nFloatClientHeight=99999\nVisible=1\n");
        // Width and height are the stored 100 and 30. Only the position is checked against the
        // primary screen's available area.
        const QRect bar0(b.standard->FloatLeft(), b.standard->FloatTop(), 100, 30);
        QVERIFY2(area.contains(bar0), qPrintable(QStringLiteral("%1,%2").arg(bar0.x()).arg(bar0.y())));
        // A caption above the top of every screen cannot be grabbed: that bar comes back too;
        // sizes out of range are not taken.
        QVERIFY(area.contains(QPoint(b.format->FloatLeft(), b.format->FloatTop())));
        QVERIFY(b.format->FloatClientWidth() >= 0);
        // Out-of-range sizes are rejected, so the width is not negative and the height is at most
        // 30000.
        QVERIFY(b.format->FloatClientHeight() <= 30000);
    }

    void loadedWhenTheFormIsReadAndSavedWhenItGoes_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::newRow("registry") << true;
        QTest::newRow("INI file") << false;
    }
    void loadedWhenTheFormIsReadAndSavedWhenItGoes()
    {
        QFETCH(bool, registry);
        const QByteArray definition = R"({
          "children": [
            {"class": "TksBarManager", "name": "ksBarManager",
             "properties": {"StoreInRegistry": REG, "RegistryPath": "Software\\Corvane\\Form",
                            "StoreInIniFile": INI, "IniFileName": "bars.ini",
                            "Bars": [{"Caption": "Standard", "DockingStyle": "dsTop", "Visible": true,
                                      "ItemLinks": [{"Item": "biNew"}]}]}},
            {"class": "TksBarButton", "name": "biNew", "properties": {"Caption": "&New"}}
          ]})";
        QByteArray text = definition;
        // REG and INI are swapped for literal booleans, so exactly one store is switched on per
        // row.
        text.replace("REG", registry ? "true" : "false").replace("INI", registry ? "false" : "true");
        {
            auto form = std::make_unique<QWidget>();
            form->setObjectName("frmMain");
            TksBarManager::ReadForm(form.get(), text);
            TksBarManager *m = FindBarManager(form.get());
            QVERIFY(m);
            // Leaving the block destroys the form, and its manager saves this change to the
            // enabled store.
            m->Bars()->Items(0)->SetDockingStyle(dsBottom);
            // The form goes: its manager saves.
        }
        QVERIFY(QFile::exists(registry ? TRegistry::DefaultFileName() : ksBarStore::IniFilePath("bars.ini")));
        auto form = std::make_unique<QWidget>();
        form->setObjectName("frmMain");
        TksBarManager::ReadForm(form.get(), text);
        TksBarManager *m = FindBarManager(form.get());
        QVERIFY(m);
        // A new form read from the same definition loads the saved layout, so the bar is at the
        // bottom instead of the designed top.
        QCOMPARE(m->Bars()->Items(0)->DockingStyle(), dsBottom);
    }

    void aRelativeIniFileNameLivesInTheConfigurationFolder()
    {
        // A relative name is placed under the application config folder, which is in test mode
        // from initTestCase. An absolute path is returned as given.
        const QString path = ksBarStore::IniFilePath("bars.ini");
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        QCOMPARE(ksBarStore::IniFilePath("/tmp/x.ini"), QStringLiteral("/tmp/x.ini"));
    }
};

QTEST_MAIN(tst_TksBarStore)
#include "tst_TksBarStore.moc"
