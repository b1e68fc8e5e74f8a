// The mark of a cut toolbar: its hint and hover timer, and the quick bar it drops with the
// links that do not fit: what it holds, where it opens, how clicks run and close it.

#include "ScreenForm.h"

#include "bars/presentation/ksBarHint.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QWheelEvent>
#include <QtTest>

namespace {

// A toolbar of ten buttons in a form too narrow for them.
struct CutBar : ScreenForm
{
    // Ten buttons in a form 170 wide cannot all fit, so the toolbar is cut and shows a mark;
    // Settle runs before the control is read, so the layout exists when it is.
    explicit CutBar(TksBarManagerStyle Style = bmsEnhanced)
        : ScreenForm(Style, 170)
    {
        bar = AddBar("Tools", 10);
        bar->SetUseRecentItems(false);
        Settle();
        control = Control(bar);
    }
    // Presses the mouse at the centre of the mark, in the control's own coordinates.
    void PressMark() { Send(control, QEvent::MouseButtonPress, control->MarkRect().center()); }
    TksBar *bar;
    TksBarControl *control;
};

} // namespace

class tst_TksBarQuickControl : public QObject
{
    Q_OBJECT

private slots:
    // Qt's test mode points QStandardPaths at test locations, away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Closes any quick bar, lets pending deletions and events run, and hides the hint, so every
    // test starts with none open.
    void cleanup()
    {
        TksBarQuickControl::Close();
        ScreenForm::Settle();
        TksBarHints::Instance().HideHint();
    }
    void pressingTheMarkDropsTheLinksThatDoNotFit();
    void pressingTheMarkAgainClosesIt();
    void clickOnAQuickLinkRunsItAndCloses();
    void clicksElsewhereClose_data();
    void clicksElsewhereClose();
    void oneQuickBarAtATime();
    void hidingTheOwnerClosesIt();
    void standardMarkIsNotAButton();
    void placementBesideTheMark_data();
    void placementBesideTheMark();
    void markAsksForItsHint_data();
    void markAsksForItsHint();
    void floatingMarkTimerNoticesThePointerLeaving();
    void floatingCaptionMarkDropsBelowItself();
};

void tst_TksBarQuickControl::pressingTheMarkDropsTheLinksThatDoNotFit()
{
    CutBar f;
    QVERIFY(f.control->Truncated());
    const QList<TksBarItemLink *> marked = f.control->MarkLinks();
    QVERIFY(marked.size() >= 3);
    const int bars = f.manager->Bars()->Count();
    f.PressMark();
    // MarkState is 2 while the mark's quick bar is open, 1 while the mark is hot and 0 otherwise,
    // as the tests below check.
    QCOMPARE(f.control->MarkState(), 2);
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    QVERIFY(quick && quick->isVisible() && quick->isWindow());
    QCOMPARE(quick->OwnerControl(), f.control);
    // Copies of exactly the links that did not fit, each standing for its original, then the
    // customizing entry.
    TksBarItemLinks *links = quick->QuickLinks();
    // One copy for each link that did not fit, plus the customizing entry at the end.
    QCOMPARE(links->Count(), marked.size() + 1);
    TksBarItemLink *entry = links->Items(links->Count() - 1);
    QCOMPARE(entry->Item()->Caption(), QStringLiteral("&Add or Remove Buttons"));
    QVERIFY(entry->BeginGroup());
    for (int i = 0; i < marked.size(); ++i) {
        QCOMPARE(links->Items(i)->OriginalLink.data(), marked.at(i));
        QCOMPARE(links->Items(i)->Item(), marked.at(i)->Item());
        QVERIFY(!links->Items(i)->ItemRect.isEmpty());
    }
    // Over a hidden temporary bar that is none of the manager's.
    QVERIFY(quick->TemporaryBar()->Hidden());
    QVERIFY(!quick->TemporaryBar()->AllowQuickCustomizing());
    QCOMPARE(f.manager->Bars()->Count(), bars);
    QVERIFY(!quick->FloatingWindow());
    // The layout of a floating bar offered no length: as wide as its widest link (the entry),
    // the copies in lines of that width, the entry on a line of its own; right-aligned below
    // the mark.
    for (int i = 0; i + 1 < links->Count(); ++i) {
        QVERIFY(links->Items(i)->ItemRect.right() <= entry->ItemRect.right());
        QVERIFY(links->Items(i)->ItemRect.bottom() < entry->ItemRect.top());
    }
    // The quick bar's top row is one pixel below the mark's bottom, and the two share their right
    // edge.
    const QRect mark = TksBarQuickControl::MarkOnScreen(f.control);
    QCOMPARE(quick->geometry().top(), mark.bottom() + 1);
    QCOMPARE(quick->geometry().right(), mark.right());
}

