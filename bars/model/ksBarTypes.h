#pragma once
// Enumerations of the bar manager and the seam between the model and its presentation.
//
// [SECTION] Enumerations
// Stored layouts hold the ordinals of these enumerations, so their order is fixed. Sets of
// them are QFlags whose bits are 1 << ordinal, the same bits the layouts store.
//
// [SECTION] The presentation seam
// The model never paints and never creates a window itself. Whatever shows the model (the
// toolbar and dock widgets, the submenus, the customizing form) plugs in through three
// interfaces, and IksMenuModePresenter for menu mode:
//
//  - IksBarManagerHost: one per manager, installed with TksBarManager::SetHost(). The model
//    asks it for a bar control when a bar is shown (CreateBarControl), for a submenu control
//    when a sub item's links must be shown (CreateSubMenuControl), and for an item control
//    when a link must be shown in a bar control (CreateItemControl, given the control class
//    name registered for the item's class). It is told when a dock must re-arrange its rows
//    or repaint (DockChanged) - once per LockUpdate batch - and when an item's shared state
//    changed (ItemChanged), which the customizing form needs even for items no link shows.
//    Without a host the model still works completely as data: bars become Visible without
//    a control and links get no item controls (the tests and non-visual users run so). The
//    host must outlive the manager, or be removed with SetHost(nullptr) before it goes.
//
//  - IksBarControl: a window that shows one TksBarItemLinks (a toolbar for a bar, a submenu
//    for a sub item or popup menu). The model tells it what changed (BarControlChanged with
//    a TksBarControlChange), places it (ShowDocked / ShowFloating inside BeginUpdate /
//    EndUpdate) and frees it with Release(). A control that dies on its own (its window was
//    destroyed by Qt) must call TksBar::ControlDestroyed() or
//    TksBarItemLinks::BarControlDestroyed() first, so the model drops its pointer.
//
//    Item controls follow the links: right after a bar control is created, and after every
//    change of a collection's derived lists, each shown link gets its item control and every
//    other link loses it (TksBarItemLinks::SyncItemControls). A bar control therefore reads
//    ShownLinks() and each link's Control() when it lays out; it never creates item controls.
//    Submenu controls are created and freed by their opener with
//    TksBarItemLinks::CreateBarControl() / DestroyBarControl().
//
//  - IksBarItemControl: the control that shows one link. The model tells it what changed
//    (ItemControlChanged with a TksItemControlChange) and frees it with Release(); it asks
//    it whether it is the active one (being edited, dropped down or pressed) for
//    TksBarItem::CurrentLink and for the text being edited (TksBarWindowItem::CurText). A
//    control that dies on its own calls TksBarItemLink::ControlDestroyed() first.
//
// Every call comes on the GUI thread, synchronously, from inside the model's setter; a
// control must not change the model's structure (add or free links, bars or items) from
// inside one of these calls. The one deferred request is bccDeferredRelayout ("re-lay out
// after the current input event"), which a toolbar control should queue, not run.

#include <QFlags>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class TksBarManager;
class TksBars;
class TksBar;
class TksBarItem;
class TksBarItemLink;
class TksBarItemLinks;
class TksDockControl;
class QWidget;

namespace ksBar {
Q_NAMESPACE

enum TksBarDockingStyle { dsNone, dsLeft, dsTop, dsRight, dsBottom };
Q_ENUM_NS(TksBarDockingStyle)

enum TksBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat };
Q_ENUM_NS(TksBarManagerStyle)

enum TksBarItemVisible { ivNever, ivInCustomizing, ivAlways };
Q_ENUM_NS(TksBarItemVisible)

enum TksBarPaintStyle { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };
Q_ENUM_NS(TksBarPaintStyle)

enum TksBarButtonStyle { bsDefault, bsChecked, bsDropDown };
Q_ENUM_NS(TksBarButtonStyle)

enum TksBarMenuAnimations { maNone, maRandom, maUnfold, maSlide };
Q_ENUM_NS(TksBarMenuAnimations)

enum TksBarBorderStyle { bbsNone, bbsSingle };
Q_ENUM_NS(TksBarBorderStyle)

enum TksBarItemAlign { iaLeft, iaCenter, iaRight, iaClient };
Q_ENUM_NS(TksBarItemAlign)

// Side of its parent a placed dock control sits on.
enum TksBarDockAlign { dalNone, dalTop, dalBottom, dalLeft, dalRight };
Q_ENUM_NS(TksBarDockAlign)

enum TksBarUserDefine { udCaption = 1 << 0, udGlyph = 1 << 1, udPaintStyle = 1 << 2, udWidth = 1 << 3 };
Q_DECLARE_FLAGS(TksBarUserDefines, TksBarUserDefine)
Q_FLAG_NS(TksBarUserDefines)

