/*
 * Implements the widgets that show a bar. TCustomksBarControl keeps the selected and pressed item
 * controls and routes pointer and key events to them. TksBarControl adds what a toolbar needs:
 * docking and floating, measuring and layout, painting of its frame, mark, system buttons and size
 * grip, and writing its placement back into the bar. TksBarFloatingWindow is the frameless tool
 * window that carries a floating bar and draws its caption, close button and mark. Model changes
 * arrive through BarControlChanged; measuring runs LayoutItems and LineParams through ksBarLayout,
 * and ArrangeLinks stores the result in each link's ItemRect and in its control's fields, which
 * painting and hit tests then read. A list of live controls lets a caller test a kept pointer, and
 * Release detaches a control at once while deleting it later.
 */
#include "bars/presentation/ksBarControl.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarStrs.h"
#include "bars/presentation/ksBarAccessible.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarHint.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "platform/Accessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace ksBarLayout;
using namespace ksBarPainter;

namespace {

// Every bar control from construction until it is destroyed or released; IsLive tests membership,
// so a pointer kept across an event can be checked before it is used.
QList<TCustomksBarControl *> &LiveBarControls()
{
    static QList<TCustomksBarControl *> live;
    return live;
}

constexpr int SizeGripSize = 16;

bool AnyControlInMenuMode()
{
    IksMenuModePresenter *presenter = TksBarHooks::Presenter();
    // False when no presenter is installed.
    return presenter && presenter->MenuModeControl();
}

TksBarItemControl *ControlOf(const TksBarItemLink *Link)
{
    // A null link gives nullptr.
    return Link ? static_cast<TksBarItemControl *>(Link->Control()) : nullptr;
}

} // namespace

// [SECTION] TCustomksBarControl

TCustomksBarControl::TCustomksBarControl(TksBarItemLinks *ALinks, QWidget *AParent)
    : QWidget(AParent)
    , FItemLinks(ALinks)
{
    LiveBarControls().append(this);
    InstallBarAccessibility();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Controls start hidden; the placement code shows them.
    hide();
    FontChanged();
}

TCustomksBarControl::~TCustomksBarControl()
{
    LiveBarControls().removeAll(this);
    // Set before the links are told, so repaints and change notices made during teardown return
    // early.
    FReleasing = true;
    // A released control has no links left, so it skips this; the links are told only while they
    // still point at this control.
    if (FItemLinks && FItemLinks->BarControl() == this)
        FItemLinks->BarControlDestroyed(this);
}

bool TCustomksBarControl::IsLive(const TCustomksBarControl *Control)
{
    return LiveBarControls().contains(const_cast<TCustomksBarControl *>(Control));
}

QList<TCustomksBarControl *> TCustomksBarControl::LiveControls()
{
    return LiveBarControls();
}

TksBarManager *TCustomksBarControl::BarManager() const
{
    return FItemLinks ? FItemLinks->BarManager() : nullptr;
}

TksBarManagerStyle TCustomksBarControl::Style() const
{
    return BarManager() ? BarManager()->Style() : bmsEnhanced;
}

QFont TCustomksBarControl::BarFont() const
{
    return BarManager() ? BarManager()->Font() : font();
}

void TCustomksBarControl::FontChanged()
{
    // For a font 16 pixels high: item height 22, minimum gap max(4, 22 / 5) = 4, menu text height
    // 22 (23 in flat style), and a shortcut gap of twice the width of '0' less one, e.g. 2 * 8 - 1
    // = 15.
    const QFontMetrics fm(BarFont());
    FTextItemHeight = fm.height() + 6;
    FMinGap = std::max(4, FTextItemHeight / 5);
    FMenuTextHeight = (Style() == bmsFlat ? 1 : 0) + fm.height() + 6;
    FShortCutGap = 2 * fm.horizontalAdvance(QLatin1Char('0')) - 1;
}

namespace {

// One font with the widths of the captions measured in it.
struct TCaptionWidths
{
    QFont Font;
    QHash<QString, int> Widths;
};

QList<TCaptionWidths> &CaptionWidthCache()
{
    static QList<TCaptionWidths> cache;
    // Fonts must go while the application still exists.
    static const bool cleared = [] {
        qAddPostRoutine([] { CaptionWidthCache().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

} // namespace

int TCustomksBarControl::CaptionWidth(const QFont &Font, const QString &Caption)
{
    // A few fonts (the manager's and bars with fonts of their own) and a bound on captions
    // well above the links of a large form (which would otherwise be measured again at every
    // layout): captions that change all the time (a clock, a counter) must not grow the table
    // forever.
    constexpr int MaxFonts = 8, MaxCaptions = 1 << 15;
    QList<TCaptionWidths> &cache = CaptionWidthCache();
    // Fonts are compared with QFont's ==, and when eight are held, the one added first is dropped
    // whatever its use.
    auto entry = std::find_if(
        cache.begin(), cache.end(), [&Font](const TCaptionWidths &e) { return e.Font == Font; });
    if (entry == cache.end()) {
        if (cache.size() >= MaxFonts)
            cache.removeFirst();
        cache.append({Font, {}});
        entry = cache.end() - 1;
    }
    // The key is the raw caption, so "&Open" and "Open" are separate entries even though they
    // measure the same.
    const auto it = entry->Widths.constFind(Caption);
    if (it != entry->Widths.constEnd())
        return it.value();
    // A full table is dropped whole rather than trimmed, then refilled from this caption on.
    if (entry->Widths.size() >= MaxCaptions)
        entry->Widths.clear();
    const int width = QFontMetrics(Font).horizontalAdvance(StripAccelerator(Caption));
    entry->Widths.insert(Caption, width);
    return width;
}

QColor TCustomksBarControl::BackgroundColor() const
{
    return Background(Style());
}

void TCustomksBarControl::SetSelectedItemControl(TksBarItemControl *Value)
{
    if (FSelected == Value)
        return;
    // The old control is unselected before the new one is selected; the screen reader and the
    // callback are told after both.
    TksBarItemControl *old = std::exchange(FSelected, Value);
    if (old)
        old->Unselect();
    if (Value)
        Value->Select();
    // Clearing the selection tells the screen reader nothing; the callback still gets nullptr.
    if (Value)
        NotifyAccessiblePartFocus(this, Value->ItemLink());
    if (OnSelectionChanged)
        OnSelectionChanged(Value);
}

QList<TksBarItemControl *> TCustomksBarControl::ItemControls() const
{
    QList<TksBarItemControl *> out;
    if (!FItemLinks)
        return out;
    // Follows the order of the shown links; links without a control are skipped.
    for (TksBarItemLink *link : FItemLinks->ShownLinks())
        if (TksBarItemControl *c = ControlOf(link))
            out.append(c);
    return out;
}

TksBarItemControl *TCustomksBarControl::ItemControlAt(const QPoint &Pos) const
{
    if (!FItemLinks)
        return nullptr;
    // The first shown link whose non-empty rect holds the point wins; links squeezed out of the
    // layout have empty rects and are never hit. The result is null when that link has no control.
    for (TksBarItemLink *link : FItemLinks->ShownLinks())
        if (!link->ItemRect.isEmpty() && link->ItemRect.contains(Pos))
            return ControlOf(link);
    return nullptr;
}

// Called for an item control that is going away, so the two raw pointers cannot dangle; no
// Unselect and no callback run.
void TCustomksBarControl::ItemControlDestroyed(TksBarItemControl *Control)
{
    if (FSelected == Control)
        FSelected = nullptr;
    if (FPressedControl == Control)
        FPressedControl = nullptr;
}

void TCustomksBarControl::InvalidateItem(TksBarItemControl *Control)
{
    if (!Control || FReleasing)
        return;
    const QRect r = Control->ItemRect();
    if (!r.isEmpty())
        update(r.adjusted(-1, -1, 2, 2));
}

void TCustomksBarControl::BarControlChanged(TksBarControlChange Change)
{
    if (FReleasing)
        return;
    switch (Change) {
    case bccDeferredRelayout: {
        QPointer<TCustomksBarControl> self(this);
        // Runs once the current event is over; each call queues its own rebuild, and the check
        // skips it when the control was deleted in the meantime.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->Rebuild();
        });
        break;
    }
    case bccRepaint:
        update();
        break;
    case bccFont:
    case bccStyle:
    case bccImages:
        // These change item sizes: the metrics are computed again and the selection is dropped
        // before the rebuild.
        FontChanged();
        ClearSelection();
        Rebuild();
        break;
    case bccFreeItemControls:
        // Item controls are about to be freed: only the selection is dropped, with no rebuild.
        ClearSelection();
        break;
    case bccCloseMenus:
        break;
    default:
        // Every other change rebuilds.
        Rebuild();
        break;
    }
}

IksBarItemControl *TCustomksBarControl::SelectedControl() const
{
    return FSelected;
}

void TCustomksBarControl::ClearSelection()
{
    SetSelectedItemControl(nullptr);
}

QRect TCustomksBarControl::ClientRect() const
{
    return contentsRect();
}

void TCustomksBarControl::Release()
{
    // The model may release a control from inside one of its own event handlers (a button
    // that hides its bar): the window goes at once, the object when the event is over.
    FReleasing = true;
    LiveBarControls().removeAll(this);
    // With the links gone, ItemControls and ItemControlAt return nothing, and the destructor no
    // longer calls BarControlDestroyed.
    FItemLinks = nullptr;
    FSelected = FPressedControl = nullptr;
    hide();
    deleteLater();
}

void TCustomksBarControl::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint global = Event->globalPosition().toPoint();
    // A move that reports the same screen point as the last does nothing; leaveEvent resets the
    // point, so the first move after re-entering is always handled.
    if (global == FLastMousePos)
        return;
    FLastMousePos = global;
    // While customizing, the selection is the link the user picked, not the one under the pointer.
    if (BarManager() && BarManager()->IsCustomizing())
        return;
    const QPoint pos = Event->position().toPoint();
    TksBarItemControl *at = ItemControlAt(pos);
    if (FPressedControl) {
        // A held button looks pressed only while the pointer stays on it.
        FPressedControl->SetPressed(at == FPressedControl);
        return;
    }
    // The selection follows the pointer onto selectable controls and is cleared over anything
    // else.
    if (at && at->CanSelect())
        SetSelectedItemControl(at);
    else
        SetSelectedItemControl(nullptr);
}

void TCustomksBarControl::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint pos = Event->position().toPoint();
    TksBarItemControl *at = ItemControlAt(pos);
    if (!at)
        return;
    // A control that cannot be selected can still be pressed.
    if (at->CanSelect())
        SetSelectedItemControl(at);
    FPressedControl = at;
    at->MouseDown(pos);
    // The pressed control is kept only if it is still alive after MouseDown and went into its
    // pressed state; a control that died during MouseDown is not asked.
    if (TksBarItemControl::IsLive(at) && !at->Pressed())
        FPressedControl = nullptr;
}

void TCustomksBarControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // Cleared before MouseUp, so a handler that comes back into the bar sees no pressed control.
    TksBarItemControl *pressed = std::exchange(FPressedControl, nullptr);
    if (pressed)
        pressed->MouseUp(Event->position().toPoint());
}

void TCustomksBarControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // A double click counts as a second press.
    mousePressEvent(Event);
}

void TCustomksBarControl::leaveEvent(QEvent *Event)
{
    QWidget::leaveEvent(Event);
    FLastMousePos = QPoint(-1, -1);
    if (BarManager() && BarManager()->IsCustomizing())
        return;
    // The selection stays while a button is held or while the selected control reports IsActive.
    if (!FPressedControl && !(FSelected && FSelected->IsActive()))
        SetSelectedItemControl(nullptr);
}

void TCustomksBarControl::keyPressEvent(QKeyEvent *Event)
{
    // The selected control sees each key first; only keys it leaves go on to QWidget.
    if (FSelected && FSelected->KeyDown(Event->key()))
        return;
    QWidget::keyPressEvent(Event);
}

// [SECTION] TksBarControl: creation and placement

TksBarControl::TksBarControl(TksBar *ABar, TksBarPresentation *APresentation)
    : TCustomksBarControl(ABar->ItemLinks(), nullptr)
    , FBar(ABar)
    , FPresentation(APresentation)
{
    setObjectName(ABar->Name());
    // Showing the control does not take the activation from its form.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The item controls are made as soon as the control exists, before it is placed: it
    // knows the side it will show on from the start, so that window items on a rotating
    // vertical bar get their button controls.
    FDockingStyle = ABar->DockingStyle();
    FontChanged();
}

TksBarPresentation *TksBarControl::Presentation() const
{
    return FPresentation;
}

TksBarControl::~TksBarControl()
{
    // State 2 is the one in which SetMarkState opened the quick-customizing control, which must
    // not outlive the bar.
    if (FMarkState == 2)
        TksBarQuickControl::Close(this);
    if (FPresentation && FDockControl)
        FPresentation->RemoveBarControl(FDockControl, this, false);
    if (FPresentation && FPresentation->DraggedControl() == this)
        FPresentation->EndDrag();
    // The floating window may be the parent that is deleting this control right now.
    if (TksBarFloatingWindow *floating = std::exchange(FFloating, nullptr)) {
        floating->hide();
        floating->deleteLater();
    }
}

void TksBarControl::Release()
{
    if (FPresentation && FPresentation->DraggedControl() == this)
        FPresentation->EndDrag();
    TksDockControl *dock = FDockControl;
    if (FPresentation && dock) {
        FPresentation->RemoveBarControl(dock, this, false);
        FDockControl = nullptr;
    }
    FBar = nullptr;
    if (FFloating)
        FFloating->hide();
    TCustomksBarControl::Release();
    if (FFloating)
        FFloating->deleteLater();
    // Uses the dock saved above, since FDockControl is already cleared; the dock lays out its rows
    // without this bar.
    if (FPresentation && dock)
        FPresentation->UpdateDock(dock);
}

bool TksBarControl::AllowsClose() const
{
    // The main menu bar never offers a close.
    return FBar && FBar->AllowClose() && !FBar->IsMainMenu();
}

bool TksBarControl::IsRotated() const
{
    return IsVertical() && FBar && FBar->RotateWhenVertical();
}

QFont TksBarControl::BarFont() const
{
    if (FBar && FBar->UseOwnFont())
        return FBar->Font();
    return TCustomksBarControl::BarFont();
}

QColor TksBarControl::BackgroundColor() const
{
    // In flat style the main menu and borderless bars docked at the bottom use the button face
    // rather than the style's background.
    if (Style() == bmsFlat && FBar
        && (FBar->IsMainMenu() || (FBar->BorderStyle() == bbsNone && FDockingStyle == dsBottom)))
        return Sys(clBtnFace);
    return TCustomksBarControl::BackgroundColor();
}

bool TksBarControl::CanWrapOn(TksBarDockingStyle Side) const
{
    // A floating bar always wraps; a docked one wraps only when the bar is MultiLine.
    return Side == dsNone || (FBar && FBar->MultiLine());
}

bool TksBarControl::CanWrap() const
{
    return CanWrapOn(FDockingStyle);
}

void TksBarControl::SetMarkState(int Value)
{
    if (FMarkState == Value)
        return;
    const int old = std::exchange(FMarkState, Value);
    // Repaints the mark on the bar and the floating caption, which draws a floating bar's mark.
    update(MarkRect());
    if (FFloating)
        FFloating->update();
    // A floating caption sends no leave of its own: while its mark is hot, the timer notices
    // the pointer going.
    if (Value != 1)
        FMarkTimer.Stop();
    else if (FDockingStyle == dsNone && !FMarkTimer.IsActive())
        FMarkTimer.Start(MarkTimerInterval);
    if (Value == 2) {
        TksBarHints::Instance().HideHint();
        // With nothing to drop the mark stays hot.
        if (!TksBarQuickControl::Open(this))
            SetMarkState(1);
    } else if (old == 2) {
        TksBarQuickControl::Close(this);
    }
}

void TksBarControl::MarkEntered()
{
    TksBarManager *manager = BarManager();
    // The hot state starts only from the normal state, never in standard style, and not while any
    // control is in menu mode.
    if (FMarkState != 0 || !manager || manager->Style() == bmsStandard || AnyControlInMenuMode())
        return;
    SetMarkState(1);
    TksBarHints::Instance().UpdateHint(manager, true, ksBarStrs::sksMoreButtons);
}

void TksBarControl::OnMarkTimer()
{
    // A timer left running after the state changed stops itself here.
    if (FMarkState != 1) {
        FMarkTimer.Stop();
        return;
    }
    bool over = false;
    // Only a visible floating bar can keep the mark hot; the pointer is mapped into the floating
    // window, where the caption's mark rect lives.
    if (FFloating && FFloating->isVisible() && isVisible()) {
        const QRect mark = FFloating->MarkRect();
        over = !mark.isEmpty()
            && mark.contains(FFloating->mapFromGlobal(TksBarHints::Instance().PointerPos()));
    }
    if (!over) {
        FMarkTimer.Stop();
        SetMarkState(0);
    }
}

void TksBarControl::SetCloseButtonState(int Value)
{
    if (FCloseButtonState == Value)
        return;
    FCloseButtonState = Value;
    if (FFloating)
        FFloating->update();
    update();
}

void TksBarControl::RecreateItemControlsIfTurned(bool WasRotated)
{
    // Window items show as buttons on a rotating vertical bar (TksBarItemLink::CreateControl):
    // their controls are made again when the bar becomes or stops being one.
    if (IsRotated() == WasRotated || !FItemLinks || FReleasing)
        return;
    // Stops at the first window item; a bar without one keeps its controls.
    bool hasWindowItem = false;
    for (int i = 0; i < FItemLinks->Count() && !hasWindowItem; ++i)
        hasWindowItem = qobject_cast<TksBarWindowItem *>(FItemLinks->Items(i)->Item()) != nullptr;
    if (!hasWindowItem)
        return;
    // The selection goes before the controls are freed, so FSelected never names a freed control.
    ClearSelection();
    FItemLinks->FreeItemControls();
    FItemLinks->CreateItemControls();
}

void TksBarControl::SetSideState(TksDockControl *Dock, TksBarDockingStyle Side)
{
    const bool wasRotated = IsRotated();
    // The side is stored before the controls are recreated, so IsRotated already answers for the
    // new side; truncation is reset because the new side is measured afresh.
    FDockingStyle = Side;
    RecreateItemControlsIfTurned(wasRotated);
    FDockControl = Dock;
    FTruncated = false;
    if (Side == dsNone) {
        if (!FFloating) {
            TksBarManager *manager = BarManager();
            // Made once, on first float, and reused; the owner form is its parent.
            FFloating = new TksBarFloatingWindow(this, manager ? manager->OwnerForm() : nullptr);
        }
        setContentsMargins(0, 0, 0, 0);
        // Floating, the control fills the window's client area at the frame's top-left; docked, it
        // sits in the dock with the margins from NonClient.
        if (parentWidget() != FFloating)
            setParent(FFloating);
        const QMargins f = FFloating->Frame();
        move(f.left(), f.top());
    } else {
        if (FFloating)
            FFloating->hide();
        if (parentWidget() != Dock)
            setParent(Dock);
        setContentsMargins(NonClient(Side));
    }
}

void TksBarControl::ShowDocked(TksDockControl *Dock, TksBarDockingStyle Side, const QPoint &ScreenPos)
{
    if (!Dock || !FPresentation)
        return;
    WatchMdiArea();
    // While PlacementLock is raised, StorePosition returns, so the moves and resizes of placing
    // are not written back as the user's placement.
    ++PlacementLock;
    SetSideState(Dock, Side);
    FPresentation->AddBarControl(Dock, this, ScreenPos, true);
    --PlacementLock;
    show();
}

