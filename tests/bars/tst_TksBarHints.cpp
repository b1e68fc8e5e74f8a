// Tool tip timing and text: the 1000 ms delay, the quick re-show for 400 ms after the pointer
// moved on, the 10 s lifetime, shortcuts in hints, disabled items, and the window's place.
// The delays are fired directly, so nothing here waits.

#include "Fixture.h"
#include "bars/presentation/ksBarHint.h"

#include <QTest>

namespace {

// Builds one "Standard" bar with two linked buttons. "New" has a two-part hint and the Ctrl+N
// shortcut, and "Open" has a plain hint. The pointer is pinned and always reported as still over
// the item, so firing the show timer is enough to put a hint up.
struct HintFixture : BarFixture
{
    HintFixture()
    {
        TksBar *bar = AddBar(QStringLiteral("Standard"));
        newButton = AddItem(QStringLiteral("bNew"));
        newButton->SetHint(QStringLiteral("New|Creates a new document"));
        newButton->SetShortCutSequence(QKeySequence(QStringLiteral("Ctrl+N")));
        open = AddItem(QStringLiteral("bOpen"));
        open->SetHint(QStringLiteral("Open"));
        newLink = Link(bar->ItemLinks(), newButton);
        openLink = Link(bar->ItemLinks(), open);
        // The pointer stays at (100, 100). The first test expects the window at (100, 120), which
        // is 20 pixels below this point.
        hints.PointerPos = [] { return QPoint(100, 100); };
        hints.StillUnderPointer = [](TksBarItemLink *) { return true; };
    }
    // The hints object comes from Instance() and outlives each fixture. Its state must be cleared
    // here: the manager is detached, quick re-show mode is ended by firing its timer, and the
    // pointer callback is dropped. Without this the next test would start in leftover state.
    ~HintFixture()
    {
        hints.ManagerGone(manager);
        hints.QuickReshowTimer().Fire();
        hints.StillUnderPointer = nullptr;
    }
    // A reference to the shared instance, not a copy, so the fixture's calls change the same state
    // that later fixtures see.
    TksBarHints &hints = TksBarHints::Instance();
    TksBarButton *newButton, *open;
    TksBarItemLink *newLink, *openLink;
};

} // namespace

class tst_TksBarHints : public QObject
{
    Q_OBJECT

private slots:
    void showsAfterTheDelayAndHidesAfterTenSeconds()
    {
        HintFixture f;
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        QVERIFY(f.hints.ShowTimer().IsActive());
        QCOMPARE(f.hints.ShowTimer().Interval(), 1000);
        QVERIFY(!f.hints.Window()->isVisible());
        // The same timer serves both phases. Firing it at its 1000 ms interval shows the hint and
        // re-arms it at 10000 ms. Firing it a second time hides the hint and leaves the timer
        // stopped.
        f.hints.ShowTimer().Fire();
        QVERIFY(f.hints.HintShown());
        QVERIFY(f.hints.Window()->isVisible());
        QCOMPARE(f.hints.Window()->Text(), QStringLiteral("New"));
        QCOMPARE(f.hints.Window()->pos(), QPoint(100, 120));
        QCOMPARE(f.hints.ShowTimer().Interval(), 10000);
        f.hints.ShowTimer().Fire();
        QVERIFY(!f.hints.Window()->isVisible());
        QVERIFY(!f.hints.HintShown());
        QVERIFY(!f.hints.ShowTimer().IsActive());
    }

