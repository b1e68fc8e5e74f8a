/*
 * Runs customizing mode for bar controls: it draws the drag cursors, works out where a dragged
 * link would land, and turns mouse and key input into selection and drag editing through one
 * application-wide event filter. SetManager installs the filter, and eventFilter sends presses to
 * BarMousePress, which selects a link and records it as a pending press. A move past half the drag
 * distance calls BeginLinkDrag. Each DragTo then chains TargetAt, DropPlaceAt, the override
 * cursor, the insertion mark and OpenMenuOf. Drop first calls DragTo so that FTarget, FPlace and
 * FPlaceLink are fresh, reads them through DropIndex, calls EndDrag and then edits the link
 * collections.
 */
#include "bars/presentation/ksBarCustomizing.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace ksBarCustomizing;
using namespace ksBarPainter;

// [SECTION] Cursors

namespace {

// The arrow of the pointer, tip at (0, 0).
QPolygon ArrowShape()
{
    return QPolygon({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(9, 18), QPoint(6, 11),
        QPoint(11, 11)});
}

void DrawArrow(QPainter &P)
{
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawPolygon(ArrowShape());
}

// The outline of a button hanging below the arrow.
void DrawButtonBox(QPainter &P)
{
    P.setBrush(Qt::white);
    P.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A dotted box below and to the right of the arrow's tail stands for the button being carried.
    P.drawRect(QRect(9, 20, 12, 9));
}

void DrawBadge(QPainter &P, bool Plus)
{
    // An 8×8 badge to the right of the button box, inside the 32×32 pixmap.
    const QRect r(22, 21, 8, 8);
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Plus ? Qt::white : QColor(255, 255, 255));
    P.drawRect(r);
    if (Plus) {
        // QRect's right() and bottom() are left+width-1, so for (22,21,8,8) the center is (25,24)
        // and the plus runs from x 24 to 28 on row 25, and from y 23 to 28 on column 26.
        P.drawLine(r.left() + 2, r.center().y() + 1, r.right() - 1, r.center().y() + 1);
        P.drawLine(r.center().x() + 1, r.top() + 2, r.center().x() + 1, r.bottom() - 1);
    } else {
        // The no-drop badge crosses the box with a 2-pixel dark red X instead of the plus.
        P.setPen(QPen(QColor(160, 0, 0), 2));
        P.drawLine(r.left() + 2, r.top() + 2, r.right() - 1, r.bottom() - 1);
        P.drawLine(r.right() - 1, r.top() + 2, r.left() + 2, r.bottom() - 1);
    }
}

void DrawSizing(QPainter &P)
{
    // A bar with an arrow to each side, outlined in white so it shows on any background.
    QPainterPath path;
    path.moveTo(3, 16);
    path.lineTo(9, 10);
    path.lineTo(9, 14);
    path.lineTo(14, 14);
    path.lineTo(14, 7);
    path.lineTo(18, 7);
    path.lineTo(18, 14);
    path.lineTo(23, 14);
    path.lineTo(23, 10);
    path.lineTo(29, 16);
    path.lineTo(23, 22);
    path.lineTo(23, 18);
    path.lineTo(18, 18);
    path.lineTo(18, 25);
    path.lineTo(14, 25);
    path.lineTo(14, 18);
    path.lineTo(9, 18);
    path.lineTo(9, 22);
    path.closeSubpath();
    // Antialiasing is off so the outline and fill land on whole pixels.
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(QPen(Qt::white, 1));
    P.setBrush(Qt::black);
    P.drawPath(path);
}

} // namespace

// Every kind starts from a transparent 32×32 pixmap. The box is drawn before the arrow so that the
// arrow lies over it, and the badge is drawn last, on top of both.
QPixmap ksBarCustomizing::CursorPixmap(TksDragCursor Kind)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (Kind) {
    case dcMove:
        DrawButtonBox(p);
        DrawArrow(p);
        break;
    case dcCopy:
        DrawButtonBox(p);
        DrawArrow(p);
        DrawBadge(p, true);
        break;
    case dcNoDrop:
        DrawButtonBox(p);
        DrawArrow(p);
        DrawBadge(p, false);
        break;
    case dcEditSizing:
        DrawSizing(p);
        break;
    }
    return pixmap;
}