void TksBarControl::ShowFloating(const QPoint &Pos, bool Show)
{
    WatchMdiArea();
    ++PlacementLock;
    SetSideState(nullptr, dsNone);
    // The stored floating width when positive, otherwise the length of the longest single line.
    const QSize client = SizeForLength(
        dsNone, FBar && FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() : MaxClientLength(dsNone));
    FFloating->SetClientSize(client);
    FFloating->move(Pos);
    show();
    ArrangeLinks();
    // Behind a hidden or inactive form the window waits: the form's activation shows it.
    if (Show)
        FFloating->show();
    --PlacementLock;
}

QWidget *TksBarControl::FloatingWindowWidget() const
{
    return FDockingStyle == dsNone ? FFloating : nullptr;
}

void TksBarControl::PrepareForHiding()
{
    ClearSelection();
}

void TksBarControl::EndUpdate()
{
    // Never goes below zero, and reaching zero does not recalculate.
    if (FUpdateCount > 0)
        --FUpdateCount;
}

void TksBarControl::BarControlChanged(TksBarControlChange Change)
{
    if (Change == bccFrame || Change == bccOrientation || Change == bccStyle) {
        // Docked margins are refreshed before the base class rebuilds.
        if (FDockingStyle != dsNone)
            setContentsMargins(NonClient(FDockingStyle));
    }
    // Passing the opposite of the current state defeats the early return, so any orientation
    // change that leaves the bar vertical recreates the controls of a bar with window items.
    if (Change == bccOrientation && IsVertical())
        RecreateItemControlsIfTurned(!IsRotated());
    if (Change == bccCaption && FFloating) {
        FFloating->setWindowTitle(FBar ? FBar->Caption() : QString());
        FFloating->update();
    }
    TCustomksBarControl::BarControlChanged(Change);
}

void TksBarControl::Rebuild()
{
    WatchMdiArea();
    Recalculate();
}

void TksBarControl::Recalculate()
{
    // Nothing happens while releasing, inside an update, without a bar, or while the manager locks
    // updates.
    if (FReleasing || FUpdateCount > 0 || !FBar)
        return;
    TksBarManager *manager = BarManager();
    if (manager && manager->LockUpdate())
        return;
    // A docked bar has its dock lay out all rows; a floating one has its window sized to the
    // wrapped client size and its links arranged.
    if (FDockingStyle != dsNone) {
        if (FDockControl && FPresentation)
            FPresentation->UpdateDock(FDockControl);
    } else if (FFloating) {
        const int width = FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() : MaxClientLength(dsNone);
        ++PlacementLock;
        FFloating->SetClientSize(SizeForLength(dsNone, width));
        --PlacementLock;
        ArrangeLinks();
    }
    update();
}

// [SECTION] TksBarControl: measuring

QMargins TksBarControl::NonClient(TksBarDockingStyle Side) const
{
    // With grip metric 6, a single border gives margins 8, 2, 2, 2 (left, top, right, bottom)
    // horizontally and 2, 8, 2, 2 vertically; a borderless bottom bar with a size grip gets a
    // 2-pixel top and a 16-pixel right margin.
    if (Side == dsNone || !FBar)
        return {};
    TksBarManager *manager = BarManager();
    const int grip = manager ? manager->GripMetric() : 6;
    if (FBar->BorderStyle() == bbsSingle) {
        if (IsVerticalSide(Side))
            return QMargins(2, 2 + grip, 2, 2);
        return QMargins(2 + grip, 2, 2, 2);
    }
    const bool bottom = Side == dsBottom;
    return QMargins(0, bottom ? 2 : 0, bottom && FBar->SizeGrip() ? SizeGripSize : 0, 0);
}

bool TksBarControl::MarkShownOn(TksBarDockingStyle Side, bool Cut) const
{
    // Never shown floating, where the window's caption carries the mark; docked, shown when links
    // are cut off, or when quick customizing is allowed outside standard style.
    if (!FBar || !FBar->ShowMark() || Side == dsNone)
        return false;
    return Cut || (Style() != bmsStandard && FBar->AllowQuickCustomizing());
}

bool TksBarControl::MarkIsButton() const
{
    return Style() != bmsStandard;
}

namespace {
// Shared by all bar controls: nested passes keep the id of the outermost, and only the outermost
// bumps it.
int LayoutPassDepth = 0;
quint64 LayoutPassId = 0;
} // namespace

TksBarControl::TLayoutPass::TLayoutPass()
{
    if (LayoutPassDepth++ == 0)
        ++LayoutPassId;
}

TksBarControl::TLayoutPass::~TLayoutPass()
{
    --LayoutPassDepth;
}

QList<TksLayoutItem> TksBarControl::LayoutItems(TksBarDockingStyle Side) const
{
    QList<TksLayoutItem> items;
    if (!FItemLinks)
        return items;
    const bool inPass = LayoutPassDepth > 0;
    if (inPass && FMeasured.Pass == LayoutPassId && FMeasured.Side == Side
        && FMeasured.ListsStamp == FItemLinks->ListsStamp())
        return FMeasured.Items;
    const bool vertical = IsVerticalSide(Side);
    const bool rotated = vertical && FBar && FBar->RotateWhenVertical();
    const QList<TksBarItemLink *> &links = FItemLinks->ShownLinks();
    items.reserve(links.size());
    if (inPass && (FMeasured.SizesPass != LayoutPassId || FMeasured.SizesSide != Side)) {
        FMeasured.Sizes.clear();
        FMeasured.SizesPass = LayoutPassId;
        FMeasured.SizesSide = Side;
    }
    for (int i = 0; i < links.size(); ++i) {
        TksBarItemLink *link = links.at(i);
        TksBarItemControl *c = ControlOf(link);
        TksLayoutItem item;
        // A link without a control measures as zero.
        std::array<int, 4> size {};
        if (c) {
            const std::pair<const TksBarItemLink *, const TksBarItemControl *> key(link, c);
            if (const auto known = inPass ? FMeasured.Sizes.constFind(key) : FMeasured.Sizes.constEnd();
                known != FMeasured.Sizes.constEnd()) {
                size = *known;
            } else {
                size = {c->GetWidth(), c->GetHeight(), c->GetMinWidth(), c->GetMinHeight()};
                if (inPass)
                    FMeasured.Sizes.insert(key, size);
            }
        }
        int w = size[0], h = size[1], minW = size[2], minH = size[3];
        // On a rotated vertical bar, items that rotate are measured sideways.
        if (rotated && c && c->RotatesWhenVertical()) {
            std::swap(w, h);
            std::swap(minW, minH);
        }
        // Along is the bar's length direction: height on a vertical side, width otherwise.
        item.Along = vertical ? h : w;
        item.Across = vertical ? w : h;
        item.MinAlong = vertical ? minH : minW;
        // The first shown link never starts a group, so no separator leads the line.
        item.BeginGroup = i > 0 && link->BeginGroup();
        item.Align = link->Item() ? link->Item()->Align() : iaLeft;
        items.append(item);
    }
    if (inPass)
        FMeasured = {LayoutPassId, FItemLinks->ListsStamp(), Side, items};
    return items;
}

TksLineParams TksBarControl::LineParams(TksBarDockingStyle Side, bool Cut) const
{
    TksLineParams p;
    TksBarManager *manager = BarManager();
    // Without a manager: separator 6 and buttons of 23 by 22.
    p.SeparatorSize = manager ? manager->SeparatorMetric() : 6;
    p.CanWrap = CanWrapOn(Side);
    p.MarkShown = MarkShownOn(Side, Cut);
    p.Docked = Side != dsNone;
    const bool vertical = IsVerticalSide(Side);
    const int bw = manager ? manager->ButtonWidth() : 23;
    const int bh = manager ? manager->ButtonHeight() : 22;
    p.EmptyAlong = vertical ? bh : bw;
    p.EmptyAcross = vertical ? bw : bh;
    // An empty floating bar (a toolbar just created to be filled) would be one button wide,
    // which leaves its caption a single letter: it is as wide as its caption needs.
    if (Side == dsNone && FFloating && FItemLinks && FItemLinks->ShownLinks().isEmpty())
        p.EmptyAlong = std::max(p.EmptyAlong, FFloating->ClientWidthForCaption());
    if (FBar && FBar->IsMainMenu() && manager && (manager->ShowCloseButton() || MdiButtonsShown())) {
        // Three buttons side by side, the close button 2 pixels apart from the other two.
        const int count = MdiButtonsShown() ? 3 : 1;
        const int length = count * SysButtonWidth + (count == 3 ? 2 : 0);
        p.SysAlong = vertical ? count * SysButtonHeight + (count == 3 ? 2 : 0) : length;
        p.SysAcross = vertical ? SysButtonWidth : SysButtonHeight;
    }
    return p;
}

int TksBarControl::MinClientLength(TksBarDockingStyle Side) const
{
    return MinLength(LayoutItems(Side), LineParams(Side, false));
}

int TksBarControl::MaxClientLength(TksBarDockingStyle Side) const
{
    return MaxLength(LayoutItems(Side), LineParams(Side, false));
}

QSize TksBarControl::SizeForLength(TksBarDockingStyle Side, int Length)
{
    QSize s = LinesSizeForLength(Side, Length);
    // A floating bar of one or two buttons would be narrower than its caption's own buttons,
    // which would then cover each other.
    if (Side == dsNone && FFloating)
        s.setWidth(std::max(s.width(), FFloating->ClientWidthForCaption(false)));
    return s;
}

