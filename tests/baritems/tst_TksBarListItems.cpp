// The items that show lists in menus, opened in real submenus: the recently used list (order,
// MaxItemCount, removal on click, shortened paths), the toolbars list and the in-place sub item
// (expanding and collapsing in its menu, KeepBeginGroupWhileExpanded, its events).

#include "Fixture.h"
#include "baritems/ksBarListItems.h"

#include <QtTest>

namespace {

// Builds a main-menu bar with a File submenu and checks what that menu shows for the list items.
// The recent-files item is checked for its length limit, move-to-front on re-adding, paths
// shortened in the middle, and removal of a clicked entry. The toolbars item is rebuilt from the
// manager's bars each time it opens. The in-place sub item opens its block inside the menu by
// click or arrow key and raises its events. MenuForm adds items as links under File, opens the
// menu by clicking File on the bar, and reports the shown captions with "|" before a link that
// begins a group.
struct MenuForm : ExtForm
{
    MenuForm()
    {
        bar->SetIsMainMenu(true);
        menu = Add<TksBarSubItem>("&File");
        Show();
    }
    template<class T> T *AddToMenu(const QString &Caption, bool BeginGroup = false)
    {
        // The form owns the item, and the link added under File is what puts it in the menu.
        // BeginGroup on that link is what Shown reports as "|".
        auto *item = new T(form.get());
        item->SetCaption(Caption);
        TksBarItemLink *link = menu->ItemLinks()->Add();
        link->SetItem(item);
        link->SetBeginGroup(BeginGroup);
        return item;
    }
    TksBarSubMenuControl *Open()
    {
        // Clicks the centre of File's link on the bar and returns the submenu that should now be
        // open.
        ExtForm::Click(BarControl(), bar->ItemLinks()->Items(0)->ItemRect.center());
        return Menu();
    }
    TksBarSubMenuControl *Menu() const
    {
        // dynamic_cast gives null unless File's links are held by a submenu control, so callers
        // check the result.
        return dynamic_cast<TksBarSubMenuControl *>(menu->ItemLinks()->BarControl());
    }
    // Captions of the shown links, "|" before one that begins a group.
    QStringList Shown() const
    {
        QStringList out;
        // Uses the shown links, not the stored ones, so entries generated by list items and
        // expanded in-place blocks appear here.
        for (TksBarItemLink *link : menu->ItemLinks()->ShownLinks())
            out << (link->BeginGroup() ? QStringLiteral("|") : QString()) + link->Caption();
        return out;
    }
    TksBarItemLink *ShownLink(const QString &Caption) const
    {
        for (TksBarItemLink *link : menu->ItemLinks()->ShownLinks())
            if (link->Caption() == Caption)
                return link;
        return nullptr;
    }
    TksBarSubItem *menu;
};

} // namespace