void tst_TksBarQuickControl::pressingTheMarkAgainClosesIt()
{
    CutBar f;
    f.PressMark();
    QPointer<TksBarQuickControl> quick = TksBarQuickControl::Current();
    QVERIFY(quick);
    QPointer<TksBar> temporary = quick->TemporaryBar();
    // The second press closes the quick bar; the mark falls back to 1, not 0, because the pointer
    // is still on it.
    f.PressMark();
    QCOMPARE(f.control->MarkState(), 1);
    QVERIFY(!TksBarQuickControl::Current());
    QVERIFY(!quick->isVisible());
    // The quick bar and its temporary bar are deleted only once pending events run, so both
    // QPointers turn null only after Settle.
    ScreenForm::Settle();
    QVERIFY(!quick);
    QVERIFY(!temporary);
    // A double-click toggles as a press does.
    ScreenForm::Send(f.control, QEvent::MouseButtonDblClick, f.control->MarkRect().center());
    QCOMPARE(f.control->MarkState(), 2);
    QVERIFY(TksBarQuickControl::Current());
}

// Clicking a copy closes the quick bar before the button's OnClick runs, adds one to the original
// link's UseCount and leaves the mark at 0.
void tst_TksBarQuickControl::clickOnAQuickLinkRunsItAndCloses()
{
    CutBar f;
    f.PressMark();
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    TksBarItemLink *copy = quick->QuickLinks()->Items(0);
    TksBarItemLink *original = copy->OriginalLink;
    auto *button = qobject_cast<TksBarButton *>(copy->Item());
    int clicks = 0;
    bool quickBarWasOpen = true;
    button->OnClick = [&](QObject *Sender) {
        QCOMPARE(Sender, button);
        ++clicks;
        quickBarWasOpen = TksBarQuickControl::Current() != nullptr;
    };
    const int used = original->UseCount;
    ScreenForm::Click(quick, copy->ItemRect.center());
    QCOMPARE(clicks, 1);
    QVERIFY2(!quickBarWasOpen, "the quick bar closes before the item runs");
    QCOMPARE(original->UseCount, used + 1);
    QCOMPARE(f.control->MarkState(), 0);
    ScreenForm::Settle();
    QVERIFY(!TksBarQuickControl::Current());
}

// Each row names where the event goes, which event it is and whether the quick bar should close.
void tst_TksBarQuickControl::clicksElsewhereClose_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("closes");
    QTest::newRow("press on the form") << "form" << int(QEvent::MouseButtonPress) << true;
    QTest::newRow("double-click on the form") << "form" << int(QEvent::MouseButtonDblClick) << true;
    QTest::newRow("wheel over the form") << "form" << int(QEvent::Wheel) << true;
    QTest::newRow("press on a link of the owner") << "owner" << int(QEvent::MouseButtonPress) << true;
    // A press on the quick bar's own frame at (1, 1) is the one row that leaves it open.
    QTest::newRow("press on the quick bar's frame") << "quick" << int(QEvent::MouseButtonPress) << false;
    QTest::newRow("right press on the mark") << "mark" << int(QEvent::MouseButtonPress) << true;
}