QCursor ksBarCustomizing::Cursor(TksDragCursor Kind)
{
    // One cursor per enum value, built on first use. Kind indexes the arrays directly, so their
    // size of 4 matches the four enumerators.
    static QCursor cursors[4];
    static bool made[4] = {};
    if (!made[Kind]) {
        cursors[Kind]
            = Kind == dcEditSizing ? QCursor(CursorPixmap(Kind), 16, 16) : QCursor(CursorPixmap(Kind), 0, 0);
        made[Kind] = true;
    }
    return cursors[Kind];
}

// [SECTION] Drop places

QRect ksBarCustomizing::InsertionMark(const QRect &Link, bool After, bool Vertical)
{
    // The mark is a 6-pixel band centred on the boundary. For a link at x 10 with width 20 (right
    // 29), After gives x 30 and a mark covering x 27 to 32 at the link's full height.
    if (Vertical) {
        const int y = After ? Link.bottom() + 1 : Link.top();
        return QRect(Link.left(), y - 3, Link.width(), 6);
    }
    const int x = After ? Link.right() + 1 : Link.left();
    return QRect(x - 3, Link.top(), 6, Link.height());
}

bool ksBarCustomizing::BeyondDragDistance(const QPoint &Press, const QPoint &Now)
{
    // Half the platform's start-drag distance, never below 1. With a distance of 10 the threshold
    // is 5, so a move of 6 pixels on either axis starts the drag. A distance of 1 halves to 0 and
    // is raised to 1.
    const int half = std::max(1, QApplication::startDragDistance() / 2);
    return std::abs(Now.x() - Press.x()) > half || std::abs(Now.y() - Press.y()) > half;
}

