// The page control as a widget: pages and the active page, its events, the keyboard, clicks
// on tabs and scroll buttons, hot tracking and what the strip paints.

#include "controls/ksPageControl.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormReader.h"
#include "platform/ImageList.h"

#include <QAccessible>
#include <QPainter>

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

// An editor that will not give up the focus, as one does whose value is not acceptable yet.
class TStubbornEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // While true, every loss of focus is answered by taking the focus straight back, once the base
    // class has handled the event.
    bool Refuse = true;

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        if (Refuse)
            setFocus(Qt::OtherFocusReason);
    }
};

class tst_TksPageControl : public QObject
{
    Q_OBJECT

private:
    // A 240 x 240 window holds a 200 x 200 page control with Count sheets captioned Page 0, Page 1
    // and so on. The window owns them all, so sheets a test deletes leave dangling entries in the
    // sheets list that must not be used again.
    struct Fixture
    {
        QWidget window;
        TksPageControl *pc;
        QList<TksTabSheet *> sheets;
        explicit Fixture(int Count, TksTabStyle Style = kstsFlat)
        {
            window.resize(240, 240);
            pc = new TksPageControl(&window);
            // The control takes the window's top-left 200 x 200, which leaves room below it for
            // widgets outside the control, such as the edit clickingTabs places at y 210.
            pc->setGeometry(0, 0, 200, 200);
            pc->SetStyle(Style);
            for (int i = 0; i < Count; ++i) {
                auto *sheet = new TksTabSheet(pc);
                sheet->SetCaption(QStringLiteral("Page %1").arg(i));
                sheets << sheet;
            }
        }
        // Called by tests that need keyboard focus or real mouse input; a failing QVERIFY here
        // returns from Show only, but the failure still counts against the running test.
        void Show()
        {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        // Tab rectangles are in the control's own coordinates, so the centre can go straight to
        // QTest mouse calls aimed at the control.
        QPoint TabCenter(int Tab) const { return pc->TabLayout().Tabs[Tab].Rect.center(); }
    };

private slots:
    // Points standard locations at test directories, so nothing written through them lands in the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Besides the defaults, checks that Style and TabPosition are exposed as properties whose enum
    // values are read and written by name.
    void newControlDefaults()
    {
        TksPageControl pc;
        QCOMPARE(pc.Style(), kstsFlat);
        QCOMPARE(pc.TabPosition(), kstpTop);
        QCOMPARE(pc.size(), QSize(200, 200));
        QVERIFY(pc.TabStop());
        QCOMPARE(pc.ActivePage(), nullptr);
        QCOMPARE(pc.property("Style").toString(), QStringLiteral("kstsFlat"));
        QVERIFY(pc.setProperty("TabPosition", QStringLiteral("kstpBottom")));
        QCOMPARE(pc.TabPosition(), kstpBottom);
    }

    // The classes named in the definition are registered before it is read; the test expects the
    // first sheet read to become the active page.
    void readFromDefinition()
    {
        RegisterPageControlClasses();
        QWidget form;
        TFormReader::Read(&form, QByteArray(R"({
            "children": [{
                "class": "TksPageControl", "name": "pcProducts",
                "properties": {"Style": "kstsTabs", "TabPosition": "kstpBottom", "HotTrack": true},
                "children": [
                    {"class": "TksTabSheet", "name": "tsStandard", "properties": {"Caption": "Standard"}},
                    {"class": "TksTabSheet", "name": "tsData", "properties": {"Caption": "Data", "ImageIndex": 2}}
                ]
            }]
        })"));
        auto *pc = form.findChild<TksPageControl *>(QStringLiteral("pcProducts"));
        QVERIFY(pc);
        QCOMPARE(pc->Style(), kstsTabs);
        QCOMPARE(pc->TabPosition(), kstpBottom);
        QVERIFY(pc->HotTrack());
        QCOMPARE(pc->PageCount(), 2);
        QCOMPARE(pc->Pages(1)->Caption(), QStringLiteral("Data"));
        QCOMPARE(pc->Pages(1)->ImageIndex(), 2);
        QCOMPARE(pc->ActivePage(), pc->Pages(0));
    }

    // Only the active page is visible. Hiding a tab renumbers the tabs after it but keeps the
    // page, so with Page 1's tab hidden, tab 1 is Page 2 and Page 1 reports tab -1.
    void pagesAndTabs()
    {
        Fixture f(3);
        QCOMPARE(f.pc->PageCount(), 3);
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);
        QVERIFY(f.sheets[0]->isVisibleTo(f.pc));
        QVERIFY(!f.sheets[1]->isVisibleTo(f.pc));
        // The page is exactly the client area; the strip lies outside it.
        QCOMPARE(f.sheets[0]->geometry(), f.pc->contentsRect());
        QCOMPARE(f.pc->contentsRect(), f.pc->TabLayout().PageRect);
        QVERIFY(f.pc->contentsRect().top() >= f.pc->TabLayout().StripDepth);