// The state of an entry drawn by a combo's OnDrawItem: selected in the list, the list's focused
// entry, a disabled control, or the value drawn in the combo's own edit area.
enum TksOwnerDrawStateBit {
    odSelected = 1 << 0,
    odFocused = 1 << 1,
    odDisabled = 1 << 2,
    odComboBoxEdit = 1 << 3
};
Q_DECLARE_FLAGS(TksOwnerDrawState, TksOwnerDrawStateBit)
Q_FLAG_NS(TksOwnerDrawState)

// Sets of docking styles; their bits are named like the styles so that definitions can
// write ["dsTop", "dsBottom"]. In code use DockingStyleSet() and InDockingStyles().
namespace Sets {
Q_NAMESPACE
enum TksBarDockingStyleBit {
    dsNone = 1 << 0,
    dsLeft = 1 << 1,
    dsTop = 1 << 2,
    dsRight = 1 << 3,
    dsBottom = 1 << 4,
};
Q_DECLARE_FLAGS(TksBarDockingStyles, TksBarDockingStyleBit)
Q_FLAG_NS(TksBarDockingStyles)
} // namespace Sets

} // namespace ksBar

Q_DECLARE_OPERATORS_FOR_FLAGS(ksBar::Sets::TksBarDockingStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksBar::TksBarUserDefines)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksBar::TksOwnerDrawState)

using ksBar::TksBarBorderStyle;
using ksBar::TksBarButtonStyle;
using ksBar::TksBarDockAlign;
using ksBar::TksBarDockingStyle;
using ksBar::TksBarItemAlign;
using ksBar::TksBarItemVisible;
using ksBar::TksBarManagerStyle;
using ksBar::TksBarMenuAnimations;
using ksBar::TksBarPaintStyle;
using ksBar::TksBarUserDefine;
using ksBar::TksBarUserDefines;
using ksBar::TksOwnerDrawState;
using ksBar::TksOwnerDrawStateBit;
using ksBar::Sets::TksBarDockingStyles;
using enum ksBar::TksBarBorderStyle;
using enum ksBar::TksBarButtonStyle;
using enum ksBar::TksBarDockAlign;
using enum ksBar::TksBarDockingStyle;
using enum ksBar::TksBarItemAlign;
using enum ksBar::TksBarItemVisible;
using enum ksBar::TksBarManagerStyle;
using enum ksBar::TksBarMenuAnimations;
using enum ksBar::TksBarPaintStyle;
using enum ksBar::TksBarUserDefine;
using enum ksBar::TksOwnerDrawStateBit;

inline TksBarDockingStyles DockingStyleSet(TksBarDockingStyle Style)
{
    return TksBarDockingStyles(ksBar::Sets::TksBarDockingStyleBit(1 << int(Style)));
}
inline bool InDockingStyles(TksBarDockingStyles Set, TksBarDockingStyle Style)
{
    return Set.testFlag(ksBar::Sets::TksBarDockingStyleBit(1 << int(Style)));
}

// What changed for a bar control (toolbar or submenu).
enum TksBarControlChange {
    bccRebuild, // the links or their sizes changed: re-lay out and repaint
    bccDeferredRelayout, // re-lay out once the current input event is over (a link was used again)
    bccRepaint, // repaint only
    bccFrame, // border style or size grip changed: recompute the frame
    bccCaption, // the bar's caption changed
    bccOrientation, // RotateWhenVertical changed
    bccStyle, // the manager's Style changed
    bccFont, // the bar's or manager's font changed
    bccImages, // the image list's background colour or contents changed
    bccUpdateState, // the customizing mode changed: refresh state, then rebuild
    bccCloseMenus, // close every menu opened from this control
    bccFreeItemControls, // customizing mode is switching: drop the item controls
    bccCreateItemControls, // and create them again for the current shown links
};

// What changed for the control of one link.
enum TksItemControlChange {
    iccCaption,
    iccGlyph,
    iccEnabled,
    iccVisible,
    iccState, // Down, ButtonStyle, DropDownEnabled
    iccShortCut,
    iccSize, // recompute the control's size (paint style, width)
    iccRepaint,
    iccLayout, // the bar control must re-lay out around this control
    iccBeginGroup,
    iccText,
    iccAlign,
};

// What a dock must do.
enum TksDockChange {
    dcRearrange, // re-arrange the rows and resize to them (a LockUpdate batch ended)
    dcRepaint, // colour or border changed
    dcBeginUpdate, // a LockUpdate batch started: stop redrawing
    dcEndUpdate, // the batch ended: redraw again (always followed by dcRearrange)
    dcAlign, // a placed dock changed sides: its bars take the new side (inside a LockUpdate batch)
};