TksDropPlace ksBarCustomizing::DropPlaceAt(
    const QList<QRect> &Rects, const QRect &Client, const QPoint &Pos, bool Vertical)
{
    // The default place is invalid with Index -1. It is returned as is when the pointer is off
    // every link and outside the client area.
    TksDropPlace place;
    // Along the bar (main) and across it.
    auto mainStart = [Vertical](const QRect &r) { return Vertical ? r.top() : r.left(); };
    auto mainEnd = [Vertical](const QRect &r) { return Vertical ? r.bottom() : r.right(); };
    auto crossStart = [Vertical](const QRect &r) { return Vertical ? r.left() : r.top(); };
    auto crossEnd = [Vertical](const QRect &r) { return Vertical ? r.right() : r.bottom(); };
    const int pm = Vertical ? Pos.y() : Pos.x();
    const int pc = Vertical ? Pos.x() : Pos.y();

    // Lines: a link that starts before the one before it wrapped onto a new line.
    struct TLine
    {
        QList<int> Links;
        // From and To span the line across the bar. They are seeded from the line's first link.
        int From = 0, To = -1;
    };
    QList<TLine> lines;
    int previous = -1;
    // Links are grouped into lines in link order. A non-empty link whose main start is before the
    // previous non-empty link's start begins a new line. For example, lefts of 0, 40, 80 and then
    // 0 give two rows.
    for (int i = 0; i < Rects.size(); ++i) {
        const QRect &r = Rects.at(i);
        if (r.isEmpty())
            continue;
        if (lines.isEmpty() || (previous >= 0 && mainStart(r) < mainStart(Rects.at(previous)))) {
            lines.append(TLine());
            lines.last().From = crossStart(r);
            lines.last().To = crossEnd(r);
        }
        TLine &line = lines.last();
        line.Links.append(i);
        line.From = std::min(line.From, crossStart(r));
        line.To = std::max(line.To, crossEnd(r));
        previous = i;
    }
    // On an empty bar the mark lies along the client area's starting edge, and the place is valid
    // only inside the client area.
    if (lines.isEmpty()) {
        place.Valid = Client.contains(Pos);
        place.Index = -1;
        place.Mark = Vertical ? QRect(Client.left(), Client.top(), Client.width(), 6)
                              : QRect(Client.left(), Client.top(), 6, Client.height());
        return place;
    }
    // The line across which the pointer lies; beside all of them inside the client area, the
    // nearest one.
    const TLine *line = nullptr;
    // The first line whose cross span contains the pointer wins.
    for (const TLine &l : std::as_const(lines))
        if (pc >= l.From && pc <= l.To) {
            line = &l;
            break;
        }
    bool onLink = false;
    // onLink is true only if the pointer also lies along one of that line's links.
    if (line) {
        for (int i : line->Links)
            if (pm >= mainStart(Rects.at(i)) && pm <= mainEnd(Rects.at(i)))
                onLink = true;
    }
    if (!onLink && !Client.contains(Pos))
        return place;
    if (!line) {
        // Beside every line, the nearest line across the bar is used. With pc 50, a line spanning
        // 10..30 is 20 away and one spanning 60..80 is 10 away, so the second wins.
        int best = std::numeric_limits<int>::max();
        for (const TLine &l : std::as_const(lines)) {
            const int d = pc < l.From ? l.From - pc : pc - l.To;
            if (d < best) {
                best = d;
                line = &l;
            }
        }
    }
    const QList<int> &links = line->Links;
    int index = -1;
    bool after = false;
    // Links before the pointer are skipped. The first link that does not end before the pointer
    // decides the place.
    for (int k = 0; k < links.size() && index < 0; ++k) {
        const QRect &r = Rects.at(links.at(k));
        if (pm > mainEnd(r))
            continue;
        if (pm >= mainStart(r)) {
            index = links.at(k);
            // On a link, the drop goes after it once the pointer passes the midpoint. For a link
            // spanning 40..79 the midpoint is 59, so pm 65 gives After.
            after = pm > (mainStart(r) + mainEnd(r)) / 2;
        } else if (k == 0) {
            // Before the first link of the line, the drop goes before that link.
            index = links.at(k);
        } else {
            // In the gap between two links (a separator): the nearer one.
            const QRect &before = Rects.at(links.at(k - 1));
            // Ties go to the earlier link. With the previous link ending at 79, the next starting
            // at 90 and pm at 84, the distances are 5 and 6, so the drop goes after the previous
            // link.
            if (pm - mainEnd(before) <= mainStart(r) - pm) {
                index = links.at(k - 1);
                after = true;
            } else {
                index = links.at(k);
            }
        }
    }
    // Past the end of every link in the line, the drop goes after the last one.
    if (index < 0) {
        // Past the end of the line.
        index = links.last();
        after = true;
    }
    place.Valid = true;
    place.Index = index;
    place.After = after;
    place.Mark = InsertionMark(Rects.at(index), after, Vertical);
    return place;
}

// [SECTION] The insertion mark

