// Toolbars on screen: frames, truncation and the mark, wrapping in a dock, docking permission,
// the drag between docks and floating windows, menu mode from a click, the width of edits in
// customizing mode, the main menu's MDI buttons and the caption font, driven by synthetic
// mouse and key events.

#include "ScreenForm.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/ImageList.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QtTest>

namespace {

// The shared form, plus a drag driven with the left button held.
struct Form : ScreenForm
{
    using ScreenForm::ItemControl;
    using ScreenForm::ScreenForm;
    // Casts the control of link Index to TksBarItemControl with a static_cast, so the caller
    // relies on that link's control being an item control. The using-declaration above keeps the
    // base class's ItemControl overloads visible beside this one.
    static TksBarItemControl *ItemControl(TksBar *Bar, int Index)
    {
        return static_cast<TksBarItemControl *>(Bar->ItemLinks()->Items(Index)->Control());
    }
    // Builds one mouse event at Local in W's own coordinates, with the global position mapped from
    // it, and delivers it synchronously with sendEvent. A move carries no changed button while
    // presses, releases and double clicks name the left one. Buttons is the state after the event:
    // LeftButton while held, NoButton on a release.
    static void Send(QWidget *W, QEvent::Type Type, const QPoint &Local, Qt::MouseButtons Buttons)
    {
        const QPoint global = W->mapToGlobal(Local);
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(Type, Local, global, button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
    // Moves the pointer to a point of the form while the left button is held.
    void MoveTo(const QPoint &FormPos) { Send(form.get(), QEvent::MouseMove, FormPos, Qt::LeftButton); }
    // The release goes to the form rather than to the widget that took the press, so a drag must
    // end wherever the receiver lies. NoButton reports that nothing is held afterwards.
    void Release(const QPoint &FormPos)
    {
        Send(form.get(), QEvent::MouseButtonRelease, FormPos, Qt::NoButton);
    }
};

// Centre of the bar's grip in the bar's own coordinates, ready for Form::Send on that bar.
QPoint GripPoint(TksBarControl *C)
{
    return C->GripRect().center();
}

} // namespace

// Each slot builds its own Form or MdiForm, so bars, docks and managers do not carry over between
// slots. TksMenuSystem::Instance() is shared by all of them.
class tst_TksBarControl : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths lookups to test locations, so anything the bars store does
    // not touch the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void emptyBarIsOneButtonPlusFrame_data();
    void emptyBarIsOneButtonPlusFrame();
    void markInStandardOnlyWhenCut();
    void markHoldsTheLinksThatDoNotFit();
    void recentItemsFillACutBar();
    void multiLineBarWrapsInItsDock();
    void docksFollowTheirRows();
    void notDockingKeepsABarOutOfADock();
    void dragFromDockToFloatAndBack();
    void aDragCarriesOnInTheFloatingWindowUntilTheRelease();
    void ctrlKeepsTheBarFloating();
    void escapeKeepsTheLastPosition();
    void doubleClickTogglesDocking();
    void barOfEveryForbiddenSideCannotBeDragged();
    void floatingEdgeSizingSnapsToALayout();
    void floatingWindowComesBackToTheWorkArea();
    void clickOnAButtonEntersMenuModeUntilItRuns();
    void clickOnASubItemOpensItsMenuAtOnce();
    void editWidthIsDraggedInCustomizingMode_data();
    void editWidthIsDraggedInCustomizingMode();
    void mdiButtonsOfAMaximizedChild();
    void loneCloseButtonFiresTheManagersEvent_data();
    void loneCloseButtonFiresTheManagersEvent();
    void captionFontFollowsTheSystemOrTheBar();
};

// Expected sizes add a 23 x 22 button to each style's frame. Standard: 23 + 9 grip + 4 = 36 wide,
// 22 + 4 = 26 high, and no mark while the bar is uncut. Enhanced: 23 + 6 + 4 + an 11 mark = 44.
// Flat with ShowMark off: 23 + 10 = 33. All three are 26 high.
void tst_TksBarControl::emptyBarIsOneButtonPlusFrame_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("showMark");
    QTest::addColumn<QSize>("size");
    // Button 23 x 22; frame: grip + 4 across the length, 4 across the thickness.
    QTest::newRow("standard: grip 9, no mark on an uncut bar")
        << int(bmsStandard) << true << QSize(23 + 13, 26);
    QTest::newRow("enhanced: grip 6 and the quick-customizing mark")
        << int(bmsEnhanced) << true << QSize(23 + 10 + 11, 26);
    QTest::newRow("flat without mark") << int(bmsFlat) << false << QSize(23 + 10, 26);
}

// Besides the bar's size, the top dock must be exactly one bar high, because it holds a single
// row.
void tst_TksBarControl::emptyBarIsOneButtonPlusFrame()
{
    QFETCH(int, style);
    QFETCH(bool, showMark);
    QFETCH(QSize, size);
    Form f {TksBarManagerStyle(style)};
    TksBar *bar = f.manager->Bars()->Add();
    bar->SetShowMark(showMark);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    // Layout runs after the property changes, so sizes are read only after Settle.
    Form::Settle();
    TksBarControl *c = Form::Control(bar);
    QVERIFY(c);
    QCOMPARE(c->size(), size);
    QCOMPARE(f.manager->Bars()->DockControls(dsTop)->height(), size.height());
}

