/*
 * Opens, places, paints and closes the quick bar. Open copies the owner's overflow links
 * (MarkLinks) onto a hidden temporary TksBar, lets the registered handler append customizing
 * entries, places the control beside the owner's mark, and registers it with TksBarHooks so that
 * an outside click closes it. A file-static QPointer holds the single open quick bar. Close clears
 * that pointer, dismisses the control and returns the owner's mark from state 2 to 0. Dismiss
 * unregisters, hides and defers deletion, and the destructor frees the item controls and deletes
 * the temporary bar.
 */
#include "bars/presentation/ksBarQuickControl.h"

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarPainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace ksBarPainter;

namespace {

QPointer<TksBarQuickControl> &CurrentQuickBar()
{
    // A QPointer, so it reads nullptr once the quick bar is deleted by any path, including
    // deleteLater.
    static QPointer<TksBarQuickControl> current;
    return current;
}

TksBarQuickControl::TCustomizeLinksHandler &CustomizeLinksHandler()
{
    // Empty until SetCustomizeLinksHandler runs; Open tests it as a bool both before building the
    // bar and before calling it.
    static TksBarQuickControl::TCustomizeLinksHandler handler;
    return handler;
}

} // namespace

// [SECTION] Opening and closing

TksBarQuickControl *TksBarQuickControl::Current()
{
    return CurrentQuickBar();
}

void TksBarQuickControl::SetCustomizeLinksHandler(TCustomizeLinksHandler Handler)
{
    CustomizeLinksHandler() = std::move(Handler);
}

TksBarQuickControl *TksBarQuickControl::Open(TksBarControl *Owner)
{
    TksBar *ownerBar = Owner ? Owner->Bar() : nullptr;
    TksBarManager *manager = Owner ? Owner->BarManager() : nullptr;
    // A quick bar needs an owner with a bar, a manager and a presentation; otherwise nothing opens
    // and nullptr is returned.
    if (!ownerBar || !manager || !Owner->Presentation())
        return nullptr;
    if (TksBarQuickControl *open = Current()) {
        // A second Open for the same owner returns the open quick bar unchanged, without
        // rebuilding its links.
        if (open->FOwner == Owner)
            return open;
        // Close with no owner closes whatever quick bar is open, so at most one exists afterwards.
        Close();
    }
    // Nothing to drop: every link fits and no customizing entries are offered.
    const QList<TksBarItemLink *> cut = Owner->MarkLinks();
    if (cut.isEmpty() && !CustomizeLinksHandler())
        return nullptr;
    // The temporary bar is not one of the manager's bars: no layout stores it and no list of
    // the user's shows it.
    auto *bar = new TksBar();
    // For an owner bar named "Standard" this gives "StandardQuickBar", which is also used as the
    // control's object name.
    bar->SetName(ownerBar->Name() + QStringLiteral("QuickBar"));
    bar->ItemLinks()->SetBarManager(manager);
    bar->SetHidden(true);
    bar->SetAllowQuickCustomizing(false);
    bar->SetShowMark(false);
    bar->SetUseRecentItems(false);
    if (ownerBar->UseOwnFont())
        bar->SetFont(ownerBar->Font());
    for (TksBarItemLink *link : cut) {
        TksBarItemLink *copy = bar->ItemLinks()->Add();
        copy->Assign(link);
        // Each copy points back to the owner's link it stands for, and the copies keep MarkLinks
        // order.
        copy->OriginalLink = link;
    }
    // The constructor binds the temporary links to this control and creates their item controls
    // before the handler appends anything.
    auto *quick = new TksBarQuickControl(Owner, bar);
    if (CustomizeLinksHandler())
        CustomizeLinksHandler()(quick, bar->ItemLinks());
    // With no cut links and a handler that added nothing, the control is deleted directly: it was
    // never shown, registered or made current, and its destructor deletes the temporary bar.
    if (bar->ItemLinks()->Count() == 0) {
        delete quick;
        return nullptr;
    }
    // Made current before it is shown and registered, so Current() already returns it while the
    // hook is being set up.
    CurrentQuickBar() = quick;
    quick->Relayout();
    quick->show();
    // A click or wheel turn anywhere but the quick bar, its menus and the owner's mark (where
    // the owner's own press toggles it) closes it.
    QWidget *markOwner
        = Owner->DockingStyle() == dsNone ? static_cast<QWidget *>(Owner->FloatingWindow()) : Owner;
    const QRect markRect = Owner->DockingStyle() == dsNone && Owner->FloatingWindow()
        ? Owner->FloatingWindow()->MarkRect()
        : Owner->MarkRect();
    // The hook's close callback calls Close with no owner, which closes whichever quick bar is
    // current at that moment.
    TksBarHooks::RegisterQuickBar(quick, markOwner, markRect, [] { TksBarQuickControl::Close(); });
    return quick;
}

