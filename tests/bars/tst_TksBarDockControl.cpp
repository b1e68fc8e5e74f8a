// Dock controls on screen: their own colour and sunken frame or the manager's, a double-click
// that starts customizing, and docked bars that survive their dock leaving its window.

#include "ScreenForm.h"

#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"

#include <QtTest>

namespace {

// Reads a pixel from a grab of the widget, so the test sees what is painted rather than a
// property.
QColor PixelOf(QWidget *W, const QPoint &P)
{
    return W->grab().toImage().pixelColor(P);
}

// A placed dock control across the lower part of the form.
TksBarDockControl *PlaceDock(ScreenForm &F, const QRect &Geometry = QRect(0, 300, 600, 40))
{
    // The form is the dock's Qt parent and frees it.
    auto *dock = new TksBarDockControl(F.form.get());
    // Unaligned, so the geometry set next decides where the dock lies.
    dock->SetAlign(dalNone);
    dock->setGeometry(Geometry);
    dock->SetBarManager(F.manager);
    dock->show();
    ScreenForm::Settle();
    return dock;
}

// Adds a bar with two buttons named Name0 and Name1. Its row, left and OneOnRow are set before
// SetDockControl and SetVisible, so they are in place when the bar is docked and shown.
TksBar *DockBar(
    ScreenForm &F, const QString &Name, TksDockControl *Dock, int Row, int Left, bool OneOnRow = false)
{
    TksBar *bar = F.manager->Bars()->Add();
    bar->SetName(Name);
    bar->SetCaption(Name);
    for (int i = 0; i < 2; ++i)
        F.AddButton(bar, Name + QString::number(i));
    bar->SetRow(Row);
    bar->SetOneOnRow(OneOnRow);
    bar->SetDockedLeft(Left);
    bar->SetDockControl(Dock);
    bar->SetVisible(true);
    ScreenForm::Settle();
    return bar;
}

} // namespace

// Docks on a ScreenForm: colours and frames are checked by probing grabbed pixels, and placement
// through the presentation's rows.
class tst_TksBarDockControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void colourIsOwnOrTheManagers_data();
    void colourIsOwnOrTheManagers();
    void settingColourOrFrameMakesThemOwn();
    void sunkenBorderFramesTheDock_data();
    void sunkenBorderFramesTheDock();
    void doubleClickOnADockStartsCustomizing_data();
    void doubleClickOnADockStartsCustomizing();
    void barsComeBackWhenTheDockGetsANewWindow();
    void barsOfAReparentedBuiltInDockComeBack();
    void arrangeBatchArrangesOnceAtItsEnd();
    void dockFreedInsideAnArrangeBatch();
};

void tst_TksBarDockControl::colourIsOwnOrTheManagers_data()
{
    QTest::addColumn<bool>("useOwn");
    QTest::addColumn<bool>("parentColor");
    QTest::addColumn<bool>("autoDockColor");
    QTest::addColumn<QColor>("expected");
    // Three different colours, so the probed pixel shows which source won: own, manager or parent.
    const QColor own(200, 40, 40), manager(40, 160, 40), parent(30, 30, 200);
    QTest::newRow("manager's dock colour") << false << false << false << manager;
    QTest::newRow("manager's automatic colour: the parent's") << false << false << true << parent;
    QTest::newRow("own colour") << true << false << false << own;
    QTest::newRow("own colour wins over the automatic one") << true << false << true << own;
    // With ParentColor on, the own colour is taken from the parent's Window colour, not the one
    // given to SetColor.
    QTest::newRow("own colour taken from the parent") << true << true << false << parent;
}

