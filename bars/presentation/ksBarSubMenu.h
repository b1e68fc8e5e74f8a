#pragma once
// Submenus: the popup windows that show the links of a sub item, a drop-down menu or a popup
// menu as a vertical list, and the menu system that opens, chains and closes them.
//
// Menu mode (TksMenuSystem):
//   idle --Alt/F10, accelerator, click on a toolbar sub item--> toolbar in menu mode
//        --Enter/Down/click on a sub item--> submenu chain open (innermost gets the keys)
//        --Esc on the chain's root, click outside, a command--> idle
// MenusExpanded is reset on every entry from idle; a recent-items menu that expands sets it
// and every menu opened afterwards shows in full.
//
// Geometry comes from ksBarMenuLayout.h; the window paints what the layout says. Windows are
// frameless top-level tool-tip windows: like the menus they stand for they never take the
// focus, and the process-wide input filter (ksBarHooks.h) hands them the keyboard.

#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarMenuLayout.h"
#include "bars/presentation/ksBarTimers.h"

#include <QImage>
#include <QPointer>

class TksBarSubMenuControl : public TCustomksBarControl, public IksMenuWindow
{
    Q_OBJECT

public:
    explicit TksBarSubMenuControl(TksBarItemLinks *ALinks);
    ~TksBarSubMenuControl() override;

    // [SECTION] Chain
    TCustomksBarControl *ParentControl() const { return FParentControl; }
    TksBarSubMenuControl *ChildMenu() const { return FChild; }
    TksBarItemControl *OpenerControl() const { return FOpener; }

    // [SECTION] Showing
    // Lays out, places inside the work area of the screen at Pos and shows the menu.
    void ShowAt(const QPoint &Pos, int AExcludeWidth, int AExcludeHeight, bool Animate);
    void ShowMenu(const TksMenuShowRequest &Request) override;
    QPoint RequestedPos() const { return FRequestedPos; }
    int ExcludeWidth() const { return FExcludeWidth; }
    int ExcludeHeight() const { return FExcludeHeight; }
    const TksMenuLayout &Layout() const { return FLayout; }
    TksMenuMetrics Metrics() const;
    TksMenuPlacement Placement() const { return FPlacement; }
    bool Animating() const { return FAnimationStep >= 0; }
    // Ends a running animation at once (any input to the menu does so first).
    void FinishAnimation();
    TksBarMenuAnimations AnimationUsed() const { return FAnimationUsed; }
    TksDelay &AnimationTimer() { return FAnimationTimer; }

    // [SECTION] Recent items
    bool IsRecentItemsMenu() const;
    int ExpandState() const { return FExpandState; }
    void SetExpandState(int Value);
    // Shows every link: the window is rebuilt at its first requested position.
    void Expand();
    TksDelay &ExpandTimer() { return FExpandTimer; }
    TksDelay &SelectionExpandTimer() { return FSelectionTimer; }
    TksDelay &ActiveExpandTimer() { return FActiveTimer; }

    // [SECTION] Scrolling
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    TksDelay &ScrollTimer() { return FScrollTimer; }

    // [SECTION] Selection and keys
    void SelectLink(TksBarItemLink *Link);
    TksBarItemLink *SelectedLink() const;
    // Handles a key as the menu in menu mode; true when used.
    bool MenuKey(int Key, Qt::KeyboardModifiers Modifiers);
    // Acts on the selected link as Enter does.
    void EnterSelected(bool ByKeyboard);

    // Popup menus' notifications.
    std::function<void()> OnShowMenu, OnCloseMenu;
    TksBarPopupMenu *PopupMenu() const;
    TCustomksBarSubItem *SubItem() const;
    int BarSize() const;

    // Item size in a menu.
    QSize MenuItemSize(TksBarItemControl *Control) const;
    static constexpr int DetachCaptionHeight = 8;

    // IksBarControl
    bool IsToolbar() const override { return false; }
    bool InMenuMode() const override { return true; }
    TksBarItemLinks *OpenedFromLinks() const override;
    void BarControlChanged(TksBarControlChange Change) override;
    void Release() override;
    QColor BackgroundColor() const override;

protected:
    void Rebuild() override;
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    friend class TksMenuSystem;
    void Relayout(bool Place);
    void PaintRow(QPainter &P, const TksMenuRow &Row, TksBarItemLink *Link);
    void PaintFrame(QPainter &P);
    // The window's outline: the flat look cuts the corners beside its shadow.
    QRegion WindowShape() const;
    void ApplyWindowShape();
    void AnimationStep();
    void ScrollStep();
    void SelectionChanged();
    TksMenuKeyState KeyState() const;