void TksBarQuickControl::Close(TksBarControl *Owner)
{
    QPointer<TksBarQuickControl> quick = Current();
    if (!quick || (Owner && quick->FOwner != Owner))
        return;
    // Cleared before Dismiss, so Current() is nullptr during teardown and a repeated Close returns
    // at once.
    CurrentQuickBar() = nullptr;
    QPointer<TksBarControl> owner = quick->FOwner;
    quick->Dismiss();
    // Mark state 2 means the quick bar is open; the mark is reset to 0 only if it is still in that
    // state.
    if (owner && owner->MarkState() == 2)
        owner->SetMarkState(0);
}

void TksBarQuickControl::Dismiss()
{
    // Dismiss can run twice, because Release calls Close (which dismisses) and then Dismiss again.
    if (FDismissed)
        return;
    FDismissed = true;
    TksBarHooks::UnregisterQuickBar(this);
    hide();
    // The quick bar may be closing from inside its own event handler (a click on one of its
    // links): it goes when the event is over.
    deleteLater();
}

TksBarQuickControl::TksBarQuickControl(TksBarControl *AOwner, TksBar *ATempBar)
    : TksBarControl(ATempBar, AOwner->Presentation())
    , FOwner(AOwner)
    , FTempBar(ATempBar)
{
    TksBarManager *manager = AOwner->BarManager();
    QWidget *form = manager ? manager->OwnerForm() : nullptr;
    // Like the menus: a frameless window that never takes the focus.
    setParent(form, Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(ATempBar->Name());
    ATempBar->ItemLinks()->SetBarControl(this);
    ATempBar->ItemLinks()->CreateItemControls();
}

TksBarQuickControl::~TksBarQuickControl()
{
    // Direct deletion, as in Open's empty case, or the deferred one after Dismiss, clears the
    // current pointer only when it still points here.
    if (CurrentQuickBar() == this)
        CurrentQuickBar() = nullptr;
    TksBarHooks::UnregisterQuickBar(this);
    // The item controls are freed and the links unbound before the temporary bar that holds them
    // is deleted.
    if (TksBarItemLinks *links = FTempBar ? FTempBar->ItemLinks() : nullptr) {
        links->FreeItemControls();
        links->SetBarControl(nullptr);
    }
    FItemLinks = nullptr;
    delete std::exchange(FTempBar, nullptr);
}

void TksBarQuickControl::Release()
{
    // The item controls are freed first; Close(FOwner) acts only if this is still the current
    // quick bar, so Dismiss follows in every case.
    if (FTempBar && FTempBar->ItemLinks()) {
        FTempBar->ItemLinks()->FreeItemControls();
        FTempBar->ItemLinks()->SetBarControl(nullptr);
    }
    Close(FOwner);
    Dismiss();
}

TksBarItemLinks *TksBarQuickControl::QuickLinks() const
{
    return FTempBar ? FTempBar->ItemLinks() : nullptr;
}

// [SECTION] Size and place

QMargins TksBarQuickControl::QuickFrame(TksBarManagerStyle Style)
{
    if (Style == bmsFlat)
        return QMargins(3, 3, 3 + 2, 3 + 2);
    return QMargins(4, 4, 4, 4);
}

QRect TksBarQuickControl::Placement(const QRect &Mark, const QSize &Size, TksBarDockingStyle OwnerSide,
    TksBarManagerStyle Style, const QRect &WorkArea)
{
    // Example: Mark QRect(100,0,16,20) has right 115 and bottom 19, and Size is 80x50. Docked on
    // top in the standard style this gives the top-left (115+1-80, 19+1) = (36,20); on a vertical
    // side it gives (116,0).
    const bool vertical = OwnerSide == dsLeft || OwnerSide == dsRight;
    QRect r(QPoint(), Size);
    if (vertical)
        r.moveTopLeft(QPoint(Mark.right() + 1, Mark.top()));
    else if (OwnerSide == dsNone && Style == bmsFlat)
        r.moveTopLeft(QPoint(Mark.left(), Mark.bottom() + 1));
    else
        r.moveTopLeft(QPoint(Mark.right() + 1 - Size.width(), Mark.bottom() + 1));
    // An empty work area means no screen is known, so the rectangle is not clamped.
    if (WorkArea.isEmpty())
        return r;
    if (r.right() > WorkArea.right())
        r.moveLeft(vertical ? Mark.left() - Size.width() : WorkArea.right() + 1 - Size.width());
    if (r.left() < WorkArea.left())
        r.moveLeft(WorkArea.left());
    if (r.bottom() > WorkArea.bottom())
        r.moveTop(vertical ? WorkArea.bottom() + 1 - Size.height() : Mark.top() - Size.height());
    if (r.top() < WorkArea.top())
        r.moveTop(WorkArea.top());
    return r;
}

QRect TksBarQuickControl::MarkOnScreen(TksBarControl *Owner)
{
    if (!Owner)
        return {};
    if (Owner->DockingStyle() == dsNone) {
        TksBarFloatingWindow *window = Owner->FloatingWindow();
        // The floating window's mark is in window coordinates and is mapped to the screen through
        // that window; an empty mark yields an empty rectangle.
        const QRect mark = window ? window->MarkRect() : QRect();
        return mark.isEmpty() ? QRect() : QRect(window->mapToGlobal(mark.topLeft()), mark.size());
    }
    const QRect mark = Owner->MarkRect();
    return mark.isEmpty() ? QRect() : QRect(Owner->mapToGlobal(mark.topLeft()), mark.size());
}

void TksBarQuickControl::Relayout()
{
    const QMargins frame = QuickFrame(Style());
    setContentsMargins(frame);
    // One link per line: the layout of a floating bar offered no length at all.
    const QSize client = SizeForLength(dsNone, 0);
    const QSize size = client.grownBy(frame);
    QRect mark = MarkOnScreen(FOwner);
    if (mark.isEmpty() && FOwner)
        mark = QRect(FOwner->mapToGlobal(QPoint(FOwner->width() - 1, 0)), QSize(1, FOwner->height()));
    QScreen *screen = FOwner ? FOwner->screen() : nullptr;
    // The screen under the mark's centre is preferred; otherwise the owner's own screen is used.
    if (screen && !mark.isEmpty())
        if (QScreen *at = QGuiApplication::screenAt(mark.center()))
            screen = at;
    const QRect work = screen ? screen->availableGeometry() : QRect();
    // When the owner is gone, the top side is assumed for placement.
    setGeometry(Placement(mark, size, FOwner ? FOwner->DockingStyle() : dsTop, Style(), work));
    ArrangeLinks();
    update();
}

void TksBarQuickControl::Rebuild()
{
    // Rebuilds that arrive after Dismiss, or without a temporary bar, are ignored.
    if (!FDismissed && FTempBar)
        Relayout();
}

// [SECTION] Painting and mouse

void TksBarQuickControl::paintEvent(QPaintEvent *Event)
{
    TksBarControl::paintEvent(Event);
    QPainter p(this);
    const QRect r = rect();
    if (Style() == bmsFlat) {
        // In bmsFlat the body leaves a 2-pixel strip on the right and bottom for the shadow. The
        // corner squares at the top-right and bottom-left are painted with the background, so the
        // shadow appears offset by 2 pixels.
        const QRect body = r.adjusted(0, 0, -2, -2);
        p.fillRect(QRect(body.right() + 1, r.top() + 2, 2, r.height() - 2), Sys(clBtnShadow));
        p.fillRect(QRect(r.left() + 2, body.bottom() + 1, r.width() - 2, 2), Sys(clBtnShadow));
        p.fillRect(QRect(body.right() + 1, r.top(), 2, 2), FlatBackground());
        p.fillRect(QRect(r.left(), body.bottom() + 1, 2, 2), FlatBackground());
        ksBarPainter::Frame(&p, body, Sys(clWindowFrame));
        ksBarPainter::Frame(&p, body.adjusted(1, 1, -1, -1), Sys(clBtnHighlight));
        ksBarPainter::Frame(&p, body.adjusted(2, 2, -2, -2), FlatBackground());
    } else {
        // In the other styles a raised edge plus two face-coloured frames fill the 4-pixel margin
        // that QuickFrame reserves.
        RaisedEdge(&p, r);
        ksBarPainter::Frame(&p, r.adjusted(2, 2, -2, -2), Sys(clBtnFace));
        ksBarPainter::Frame(&p, r.adjusted(3, 3, -3, -3), Sys(clBtnFace));
    }
}

void TksBarQuickControl::mousePressEvent(QMouseEvent *Event)
{
    // Only left-button presses reach the base; right and middle presses are dropped.
    if (Event->button() == Qt::LeftButton)
        TCustomksBarControl::mousePressEvent(Event);
}

void TksBarQuickControl::mouseMoveEvent(QMouseEvent *Event)
{
    TCustomksBarControl::mouseMoveEvent(Event);
}

void TksBarQuickControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The pressed control is read before the base handler runs and may clear it.
    TksBarItemControl *pressed = PressedItemControl();
    const QPoint pos = Event->position().toPoint();
    // A link that runs closes the quick bar before its item acts, as a menu closes before
    // its command; the controls stay alive until the event is over.
    if (pressed && pressed->Pressed() && pressed->ItemRect().contains(pos) && pressed->GetEnabled()
        && pressed->ClosesMenu())
        Close(FOwner);
    TCustomksBarControl::mouseReleaseEvent(Event);
}

void TksBarQuickControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        TCustomksBarControl::mouseDoubleClickEvent(Event);
}

void TksBarQuickControl::leaveEvent(QEvent *Event)
{
    TCustomksBarControl::leaveEvent(Event);
}
