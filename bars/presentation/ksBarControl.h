#pragma once
// Bar controls: the windows that show item links.
//
// TCustomksBarControl is the common base of the toolbar (TksBarControl) and the submenu
// controls: it owns the selection and hot tracking of its item controls, the metrics taken
// from its font and the process-wide list of live bar controls.
//
// TksBarControl shows one TksBar. Docked, it is a child of its dock and paints its own frame
// (borders and grip) around the client area; floating, it is the client of a
// TksBarFloatingWindow, a top-level tool window that paints the caption, the close button
// and the frame, and sizes by its edges. Measuring, wrapping and truncation are computed by
// ksBarLayout.h from the item controls' sizes; the control applies the result to the links'
// ItemRect and paints what it says.

#include "bars/model/ksBarTypes.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarLayout.h"
#include "bars/presentation/ksBarTimers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <array>
#include <utility>

class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TksBarFloatingWindow;
class TksBarPresentation;

class TCustomksBarControl : public QWidget, public IksBarControl
{
    Q_OBJECT

public:
    TCustomksBarControl(TksBarItemLinks *ALinks, QWidget *AParent = nullptr);
    ~TCustomksBarControl() override;

    TksBarItemLinks *ItemLinks() const { return FItemLinks; }
    TksBarManager *BarManager() const;
    TksBarManagerStyle Style() const;

    // Metrics of the control's font (recomputed by FontChanged).
    int TextItemHeight() const { return FTextItemHeight; }
    int MinGap() const { return FMinGap; }
    int MenuTextHeight() const { return FMenuTextHeight; }
    int ShortCutGap() const { return FShortCutGap; }
    virtual QFont BarFont() const;
    void FontChanged();
    // The width of Caption in Font with its accelerator mark left out. Bars are laid out
    // several times per change and a restored layout rebuilds every link and bar control, so
    // widths are kept per font and caption for every bar control alike.
    static int CaptionWidth(const QFont &Font, const QString &Caption);

    // Selection and pressing of item controls.
    TksBarItemControl *SelectedItemControl() const { return FSelected; }
    void SetSelectedItemControl(TksBarItemControl *Value);
    TksBarItemControl *PressedItemControl() const { return FPressedControl; }
    // The item control under Pos (parent coordinates).
    TksBarItemControl *ItemControlAt(const QPoint &Pos) const;
    QList<TksBarItemControl *> ItemControls() const;
    // Called by item controls that leave.
    void ItemControlDestroyed(TksBarItemControl *Control);
    void InvalidateItem(TksBarItemControl *Control);

    virtual bool IsVertical() const { return false; }
    virtual bool IsRotated() const { return false; }
    // The fill behind items (the flat background or clBtnFace).
    virtual QColor BackgroundColor() const;

    // IksBarControl
    void BarControlChanged(TksBarControlChange Change) override;
    IksBarItemControl *SelectedControl() const override;
    void ClearSelection() override;
    QRect ClientRect() const override;
    void Release() override;

    static bool IsLive(const TCustomksBarControl *Control);
    static QList<TCustomksBarControl *> LiveControls();

    // Handlers other parts install (the hint window and the toolbars popup of the menus).
    std::function<void(TksBarItemControl *)> OnSelectionChanged;

protected:
    virtual void Rebuild() { update(); }
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

    TksBarItemLinks *FItemLinks;
    TksBarItemControl *FSelected = nullptr;
    TksBarItemControl *FPressedControl = nullptr;
    QPoint FLastMousePos {-1, -1};
    int FTextItemHeight = 0, FMinGap = 4, FMenuTextHeight = 0, FShortCutGap = 0;
    bool FReleasing = false;
};

class TksBarControl : public TCustomksBarControl, public ksBarLayout::IksDockBar
{
    Q_OBJECT

public:
    TksBarControl(TksBar *ABar, TksBarPresentation *APresentation);
    ~TksBarControl() override;

    TksBar *Bar() const { return FBar; }
    TksBarPresentation *Presentation() const;
    TksBarDockingStyle DockingStyle() const override { return FDockingStyle; }
    TksDockControl *DockControl() const { return FDockControl; }
    TksBarFloatingWindow *FloatingWindow() const { return FFloating; }
    bool IsToolbar() const override { return true; }
    bool AllowsClose() const override;
    bool IsVertical() const override { return ksBarLayout::IsVerticalSide(FDockingStyle); }
    bool IsRotated() const override;
    QColor BackgroundColor() const override;
    QFont BarFont() const override;
    bool CanWrap() const;
    bool CanWrapOn(TksBarDockingStyle Side) const;

