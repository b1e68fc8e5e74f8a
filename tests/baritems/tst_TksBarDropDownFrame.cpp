// The resizable drop-down frame: where the grip row, the grip and the close button go, the
// minimum size while the grip is dragged, and the close button.

#include "baritems/ksBarDropDownFrame.h"

#include "PickerForm.h"

#include <QStyle>
#include <QtTest>

class tst_TksBarDropDownFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void layout_data();
    void layout();
    void withoutResizingOnlyAFrame();
    void resizingKeepsTheMinimumAndTheOppositeCorner_data();
    void resizingKeepsTheMinimumAndTheOppositeCorner();
    void gripGoesAwayFromTheEdit_data();
    void gripGoesAwayFromTheEdit();
    void draggingTheGripResizes();
    void closeButtonActsWhenReleasedOverIt();
};

void tst_TksBarDropDownFrame::layout_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("right");
    QTest::newRow("below the edit, reaching right") << false << true;
    QTest::newRow("below the edit, to the left") << false << false;
    QTest::newRow("above the edit, reaching right") << true << true;
    QTest::newRow("above the edit, to the left") << true << false;
}

void tst_TksBarDropDownFrame::layout()
{
    QFETCH(bool, top);
    QFETCH(bool, right);
    const QSize size(200, 150);
    const int row = 19;
    // For 200 × 150 with resizing on, a 1-pixel border on every side leaves 198 × 148. The
    // 19-pixel grip row takes the top or bottom of that, leaving 148 - 19 = 129 for the client.
    const TksDropDownFrameLayout l = TksBarDropDownFrame::ComputeLayout(size, true, top, right, row);
    QCOMPARE(l.GripRow.height(), row);
    QCOMPARE(l.GripRow.width(), 198);
    QCOMPARE(l.Client.height(), 148 - row);
    QCOMPARE(l.Client.width(), 198);
    // The grip row starts at y = 1 when it is on top. Otherwise the client does.
    QCOMPARE(l.GripRow.top() == 1, top);
    QCOMPARE(l.Client.top() == 1, !top);
    QVERIFY(!l.Client.intersects(l.GripRow));
    QVERIFY(l.GripRow.contains(l.SizeGrip));
    QVERIFY(l.GripRow.contains(l.CloseButton));
    // The grip in the corner of the frame, the close button at the other end.
    QCOMPARE(right ? l.SizeGrip.right() == 198 : l.SizeGrip.left() == 1, true);
    QCOMPARE(top ? l.SizeGrip.top() == 1 : l.SizeGrip.bottom() == 148, true);
    QCOMPARE(right ? l.CloseButton.left() < 10 : l.CloseButton.right() > 190, true);
    QCOMPARE(l.CloseButton.height(), TksBarDropDownFrame::CaptionButtonHeight);
}

void tst_TksBarDropDownFrame::withoutResizingOnlyAFrame()
{
    const TksDropDownFrameLayout l
        = TksBarDropDownFrame::ComputeLayout(QSize(200, 150), false, false, true, 19);
    // Without resizing, the client fills everything inside the 1-pixel border and there is no grip
    // row.
    QCOMPARE(l.Client, QRect(1, 1, 198, 148));
    QVERIFY(l.GripRow.isEmpty());
    QVERIFY(l.SizeGrip.isEmpty());

    TksBarDropDownFrame frame;
    const int row = frame.GripRowHeight();
    // The grip row's height is the style's scroll bar extent plus 3, but never under 16.
    QCOMPARE(row, std::max(frame.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3, 16));
    // FrameSizeFor adds 2 for the borders in each direction, plus the grip row to the height.
    QCOMPARE(frame.FrameSizeFor(QSize(200, 150)), QSize(202, 152 + row));
    // A small client is raised to the 100 × 100 minimum frame size.
    QCOMPARE(frame.FrameSizeFor(QSize(20, 20)), QSize(100, 100));
    frame.SetAllowResizing(false);
    // Once resizing is off, only the 2-pixel border is added.
    QCOMPARE(frame.FrameSizeFor(QSize(200, 150)), QSize(202, 152));
}

void tst_TksBarDropDownFrame::resizingKeepsTheMinimumAndTheOppositeCorner_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("result");
    const QRect start(100, 100, 200, 150);
    QTest::newRow("grown from the bottom-right")
        << false << true << QPoint(30, 20) << QRect(100, 100, 230, 170);
    QTest::newRow("shrunk far from the bottom-right")
        << false << true << QPoint(-500, -500) << QRect(100, 100, 100, 100);
    // Bottom-left with (-30, 20): the left edge goes from 100 to 70 and the width to 230, keeping
    // the right edge at 299. The height grows to 170.
    QTest::newRow("grown from the bottom-left")
        << false << false << QPoint(-30, 20) << QRect(70, 100, 230, 170);
    // The width is clamped to 100, so the left edge becomes 200 and the right edge stays at 299.
    QTest::newRow("shrunk far from the bottom-left")
        << false << false << QPoint(500, -500) << QRect(200, 100, 100, 100);
    QTest::newRow("grown from the top-right") << true << true << QPoint(30, -20) << QRect(100, 80, 230, 170);
    // Both sides are clamped to 100, moving the top-left corner to (200, 150) so the bottom-right
    // corner stays at (299, 249).
    QTest::newRow("shrunk far from the top-left")
        << true << false << QPoint(500, 500) << QRect(200, 150, 100, 100);
}