QSize TksBarControl::LinesSizeForLength(TksBarDockingStyle Side, int Length)
{
    const bool vertical = IsVerticalSide(Side);
    auto toSize = [vertical](const QSize &alongAcross) {
        return vertical ? QSize(alongAcross.height(), alongAcross.width()) : alongAcross;
    };
    // The cut state counts only when measuring for the side the bar is on.
    const bool cut = FTruncated && Side == FDockingStyle;
    if (CanWrapOn(Side))
        return toSize(WrapLines(LayoutItems(Side), LineParams(Side, cut), Length).Size);
    TksBarManager *manager = BarManager();
    TksBarItemLinks *links = FItemLinks;
    // The recent-items search runs only for bars that cannot wrap, outside customizing, with
    // recent items in effect.
    if (!links || !manager || manager->IsCustomizing() || !links->RecentItemsInEffect())
        return toSize(SingleLineSize(LayoutItems(Side), LineParams(Side, cut), Length));
    // Show as many of the most recently used links as fit: the count grows while they fit.
    const TksLineParams params = LineParams(Side, cut);
    auto fits = [&](int count) {
        links->SetRecentItemCount(count);
        const QList<TksLayoutItem> items = LayoutItems(Side);
        // The room is the length, at least the minimum length, less the system buttons and the
        // mark.
        int room = std::max(Length, MinLength(items, params)) - params.SysAlong;
        if (params.MarkShown)
            room -= MarkSize;
        return MeasureLine(items, room, params.SeparatorSize).Count == items.size();
    };
    const int total = int(links->VisibleLinks().size());
    // Count -1 is the setting DockMaxLength restores; if everything fits with it, no search is
    // needed.
    if (fits(-1))
        return toSize(SingleLineSize(LayoutItems(Side), params, Length));
    // Finds the largest count that fits, rounding mid up so that lo always moves. With 10 links
    // and 6 fitting: mid 6 fits (lo 6), mid 8 fails (hi 7), mid 7 fails (hi 6), and the result is
    // 6.
    int lo = 1, hi = total;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // At least one recent link stays; the count is left set, so the layout that follows uses it.
    links->SetRecentItemCount(std::max(1, lo));
    return toSize(SingleLineSize(LayoutItems(Side), params, Length));
}

QSize TksBarControl::SizeForHeight(int Height)
{
    return WrapSizeForAcross(LayoutItems(dsNone), LineParams(dsNone, false), Height);
}

int TksBarControl::ClientAlong(TksBarDockingStyle Side, const QSize &Client) const
{
    return IsVerticalSide(Side) ? Client.height() : Client.width();
}

QSize TksBarControl::SizeForStyle(TksBarDockingStyle Side)
{
    if (!FBar)
        return {};
    // Floating: the client size grown by the window's frame margins.
    if (Side == dsNone) {
        const int width = FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() : MaxClientLength(dsNone);
        const QSize client = SizeForLength(dsNone, width);
        const QMargins f = TksBarFloatingWindow::Frame(Style());
        return client.grownBy(f);
    }
    const bool vertical = IsVerticalSide(Side);
    const QMargins nc = NonClient(Side);
    const int ncAlong = vertical ? nc.top() + nc.bottom() : nc.left() + nc.right();
    const int ncAcross = vertical ? nc.left() + nc.right() : nc.top() + nc.bottom();
    TksDockControl *dock
        = FDockControl ? FDockControl.data() : (FBar->Bars() ? FBar->Bars()->DockControls(Side) : nullptr);
    const int dockLength
        = dock ? (vertical ? dock->contentsRect().height() : dock->contentsRect().width()) : 0;
    // A whole-row bar spans the dock's length; any other bar takes its longest line.
    const int length = FBar->WholeRow() ? dockLength - ncAlong : MaxClientLength(Side);
    const QSize s = SizeForLength(Side, length);
    const int along = FBar->WholeRow() ? dockLength : ClientAlong(Side, s) + ncAlong;
    const int across = (vertical ? s.width() : s.height()) + ncAcross;
    return vertical ? QSize(across, along) : QSize(along, across);
}

void TksBarControl::ArrangeLinks()
{
    if (!FItemLinks || FArranging)
        return;
    // FArranging keeps calls made during arranging from arranging again.
    FArranging = true;
    bool changed = false;
    // The frame follows the look and the border style.
    if (FDockingStyle != dsNone && contentsMargins() != NonClient(FDockingStyle)) {
        setContentsMargins(NonClient(FDockingStyle));
        changed = true;
    }
    const QRect client = contentsRect();
    const TksBarDockingStyle side = FDockingStyle;
    const bool vertical = IsVerticalSide(side);
    const QList<TksLayoutItem> items = LayoutItems(side);
    const TksArrangement a = ksBarLayout::ArrangeLinks(items, LineParams(side, FTruncated),
        vertical ? client.height() : client.width(), vertical ? client.width() : client.height());
    // Only a bar that cannot wrap becomes cut, and it stays so until DockMaxLength or a change of
    // side clears it.
    if (!CanWrap() && a.Truncated)
        FTruncated = true;
    // The layout works in along/across terms and vertical bars are transposed; a wrapping vertical
    // bar stacks its lines from the right edge. With a client right edge of 99, a first line of
    // thickness 22 lands at x = 100 - 0 - 22 = 78, the rightmost.
    const bool stackFromRight = vertical && CanWrap();
    auto place = [&](const QRect &r) -> QRect {
        if (r.isNull())
            return {};
        if (!vertical)
            return r.translated(client.topLeft());
        const int x = stackFromRight ? client.right() + 1 - r.top() - r.height() : client.left() + r.top();
        return QRect(x, client.top() + r.left(), r.height(), r.width());
    };
    const QList<TksBarItemLink *> &links = FItemLinks->ShownLinks();
    QList<const TksBarItemControl *> controls;
    controls.reserve(links.size());
    // Flags a repaint only for values that really change.
    auto assign = [&changed](auto &Field, const auto &Value) {
        if (Field != Value) {
            Field = Value;
            changed = true;
        }
    };
    for (int i = 0; i < links.size(); ++i) {
        TksBarItemLink *link = links.at(i);
        assign(link->ItemRect, place(a.Rects.value(i)));
        TksBarItemControl *c = ControlOf(link);
        controls.append(c);
        if (c) {
            assign(c->SeparatorRect, place(a.Separators.value(i)));
            assign(c->SeparatorAcrossLines, a.SeparatorAcrossLines.value(i));
            assign(c->WrapBefore, a.WrapBefore.value(i));
            assign(c->LastInLine, a.LastInLine.value(i));
            assign(c->LineThickness, a.LineThickness.value(i));
            // A selected control that no longer fits loses the selection without any Unselect.
            if (link->ItemRect.isEmpty() && FSelected == c) {
                FSelected = nullptr;
                changed = true;
            }
        }
    }
    // std::equal rather than QList's ==, which hands memcmp a null pointer for an empty list.
    if (!std::equal(links.begin(), links.end(), FArrangedLinks.begin(), FArrangedLinks.end())
        || !std::equal(controls.begin(), controls.end(), FArrangedControls.begin(), FArrangedControls.end())
        || FTruncated != FArrangedTruncated) {
        // Snapshots of link order, control identity and the cut state, to notice changes the rects
        // alone would miss.
        FArrangedLinks = links;
        FArrangedControls = controls;
        FArrangedTruncated = FTruncated;
        changed = true;
    }
    // Cleared before Arranged, so item controls may call back into ArrangeLinks.
    FArranging = false;
    for (TksBarItemLink *link : links)
        if (TksBarItemControl *c = ControlOf(link))
            c->Arranged();
    if (changed)
        update();
}

QList<TksBarItemLink *> TksBarControl::MarkLinks() const
{
    QList<TksBarItemLink *> out;
    if (!FItemLinks)
        return out;
    const QList<TksBarItemLink *> &shown = FItemLinks->ShownLinks();
    // Visible links that are not shown or were squeezed out: what the mark has to offer.
    for (TksBarItemLink *link : FItemLinks->VisibleLinks())
        if (!shown.contains(link) || link->ItemRect.isEmpty())
            out.append(link);
    return out;
}

QRect TksBarControl::MarkRect() const
{
    if (FDockingStyle == dsNone || !MarkShownOn(FDockingStyle, FTruncated))
        return {};
    const QRect c = contentsRect();
    // Outside standard style, a MarkSize strip at the end of the line, across its full thickness;
    // in standard style only a 9-pixel corner of it.
    const bool full = Style() != bmsStandard;
    if (IsVertical())
        return full ? QRect(c.left(), c.bottom() - MarkSize + 1, c.width(), MarkSize)
                    : QRect(c.right() - 8, c.bottom() - MarkSize + 1, 9, MarkSize);
    return full ? QRect(c.right() - MarkSize + 1, c.top(), MarkSize, c.height())
                : QRect(c.right() - MarkSize + 1, c.top(), MarkSize, 9);
}

QRect TksBarControl::GripRect() const
{
    if (FDockingStyle == dsNone || !FBar || FBar->BorderStyle() != bbsSingle)
        return {};
    TksBarManager *manager = BarManager();
    const int border = manager ? manager->BorderMetric() : 1;
    // Inside the 2-pixel border, offset by the border metric, 3 pixels thick.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    if (IsVertical())
        return QRect(inner.left(), inner.top() + border, inner.width(), 3);
    return QRect(inner.left() + border, inner.top(), 3, inner.height());
}

bool TksBarControl::SizeGripShown() const
{
    if (!FBar || FBar->BorderStyle() != bbsNone || FDockingStyle != dsBottom || !FBar->SizeGrip())
        return false;
    QWidget *form = window();
    // A maximized form shows no grip, and a bar whose corner does not reach the form's
    // bottom-right pixel shows none either.
    if (form && form->isMaximized())
        return false;
    // Only a bar whose window reaches the form's bottom-right corner gets the grip.
    const QPoint corner = mapTo(form, rect().bottomRight());
    return form && corner.x() >= form->width() - 1 && corner.y() >= form->height() - 1;
}

QRect TksBarControl::SizeGripRect() const
{
    if (FDockingStyle != dsBottom || !FBar || FBar->BorderStyle() != bbsNone || !FBar->SizeGrip())
        return {};
    // Depends on the bar's settings alone; painting and hit tests also require SizeGripShown.
    return QRect(width() - SizeGripSize, height() - SizeGripSize, SizeGripSize, SizeGripSize);
}