// At 600 pixels the six buttons fit and the standard style draws no mark. At 120 they no longer
// fit, and the mark appears as an 11 x 9 rect.
void tst_TksBarControl::markInStandardOnlyWhenCut()
{
    Form f(bmsStandard, 600);
    TksBar *bar = f.AddBar("Tools", 6);
    TksBarControl *c = Form::Control(bar);
    QVERIFY(!c->Truncated());
    QVERIFY(c->MarkRect().isEmpty());
    f.form->resize(120, 400);
    Form::Settle();
    QVERIFY(c->Truncated());
    QCOMPARE(c->MarkRect().width(), 11);
    QCOMPARE(c->MarkRect().height(), 9);
    // Enhanced: the mark is a button along the whole height, cut or not.
    f.manager->SetStyle(bmsEnhanced);
    f.form->resize(600, 400);
    Form::Settle();
    QVERIFY(!c->Truncated());
    QCOMPARE(c->MarkRect().height(), c->contentsRect().height());
}

// At 160 pixels the ten links do not fit. With recent items off, the shown links follow link
// order. A link counts as shown when its ItemRect is not empty.
void tst_TksBarControl::markHoldsTheLinksThatDoNotFit()
{
    Form f(bmsEnhanced, 160);
    TksBar *bar = f.AddBar("Tools", 10);
    bar->SetUseRecentItems(false);
    Form::Settle();
    TksBarControl *c = Form::Control(bar);
    QVERIFY(c->Truncated());
    const QList<TksBarItemLink *> marked = c->MarkLinks();
    QVERIFY(!marked.isEmpty());
    // A prefix is shown; the mark holds exactly the rest, in order.
    int shown = 0;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
        if (!bar->ItemLinks()->Items(i)->ItemRect.isEmpty())
            ++shown;
    // Shown plus marked covering every link, with the first marked link at index shown and the
    // last at 9, proves the shown links form a prefix and the mark holds the whole tail.
    QCOMPARE(shown + marked.size(), bar->ItemLinks()->Count());
    QCOMPARE(marked.first(), bar->ItemLinks()->Items(shown));
    QCOMPARE(marked.last(), bar->ItemLinks()->Items(9));
    // Every shown link lies inside the client area, left of the mark.
    for (int i = 0; i < shown; ++i)
        QVERIFY(bar->ItemLinks()->Items(i)->ItemRect.right() < c->MarkRect().left());
}

// Links 7, 8 and 9 are marked as used, so a cut bar must show them ahead of earlier links it
// drops.
void tst_TksBarControl::recentItemsFillACutBar()
{
    Form f(bmsEnhanced, 160);
    TksBar *bar = f.AddBar("Tools", 10);
    TksBarItemLinks *links = bar->ItemLinks();
    for (int i : {7, 8, 9})
        links->Items(i)->MarkUsed(true);
    // The form was built 160 wide. A different width produces a real resize, because Qt sends no
    // resize event for an unchanged size, and the bar lays out again after the used marks changed.
    f.form->resize(159, 400);
    Form::Settle();
    const QList<TksBarItemLink *> shown = links->ShownLinks();
    QVERIFY(shown.size() < 10);
    for (int i : {7, 8, 9})
        QVERIFY2(shown.contains(links->Items(i)), qPrintable(QString::number(i)));
    for (TksBarItemLink *link : shown)
        QVERIFY(!link->ItemRect.isEmpty());
}

// At 140 pixels eight links cut a single-line bar. Multi-line wrapping must show them all instead.
void tst_TksBarControl::multiLineBarWrapsInItsDock()
{
    Form f(bmsEnhanced, 140);
    TksBar *bar = f.AddBar("Wrap", 8);
    TksBarControl *c = Form::Control(bar);
    const int oneLine = c->height();
    bar->SetMultiLine(true);
    Form::Settle();
    QVERIFY(!c->Truncated());
    // Each line's content is oneLine minus the 4-pixel frame across the thickness. With oneLine =
    // 26, two lines need at least 2 * 22 = 44 pixels.
    QVERIFY(c->height() >= 2 * (oneLine - 4));
    // Lines are counted from 1, and each control flagged WrapBefore starts a further line.
    int lines = 1;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i) {
        auto *ic = static_cast<TksBarItemControl *>(bar->ItemLinks()->Items(i)->Control());
        QVERIFY(ic);
        QVERIFY(c->contentsRect().contains(ic->ItemRect()));
        lines += ic->WrapBefore ? 1 : 0;
    }
    QVERIFY(lines >= 2);
    QCOMPARE(f.manager->Bars()->DockControls(dsTop)->height(), c->height());
    // A wider form takes the bar back to one line, and the dock shrinks with it.
    f.form->resize(900, f.form->height());
    Form::Settle();
    QCOMPARE(c->height(), oneLine);
    QCOMPARE(f.manager->Bars()->DockControls(dsTop)->height(), oneLine);
}