    QPointer<TCustomksBarControl> FParentControl;
    QPointer<TksBarSubMenuControl> FChild;
    TksBarItemControl *FOpener = nullptr;
    QPoint FRequestedPos;
    int FExcludeWidth = 0, FExcludeHeight = 0;
    bool FPreferRight = true, FPreferDown = true;
    bool FAnimate = false;
    TksMenuLayout FLayout;
    QSize FMeasuredSize;
    TksMenuPlacement FPlacement;
    int FTopIndex = 0;
    int FScrollDirection = 0;
    int FExpandState = 0;
    bool FDetachHot = false;
    bool FClosed = false;
    TksDelay FExpandTimer, FSelectionTimer, FActiveTimer;
    TksDelay FScrollTimer, FAnimationTimer; // repeating
    QList<QSize> FAnimationFrames;
    int FAnimationStep = -1;
    TksBarMenuAnimations FAnimationUsed = maNone;
    QImage FAnimationImage;
};

// The process-wide menu mode and the opening and closing of submenus.
class TksMenuSystem : public QObject, public IksMenuModePresenter
{
    Q_OBJECT

public:
    static TksMenuSystem &Instance();
    // Installs the submenu factory, the sub item open handler and the presenter (once).
    static void Install();

    bool MenusExpanded() const { return FMenusExpanded; }
    void SetMenusExpanded(bool Value) { FMenusExpanded = Value; }
    // The toolbar whose menus are open or that is in menu mode.
    TCustomksBarControl *MenuModeBar() const { return FBar; }
    TksBarSubMenuControl *InnermostMenu() const;
    // The root menu of the open chain (the toolbar's menu, or a popup menu).
    TksBarSubMenuControl *RootMenu() const { return FRoot; }

    // Opens the submenu of a sub item's control at once, or after the delay.
    TksBarSubMenuControl *OpenSubMenu(TksBarItemControl *Opener, bool ByKeyboard, bool Animate = true);
    void OpenSubMenuDelayed(TksBarItemControl *Opener);
    void CloseSubMenuDelayed(TksBarSubMenuControl *Menu);
    // The pointer reached Menu (or went back to its item): a close pending for it or for a menu
    // it opened from is called off.
    void KeepSubMenu(TksBarSubMenuControl *Menu);
    TksDelay &SubMenuTimer() { return FSubMenuTimer; }
    void CloseMenu(TksBarSubMenuControl *Menu);
    // Closes every menu and leaves menu mode.
    void CloseAll();
    void MenuShown(TksBarSubMenuControl *Menu);

    // IksMenuModePresenter
    QWidget *MenuModeControl() const override;
    bool IsOverMenuChain(const QPoint &GlobalPos) const override;
    bool LeaveInnermostMenuMode() override;
    bool IsOverMenuModeItem(const QPoint &GlobalPos) const override;
    bool SubMenuOpening() const override;
    TksBarManager *MenuModeManager() const override;
    void EnterMenuMode(TksBar *MainMenuBar) override;
    void AcceleratorHit(TksBarItemLink *Link, bool Activate) override;

    static constexpr int SubMenuDelay = 400;
    static constexpr int ScrollDelay = 80;
    static constexpr int ExpandHotDelay = 1000;
    static constexpr int ExpandIdleDelay = 4000;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TksBarSubMenuControl;
    TksMenuSystem();
    void EnterToolbar(TCustomksBarControl *Bar, TksBarItemControl *Select);
    void LeaveToolbar();
    bool ToolbarKey(int Key, Qt::KeyboardModifiers Modifiers);

    bool FMenusExpanded = false;
    QPointer<TCustomksBarControl> FBar;
    QPointer<TksBarSubMenuControl> FRoot;
    bool FMenusDropped = false;
    TksDelay FSubMenuTimer;
    TksBarItemControl *FPendingOpen = nullptr;
    QPointer<TksBarSubMenuControl> FPendingClose;
    std::function<void(TksBarItemControl *)> FSavedSelectionHandler;
};