QMdiSubWindow *TksBarControl::ActiveMdiChild() const
{
    auto *area = qobject_cast<QMdiArea *>(FMdiArea.data());
    return area ? area->currentSubWindow() : nullptr;
}

bool TksBarControl::MdiButtonsShown() const
{
    if (!FBar || !FBar->IsMainMenu())
        return false;
    QMdiSubWindow *child = ActiveMdiChild();
    // Only a maximized child with a system menu shows the buttons.
    return child && child->isMaximized() && child->windowFlags().testFlag(Qt::WindowSystemMenuHint);
}

void TksBarControl::WatchMdiArea()
{
    TksBarManager *manager = BarManager();
    QWidget *form = manager ? manager->OwnerForm() : nullptr;
    // Wired once per control: once an area is found, later calls return; without one nothing is
    // stored and later calls search again.
    if (!FBar || !FBar->IsMainMenu() || !form || !FMdiArea.isNull())
        return;
    auto *area = form->findChild<QMdiArea *>();
    FMdiArea = area;
    if (!area)
        return;
    // Activation and the child's window state decide whether the buttons show.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *Child) {
        // Each newly activated child is watched too, so its maximizing is noticed.
        if (Child)
            Child->installEventFilter(this);
        BarControlChanged(bccDeferredRelayout);
    });
    for (QMdiSubWindow *child : area->subWindowList())
        child->installEventFilter(this);
}

bool TksBarControl::eventFilter(QObject *Watched, QEvent *Event)
{
    // Maximizing or restoring a child changes whether the buttons show, so the bar lays out again
    // after the event.
    if (Event->type() == QEvent::WindowStateChange && qobject_cast<QMdiSubWindow *>(Watched))
        BarControlChanged(bccDeferredRelayout);
    return TCustomksBarControl::eventFilter(Watched, Event);
}

QRect TksBarControl::SysButtonRect(TSysButton Button) const
{
    TksBarManager *manager = BarManager();
    if (!FBar || !FBar->IsMainMenu() || !manager || !FItemLinks)
        return {};
    const bool mdi = MdiButtonsShown();
    if (!mdi && (!manager->ShowCloseButton() || Button != sbClose))
        return {};
    const QRect client = contentsRect();
    const bool vertical = IsVertical();
    // The layout is computed afresh on each call.
    const QList<TksLayoutItem> items = LayoutItems(FDockingStyle);
    const TksArrangement a = ksBarLayout::ArrangeLinks(items, LineParams(FDockingStyle, FTruncated),
        vertical ? client.height() : client.width(), vertical ? client.width() : client.height());
    if (a.SysRect.isNull())
        return {};
    // Along/across of the whole group; each button is placed inside it.
    const QRect g = a.SysRect;
    const int step = vertical ? SysButtonHeight : SysButtonWidth;
    // With MDI buttons the enum value is the slot, and the third slot adds the 2-pixel gap, so
    // close starts at 2 * step + 2; the close button alone sits in slot 0.
    const int index = mdi ? int(Button) : 0;
    const int along = g.left() + index * step + (index == 2 ? 2 : 0);
    const QRect r(along, g.top(), step, g.height());
    return vertical ? QRect(client.left() + r.top(), client.top() + r.left(), r.height(), r.width())
                    : r.translated(client.topLeft());
}

bool TksBarControl::SysButtonEnabled(TSysButton Button) const
{
    QMdiSubWindow *child = MdiButtonsShown() ? ActiveMdiChild() : nullptr;
    // Restore is always enabled, and so is every button when no MDI child is shown.
    if (!child || Button == sbRestore)
        return true;
    const Qt::WindowFlags flags = child->windowFlags();
    if (Button == sbMinimize)
        return flags.testFlag(Qt::WindowMinimizeButtonHint);
    return flags.testFlag(Qt::WindowCloseButtonHint);
}

int TksBarControl::SysButtonAt(const QPoint &Pos) const
{
    for (TSysButton b : {sbMinimize, sbRestore, sbClose})
        if (SysButtonRect(b).contains(Pos))
            return b;
    return -1;
}

QPoint TksBarControl::GrabOffset(TksBarDockingStyle Side)
{
    // During a drag that started on this side, the press point is kept. Otherwise the recorded
    // point is scaled to the size the bar would have on Side: a grab at (30, 10) on a 120 by 26
    // bar becomes (26 * 30 / 120, 120 * 10 / 26) = (6, 46) on a 26 by 120 bar.
    if (FPresentation && FPresentation->IsDragging() && FPresentation->DraggedControl() == this
        && Side == FPresentation->DragStartSide()) {
        if (Side == dsNone)
            return QPoint(FGrabX, FGrabY);
        const QPoint off = FPresentation->DragOffset();
        if (IsVerticalSide(Side))
            return QPoint(-off.x(), FGrabY);
        return QPoint(FGrabX, -off.y());
    }
    const QSize s = SizeForStyle(Side);
    return QPoint(s.width() * FGrabX / std::max(1, FGrabW), s.height() * FGrabY / std::max(1, FGrabH));
}

void TksBarControl::TakeGrabProportions(const QPoint &Pos)
{
    // Relative to the window the user sees: the floating frame includes its caption.
    QPoint p = Pos;
    QSize s = size();
    if (FFloating && FDockingStyle == dsNone) {
        p = mapTo(FFloating, Pos);
        s = FFloating->size();
    }
    FGrabX = p.x();
    FGrabY = p.y();
    // At least 1, so GrabOffset never divides by zero.
    FGrabW = std::max(1, s.width());
    FGrabH = std::max(1, s.height());
}

TksBarControl::THitTest TksBarControl::HitTest(const QPoint &Pos) const
{
    TksBarManager *manager = BarManager();
    // Order of precedence: the mark button, the system buttons, item controls (any while
    // customizing, only selectable ones otherwise), the size grip; everything else is caption,
    // which starts a drag.
    if (MarkIsButton() && MarkRect().contains(Pos))
        return htMark;
    if (SysButtonAt(Pos) >= 0)
        return htSysButton;
    if (TksBarItemControl *c = ItemControlAt(Pos)) {
        if ((manager && manager->IsCustomizing()) || c->CanSelect())
            return htClient;
    }
    if (SizeGripShown() && SizeGripRect().contains(Pos))
        return htSizeGrip;
    return htCaption;
}

// [SECTION] TksBarControl: placement written back

void TksBarControl::StorePosition()
{
    // Nothing is stored while placing, during a drag, while hidden, or while the manager or bar
    // list is loading.
    if (!FBar || PlacementLock > 0 || FDragMode || !isVisible())
        return;
    TksBarManager *manager = BarManager();
    if (!manager || manager->TComponent::IsLoading() || (FBar->Bars() && FBar->Bars()->IsLoading()))
        return;
    if (FDockingStyle == dsNone) {
        if (!FFloating)
            return;
        FBar->SetFloatLeft(FFloating->x());
        FBar->SetFloatTop(FFloating->y());
        FBar->SetFloatClientWidth(width());
        FBar->SetFloatClientHeight(height());
        return;
    }
    TksDockControl *dock = FDockControl;
    if (!dock)
        return;
    FBar->SetDockedDockingStyle(FDockingStyle);
    // A built-in dock is stored as null; the docking style alone selects it.
    FBar->SetDockedDockControl(dock->IsBuiltIn() ? nullptr : dock);
    if (FPresentation) {
        const auto [row, col] = FPresentation->Rows(dock).Find(this);
        Q_UNUSED(col);
        if (row >= 0) {
            FBar->SetRow(row);
            FBar->SetOneOnRow(FPresentation->Rows(dock).Row(row).Cols.size() == 1);
        }
    }
    // Relative to the dock's content area.
    const QPoint at = pos() - dock->contentsRect().topLeft();
    FBar->SetDockedLeft(at.x());
    FBar->SetDockedTop(at.y());
}

void TksBarControl::ToggleDocking()
{
    TksBar *bar = FBar;
    TksBarManager *manager = BarManager();
    if (!bar || !manager || manager->IsDesigning())
        return;
    // Switching Visible frees this control: only the bar is used from here on.
    if (FDockingStyle != dsNone) {
        // Floats only if the manager allows it and TksBarPresentation reports that top-level
        // windows can be placed.
        if (!manager->CanDocking(bar, dsNone, nullptr) || !TksBarPresentation::PlatformPlacesTopLevels())
            return;
        bar->SetVisible(false);
        bar->SetDockingStyle(dsNone);
        bar->SetVisible(true);
        return;
    }
    TksBarDockingStyle side = bar->DockedDockingStyle();
    TksDockControl *dock = bar->DockedDockControl();
    // A bar never docked before goes on top, in a new row after the existing ones.
    if (side == dsNone) {
        side = dsTop;
        bar->SetOneOnRow(true);
        TksDockControl *top = bar->Bars()->DockControls(dsTop);
        if (TksBarPresentation *p = TksBarPresentation::Of(manager))
            bar->SetRow(p->Rows(top).RowCount());
    }
    if (!manager->CanDocking(bar, side, dock))
        return;
    bar->SetVisible(false);
    if (dock)
        bar->SetDockControl(dock);
    else
        bar->SetDockingStyle(side);
    bar->SetVisible(true);
}

// [SECTION] TksBarControl: the dock row's view of the bar

int TksBarControl::DockMinLength()
{
    const QMargins nc = NonClient(FDockingStyle);
    return MinLength(LayoutItems(FDockingStyle), LineParams(FDockingStyle, false))
        + (IsVertical() ? nc.top() + nc.bottom() : nc.left() + nc.right());
}