namespace {

// A thin I-beam across the bar between two links, over the bar control.
class TksInsertionMark : public QWidget
{
public:
    // The mark ignores the mouse and takes no focus, so pointer events go to the bar control under
    // it.
    explicit TksInsertionMark(QWidget *Parent)
        : QWidget(Parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void Place(const QRect &R)
    {
        // A band wider than tall is what InsertionMark gives for vertical bars. It is drawn as a
        // horizontal beam with caps at both ends.
        FAcross = R.width() > R.height();
        setGeometry(R);
        show();
        // raise keeps the mark above the bar control's other children.
        raise();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor c = Sys(clBtnText);
        const int w = width(), h = height();
        // A 2-pixel center line in the button text color, with 2-pixel caps at each end, forms the
        // I-beam.
        if (FAcross) {
            p.fillRect(0, h / 2 - 1, w, 2, c);
            p.fillRect(0, 0, 2, h, c);
            p.fillRect(w - 2, 0, 2, h, c);
        } else {
            p.fillRect(w / 2 - 1, 0, 2, h, c);
            p.fillRect(0, 0, w, 2, c);
            p.fillRect(0, h - 2, w, 2, c);
        }
    }

private:
    bool FAcross = false;
};

TksBarItemControl *ControlOf(const TksBarItemLink *Link)
{
    // A null link gives a null control.
    return Link ? static_cast<TksBarItemControl *>(Link->Control()) : nullptr;
}

bool IsVerticalControl(const TCustomksBarControl *Control)
{
    // Every non-toolbar control (menus) counts as vertical.
    return !Control->IsToolbar() || Control->IsVertical();
}

// Adding Item to Links would make a sub item show itself.
bool WouldRecurse(const TksBarItemLinks *Links, const TksBarItem *Item)
{
    // True when the dragged sub item owns these links, or when its own links contain the owner.
    // Either way the sub item would end up inside its own menu.
    TCustomksBarSubItem *owner = Links ? Links->OwnerSubItem() : nullptr;
    auto *sub = qobject_cast<const TCustomksBarSubItem *>(Item);
    return owner && sub && (sub == owner || (sub->ItemLinks() && sub->ItemLinks()->ContainsItem(owner)));
}

} // namespace

// [SECTION] TksBarCustomizing

TksBarCustomizing &TksBarCustomizing::Instance()
{
    // Created on first call and never deleted.
    static TksBarCustomizing *instance = new TksBarCustomizing;
    return *instance;
}

// The old manager's state and filter are torn down before the new manager is taken. The filter is
// installed only while a manager is set.
void TksBarCustomizing::SetManager(TksBarManager *Manager)
{
    if (FManager == Manager)
        return;
    if (FManager) {
        CancelDrag();
        FPressedLink = nullptr;
        ClearSelection();
        qApp->removeEventFilter(this);
    }
    FManager = Manager;
    // The watch on the previous manager is dropped even when Manager is null.
    disconnect(FManagerGone);
    if (!Manager)
        return;
    qApp->installEventFilter(this);
    // A manager destroyed while it customizes reports no end of the mode.
    FManagerGone = connect(Manager, &QObject::destroyed, this, [this] {
        FManager = nullptr;
        CancelDrag();
        FPressedLink = nullptr;
        FSelected = nullptr;
        qApp->removeEventFilter(this);
    });
}

bool TksBarCustomizing::TakesPart(const TCustomksBarControl *Control)
{
    if (!Control || !TCustomksBarControl::IsLive(Control))
        return false;
    TksBarManager *manager = Control->BarManager();
    TksBarItemLinks *links = Control->ItemLinks();
    // Only controls whose manager is customizing or designing take part.
    if (!manager || !links || !(manager->IsCustomizing() || manager->IsDesigning()))
        return false;
    // The popups of customizing mode itself stay usable as ordinary menus.
    if (links->OwnerKind() == lokToolbarsPopup || links->OwnerKind() == lokCustomizingPopup)
        return false;
    if (qobject_cast<const TksBarQuickControl *>(Control))
        return false;
    // In design mode, AllowCustomizing of bars and sub items is not consulted.
    if (manager->IsDesigning())
        return true;
    if (TksBar *bar = links->OwnerBar())
        return bar->AllowCustomizing();
    if (auto *sub = qobject_cast<TksBarSubItem *>(links->OwnerSubItem()))
        return sub->AllowCustomizing();
    // Links owned by neither a bar nor a TksBarSubItem take part.
    return true;
}

void TksBarCustomizing::Select(TksBarItemLink *Link)
{
    // Re-selecting the same link does not clear it first.
    if (FSelected != Link)
        ClearSelection();
    FSelected = Link;
    TksBarItemControl *c = ControlOf(Link);
    if (TCustomksBarControl *bar = c ? c->ParentBarControl() : nullptr) {
        // The bar control is told which item control carries the frame, then repainted to draw it.
        if (bar->SelectedItemControl() != c)
            bar->SetSelectedItemControl(c);
        bar->update();
    }
}

void TksBarCustomizing::ClearSelection()
{
    TksBarItemLink *old = FSelected;
    FSelected = nullptr;
    TksBarItemControl *c = ControlOf(old);
    TCustomksBarControl *bar = c ? c->ParentBarControl() : nullptr;
    // The old bar is cleared only if it is still live and still shows this link's control as
    // selected.
    if (bar && TCustomksBarControl::IsLive(bar) && bar->SelectedItemControl() == c) {
        bar->ClearSelection();
        bar->update();
    }
}

// [SECTION] Mouse of the bars

bool TksBarCustomizing::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys matter only during a drag.
        if (!FDragging)
            return false;
        auto *key = static_cast<QKeyEvent *>(Event);
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        // Pressing or releasing Ctrl re-runs the step at the last pointer position, so the cursor
        // switches between move and copy without the mouse moving.
        if (key->key() == Qt::Key_Control) {
            DragTo(FLastGlobal, type == QEvent::KeyPress);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::Leave:
        // A menu keeps the customizing selection when the pointer leaves it.
        if (auto *menu = qobject_cast<TksBarSubMenuControl *>(Watched); menu && TakesPart(menu))
            return true;
        return false;
    default:
        return false;
    }
    auto *me = static_cast<QMouseEvent *>(Event);
    const QPoint global = me->globalPosition().toPoint();
    const bool ctrl = me->modifiers().testFlag(Qt::ControlModifier);
    // During a drag every mouse event is consumed. Buttons other than the left one are swallowed
    // without effect.
    if (FDragging) {
        // Qt delivers the drag's input to whatever holds the implicit grab: the widget the
        // press went to. The drag takes it all, wherever it is addressed.
        if (type == QEvent::MouseMove)
            DragTo(global, ctrl);
        else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
            Drop(global, ctrl);
        return true;
    }
    // While a press is pending, left-button moves start the drag from the press point, and the
    // first DragTo goes to the current point. Releasing the left button forgets the press.
    if (FPressedLink) {
        if (type == QEvent::MouseMove && me->buttons().testFlag(Qt::LeftButton)) {
            if (BeyondDragDistance(FPressGlobal, global))
                BeginLinkDrag(FPressedLink, FPressGlobal);
            if (FDragging)
                DragTo(global, ctrl);
            return true;
        }
        if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            FPressedLink = nullptr;
            return true;
        }
    }
    // Only bar controls that take part are edited. Input to any other object passes through.
    auto *control = qobject_cast<TCustomksBarControl *>(Watched);
    if (!control || !TakesPart(control))
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return BarMousePress(control, me);
    case QEvent::MouseMove:
        // No hot tracking in menus; toolbars keep their sizing cursor and mark.
        return !control->IsToolbar();
    default:
        return false;
    }
}

