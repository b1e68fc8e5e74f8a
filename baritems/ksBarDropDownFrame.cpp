/*
 * Hosts a client widget in a frameless window that does not take activation. All geometry comes
 * from the static ComputeLayout, a pure function of size, resizing and the two grip flags.
 * Painting, hit-testing and PlaceClient all call it, so they agree. Moving or showing the window
 * recomputes the grip flags from the edit rectangle. A left press starts either a sizing drag or a
 * close-button press: moves then resize through ResizeDropDownFrame or track the button, and the
 * release fires OnResized or OnCloseButton.
 */
#include "baritems/ksBarDropDownFrame.h"

#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

using namespace ksBarPainter;

TksBarDropDownFrame::TksBarDropDownFrame(QWidget *Parent)
    : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // The window does not become active when shown, so activation stays with the window it drops
    // from.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
    setMouseTracking(true);
    setMinimumSize(MinWidth, MinHeight);
}

void TksBarDropDownFrame::SetClient(QWidget *Value)
{
    if (FClient == Value)
        return;
    FClient = Value;
    if (FClient) {
        // The frame becomes the client's parent, and PlaceClient then gives it the client
        // rectangle.
        FClient->setParent(this);
        FClient->show();
    }
    PlaceClient();
}

void TksBarDropDownFrame::SetAllowResizing(bool Value)
{
    if (FAllowResizing == Value)
        return;
    FAllowResizing = Value;
    PlaceClient();
    update();
}

void TksBarDropDownFrame::SetEditRect(const QRect &Global)
{
    FEditRect = Global;
    UpdatePlacement();
}

int TksBarDropDownFrame::GripRowHeight() const
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For example, a 16-pixel scroll bar gives max(19, 16) = 19.
    return std::max(scrollBar + 3, CaptionButtonHeight + 1);
}

QSize TksBarDropDownFrame::FrameSizeFor(const QSize &ClientSize) const
{
    const int extra = FAllowResizing ? GripRowHeight() : 0;
    // The 2 covers the one-pixel border on each side. A 200 x 80 client with a 19-pixel grip row
    // gives 202 x max(100, 101) = 202 x 101.
    return QSize(
        std::max(MinWidth, ClientSize.width() + 2), std::max(MinHeight, ClientSize.height() + 2 + extra));
}

TksDropDownFrameLayout TksBarDropDownFrame::ComputeLayout(
    const QSize &Size, bool AllowResizing, bool GripAtTop, bool GripOnRight, int GripRowHeight)
{
    TksDropDownFrameLayout l;
    // The inner rectangle excludes the one-pixel frame drawn around the window.
    const QRect inner(1, 1, Size.width() - 2, Size.height() - 2);
    if (!AllowResizing) {
        l.Client = inner;
        return l;
    }
    const int row = GripRowHeight;
    if (GripAtTop) {
        l.GripRow = QRect(inner.left(), inner.top(), inner.width(), row);
        l.Client = QRect(inner.left(), l.GripRow.bottom() + 1, inner.width(), inner.height() - row);
    } else {
        l.GripRow = QRect(inner.left(), inner.bottom() - row + 1, inner.width(), row);
        l.Client = QRect(inner.left(), inner.top(), inner.width(), inner.height() - row);
    }
    // The grip is a square two pixels shorter than the row, flush with the row's outer edge in the
    // grip's corner.
    const int grip = row - 2;
    const int gripY = GripAtTop ? l.GripRow.top() : l.GripRow.bottom() - grip + 1;
    l.SizeGrip = GripOnRight ? QRect(l.GripRow.right() - grip + 1, gripY, grip, grip)
                             : QRect(l.GripRow.left(), gripY, grip, grip);
    // The close button is at most 15 high and one wider than high, centred in the row and inset 2
    // pixels at the end away from the grip. A 19-pixel row gives 16 x 15 at row top + 2.
    const int h = std::min(CaptionButtonHeight, row - 2);
    const int w = h + 1;
    const int y = l.GripRow.top() + (row - h) / 2;
    l.CloseButton
        = GripOnRight ? QRect(l.GripRow.left() + 2, y, w, h) : QRect(l.GripRow.right() - 2 - w + 1, y, w, h);
    return l;
}

QRect TksBarDropDownFrame::ResizeDropDownFrame(
    const QRect &Start, const QPoint &Delta, bool GripAtTop, bool GripOnRight)
{
    QRect r = Start;
    // On the right the left edge stays and Delta widens; on the left the right edge stays. For
    // example, width 300 with Delta.x -50 gives 350, while +250 clamps to 100.
    if (GripOnRight)
        r.setWidth(std::max(MinWidth, Start.width() + Delta.x()));
    else
        r.setLeft(Start.right() + 1 - std::max(MinWidth, Start.width() - Delta.x()));
    if (GripAtTop)
        r.setTop(Start.bottom() + 1 - std::max(MinHeight, Start.height() - Delta.y()));
    else
        r.setHeight(std::max(MinHeight, Start.height() + Delta.y()));
    return r;
}

