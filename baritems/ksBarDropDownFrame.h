#pragma once
// The resizable drop-down frame: the window a combo drops when its list is a control of its own
// (the tree view combo's tree, the lookup combo's grid). It hosts that control above or below a
// grip row that holds a size grip and a flat close button.
//
//   below the edit             above the edit
//   +--------------------+     +--------------------+
//   |                    |     |[x]             .:/|  grip row at the top
//   |      client        |     |                    |
//   |                    |     |      client        |
//   |[x]             .:/ |     |                    |
//   +--------------------+     +--------------------+
//
// The grip sits in the corner away from the edit: on the right when the window reaches right of
// the edit's left edge, else on the left; the close button at the other end of the row. The
// frame never gets smaller than 100 x 100. Without resizing only a one-pixel frame is drawn.
// Geometry is a value (ComputeDropDownFrameLayout, ResizeDropDownFrame) that the window paints
// and hit-tests.

#include "platform/Events.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

struct TksDropDownFrameLayout
{
    QRect Client; // where the hosted control goes
    QRect GripRow; // empty without resizing
    QRect SizeGrip;
    QRect CloseButton;
};

class TksBarDropDownFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinWidth = 100;
    static constexpr int MinHeight = 100;
    // The height of a small caption button (the flat close button's).
    static constexpr int CaptionButtonHeight = 15;

    explicit TksBarDropDownFrame(QWidget *Parent = nullptr);

    // The control shown in the client area; the frame takes it as its child.
    QWidget *Client() const { return FClient; }
    void SetClient(QWidget *Value);
    bool AllowResizing() const { return FAllowResizing; }
    void SetAllowResizing(bool Value);
    // The combo's edit area in screen coordinates: where the grip row and the grip go follows
    // from where the window sits against it.
    void SetEditRect(const QRect &Global);
    QRect EditRect() const { return FEditRect; }
    bool GripAtTop() const { return FGripAtTop; }
    bool GripOnRight() const { return FGripOnRight; }

    // The row's height: the larger of a horizontal scroll bar + 3 and a caption button + 1.
    int GripRowHeight() const;
    // The window's size for a client of ClientSize.
    QSize FrameSizeFor(const QSize &ClientSize) const;
    TksDropDownFrameLayout Layout() const;

    static TksDropDownFrameLayout ComputeLayout(
        const QSize &Size, bool AllowResizing, bool GripAtTop, bool GripOnRight, int GripRowHeight);
    // The window after the grip was dragged by Delta from Start: the corner opposite the grip
    // stays put, and the size keeps to the minimum.
    static QRect ResizeDropDownFrame(
        const QRect &Start, const QPoint &Delta, bool GripAtTop, bool GripOnRight);

    // The close button was clicked.
    TNotifyEvent OnCloseButton;
    // The user finished resizing.
    TNotifyEvent OnResized;

    bool CloseButtonPushed() const { return FClosePressed && FCloseShownPushed; }
    bool Sizing() const { return FSizing; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    void UpdatePlacement();
    void PlaceClient();

    QPointer<QWidget> FClient;
    bool FAllowResizing = true;
    QRect FEditRect;
    bool FGripAtTop = false;
    bool FGripOnRight = true;
    bool FSizing = false;
    QRect FSizingStart;
    QPoint FSizingPress;
    bool FClosePressed = false;
    bool FCloseShownPushed = false;
};