bool TksBarCustomizing::BarMousePress(TCustomksBarControl *Control, QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    // On toolbars, presses outside the client area or on an edit's sizing edge return false and
    // keep their normal handling.
    if (auto *toolbar = qobject_cast<TksBarControl *>(Control)) {
        // The grip, the mark, caption buttons and an edit's edge keep their own handling.
        if (toolbar->HitTest(pos) != TksBarControl::htClient || toolbar->EditSizingEdge(pos) != 0)
            return false;
    }
    TksBarItemControl *at = Control->ItemControlAt(pos);
    if (!at)
        return false;
    TksBarItemLink *link = at->ItemLink();
    if (Event->button() == Qt::RightButton) {
        QPointer<TCustomksBarControl> guard(Control);
        Select(link);
        TksBarCustomizingPopup::Show(link, Event->globalPosition().toPoint());
        return true;
    }
    // Other buttons are consumed with no effect.
    if (Event->button() != Qt::LeftButton)
        return true;
    TksMenuSystem &menus = TksMenuSystem::Instance();
    auto *menu = qobject_cast<TksBarSubMenuControl *>(Control);
    // Inside a menu, a sub item toggles its child menu. On a toolbar, the sub item opens its own
    // menu.
    if (auto *sub = dynamic_cast<TksBarSubItemControl *>(at)) {
        // A second press on an open menu's item closes it.
        if (menu) {
            if (menu->ChildMenu() && menu->ChildMenu()->OpenerControl() == at)
                menus.CloseMenu(menu->ChildMenu());
            else
                menus.OpenSubMenu(at, false, false);
        } else {
            sub->Open(false);
        }
    } else if (menu) {
        if (menu->ChildMenu())
            menus.CloseMenu(menu->ChildMenu());
    } else {
        menus.CloseAll();
    }
    // Opening and closing menus changes selections on the way: select last.
    if (TksBarItemLink *l = link; l && l->Control())
        Select(l);
    // Recorded so that eventFilter can turn the press into a drag once the pointer moves far
    // enough.
    FPressedLink = link;
    FPressGlobal = Event->globalPosition().toPoint();
    return true;
}