TksDropDownFrameLayout TksBarDropDownFrame::Layout() const
{
    return ComputeLayout(size(), FAllowResizing, FGripAtTop, FGripOnRight, GripRowHeight());
}

void TksBarDropDownFrame::UpdatePlacement()
{
    // Without an edit rectangle the grip flags keep their last values.
    if (!FEditRect.isValid())
        return;
    const QRect g = geometry();
    // The row goes to the top when the window starts above the edit, and the grip goes right when
    // the window's right edge passes the edit's left edge.
    const bool top = g.top() < FEditRect.top();
    const bool right = g.right() > FEditRect.left();
    if (top == FGripAtTop && right == FGripOnRight)
        return;
    FGripAtTop = top;
    FGripOnRight = right;
    PlaceClient();
    update();
}

void TksBarDropDownFrame::PlaceClient()
{
    if (FClient)
        FClient->setGeometry(Layout().Client);
}

void TksBarDropDownFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceClient();
}

void TksBarDropDownFrame::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    UpdatePlacement();
}

void TksBarDropDownFrame::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    UpdatePlacement();
    PlaceClient();
}

void TksBarDropDownFrame::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    // Hiding ends any drag or close press, so the next show does not continue one, and a mouse
    // grab held by the window is released.
    FSizing = false;
    FClosePressed = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void TksBarDropDownFrame::mousePressEvent(QMouseEvent *Event)
{
    // With resizing off the frame ignores presses, as there is neither grip nor button.
    if (Event->button() != Qt::LeftButton || !FAllowResizing)
        return;
    const QPoint pos = Event->position().toPoint();
    const TksDropDownFrameLayout l = Layout();
    if (l.SizeGrip.contains(pos)) {
        FSizing = true;
        FSizingStart = geometry();
        // Deltas are measured in global coordinates, because the window itself moves while a left
        // or top grip is dragged.
        FSizingPress = Event->globalPosition().toPoint();
    } else if (l.CloseButton.contains(pos)) {
        FClosePressed = true;
        FCloseShownPushed = true;
        update(l.CloseButton);
    }
}

void TksBarDropDownFrame::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const TksDropDownFrameLayout l = Layout();
    if (FSizing) {
        const QPoint delta = Event->globalPosition().toPoint() - FSizingPress;
        setGeometry(ResizeDropDownFrame(FSizingStart, delta, FGripAtTop, FGripOnRight));
        return;
    }
    if (FClosePressed) {
        // The pushed look follows whether the pointer is over the button, and repaints only when
        // that changes.
        const bool over = l.CloseButton.contains(pos);
        if (over != FCloseShownPushed) {
            FCloseShownPushed = over;
            update(l.CloseButton);
        }
        return;
    }
    if (l.SizeGrip.contains(pos))
        setCursor(FGripAtTop == FGripOnRight ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
    else
        unsetCursor();
}

void TksBarDropDownFrame::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    if (FSizing) {
        FSizing = false;
        // OnResized fires once per drag, at release.
        Fire(OnResized, this);
        return;
    }
    if (FClosePressed) {
        FClosePressed = false;
        const bool over = Layout().CloseButton.contains(Event->position().toPoint());
        FCloseShownPushed = false;
        update();
        // The close event fires only when the release lands on the button.
        if (over)
            Fire(OnCloseButton, this);
    }
}

void TksBarDropDownFrame::paintEvent(QPaintEvent *)
{
    QPainter P(this);
    const TksDropDownFrameLayout l = Layout();
    Frame(&P, rect(), Sys(clWindowFrame));
    // Without resizing only the one-pixel frame is painted.
    if (l.GripRow.isEmpty())
        return;
    P.fillRect(l.GripRow, Sys(clBtnFace));
    // The ridges of the size grip run across the corner it sizes.
    const QRect g = l.SizeGrip;
    for (int k = 0; k < 3; ++k) {
        // Three ridges 4 pixels apart from 3 pixels out, each a highlight line with a shadow line
        // one pixel further. Lines that would not fit in the grip are skipped.
        const int off = 3 + 4 * k;
        for (int d = 0; d < 2; ++d) {
            P.setPen(d == 0 ? Sys(clBtnHighlight) : Sys(clBtnShadow));
            const int o = off + d;
            if (o >= g.width())
                continue;
            // From the edge opposite the corner towards it: corner at (cx, cy).
            const int cx = FGripOnRight ? g.right() : g.left();
            const int cy = FGripAtTop ? g.top() : g.bottom();
            const int sx = FGripOnRight ? -1 : 1;
            const int sy = FGripAtTop ? 1 : -1;
            P.drawLine(QPoint(cx + sx * o, cy), QPoint(cx, cy + sy * o));
        }
    }
    // The close button is drawn pushed only while pressed and under the pointer.
    CaptionButton(&P, l.CloseButton, cbkClose, true, CloseButtonPushed(), false);
}