int TksBarControl::DockMaxLength()
{
    // Measured with every link shown: truncation and the recent-items count are reset as a side
    // effect.
    FTruncated = false;
    if (FItemLinks && FItemLinks->RecentItemCount() != -1)
        FItemLinks->SetRecentItemCount(-1);
    const QMargins nc = NonClient(FDockingStyle);
    return MaxLength(LayoutItems(FDockingStyle), LineParams(FDockingStyle, false))
        + (IsVertical() ? nc.top() + nc.bottom() : nc.left() + nc.right());
}

int TksBarControl::DockThickness(int Length, bool Truncated)
{
    // Keeps the truncation chosen by the dock row, which the later layout and mark use.
    FTruncated = Truncated;
    const QMargins nc = NonClient(FDockingStyle);
    const bool vertical = IsVertical();
    const int ncAlong = vertical ? nc.top() + nc.bottom() : nc.left() + nc.right();
    const int ncAcross = vertical ? nc.left() + nc.right() : nc.top() + nc.bottom();
    const QSize s = SizeForLength(FDockingStyle, Length - ncAlong);
    return (vertical ? s.width() : s.height()) + ncAcross;
}

bool TksBarControl::DockWholeRow() const
{
    return FBar && FBar->WholeRow();
}

bool TksBarControl::DockUseRestSpace() const
{
    return FBar && FBar->UseRestSpace();
}

bool TksBarControl::DockNeedsMarkRoom() const
{
    // Room is needed only when the bar wants a mark that the layout does not already count.
    return FBar && FBar->ShowMark() && !MarkShownOn(FDockingStyle, false);
}

// [SECTION] TksBarControl: painting

void TksBarControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TksBarManagerStyle style = Style();
    const QColor bg = BackgroundColor();
    // The whole widget is filled first, as it paints opaquely.
    p.fillRect(rect(), bg);
    TksBarManager *manager = BarManager();
    if (!FBar || !manager)
        return;
    if (FDockingStyle != dsNone) {
        if (FBar->BorderStyle() == bbsSingle) {
            DockedFrame(&p, rect(), style, IsVertical(), manager->GripMetric(), manager->BorderMetric());
        } else if (FDockingStyle == dsBottom) {
            p.fillRect(QRect(0, 0, width(), 2), Sys(clBtnFace));
            if (SizeGripShown()) {
                const QRect g = SizeGripRect();
                const QColor light = Sys(clBtnHighlight), dark = Sys(clBtnShadow);
                // Three ridges at 4, 8 and 12 pixels from the corner, each a dark line with a
                // light line one pixel further out.
                for (int k = 0; k < 3; ++k) {
                    const int off = 4 + k * 4;
                    for (int d = 0; d < 2; ++d)
                        p.drawLine(QPoint(g.right() - off + 1 + d, g.bottom()),
                            QPoint(g.right(), g.bottom() - off + 1 + d));
                    p.setPen(dark);
                    p.drawLine(
                        QPoint(g.right() - off + 1, g.bottom()), QPoint(g.right(), g.bottom() - off + 1));
                    p.setPen(light);
                    p.drawLine(QPoint(g.right() - off, g.bottom()), QPoint(g.right(), g.bottom() - off));
                }
            }
        }
    }
    const bool rotated = IsRotated();
    p.setFont(BarFont());
    for (TksBarItemControl *c : ItemControls()) {
        const QRect r = c->ItemRect();
        if (!c->SeparatorRect.isEmpty()) {
            // An ordinary separator crosses the line (vertical on a horizontal bar); one between
            // wrapped lines runs along it.
            const bool verticalLine = c->SeparatorAcrossLines ? IsVertical() : !IsVertical();
            Separator(&p, c->SeparatorRect, style, verticalLine);
        }
        if (r.isEmpty())
            continue;
        p.save();
        // Clipped to its rect, so an item cannot paint over its neighbours.
        p.setClipRect(r);
        c->Paint(&p, r, rotated ? ipmRotated : ipmHorizontal);
        p.restore();
        if (c == FSelected && manager->IsCustomizing()) {
            // The customizing selection.
            p.setPen(QPen(Sys(clWindowText), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        }
    }
    const QRect mark = MarkRect();
    if (!mark.isEmpty())
        Mark(&p, mark, style, FMarkState, FTruncated, IsVertical(), bg);
    const bool mdi = MdiButtonsShown();
    for (TSysButton b : {sbMinimize, sbRestore, sbClose}) {
        const QRect r = SysButtonRect(b);
        if (r.isEmpty())
            continue;
        // Pressed only while held with the pointer on it; hot when hovered, or when held with the
        // pointer moved off.
        const bool pressed = FSysPressed == b && FSysDown;
        const bool hot = !pressed && (FSysHot == b || (FSysPressed == b && !FSysDown));
        const bool flatFrame = style == bmsFlat || (!mdi && manager->FlatCloseButton());
        CaptionButton(&p, r, TksCaptionButtonKind(b), flatFrame, pressed, !SysButtonEnabled(b));
        if (style == bmsFlat)
            ksBarPainter::Frame(&p, r, bg);
        else if (flatFrame && pressed)
            SunkenOuter(&p, r);
        else if (flatFrame && hot)
            RaisedInner(&p, r);
        else if (flatFrame)
            ksBarPainter::Frame(&p, r, bg);
    }
    if (FEditSizingEdge != 0) {
        // The new width as an inverted outline, 2 pixels wide.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QRect r = EditSizingRect();
        for (const QRect &band :
            {QRect(r.left(), r.top(), r.width(), 2), QRect(r.left(), r.bottom() - 1, r.width(), 2),
                QRect(r.left(), r.top() + 2, 2, r.height() - 4),
                QRect(r.right() - 1, r.top() + 2, 2, r.height() - 4)})
            p.fillRect(band, Qt::white);
    }
}

// [SECTION] TksBarControl: mouse

void TksBarControl::mousePressEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    TksBarManager *manager = BarManager();
    if (Event->button() == Qt::RightButton) {
        // A right click opens the toolbars popup, except while customizing.
        if (manager && !manager->IsCustomizing() && FItemLinks)
            TksBarToolbarsPopup::Show(manager, Event->globalPosition().toPoint());
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    if (manager && manager->IsCustomizing()) {
        if (const int edge = EditSizingEdge(pos)) {
            // EditSizingEdge is non-zero only when the selected control is an edit, so the cast
            // holds.
            auto *edit = static_cast<TksBarEditControl *>(SelectedItemControl());
            FEditSizingEdge = edge;
            FEditSizingStartX = pos.x();
            FEditSizingStartWidth = FEditSizingWidth = edit->ItemLink()->Width();
            FEditSizingItemRect = edit->ItemRect();
            update();
            return;
        }
    }
    switch (HitTest(pos)) {
    case htMark:
        // Toggles between the open and the hot state.
        SetMarkState(FMarkState == 2 ? 1 : 2);
        if (OnMarkClick)
            OnMarkClick();
        return;
    case htSysButton: {
        const int b = SysButtonAt(pos);
        if (!SysButtonEnabled(TSysButton(b)))
            return;
        FSysPressed = b;
        FSysDown = true;
        update(SysButtonRect(TSysButton(b)));
        return;
    }
    case htSizeGrip:
        if (QWidget *form = window()) {
            // The window manager sizes the form where it can; elsewhere the grip does.
            QWindow *handle = form->windowHandle();
            // The system resizes the form where it can; otherwise move events size it from the
            // geometry taken at the press.
            if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
                return;
            FSizing = true;
            FSizingStart = form->geometry();
            FSizingPress = Event->globalPosition().toPoint();
        }
        return;
    case htCaption:
        // Only docked bars drag from here; a floating bar drags from its window's caption.
        if (FDockingStyle != dsNone && FPresentation) {
            TakeGrabProportions(pos);
            FPresentation->DragBar(this, Event->globalPosition().toPoint());
        }
        return;
    default:
        break;
    }
    // A click on a toolbar's item puts the bar into menu mode; a sub item enters it by
    // itself as it opens its menu, and an editor or a drop-down part keeps out of it.
    TksBarItemControl *at = ItemControlAt(pos);
    auto *button = dynamic_cast<TksBarButtonControl *>(at);
    const bool onDropDownPart = button && button->IsDropDown() && button->DropDownRect().contains(pos);
    IksMenuModePresenter *presenter = TksBarHooks::Presenter();
    // Only an enabled button outside its drop-down part, outside customizing, on a bar not already
    // in menu mode.
    if (presenter && button && !onDropDownPart && button->GetEnabled() && manager && !manager->IsCustomizing()
        && presenter->MenuModeControl() != this)
        presenter->AcceleratorHit(button->ItemLink(), false);
    TCustomksBarControl::mousePressEvent(Event);
}

void TksBarControl::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    if (FSizing) {
        if (QWidget *form = window()) {
            const QPoint d = Event->globalPosition().toPoint() - FSizingPress;
            const QSize wanted = FSizingStart.size() + QSize(d.x(), d.y());
            // Kept within the form's minimum and maximum sizes.
            form->resize(wanted.expandedTo(form->minimumSize()).boundedTo(form->maximumSize()));
        }
        return;
    }
    if (FEditSizingEdge != 0) {
        const int dx = pos.x() - FEditSizingStartX;
        // From a start width of 100, dragging the right edge 30 pixels right gives 130 and
        // dragging the left edge the same way gives 70, always within 20..600.
        const int width = std::clamp(FEditSizingStartWidth + (FEditSizingEdge > 0 ? dx : -dx), 20, 600);
        if (width != FEditSizingWidth) {
            FEditSizingWidth = width;
            update();
        }
        return;
    }
    if (FSysPressed >= 0) {
        const bool down = SysButtonRect(TSysButton(FSysPressed)).contains(pos);
        if (down != FSysDown) {
            FSysDown = down;
            update(SysButtonRect(TSysButton(FSysPressed)));
        }
        return;
    }
    TksBarManager *manager = BarManager();
    if (manager && manager->IsCustomizing()) {
        if (EditSizingEdge(pos) != 0)
            setCursor(ksBarCustomizing::Cursor(ksBarCustomizing::dcEditSizing));
        else
            unsetCursor();
    }
    const THitTest hit = HitTest(pos);
    if (hit == htSizeGrip)
        setCursor(Qt::SizeFDiagCursor);
    else if (!(manager && manager->IsCustomizing()))
        unsetCursor();
    // While the quick control is open, moves leave the mark state alone.
    if (FMarkState != 2) {
        if (hit == htMark)
            MarkEntered();
        else if (FMarkState == 1) {
            SetMarkState(0);
            // The hint of an item the pointer moved onto was asked for already.
            if (!ItemControlAt(pos) && manager)
                TksBarHints::Instance().UpdateHint(manager, false);
        }
    }
    const int hot = hit == htSysButton ? SysButtonAt(pos) : -1;
    if (hot != FSysHot) {
        FSysHot = hot;
        update();
    }
    // The base class then tracks the item under the pointer.
    TCustomksBarControl::mouseMoveEvent(Event);
}