    // Placement from the bar's properties rather than the pointer while above 0.
    int PlacementLock = 0;
    bool Truncated() const { return FTruncated; }
    void SetTruncated(bool Value) { FTruncated = Value; }
    // 0 normal, 1 hot, 2 dropped: entering 2 opens the quick-customization bar below the mark
    // (TksBarQuickControl), leaving it closes that bar.
    int MarkState() const { return FMarkState; }
    void SetMarkState(int Value);
    // The pointer came onto the mark: it turns hot and asks for its hint; a floating bar then
    // watches with MarkTimer until the pointer has left the mark or the bar is hidden.
    void MarkEntered();
    TksDelay &MarkTimer() { return FMarkTimer; }
    static constexpr int MarkTimerInterval = 50;
    int CloseButtonState() const { return FCloseButtonState; }
    void SetCloseButtonState(int Value);
    bool InDragMode() const { return FDragMode; }
    void SetDragMode(bool Value) { FDragMode = Value; }

    // IksBarControl
    void BarControlChanged(TksBarControlChange Change) override;
    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    void ShowDocked(TksDockControl *Dock, TksBarDockingStyle Side, const QPoint &ScreenPos) override;
    void ShowFloating(const QPoint &Pos, bool Show) override;
    void PrepareForHiding() override;
    QWidget *FloatingWindowWidget() const override;
    void Release() override;

    // [SECTION] Measuring (all for a side: dsNone is floating)
    QMargins NonClient(TksBarDockingStyle Side) const;
    bool MarkShownOn(TksBarDockingStyle Side, bool Cut) const;
    bool MarkIsButton() const;
    QList<ksBarLayout::TksLayoutItem> LayoutItems(TksBarDockingStyle Side) const;
    // While one is alive, every bar measures its links once per side and keeps the result until
    // its shown links change. Arranging a dock asks each of its bars for its lengths and
    // thicknesses several times, and measuring every link each time was most of the cost of
    // any change to one bar of a busy dock. Nothing may change a link's size inside it.
    class TLayoutPass
    {
    public:
        TLayoutPass();
        ~TLayoutPass();
        TLayoutPass(const TLayoutPass &) = delete;
        TLayoutPass &operator=(const TLayoutPass &) = delete;
    };
    ksBarLayout::TksLineParams LineParams(TksBarDockingStyle Side, bool Cut) const;
    int MinClientLength(TksBarDockingStyle Side) const;
    int MaxClientLength(TksBarDockingStyle Side) const;
    // Client (width, height) for a client length along (horizontal sides and floating: a
    // width; vertical sides: a height). Sets the recent-item count it fits with.
    QSize SizeForLength(TksBarDockingStyle Side, int Length);
    // Floating client size for a given client height (sizing by the top or bottom edge).
    QSize SizeForHeight(int Height);
    // The whole window for a side, the frame included.
    QSize SizeForStyle(TksBarDockingStyle Side);
    // Places the links in the current client area.
    void ArrangeLinks();
    // The links that do not fit: they are offered through the mark.
    QList<TksBarItemLink *> MarkLinks() const;
    QRect MarkRect() const;
    QRect GripRect() const;
    QRect SizeGripRect() const;
    // [SECTION] The main menu's caption buttons
    // With the owner form's MDI child maximized: minimize, restore and close; otherwise, with
    // the manager's ShowCloseButton, the close button alone.
    enum TSysButton { sbMinimize, sbRestore, sbClose };
    static constexpr int SysButtonWidth = 17;
    static constexpr int SysButtonHeight = 15;
    QMdiSubWindow *ActiveMdiChild() const;
    bool MdiButtonsShown() const;
    // The rectangle of a caption button (empty when it is not shown).
    QRect SysButtonRect(TSysButton Button) const;
    bool SysButtonEnabled(TSysButton Button) const;
    int SysButtonAt(const QPoint &Pos) const;
    // The button held down (-1 none) and whether it shows pressed (the pointer is on it).
    int PressedSysButton() const { return FSysPressed; }
    bool SysButtonDown() const { return FSysDown; }
    QRect CloseButtonRect() const { return SysButtonRect(sbClose); }
    bool SizeGripShown() const;
    // Where the pointer holds the bar when it changes shape.
    QPoint GrabOffset(TksBarDockingStyle Side);
    void TakeGrabProportions(const QPoint &Pos);

    enum THitTest { htClient, htCaption, htMark, htSizeGrip, htSysButton };
    THitTest HitTest(const QPoint &Pos) const;

    // [SECTION] Edit width in customizing mode
    // Which edge of the selected edit item the point is near (-1 left, 1 right, 0 none).
    int EditSizingEdge(const QPoint &Pos) const;
    bool EditSizing() const { return FEditSizingEdge != 0; }
    int EditSizingWidth() const { return FEditSizingWidth; }
    // The outline shown while the width is dragged, in control coordinates.
    QRect EditSizingRect() const;
    static constexpr int EditSizingZone = 7;

    // Writes the placement into the bar's properties.
    void StorePosition();
    // Double-click on the grip or the floating caption.
    void ToggleDocking();

    // ksBarLayout::IksDockBar
    int DockMinLength() override;
    int DockMaxLength() override;
    int DockThickness(int Length, bool Truncated) override;
    bool DockCanWrap() const override { return CanWrap(); }
    bool DockWholeRow() const override;
    bool DockUseRestSpace() const override;
    bool DockNeedsMarkRoom() const override;