// [SECTION] Drag

void TksBarCustomizing::BeginLinkDrag(TksBarItemLink *Link, const QPoint &PressGlobal)
{
    // Ignored during a drag or for a link without an item. FCursorSet is reset so that the first
    // SetCursorKind pushes an override cursor. The DragTo at the press point builds the initial
    // target, cursor and mark.
    if (FDragging || !Link || !Link->Item())
        return;
    FPressedLink = nullptr;
    FDragLink = Link;
    FDragItem = nullptr;
    FPressGlobal = PressGlobal;
    FDragging = true;
    TksBarItemLink::DraggingLink = Link;
    TksBarHooks::Instance()->CustomizingDrag = true;
    FCursorSet = false;
    DragTo(PressGlobal, false);
}

// A command drag has no link, so TksBarItemLink::DraggingLink is left alone.
void TksBarCustomizing::BeginItemDrag(TksBarItem *Item, const QPoint &PressGlobal)
{
    if (FDragging || !Item)
        return;
    FPressedLink = nullptr;
    FDragLink = nullptr;
    FDragItem = Item;
    FPressGlobal = PressGlobal;
    FDragging = true;
    TksBarHooks::Instance()->CustomizingDrag = true;
    FCursorSet = false;
    DragTo(PressGlobal, false);
}

TCustomksBarControl *TksBarCustomizing::TargetAt(const QPoint &Global) const
{
    TksBarManager *manager = FManager;
    if (!manager)
        return nullptr;
    // Over the visible customizing form there is no target, so the cursor becomes no-drop and a
    // dragged link released there is removed.
    if (QWidget *form = manager->CustomizingForm();
        form && form->isVisible() && form->geometry().contains(Global))
        return nullptr;
    auto over = [&Global](QWidget *W) {
        return W->isVisible() && QRect(W->mapToGlobal(QPoint(0, 0)), W->size()).contains(Global);
    };
    // Menus lie above the bars; the innermost one above the others.
    TCustomksBarControl *found = nullptr;
    // The last live menu of this manager that contains the point wins.
    for (TCustomksBarControl *c : TCustomksBarControl::LiveControls())
        if (!c->IsToolbar() && c->BarManager() == manager && over(c))
            found = c;
    if (found)
        return TakesPart(found) ? found : nullptr;
    for (int i = 0; i < manager->Bars()->Count(); ++i) {
        auto *c = dynamic_cast<TksBarControl *>(manager->Bars()->Items(i)->Control());
        if (!c || !c->isVisible())
            continue;
        // An undocked floating toolbar also counts when the point is anywhere on its floating
        // window.
        QWidget *window = c->FloatingWindow() && c->DockingStyle() == dsNone ? c->FloatingWindow() : nullptr;
        if (over(c) || (window && window->isVisible() && window->geometry().contains(Global)))
            return TakesPart(c) ? c : nullptr;
    }
    return nullptr;
}

void TksBarCustomizing::DragTo(const QPoint &Global, bool Ctrl)
{
    if (!FDragging)
        return;
    FLastGlobal = Global;
    TCustomksBarControl *target = TargetAt(Global);
    TksDropPlace place;
    QList<TksBarItemLink *> links;
    if (target) {
        QList<QRect> rects;
        // rects and links are filled in step, so place.Index maps straight back to a link.
        for (TksBarItemLink *l : target->ItemLinks()->ShownLinks()) {
            links.append(l);
            rects.append(l->ItemRect);
        }
        place = DropPlaceAt(
            rects, target->ClientRect(), target->mapFromGlobal(Global), IsVerticalControl(target));
    }
    TksBarItem *dragged = FDragLink ? FDragLink->Item() : FDragItem.data();
    FTarget = target;
    FPlace = place;
    FPlaceLink = place.Valid && place.Index >= 0 ? links.at(place.Index) : nullptr;
    FRecursive = target && WouldRecurse(target->ItemLinks(), dragged);
    // No target, an invalid place or a recursive drop all show the no-drop cursor and hide the
    // mark.
    if (!target || !place.Valid || FRecursive) {
        SetCursorKind(dcNoDrop);
        HideMark();
    } else {
        // A command drag always shows the copy cursor. A link drag shows copy only with Ctrl.
        SetCursorKind(FDragLink && !Ctrl ? dcMove : dcCopy);
        ShowMark(target, place.Mark);
    }
    // Pointing at a sub item opens its menu, so that the drop can go into it.
    if (target && FPlaceLink && !FRecursive)
        OpenMenuOf(target, ControlOf(FPlaceLink));
}

