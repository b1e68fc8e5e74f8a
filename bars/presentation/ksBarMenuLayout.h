#pragma once
// Menu geometry as plain values: metrics, the rows of a submenu (separators, recent-item
// shading, the expand button, scrolling), placement against a screen's work area, keyboard
// navigation and the opening animation's frames. TksBarSubMenuControl computes these and
// paints what they say; the tests check them without a window.

#include "bars/model/ksBarTypes.h"

#include <QChar>
#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QSize>

class QRandomGenerator;

// [SECTION] Metrics

struct TksMenuMetrics
{
    bool Flat = false;
    int TextItemHeight = 0; // height of "0" + 6
    int ItemHeightBase = 0; // TextItemHeight, + 1 in the flat look
    int ArrowWidth = 0; // ItemHeightBase div 4 * 3 + 1
    int ExpandButtonHeight = 0;
    int GlyphSize = 19;
    int SeparatorHeight = 10;
    int ShortCutGap = 0; // 2 * width of "0" - 1
    // Frame insets: rows start at TopInset and run from BarSize + SideInset to the client
    // width minus SideInset.
    int TopInset() const { return Flat ? 1 : 2; }
    int SideInset() const { return Flat ? 1 : 2; }
    // The flat look's drop shadow: 2-pixel strips along the right and bottom edges of the
    // window, outside the frame.
    int Shadow() const { return Flat ? 2 : 0; }
    // The text starts this far after the glyph column.
    int TextOffset() const { return Flat ? 8 : 2; }
    // A submenu opened beside a menu item is raised by the menu border.
    int MenuBorder() const { return Flat ? 2 : 3; }
};

TksMenuMetrics ComputeMenuMetrics(TksBarManagerStyle Style, const QFontMetrics &Font);

// The expand button's height from the height of "0": h = text height + 1, and with
// m = (h - 6) div 2 an odd m makes h = 2m + 4, so the chevrons sit on whole pixels.
int MenuExpandButtonHeight(int TextHeight);

// [SECTION] Rows

struct TksMenuRowInput
{
    QSize Size; // the item control's size in a menu
    bool BeginGroup = false;
    bool Shaded = false; // outside the recent subset of an expanded recent-items menu
};

struct TksMenuLayoutInput
{
    TksMenuMetrics Metrics;
    QList<TksMenuRowInput> Rows; // the shown links, in order
    int VisibleCount = 0; // visible links in the collection (the expand button compares)
    bool RecentItemsMenu = false; // Style not bmsStandard and MenusShowRecentItemsFirst
    int BarSize = 0;
    int DetachCaptionHeight = 0; // 0 when the menu is not detachable
    int TopIndex = 0;
    int ClientWidth = 0; // 0 when measuring
    int ClientHeight = -1; // -1 when measuring (no scrolling)
};

struct TksMenuRow
{
    int Index = -1; // into the input rows
    QRect Rect;
    QRect SeparatorRect; // empty when the row begins no group
    bool Shaded = false;
};

struct TksMenuLayout
{
    QList<TksMenuRow> Rows; // only the rows shown (from TopIndex, fitting the height)
    QSize Size; // measured outer size
    int ItemsHeight = 0; // height of all rows with separators and shading steps
    bool ExpandButtonShown = false;
    QRect ExpandButtonRect;
    QRect DetachCaptionRect;
    bool ScrollUp = false; // the first shown row acts as an up arrow
    bool ScrollDown = false; // the last shown row acts as a down arrow
    int LastIndex() const { return Rows.isEmpty() ? -1 : Rows.last().Index; }
    // The shown row at a point, or -1.
    int RowAt(const QPoint &P) const;
};

TksMenuLayout LayoutMenu(const TksMenuLayoutInput &In);

// [SECTION] Placement

struct TksMenuPlacementInput
{
    QPoint Position; // requested top-left, screen coordinates
    QSize Size;
    int ExcludeWidth = 0; // width of the menu item the menu opens beside
    int ExcludeHeight = 0; // height of the toolbar button the menu drops from
    bool PreferRight = true;
    bool PreferDown = true;
    QRect WorkArea;
};

struct TksMenuPlacement
{
    QRect Bounds;
    bool FlippedLeft = false; // opens left of the preferred direction: animate from the right
    bool Upward = false; // opens upwards: animate from the bottom
    bool Shortened = false; // shorter than measured: the menu scrolls
};

TksMenuPlacement PlaceMenu(const TksMenuPlacementInput &In);

// [SECTION] Keyboard navigation

struct TksMenuEntry
{
    bool Selectable = true; // has a control that can be selected
    bool Enabled = true;
    QChar Accelerator; // lower case; null when the caption has none
    bool Recent = true; // inside the recent subset (always true outside recent-items menus)
    bool OpensMenu = false; // a sub item: Right opens its menu rather than leaving this one
};

enum TksMenuKeyAction {
    mkaNone, // not handled here
    mkaSelect, // Selected is the new selection
    mkaEnter, // select Selected and act on it as by Enter (click or open its submenu)
    mkaExpand, // expand the menu, then select Selected
    mkaExpandAndEnter, // expand, select Selected and act on it as by Enter
    mkaClose, // close this submenu, the selection returns to the parent item
    mkaForwardToParent, // Left or Right of a menu opened from a toolbar: the toolbar moves on
    mkaLeaveMenuMode,
};

struct TksMenuKeyState
{
    QList<TksMenuEntry> Entries; // every visible link in order
    int Selected = -1;
    bool Expanded = true; // false while only the recent subset is shown
    bool ExpandButtonShown = false;
    bool ParentIsToolbar = false;
    bool ParentIsSubMenu = false;
    bool UseF10ForMenu = true;
};

struct TksMenuKeyResult
{
    TksMenuKeyAction Action = mkaNone;
    int Selected = -1;
};

// Keys of a submenu in menu mode, before the selected item's own handling.
TksMenuKeyResult MenuKeyDown(const TksMenuKeyState &State, int Key, Qt::KeyboardModifiers Modifiers);

// The lower-cased accelerator character of a caption: the character after the last "&" that
// is not part of a doubled "&&"; null when there is none.
QChar CaptionAccelerator(const QString &Caption);

// [SECTION] Animation

// maRandom picks maSlide or maUnfold with equal chance; others are returned unchanged.
TksBarMenuAnimations ResolveMenuAnimation(TksBarMenuAnimations Animation, QRandomGenerator &Random);

// The window sizes of each animation step, the last one the full size. Empty for maNone or
// an empty size.
QList<QSize> MenuAnimationFrames(TksBarMenuAnimations Animation, const QSize &Full);