void tst_TksBarDockControl::colourIsOwnOrTheManagers()
{
    QFETCH(bool, useOwn);
    QFETCH(bool, parentColor);
    QFETCH(bool, autoDockColor);
    QFETCH(QColor, expected);
    ScreenForm f;
    QPalette palette = f.form->palette();
    palette.setColor(QPalette::Window, QColor(30, 30, 200));
    f.form->setPalette(palette);
    // QColorToColor turns the QColor into the TColor that the manager's setter takes.
    f.manager->SetDockColor(QColorToColor(QColor(40, 160, 40)));
    f.manager->SetAutoDockColor(autoDockColor);
    TksBarDockControl *dock = PlaceDock(f);
    dock->SetColor(QColorToColor(QColor(200, 40, 40)));
    dock->SetParentColor(parentColor);
    dock->SetUseOwnColor(useOwn);
    // An empty placed dock snaps to no thickness: give it a bar, then probe beside it.
    TksBar *bar = DockBar(f, "Docked", dock, 0, 0);
    QVERIFY(dock->height() > 0);
    const QRect barRect = ScreenForm::Control(bar)->geometry();
    // Probes 20 pixels right of the bar at half the dock's height, comparing rgb() only, so alpha
    // is ignored.
    QCOMPARE(PixelOf(dock, QPoint(barRect.right() + 20, dock->height() / 2)).rgb(), expected.rgb());
}

// Setting a colour or a frame on a dock makes it the dock's own, whatever value is set. Both are
// also reachable as properties by name.
void tst_TksBarDockControl::settingColourOrFrameMakesThemOwn()
{
    ScreenForm f;
    TksBarDockControl *dock = PlaceDock(f);
    // Defaults: the manager's colour and frame, clBtnFace, no parent colour and no frame.
    QVERIFY(!dock->UseOwnColor());
    QVERIFY(!dock->UseOwnSunkenBorder());
    QCOMPARE(dock->Color(), TColor(clBtnFace));
    QVERIFY(!dock->ParentColor());
    QVERIFY(!dock->SunkenBorder());
    dock->SetColor(clWindow);
    QVERIFY(dock->UseOwnColor());
    dock->SetUseOwnColor(false);
    // SetParentColor turns UseOwnColor back on after it was set to false explicitly.
    dock->SetParentColor(true);
    QVERIFY(dock->UseOwnColor());
    // Even false marks the frame as the dock's own, so it no longer follows a manager that has
    // one.
    dock->SetSunkenBorder(false);
    QVERIFY(dock->UseOwnSunkenBorder());
    // The form reader finds them by name.
    QVERIFY(dock->metaObject()->indexOfProperty("UseOwnSunkenBorder") >= 0);
    // setProperty returns true only for a declared property; the colour is given as an int.
    QVERIFY(dock->setProperty("Color", int(clBtnShadow)));
    QCOMPARE(dock->Color(), TColor(clBtnShadow));
}

void tst_TksBarDockControl::sunkenBorderFramesTheDock_data()
{
    QTest::addColumn<bool>("managerSunken");
    QTest::addColumn<int>("own"); // -1: the manager's, 0/1: own value
    QTest::addColumn<bool>("framed");
    QTest::newRow("manager's frame") << true << -1 << true;
    QTest::newRow("manager without frame") << false << -1 << false;
    QTest::newRow("own frame on a manager without") << false << 1 << true;
    QTest::newRow("own: no frame on a manager with one") << true << 0 << false;
}

// A framed dock is 2 pixels taller than its bar and places the bar at (1, 1). Its top edge is
// painted in the shadow colour and its right edge in the highlight colour.
void tst_TksBarDockControl::sunkenBorderFramesTheDock()
{
    QFETCH(bool, managerSunken);
    QFETCH(int, own);
    QFETCH(bool, framed);
    ScreenForm f;
    f.manager->SetSunkenBorder(managerSunken);
    TksBarDockControl *dock = PlaceDock(f);
    // -1 leaves the frame to the manager; 0 or 1 is set on the dock.
    if (own >= 0)
        dock->SetSunkenBorder(own == 1);
    TksBar *bar = DockBar(f, "Docked", dock, 0, 0);
    TksBarControl *c = ScreenForm::Control(bar);
    // The frame takes a pixel on each side: the bar sits inside it and the dock grows by 2.
    QCOMPARE(dock->height(), c->height() + (framed ? 2 : 0));
    QCOMPARE(c->geometry().topLeft(), framed ? QPoint(1, 1) : QPoint(0, 0));
    const QImage image = dock->grab().toImage();
    const QPoint farRight(dock->width() - 1, dock->height() / 2);
    const QPoint topEdge(dock->width() - 20, 0);
    if (framed) {
        QCOMPARE(image.pixel(topEdge), ksBarPainter::Sys(clBtnShadow).rgb());
        QCOMPARE(image.pixel(farRight), ksBarPainter::Sys(clBtnHighlight).rgb());
    } else {
        // Without a frame, the top row 20 pixels from the right matches the same column at
        // mid-height.
        QCOMPARE(image.pixel(topEdge), image.pixel(QPoint(dock->width() - 20, dock->height() / 2)));
    }
}

