#pragma once
// Customizing mode on screen.
//
// While a manager customizes, its bars and menus stop running items. TksBarCustomizing takes
// their mouse input through an application event filter that exists for as long as a manager
// customizes, and turns it into editing:
//   - a left press on a link selects it (the customizing selection, drawn with a frame); a sub
//     item also opens or closes its menu, so that menus can be edited;
//   - a right press selects the link and opens its customizing popup (ksBarQuickCust.h);
//   - a press followed by a move beyond the drag distance drags the link; the customizing
//     form's commands list starts the same drag with an item.
// Bars whose AllowCustomizing is off, menus of sub items whose AllowCustomizing is off and the
// popups of the customizing mode itself (toolbars popup, customizing popup) take no part.
//
// The drag has no loop of its own: the filter follows the pointer, Ctrl and Esc until the
// left button is released.
//
//   idle --press on a link + move past the drag distance, or a drag from the commands list-->
//   dragging: each move finds the target control under the pointer, the drop place
//             (DropPlaceAt), the cursor and the insertion mark; pointing at a sub item opens
//             its menu so that the drop can go into it
//   --release--> drop: a command becomes a new link; a link moves (is copied with Ctrl); a
//                link let go with the no-drop cursor is removed (its item stays); a link
//                dropped onto itself a few pixels along the bar gains or loses its separator
//   --Esc, or customizing ends--> idle, nothing changed.

#include "bars/model/ksBarTypes.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class TCustomksBarControl;
class TksBarItemControl;

namespace ksBarCustomizing {

// The cursors of customizing mode, drawn here: a link moved, copied (or a new command), let
// go where nothing takes it (it is removed), and an edit item's edge being dragged.
enum TksDragCursor { dcMove, dcCopy, dcNoDrop, dcEditSizing };
QPixmap CursorPixmap(TksDragCursor Kind);
QCursor Cursor(TksDragCursor Kind);

// Where a link dropped at a point of a bar goes. Rects are the shown links' rectangles in the
// bar's coordinates, in link order (empty rectangles are skipped); Vertical: links follow
// each other downwards (menus, vertical toolbars) and lines are columns.
struct TksDropPlace
{
    // The pointer is over a place where a link can go: on a link, or in the client area beside
    // a line of links (an empty bar: anywhere in its client area).
    bool Valid = false;
    // Index into Rects of the link the drop goes before or after; -1 for an empty bar.
    int Index = -1;
    bool After = false;
    // The insertion mark in the bar's coordinates.
    QRect Mark;
};
TksDropPlace DropPlaceAt(const QList<QRect> &Rects, const QRect &Client, const QPoint &Pos, bool Vertical);
// The insertion mark before or after a link's rectangle.
QRect InsertionMark(const QRect &Link, bool After, bool Vertical);
// Half the drag distance: a press turns into a drag beyond it, in either direction.
bool BeyondDragDistance(const QPoint &Press, const QPoint &Now);

} // namespace ksBarCustomizing

class TksBarCustomizing : public QObject
{
    Q_OBJECT

public:
    static TksBarCustomizing &Instance();

    // The presentation reports its manager entering or leaving customizing mode.
    void SetManager(TksBarManager *Manager);
    TksBarManager *Manager() const { return FManager; }
    // Whether a bar control's links are edited rather than run.
    static bool TakesPart(const TCustomksBarControl *Control);

    // [SECTION] Selection
    TksBarItemLink *SelectedLink() const { return FSelected; }
    void Select(TksBarItemLink *Link);
    void ClearSelection();

    // [SECTION] Drag
    // Link: a link on a bar; Item: a command from the customizing form.
    void BeginLinkDrag(TksBarItemLink *Link, const QPoint &PressGlobal);
    void BeginItemDrag(TksBarItem *Item, const QPoint &PressGlobal);
    bool IsDragging() const { return FDragging; }
    TksBarItemLink *DraggedLink() const { return FDragLink; }
    TksBarItem *DraggedItem() const { return FDragItem; }
    // One step of the drag: target, drop place, cursor and insertion mark for the pointer.
    void DragTo(const QPoint &Global, bool Ctrl);
    // Ends the drag at Global: drops, moves, copies or removes.
    void Drop(const QPoint &Global, bool Ctrl);
    void CancelDrag();

    // What the last step found.
    TCustomksBarControl *TargetControl() const;
    ksBarCustomizing::TksDropPlace DropPlace() const { return FPlace; }
    ksBarCustomizing::TksDragCursor CursorKind() const { return FCursor; }
    QWidget *InsertionMarkWidget() const;
    // The link the drop goes before or after (nullptr: an empty bar or no target).
    TksBarItemLink *PlaceLink() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TksBarCustomizing() = default;
    bool BarMousePress(TCustomksBarControl *Control, QMouseEvent *Event);
    TCustomksBarControl *TargetAt(const QPoint &Global) const;
    // The link collection and index a drop at the current place inserts at.
    bool DropIndex(TksBarItemLinks *&Links, int &Index) const;
    void ShowMark(TCustomksBarControl *Control, const QRect &Mark);
    void HideMark();
    void OpenMenuOf(TCustomksBarControl *Control, TksBarItemControl *At);
    void EndDrag();
    void RemoveLink(TksBarItemLink *Link);
    void SetCursorKind(ksBarCustomizing::TksDragCursor Kind);

    QPointer<TksBarManager> FManager;
    QMetaObject::Connection FManagerGone;
    QPointer<TksBarItemLink> FSelected;
    // A press on a link that may become a drag.
    QPointer<TksBarItemLink> FPressedLink;
    QPoint FPressGlobal;
    bool FDragging = false;
    QPointer<TksBarItemLink> FDragLink;
    QPointer<TksBarItem> FDragItem;
    QPointer<TCustomksBarControl> FTarget;
    ksBarCustomizing::TksDropPlace FPlace;
    QPointer<TksBarItemLink> FPlaceLink;
    // The target would make a sub item show itself: nothing can be dropped there.
    bool FRecursive = false;
    ksBarCustomizing::TksDragCursor FCursor = ksBarCustomizing::dcNoDrop;
    bool FCursorSet = false;
    QPoint FLastGlobal;
    QPointer<QWidget> FMark;
};
