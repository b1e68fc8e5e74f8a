#pragma once
// The bar manager's presentation on screen: the host the model talks to (ksBarTypes.h), the
// rows of every dock control, and the interactive drag that docks, undocks and moves bars.
//
// One TksBarPresentation per manager (Install). It keeps a TksDockRows per dock, lays the
// rows out (ksBarLayout.h) and applies the bounds to the bar controls, sizes each dock to
// its rows, and fills and frames the docks. Docks inside a parent without a layout are
// aligned to the parent's edges here; inside a layout they only report their thickness.
//
// The drag has no loop of its own: a press on a bar's grip or floating caption starts it,
// an application event filter follows the pointer and the Ctrl and Esc keys until the
// button is released, and a hidden utility widget of the presentation keeps the keyboard.
// Floating bars are top-level tool windows. Where the platform cannot place top-level
// windows (Wayland), a bar that would float is docked back instead of getting lost.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

class TksBarPresentation : public QObject, public IksBarManagerHost
{
    Q_OBJECT

public:
    // Installs the presentation as the manager's host (once; returns the existing one).
    static TksBarPresentation *Install(TksBarManager *Manager);
    static TksBarPresentation *Of(const TksBarManager *Manager);
    explicit TksBarPresentation(TksBarManager *AManager);
    ~TksBarPresentation() override;

    TksBarManager *BarManager() const { return FManager; }

    // IksBarManagerHost
    IksBarControl *CreateBarControl(TksBar *Bar) override;
    IksBarControl *CreateSubMenuControl(TksBarItemLinks *Links) override;
    IksBarItemControl *CreateItemControl(TksBarItemLink *Link, const QString &ControlClass) override;
    void DockChanged(TksDockControl *Dock, TksDockChange Change) override;
    void ItemChanged(TksBarItem *Item, TksItemControlChange Change) override;
    QMargins FloatingFrame(const TksBar *Bar) const override;

    void CustomizingModeChanged(bool Customizing) override;
    void CustomizingFormChanged() override;
    bool CanShowCustomizingForm() const override;

    // The customizing form is shown when customizing starts and freed when it ends; closing it
    // ends customizing. The factory makes the built-in TksBarCustomizingForm unless a program
    // installs its own; without one (nullptr) nothing offers customizing.
    using TCustomizingFormFactory = std::function<QWidget *(TksBarManager *)>;
    static void SetCustomizingFormFactory(TCustomizingFormFactory Factory);
    static TCustomizingFormFactory DefaultCustomizingFormFactory();

    // Submenus are the menus' part; they install the factory.
    using TSubMenuFactory = std::function<IksBarControl *(TksBarManager *, TksBarItemLinks *)>;
    static void SetSubMenuControlFactory(TSubMenuFactory Factory);

    // [SECTION] Docks
    ksBarLayout::TksDockRows &Rows(TksDockControl *Dock);
    QRect DockClientRect(TksDockControl *Dock) const;
    // Inserts a bar at a screen point (or, under its PlacementLock, from its properties).
    void AddBarControl(
        TksDockControl *Dock, TksBarControl *Control, const QPoint &ScreenPos, bool Reposition);
    void RemoveBarControl(TksDockControl *Dock, TksBarControl *Control, bool Relayout);
    void MoveBarControl(TksDockControl *Dock, TksBarControl *Control, const QPoint &ScreenPos);
    void UpdateDock(TksDockControl *Dock);
    void ArrangeRows(TksDockControl *Dock);
    // Between Begin and End (nested) a dock asked to re-arrange is only noted; the outermost
    // End arranges each noted dock once. Showing a page hides and shows several bars and
    // unlocks the manager a few times, each of which would arrange every dock again.
    void BeginArrangeBatch();
    void EndArrangeBatch();
    bool InArrangeBatch() const { return FArrangeBatch > 0; }
    void ResizeToRows(TksDockControl *Dock);
    // Docks inside a layout-less parent are placed along its edges.
    void AlignDocks(QWidget *Parent);
    // Bars hidden because their dock left its window: they come back when it gets one again.
    QList<TksBar *> HiddenBars() const;
    void HideBarsOfDock(TksDockControl *Dock);
    void ShowHiddenBarsOfDock(TksDockControl *Dock);
    // The dock's own colour and frame, or the manager's.
    QColor DockColor(TksDockControl *Dock) const;
    bool DockSunkenBorder(TksDockControl *Dock) const;
    // The bar control docked in Dock at (row, col), or nullptr.
    TksBarControl *BarControlAt(TksDockControl *Dock, int Row, int Col) const;
    TksDockControl *DockOf(const TksBarControl *Control) const;

