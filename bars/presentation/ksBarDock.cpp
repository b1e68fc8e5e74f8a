/*
 * Acts as the bar manager's host: it creates bar and item controls, lays out docked bars in rows
 * on dock widgets, sizes and paints those docks, and runs the dragging of bars between docks and
 * floating windows. Each watched dock gets a TDockState in FDocks, created on first use by
 * WatchDock, whose rows decide every placement; ArrangeRows and ResizeToRows turn those rows into
 * geometry, and AlignDocks stacks docks in parents that have no layout. A drag starts in DragBar,
 * which installs an application-wide event filter and grabs the mouse. eventFilter then routes
 * each move to DragBarTo until EndDrag stores the final place back into the bar model.
 * BeginArrangeBatch and EndArrangeBatch defer UpdateDock so that each dock is laid out once per
 * batch.
 */
#include "bars/presentation/ksBarDock.h"

#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using namespace ksBarLayout;

namespace {

// Function-local static shared by every presentation; it starts empty, so CreateSubMenuControl
// returns nullptr until SetSubMenuControlFactory installs one.
TksBarPresentation::TSubMenuFactory &SubMenuFactory()
{
    static TksBarPresentation::TSubMenuFactory factory;
    return factory;
}

TksBarPresentation::TCustomizingFormFactory &CustomizingFormFactory()
{
    // Starts as the default form factory; setting an empty factory turns the customizing form off
    // everywhere (see CanShowCustomizingForm).
    static TksBarPresentation::TCustomizingFormFactory factory
        = TksBarPresentation::DefaultCustomizingFormFactory();
    return factory;
}

TksBarControl *BarControlOf(IksDockBar *Bar)
{
    // Relies on the dock rows holding only TksBarControl objects, which is what AddBarControl
    // inserts.
    return static_cast<TksBarControl *>(Bar);
}

// A floating bar never leaves the work area of the screen under the pointer for good.
QPoint KeptInWorkArea(QWidget *Window, const QPoint &Pos)
{
    // The screen under the pointer wins over the window's own screen, so a bar dragged onto
    // another monitor is clamped to that monitor's work area.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = Window->screen();
    if (!screen)
        return Pos;
    return TksBarFloatingWindow::KeepInWorkArea(QRect(Pos, Window->size()), screen->availableGeometry())
        .topLeft();
}

int Along(bool Vertical, const QPoint &P)
{
    // For a vertical (left or right) dock, "along" is y and "across" is x; for P = (5, 30) on a
    // vertical dock, Along gives 30 and Across gives 5.
    return Vertical ? P.y() : P.x();
}

int Across(bool Vertical, const QPoint &P)
{
    return Vertical ? P.x() : P.y();
}

} // namespace

// [SECTION] Installation

TksBarPresentation *TksBarPresentation::Install(TksBarManager *Manager)
{
    // Installing twice is harmless: the existing presentation, found as a direct child of the
    // manager, is returned.
    if (!Manager)
        return nullptr;
    if (TksBarPresentation *existing = Of(Manager))
        return existing;
    // Bars on screen need their menus: submenus, menu mode and the input watch; the lists
    // string combos drop down; and the customizing entries of the quick bars.
    TksMenuSystem::Install();
    TksBarDropDownListBox::Install();
    TksBarQuickCustomization::Install();
    // The presentation is a QObject child of the manager, so it dies with the manager, and Of
    // finds it among the direct children.
    auto *presentation = new TksBarPresentation(Manager);
    Manager->SetHost(presentation);
    return presentation;
}

TksBarPresentation *TksBarPresentation::Of(const TksBarManager *Manager)
{
    if (!Manager)
        return nullptr;
    return Manager->findChild<TksBarPresentation *>(QString(), Qt::FindDirectChildrenOnly);
}

TksBarPresentation::TksBarPresentation(TksBarManager *AManager)
    : QObject(AManager)
    , FManager(AManager)
{
    // Replaceable check for the Control key; FindDock consults it so that holding Ctrl while
    // dragging keeps the bar floating.
    CtrlDown = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    // Single-shot timer that delays the docking of a floating bar that reaches a dock (see
    // DragBarTo and OnDockingTimer).
    FDockingTimer = new QTimer(this);
    FDockingTimer->setSingleShot(true);
    connect(FDockingTimer, &QTimer::timeout, this, &TksBarPresentation::OnDockingTimer);
    // Docks that exist already are watched at once; later ones are picked up through DockChanged
    // or State.
    for (int i = 0; i < AManager->DockControlCount(); ++i)
        WatchDock(AManager->DockControls(i));
}

TksBarPresentation::~TksBarPresentation()
{
    // Destroyed mid-drag: the application filter and the mouse grab are dropped so that neither
    // outlives this object.
    if (FDragging) {
        qApp->removeEventFilter(this);
        if (FGrabber && QWidget::mouseGrabber() == FGrabber)
            FGrabber->releaseMouse();
    }
    // The utility window is created without a parent, so it is deleted here explicitly.
    delete FUtilityWindow;
    delete FCustomizingForm;
}

void TksBarPresentation::SetSubMenuControlFactory(TSubMenuFactory Factory)
{
    SubMenuFactory() = std::move(Factory);
}

void TksBarPresentation::SetCustomizingFormFactory(TCustomizingFormFactory Factory)
{
    CustomizingFormFactory() = std::move(Factory);
}

TksBarPresentation::TCustomizingFormFactory TksBarPresentation::DefaultCustomizingFormFactory()
{
    return [](TksBarManager *Manager) -> QWidget * { return new TksBarCustomizingForm(Manager); };
}