TCustomksBarControl *TksBarCustomizing::TargetControl() const
{
    return FTarget;
}

TksBarItemLink *TksBarCustomizing::PlaceLink() const
{
    return FPlaceLink;
}

void TksBarCustomizing::OpenMenuOf(TCustomksBarControl *Control, TksBarItemControl *At)
{
    TksMenuSystem &menus = TksMenuSystem::Instance();
    auto *menu = qobject_cast<TksBarSubMenuControl *>(Control);
    auto *sub = dynamic_cast<TksBarSubItemControl *>(At);
    TksBarItem *dragged = FDragLink ? FDragLink->Item() : FDragItem.data();
    auto *subItem = sub ? qobject_cast<TCustomksBarSubItem *>(sub->Item()) : nullptr;
    // A sub item never opens while being dragged into itself.
    if (subItem && (subItem == dragged || WouldRecurse(subItem->ItemLinks(), dragged)))
        sub = nullptr;
    if (menu) {
        TksBarSubMenuControl *child = menu->ChildMenu();
        // The child menu already opened by this item stays open. Any other child menu is closed
        // first.
        if (child && child->OpenerControl() == At)
            return;
        if (child)
            menus.CloseMenu(child);
        if (sub) {
            Select(At->ItemLink());
            menus.OpenSubMenu(At, false, false);
        }
        return;
    }
    // A toolbar: the open menu belongs to the item pointed at, or closes.
    TksBarSubMenuControl *root = menus.RootMenu();
    // The root menu already opened from this item stays open. Otherwise all menus close.
    if (root && root->ParentControl() == Control && root->OpenerControl() == At)
        return;
    if (root)
        menus.CloseAll();
    // Sub items whose links already have a bar control are not opened.
    if (sub && !(subItem && subItem->ItemLinks() && subItem->ItemLinks()->BarControl())) {
        QPointer<TksBarItemLink> link = At->ItemLink();
        sub->Open(false);
        // The link is selected only if it still exists after Open.
        if (link)
            Select(link);
    }
}

bool TksBarCustomizing::DropIndex(TksBarItemLinks *&Links, int &Index) const
{
    if (!FTarget || !FPlace.Valid)
        return false;
    Links = FTarget->ItemLinks();
    if (!Links)
        return false;
    TksBarItemLink *at = FPlaceLink;
    // An empty bar, or a missing link, appends at the end. Otherwise the index is the link's own
    // index, plus one when the drop goes after it: for a link at 2, After gives 3.
    if (FPlace.Index < 0 || !at) {
        Index = Links->Count();
        return true;
    }
    Index = at->Index() + (FPlace.After ? 1 : 0);
    return true;
}