void TksBarControl::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    if (FSizing) {
        FSizing = false;
        return;
    }
    if (FEditSizingEdge != 0) {
        FEditSizingEdge = 0;
        TksBarItemControl *selected = SelectedItemControl();
        TksBarItemLink *link = selected ? selected->ItemLink() : nullptr;
        update();
        // The width reaches the link only on release, and only if it changed.
        if (link && FEditSizingWidth != FEditSizingStartWidth)
            link->SetUserWidth(FEditSizingWidth);
        return;
    }
    if (FSysPressed >= 0) {
        // Cleared before acting, as closing a child may come back into the bar.
        const auto button = TSysButton(std::exchange(FSysPressed, -1));
        const bool on = SysButtonRect(button).contains(pos);
        FSysDown = false;
        update();
        if (!on)
            return;
        if (MdiButtonsShown()) {
            QMdiSubWindow *child = ActiveMdiChild();
            // MdiButtonsShown held, so an active child exists.
            if (button == sbMinimize)
                child->showMinimized();
            else if (button == sbRestore)
                child->showNormal();
            else
                child->close();
        } else if (TksBarManager *manager = BarManager()) {
            manager->DoCloseButtonClick();
        }
        return;
    }
    TCustomksBarControl::mouseReleaseEvent(Event);
}

void TksBarControl::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    // Ends the drag the first press started, then switches between docked and floating.
    if (Event->button() == Qt::LeftButton && HitTest(pos) == htCaption) {
        if (FPresentation && FPresentation->IsDragging())
            FPresentation->EndDrag();
        ToggleDocking();
        return;
    }
    if (HitTest(pos) == htMark) {
        SetMarkState(FMarkState == 2 ? 1 : 2);
        return;
    }
    if (HitTest(pos) == htSysButton) {
        mousePressEvent(Event);
        return;
    }
    TCustomksBarControl::mouseDoubleClickEvent(Event);
}

void TksBarControl::leaveEvent(QEvent *Event)
{
    if (FMarkState == 1) {
        SetMarkState(0);
        if (TksBarManager *manager = BarManager())
            TksBarHints::Instance().UpdateHint(manager, false);
    }
    if (FCloseButtonState == 1)
        SetCloseButtonState(0);
    if (FSysHot >= 0) {
        FSysHot = -1;
        update();
    }
    TCustomksBarControl::leaveEvent(Event);
}

void TksBarControl::hideEvent(QHideEvent *Event)
{
    TCustomksBarControl::hideEvent(Event);
    // A hidden bar gets no release: what a press began ends here.
    FSizing = false;
    FSysPressed = -1;
    FSysDown = false;
    FEditSizingEdge = 0;
    // Closes the quick control as well.
    if (FMarkState == 2)
        SetMarkState(0);
}

void TksBarControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // Arranged before storing, which writes the new size back into the bar.
    ArrangeLinks();
    StorePosition();
}

void TksBarControl::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    StorePosition();
}

// [SECTION] TksBarControl: edit width in customizing mode

int TksBarControl::EditSizingEdge(const QPoint &Pos) const
{
    TksBarManager *manager = BarManager();
    auto *edit = dynamic_cast<TksBarEditControl *>(SelectedItemControl());
    if (!manager || !manager->IsCustomizing() || !edit || IsVertical())
        return 0;
    const QRect r = edit->ItemRect();
    if (r.isEmpty() || Pos.y() < r.top() || Pos.y() > r.bottom())
        return 0;
    // The right edge is tested first, so an edit narrower than twice the zone resolves to it.
    if (std::abs(Pos.x() - r.right()) <= EditSizingZone)
        return 1;
    if (std::abs(Pos.x() - r.left()) <= EditSizingZone)
        return -1;
    return 0;
}

QRect TksBarControl::EditSizingRect() const
{
    if (FEditSizingEdge == 0)
        return {};
    QRect r = FEditSizingItemRect;
    // For an item at x 50..149 with a start width of 100 and a new width of 130, the right edge
    // moves to 179, or the left edge to 20.
    const int delta = FEditSizingWidth - FEditSizingStartWidth;
    if (FEditSizingEdge > 0)
        r.setRight(r.right() + delta);
    else
        r.setLeft(r.left() - delta);
    return r;
}

// [SECTION] TksBarFloatingWindow

TksBarFloatingWindow::TksBarFloatingWindow(TksBarControl *AControl, QWidget *AOwnerForm)
    // A bar window never takes the activation from its form (nor the focus from its editor).
    : QWidget(AOwnerForm, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , FControl(AControl)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setWindowTitle(AControl->Bar() ? AControl->Bar()->Caption() : QString());
    setMinimumSize(10, 10);
}

QFont TksBarFloatingWindow::SmallCaptionFont()
{
    // The desktop's font for small window titles when its theme names one; otherwise the
    // system font a point smaller, as small captions are.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    // A title font equal to the application font is taken to mean the theme names none.
    if (font == QApplication::font()) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(std::max(1.0, font.pointSizeF() - 1));
        else
            font.setPixelSize(std::max(1, font.pixelSize() - 1));
    }
    font.setBold(true);
    return font;
}

QFont TksBarFloatingWindow::CaptionFont(const TksBarManager *Manager, const QFont &BarFont)
{
    QFont font = SmallCaptionFont();
    if (!Manager || Manager->UseSystemFont())
        return font;
    // Keeps the small caption's pixel height but uses the bar font's family, at least 11 pixels
    // high.
    const int height = QFontInfo(font).pixelSize();
    font.setFamily(BarFont.family());
    font.setPixelSize(std::max(11, height));
    return font;
}

QMargins TksBarFloatingWindow::Frame(TksBarManagerStyle Style)
{
    // Flat: 3 pixels on the sides and the caption plus 3 on top; otherwise 8 on the sides and the
    // caption plus 6 on top.
    if (Style == bmsFlat)
        return QMargins(3, 3 + CaptionHeight(), 5, 5);
    return QMargins(8, 4 + CaptionHeight() + 2, 8, 5);
}

QMargins TksBarFloatingWindow::Frame() const
{
    return Frame(FControl->Style());
}

QRect TksBarFloatingWindow::CaptionRect() const
{
    const int inset = FControl->Style() == bmsFlat ? 3 : 4;
    // The flat caption ends 2 pixels earlier, leaving the shadow strip that paintEvent draws.
    return QRect(inset, inset, width() - 2 * inset - (FControl->Style() == bmsFlat ? 2 : 0), CaptionHeight());
}

bool TksBarFloatingWindow::CloseButtonShown() const
{
    return FControl->AllowsClose();
}

QRect TksBarFloatingWindow::CloseButtonRect() const
{
    if (!CloseButtonShown())
        return {};
    const QRect c = CaptionRect();
    // A square the caption's height at its right end.
    return QRect(c.right() - c.height() + 1, c.top(), c.height(), c.height());
}

QRect TksBarFloatingWindow::MarkRect() const
{
    TksBar *bar = FControl->Bar();
    if (!bar || !bar->ShowMark() || !bar->AllowQuickCustomizing() || FControl->Style() == bmsStandard)
        return {};
    const QRect c = CaptionRect();
    if (FControl->Style() == bmsFlat) {
        const int right = CloseButtonShown() ? CloseButtonRect().left() - 1 : c.right();
        const QRect r(right - c.height() + 1, c.top(), c.height(), c.height());
        // Flat: a square left of the close button, dropped when it would start left of the
        // caption; otherwise 13 pixels at the caption's left.
        return r.left() < c.left() ? QRect() : r;
    }
    return QRect(c.left(), c.top(), 13, c.height());
}

int TksBarFloatingWindow::ClientWidthForCaption(bool WithText) const
{
    const TksBarManagerStyle style = FControl->Style();
    const int height = CaptionHeight();
    TksBar *bar = FControl->Bar();
    // The text's own inset and a little air after it, as the caption paints it.
    int w = 2 + 4;
    if (WithText && bar)
        w += QFontMetrics(CaptionFont(FControl->BarManager(), FControl->BarFont()))
                 .horizontalAdvance(bar->Caption());
    if (CloseButtonShown())
        w += height + 1;
    if (bar && bar->ShowMark() && bar->AllowQuickCustomizing() && style != bmsStandard)
        w += style == bmsFlat ? height : 13 + 4;
    const int inset = style == bmsFlat ? 3 : 4;
    w += 2 * inset + (style == bmsFlat ? 2 : 0);
    const QMargins f = Frame();
    return w - f.left() - f.right();
}

void TksBarFloatingWindow::SetClientSize(const QSize &Client)
{
    const QMargins f = Frame();
    const QSize s = Client.grownBy(f);
    if (size() != s)
        resize(s);
    // The control always fills the client area.
    FControl->setGeometry(QRect(QPoint(f.left(), f.top()), Client));
}