// Bar B is hidden before its placement changes and shown afterwards, so it is placed from its
// OneOnRow and Row properties, not from where it lay.
void tst_TksBarControl::docksFollowTheirRows()
{
    Form f(bmsEnhanced, 600);
    TksBar *a = f.AddBar("A", 2);
    TksBar *b = f.AddBar("B", 2);
    // Placed from its properties: a row of its own after the first.
    b->SetVisible(false);
    b->SetOneOnRow(true);
    b->SetRow(1);
    b->SetVisible(true);
    Form::Settle();
    TksDockControl *top = f.manager->Bars()->DockControls(dsTop);
    QCOMPARE(f.presentation->Rows(top).RowCount(), 2);
    // Two rows stacked: the top dock is as high as both bars together.
    QCOMPARE(top->height(), Form::Control(a)->height() + Form::Control(b)->height());
    // The bottom dock keeps its bottom edge while it grows.
    TksBar *status = f.AddBar("Status", 1, dsBottom);
    Form::Settle();
    TksDockControl *bottom = f.manager->Bars()->DockControls(dsBottom);
    // QRect::bottom() is top + height - 1, so a dock flush with the form's lower edge has bottom()
    // equal to the form's height minus 1.
    QCOMPARE(bottom->geometry().bottom(), f.form->height() - 1);
    QCOMPARE(Form::Control(status)->parentWidget(), bottom);
    // The bar's placement went back into its properties.
    QCOMPARE(b->Row(), 1);
    QCOMPARE(b->DockedDockingStyle(), dsTop);
}

// FindDock answers which side a bar would dock on at a global point, in the first member of its
// result. A refusal can come from the bar's NotDocking, the manager's NotDocking, a dock control's
// AllowDocking or the OnDocking handler.
void tst_TksBarControl::notDockingKeepsABarOutOfADock()
{
    Form f(bmsEnhanced, 600);
    TksBar *bar = f.AddBar("Tools", 3);
    TksDockControl *left = f.manager->Bars()->DockControls(dsLeft);
    TksDockControl *bottom = f.manager->Bars()->DockControls(dsBottom);
    const QPoint overLeft = left->mapToGlobal(QPoint(5, 100));
    QCOMPARE(f.presentation->FindDock(bar, overLeft).first, dsLeft);
    bar->SetNotDocking(DockingStyleSet(dsLeft));
    QCOMPARE(f.presentation->FindDock(bar, overLeft).first, dsNone);
    f.manager->SetNotDocking(DockingStyleSet(dsBottom));
    QCOMPARE(f.presentation->FindDock(bar, bottom->mapToGlobal(QPoint(100, 0))).first, dsNone);
    // A placed dock control decides for itself, and OnDocking has the last word.
    auto *placed = new TksBarDockControl(f.form.get());
    placed->SetAlign(dalBottom);
    placed->SetBarManager(f.manager);
    Form::Settle();
    QVERIFY(f.manager->CanDocking(bar, dsBottom, placed));
    placed->SetAllowDocking(false);
    QVERIFY(!f.manager->CanDocking(bar, dsBottom, placed));
    // The handler overrides whatever the earlier checks decided. Here only dsTop passes, so even
    // floating (dsNone, with no dock control) is refused.
    f.manager->OnDocking
        = [](TksBar *, TksBarDockingStyle Style, TksDockControl *, bool &Can) { Can = Style == dsTop; };
    QVERIFY(!f.manager->CanDocking(bar, dsNone, nullptr));
    QVERIFY(f.manager->CanDocking(bar, dsTop, f.manager->Bars()->DockControls(dsTop)));
    // The empty top dock is 0 high but still catches bars 23 pixels around its edge.
    f.manager->OnDocking = nullptr;
    bar->SetVisible(false);
    Form::Settle();
    TksDockControl *top = f.manager->Bars()->DockControls(dsTop);
    QCOMPARE(top->height(), 0);
    // The empty dock catches a point 22 pixels below its top but not one 24 below, matching the
    // 23-pixel band.
    QCOMPARE(f.presentation->FindDock(bar, top->mapToGlobal(QPoint(300, 22))).first, dsTop);
    QCOMPARE(f.presentation->FindDock(bar, top->mapToGlobal(QPoint(300, 24))).first, dsNone);
}

// CtrlDown is stubbed to report no Ctrl, so a key held on the machine cannot change where the bar
// lands.
void tst_TksBarControl::dragFromDockToFloatAndBack()
{
    Form f(bmsEnhanced, 600);
    f.presentation->CtrlDown = [] { return false; };
    f.manager->SetWaitForDockingTime(21);
    TksBar *bar = f.AddBar("Tools", 3);
    TksBarControl *c = Form::Control(bar);
    // Press on the grip and pull the bar into the middle of the form.
    Form::Send(c, QEvent::MouseButtonPress, GripPoint(c), Qt::LeftButton);
    QVERIFY(f.presentation->IsDragging());
    f.MoveTo(QPoint(300, 200));
    QCOMPARE(c->DockingStyle(), dsNone);
    TksBarFloatingWindow *window = c->FloatingWindow();
    QVERIFY(window && window->isWindow() && window->isVisible());
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    f.Release(QPoint(300, 200));
    QVERIFY(!f.presentation->IsDragging());
    QCOMPARE(bar->DockingStyle(), dsNone);
    // After the release, the floating position is stored in the bar. The same control object is
    // kept instead of being recreated.
    QCOMPARE(bar->FloatLeft(), window->x());
    QCOMPARE(Form::Control(bar), c);

    // Back: grab the caption and rest over the top dock.
    const QPoint caption = window->CaptionRect().center();
    Form::Send(window, QEvent::MouseButtonPress, caption, Qt::LeftButton);
    QVERIFY(f.presentation->IsDragging());
    f.MoveTo(QPoint(300, 5));
    QCOMPARE(c->DockingStyle(), dsNone); // waits for WaitForDockingTime first
    QVERIFY(f.presentation->DockingTimerActive());
    f.MoveTo(QPoint(310, 6)); // every move restarts the wait
    QVERIFY(f.presentation->DockingTimerActive());
    // FireDockingTimer ends the wait at once. Only then does the bar join the top dock and take it
    // as its parent.
    f.presentation->FireDockingTimer();
    QCOMPARE(c->DockingStyle(), dsTop);
    QCOMPARE(c->parentWidget(), f.manager->Bars()->DockControls(dsTop));
    f.Release(QPoint(310, 6));
    QCOMPARE(bar->DockingStyle(), dsTop);
    // Docking hides the floating window, but the bar keeps its one control.
    QVERIFY(!window->isVisible());
    QCOMPARE(Form::Control(bar), c);
}