void tst_TksBarDockControl::doubleClickOnADockStartsCustomizing_data()
{
    QTest::addColumn<bool>("canCustomize");
    QTest::addColumn<bool>("hasForm");
    QTest::addColumn<bool>("customizes");
    QTest::newRow("manager that can customize") << true << true << true;
    QTest::newRow("manager that cannot") << false << true << false;
    // Customizing disables the forms; without a form to end it the program would be stuck.
    QTest::newRow("no customizing form to show") << true << false << false;
}

// Double-clicking an empty part of a dock starts customizing only when the manager can customize
// and a form factory exists. The toolbars popup offers "&Customize..." under the same conditions.
void tst_TksBarDockControl::doubleClickOnADockStartsCustomizing()
{
    QFETCH(bool, canCustomize);
    QFETCH(bool, hasForm);
    QFETCH(bool, customizes);
    QPointer<QWidget> customizingForm;
    // Without a factory the manager has no form to show, which is the third row's case.
    if (hasForm)
        TksBarPresentation::SetCustomizingFormFactory([&customizingForm](TksBarManager *) {
            // The QPointer clears when the form is deleted on close.
            customizingForm = new QWidget;
            return customizingForm.data();
        });
    ScreenForm f;
    f.manager->SetCanCustomize(canCustomize);
    TksBar *bar = f.AddBar("Tools", 2);
    TksDockControl *top = f.manager->Bars()->DockControls(dsTop);
    bool shown = false;
    f.manager->OnShowCustomizingForm = [&shown](QObject *) { shown = true; };
    // A point 30 pixels past the bar's right edge, in the empty part of the top dock.
    const QPoint empty(ScreenForm::Control(bar)->geometry().right() + 30, top->height() / 2);
    ScreenForm::Send(top, QEvent::MouseButtonDblClick, empty);
    QCOMPARE(f.manager->IsCustomizing(), customizes);
    QCOMPARE(shown, customizes);
    QCOMPARE(!f.form->isEnabled(), customizes);
    // The toolbars popup offers customizing only when it can be ended again.
    TksBarItemLinks popup(f.manager, nullptr, lokPopupMenu);
    f.manager->FillToolbarsList(&popup);
    bool offered = false;
    for (int i = 0; i < popup.Count(); ++i)
        offered |= popup.Items(i)->Item()->Caption() == QStringLiteral("&Customize...");
    QCOMPARE(offered, canCustomize && hasForm);
    FreeTemporaryItems();
    if (customizes) {
        QVERIFY(customizingForm && customizingForm->isVisible());
        QCOMPARE(f.manager->CustomizingForm(), customizingForm.data());
        // Closing the form ends customizing and gives the forms back.
        customizingForm->close();
        ScreenForm::Settle();
        QVERIFY(!customizingForm);
        QVERIFY(!f.manager->IsCustomizing());
        QVERIFY(f.form->isEnabled());
        QCOMPARE(f.manager->CustomizingForm(), nullptr);
    }
    // Removes the factory, whose lambda captured a local by reference, before the next test.
    TksBarPresentation::SetCustomizingFormFactory(nullptr);
}