QRect TksBarFloatingWindow::KeepInWorkArea(const QRect &W, const QRect &A)
{
    QRect r = W;
    // Moves the window only when it lies wholly outside the area: a window entirely left of it is
    // aligned to its left edge, and partial overlaps stay.
    if (r.right() < A.left())
        r.moveLeft(A.left());
    if (r.bottom() < A.top())
        r.moveTop(A.top());
    if (r.left() > A.right())
        r.moveLeft(A.right() + 1 - r.width());
    if (r.top() > A.bottom())
        r.moveTop(A.bottom() + 1 - r.height());
    return r;
}

TksBarFloatingWindow::THit TksBarFloatingWindow::HitTest(const QPoint &Pos) const
{
    const int fh = FrameHeight(FControl->Style());
    const QRect r = rect();
    // Within the frame height of an edge counts as that edge.
    const bool left = Pos.x()<fh, right = Pos.x()> r.right() - fh;
    const bool top = Pos.y()<fh, bottom = Pos.y()> r.bottom() - fh;
    // Corners count as the edge the point is nearer along the frame.
    if (top)
        return fhTop;
    if (bottom)
        return fhBottom;
    if (left)
        return fhLeft;
    if (right)
        return fhRight;
    const TksBarManager *manager = FControl->BarManager();
    if (!MarkRect().isEmpty() && MarkRect().contains(Pos) && !(manager && manager->IsCustomizing()))
        return fhMark;
    if (CloseButtonRect().contains(Pos))
        return fhClose;
    if (CaptionRect().contains(Pos))
        return fhCaption;
    return fhCaption;
}

QRect TksBarFloatingWindow::SizingResult(THit Edge, const QRect &Proposed)
{
    const QMargins f = Frame();
    QRect g = geometry();
    // Sizing sideways picks the wrap from the width and lets the height follow; sizing up or down
    // picks the lines from the height and lets the width follow. Left and top keep the opposite
    // edge fixed.
    if (Edge == fhLeft || Edge == fhRight) {
        const QSize client = FControl->SizeForLength(dsNone, Proposed.width() - f.left() - f.right());
        const QSize s = client.grownBy(f);
        if (Edge == fhLeft)
            g.setLeft(g.right() + 1 - s.width());
        else
            g.setWidth(s.width());
        g.setHeight(s.height());
    } else if (Edge == fhTop || Edge == fhBottom) {
        const QSize client = FControl->SizeForHeight(Proposed.height() - f.top() - f.bottom());
        const QSize s = client.grownBy(f);
        g.setWidth(s.width());
        if (Edge == fhTop)
            g.setTop(g.bottom() + 1 - s.height());
        else
            g.setHeight(s.height());
    }
    // Never more than 15 pixels above the top of the screen.
    if (g.top() < -15)
        g.moveTop(-15);
    return g;
}

void TksBarFloatingWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TksBarManagerStyle style = FControl->Style();
    const QRect r = rect();
    if (style == bmsFlat) {
        // Flat: a 2-pixel shadow at the right and bottom, and a body inside three frames.
        const QRect body = r.adjusted(0, 0, -2, -2);
        p.fillRect(r, Sys(clBtnShadow));
        p.fillRect(body, FlatBackground());
        ksBarPainter::Frame(&p, body, Sys(clWindowFrame));
        ksBarPainter::Frame(&p, body.adjusted(1, 1, -1, -1), Sys(clBtnHighlight));
        ksBarPainter::Frame(&p, body.adjusted(2, 2, -2, -2), FlatBackground());
    } else {
        p.fillRect(r, Sys(clBtnFace));
        RaisedEdge(&p, r);
    }
    const QRect caption = CaptionRect();
    const QColor captionColor = style == bmsFlat ? Sys(clInactiveCaption) : Sys(clActiveCaption);
    p.fillRect(caption, captionColor);
    const QRect mark = MarkRect();
    const QRect close = CloseButtonRect();
    QRect text = caption.adjusted(2, 0, 0, 0);
    // The text starts after a left mark and ends before a right mark or the close button.
    if (!mark.isEmpty() && style != bmsFlat)
        text.setLeft(mark.right() + 4);
    if (!mark.isEmpty() && style == bmsFlat)
        text.setRight(mark.left() - 1);
    else if (!close.isEmpty())
        text.setRight(close.left() - 1);
    p.setFont(CaptionFont(FControl->BarManager(), FControl->BarFont()));
    p.setPen(Sys(clCaptionText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        FControl->Bar() ? FControl->Bar()->Caption() : QString());
    if (!mark.isEmpty()) {
        const int state = FControl->MarkState();
        if (style == bmsFlat && state > 0) {
            p.fillRect(mark, SelectionBrush(style));
            ksBarPainter::Frame(&p, mark, Sys(clHighlight));
        }
        const QColor arrow = style == bmsFlat && state > 0 ? Sys(clBtnText) : Sys(clCaptionText);
        Triangle(&p, mark.center() + QPoint(1, 1), 3, Qt::DownArrow, arrow);
    }
    if (!close.isEmpty()) {
        const int state = FControl->CloseButtonState();
        QColor xColor = Sys(clCaptionText);
        if (style == bmsFlat) {
            if (state > 0) {
                p.fillRect(close, SelectionBrush(style));
                ksBarPainter::Frame(&p, close, Sys(clHighlight));
                if (state == 1)
                    xColor = Sys(clBtnText);
            }
        } else {
            ksBarPainter::Frame(&p, close, captionColor);
            const QRect b = close.adjusted(1, 1, -1, -1);
            p.fillRect(b, Sys(clBtnFace));
            if (state == 2)
                SunkenOuter(&p, b);
            else
                RaisedEdge(&p, b);
            xColor = Sys(clBtnText);
        }
        p.setPen(QPen(xColor, 2));
        // The pressed cross moves one pixel, except in flat style.
        const int shift = state == 2 && style != bmsFlat ? 1 : 0;
        const QRect x = close.adjusted(4, 4, -4, -4).translated(shift, shift);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.bottomLeft(), x.topRight());
    }
}

void TksBarFloatingWindow::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint pos = Event->position().toPoint();
    // The press geometry is kept so that sizing follows the total move since the press.
    FPressHit = HitTest(pos);
    FPressGlobal = Event->globalPosition().toPoint();
    FPressGeometry = geometry();
    switch (FPressHit) {
    case fhClose:
        FControl->SetCloseButtonState(2);
        break;
    case fhMark:
        FControl->SetMarkState(FControl->MarkState() == 2 ? 1 : 2);
        if (FControl->OnMarkClick)
            FControl->OnMarkClick();
        break;
    case fhCaption:
        if (TksBarPresentation *p = FControl->Presentation()) {
            FControl->TakeGrabProportions(FControl->mapFrom(this, pos));
            p->DragBar(FControl, FPressGlobal);
        }
        break;
    default:
        break;
    }
}

void TksBarFloatingWindow::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    // Without a button held, only hover states and the resize cursors change.
    if (!(Event->buttons() & Qt::LeftButton)) {
        const THit hit = HitTest(pos);
        FControl->SetCloseButtonState(hit == fhClose ? 1 : 0);
        if (hit == fhMark)
            FControl->MarkEntered();
        else if (FControl->MarkState() == 1)
            FControl->SetMarkState(0);
        switch (hit) {
        case fhLeft:
        case fhRight:
            setCursor(Qt::SizeHorCursor);
            break;
        case fhTop:
        case fhBottom:
            setCursor(Qt::SizeVerCursor);
            break;
        default:
            unsetCursor();
        }
        return;
    }
    if (FPressHit == fhClose) {
        FControl->SetCloseButtonState(CloseButtonRect().contains(pos) ? 2 : 1);
        return;
    }
    // Hits from fhLeft on are the frame edges.
    if (FPressHit >= fhLeft) {
        const QPoint d = Event->globalPosition().toPoint() - FPressGlobal;
        QRect proposed = FPressGeometry;
        switch (FPressHit) {
        case fhLeft:
            proposed.setLeft(proposed.left() + d.x());
            break;
        case fhRight:
            proposed.setRight(proposed.right() + d.x());
            break;
        case fhTop:
            proposed.setTop(proposed.top() + d.y());
            break;
        default:
            proposed.setBottom(proposed.bottom() + d.y());
            break;
        }
        const QRect g = SizingResult(FPressHit, proposed);
        setGeometry(g);
        const QMargins f = Frame();
        // The control is resized along with the window.
        FControl->setGeometry(QRect(QPoint(f.left(), f.top()), g.size().shrunkBy(f)));
    }
}

void TksBarFloatingWindow::mouseReleaseEvent(QMouseEvent *Event)
{
    // The press ends here, whatever it was.
    const THit hit = std::exchange(FPressHit, fhClient);
    if (hit == fhClose) {
        const bool on = CloseButtonRect().contains(Event->position().toPoint());
        FControl->SetCloseButtonState(0);
        if (on) {
            TksBar *bar = FControl->Bar();
            TksBarManager *manager = FControl->BarManager();
            if (bar) {
                // The bar hides, then the manager is told.
                bar->SetVisible(false);
                if (manager)
                    manager->DoBarClose(bar);
            }
        }
    }
}

void TksBarFloatingWindow::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (HitTest(Event->position().toPoint()) == fhCaption) {
        if (TksBarPresentation *p = FControl->Presentation(); p && p->IsDragging())
            p->EndDrag();
        FControl->ToggleDocking();
    }
}

void TksBarFloatingWindow::leaveEvent(QEvent *)
{
    if (FControl->CloseButtonState() == 1)
        FControl->SetCloseButtonState(0);
    if (FControl->MarkState() == 1)
        FControl->SetMarkState(0);
}

void TksBarFloatingWindow::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    FControl->StorePosition();
}

void TksBarFloatingWindow::closeEvent(QCloseEvent *Event)
{
    // The desktop's close (Alt+F4 on a tool window) hides the bar like the close button.
    Event->ignore();
    // The window never closes itself; only a bar that allows closing hides.
    if (TksBar *bar = FControl->Bar(); bar && FControl->AllowsClose())
        bar->SetVisible(false);
}