void tst_TksBarQuickControl::clicksElsewhereClose()
{
    QFETCH(QString, where);
    QFETCH(int, event);
    QFETCH(bool, closes);
    CutBar f;
    f.PressMark();
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    QVERIFY(quick);
    QWidget *target = f.form.get();
    QPoint at(300, 300);
    // The left button is the default; only the mark row uses the right one.
    Qt::MouseButton button = Qt::LeftButton;
    if (where == "owner") {
        target = f.control;
        at = f.bar->ItemLinks()->Items(0)->ItemRect.center();
    } else if (where == "quick") {
        target = quick;
        at = QPoint(1, 1);
    } else if (where == "mark") {
        target = f.control;
        at = f.control->MarkRect().center();
        button = Qt::RightButton;
    }
    if (event == QEvent::Wheel) {
        // A wheel event turned one notch (angle delta 120) away from the user, with no buttons or
        // modifiers held.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    } else {
        ScreenForm::Send(target, QEvent::Type(event), at, button);
    }
    // Both checks must agree: the quick bar is gone exactly when the row expects it to close, and
    // the mark is 2 exactly when it stays open.
    QCOMPARE(TksBarQuickControl::Current() == nullptr, closes);
    QCOMPARE(f.control->MarkState() == 2, !closes);
}

// A second bar with ten buttons, alone on row 1, is cut as well; pressing its mark while the first
// quick bar is open moves the quick bar to it and sets the first mark back to 0.
void tst_TksBarQuickControl::oneQuickBarAtATime()
{
    CutBar f;
    TksBar *second = f.AddBar("More", 10);
    second->SetUseRecentItems(false);
    // The bar is hidden while its row and OneOnRow change and shown again afterwards.
    second->SetVisible(false);
    second->SetRow(1);
    second->SetOneOnRow(true);
    second->SetVisible(true);
    ScreenForm::Settle();
    TksBarControl *other = ScreenForm::Control(second);
    QVERIFY(other->Truncated());
    f.PressMark();
    ScreenForm::Send(other, QEvent::MouseButtonPress, other->MarkRect().center());
    QCOMPARE(other->MarkState(), 2);
    QCOMPARE(f.control->MarkState(), 0);
    QCOMPARE(TksBarQuickControl::Current()->OwnerControl(), other);
    ScreenForm::Settle();
    int open = 0;
    // Counts visible top-level quick bars after Settle, so a closed one that is still waiting for
    // deletion does not count.
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<TksBarQuickControl *>(w) && w->isVisible() ? 1 : 0;
    QCOMPARE(open, 1);
}

// Hiding the bar that owns the quick bar closes the quick bar at once, before any Settle.
void tst_TksBarQuickControl::hidingTheOwnerClosesIt()
{
    CutBar f;
    f.PressMark();
    QVERIFY(TksBarQuickControl::Current());
    f.bar->SetVisible(false);
    QVERIFY(!TksBarQuickControl::Current());
    ScreenForm::Settle();
}

// In the standard style the cut bar still has a mark rectangle, but neither a move nor a press
// changes its state or opens a quick bar.
void tst_TksBarQuickControl::standardMarkIsNotAButton()
{
    CutBar f(bmsStandard);
    QVERIFY(f.control->Truncated());
    QVERIFY(!f.control->MarkRect().isEmpty());
    ScreenForm::Send(f.control, QEvent::MouseMove, f.control->MarkRect().center());
    QCOMPARE(f.control->MarkState(), 0);
    f.PressMark();
    QCOMPARE(f.control->MarkState(), 0);
    QVERIFY(!TksBarQuickControl::Current());
}