// A placed dock that loses its window hides its visible bars and lists them as hidden. Back in a
// window, they return to their rows and positions; moved straight into another window, they come
// along still shown.
void tst_TksBarDockControl::barsComeBackWhenTheDockGetsANewWindow()
{
    ScreenForm f;
    TksBarDockControl *dock = PlaceDock(f);
    TksBar *first = DockBar(f, "First", dock, 0, 0);
    TksBar *second = DockBar(f, "Second", dock, 0, 200);
    // Third sits alone on row 1 and Closed joins it, so the dock has two rows.
    TksBar *third = DockBar(f, "Third", dock, 1, 0, true);
    TksBar *closed = DockBar(f, "Closed", dock, 1, 200);
    closed->SetVisible(false); // the user closed it before
    QCOMPARE(f.presentation->Rows(dock).RowCount(), 2);
    // Second's position, kept to show it comes back to the same place.
    const QPoint secondAt = ScreenForm::Control(second)->pos();

    // The dock leaves its window: its bars are hidden and listed.
    dock->setParent(nullptr);
    ScreenForm::Settle();
    QVERIFY(!first->Visible() && !second->Visible() && !third->Visible());
    QCOMPARE(f.presentation->HiddenBars().size(), 3);
    // Closed was already invisible, so it is not listed and is not shown again later.
    QVERIFY(!f.presentation->HiddenBars().contains(closed));
    QCOMPARE(f.presentation->Rows(dock).RowCount(), 0);
    // Putting it back in a window shows them where they were; the closed one stays closed.
    dock->setParent(f.form.get());
    // The same geometry PlaceDock gave, so the restored position can be compared.
    dock->setGeometry(0, 300, 600, 40);
    dock->show();
    ScreenForm::Settle();
    QVERIFY(first->Visible() && second->Visible() && third->Visible());
    QVERIFY(!closed->Visible());
    QVERIFY(f.presentation->HiddenBars().isEmpty());
    QCOMPARE(ScreenForm::Control(first)->parentWidget(), dock);
    QCOMPARE(f.presentation->Rows(dock).RowCount(), 2);
    // Find returns (row, index within the row).
    QCOMPARE(f.presentation->Rows(dock).Find(ScreenForm::Control(first)), qMakePair(0, 0));
    QCOMPARE(f.presentation->Rows(dock).Find(ScreenForm::Control(second)), qMakePair(0, 1));
    QCOMPARE(f.presentation->Rows(dock).Find(ScreenForm::Control(third)), qMakePair(1, 0));
    QCOMPARE(ScreenForm::Control(second)->pos(), secondAt);
    // Moved straight into another window, the bars come along.
    QWidget other;
    other.resize(600, 200);
    other.show();
    dock->setParent(&other);
    dock->show();
    ScreenForm::Settle();
    QVERIFY(first->Visible() && second->Visible() && third->Visible());
    QCOMPARE(ScreenForm::Control(third)->window(), &other);
    QVERIFY(f.presentation->HiddenBars().isEmpty());
    // Put back under the form so the dock is freed with it and not with other, which is destroyed
    // first.
    dock->setParent(f.form.get());
}

// A built-in dock leaving the form hides its bar at once, unless the bar's PlacementLock is
// raised. When the dock is back, the bar returns to the same side and dock.
void tst_TksBarDockControl::barsOfAReparentedBuiltInDockComeBack()
{
    ScreenForm f;
    TksBar *bar = f.AddBar("Tools", 3, dsBottom);
    TksDockControl *bottom = f.manager->Bars()->DockControls(dsBottom);
    // A bar under placement from its properties is not touched.
    ++ScreenForm::Control(bar)->PlacementLock;
    bottom->setParent(nullptr);
    QVERIFY(bar->Visible());
    --ScreenForm::Control(bar)->PlacementLock;
    bottom->setParent(f.form.get());
    bottom->show();
    ScreenForm::Settle();
    QVERIFY(bar->Visible());
    // Without the lock it is hidden while away and comes back on the same side.
    bottom->setParent(nullptr);
    // Hidden at once on setParent, with no settle in between.
    QVERIFY(!bar->Visible());
    bottom->setParent(f.form.get());
    bottom->show();
    ScreenForm::Settle();
    QVERIFY(bar->Visible());
    QCOMPARE(bar->DockingStyle(), dsBottom);
    QCOMPARE(ScreenForm::Control(bar)->parentWidget(), bottom);
}