void TksBarCustomizing::Drop(const QPoint &Global, bool Ctrl)
{
    if (!FDragging)
        return;
    // Refreshes the place for the release point. The fields are then copied because EndDrag clears
    // the dragged link and item. QPointers detect objects deleted during the edits that follow.
    DragTo(Global, Ctrl);
    QPointer<TksBarItemLink> link = FDragLink;
    QPointer<TksBarItem> item = FDragItem;
    const TksDragCursor cursor = FCursor;
    const bool recursive = FRecursive;
    TksBarItemLinks *links = nullptr;
    int index = 0;
    const bool placed = DropIndex(links, index);
    QPointer<TksBarItemLinks> guard(links);
    QPointer<TksBarItemLink> at = FPlaceLink;
    const bool vertical = FTarget && IsVerticalControl(FTarget);
    EndDrag();
    // Nothing goes where a sub item would show itself, and nothing is lost there either.
    if (recursive)
        return;
    // The no-drop cursor can only come from the last DragTo, so it reflects the release point.
    if (cursor == dcNoDrop) {
        // A link let go where nothing takes it is removed; its item stays. A command from the
        // list is simply not added.
        if (link)
            RemoveLink(link);
        return;
    }
    if (!placed || !guard)
        return;
    // The index is clamped to the collection's current count.
    index = std::clamp(index, 0, links->Count());
    // A command from the list becomes a new link at the index.
    if (item) {
        TksBarItemLink *added = links->Insert(index);
        added->SetItem(item);
        Select(added);
        return;
    }
    if (!link)
        return;
    // A plain drop onto itself only toggles the separator. For a horizontal press at x 100 and
    // release at x 105, along is 5, so BeginGroup is set. Moves within 3 pixels change nothing.
    if (at == link && !Ctrl) {
        // Dropped onto itself: a small move along the bar adds or removes the separator.
        const QPoint offset = Global - FPressGlobal;
        const int along = vertical ? offset.y() : offset.x();
        if (along > 3)
            link->SetBeginGroup(true);
        else if (along < -3)
            link->SetBeginGroup(false);
        Select(link);
        return;
    }
    if (Ctrl) {
        TksBarItemLink *copy = links->Insert(index);
        copy->Assign(link);
        Select(copy);
        return;
    }
    // Within the same collection the link is moved. The index counts positions before the link is
    // taken out, so moving forward subtracts one: from 1 to drop index 4 gives 3.
    if (link->Links() == links) {
        const int from = link->Index();
        const int to = index > from ? index - 1 : index;
        if (to != from)
            link->SetIndex(to);
        Select(link);
        return;
    }
    // Across collections, a copy that carries the usage data is inserted and the original is
    // deleted.
    TksBarItemLink *moved = links->Insert(index);
    moved->Assign(link);
    moved->CopyUsage(link);
    RemoveLink(link);
    Select(moved);
}

void TksBarCustomizing::RemoveLink(TksBarItemLink *Link)
{
    // The selection is cleared first, so the bar stops framing the control of the link being
    // deleted.
    if (FSelected == Link)
        ClearSelection();
    // The separators stay where the user sees them (see TksBarItemLink::DraggingLink).
    TksBarItemLink::DraggingLink = Link;
    delete Link;
    TksBarItemLink::DraggingLink = nullptr;
}

void TksBarCustomizing::CancelDrag()
{
    if (FDragging)
        EndDrag();
}

// The override cursor is restored only if it was pushed, which balances the single push in
// SetCursorKind.
void TksBarCustomizing::EndDrag()
{
    FDragging = false;
    HideMark();
    if (FCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
    TksBarItemLink::DraggingLink = nullptr;
    if (TksBarHooks *hooks = TksBarHooks::Instance())
        hooks->CustomizingDrag = false;
    FDragLink = nullptr;
    FDragItem = nullptr;
}

void TksBarCustomizing::SetCursorKind(TksDragCursor Kind)
{
    // The first call pushes an override cursor and later calls replace it, so one restore ends
    // them all.
    if (FCursorSet && FCursor == Kind)
        return;
    FCursor = Kind;
    if (!FCursorSet) {
        QGuiApplication::setOverrideCursor(Cursor(Kind));
        FCursorSet = true;
    } else {
        QGuiApplication::changeOverrideCursor(Cursor(Kind));
    }
}

QWidget *TksBarCustomizing::InsertionMarkWidget() const
{
    // Non-null only while the mark is shown.
    return FMark && FMark->isVisible() ? FMark.data() : nullptr;
}

void TksBarCustomizing::ShowMark(TCustomksBarControl *Control, const QRect &Mark)
{
    // The mark is a child of the target control. Moving to another control deletes it and creates
    // a new one there.
    if (!FMark || FMark->parentWidget() != Control) {
        delete FMark.data();
        FMark = new TksInsertionMark(Control);
    }
    static_cast<TksInsertionMark *>(FMark.data())->Place(Mark);
}

void TksBarCustomizing::HideMark()
{
    if (FMark)
        FMark->hide();
}