        f.sheets[1]->SetTabVisible(false);
        QCOMPARE(f.pc->TabCount(), 2);
        QCOMPARE(f.pc->PageOfTab(1), f.sheets[2]);
        QCOMPARE(f.pc->PageOfTab(2), nullptr);
        QCOMPARE(f.pc->PageOfTab(-1), nullptr);
        QCOMPARE(f.sheets[1]->TabIndex(), -1);
        QCOMPARE(f.sheets[2]->TabIndex(), 1);

        // A page without a tab reports the tab after it, else the one before it.
        f.pc->SetActivePage(f.sheets[1]);
        // Page 1 has no tab, so the tab after it (Page 2's, index 1) counts; once Page 2's tab
        // goes too, only the tab before, 0, is left.
        QCOMPARE(f.pc->ActiveTabIndex(), 1);
        f.sheets[2]->SetTabVisible(false);
        QCOMPARE(f.pc->ActiveTabIndex(), 0);

        // A sheet that merely gets the control as its parent widget becomes its last page.
        auto *adopted = new TksTabSheet;
        // Only setParent is called, not SetPageControl, yet the control is expected to notice the
        // new child and append it as the fourth page, hidden because another page is active.
        adopted->setParent(f.pc);
        QCOMPARE(adopted->PageControl(), f.pc);
        QCOMPARE(f.pc->Pages(3), adopted);
        QVERIFY(!adopted->isVisibleTo(f.pc));
        // Deleting a sheet is expected to take it out of the page list too.
        delete adopted;
        QCOMPARE(f.pc->PageCount(), 3);

        // Moving a sheet to another control.
        TksPageControl other;
        // Moving the active sheet to an empty control makes it that control's active page,
        // reparents it and leaves two pages here.
        f.sheets[0]->SetPageControl(&other);
        QCOMPARE(other.ActivePage(), f.sheets[0]);
        QCOMPARE(f.sheets[0]->parentWidget(), &other);
        QCOMPARE(f.pc->PageCount(), 2);
    }

    // OnChanging can veto a switch by clearing allow, and here it refuses Page 2. An allowed
    // switch fires changing, then the new page's show, then the old page's hide, and change last;
    // a refused one fires only changing and keeps the old page active.
    void activePageEvents()
    {
        Fixture f(3);
        QStringList log;
        f.pc->OnChanging = [&](QObject *, TksTabSheet *page, bool &allow) {
            log << QStringLiteral("changing %1").arg(page->Caption());
            allow = page != f.sheets[2];
        };
        f.pc->OnChange = [&](QObject *) { log << QStringLiteral("change"); };
        f.sheets[0]->OnHide = [&](QObject *) { log << QStringLiteral("hide 0"); };
        f.sheets[1]->OnShow = [&](QObject *) { log << QStringLiteral("show 1"); };

        f.pc->SetActivePage(f.sheets[1]);
        QCOMPARE(log, QStringList({"changing Page 1", "show 1", "hide 0", "change"}));
        log.clear();
        f.pc->SetActivePage(f.sheets[2]);
        QCOMPARE(log, QStringList({"changing Page 2"}));
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);