namespace {

// Hides the first bar, docks a second one and shows the first again.
TksBar *ShuffleBars(ScreenForm &F, TksBar *First)
{
    // Three visibility changes in a row, each of which could rearrange the top dock.
    First->SetVisible(false);
    TksBar *second = F.manager->Bars()->Add();
    second->SetName("Second");
    for (int i = 0; i < 2; ++i)
        F.AddButton(second, QStringLiteral("Second%1").arg(i));
    second->SetDockingStyle(dsTop);
    second->SetVisible(true);
    First->SetVisible(true);
    return second;
}

} // namespace

// Nested batches arrange only when the outermost one ends. The result must match the same changes
// made with no batch at all.
void tst_TksBarDockControl::arrangeBatchArrangesOnceAtItsEnd()
{
    // The same changes without a batch, for the result to compare with.
    ScreenForm plain;
    TksBar *plainFirst = plain.AddBar("First", 3);
    TksBar *plainSecond = ShuffleBars(plain, plainFirst);
    ScreenForm::Settle();

    ScreenForm f;
    TksBar *first = f.AddBar("First", 3);
    QWidget *dock = ScreenForm::Control(first)->parentWidget();
    QVERIFY(dock);
    // The dock's height with one row; after the batch both bars must still fit on one row.
    const int oneRow = dock->height();
    TksBar *second = nullptr;
    {
        TksDockArrangeBatch outer(f.manager);
        {
            TksDockArrangeBatch inner(f.manager);
            second = ShuffleBars(f, first);
        }
        // The inner batch leaves the arrangement to the outer one: the new bar is not yet
        // placed beside the first.
        QVERIFY(ScreenForm::Control(second)->geometry() != ScreenForm::Control(plainSecond)->geometry());
        // The outer batch is still alive, so the presentation still reports a batch in progress.
        QVERIFY(f.presentation->InArrangeBatch());
    }
    QVERIFY(!f.presentation->InArrangeBatch());
    QCOMPARE(dock->height(), oneRow);
    QCOMPARE(dock->height(), ScreenForm::Control(plainFirst)->parentWidget()->height());
    QCOMPARE(ScreenForm::Control(first)->geometry(), ScreenForm::Control(plainFirst)->geometry());
    QCOMPARE(ScreenForm::Control(second)->geometry(), ScreenForm::Control(plainSecond)->geometry());
}

// A dock noted for arranging inside a batch and deleted before the batch ends must not stop the
// other bars from being arranged when it ends.
void tst_TksBarDockControl::dockFreedInsideAnArrangeBatch()
{
    ScreenForm f;
    TksBarDockControl *dock = PlaceDock(f);
    TksBar *bar = DockBar(f, "Docked", dock, 0, 0);
    TksBar *top = f.AddBar("Top", 2);
    {
        TksDockArrangeBatch batch(f.manager);
        bar->SetVisible(false);
        top->SetVisible(false);
        delete dock; // noted for arranging, gone before the batch ends
        // Top is shown again inside the same batch, so it is placed only when the batch ends.
        top->SetVisible(true);
    }
    ScreenForm::Settle();
    QVERIFY(top->Visible());
    // Top is at row 0, index 0 of whichever dock holds it after the batch.
    QCOMPARE(f.presentation->Rows(qobject_cast<TksDockControl *>(ScreenForm::Control(top)->parentWidget()))
                 .Find(ScreenForm::Control(top)),
        qMakePair(0, 0));
}

QTEST_MAIN(tst_TksBarDockControl)
#include "tst_TksBarDockControl.moc"