void tst_TksBarDropDownFrame::resizingKeepsTheMinimumAndTheOppositeCorner()
{
    QFETCH(bool, top);
    QFETCH(bool, right);
    QFETCH(QPoint, delta);
    QFETCH(QRect, result);
    // The corner holding the grip moves by delta while the opposite corner stays put, and the size
    // never drops under 100 × 100.
    QCOMPARE(TksBarDropDownFrame::ResizeDropDownFrame(QRect(100, 100, 200, 150), delta, top, right), result);
}

void tst_TksBarDropDownFrame::gripGoesAwayFromTheEdit_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("right");
    // Against an edit at (300, 200), 120 x 20.
    QTest::newRow("below, from the edit's left edge") << QRect(300, 221, 200, 150) << false << true;
    // This window's bottom is y = 49 + 150 - 1 = 198, just above the edit's top at 200, so the
    // grip moves to the top.
    QTest::newRow("above, from the edit's left edge") << QRect(300, 49, 200, 150) << true << true;
    // The window's right edge is 99 + 200 - 1 = 298, left of the edit at 300, so the grip moves to
    // the left side.
    QTest::newRow("left of the edit (a menu opening leftwards)")
        << QRect(99, 200, 200, 150) << false << false;
}

void tst_TksBarDropDownFrame::gripGoesAwayFromTheEdit()
{
    QFETCH(QRect, window);
    QFETCH(bool, top);
    QFETCH(bool, right);
    TksBarDropDownFrame frame;
    frame.setGeometry(window);
    frame.SetEditRect(QRect(300, 200, 120, 20));
    QCOMPARE(frame.GripAtTop(), top);
    QCOMPARE(frame.GripOnRight(), right);
}

void tst_TksBarDropDownFrame::draggingTheGripResizes()
{
    TksBarDropDownFrame frame;
    auto *client = new QWidget;
    frame.SetClient(client);
    frame.setGeometry(100, 100, 200, 150);
    // The edit ends at y = 97, just above the frame, so the grip sits at the bottom-right.
    frame.SetEditRect(QRect(100, 78, 120, 20));
    frame.show();
    QCOMPARE(client->geometry(), frame.Layout().Client);
    int resized = 0;
    frame.OnResized = [&](QObject *) { ++resized; };
    const QPoint grip = frame.Layout().SizeGrip.center();
    SendMouse(&frame, QEvent::MouseButtonPress, grip);
    QVERIFY(frame.Sizing());
    SendMouse(&frame, QEvent::MouseMove, grip + QPoint(40, 25));
    // Dragging the bottom-right grip by (40, 25) grows the frame by that much, keeping its
    // top-left corner. The client follows the new layout.
    QCOMPARE(frame.geometry(), QRect(100, 100, 240, 175));
    QCOMPARE(client->geometry(), frame.Layout().Client);
    SendMouse(&frame, QEvent::MouseMove, grip - QPoint(400, 400));
    // A large drag back only shrinks the frame to the 100 × 100 minimum.
    QCOMPARE(frame.size(), QSize(100, 100));
    SendMouse(&frame, QEvent::MouseButtonRelease, grip - QPoint(400, 400));
    QVERIFY(!frame.Sizing());
    // The frame changed size twice during the drag, but OnResized is reported once.
    QCOMPARE(resized, 1);
}

void tst_TksBarDropDownFrame::closeButtonActsWhenReleasedOverIt()
{
    TksBarDropDownFrame frame;
    frame.setGeometry(100, 100, 200, 150);
    frame.show();
    int closes = 0;
    frame.OnCloseButton = [&](QObject *) { ++closes; };
    const QRect button = frame.Layout().CloseButton;
    SendMouse(&frame, QEvent::MouseButtonPress, button.center());
    QVERIFY(frame.CloseButtonPushed());
    // Moving 40 pixels up leaves the button's rectangle, so the button pops back up. Releasing
    // there does not count as a close.
    SendMouse(&frame, QEvent::MouseMove, button.center() + QPoint(0, -40));
    QVERIFY(!frame.CloseButtonPushed());
    SendMouse(&frame, QEvent::MouseButtonRelease, button.center() + QPoint(0, -40));
    QCOMPARE(closes, 0);
    // A full click over the button fires OnCloseButton exactly once.
    ClickAt(&frame, button.center());
    QCOMPARE(closes, 1);
}

QTEST_MAIN(tst_TksBarDropDownFrame)
#include "tst_TksBarDropDownFrame.moc"