// Here QTest sends the input through the form's QWindow, unlike the slots that deliver events
// straight to a widget.
void tst_TksBarControl::aDragCarriesOnInTheFloatingWindowUntilTheRelease()
{
    // Input through the form's window, as the platform delivers it: Qt picks the receiver of
    // every move, so a drag must not depend on the widget the button went down on (that one
    // changes windows when the bar floats).
    Form f(bmsEnhanced, 600);
    f.presentation->CtrlDown = [] { return false; };
    f.form->activateWindow();
    TksBar *bar = f.AddBar("Tools", 3);
    TksBarControl *c = Form::Control(bar);
    QWindow *window = f.form->windowHandle();
    QVERIFY(window);
    // Events on a QWindow use window coordinates, so the grip point is mapped from the bar to the
    // form.
    QTest::mousePress(window, Qt::LeftButton, {}, c->mapTo(f.form.get(), GripPoint(c)));
    QVERIFY(f.presentation->IsDragging());
    QTest::mouseMove(window, QPoint(300, 200));
    QCOMPARE(c->DockingStyle(), dsNone);
    TksBarFloatingWindow *floating = c->FloatingWindow();
    const QPoint first = floating->pos();
    // The moves after the bar floated still drag it: the window follows the pointer.
    QTest::mouseMove(window, QPoint(420, 290));
    QCOMPARE(floating->pos(), first + QPoint(120, 90));
    QTest::mouseMove(window, QPoint(450, 330));
    QCOMPARE(floating->pos(), first + QPoint(150, 130));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(450, 330));
    QVERIFY(!f.presentation->IsDragging());
    // After the release no widget still holds the mouse grab, and the final position is stored in
    // FloatLeft and FloatTop.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QPoint(bar->FloatLeft(), bar->FloatTop()), first + QPoint(150, 130));
    // Moves after the release do not drag.
    QTest::mouseMove(window, QPoint(100, 300));
    QCOMPARE(floating->pos(), first + QPoint(150, 130));
}

// ctrl is captured by reference, so flipping it mid-drag changes what CtrlDown reports without any
// real key.
void tst_TksBarControl::ctrlKeepsTheBarFloating()
{
    Form f(bmsEnhanced, 600);
    bool ctrl = true;
    f.presentation->CtrlDown = [&ctrl] { return ctrl; };
    TksBar *bar = f.AddBar("Tools", 3);
    TksBarControl *c = Form::Control(bar);
    Form::Send(c, QEvent::MouseButtonPress, GripPoint(c), Qt::LeftButton);
    // Moving inside the dock with Ctrl held floats the bar.
    f.MoveTo(QPoint(200, 10));
    QCOMPARE(c->DockingStyle(), dsNone);
    QVERIFY(!f.presentation->DockingTimerActive());
    // Releasing Ctrl re-decides at once, without a mouse move.
    ctrl = false;
    // A Ctrl key release sent to the form makes the presentation decide again. With CtrlDown now
    // false, the docking wait starts without any mouse move.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(f.form.get(), &release);
    QVERIFY(f.presentation->DockingTimerActive());
    f.presentation->FireDockingTimer();
    QCOMPARE(c->DockingStyle(), dsTop);
    // The release ends the drag before the form is destroyed.
    f.Release(QPoint(200, 10));
}

// Escape stops the drag where it is: the bar stays floating at the window position reached by the
// last move, rather than going back to its dock.
void tst_TksBarControl::escapeKeepsTheLastPosition()
{
    Form f(bmsEnhanced, 600);
    f.presentation->CtrlDown = [] { return false; };
    TksBar *bar = f.AddBar("Tools", 3);
    TksBarControl *c = Form::Control(bar);
    Form::Send(c, QEvent::MouseButtonPress, GripPoint(c), Qt::LeftButton);
    f.MoveTo(QPoint(250, 250));
    const QPoint where = c->FloatingWindow()->pos();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.form.get(), &esc);
    QVERIFY(!f.presentation->IsDragging());
    QCOMPARE(c->DockingStyle(), dsNone);
    QCOMPARE(c->FloatingWindow()->pos(), where);
    QCOMPARE(bar->DockingStyle(), dsNone);
    // Later moves no longer drag.
    f.MoveTo(QPoint(50, 50));
    QCOMPARE(c->FloatingWindow()->pos(), where);
}