void tst_TksBarQuickControl::placementBesideTheMark_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("style");
    QTest::addColumn<QRect>("mark");
    // Docked top: the mark's right edge is 300 + 11 - 1 = 310, so a width of 60 puts the left at
    // 251, and the top is the mark's bottom 31 + 1 = 32.
    QTest::addColumn<QRect>("expected");
    // Work area 0,0 1000x700; the quick bar is 60 x 100.
    QTest::newRow("docked top: right-aligned below")
        << int(dsTop) << int(bmsEnhanced) << QRect(300, 10, 11, 22) << QRect(251, 32, 60, 100);
    // Vertical dock: the left is the mark's right edge 26 + 1 = 27, and the top matches the mark's
    // top, 300.
    QTest::newRow("vertical side: at the top-right")
        << int(dsLeft) << int(bmsEnhanced) << QRect(5, 300, 22, 11) << QRect(27, 300, 60, 100);
    // Flat floating: the left is the mark's left, 300, and the top is 10 + 16 = 26.
    QTest::newRow("floating flat: left-aligned below")
        << int(dsNone) << int(bmsFlat) << QRect(300, 10, 16, 16) << QRect(300, 26, 60, 100);
    // Enhanced floating: the right edges align at 300 + 13 - 1 = 312, so the left is 312 - 59 =
    // 253.
    QTest::newRow("floating enhanced: right-aligned below")
        << int(dsNone) << int(bmsEnhanced) << QRect(300, 10, 13, 16) << QRect(253, 26, 60, 100);
    // Right-aligned, the left would be 30 - 59 = -29, so it is moved to the work area's left edge,
    // 0.
    QTest::newRow("near the left edge: kept inside")
        << int(dsTop) << int(bmsFlat) << QRect(20, 10, 11, 22) << QRect(0, 32, 60, 100);
    // Opening to the mark's right, at 992, would end past 1000, so it opens to the left instead:
    // 970 - 60 = 910.
    QTest::newRow("right side near the screen's edge: flips to the mark's left")
        << int(dsRight) << int(bmsEnhanced) << QRect(970, 300, 22, 11) << QRect(910, 300, 60, 100);
    // Below the mark there are not 100 pixels left in 700, so it opens above: 670 - 100 = 570,
    // still right-aligned at 251.
    QTest::newRow("bottom dock: above the mark")
        << int(dsBottom) << int(bmsEnhanced) << QRect(300, 670, 11, 22) << QRect(251, 570, 60, 100);
}

void tst_TksBarQuickControl::placementBesideTheMark()
{
    QFETCH(int, side);
    QFETCH(int, style);
    QFETCH(QRect, mark);
    QFETCH(QRect, expected);
    QCOMPARE(TksBarQuickControl::Placement(mark, QSize(60, 100), TksBarDockingStyle(side),
                 TksBarManagerStyle(style), QRect(0, 0, 1000, 700)),
        expected);
}

// For each style, whether the menu system is in menu mode, and whether a move onto the mark should
// make it hot and start the hint timer.
void tst_TksBarQuickControl::markAsksForItsHint_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("menuMode");
    QTest::addColumn<bool>("hint");
    QTest::newRow("enhanced") << int(bmsEnhanced) << false << true;
    QTest::newRow("flat") << int(bmsFlat) << false << true;
    QTest::newRow("not in menu mode") << int(bmsEnhanced) << true << false;
}

void tst_TksBarQuickControl::markAsksForItsHint()
{
    QFETCH(int, style);
    QFETCH(bool, menuMode);
    QFETCH(bool, hint);
    CutBar f {TksBarManagerStyle(style)};
    TksBarHints &hints = TksBarHints::Instance();
    // The hints read the pointer from this function, so they see it on the mark without a real
    // cursor.
    hints.PointerPos = [&f] { return f.control->mapToGlobal(f.control->MarkRect().center()); };
    if (menuMode)
        TksMenuSystem::Instance().AcceleratorHit(f.bar->ItemLinks()->Items(0), false);
    ScreenForm::Send(f.control, QEvent::MouseMove, f.control->MarkRect().center());
    QCOMPARE(f.control->MarkState(), hint ? 1 : 0);
    QCOMPARE(hints.ShowTimer().IsActive(), hint);
    if (hint) {
        // Fire runs the timer's timeout at once, with no waiting.
        hints.ShowTimer().Fire();
        QVERIFY(hints.HintShown());
        QCOMPARE(hints.Window()->Text(), QStringLiteral("More Buttons"));
        // Pressing the mark drops it and closes the hint.
        f.PressMark();
        QVERIFY(!hints.HintShown());
        QVERIFY(!hints.Window()->isVisible());
    }
    // Docked bars get a leave of their own: no timer.
    QVERIFY(!f.control->MarkTimer().IsActive());
    // Leaves menu mode so that the next row starts outside it.
    TksMenuSystem::Instance().CloseAll();
}