    // [SECTION] Drag
    bool IsDragging() const { return FDragging; }
    TksBarControl *DraggedControl() const { return FDragged; }
    QPoint DragOffset() const { return FDragOffset; }
    TksBarDockingStyle DragStartSide() const { return FDragStartSide; }
    // The dock (and side) a bar dropped at ScreenPos would go to; dsNone: floating.
    QPair<TksBarDockingStyle, TksDockControl *> FindDock(TksBar *Bar, const QPoint &ScreenPos);
    // Starts a drag at the pointer's screen position.
    void DragBar(TksBarControl *Control, const QPoint &ScreenPos);
    void DragBarTo(TksBarControl *Control, const QPoint &ScreenPos, bool FromTimer = false);
    void EndDrag();
    bool DockingTimerActive() const;
    // Fires the pending docking wait at once (tests drive time through this).
    void FireDockingTimer();
    // Whether Ctrl is held; replaceable so that tests decide.
    std::function<bool()> CtrlDown;

    // Floating windows need a platform that lets a client place top-level windows.
    static bool PlatformPlacesTopLevels();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TDockState
    {
        ksBarLayout::TksDockRows Rows;
        bool Updating = false;
    };
    TDockState &State(TksDockControl *Dock);
    void WatchDock(TksDockControl *Dock);
    void PaintDock(TksDockControl *Dock);
    int DockThickness(TksDockControl *Dock) const;
    void SetDockThickness(TksDockControl *Dock, int Thickness);
    void OnDockingTimer();

    TksBarManager *FManager;
    QHash<TksDockControl *, std::shared_ptr<TDockState>> FDocks;
    QList<QPointer<QWidget>> FAlignedParents;
    QList<QPointer<TksBar>> FHiddenBars;
    bool FDragging = false;
    QPointer<TksBarControl> FDragged;
    TksBarDockingStyle FDragStartSide = dsNone;
    QPoint FDragOffset;
    QPoint FLastDragPos {-1, -1};
    QTimer *FDockingTimer = nullptr;
    QWidget *FUtilityWindow = nullptr;
    // The window that holds the mouse during a drag (see DragBar).
    QPointer<QWidget> FGrabber;
    QPointer<QWidget> FCustomizingForm;
    bool FAligning = false;
    int FArrangeBatch = 0;
    QList<QPointer<TksDockControl>> FPendingDocks;
};

// Holds a manager's dock arrangement for a scope (see BeginArrangeBatch); does nothing for a
// manager without the presentation.
class TksDockArrangeBatch
{
public:
    explicit TksDockArrangeBatch(const TksBarManager *Manager)
        : FPresentation(TksBarPresentation::Of(Manager))
    {
        if (FPresentation)
            FPresentation->BeginArrangeBatch();
    }
    ~TksDockArrangeBatch()
    {
        if (FPresentation)
            FPresentation->EndArrangeBatch();
    }
    TksDockArrangeBatch(const TksDockArrangeBatch &) = delete;
    TksDockArrangeBatch &operator=(const TksDockArrangeBatch &) = delete;

private:
    QPointer<TksBarPresentation> FPresentation;
};