class tst_TksBarListItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void mruKeepsTheFirstEntries()
    {
        TksBarMRUListItem mru;
        QCOMPARE(mru.MaxItemCount(), 5);
        mru.SetItems({"a", "b", "c", "d", "e", "f"});
        mru.SetMaxItemCount(3);
        QCOMPARE(mru.Items(), (QStringList {"a", "b", "c"}));
        // A negative limit reads back as 0, and 0 keeps every entry: seven items plus "h" make
        // eight.
        mru.SetMaxItemCount(-2);
        QCOMPARE(mru.MaxItemCount(), 0);
        mru.SetItems({"a", "b", "c", "d", "e", "f", "g"});
        mru.AddItem("h");
        QCOMPARE(mru.Items().size(), 8);
        // Lowering the limit to 3 keeps the first three of the eight, which is h, a, b, because
        // AddItem put "h" at the front.
        mru.SetMaxItemCount(3);
        // Added again, an entry moves to the front; the list keeps its length.
        mru.AddItem("b");
        // "b" moves from second place to the front, giving b, h, a. Adding the new "z" then pushes
        // "a" off the end.
        QCOMPARE(mru.Items(), (QStringList {"b", "h", "a"}));
        mru.AddItem("z");
        QCOMPARE(mru.Items(), (QStringList {"z", "b", "h"}));
    }

    void pathsAreShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("path");
        // The width is given in characters, so each row holds for any font size.
        QTest::addColumn<int>("width"); // in "0" characters
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "/home/ann/a.rtf" << 40 << "/home/ann/a.rtf";
        // The first expected result is 21 characters and fits 24. Keeping "2024/" as well gives
        // 26, which fits only the next row's width.
        QTest::newRow("middle folders go")
            << "/home/ann/letters/2024/march/a.rtf" << 24 << "/home/.../march/a.rtf";
        QTest::newRow("as many folders as fit")
            << "/home/ann/letters/2024/march/a.rtf" << 26 << "/home/.../2024/march/a.rtf";
        QTest::newRow("windows path")
            << "C:\\Documents\\Letters\\2024\\a.rtf" << 20 << "C:\\...\\2024\\a.rtf";
        // ".../a-long-name.rtf" is 19 characters. Keeping "/home/" too would make 25, over the 20
        // allowed, so even the first folder goes.
        QTest::newRow("only the name is left")
            << "/home/ann/letters/a-long-name.rtf" << 20 << ".../a-long-name.rtf";
    }
    void pathsAreShortenedInTheMiddle()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, shown);
        // A font whose characters are all as wide as "0".
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        const QFontMetrics fm(mono);
        const int w = width * fm.horizontalAdvance(QLatin1Char('0'));
        const QString result = TksBarMRUListItem::ShortenPath(path, fm, w);
        // The result must fit the width as well as match the expected text.
        QVERIFY(fm.horizontalAdvance(result) <= w);
        QCOMPARE(result, shown);
    }

    void mruInAMenuRemovesTheClickedEntry()
    {
        MenuForm f;
        auto *mru = f.AddToMenu<TksBarMRUListItem>("Recent");
        f.AddToMenu<TksBarButton>("E&xit", true);
        mru->SetItems({"/tmp/one.rtf", "/tmp/two.rtf", "/tmp/three.rtf"});
        mru->SetRemoveItemOnClick(true);
        QStringList opened;
        // While the handler runs, ItemIndex points at the clicked entry; afterwards it reads -1.
        mru->OnClick = [&](QObject *) { opened << mru->Items().value(mru->ItemIndex()); };
        TksBarSubMenuControl *menu = f.Open();
        QVERIFY(menu);
        QCOMPARE(
            f.Shown(), (QStringList {"&1 /tmp/one.rtf", "&2 /tmp/two.rtf", "&3 /tmp/three.rtf", "|E&xit"}));
        ExtForm::Click(menu, f.ShownLink("&2 /tmp/two.rtf")->ItemRect.center());
        QCOMPARE(opened, QStringList {"/tmp/two.rtf"});
        // The handler saw two.rtf before it was removed from the list.
        QCOMPARE(mru->Items(), (QStringList {"/tmp/one.rtf", "/tmp/three.rtf"}));
        QCOMPARE(mru->ItemIndex(), -1);
        ExtForm::Settle();
        f.Open();
        // Reopened, the numbers follow the shortened list, so three.rtf is now "&2".
        QCOMPARE(f.Shown(), (QStringList {"&1 /tmp/one.rtf", "&2 /tmp/three.rtf", "|E&xit"}));
    }

    void toolbarsListIsBuiltEachTimeItOpens()
    {
        MenuForm f;
        auto *toolbars = f.AddToMenu<TksBarToolbarsListItem>("&Toolbars");
        TksBar *standard = f.manager->Bars()->Add();
        standard->SetCaption("Standard");
        standard->SetVisible(true);
        TksBar *format = f.manager->Bars()->Add();
        format->SetCaption("Format");
        TksBarSubMenuControl *menu = f.Open();
        QVERIFY(menu);
        // The toolbars item holds no links before its submenu is opened; they are built on
        // opening.
        QVERIFY(toolbars->ItemLinks()->Count() == 0);
        // Open the toolbars submenu from its item.
        ExtForm::Click(menu, f.menu->ItemLinks()->Items(0)->ItemRect.center());
        auto *list = dynamic_cast<TksBarSubMenuControl *>(toolbars->ItemLinks()->BarControl());
        QVERIFY(list);
        QStringList captions;
        QList<bool> down;
        for (TksBarItemLink *link : toolbars->ItemLinks()->ShownLinks()) {
            captions << link->Caption();
            auto *b = qobject_cast<TksBarButton *>(link->Item());
            down << (b && b->Down());
        }
        QCOMPARE(captions.mid(0, 2), (QStringList {"Standard", "Format"}));
        // A visible bar is listed as a pressed button, a hidden one as an unpressed one.
        QCOMPARE(down.mid(0, 2), (QList<bool> {true, false}));
        // A click on "Format" shows that bar; the next opening lists it down.
        ExtForm::Click(list, toolbars->ItemLinks()->Items(1)->ItemRect.center());
        QVERIFY(format->Visible());
        ExtForm::Settle();
        f.Open();
        ExtForm::Click(f.Menu(), f.menu->ItemLinks()->Items(0)->ItemRect.center());
        auto *second = qobject_cast<TksBarButton *>(toolbars->ItemLinks()->Items(1)->Item());
        QVERIFY(second && second->Down());
        // Each opening replaces the generated links rather than adding to them, so the count
        // matches the first listing.
        QCOMPARE(toolbars->ItemLinks()->Count(), captions.size());
    }

    void inPlaceSubItemExpandsInItsMenu()
    {
        MenuForm f;
        f.AddToMenu<TksBarButton>("&New");
        auto *more = f.AddToMenu<TksBarInPlaceSubItem>("More");
        for (const char *caption : {"One", "Two"}) {
            auto *b = new TksBarButton(f.form.get());
            b->SetCaption(QString::fromLatin1(caption));
            more->ItemLinks()->Add()->SetItem(b);
        }
        f.AddToMenu<TksBarButton>("E&xit");
        // With this set, Exit shows a group start while the block is expanded, as checked below.
        more->SetKeepBeginGroupWhileExpanded(true);
        QList<TksBarItemLink *> expanded, collapsing;
        more->OnAfterExpand = [&](QObject *, TksBarItemLink *Link) { expanded << Link; };
        // The handler runs before the collapse takes effect, so the item still reports itself
        // expanded here.
        more->OnBeforeCollapse = [&](QObject *, TksBarItemLink *Link) {
            collapsing << Link;
            QVERIFY(more->Expanded());
        };
        TksBarSubMenuControl *menu = f.Open();
        QVERIFY(menu);
        QCOMPARE(f.Shown(), (QStringList {"&New", "More", "E&xit"}));
        const int collapsedHeight = menu->height();
        auto *band = dynamic_cast<TksBarInPlaceSubItemControl *>(
            static_cast<TksBarItemControl *>(f.ShownLink("More")->Control()));
        QVERIFY(band);

        // A click opens the block below the band; the menu grows and stays open.
        ExtForm::Click(menu, f.ShownLink("More")->ItemRect.center());
        QVERIFY(more->Expanded());
        QCOMPARE(f.Menu(), menu);
        QCOMPARE(f.Shown(), (QStringList {"&New", "More", "One", "Two", "|E&xit"}));
        QVERIFY(menu->height() > collapsedHeight);
        QCOMPARE(expanded.size(), 1);
        QCOMPARE(expanded.first(), f.menu->ItemLinks()->Items(1));
        // The group is the expansion's, not the link's own.
        QVERIFY(!f.ShownLink("E&xit")->StoredBeginGroup());

        // Left collapses it again from the keyboard.
        menu->SelectLink(f.ShownLink("More"));
        // On the selected band, Left collapses the block and Right expands it, and MenuKey reports
        // each key as handled.
        QVERIFY(menu->MenuKey(Qt::Key_Left, {}));
        QVERIFY(!more->Expanded());
        QCOMPARE(collapsing.size(), 1);
        QCOMPARE(f.Shown(), (QStringList {"&New", "More", "E&xit"}));
        QCOMPARE(menu->height(), collapsedHeight);
        QVERIFY(menu->MenuKey(Qt::Key_Right, {}));
        QVERIFY(more->Expanded());
        // Opened anew, an expanded item shows its block at once.
        TksMenuSystem::Instance().CloseAll();
        ExtForm::Settle();
        // File still has three stored links, because expanding changes only the shown links.
        QCOMPARE(f.menu->ItemLinks()->Count(), 3);
        f.Open();
        // The item stays expanded across closing, so the reopened menu shows the block at once.
        QCOMPARE(f.Shown(), (QStringList {"&New", "More", "One", "Two", "|E&xit"}));
    }
};

QTEST_MAIN(tst_TksBarListItems)
#include "tst_TksBarListItems.moc"