// On a floating bar the mark sits in the window's caption, and a 50 ms timer polls PointerPos to
// notice the pointer leaving even when the window sees no move.
void tst_TksBarQuickControl::floatingMarkTimerNoticesThePointerLeaving()
{
    ScreenForm f(bmsFlat);
    TksBar *bar = f.AddBar("Floating", 3, dsNone);
    TksBarControl *c = ScreenForm::Control(bar);
    TksBarFloatingWindow *window = c->FloatingWindow();
    QVERIFY(window && !window->MarkRect().isEmpty());
    QPoint pointer = window->mapToGlobal(window->MarkRect().center());
    TksBarHints::Instance().PointerPos = [&pointer] { return pointer; };
    ScreenForm::Send(window, QEvent::MouseMove, window->MarkRect().center());
    QCOMPARE(c->MarkState(), 1);
    QVERIFY(c->MarkTimer().IsActive());
    QCOMPARE(c->MarkTimer().Interval(), 50);
    // Still on the mark: nothing changes.
    c->MarkTimer().Fire();
    QCOMPARE(c->MarkState(), 1);
    QVERIFY(c->MarkTimer().IsActive());
    // The pointer went off the caption without a move the window saw.
    pointer = window->mapToGlobal(QPoint(window->width() / 2, window->height() - 2));
    c->MarkTimer().Fire();
    QCOMPARE(c->MarkState(), 0);
    QVERIFY(!c->MarkTimer().IsActive());
    // A hidden bar loses its hot mark as well.
    pointer = window->mapToGlobal(window->MarkRect().center());
    // Moves one pixel within the mark to make it hot again, and so to restart the timer.
    ScreenForm::Send(window, QEvent::MouseMove, window->MarkRect().center() + QPoint(1, 0));
    QCOMPARE(c->MarkState(), 1);
    // With the window hidden, the next tick resets the mark even though PointerPos still points at
    // it.
    window->hide();
    c->MarkTimer().Fire();
    QCOMPARE(c->MarkState(), 0);
}

void tst_TksBarQuickControl::floatingCaptionMarkDropsBelowItself()
{
    ScreenForm f(bmsFlat);
    TksBar *bar = f.AddBar("Floating", 3, dsNone);
    TksBarControl *c = ScreenForm::Control(bar);
    TksBarFloatingWindow *window = c->FloatingWindow();
    const QRect mark = window->MarkRect();
    // Every link fits: without customizing entries there is nothing to drop, so the mark stays
    // hot and nothing opens.
    TksBarQuickControl::SetCustomizeLinksHandler(nullptr);
    ScreenForm::Send(window, QEvent::MouseButtonPress, mark.center());
    QCOMPARE(c->MarkState(), 1);
    QVERIFY(!TksBarQuickControl::Current());
    QVERIFY(c->MarkTimer().IsActive());
    // The customizing entries fill the quick bar.
    TksBarQuickControl::SetCustomizeLinksHandler(TksBarQuickCustomization::AddCustomizingEntries);
    ScreenForm::Send(window, QEvent::MouseButtonPress, mark.center());
    QCOMPARE(c->MarkState(), 2);
    TksBarQuickControl *quick = TksBarQuickControl::Current();
    QVERIFY(quick);
    QCOMPARE(quick->QuickLinks()->Count(), 1);
    // Flat: left-aligned below the caption's mark.
    QCOMPARE(quick->geometry().topLeft(), window->mapToGlobal(mark.bottomLeft() + QPoint(0, 1)));
    // The caption's mark toggles it off again.
    ScreenForm::Send(window, QEvent::MouseButtonPress, mark.center());
    QCOMPARE(c->MarkState(), 1);
    QVERIFY(!TksBarQuickControl::Current());
}

QTEST_MAIN(tst_TksBarQuickControl)
#include "tst_TksBarQuickControl.moc"