// A double click on the grip floats a docked bar, and a double click on the floating caption docks
// it again. Settle lets each change finish first.
void tst_TksBarControl::doubleClickTogglesDocking()
{
    Form f(bmsFlat, 600);
    TksBar *bar = f.AddBar("Tools", 3);
    Form::Send(
        Form::Control(bar), QEvent::MouseButtonDblClick, GripPoint(Form::Control(bar)), Qt::LeftButton);
    Form::Settle();
    QCOMPARE(bar->DockingStyle(), dsNone);
    TksBarControl *floating = Form::Control(bar);
    QVERIFY(floating && floating->FloatingWindow());
    // A bar that was never docked goes to a new last row of the top dock.
    TksBar *other = f.AddBar("Other", 2);
    Q_UNUSED(other);
    // Clearing the remembered dock side takes the path for a bar that was never docked: top dock,
    // new last row, row index 1.
    bar->SetDockedDockingStyle(dsNone);
    TksBarFloatingWindow *window = floating->FloatingWindow();
    Form::Send(window, QEvent::MouseButtonDblClick, window->CaptionRect().center(), Qt::LeftButton);
    Form::Settle();
    QCOMPARE(bar->DockingStyle(), dsTop);
    TksDockControl *top = f.manager->Bars()->DockControls(dsTop);
    QCOMPARE(f.presentation->Rows(top).RowCount(), 2);
    QCOMPARE(f.presentation->Rows(top).Find(Form::Control(bar)).first, 1);
}

// The set forbids every side, dsNone included, so the bar may not float either. The press starts
// no drag, and the later move leaves the bar in the bottom dock.
void tst_TksBarControl::barOfEveryForbiddenSideCannotBeDragged()
{
    Form f(bmsEnhanced, 600);
    TksBar *bar = f.AddBar("Navigator", 3, dsBottom);
    bar->SetNotDocking(DockingStyleSet(dsNone) | DockingStyleSet(dsLeft) | DockingStyleSet(dsTop)
        | DockingStyleSet(dsRight) | DockingStyleSet(dsBottom));
    TksBarControl *c = Form::Control(bar);
    Form::Send(c, QEvent::MouseButtonPress, GripPoint(c), Qt::LeftButton);
    QVERIFY(!f.presentation->IsDragging());
    f.MoveTo(QPoint(300, 100));
    QCOMPARE(c->DockingStyle(), dsBottom);
}

// SizingResult takes the edge being dragged and the proposed rect, and returns the rect the window
// snaps to for a layout of its links.
void tst_TksBarControl::floatingEdgeSizingSnapsToALayout()
{
    Form f(bmsEnhanced, 600);
    TksBar *bar = f.AddBar("Tools", 8, dsNone);
    TksBarControl *c = Form::Control(bar);
    TksBarFloatingWindow *w = c->FloatingWindow();
    QVERIFY(w);
    const QRect g = w->geometry();
    // Narrowing by the right edge wraps the links into more lines.
    QRect narrow = w->SizingResult(
        TksBarFloatingWindow::fhRight, QRect(g.topLeft(), QSize(g.width() / 2, g.height())));
    QVERIFY(narrow.width() <= g.width() / 2);
    QVERIFY(narrow.height() > g.height());
    QCOMPARE(narrow.left(), g.left());
    // By the left edge the right edge stays.
    narrow = w->SizingResult(
        TksBarFloatingWindow::fhLeft, QRect(g.left() + g.width() / 2, g.top(), g.width() / 2, g.height()));
    QCOMPARE(narrow.right(), g.right());
    // A corner changes nothing.
    QCOMPARE(w->SizingResult(TksBarFloatingWindow::fhClient, QRect(0, 0, 10, 10)), g);
}

// Traced cases in a 1000 x 700 work area. A window wholly left of it moves to x = 0. One wholly
// right of it moves to 1000 - 200 = 800. One wholly below moves to 700 - 40 = 660. One still
// partly visible at x = -100 keeps its rect.
void tst_TksBarControl::floatingWindowComesBackToTheWorkArea()
{
    const QRect work(0, 0, 1000, 700);
    QCOMPARE(TksBarFloatingWindow::KeepInWorkArea(QRect(-300, 50, 200, 40), work), QRect(0, 50, 200, 40));
    QCOMPARE(TksBarFloatingWindow::KeepInWorkArea(QRect(1200, 50, 200, 40), work), QRect(800, 50, 200, 40));
    QCOMPARE(TksBarFloatingWindow::KeepInWorkArea(QRect(10, 900, 200, 40), work), QRect(10, 660, 200, 40));
    QCOMPARE(TksBarFloatingWindow::KeepInWorkArea(QRect(-100, 50, 200, 40), work), QRect(-100, 50, 200, 40));
}