    // Re-lays out the dock or the floating window around this control.
    void Recalculate();

    // Tests and the floating window.
    std::function<void()> OnMarkClick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void Rebuild() override;
    void WatchMdiArea();
    void OnMarkTimer();

private:
    friend class TksBarPresentation;
    friend class TksBarFloatingWindow;
    void SetSideState(TksDockControl *Dock, TksBarDockingStyle Side);
    void RecreateItemControlsIfTurned(bool WasRotated);
    int ClientAlong(TksBarDockingStyle Side, const QSize &Client) const;

    TksBar *FBar;
    QPointer<TksBarPresentation> FPresentation;
    TksBarDockingStyle FDockingStyle = dsNone;
    QPointer<TksDockControl> FDockControl;
    TksBarFloatingWindow *FFloating = nullptr;
    bool FTruncated = false;
    int FMarkState = 0;
    int FCloseButtonState = 0;
    bool FDragMode = false;
    int FUpdateCount = 0;
    bool FArranging = false;
    bool FPressedOnCaption = false;
    bool FPressedOnMark = false;
    QPoint FPressPos;
    // Grab proportions: pointer x, y relative to the window, window width, height.
    int FGrabX = 0, FGrabY = 0, FGrabW = 1, FGrabH = 1;
    TksDelay FMarkTimer {[this] { OnMarkTimer(); }, true};
    // Held as a widget and cast on use: while the area is being destroyed (it takes the
    // child forms, and so merged links, with it) it is no longer a QMdiArea.
    QPointer<QWidget> FMdiArea;
    int FSysPressed = -1;
    bool FSysDown = false;
    int FSysHot = -1;
    // The size grip's drag: the form's geometry and the pointer when it began.
    bool FSizing = false;
    QRect FSizingStart;
    QPoint FSizingPress;
    int FEditSizingEdge = 0;
    int FEditSizingStartX = 0, FEditSizingStartWidth = 0, FEditSizingWidth = 0;
    QRect FEditSizingItemRect;
    // What the last arrangement placed, so that one that changes nothing repaints nothing: a
    // dock arranges all its bars whenever one of them changes.
    QList<TksBarItemLink *> FArrangedLinks;
    QList<const TksBarItemControl *> FArrangedControls;
    bool FArrangedTruncated = false;
    QSize LinesSizeForLength(TksBarDockingStyle Side, int Length);
    // The links measured in the current layout pass; see TLayoutPass.
    struct TMeasured
    {
        quint64 Pass = 0;
        quint64 ListsStamp = 0;
        TksBarDockingStyle Side = dsNone;
        QList<ksBarLayout::TksLayoutItem> Items;
        // Each link control's width, height, least width and least height in the pass for
        // SizesSide: fitting the recently used links tries several counts of them, and
        // their sizes stay the same whichever are shown.
        quint64 SizesPass = 0;
        TksBarDockingStyle SizesSide = dsNone;
        QHash<std::pair<const TksBarItemLink *, const TksBarItemControl *>, std::array<int, 4>> Sizes;
    };
    mutable TMeasured FMeasured;
};

// The top-level tool window of a floating bar: frame, caption (the bar's Caption), mark and
// close button, with the bar control as its client.
class TksBarFloatingWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TksBarFloatingWindow(TksBarControl *AControl, QWidget *AOwnerForm);

    TksBarControl *BarControl() const { return FControl; }
    // Frame and caption around the client, per look.
    static QMargins Frame(TksBarManagerStyle Style);
    static int CaptionHeight() { return 16; }
    static int FrameHeight(TksBarManagerStyle Style) { return Style == bmsFlat ? 3 : 4; }
    // The small caption font; without the manager's system font, the bar font's family at no
    // less than 11 pixels.
    static QFont SmallCaptionFont();
    static QFont CaptionFont(const TksBarManager *Manager, const QFont &BarFont);
    QMargins Frame() const;
    QRect CaptionRect() const;
    QRect CloseButtonRect() const;
    QRect MarkRect() const;
    bool CloseButtonShown() const;
    // The client width at which the caption shows its whole text beside the mark and the
    // close button.
    // WithText false: the narrowest client at which the mark and the close button still sit
    // side by side, the text cut.
    int ClientWidthForCaption(bool WithText = true) const;
    // Sizes the window around a client of Client.
    void SetClientSize(const QSize &Client);
    // Keeps a window that left the work area within reach.
    static QRect KeepInWorkArea(const QRect &Window, const QRect &WorkArea);

    enum THit { fhClient, fhCaption, fhClose, fhMark, fhLeft, fhRight, fhTop, fhBottom };
    THit HitTest(const QPoint &Pos) const;
    // An edge drag: the new geometry snapped to a layout (corners change nothing).
    QRect SizingResult(THit Edge, const QRect &Proposed);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    TksBarControl *FControl;
    THit FPressHit = fhClient;
    QPoint FPressGlobal;
    QRect FPressGeometry;
};