class IksBarItemControl
{
public:
    virtual ~IksBarItemControl() = default;
    virtual void ItemControlChanged(TksItemControlChange Change) = 0;
    // Being edited, dropped down or pressed: its link is the item's CurrentLink.
    virtual bool IsActive() const { return false; }
    // An in-place editor is open; EditText is its text.
    virtual bool IsEditing() const { return false; }
    virtual QString EditText() const { return {}; }
    virtual void SetEditText(const QString &) { }
    virtual bool CanSelect() const { return true; }
    // Frees the control; the model never uses the pointer afterwards.
    virtual void Release() { delete this; }
};

class IksBarControl
{
public:
    virtual ~IksBarControl() = default;
    virtual void BarControlChanged(TksBarControlChange Change) = 0;
    // Placement brackets; ShowDocked's point is in screen coordinates.
    virtual void BeginUpdate() { }
    virtual void EndUpdate() { }
    virtual void ShowDocked(TksDockControl *, TksBarDockingStyle, const QPoint &) { }
    // Places a floating window at a screen point; Show false leaves it hidden (the owner form
    // is hidden or inactive: it shows with the form's activation).
    virtual void ShowFloating(const QPoint &, bool) { }
    virtual void PrepareForHiding() { }
    // The top-level window of a floating toolbar (nullptr while docked): the owner form's
    // integration hides, shows and moves it while the bar stays Visible.
    virtual QWidget *FloatingWindowWidget() const { return nullptr; }
    // Toolbar (for a bar) or submenu control.
    virtual bool IsToolbar() const = 0;
    virtual TksBarDockingStyle DockingStyle() const { return dsNone; }
    // The floating window may be closed by the user (FillToolbarsList).
    virtual bool AllowsClose() const { return true; }
    // In menu mode the selected control is left alone by RefreshControls and LayoutChanged.
    virtual bool InMenuMode() const { return false; }
    virtual IksBarItemControl *SelectedControl() const { return nullptr; }
    virtual void ClearSelection() { }
    // The links of the control this menu was opened from (recently-used rules follow them).
    virtual TksBarItemLinks *OpenedFromLinks() const { return nullptr; }
    virtual QRect ClientRect() const { return {}; }
    virtual void Release() { delete this; }
};

class IksBarManagerHost
{
public:
    virtual ~IksBarManagerHost() = default;
    virtual IksBarControl *CreateBarControl(TksBar *Bar) = 0;
    virtual IksBarControl *CreateSubMenuControl(TksBarItemLinks *Links) = 0;
    // ControlClass is the class name registered with RegisterBarItem for the item's class.
    virtual IksBarItemControl *CreateItemControl(TksBarItemLink *Link, const QString &ControlClass) = 0;
    virtual void DockChanged(TksDockControl *Dock, TksDockChange Change) = 0;
    virtual void ItemChanged(TksBarItem *Item, TksItemControlChange Change) = 0;
    // The customizing form's lists (toolbars, categories, commands, groups) may be stale.
    virtual void CustomizingFormChanged() { }
    // Customizing mode was entered (show the customizing form) or left (free it).
    virtual void CustomizingModeChanged(bool) { }
    // Whether there is a customizing form to show. Customizing mode disables the forms, so the
    // model offers it to the user only when the form can bring them back.
    virtual bool CanShowCustomizingForm() const { return true; }
    // A change a form designer would save; runs only at design time.
    virtual void DesignerModified() { }
    // The frame of a floating bar's window around its client (caption included).
    virtual QMargins FloatingFrame(const TksBar *) const { return QMargins(4, 20, 4, 4); }
};

// The presentation's side of menu mode: the bar or menu whose keys the input watch routes to
// it. One for the process (SetMenuModePresenter); the model asks it to leave menu mode when
// the owner form goes inactive.
class IksMenuModePresenter
{
public:
    virtual ~IksMenuModePresenter() = default;
    // The bar control in menu mode (the innermost one of the chain), or nullptr.
    virtual QWidget *MenuModeControl() const = 0;
    // Whether a global point lies over the controls in menu mode (or a window they opened).
    virtual bool IsOverMenuChain(const QPoint &GlobalPos) const = 0;
    // The innermost control leaves menu mode; returns false when none was in it.
    virtual bool LeaveInnermostMenuMode() = 0;
    // Whether a global point lies over an item of a control in menu mode.
    virtual bool IsOverMenuModeItem(const QPoint &GlobalPos) const
    {
        Q_UNUSED(GlobalPos);
        return false;
    }
    // A submenu waits for its opening delay.
    virtual bool SubMenuOpening() const { return false; }
    // The manager of the control in menu mode.
    virtual TksBarManager *MenuModeManager() const { return nullptr; }
    // Alt or F10: the main menu bar enters menu mode with its first link selected.
    virtual void EnterMenuMode(TksBar *MainMenuBar) = 0;
    // An accelerator found Link: its bar enters menu mode with Link selected; with Activate
    // the link acts as by Enter (clicked, or its submenu opens).
    virtual void AcceleratorHit(TksBarItemLink *Link, bool Activate) = 0;
};