    void managerCustomizingOrGoneHidesItsHint_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("customizing starts") << false;
        QTest::newRow("manager destroyed") << true;
    }
    void managerCustomizingOrGoneHidesItsHint()
    {
        QFETCH(bool, destroy);
        HintFixture f;
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        f.hints.ShowTimer().Fire();
        QVERIFY(f.hints.Window()->isVisible());
        // The destroy row drops the whole form. The other row only switches the manager into
        // customizing, and both must hide a visible hint at once.
        if (destroy)
            f.form.reset();
        else
            f.manager->SetCustomizing(true);
        QVERIFY(!f.hints.Window()->isVisible());
        QVERIFY(!f.hints.ShowTimer().IsActive());
        // A pending hint is dropped as well.
        if (!destroy) {
            // Customizing is switched off so a new hint can be armed. Switching it back on must
            // cancel that pending hint. It is turned off again before the fixture's destructor
            // runs.
            f.manager->SetCustomizing(false);
            f.hints.UpdateHint(f.manager, true, {}, f.openLink);
            QVERIFY(f.hints.ShowTimer().IsActive());
            f.manager->SetCustomizing(true);
            QVERIFY(!f.hints.ShowTimer().IsActive());
            f.manager->SetCustomizing(false);
        }
    }

    void nextHintShowsAtOnceThenTheDelayReturns()
    {
        HintFixture f;
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        f.hints.ShowTimer().Fire();
        // Straight from one button to the next: the window is up, the hint follows at once.
        f.hints.UpdateHint(f.manager, true, {}, f.openLink);
        QCOMPARE(f.hints.Window()->Text(), QStringLiteral("Open"));
        QVERIFY(f.hints.Window()->isVisible());
        // Onto something without a hint: hidden, and for 400 ms the next one is immediate.
        f.hints.UpdateHint(f.manager, true);
        QVERIFY(!f.hints.Window()->isVisible());
        QVERIFY(f.hints.QuickReshow());
        QCOMPARE(f.hints.QuickReshowTimer().Interval(), 400);
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        QVERIFY(f.hints.Window()->isVisible());
        // After the 400 ms the full delay applies again.
        f.hints.UpdateHint(f.manager, true);
        // Firing the 400 ms timer ends quick re-show mode, so the next item waits for the show
        // timer again.
        f.hints.QuickReshowTimer().Fire();
        QVERIFY(!f.hints.QuickReshow());
        f.hints.UpdateHint(f.manager, true, {}, f.openLink);
        QVERIFY(!f.hints.Window()->isVisible());
        QVERIFY(f.hints.ShowTimer().IsActive());
    }

    void hidingWithoutShowDoesNotArmQuickReshow()
    {
        HintFixture f;
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        f.hints.ShowTimer().Fire();
        // The same call as the "nothing under the pointer" case, but with false as the second
        // argument. The window hides, and quick re-show stays off.
        f.hints.UpdateHint(f.manager, false);
        QVERIFY(!f.hints.Window()->isVisible());
        QVERIFY(!f.hints.QuickReshow());
    }

    void hintText_data()
    {
        QTest::addColumn<bool>("shortCutInHint");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("disabledHints");
        QTest::addColumn<QString>("expected");
        // The expected text uses NativeText, so it matches how the platform spells Ctrl+N.
        const QString shortcut = QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText);
        // "New|Creates a new document" yields only the part before '|'. A shortcut is appended in
        // parentheses, as in "New (Ctrl+N)". A disabled item gives an empty text when hints for
        // disabled items are off.
        QTest::newRow("short part of the hint") << false << true << true << "New";
        QTest::newRow("with the shortcut")
            << true << true << true << QStringLiteral("New (%1)").arg(shortcut);
        QTest::newRow("disabled item, hints for disabled on") << false << false << true << "New";
        QTest::newRow("disabled item, hints for disabled off") << false << false << false << "";
    }
    void hintText()
    {
        QFETCH(bool, shortCutInHint);
        QFETCH(bool, enabled);
        QFETCH(bool, disabledHints);
        QFETCH(QString, expected);
        HintFixture f;
        f.manager->SetShowShortCutInHint(shortCutInHint);
        f.manager->SetShowHintForDisabledItems(disabledHints);
        f.newButton->SetEnabled(enabled);
        // The static text builder is checked first. Then the same link goes through the show path,
        // where an empty text means no hint appears at all.
        QCOMPARE(TksBarHints::ItemHintText(f.newLink, f.manager), expected);
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        f.hints.ShowTimer().Fire();
        QCOMPARE(f.hints.HintShown(), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(f.hints.Window()->Text(), expected);
    }

    void fixedTextsAndSwitches()
    {
        HintFixture f;
        // A fixed text passed without a link is shown word for word.
        f.hints.UpdateHint(f.manager, true, QStringLiteral("Expand (Ctrl-Down)"));
        f.hints.ShowTimer().Fire();
        QCOMPARE(f.hints.Window()->Text(), QStringLiteral("Expand (Ctrl-Down)"));
        f.hints.HideHint();
        // With hints turned off, or later while customizing, UpdateHint does not even start the
        // delay.
        f.manager->SetShowHint(false);
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        QVERIFY(!f.hints.ShowTimer().IsActive());
        f.manager->SetShowHint(true);
        f.manager->SetCustomizing(true);
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        QVERIFY(!f.hints.ShowTimer().IsActive());
    }

    void pointerMovedOffTheItemShowsNothing()
    {
        HintFixture f;
        // The pointer has left the item by the time the delay fires, so nothing is shown.
        f.hints.StillUnderPointer = [](TksBarItemLink *) { return false; };
        f.hints.UpdateHint(f.manager, true, {}, f.newLink);
        f.hints.ShowTimer().Fire();
        QVERIFY(!f.hints.HintShown());
    }

    void windowPlacement_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("expected");
        // Work area 800x600, hint 120x20. At x = 750 the right end would be 870, so the hint ends
        // at 800 and starts at 680. At y = 590 the bottom would be 610, so the hint goes 50 above
        // the point, to 540. A negative x is clamped to 0.
        QTest::newRow("fits") << QPoint(100, 100) << QRect(100, 100, 120, 20);
        QTest::newRow("right edge: ends there") << QPoint(750, 100) << QRect(680, 100, 120, 20);
        QTest::newRow("bottom edge: 50 above the point") << QPoint(100, 590) << QRect(100, 540, 120, 20);
        QTest::newRow("left of the area") << QPoint(-30, 100) << QRect(0, 100, 120, 20);
    }
    void windowPlacement()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, expected);
        QCOMPARE(TksBarHintWindow::HintBounds(point, QSize(120, 20), QRect(0, 0, 800, 600)), expected);
    }

    void longTextWrapsWithinTheWorkArea()
    {
        const QFont font(QStringLiteral("Sans"), 9);
        const QString text = QString(QStringLiteral("word ")).repeated(200);
        // The text is 200 repeated words. At most 400 pixels wide, it must wrap to more than three
        // lines.
        const QSize s = TksBarHintWindow::HintSize(text, font, 400);
        QVERIFY(s.width() <= 400);
        QVERIFY(s.height() > 3 * QFontMetrics(font).height());
        const QSize one = TksBarHintWindow::HintSize(QStringLiteral("New"), font, 400);
        // A single line is one font height plus 6 pixels.
        QCOMPARE(one.height(), QFontMetrics(font).height() + 6);
    }
};

QTEST_MAIN(tst_TksBarHints)
#include "tst_TksBarHints.moc"