bool TksBarPresentation::CanShowCustomizingForm() const
{
    return bool(CustomizingFormFactory());
}

void TksBarPresentation::CustomizingModeChanged(bool Customizing)
{
    // The shared customizing singleton points at this manager while customizing; on leaving, it is
    // cleared only if it still points here, so another manager's session is not cut.
    TksBarCustomizing &customizing = TksBarCustomizing::Instance();
    if (Customizing)
        customizing.SetManager(FManager);
    else if (customizing.Manager() == FManager)
        customizing.SetManager(nullptr);
    if (!Customizing) {
        // The form is detached from the manager before deleteLater, which defers the deletion to
        // the event loop so a call from inside the form's own handlers does not delete it under
        // them.
        QWidget *form = FCustomizingForm;
        FCustomizingForm = nullptr;
        if (FManager->CustomizingForm() == form)
            FManager->SetCustomizingForm(nullptr);
        if (form)
            form->deleteLater();
        return;
    }
    // At most one form per presentation; an existing form or no factory means nothing is opened.
    if (FCustomizingForm || !CustomizingFormFactory())
        return;
    QWidget *form = CustomizingFormFactory()(FManager);
    if (!form)
        return;
    FCustomizingForm = form;
    FManager->SetCustomizingForm(form);
    // The form is not window-modal: the input filter hands clicks on the disabled forms'
    // bars to the bars, which Qt would not let it see behind a modal window.
    form->setWindowModality(Qt::NonModal);
    // Closing the form destroys it, and the destroyed handler below then ends customizing mode;
    // the QPointer covers a manager that is already gone.
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QObject::destroyed, this, [this, manager = QPointer<TksBarManager>(FManager)] {
        // When the form goes through the deleteLater above, the manager is no longer customizing,
        // so this does nothing.
        if (manager && manager->IsCustomizing() && !manager->IsDestroying())
            manager->SetCustomizing(false);
    });
    form->show();
}

void TksBarPresentation::CustomizingFormChanged()
{
    // Only the built-in form type is refreshed; forms from other factories are left alone.
    if (auto *form = qobject_cast<TksBarCustomizingForm *>(FCustomizingForm.data()))
        form->RefreshLater();
}