        // An exception from OnShow goes to the application's report; the switch completes.
        QStringList reported;
        // Reset straight after the switch, because the handler captures the local list by
        // reference and Application() lives on beyond this test.
        Application().OnException = [&](const std::exception &e) { reported << QString::fromUtf8(e.what()); };
        f.sheets[0]->OnShow = [](QObject *) { throw EInvalidOperation(QStringLiteral("show failed")); };
        f.pc->OnChanging = nullptr;
        f.pc->SetActivePage(f.sheets[0]);
        Application().OnException = nullptr;
        QCOMPARE(reported, QStringList({"show failed"}));
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);
        // The old page is hidden even though OnShow threw.
        QVERIFY(!f.sheets[1]->isVisibleTo(f.pc));
        f.pc->SetActivePage(f.sheets[1]);

        // A sheet of another control is ignored, without asking.
        log.clear();
        TksPageControl other;
        // foreign belongs to other, so it is destroyed together with other when the test ends.
        auto *foreign = new TksTabSheet(&other);
        f.pc->SetActivePage(foreign);
        QVERIFY(log.isEmpty());
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);
    }

    // With Page 2 tabless, tabsOnly skips it: forward from 1 gives 3, and without tabsOnly it
    // gives 2. Starting from a page not in the control begins at the first page going forward and
    // at the last going back.
    void nextPageOf_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("tabsOnly");
        QTest::addColumn<int>("expected");
        // Page 2 of 0..3 has no tab; -1 stands for a page not in the control.
        QTest::newRow("forward") << 0 << true << true << 1;
        QTest::newRow("forward skips a page without tab") << 1 << true << true << 3;
        QTest::newRow("forward takes any page") << 1 << true << false << 2;
        QTest::newRow("forward wraps") << 3 << true << true << 0;
        QTest::newRow("backward wraps") << 0 << false << true << 3;
        QTest::newRow("backward skips") << 3 << false << true << 1;
        QTest::newRow("unknown page forward starts at the first") << -1 << true << true << 0;
        QTest::newRow("unknown page backward starts at the last") << -1 << false << true << 3;
    }

    void nextPageOf()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(bool, tabsOnly);
        QFETCH(int, expected);
        Fixture f(4);
        f.sheets[2]->SetTabVisible(false);
        TksTabSheet outsider;
        TksTabSheet *page = from < 0 ? &outsider : f.sheets[from];
        QCOMPARE(f.pc->NextPageOf(page, forward, tabsOnly), f.sheets[expected]);

        // An empty control gives nullptr in either direction.
        TksPageControl empty;
        QCOMPARE(empty.NextPageOf(nullptr, forward, tabsOnly), nullptr);
    }

    // Moving the last sheet to index 0 shifts the others up by one. A negative index is ignored,
    // while 3, one past the last index, throws EListError naming the range 0 to 2 and leaves the
    // order as it was.
    void pageIndex()
    {
        Fixture f(3);
        f.sheets[2]->SetPageIndex(0);
        QCOMPARE(f.pc->Pages(0), f.sheets[2]);
        QCOMPARE(f.sheets[0]->PageIndex(), 1);
        f.sheets[2]->SetPageIndex(-4); // ignored
        QCOMPARE(f.sheets[2]->PageIndex(), 0);
        try {
            f.sheets[0]->SetPageIndex(3);
            QFAIL("no exception");
        } catch (const EListError &e) {
            QCOMPARE(e.Message(),
                QStringLiteral("3 is an invalid PageIndex value.  PageIndex must be between 0 and 2"));
        }
        QCOMPARE(f.sheets[0]->PageIndex(), 1);
    }

    void removingPages()
    {
        Fixture f(3);
        f.pc->SetActivePage(f.sheets[2]);
        delete f.sheets[2];
        QCOMPARE(f.pc->PageCount(), 2);
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]); // wraps to the first
        QVERIFY(f.sheets[0]->isVisibleTo(f.pc));

        // With Page 1 tabless, taking Page 0 out leaves no page with a tab, so no page becomes
        // active; with no pages left the strip has no depth.
        f.sheets[1]->SetTabVisible(false);
        f.sheets[0]->SetPageControl(nullptr);
        QCOMPARE(f.pc->ActivePage(), nullptr); // the only other page has no tab
        delete f.sheets[0];
        delete f.sheets[1];
        QCOMPARE(f.pc->PageCount(), 0);
        QCOMPARE(f.pc->TabLayout().StripDepth, 0);
    }

    // A side tab position forces MultiLine on, and negative tab sizes become 0. An image list
    // deleted while it is set is cleared from the control, so Images never returns a freed list.
    void propertyRules()
    {
        TksPageControl pc;
        pc.SetTabPosition(kstpLeft);
        QVERIFY(pc.MultiLine());
        pc.SetTabHeight(-5);
        pc.SetTabWidth(-1);
        QCOMPARE(pc.TabHeight(), 0);
        QCOMPARE(pc.TabWidth(), 0);

        // The list has no owner and is deleted by hand below.
        auto *images = new TImageList(nullptr, 16, 16);
        pc.SetImages(images);
        QCOMPARE(pc.Images(), images);
        delete images;
        QCOMPARE(pc.Images(), nullptr);
    }

    // Switching from tabs to buttons adds 4 to the strip depth, while the active page stays and
    // its geometry follows the smaller client area.
    void styleChangeKeepsPages()
    {
        Fixture f(3, kstsTabs);
        f.pc->SetActivePage(f.sheets[1]);
        const int depth = f.pc->TabLayout().StripDepth;
        f.pc->SetStyle(kstsButtons);
        QCOMPARE(f.pc->Buttons().Style(), kstsButtons);
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);
        QCOMPARE(f.pc->TabLayout().StripDepth, depth + 4); // buttons are two margins taller
        QCOMPARE(f.sheets[1]->geometry(), f.pc->contentsRect());
    }

    // Ctrl+Tab moves forward and Ctrl+Shift+Backtab moves back, wrapping at the ends: from Page 1,
    // two steps back reach Page 0 and then wrap to Page 2. The arrow keys move one tab but do not
    // wrap.
    void keyboard()
    {
        Fixture f(3);
        f.Show();
        f.pc->setFocus();
        QTRY_VERIFY(f.pc->hasFocus());
        QTest::keyClick(f.pc, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);
        QTest::keyClick(f.pc, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(f.pc, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.pc->ActivePage(), f.sheets[2]); // wrapped backwards

        // Arrows stop at the ends.
        QTest::keyClick(f.pc, Qt::Key_Right);
        QCOMPARE(f.pc->ActivePage(), f.sheets[2]);
        // From Page 2, two Left presses reach Page 0, and the third has no effect.
        QTest::keyClick(f.pc, Qt::Key_Left);
        QTest::keyClick(f.pc, Qt::Key_Left);
        QTest::keyClick(f.pc, Qt::Key_Left);
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);

        // Ctrl+Tab also turns the pages from a control inside a page, and the focus follows
        // to the new page rather than staying on a hidden one.
        auto *edit0 = new QLineEdit(f.sheets[0]);
        // Each sheet gets an edit, so the focus has somewhere to land on the new page.
        auto *edit1 = new QLineEdit(f.sheets[1]);
        edit0->show();
        edit1->show();
        edit0->setFocus();
        QTRY_VERIFY(edit0->hasFocus());
        QTest::keyClick(edit0, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);
        QVERIFY(edit1->hasFocus());
    }

    // focusOnActive says whether clicking the already active tab takes the focus; of the four
    // styles, only flat leaves the focus where it was.
    void clickingTabs_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("focusOnActive");
        QTest::newRow("tabs") << int(kstsTabs) << true;
        QTest::newRow("buttons") << int(kstsButtons) << true;
        QTest::newRow("flat buttons") << int(kstsFlatButtons) << true;
        QTest::newRow("flat") << int(kstsFlat) << false;
    }

    void clickingTabs()
    {
        QFETCH(int, style);
        QFETCH(bool, focusOnActive);
        Fixture f(3, TksTabStyle(style));
        auto *elsewhere = new QLineEdit(&f.window);
        elsewhere->move(0, 210);
        f.Show();
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        // Clicking an inactive tab switches pages without taking the focus from the edit below the
        // control.
        QTest::mouseClick(f.pc, Qt::LeftButton, {}, f.TabCenter(2));
        QCOMPARE(f.pc->ActivePage(), f.sheets[2]);
        QVERIFY(!f.pc->hasFocus());
        QTest::mouseClick(f.pc, Qt::LeftButton, {}, f.TabCenter(2));
        QCOMPARE(f.pc->hasFocus(), focusOnActive);
        // Clicks on the page area do not switch.
        QTest::mouseClick(f.pc, Qt::LeftButton, {}, f.pc->contentsRect().center());
        QCOMPARE(f.pc->ActivePage(), f.sheets[2]);
    }

    // Ten tabs are expected to need scroll buttons in 200 pixels. Pressing the right button
    // scrolls one tab at once, reports state 2 and starts a 150 ms repeat timer, whose ticks the
    // test calls by hand instead of waiting.
    void scrollButtons()
    {
        Fixture f(10, kstsTabs);
        f.Show();
        const TksTabLayout &l = f.pc->TabLayout();
        QVERIFY(l.HasScrollButtons());
        const QPoint right = l.ScrollRight.center();

        QTest::mousePress(f.pc, Qt::LeftButton, {}, right);
        QCOMPARE(f.pc->ScrollState(), 2);
        QCOMPARE(f.pc->FirstVisible(), 1);
        QVERIFY(f.pc->ScrollTimer()->isActive());
        QCOMPARE(f.pc->ScrollTimer()->interval(), 150);
        f.pc->ScrollTimerTick();
        QCOMPARE(f.pc->FirstVisible(), 2);
        // Off the button: no scrolling until the pointer comes back.
        QTest::mouseMove(f.pc, f.pc->contentsRect().center());
        // State 4 is what the control reports while the button stays pressed with the pointer off
        // it, and ticks then leave FirstVisible alone.
        QCOMPARE(f.pc->ScrollState(), 4);
        f.pc->ScrollTimerTick();
        QCOMPARE(f.pc->FirstVisible(), 2);
        QTest::mouseMove(f.pc, f.pc->TabLayout().ScrollRight.center());
        QCOMPARE(f.pc->ScrollState(), 2);
        // The right button stops once the last tab is shown.
        for (int i = 0; i < 20; ++i)
            f.pc->ScrollTimerTick();
        // Twenty ticks are more than the remaining tabs need, so scrolling must have stopped on
        // its own, with tab 9 laid out and FirstVisible still below 9.
        const int last = f.pc->FirstVisible();
        QVERIFY(last < 9);
        QVERIFY(!f.pc->TabLayout().Tabs[9].Rect.isNull());
        QTest::mouseRelease(f.pc, Qt::LeftButton, {}, f.pc->TabLayout().ScrollRight.center());
        // Releasing the button brings the state back to 0 and stops the timer.
        QCOMPARE(f.pc->ScrollState(), 0);
        QVERIFY(!f.pc->ScrollTimer()->isActive());

        // A single click on the left button scrolls back by exactly one tab.
        QTest::mouseClick(f.pc, Qt::LeftButton, {}, f.pc->TabLayout().ScrollLeft.center());
        QCOMPARE(f.pc->FirstVisible(), last - 1);

        // Selecting a page scrolls its tab into view.
        f.pc->SetActivePage(f.sheets[5]);
        // Page 0 brings FirstVisible back to 0, and page 9 then has to lie entirely to the left of
        // the scroll buttons.
        f.pc->SetActivePage(f.sheets[0]);
        QCOMPARE(f.pc->FirstVisible(), 0);
        f.pc->SetActivePage(f.sheets[9]);
        QVERIFY(!f.pc->TabLayout().Tabs[9].Rect.isNull());
        QVERIFY(f.pc->TabLayout().Tabs[9].Rect.right() < f.pc->TabLayout().ScrollLeft.left());
    }

    // In the flat style, hovering alone changes the state: 5 over the left button, 6 over the
    // right and 0 elsewhere, with no press at all.
    void flatHotScrollButtons()
    {
        Fixture f(10, kstsFlat);
        f.Show();
        QTest::mouseMove(f.pc, f.pc->TabLayout().ScrollLeft.center());
        QCOMPARE(f.pc->ScrollState(), 5);
        QTest::mouseMove(f.pc, f.pc->TabLayout().ScrollRight.center());
        QCOMPARE(f.pc->ScrollState(), 6);
        QTest::mouseMove(f.pc, f.pc->contentsRect().center());
        QCOMPARE(f.pc->ScrollState(), 0);
    }

    // HotTab stays -1 while HotTrack is off. Once it is on, HotTab follows the tab under the
    // pointer and returns to -1 off the tabs or when a Leave event arrives.
    void hotTracking()
    {
        Fixture f(3, kstsFlatButtons);
        f.Show();
        QTest::mouseMove(f.pc, f.TabCenter(1));
        QCOMPARE(f.pc->HotTab(), -1); // off by default
        f.pc->SetHotTrack(true);
        QTest::mouseMove(f.pc, f.TabCenter(2));
        QCOMPARE(f.pc->HotTab(), 2);
        QTest::mouseMove(f.pc, f.pc->contentsRect().center());
        QCOMPARE(f.pc->HotTab(), -1);
        QTest::mouseMove(f.pc, f.TabCenter(1));
        QCOMPARE(f.pc->HotTab(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.pc, &leave);
        QCOMPARE(f.pc->HotTab(), -1);
    }

    // With MultiLine on, eight tabs need more than one row, and the page starts one pixel below
    // the strip. Whichever tab is made active, its row must become row RowCount, the one next to
    // the pages, and clicking tab 0 at its new place must still select it.
    void multiLineKeepsActiveRowNextToPages()
    {
        Fixture f(8, kstsTabs);
        f.pc->SetMultiLine(true);
        const TksTabLayout &l = f.pc->TabLayout();
        QVERIFY(l.RowCount > 1);
        QCOMPARE(f.pc->contentsRect().top(), l.StripDepth + 1);
        f.pc->SetActivePage(f.sheets[0]);
        QCOMPARE(f.pc->TabLayout().Tabs[0].Row, f.pc->TabLayout().RowCount);
        f.pc->SetActivePage(f.sheets[7]);
        QCOMPARE(f.pc->TabLayout().Tabs[7].Row, f.pc->TabLayout().RowCount);
        QTest::mouseClick(f.pc, Qt::LeftButton, {}, f.pc->TabLayout().Tabs[0].Rect.center());
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);
    }

    // Tabs are measured with the list's image size, so resizing the list re-measures them.
    void imageListResizeRelaysTabs()
    {
        Fixture f(2, kstsTabs);
        f.pc->resize(300, 200);
        TImageList images(nullptr, 16, 16);
        f.pc->SetImages(&images);
        f.sheets[0]->SetImageIndex(0);
        const int before = f.pc->TabLayout().Tabs[0].Rect.width();
        // Widening the images from 16 to 40 pixels must widen the tab by exactly the 24-pixel
        // difference.
        images.SetWidth(40);
        QCOMPARE(f.pc->TabLayout().Tabs[0].Rect.width(), before + 24);
    }

    // OnGetImageIndex is called for each painted tab, and since it leaves index as it is, sheet
    // 1's own ImageIndex 0 draws the red image on tab 1.
    void ownerDrawAndImages()
    {
        Fixture f(3, kstsTabs);
        f.pc->resize(300, 200);
        TImageList images(nullptr, 16, 16);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        images.Add(red);
        f.pc->SetImages(&images);
        f.sheets[1]->SetImageIndex(0);
        QList<int> asked;
        f.pc->OnGetImageIndex = [&](QObject *, int tab, int &index) { asked << tab; };
        QImage img = f.pc->grab().toImage();
        QVERIFY(asked.contains(1));
        // The image sits at the leading end of tab 1, centred in its slot.
        const QRect tab1 = f.pc->TabLayout().Tabs[1].Rect;
        // The image starts 2 pixels in from the tab's left edge, and +8 reaches the middle of the
        // 16-pixel image, which is red throughout.
        QCOMPARE(img.pixelColor(tab1.left() + 2 + 8, tab1.center().y()), QColor(Qt::red));

        QList<int> drawn;
        // Fills each tab's rectangle through the control's Canvas, green for the active tab and
        // blue for the others, so the grab shows which call drew which tab.
        f.pc->OnDrawTab = [&](TksCustomPageControl *c, int tab, const QRect &rect, bool active) {
            QVERIFY(c->Canvas());
            c->Canvas()->fillRect(rect, active ? Qt::green : Qt::blue);
            drawn << tab;
        };
        f.pc->grab();
        QVERIFY(drawn.isEmpty()); // OwnerDraw is off
        f.pc->SetOwnerDraw(true);
        img = f.pc->grab().toImage();
        QCOMPARE(drawn, QList<int>({1, 2, 0})); // the active tab last, on top
        QCOMPARE(img.pixelColor(f.TabCenter(0)), QColor(Qt::green));
        QCOMPARE(img.pixelColor(f.TabCenter(2)), QColor(Qt::blue));
    }

    // A null prefix means no underline is expected (MnemonicX -1), and an empty one means the
    // first character is underlined, at x 0. "&&" collapses to one "&", and a trailing "&" has
    // nothing to mark, so it stays as written.
    void captionMnemonics_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("underlinedPrefix"); // what precedes the underlined character
        QTest::newRow("plain") << "Standard"
                               << "Standard" << QString();
        QTest::newRow("accelerator") << "&Data Access"
                                     << "Data Access"
                                     << "";
        QTest::newRow("accelerator inside") << "Sa&mples"
                                            << "Samples"
                                            << "Sa";
        QTest::newRow("doubled ampersand") << "A && B"
                                           << "A & B" << QString();
        QTest::newRow("trailing ampersand") << "End&"
                                            << "End&" << QString();
    }

    // Widths are measured with QFontMetrics on the same default font, so the expected values hold
    // for whatever font the platform provides.
    void captionMnemonics()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, underlinedPrefix);
        const QFont font;
        const QFontMetrics fm(font);
        const TksTabCaption c = PrepareTabCaption(caption, font);
        QCOMPARE(c.Text.text(), shown);
        QCOMPARE(c.Width, fm.horizontalAdvance(shown));
        if (underlinedPrefix.isNull())
            QCOMPARE(c.MnemonicX, -1);
        else
            QCOMPARE(c.MnemonicX, fm.horizontalAdvance(underlinedPrefix));
        // An empty caption is measured as one space, so its width is never zero.
        QCOMPARE(PrepareTabCaption(QString(), font).Width, fm.horizontalAdvance(QLatin1Char(' ')));
    }

    void paintedStrip_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("side");
        QTest::newRow("flat top") << int(kstsFlat) << int(kstpTop);
        QTest::newRow("flat bottom") << int(kstsFlat) << int(kstpBottom);
        QTest::newRow("flat left") << int(kstsFlat) << int(kstpLeft);
        QTest::newRow("tabs right") << int(kstsTabs) << int(kstpRight);
    }

    void paintedStrip()
    {
        QFETCH(int, style);
        QFETCH(int, side);
        Fixture f(3, TksTabStyle(style));
        f.pc->SetTabPosition(TksTabPosition(side));
        f.pc->SetActivePage(f.sheets[1]);
        // Magenta pages show in the grab exactly where the page area ends and the strip begins.
        for (auto *s : f.sheets) {
            s->setAutoFillBackground(true);
            QPalette p = s->palette();
            p.setColor(QPalette::Window, Qt::magenta);
            s->setPalette(p);
        }
        const QImage img = f.pc->grab().toImage();
        const TksTabLayout &l = f.pc->TabLayout();
        // The page fills exactly the client rect: magenta inside, nothing magenta outside it.
        QCOMPARE(img.pixelColor(l.PageRect.topLeft()), QColor(Qt::magenta));
        QCOMPARE(img.pixelColor(l.PageRect.bottomRight()), QColor(Qt::magenta));
        for (const auto &tab : l.Tabs)
            QVERIFY(img.pixelColor(tab.Rect.center()) != QColor(Qt::magenta));
        if (style == kstsFlat) {
            // The active tab is button face, an inactive one keeps the lighter strip colour.
            const QColor face = ColorToQColor(clBtnFace, f.pc->palette());
            // The strip's own colour is sampled 3 pixels inside its bottom-right corner.
            const QColor strip = img.pixelColor(l.StripRect.bottomRight() - QPoint(3, 3));
            QVERIFY(strip.lightness() > face.lightness());
            const QRect active = l.Tabs[1].Rect;
            // Probes 3 pixels in from the active tab's leading edge, at the top for vertical
            // strips and at the left for horizontal ones, away from the caption centred in the
            // tab.
            QPoint probe = l.IsVertical() ? QPoint(active.center().x(), active.top() + 3)
                                          : QPoint(active.left() + 3, active.center().y());
            QCOMPARE(img.pixelColor(probe), face);
        }
    }

    void switchingNeedsTheFocusToLeaveTheOldPage_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("the editor lets the focus go") << false;
        QTest::newRow("the editor keeps the focus") << true;
    }
    // OnChange fires once either way, but the page only changes if the focus can leave the old
    // page. When the editor takes the focus back, the old page stays active, visible and focused;
    // otherwise the focus moves to the new page's edit.
    void switchingNeedsTheFocusToLeaveTheOldPage()
    {
        QFETCH(bool, refuse);
        Fixture f(2);
        auto *edit = new TStubbornEdit(f.sheets[0]);
        edit->Refuse = refuse;
        auto *next = new QLineEdit(f.sheets[1]);
        f.Show();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        int changes = 0;
        f.pc->OnChange = [&](QObject *) { ++changes; };
        f.pc->SetActivePage(f.sheets[1]);
        QCOMPARE(changes, 1);
        QCOMPARE(f.pc->ActivePage(), refuse ? f.sheets[0] : f.sheets[1]);
        QCOMPARE(f.window.focusWidget(), refuse ? static_cast<QWidget *>(edit) : next);
        QCOMPARE(f.sheets[0]->isVisible(), refuse);
        // Set to false so the editor lets the focus go while the window is torn down.
        edit->Refuse = false;
    }

    // The control's accessible children are its tabs first and then its pages as widgets: two tabs
    // here, since Page 2's is hidden, plus all three pages. Tab names drop the accelerator "&" and
    // turn "&&" into "&".
    void screenReadersSeeTabsAndThePage()
    {
        Fixture f(3, kstsTabs);
        f.sheets[1]->SetCaption("&Second && last");
        f.sheets[2]->SetTabVisible(false);
        f.Show();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(f.pc);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::PageTabList);
        // The two tabs, then the three pages as child widgets.
        QCOMPARE(a->childCount(), 2 + 3);
        QAccessibleInterface *second = a->child(1);
        QCOMPARE(second->role(), QAccessible::PageTab);
        QCOMPARE(second->text(QAccessible::Name), QString("Second & last"));
        QCOMPARE(a->indexOfChild(second), 1);
        QCOMPARE(second->parent(), a);
        QVERIFY(a->child(0)->state().selected);
        QVERIFY(!second->state().selected);
        // Tab rectangles are reported in screen coordinates, mapped from the control's own.
        QCOMPARE(second->rect(),
            QRect(f.pc->mapToGlobal(f.pc->TabLayout().Tabs[1].Rect.topLeft()),
                f.pc->TabLayout().Tabs[1].Rect.size()));
        QCOMPARE(a->childAt(second->rect().center().x(), second->rect().center().y()), second);
        // The press action is expected to activate the tab's page, as a click would.
        second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.pc->ActivePage(), f.sheets[1]);
        QVERIFY(second->state().selected);
        // A page gone takes its tab with it.
        delete f.sheets[1];
        QCOMPARE(a->childCount(), 1 + 2);
        // After the delete, the old interface may either be invalid or simply no longer be found
        // among the children; both outcomes are accepted.
        QVERIFY(!second->isValid() || a->indexOfChild(second) < 0);
    }

    // DockControl returns nullptr until DockSite is on. After that it wraps the control in a new,
    // active sheet whose caption follows the first line of the control's window title and whose
    // tab shows and hides with the control. Docking the same control again returns the existing
    // sheet.
    void dockedControlsGetSheetsThatFollowThem()
    {
        Fixture f(1);
        auto *tool = new QWidget;
        tool->setWindowTitle("Tool window\nsecond line");
        QCOMPARE(f.pc->DockControl(tool), nullptr);
        f.pc->SetDockSite(true);
        TksTabSheet *sheet = f.pc->DockControl(tool);
        QVERIFY(sheet);
        QCOMPARE(f.pc->PageCount(), 2);
        QCOMPARE(f.pc->ActivePage(), sheet);
        QCOMPARE(sheet->DockedControl(), tool);
        QCOMPARE(tool->parentWidget(), sheet);
        QCOMPARE(sheet->Caption(), QString("Tool window"));
        tool->setWindowTitle("Renamed");
        QCOMPARE(sheet->Caption(), QString("Renamed"));
        tool->hide();
        QVERIFY(!sheet->TabVisible());
        tool->show();
        QVERIFY(sheet->TabVisible());
        QCOMPARE(f.pc->DockControl(tool), sheet);
        // The control destroyed elsewhere takes its sheet with it.
        QPointer<TksTabSheet> guard(sheet);
        delete tool;
        // Waits, since the sheet may be deleted later through the event loop rather than during
        // the delete itself.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(f.pc->PageCount(), 1);
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);
    }

    // how is the gesture made on the docked sheet's tab, and ends is where the tool must be
    // afterwards.
    void dockedControlsLeaveByTheirTab_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("ends"); // "floating", "other site", "docked"
        QTest::newRow("double-click floats") << "double-click" << int(kstsTabs) << "floating";
        QTest::newRow("dragged out floats") << "drag out" << int(kstsFlat) << "floating";
        QTest::newRow("dragged onto another site docks there")
            << "drag to site" << int(kstsTabs) << "other site";
        QTest::newRow("dropped on its own tabs stays") << "drag home" << int(kstsTabs) << "docked";
        QTest::newRow("Esc cancels the drag") << "escape" << int(kstsFlat) << "docked";
        QTest::newRow("button style does not drag") << "drag out" << int(kstsButtons) << "docked";
    }
    // The window is widened to make room for a second dock site at x 300, beside the fixture's
    // control.
    void dockedControlsLeaveByTheirTab()
    {
        QFETCH(QString, how);
        QFETCH(int, style);
        QFETCH(QString, ends);
        Fixture f(1, TksTabStyle(style));
        f.window.resize(520, 240);
        auto *other = new TksPageControl(&f.window);
        other->setGeometry(300, 0, 200, 200);
        other->SetDockSite(true);
        f.pc->SetDockSite(true);
        auto *tool = new QLineEdit;
        tool->setWindowTitle("Tool");
        TksTabSheet *sheet = f.pc->DockControl(tool);
        f.Show();
        const QPoint tab = f.TabCenter(sheet->TabIndex());
        QPointer<TksTabSheet> guard(sheet);
        if (how == "double-click") {
            QTest::mouseDClick(f.pc, Qt::LeftButton, {}, tab);
        } else {
            // The default drop point is 400 pixels below the tab, outside both controls and the
            // 240-pixel-high window.
            QPoint drop = tab + QPoint(0, 400);
            if (how == "drag to site")
                drop = f.pc->mapFromGlobal(other->mapToGlobal(other->rect().center()));
            else if (how == "drag home")
                drop = f.TabCenter(0);
            QTest::mousePress(f.pc, Qt::LeftButton, {}, tab);
            // A first move of 20 pixels each way comes before the move to the drop point, and for
            // the escape row the drag must be under way after these moves.
            QTest::mouseMove(f.pc, tab + QPoint(20, 20));
            QTest::mouseMove(f.pc, drop);
            if (how == "escape") {
                QVERIFY(f.pc->DraggedSheet());
                QTest::keyClick(f.pc, Qt::Key_Escape);
                QVERIFY(!f.pc->DraggedSheet());
            }
            QTest::mouseRelease(f.pc, Qt::LeftButton, {}, drop);
        }
        // Whatever the gesture, no drag may be left in progress.
        QVERIFY(!f.pc->DraggedSheet());
        if (ends == "docked") {
            QVERIFY(guard);
            QCOMPARE(f.pc->SheetOfDockedControl(tool), sheet);
            return;
        }
        // Once the tool has left, its sheet is expected to be deleted, possibly later through the
        // event loop, leaving only the fixture's Page 0.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(f.pc->PageCount(), 1);
        QCOMPARE(f.pc->ActivePage(), f.sheets[0]);
        if (ends == "floating") {
            QVERIFY(tool->isWindow());
            QVERIFY(tool->isVisible());
            // The floating tool is deleted here so it does not outlive the test.
            delete tool;
        } else {
            QVERIFY(other->SheetOfDockedControl(tool));
            QCOMPARE(other->ActivePage(), other->SheetOfDockedControl(tool));
        }
    }
};

QTEST_MAIN(tst_TksPageControl)
#include "tst_TksPageControl.moc"