void tst_TksBarControl::clickOnAButtonEntersMenuModeUntilItRuns()
{
    Form f(bmsEnhanced, 600);
    TksBar *bar = f.AddBar("Tools", 3);
    TksBarControl *c = Form::Control(bar);
    TksMenuSystem &menus = TksMenuSystem::Instance();
    // Starting with c rather than nullptr lets the later comparison fail if OnClick never runs.
    TCustomksBarControl *modeWhileRunning = c;
    auto *button = qobject_cast<TksBarButton *>(bar->ItemLinks()->Items(1)->Item());
    // The handler records which bar is in menu mode at the moment the click runs. nullptr there
    // means menu mode ended before the click handler ran.
    button->OnClick = [&](QObject *) { modeWhileRunning = menus.MenuModeBar(); };
    const QPoint at = bar->ItemLinks()->Items(1)->ItemRect.center();
    // The press alone puts c in menu mode and selects link 1's control. The click runs only on the
    // release.
    Form::Send(c, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QCOMPARE(menus.MenuModeBar(), c);
    QCOMPARE(c->SelectedItemControl(), Form::ItemControl(bar, 1));
    Form::Send(c, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(modeWhileRunning, nullptr);
    QCOMPARE(menus.MenuModeBar(), nullptr);
    // A disabled button leaves the bar out of menu mode.
    button->SetEnabled(false);
    Form::Send(c, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QCOMPARE(menus.MenuModeBar(), nullptr);
    Form::Send(c, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The File sub item becomes link 1, after the single button AddBar adds. Its submenu holds one
// Open button.
void tst_TksBarControl::clickOnASubItemOpensItsMenuAtOnce()
{
    Form f(bmsEnhanced, 600);
    TksBar *bar = f.AddBar("Menu", 1);
    auto *file = new TksBarSubItem(f.form.get());
    file->SetName("File");
    file->SetCaption("&File");
    auto *open = new TksBarButton(f.form.get());
    open->SetName("Open");
    open->SetCaption("&Open");
    file->ItemLinks()->Add()->SetItem(open);
    bar->ItemLinks()->Add()->SetItem(file);
    Form::Settle();
    TksBarControl *c = Form::Control(bar);
    TksMenuSystem &menus = TksMenuSystem::Instance();
    Form::Send(c, QEvent::MouseButtonPress, bar->ItemLinks()->Items(1)->ItemRect.center(), Qt::LeftButton);
    QCOMPARE(menus.MenuModeBar(), c);
    QVERIFY(menus.RootMenu());
    QVERIFY(menus.RootMenu()->isVisible());
    // The root menu is open and visible right after the press, with no submenu timer left running,
    // so the menu did not wait for a delay.
    QVERIFY(!menus.SubMenuTimer().IsActive());
    // CloseAll shuts the popup opened by the press, which the shared menu system would otherwise
    // keep open.
    menus.CloseAll();
    Form::Settle();
}

// The edit starts 100 wide. Right edge +40 gives 140 and -30 gives 70. The left edge moved 25 to
// the left gives 125. -500 would go below 20, and the left edge moved 900 to the left would give
// 1000, so those clamp to 20 and 600. A zero move leaves 100 and stores nothing, shown as width 0.
void tst_TksBarControl::editWidthIsDraggedInCustomizingMode_data()
{
    QTest::addColumn<int>("edge"); // 1 right, -1 left
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("width");
    QTest::newRow("right edge pulled out") << 1 << 40 << 140;
    QTest::newRow("right edge pushed in") << 1 << -30 << 70;
    QTest::newRow("left edge pulled out") << -1 << -25 << 125;
    QTest::newRow("not below 20") << 1 << -500 << 20;
    QTest::newRow("not above 600") << -1 << -900 << 600;
    QTest::newRow("unchanged: nothing stored") << 1 << 0 << 0;
}

void tst_TksBarControl::editWidthIsDraggedInCustomizingMode()
{
    QFETCH(int, edge);
    QFETCH(int, dx);
    QFETCH(int, width);
    Form f(bmsEnhanced, 900);
    TksBar *bar = f.AddBar("Find", 1);
    auto *edit = new TksBarEdit(f.form.get());
    edit->SetName("FindText");
    edit->SetCaption("Find:");
    TksBarItemLink *link = bar->ItemLinks()->Add();
    link->SetItem(edit);
    Form::Settle();
    f.manager->SetCustomizing(true);
    // The customizing form hands the bars their mouse; here the form takes it again.
    f.form->setEnabled(true);
    Form::Settle();
    TksBarControl *c = Form::Control(bar);
    auto *control = static_cast<TksBarItemControl *>(link->Control());
    QVERIFY(dynamic_cast<TksBarEditControl *>(control));
    const QRect r = control->ItemRect();
    // The grab point lies 3 pixels inside the chosen edge, at the edit's vertical centre.
    const QPoint grip(edge > 0 ? r.right() - 3 : r.left() + 3, r.center().y());
    // Only the selected edit offers its edges.
    c->SetSelectedItemControl(nullptr);
    QCOMPARE(c->EditSizingEdge(grip), 0);
    c->SetSelectedItemControl(control);
    // A move without buttons just over the edge gives the bar its cursor. The cursor must be the
    // customizing edit-sizing pixmap, compared as images.
    Form::Send(c, QEvent::MouseMove, grip + QPoint(1, 0), Qt::NoButton);
    QCOMPARE(c->EditSizingEdge(grip), edge);
    QCOMPARE(c->cursor().pixmap().toImage(),
        ksBarCustomizing::CursorPixmap(ksBarCustomizing::dcEditSizing).toImage());
    // The edit's centre is not an edge, so no sizing is offered there.
    QCOMPARE(c->EditSizingEdge(r.center()), 0);
    Form::Send(c, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    QVERIFY(c->EditSizing());
    Form::Send(c, QEvent::MouseMove, grip + QPoint(dx, 0), Qt::LeftButton);
    // The outline keeps the opposite edge.
    const QRect outline = c->EditSizingRect();
    if (edge > 0)
        QCOMPARE(outline.left(), r.left());
    else
        QCOMPARE(outline.right(), r.right());
    QCOMPARE(outline.width(), r.width() + c->EditSizingWidth() - 100);
    Form::Send(c, QEvent::MouseButtonRelease, grip + QPoint(dx, 0), Qt::NoButton);
    QVERIFY(!c->EditSizing());
    // The udWidth flag is set only when the width changed. Otherwise the link keeps 100.
    QCOMPARE(link->UserDefine().testFlag(udWidth), width != 0);
    QCOMPARE(link->Width(), width != 0 ? width : 100);
    // Customizing is switched off before the form goes away.
    f.manager->SetCustomizing(false);
}

namespace {

// A main window whose client is an MDI area, with a main menu bar in its top dock.
struct MdiForm
{
    // The top dock becomes the main window's menu widget, so it sits above the MDI area. The main
    // menu is whole-row with one File sub item. main is a value member declared first, so it
    // exists before the body runs and owns the manager.
    MdiForm(TksBarManagerStyle Style = bmsEnhanced)
    {
        main.resize(600, 400);
        main.move(100, 100);
        area = new QMdiArea;
        main.setCentralWidget(area);
        manager = new TksBarManager(&main);
        manager->SetStyle(Style);
        manager->SetUseSystemFont(false);
        presentation = TksBarPresentation::Install(manager);
        main.setMenuWidget(manager->Bars()->DockControls(dsTop));
        main.show();
        bar = manager->Bars()->Add();
        bar->SetName("MainMenu");
        bar->SetCaption("Main Menu");
        bar->SetIsMainMenu(true);
        bar->SetWholeRow(true);
        auto *file = new TksBarSubItem(&main);
        file->SetName("File");
        file->SetCaption("&File");
        bar->ItemLinks()->Add()->SetItem(file);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        Form::Settle();
    }
    TksBarControl *Control() const { return Form::Control(bar); }
    // Each child wraps a fresh QWidget and is made the active subwindow, so the main menu bar sees
    // it as the current child.
    QMdiSubWindow *AddChild(Qt::WindowFlags Flags = {})
    {
        QMdiSubWindow *child = area->addSubWindow(new QWidget, Flags);
        child->resize(200, 150);
        child->show();
        area->setActiveSubWindow(child);
        Form::Settle();
        return child;
    }
    QMainWindow main;
    QMdiArea *area;
    TksBarManager *manager;
    TksBarPresentation *presentation;
    TksBar *bar;
};

// Press and release at the same point, so the release lands on the button that took the press.
void ClickAt(QWidget *W, const QPoint &At)
{
    Form::Send(W, QEvent::MouseButtonPress, At, Qt::LeftButton);
    Form::Send(W, QEvent::MouseButtonRelease, At, Qt::NoButton);
}

} // namespace

// plain is the bar's client length before any child is maximized, used below to measure what the
// MDI items add.
void tst_TksBarControl::mdiButtonsOfAMaximizedChild()
{
    MdiForm f;
    TksBarControl *c = f.Control();
    QMdiSubWindow *child = f.AddChild();
    QVERIFY(!c->MdiButtonsShown());
    QVERIFY(c->SysButtonRect(TksBarControl::sbClose).isEmpty());
    const int plain = c->MaxClientLength(dsTop);
    child->showMaximized();
    Form::Settle();
    QVERIFY(c->MdiButtonsShown());
    // Three buttons of the system's menu-button size at the end, the close button 2 pixels off.
    const QRect min = c->SysButtonRect(TksBarControl::sbMinimize);
    const QRect restore = c->SysButtonRect(TksBarControl::sbRestore);
    const QRect close = c->SysButtonRect(TksBarControl::sbClose);
    for (const QRect &r : {min, restore, close}) {
        QCOMPARE(r.size(), QSize(TksBarControl::SysButtonWidth, TksBarControl::SysButtonHeight));
        QVERIFY(c->contentsRect().contains(r));
    }
    // Minimize and restore touch. restore.right() + 3 leaves a 2-pixel gap before close, and close
    // ends just left of the mark.
    QCOMPARE(restore.left(), min.right() + 1);
    QCOMPARE(close.left(), restore.right() + 3);
    QCOMPARE(close.right(), c->MarkRect().left() - 1);
    // The maximized child's system menu leads the menu (its icon, 16 pixels and a margin).
    QVERIFY(qobject_cast<TSystemMenuSubItem *>(f.bar->ItemLinks()->Items(0)->Item()));
    // The child's system menu adds a 16-pixel icon plus a 4-pixel margin. The buttons add three
    // widths plus the 2-pixel gap.
    QCOMPARE(c->MaxClientLength(dsTop), plain + (16 + 4) + 3 * TksBarControl::SysButtonWidth + 2);
    // The glyphs are drawn: dark pixels inside each button.
    const QImage image = c->grab().toImage();
    for (const QRect &r : {min, restore, close}) {
        bool dark = false;
        // Pixels 2 inside each button's edges are scanned for any gray value under 60, showing a
        // glyph was painted.
        for (int y = r.top() + 2; y < r.bottom() - 1 && !dark; ++y)
            for (int x = r.left() + 2; x < r.right() - 1 && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 60;
        QVERIFY(dark);
    }
    // A press that leaves the button before the release does nothing.
    Form::Send(c, QEvent::MouseButtonPress, restore.center(), Qt::LeftButton);
    QCOMPARE(c->PressedSysButton(), int(TksBarControl::sbRestore));
    QVERIFY(c->SysButtonDown());
    // Moving 40 pixels off the pressed restore button lifts it. The release there leaves the child
    // maximized.
    Form::Send(c, QEvent::MouseMove, restore.center() + QPoint(0, 40), Qt::LeftButton);
    QVERIFY(!c->SysButtonDown());
    Form::Send(c, QEvent::MouseButtonRelease, restore.center() + QPoint(0, 40), Qt::NoButton);
    QVERIFY(child->isMaximized());
    // Restore, then minimize and close through the buttons.
    ClickAt(c, restore.center());
    QVERIFY(!child->isMaximized());
    Form::Settle();
    QVERIFY(!c->MdiButtonsShown());
    child->showMaximized();
    Form::Settle();
    // Rects are read again after each re-maximize because the layout is rebuilt.
    ClickAt(c, c->SysButtonRect(TksBarControl::sbMinimize).center());
    QVERIFY(child->isMinimized());
    child->showMaximized();
    Form::Settle();
    ClickAt(c, c->SysButtonRect(TksBarControl::sbClose).center());
    Form::Settle();
    QVERIFY(f.area->subWindowList().isEmpty());
    QVERIFY(!c->MdiButtonsShown());

    // A child that forbids minimizing greys that button; restore stays active.
    QMdiSubWindow *fixed = f.AddChild(
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    fixed->showMaximized();
    Form::Settle();
    QVERIFY(c->MdiButtonsShown());
    QVERIFY(!c->SysButtonEnabled(TksBarControl::sbMinimize));
    QVERIFY(c->SysButtonEnabled(TksBarControl::sbRestore));
    QVERIFY(c->SysButtonEnabled(TksBarControl::sbClose));
    ClickAt(c, c->SysButtonRect(TksBarControl::sbMinimize).center());
    QVERIFY(!fixed->isMinimized());
}

void tst_TksBarControl::loneCloseButtonFiresTheManagersEvent_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("flat");
    QTest::newRow("enhanced, 3D button") << int(bmsEnhanced) << false;
    QTest::newRow("enhanced, FlatCloseButton") << int(bmsEnhanced) << true;
    QTest::newRow("flat look") << int(bmsFlat) << false;
}

// With no maximized child and ShowCloseButton on, the bar shows only a close button of the system
// button size.
void tst_TksBarControl::loneCloseButtonFiresTheManagersEvent()
{
    QFETCH(int, style);
    QFETCH(bool, flat);
    MdiForm f {TksBarManagerStyle(style)};
    f.manager->SetFlatCloseButton(flat);
    f.manager->SetShowCloseButton(true);
    Form::Settle();
    TksBarControl *c = f.Control();
    QVERIFY(!c->MdiButtonsShown());
    QVERIFY(c->SysButtonRect(TksBarControl::sbMinimize).isEmpty());
    const QRect close = c->SysButtonRect(TksBarControl::sbClose);
    QCOMPARE(close.size(), QSize(TksBarControl::SysButtonWidth, TksBarControl::SysButtonHeight));
    // Its outer ring: the 3D edge's light colour, or nothing (the bar's background) when flat.
    const QImage image = c->grab().toImage();
    // The pixel on the button's left edge is compared with one 3 pixels further left, on the bar's
    // background. They match only when no 3D ring is drawn, which happens with FlatCloseButton or
    // the flat style.
    const QRgb ring = image.pixel(close.left(), close.center().y());
    const QRgb bg = image.pixel(close.left() - 3, close.center().y());
    QCOMPARE(ring == bg, flat || style == bmsFlat);
    int clicks = 0;
    // Each click on the lone close button should call the manager's OnCloseButtonClick exactly
    // once.
    f.manager->OnCloseButtonClick = [&clicks](QObject *) { ++clicks; };
    ClickAt(c, close.center());
    QCOMPARE(clicks, 1);
    // With a maximized child the three buttons take its place.
    f.AddChild()->showMaximized();
    Form::Settle();
    QVERIFY(!c->SysButtonRect(TksBarControl::sbMinimize).isEmpty());
}

void tst_TksBarControl::captionFontFollowsTheSystemOrTheBar()
{
    TksBarManager *none = nullptr;
    // The small caption font is bold. It is used with no manager, and when the manager uses the
    // system font, whatever font the bar passes.
    const QFont small = TksBarFloatingWindow::SmallCaptionFont();
    QVERIFY(small.bold());
    QCOMPARE(TksBarFloatingWindow::CaptionFont(none, QFont("Serif", 30)), small);
    Form f(bmsEnhanced, 400);
    f.manager->SetUseSystemFont(true);
    QCOMPARE(TksBarFloatingWindow::CaptionFont(f.manager, QFont("Serif", 30)), small);
    f.manager->SetUseSystemFont(false);
    // Without the system font, the bar's family is kept, but its pixel size is raised to the
    // larger of 11 and the small caption font's resolved pixel size. A 6-pixel bar font therefore
    // gets at least 11.
    QFont barFont("DejaVu Sans");
    barFont.setPixelSize(6);
    const QFont caption = TksBarFloatingWindow::CaptionFont(f.manager, barFont);
    QCOMPARE(caption.family(), barFont.family());
    QCOMPARE(caption.pixelSize(), std::max(11, QFontInfo(small).pixelSize()));
}

// QTEST_MAIN builds the application object and runs every private slot in order. The moc include
// supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(tst_TksBarControl)
#include "tst_TksBarControl.moc"