bool TksBarPresentation::PlatformPlacesTopLevels()
{
    // On Wayland a client cannot place its top-level windows; DragBarTo uses this to keep a docked
    // bar docked instead of tearing it off.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// [SECTION] Host

IksBarControl *TksBarPresentation::CreateBarControl(TksBar *Bar)
{
    return Bar ? new TksBarControl(Bar, this) : nullptr;
}

IksBarControl *TksBarPresentation::CreateSubMenuControl(TksBarItemLinks *Links)
{
    return SubMenuFactory() ? SubMenuFactory()(FManager, Links) : nullptr;
}

IksBarItemControl *TksBarPresentation::CreateItemControl(TksBarItemLink *Link, const QString &ControlClass)
{
    TksBarItemLinks *links = Link ? Link->Links() : nullptr;
    // An item control needs a parent bar control of type TCustomksBarControl; a missing link,
    // missing links or another kind of bar control yields nullptr.
    auto *parent = links ? dynamic_cast<TCustomksBarControl *>(links->BarControl()) : nullptr;
    if (!parent)
        return nullptr;
    return ::CreateItemControl(ControlClass, Link, parent);
}

void TksBarPresentation::DockChanged(TksDockControl *Dock, TksDockChange Change)
{
    if (!Dock)
        return;
    // Any notification also registers the dock, so a dock first heard of here is watched from now
    // on.
    WatchDock(Dock);
    switch (Change) {
    case dcRearrange:
        UpdateDock(Dock);
        break;
    case dcRepaint: {
        // A change of frame changes the client area: the docked bars are laid out again.
        const QMargins frame = DockSunkenBorder(Dock) ? QMargins(1, 1, 1, 1) : QMargins();
        if (Dock->contentsMargins() != frame) {
            Dock->setContentsMargins(frame);
            UpdateDock(Dock);
        }
        Dock->update();
        break;
    }
    case dcBeginUpdate:
        // Updates are not counted: the first dcEndUpdate re-enables painting, however many begins
        // came before it.
        Dock->setUpdatesEnabled(false);
        break;
    case dcEndUpdate:
        Dock->setUpdatesEnabled(true);
        break;
    case dcAlign: {
        // The rows stay; the bars turn to the new side and the dock takes its new edge (its
        // thickness now runs the other way).
        TDockState &state = State(Dock);
        const TksBarDockingStyle side = Dock->DockingStyle();
        for (const TksDockRow &row : state.Rows.Rows())
            for (const TksDockCol &col : row.Cols) {
                TksBarControl *control = BarControlOf(col.Bar);
                // The raised lock makes any placement that happens while the side changes take the
                // bar's stored row rather than a pointer hit (see AddBarControl).
                ++control->PlacementLock;
                control->SetSideState(Dock, side);
                --control->PlacementLock;
            }
        // The old fixed size is cleared on both axes first; otherwise the previous thickness would
        // remain fixed on the axis that is now the dock's length.
        Dock->setMinimumSize(0, 0);
        Dock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (IsVerticalSide(side))
            Dock->setFixedWidth(0);
        else
            Dock->setFixedHeight(0);
        if (QWidget *parent = Dock->parentWidget())
            AlignDocks(parent);
        break;
    }
    }
}

QMargins TksBarPresentation::FloatingFrame(const TksBar *) const
{
    return TksBarFloatingWindow::Frame(FManager ? FManager->Style() : bmsEnhanced);
}

void TksBarPresentation::ItemChanged(TksBarItem *, TksItemControlChange) { }

// [SECTION] Docks

TksBarPresentation::TDockState &TksBarPresentation::State(TksDockControl *Dock)
{
    // Creates the state on first use; the side is re-read on every call so the rows follow a
    // changed docking style.
    WatchDock(Dock);
    // The states live behind shared pointers, so the returned reference stays valid when later
    // docks are inserted into the hash.
    TDockState &state = *FDocks[Dock];
    state.Rows.SetSide(Dock->DockingStyle());
    return state;
}

void TksBarPresentation::WatchDock(TksDockControl *Dock)
{
    // Idempotent: a dock already in FDocks is not watched twice.
    if (!Dock || FDocks.contains(Dock))
        return;
    FDocks.insert(Dock, std::make_shared<TDockState>());
    Dock->installEventFilter(this);
    // PaintDock fills the whole dock rect, so Qt need not clear the background first.
    Dock->setAttribute(Qt::WA_OpaquePaintEvent);
    // The captured pointer is used only as the key to drop the entry once the dock is destroyed.
    connect(Dock, &QObject::destroyed, this, [this, Dock] { FDocks.remove(Dock); });
    // A newly watched dock starts 0 thick across its side until bars give it thickness.
    if (!IsVerticalSide(Dock->DockingStyle()))
        Dock->setFixedHeight(0);
    else
        Dock->setFixedWidth(0);
    if (QWidget *parent = Dock->parentWidget()) {
        // Each parent is filtered once; its resizes and layout requests realign its docks (see the
        // end of eventFilter).
        if (!FAlignedParents.contains(parent)) {
            FAlignedParents.append(parent);
            parent->installEventFilter(this);
        }
        AlignDocks(parent);
    }
}

ksBarLayout::TksDockRows &TksBarPresentation::Rows(TksDockControl *Dock)
{
    return State(Dock).Rows;
}

QRect TksBarPresentation::DockClientRect(TksDockControl *Dock) const
{
    return Dock ? Dock->contentsRect() : QRect();
}

TksBarControl *TksBarPresentation::BarControlAt(TksDockControl *Dock, int Row, int Col) const
{
    const auto it = FDocks.constFind(Dock);
    if (it == FDocks.constEnd())
        return nullptr;
    const TksDockRows &rows = (*it)->Rows;
    // Out-of-range rows or columns, or an unwatched dock, give nullptr rather than an assertion.
    if (Row < 0 || Row >= rows.RowCount() || Col < 0 || Col >= rows.Row(Row).Cols.size())
        return nullptr;
    return BarControlOf(rows.Row(Row).Cols.at(Col).Bar);
}

TksDockControl *TksBarPresentation::DockOf(const TksBarControl *Control) const
{
    // Linear search over every watched dock's rows; nullptr if the control is docked nowhere.
    for (auto it = FDocks.constBegin(); it != FDocks.constEnd(); ++it)
        if ((*it)->Rows.Contains(Control))
            return it.key();
    return nullptr;
}

int TksBarPresentation::DockThickness(TksDockControl *Dock) const
{
    const QRect c = Dock->contentsRect();
    // Measured on the contents rect, so the sunken frame's margins are not counted.
    return IsVerticalSide(Dock->DockingStyle()) ? c.width() : c.height();
}

void TksBarPresentation::AddBarControl(
    TksDockControl *Dock, TksBarControl *Control, const QPoint &ScreenPos, bool Reposition)
{
    if (!Dock || !Control || !FManager)
        return;
    TksDockRows &rows = Rows(Dock);
    TksBar *bar = Control->Bar();
    const bool vertical = rows.Vertical();
    // A raised PlacementLock means placement from the bar's stored properties (row, one-on-row)
    // instead of from the pointer, as used while loading, changing sides or starting a drag.
    const bool locked = Control->PlacementLock > 0;
    const bool loading = FManager->Bars()->IsLoading();
    const QPoint clientOrigin = Dock->contentsRect().topLeft();
    // The point is taken relative to the dock's client area, past any frame margins.
    QPoint point = Dock->mapFromGlobal(ScreenPos) - clientOrigin;

    TksDockRows::TksInsert how;
    if (locked) {
        how.Index = bar ? bar->Row() : 0;
        how.NewRow = bar && bar->OneOnRow();
        how.FromProperties = true;
        how.Loading = loading;
    } else {
        // The across coordinate picks an existing row or asks for a new one; the drag flag is
        // passed through to the hit test.
        const auto hit = rows.RowAtPoint(Across(vertical, point), DockThickness(Dock), FDragging);
        how.Index = hit.Index;
        how.NewRow = hit.NewRow;
    }
    how.WholeRow = bar && bar->WholeRow();
    // The along-position the bar's start would take decides its column.
    QPoint start = point;
    // Unlocked, the bar's start is the point less the drag offset and less the grab offset; for
    // example, point (120, 10), drag offset (0, 3) and grab offset (8, 4) give a start of (112,
    // 3), so column choice uses 112.
    if (!locked) {
        if (FDragging)
            start -= FDragOffset;
        start -= Control->GrabOffset(Dock->DockingStyle());
    }
    // The row index may point past the last row (a new row), or there may be no rows at all; with
    // RowCount 0 the clamp gives 0 because max(0, -1) is 0.
    const int rowForCol = std::clamp(how.Index, 0, std::max(0, rows.RowCount() - 1));
    // Other bars are ordered by their stored DockedTop on vertical sides and DockedLeft on
    // horizontal ones.
    how.ColIndex = rows.ColIndexAtPoint(rowForCol, Along(vertical, start), [](IksDockBar *b) {
        TksBar *other = BarControlOf(b)->Bar();
        if (!other)
            return 0;
        return IsVerticalSide(other->DockingStyle()) ? other->DockedTop() : other->DockedLeft();
    });
    // The start never goes before the client origin along the dock.
    if (vertical)
        start.setY(std::max(0, start.y()));
    else
        start.setX(std::max(0, start.x()));
    rows.Insert(Control, how, start, [](IksDockBar *b) { return b->DockWholeRow(); });
    // Without Reposition only the row model changes; DragBar relies on this to reinsert without
    // moving anything.
    if (!Reposition)
        return;
    // A control in drag mode is not moved directly.
    if (!Control->InDragMode())
        Control->move(start + clientOrigin);
    UpdateDock(Dock);
    // After layout, the row records where the control really ended up, except while loading.
    if (!loading && Control->parentWidget() == Dock)
        rows.SetPos(Control, Control->pos() - clientOrigin);
}

void TksBarPresentation::RemoveBarControl(TksDockControl *Dock, TksBarControl *Control, bool Relayout)
{
    const auto it = FDocks.find(Dock);
    if (it == FDocks.end())
        return;
    (*it)->Rows.Remove(Control);
    if (Relayout)
        UpdateDock(Dock);
}

void TksBarPresentation::MoveBarControl(TksDockControl *Dock, TksBarControl *Control, const QPoint &ScreenPos)
{
    RemoveBarControl(Dock, Control, false);
    AddBarControl(Dock, Control, ScreenPos, true);
}

void TksBarPresentation::UpdateDock(TksDockControl *Dock)
{
    // Layout is skipped while the manager is destroying, locked or rebuilding docked bars.
    if (!Dock || !FManager || FManager->IsDestroying() || FManager->LockUpdate()
        || FManager->IsRebuildingDockedBars())
        return;
    // Inside a batch each dock is queued once and laid out at EndArrangeBatch.
    if (FArrangeBatch > 0) {
        if (!FPendingDocks.contains(Dock))
            FPendingDocks.append(Dock);
        return;
    }
    QWidget *form = FManager->OwnerForm();
    // No owner form means there is nothing to lay out against.
    if (!form)
        return;
    ArrangeRows(Dock);
    ResizeToRows(Dock);
}

void TksBarPresentation::BeginArrangeBatch()
{
    ++FArrangeBatch;
}

void TksBarPresentation::EndArrangeBatch()
{
    // An unmatched End is ignored, and only the outermost End flushes; FArrangeBatch is already 0
    // here, so the queued updates run directly, and docks deleted meanwhile are skipped through
    // their QPointer.
    if (FArrangeBatch <= 0 || --FArrangeBatch > 0)
        return;
    const QList<QPointer<TksDockControl>> docks = std::exchange(FPendingDocks, {});
    for (const QPointer<TksDockControl> &dock : docks)
        if (dock)
            UpdateDock(dock);
}

void TksBarPresentation::ArrangeRows(TksDockControl *Dock)
{
    // No arrangement happens while bars load; ShowHiddenBarsOfDock depends on this to lay out once
    // at the end.
    if (!Dock || !FManager || !FManager->Bars() || FManager->Bars()->IsLoading())
        return;
    TDockState &state = State(Dock);
    // Keeps a nested arrange of the same dock from starting while this one runs.
    if (state.Updating)
        return;
    state.Updating = true;
    // Docks are raised above their siblings except at design time.
    if (!FManager->IsDesigning())
        Dock->raise();
    const QRect client = Dock->contentsRect();
    const int length = state.Rows.Vertical() ? client.height() : client.width();
    const TksBarControl::TLayoutPass pass;
    const QList<TksDockPlacement> placements
        = state.Rows.Arrange(length, FDragging ? FDragged.data() : nullptr);
    // Bars that keep their place and their arrangement are not repainted: a change to one bar
    // arranges the whole dock, and repainting every bar of it cost far more than the layout.
    bool moved = false;
    for (const TksDockPlacement &p : placements) {
        TksBarControl *control = BarControlOf(p.Bar);
        control->SetTruncated(p.Truncated);
        // Placements are in client coordinates and are shifted by the frame origin here.
        const QRect bounds = p.Bounds.translated(client.topLeft());
        if (control->geometry() != bounds) {
            control->setGeometry(bounds);
            moved = true;
        }
        control->ArrangeLinks();
    }
    state.Updating = false;
    if (moved)
        Dock->update();
}

void TksBarPresentation::ResizeToRows(TksDockControl *Dock)
{
    TDockState &state = State(Dock);
    // Thickness is the rows' total plus 2 for a sunken frame; for example, rows of 26 pixels with
    // a border give 28, while an empty dock stays 0 unless it is a placed dock with its own
    // EmptyThickness.
    int t = state.Rows.RowsSize();
    if (t > 0 && DockSunkenBorder(Dock))
        t += 2;
    if (t == 0)
        if (auto *placed = qobject_cast<TksBarDockControl *>(Dock))
            t = placed->EmptyThickness();
    SetDockThickness(Dock, t);
}

void TksBarPresentation::SetDockThickness(TksDockControl *Dock, int Thickness)
{
    const bool vertical = IsVerticalSide(Dock->DockingStyle());
    const int old = vertical ? Dock->width() : Dock->height();
    // Nothing changes when both the size and the fixed minimum already equal the thickness.
    if (old == Thickness && (vertical ? Dock->minimumWidth() : Dock->minimumHeight()) == Thickness)
        return;
    // A far-side dock keeps its outer edge where it is.
    if (!Dock->parentWidget() || !Dock->parentWidget()->layout()) {
        // Without a layout, a right dock at x = 500 that grows from 30 to 56 moves to x = 474, so
        // its right edge stays at 530; bottom docks do the same in y.
        if (Dock->DockingStyle() == dsRight)
            Dock->move(Dock->x() + old - Thickness, Dock->y());
        else if (Dock->DockingStyle() == dsBottom)
            Dock->move(Dock->x(), Dock->y() + old - Thickness);
    }
    if (vertical)
        Dock->setFixedWidth(Thickness);
    else
        Dock->setFixedHeight(Thickness);
    // A parent with a layout recomputes at once; otherwise this presentation stacks the docks
    // itself.
    if (QWidget *parent = Dock->parentWidget()) {
        if (parent->layout())
            parent->layout()->activate();
        else
            AlignDocks(parent);
    }
}

void TksBarPresentation::AlignDocks(QWidget *Parent)
{
    // Only layout-less parents are handled; FAligning keeps a nested call from starting while
    // docks are being moved.
    if (!Parent || Parent->layout() || FAligning)
        return;
    FAligning = true;
    QRect r = Parent->rect();
    QList<TksDockControl *> docks;
    for (auto it = FDocks.constBegin(); it != FDocks.constEnd(); ++it) {
        auto *placed = qobject_cast<TksBarDockControl *>(it.key());
        // A placed dock without alignment stays where the form put it.
        if (it.key()->parentWidget() == Parent && !it.key()->isHidden()
            && !(placed && placed->Align() == dalNone))
            docks.append(it.key());
    }
    // Built-in docks sort before placed ones (when the manager has bars), so they take the outer
    // edges; the comparator gives no order among docks of the same kind.
    std::sort(docks.begin(), docks.end(), [this](TksDockControl *a, TksDockControl *b) {
        return FManager->Bars() && a->IsBuiltIn() != b->IsBuiltIn() ? a->IsBuiltIn() : false;
    });
    // Top and bottom span the full width first, then left and right fill the height left between
    // them; in an 800x600 parent, a top dock of 30 gets (0, 0, 800, 30) and a left dock of 40 then
    // gets (0, 30, 40, 570).
    for (TksBarDockingStyle side : {dsTop, dsBottom, dsLeft, dsRight})
        for (TksDockControl *dock : std::as_const(docks)) {
            if (dock->DockingStyle() != side)
                continue;
            const bool vertical = IsVerticalSide(side);
            // The thickness is read from the fixed minimum that SetDockThickness sets.
            const int t = vertical ? dock->minimumWidth() : dock->minimumHeight();
            QRect g;
            switch (side) {
            case dsTop:
                g = QRect(r.left(), r.top(), r.width(), t);
                r.setTop(r.top() + t);
                break;
            case dsBottom:
                // QRect's bottom and right are inclusive, hence +1: with r.bottom() = 599 and t =
                // 20 the dock starts at y = 580.
                g = QRect(r.left(), r.bottom() + 1 - t, r.width(), t);
                r.setBottom(r.bottom() - t);
                break;
            case dsLeft:
                g = QRect(r.left(), r.top(), t, r.height());
                r.setLeft(r.left() + t);
                break;
            default:
                g = QRect(r.right() + 1 - t, r.top(), t, r.height());
                r.setRight(r.right() - t);
                break;
            }
            if (dock->geometry() != g)
                dock->setGeometry(g);
        }
    FAligning = false;
}

QColor TksBarPresentation::DockColor(TksDockControl *Dock) const
{
    // Without a parent, the system button face colour stands in for the parent's window colour.
    QWidget *parent = Dock ? Dock->parentWidget() : nullptr;
    const QColor parentColor
        = parent ? parent->palette().color(QPalette::Window) : ksBarPainter::Sys(clBtnFace);
    // A placed dock's own colour setting wins; otherwise the manager's automatic colour follows
    // the parent, and only a manager without it uses its own dock colour.
    if (auto *placed = qobject_cast<TksBarDockControl *>(Dock); placed && placed->UseOwnColor())
        return placed->ParentColor() ? parentColor : ColorToQColor(placed->Color());
    if (!FManager || FManager->AutoDockColor())
        return parentColor;
    return ColorToQColor(FManager->DockColor());
}

bool TksBarPresentation::DockSunkenBorder(TksDockControl *Dock) const
{
    // A placed dock's own sunken-border setting overrides the manager's.
    if (auto *placed = qobject_cast<TksBarDockControl *>(Dock); placed && placed->UseOwnSunkenBorder())
        return placed->SunkenBorder();
    return FManager && FManager->SunkenBorder();
}

void TksBarPresentation::PaintDock(TksDockControl *Dock)
{
    QPainter p(Dock);
    p.fillRect(Dock->rect(), DockColor(Dock));
    // The frame is drawn only when the dock has area in both directions.
    if (DockSunkenBorder(Dock) && Dock->width() > 0 && Dock->height() > 0)
        ksBarPainter::SunkenOuter(&p, Dock->rect());
    // A placed dock shows where it is at design time, bars or none.
    if (!Dock->IsBuiltIn() && FManager && FManager->IsDesigning() && Dock->width() > 0
        && Dock->height() > 0) {
        p.setPen(QPen(ksBarPainter::Sys(clBtnShadow), 1, Qt::DotLine));
        // Shrunk by one pixel because a 1-pixel pen at the rect's right and bottom edges would
        // fall outside the widget.
        p.drawRect(Dock->rect().adjusted(0, 0, -1, -1));
    }
}

// [SECTION] Bars of a dock that leaves its window

void TksBarPresentation::HideBarsOfDock(TksDockControl *Dock)
{
    // Runs before the dock changes parents; bars under a raised PlacementLock are left alone.
    if (!FManager || FManager->IsDestroying())
        return;
    const TksDockRows &rows = Rows(Dock);
    QList<TksBar *> bars;
    for (const TksDockRow &row : rows.Rows())
        for (const TksDockCol &col : row.Cols) {
            // Bars are collected first, because hiding one changes the rows being iterated.
            TksBarControl *control = BarControlOf(col.Bar);
            if (control->PlacementLock == 0 && control->Bar())
                bars.append(control->Bar());
        }
    // Hiding frees the bar windows; the bars keep where they were (row, position, dock).
    // The last rows go first, so that no bar's stored row moves before it is hidden.
    for (TksBar *bar : std::as_const(bars))
        FHiddenBars.append(bar);
    for (auto it = bars.crbegin(); it != bars.crend(); ++it)
        (*it)->SetVisible(false);
}

void TksBarPresentation::ShowHiddenBarsOfDock(TksDockControl *Dock)
{
    QList<TksBar *> bars;
    // Bars deleted while hidden are pruned as the list is walked.
    for (auto it = FHiddenBars.begin(); it != FHiddenBars.end();) {
        TksBar *bar = *it;
        if (!bar) {
            it = FHiddenBars.erase(it);
            continue;
        }
        // A bar belongs to this dock if its current, real or last docked dock control is this
        // dock.
        const TksDockControl *dock = bar->DockControl() ? bar->DockControl() : bar->RealDockControl();
        if (dock == Dock || bar->DockedDockControl() == Dock) {
            bars.append(bar);
            it = FHiddenBars.erase(it);
        } else {
            ++it;
        }
    }
    if (bars.isEmpty() || !FManager || !FManager->Bars())
        return;
    // Shown as a stored layout is applied: each bar goes back to its stored row (empty rows
    // wait for their bars) and the dock is laid out once at the end.
    TksBars *all = FManager->Bars();
    const bool loading = all->IsLoading();
    // The loading flag makes each bar return to its stored row and keeps ArrangeRows idle; the
    // previous value is restored so an outer load stays marked, and the dock is laid out once
    // after.
    all->SetIsLoading(true);
    for (TksBar *bar : std::as_const(bars))
        if (!bar->Visible())
            bar->SetVisible(true);
    all->SetIsLoading(loading);
    UpdateDock(Dock);
}

QList<TksBar *> TksBarPresentation::HiddenBars() const
{
    QList<TksBar *> out;
    // Bars deleted since they were hidden are left out.
    for (const QPointer<TksBar> &bar : FHiddenBars)
        if (bar)
            out.append(bar);
    return out;
}

// [SECTION] Drag

QPair<TksBarDockingStyle, TksDockControl *> TksBarPresentation::FindDock(TksBar *Bar, const QPoint &ScreenPos)
{
    // Holding Ctrl while dragging means float: no dock is offered.
    if (FDragging && CtrlDown && CtrlDown())
        return {dsNone, nullptr};
    // The first pass tests the raw point; the second, made only while dragging, tests it with the
    // drag offset taken off.
    for (int pass = 0; pass < 2; ++pass) {
        const QPoint point = pass == 0 ? ScreenPos : ScreenPos - FDragOffset;
        // Left and right docks are tried before top and bottom, so where zones overlap at a corner
        // a side dock is found first.
        for (TksBarDockingStyle side : {dsLeft, dsRight, dsTop, dsBottom})
            for (int i = 0; i < FManager->DockControlCount(); ++i) {
                TksDockControl *dock = FManager->DockControls(i);
                if (!dock || dock->DockingStyle() != side || !dock->isVisible() || !dock->isEnabled())
                    continue;
                const int Z = DockingZoneSize;
                QRect zone(dock->mapToGlobal(QPoint(0, 0)), dock->size());
                // The zone is widened by DockingZoneSize across the dock (and along it too for top
                // and bottom), so even a dock of thickness 0 can be hit near its edge.
                zone.adjust(-Z, IsVerticalSide(side) ? 0 : -Z, Z, IsVerticalSide(side) ? 0 : Z);
                if (!zone.contains(point))
                    continue;
                // The first dock whose zone holds the point and that CanDocking accepts wins.
                if (FManager->CanDocking(Bar, side, dock))
                    return {side, dock};
            }
        if (!FDragging)
            break;
    }
    return {dsNone, nullptr};
}

void TksBarPresentation::DragBar(TksBarControl *Control, const QPoint &ScreenPos)
{
    TksBar *bar = Control ? Control->Bar() : nullptr;
    if (!bar || FDragging)
        return;
    // The set includes dsNone, so a bar that refuses every side and floating too cannot be
    // dragged.
    const TksBarDockingStyles all = DockingStyleSet(dsNone) | DockingStyleSet(dsLeft) | DockingStyleSet(dsTop)
        | DockingStyleSet(dsRight) | DockingStyleSet(dsBottom);
    if ((bar->NotDocking() & all) == all)
        return;
    TksDockControl *dock = Control->DockControl();
    // The model's stored position is written into the row first, so the reinsert below finds the
    // bar where it was.
    if (dock)
        Rows(dock).SetPos(Control, QPoint(bar->DockedLeft(), bar->DockedTop()));
    FDragging = true;
    Control->SetDragMode(true);
    FDragged = Control;
    FDragStartSide = Control->DockingStyle();
    FDragOffset = QPoint();
    // The control is removed and reinserted under the lock, so it takes its stored row; meanwhile
    // FDragOffset records how far the row's anchor lies from the pointer across the dock, for
    // example anchor 15 minus client y 9 gives an offset of 6.
    if (dock) {
        TksDockRows &rows = Rows(dock);
        rows.Remove(Control);
        const bool vertical = rows.Vertical();
        const QPoint client = dock->mapFromGlobal(ScreenPos) - dock->contentsRect().topLeft();
        const int anchor = rows.DragAnchor(bar->Row(), bar->OneOnRow(), DockThickness(dock), true);
        if (vertical)
            FDragOffset.setX(anchor - client.x());
        else
            FDragOffset.setY(anchor - client.y());
        ++Control->PlacementLock;
        AddBarControl(dock, Control,
            dock->mapToGlobal(dock->contentsRect().topLeft() + QPoint(bar->DockedLeft(), bar->DockedTop())),
            false);
        --Control->PlacementLock;
    }
    FLastDragPos = ScreenPos;
    // The utility window is created once and kept, to serve as the grabber whenever the form is
    // not visible.
    if (!FUtilityWindow) {
        FUtilityWindow = new QWidget;
        FUtilityWindow->setObjectName(QStringLiteral("ksBarDragUtility"));
    }
    // From here every widget's events pass through eventFilter until EndDrag.
    qApp->installEventFilter(this);
    // The drag holds the mouse until the release. The press's own implicit grab does not last:
    // the window pressed on is hidden or changes parents when the bar floats or docks, Qt then
    // forgets where the button went down and drops the moves that follow, and the window
    // system ends a grab whose window is unmapped. An explicit grab on the form's window
    // (visible while its bar is dragged) brings every move and the release here, wherever
    // the bar's window goes.
    QWidget *form = FManager->OwnerForm() ? FManager->OwnerForm()->window() : nullptr;
    FGrabber = form && form->isVisible() ? form : FUtilityWindow;
    FGrabber->grabMouse();
}

void TksBarPresentation::DragBarTo(TksBarControl *Control, const QPoint &ScreenPos, bool FromTimer)
{
    TksBar *bar = Control ? Control->Bar() : nullptr;
    if (!bar)
        return;
    // CanDocking also checks dsNone, so a bar that may not float does nothing when dragged outside
    // every dock.
    auto [side, dock] = FindDock(bar, ScreenPos);
    if (!FManager->CanDocking(bar, side, dock))
        return;
    const bool floating = Control->DockingStyle() == dsNone;
    // A floating bar that reaches a dock stays floating until the timer fires; OnDockingTimer
    // repeats the call with FromTimer true, which docks it; a negative wait is treated as 0.
    if (floating && side != dsNone && !FromTimer) {
        FDockingTimer->start(std::max(0, FManager->WaitForDockingTime()));
        side = dsNone;
        dock = nullptr;
    }
    QPoint point = ScreenPos;
    if (side == dsNone) {
        // Floating positions drop the drag offset, which applies only to the across direction of
        // docks.
        point -= FDragOffset;
        // Without placement of top-level windows a docked bar stays docked.
        if (!floating && !PlatformPlacesTopLevels())
            return;
    }
    // Same side and same dock: the bar only moves, within its rows or as its floating window.
    if (side == Control->DockingStyle() && dock == Control->DockControl()) {
        if (side != dsNone) {
            MoveBarControl(dock, Control, point);
        } else if (TksBarFloatingWindow *window = Control->FloatingWindow()) {
            const QPoint grab = Control->GrabOffset(dsNone);
            window->move(KeptInWorkArea(window, point - grab));
        }
        return;
    }
    // Another side or dock: the bar changes windows.
    if (TksBarFloatingWindow *window = Control->FloatingWindow())
        window->hide();
    Control->hide();
    if (TksDockControl *old = Control->DockControl()) {
        RemoveBarControl(old, Control, true);
        if (Control->ItemLinks())
            Control->ItemLinks()->SetRecentItemCount(-1);
    }
    ++Control->PlacementLock;
    Control->SetSideState(dock, side);
    --Control->PlacementLock;
    // The model follows the window: its docking values now describe the new place.
    if (dock && !dock->IsBuiltIn())
        bar->SetDockedDockControl(dock);
    if (side != dsNone) {
        AddBarControl(dock, Control, point, true);
        Control->show();
    } else {
        TksBarFloatingWindow *window = Control->FloatingWindow();
        const QSize size = Control->SizeForStyle(dsNone);
        const QPoint grab = Control->GrabOffset(dsNone);
        // The floating window's client size is the control's floating size less the window frame.
        window->SetClientSize(size.shrunkBy(window->Frame()));
        window->move(KeptInWorkArea(window, point - grab));
        Control->show();
        Control->ArrangeLinks();
        // The window is shown last, after the control has been sized and its links arranged.
        window->show();
    }
}

void TksBarPresentation::EndDrag()
{
    if (!FDragging)
        return;
    // The timer, the application filter and the grab are all dropped before anything else, so no
    // late event reaches DragBarTo.
    FDockingTimer->stop();
    qApp->removeEventFilter(this);
    if (FGrabber && QWidget::mouseGrabber() == FGrabber)
        FGrabber->releaseMouse();
    FGrabber = nullptr;
    FDragging = false;
    TksBarControl *control = FDragged;
    FDragged = nullptr;
    if (!control)
        return;
    control->SetDragMode(false);
    if (TksDockControl *dock = control->DockControl()) {
        TksDockRows &rows = Rows(dock);
        const QPoint origin = dock->contentsRect().topLeft();
        // Every bar in the final dock records its real position, relative to the client origin, in
        // its column.
        for (int r = 0; r < rows.RowCount(); ++r)
            for (TksDockCol &col : rows.Row(r).Cols)
                col.Pos = BarControlOf(col.Bar)->pos() - origin;
    }
    control->StorePosition();
    // The model's docking values follow where the drag left the window. The bar control
    // already shows the new side, so the model keeps it; only a move into or out of a
    // placed dock control makes the model show the bar afresh, from the values just stored.
    TksBar *bar = control->Bar();
    if (!bar)
        return;
    TksDockControl *dock = control->DockControl();
    TksDockControl *placed = dock && !dock->IsBuiltIn() ? dock : nullptr;
    const TksBarDockingStyle side = control->DockingStyle();
    // A move into or out of a placed dock sets the dock control; a move out of one also writes the
    // side back, and a change of side alone updates only the docking style.
    if (bar->DockControl() != placed) {
        if (placed)
            bar->SetDockControl(placed);
        else {
            bar->SetDockControl(nullptr);
            bar->SetDockingStyle(side);
        }
    } else if (bar->DockingStyle() != side) {
        bar->SetDockingStyle(side);
    }
}

bool TksBarPresentation::DockingTimerActive() const
{
    return FDockingTimer->isActive();
}

void TksBarPresentation::FireDockingTimer()
{
    // Runs the pending docking at once, as if the wait had elapsed; with no pending timer it does
    // nothing.
    if (!FDockingTimer->isActive())
        return;
    FDockingTimer->stop();
    OnDockingTimer();
}

void TksBarPresentation::OnDockingTimer()
{
    if (FDragging && FDragged)
        DragBarTo(FDragged, FLastDragPos + FDragOffset, true);
}

// [SECTION] Events

bool TksBarPresentation::eventFilter(QObject *Watched, QEvent *Event)
{
    // While dragging, every widget's mouse and key events are consumed here; other event types
    // fall through to the dock handling below.
    if (FDragging && Watched->isWidgetType()) {
        switch (Event->type()) {
        case QEvent::MouseMove: {
            const QPoint global = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            // Repeated events at the same global position do not re-run the placement.
            if (global != FLastDragPos && FDragged) {
                FLastDragPos = global;
                DragBarTo(FDragged, global + FDragOffset);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            // A release of any other button is consumed without ending the drag.
            if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
                EndDrag();
                return true;
            }
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(Event);
            // Auto-repeated keys are swallowed without effect.
            if (key->isAutoRepeat())
                return true;
            if (key->key() == Qt::Key_Control) {
                // Re-decide at once where the bar goes, without waiting for the pointer.
                if (FDragged)
                    DragBarTo(FDragged, FLastDragPos + FDragOffset);
            } else if (key->key() == Qt::Key_Escape && Event->type() == QEvent::KeyPress) {
                EndDrag();
            }
            return true;
        }
        default:
            break;
        }
    }
    // Dock events are handled here; except for paints and mouse presses and double clicks, they
    // then still reach the dock itself.
    if (auto *dock = qobject_cast<TksDockControl *>(Watched); dock && FDocks.contains(dock)) {
        switch (Event->type()) {
        case QEvent::Paint:
            PaintDock(dock);
            return true;
        case QEvent::Resize: {
            const auto *resize = static_cast<QResizeEvent *>(Event);
            const bool vertical = IsVerticalSide(dock->DockingStyle());
            const int oldLength = vertical ? resize->oldSize().height() : resize->oldSize().width();
            const int newLength = vertical ? resize->size().height() : resize->size().width();
            // A new length can wrap or unwrap bars, which changes the dock's thickness too.
            if (oldLength != newLength)
                UpdateDock(dock);
            if (dock->DockingStyle() == dsBottom)
                for (const auto &row : Rows(dock).Rows())
                    for (const TksDockCol &col : row.Cols)
                        BarControlOf(col.Bar)->update();
            break;
        }
        case QEvent::MouseButtonPress:
            // A press on the dock raises the owner form and is consumed; a right press also opens
            // the toolbars popup unless customizing.
            if (QWidget *form = FManager->OwnerForm())
                form->raise();
            if (auto *me = static_cast<QMouseEvent *>(Event);
                me->button() == Qt::RightButton && !FManager->IsCustomizing())
                TksBarToolbarsPopup::Show(FManager, me->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonDblClick:
            // The customizing form opens from any empty dock space.
            if (static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton && FManager->CanCustomize()
                && !FManager->IsCustomizing() && !FManager->IsDesigning() && CanShowCustomizingForm())
                FManager->SetCustomizing(true);
            return true;
        case QEvent::ParentAboutToChange:
            // Before the dock changes parents its bars are hidden; after the change the new parent
            // is watched and the bars come back.
            HideBarsOfDock(dock);
            break;
        case QEvent::ParentChange:
            if (dock->parentWidget()) {
                if (QWidget *parent = dock->parentWidget(); !FAlignedParents.contains(parent)) {
                    FAlignedParents.append(parent);
                    parent->installEventFilter(this);
                }
                ShowHiddenBarsOfDock(dock);
            }
            break;
        default:
            break;
        }
        return false;
    }
    // A resize or layout request of a watched parent stacks its docks again.
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest) {
        if (auto *parent = qobject_cast<QWidget *>(Watched); parent && FAlignedParents.contains(parent))
            AlignDocks(parent);
    }
    return false;
}
