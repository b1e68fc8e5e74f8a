/*
 * Shows the menu windows of bar item links and runs the menu mode that ties them to toolbars.
 * TksBarSubMenuControl measures its shown links into rows with LayoutMenu, places itself with
 * PlaceMenu beside the item that opened it, paints the rows, can reveal itself through a frame
 * animation, collapses to recent items with an expand button, scrolls, and turns mouse and keys
 * into selection, submenu opening and clicks. TksMenuSystem is one shared object holding the chain
 * of open menus (FRoot, then each menu's FChild) and the toolbar in menu mode (FBar). A single
 * timer delays submenu opens and closes, and CloseMenu always closes a chain from its innermost
 * menu outward. Install must run once so that sub items create these menus and open through this
 * system.
 */
#include "bars/presentation/ksBarSubMenu.h"

#include "bars/presentation/ksBarAccessible.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarHint.h"
#include "bars/presentation/ksBarPainter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>

using namespace ksBarPainter;

namespace {

TksBarItemControl *ControlOf(const TksBarItemLink *Link)
{
    // Null for a null link; otherwise the link's control is taken to be an item control without a
    // check.
    return Link ? static_cast<TksBarItemControl *>(Link->Control()) : nullptr;
}

QRect WorkAreaAt(const QPoint &P)
{
    // The screen under the point, else the primary screen, else a fixed 800x600 area when no
    // screen exists at all.
    QScreen *screen = QGuiApplication::screenAt(P);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

bool IsWindowItem(const TksBarItemControl *C)
{
    // Window items, such as edits, get Return forwarded to them instead of being entered like a
    // command.
    return dynamic_cast<const TksBarWinControl *>(C) != nullptr;
}

QColor ShadeColor()
{
    // Each channel of the button face is raised by 20 and capped at 255, so (200,180,100) becomes
    // (220,200,120) and (240,240,240) becomes white.
    const QColor face = Sys(clBtnFace);
    return QColor(
        std::min(255, face.red() + 20), std::min(255, face.green() + 20), std::min(255, face.blue() + 20));
}

} // namespace

// [SECTION] TksBarSubMenuControl

TksBarSubMenuControl::TksBarSubMenuControl(TksBarItemLinks *ALinks)
    : TCustomksBarControl(ALinks, nullptr)
    , FScrollTimer([this] { ScrollStep(); }, true)
    , FAnimationTimer([this] { AnimationStep(); }, true)
{
    // A frameless tool-tip window that shows without taking activation, so the window it opens
    // over keeps focus.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Expands only if the expand button is still hot (state 1) when the hover delay ends.
    FExpandTimer.SetOnExpire([this] {
        if (FExpandState == 1)
            Expand();
    });
    // The idle delay started by ShowAt expands a collapsed menu unless menus are already expanded.
    FActiveTimer.SetOnExpire([this] {
        if (!TksMenuSystem::Instance().MenusExpanded() && FLayout.ExpandButtonShown)
            Expand();
    });
    // After the selection stays idle, the expand button lights up, but only when nothing is hot
    // and no child menu is open.
    FSelectionTimer.SetOnExpire([this] {
        if (FExpandState == 0 && !FChild && FLayout.ExpandButtonShown)
            SetExpandState(1);
    });
    // Fonts are set before any layout reads Metrics.
    FontChanged();
}

TksBarSubMenuControl::~TksBarSubMenuControl()
{
    // Marks the menu closed so a later CloseMenu on it returns at once.
    FClosed = true;
}

TksBarItemLinks *TksBarSubMenuControl::OpenedFromLinks() const
{
    // The links of the toolbar or menu that opened this one, null for a root popup.
    return FParentControl ? FParentControl->ItemLinks() : nullptr;
}

TksBarPopupMenu *TksBarSubMenuControl::PopupMenu() const
{
    // Only a links list owned by a popup menu yields one; a sub item's list gives null.
    return FItemLinks && FItemLinks->OwnerKind() == lokPopupMenu
        ? qobject_cast<TksBarPopupMenu *>(FItemLinks->Owner())
        : nullptr;
}

TCustomksBarSubItem *TksBarSubMenuControl::SubItem() const
{
    return FItemLinks ? FItemLinks->OwnerSubItem() : nullptr;
}

int TksBarSubMenuControl::BarSize() const
{
    // A sub item's side-bar width takes precedence over a popup menu's; 0 means no side strip.
    if (TCustomksBarSubItem *sub = SubItem())
        return sub->BarSize();
    if (TksBarPopupMenu *menu = PopupMenu())
        return menu->BarSize();
    return 0;
}

QColor TksBarSubMenuControl::BackgroundColor() const
{
    return Style() == bmsFlat ? Sys(clWindow) : Sys(clBtnFace);
}

TksMenuMetrics TksBarSubMenuControl::Metrics() const
{
    // A popup menu's own font replaces the bar font for measuring.
    QFont font = BarFont();
    if (TksBarPopupMenu *menu = PopupMenu())
        font = menu->MenuFont();
    return ComputeMenuMetrics(Style(), QFontMetrics(font));
}

bool TksBarSubMenuControl::IsRecentItemsMenu() const
{
    TksBarManager *m = BarManager();
    // Recent items apply only outside the standard style, with the manager option on and recent
    // items in effect for these links.
    return m && m->Style() != bmsStandard && m->MenusShowRecentItemsFirst() && FItemLinks
        && FItemLinks->RecentItemsInEffect();
}

QSize TksBarSubMenuControl::MenuItemSize(TksBarItemControl *Control) const
{
    const TksMenuMetrics m = Metrics();
    // Rows a control draws itself get 2 pixels on each side, the same margins PaintRow gives them.
    if (Control->DrawsOwnMenuRow())
        return QSize(Control->GetWidth() + 4, std::max(m.ItemHeightBase, Control->GetHeight()));
    // Row height is the larger of the base height and glyph plus 3; width adds the square glyph
    // column, the text offset, the caption without its accelerator mark, an optional shortcut with
    // a gap on both sides, and h + 5 for the arrow. With h 22, offset 8 and caption 60 the width
    // is 22 + 8 + 60 + 27 = 117.
    const int h = std::max(m.ItemHeightBase, m.GlyphSize + 3);
    const QFontMetrics fm(BarFont());
    int w = h + m.TextOffset() + fm.horizontalAdvance(StripAccelerator(Control->GetCaption()));
    if (const int sc = Control->GetShortCut())
        w += m.ShortCutGap * 2 + fm.horizontalAdvance(QKeySequence(sc).toString(QKeySequence::NativeText));
    w += h + 5;
    return QSize(w, h);
}

void TksBarSubMenuControl::Relayout(bool Place)
{
    if (!FItemLinks)
        return;
    const TksMenuMetrics m = Metrics();
    TksMenuLayoutInput in;
    in.Metrics = m;
    // recentCount stays -1 outside a recent-items menu, which leaves every row unshaded.
    const bool recent = IsRecentItemsMenu();
    in.RecentItemsMenu = recent;
    in.VisibleCount = int(FItemLinks->VisibleLinks().size());
    in.BarSize = BarSize();
    TCustomksBarSubItem *sub = SubItem();
    in.DetachCaptionHeight = sub && sub->Detachable() ? DetachCaptionHeight : 0;
    const int recentCount = recent ? FItemLinks->ComputeRecentItemCount() : -1;
    for (TksBarItemLink *link : FItemLinks->ShownLinks()) {
        TksBarItemControl *c = ControlOf(link);
        TksMenuRowInput row;
        // A link without a control still takes a 40-pixel placeholder row.
        row.Size = c ? MenuItemSize(c) : QSize(40, m.ItemHeightBase);
        row.BeginGroup = link->BeginGroup();
        // Expanded: links beyond the recent count are shaded.
        row.Shaded = recent && TksMenuSystem::Instance().MenusExpanded() && recentCount >= 0
            && (link->RecentIndex() < 0 || link->RecentIndex() >= recentCount);
        in.Rows.append(row);
    }
    // Rows start at FTopIndex, the first link shown while scrolled.
    in.TopIndex = FTopIndex;
    // The first pass has no client size yet, so it measures the size the menu wants.
    const TksMenuLayout measured = LayoutMenu(in);
    // Links that came or went while the menu is open (an in-place sub item expanded) give
    // it a new size at its requested place.
    if (!Place && isVisible() && measured.Size != FMeasuredSize)
        Place = true;
    FMeasuredSize = measured.Size;
    // Placement keeps clear of the opener's exclude area, prefers the recorded directions, and
    // stays inside the work area of the screen at the requested point.
    if (Place) {
        TksMenuPlacementInput p;
        p.Position = FRequestedPos;
        p.Size = measured.Size;
        p.ExcludeWidth = FExcludeWidth;
        p.ExcludeHeight = FExcludeHeight;
        p.PreferRight = FPreferRight;
        p.PreferDown = FPreferDown;
        p.WorkArea = WorkAreaAt(FRequestedPos);
        FPlacement = PlaceMenu(p);
        setGeometry(FPlacement.Bounds);
        // During the animation the mask belongs to AnimationStep; FinishAnimation applies the
        // shape afterwards.
        if (FAnimationStep < 0)
            ApplyWindowShape();
    }
    // The second pass uses the real size, which may be smaller than measured when the work area
    // clamps it, and then yields scroll arrows.
    in.ClientWidth = width();
    in.ClientHeight = height();
    FLayout = LayoutMenu(in);
    // Rects are cleared first so links scrolled out of view keep an empty rect and are missed by
    // hit tests; Row.Index indexes ShownLinks.
    FItemLinks->ClearItemRects();
    const QList<TksBarItemLink *> &shown = FItemLinks->ShownLinks();
    for (const TksMenuRow &row : std::as_const(FLayout.Rows))
        shown.at(row.Index)->ItemRect = row.Rect;
    update();
}

void TksBarSubMenuControl::Rebuild()
{
    // A hidden menu is laid out by its next ShowAt instead.
    if (isVisible())
        Relayout(false);
}

void TksBarSubMenuControl::BarControlChanged(TksBarControlChange Change)
{
    // Closing goes through the menu system so the chain, the opener and the callbacks are updated.
    if (Change == bccCloseMenus) {
        TksMenuSystem::Instance().CloseMenu(this);
        return;
    }
    TCustomksBarControl::BarControlChanged(Change);
}

void TksBarSubMenuControl::Release()
{
    // All five timers stop before the base release, so no timer callback reaches a released
    // control.
    FClosed = true;
    FExpandTimer.Stop();
    FSelectionTimer.Stop();
    FActiveTimer.Stop();
    FScrollTimer.Stop();
    FAnimationTimer.Stop();
    TCustomksBarControl::Release();
}

void TksBarSubMenuControl::ShowMenu(const TksMenuShowRequest &Request)
{
    // Callbacks are stored before anything else, since CloseMenu reads OnCloseMenu.
    OnShowMenu = Request.OnShow;
    OnCloseMenu = Request.OnClose;
    // Joining the chain comes before showing, so a drop-down menu is already hung from its menu
    // when it appears.
    TksMenuSystem::Instance().MenuShown(this);
    ShowAt(Request.Position, Request.ExcludeWidth, Request.ExcludeHeight, Request.Animate);
}

void TksBarSubMenuControl::ShowAt(const QPoint &Pos, int AExcludeWidth, int AExcludeHeight, bool Animate)
{
    // Position and exclude sizes are kept for re-placing on Expand and when the size changes.
    FRequestedPos = Pos;
    FExcludeWidth = AExcludeWidth;
    FExcludeHeight = AExcludeHeight;
    FTopIndex = 0;
    // Collapsed, only the computed recent count is shown; once menus are expanded, -1 shows every
    // link.
    if (FItemLinks && IsRecentItemsMenu())
        FItemLinks->SetRecentItemCount(
            TksMenuSystem::Instance().MenusExpanded() ? -1 : FItemLinks->ComputeRecentItemCount());
    FontChanged();
    Relayout(true);
    if (OnShowMenu)
        OnShowMenu();
    TksBarManager *m = BarManager();
    // No animation without a manager, while customizing, with no rows, or when the caller asks for
    // none; otherwise the manager's setting is resolved with the global random generator.
    TksBarMenuAnimations anim = m && Animate && !m->IsCustomizing() && !FLayout.Rows.isEmpty()
        ? ResolveMenuAnimation(m->MenuAnimations(), *QRandomGenerator::global())
        : maNone;
    FAnimationUsed = anim;
    FAnimationFrames = MenuAnimationFrames(anim, size());
    // One frame or fewer means the menu simply shows in full.
    if (FAnimationFrames.size() > 1) {
        // One animation at a time: a menu still unfolding is shown in full first.
        static QPointer<TksBarSubMenuControl> running;
        if (running && running != this)
            running->FinishAnimation();
        running = this;
        // The content is painted once; each step reveals more of it.
        FAnimationImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        render(&FAnimationImage);
        // The first frame is applied before show, so the full window never flashes; later frames
        // come every 15 ms.
        FAnimationStep = 0;
        AnimationStep();
        FAnimationTimer.Start(15);
    }
    show();
    raise();
    NotifyBarAccessibleEvent(this, QAccessible::PopupMenuStart);
    // A collapsed recent menu expands by itself after the idle delay when the manager allows
    // delayed full menus.
    if (IsRecentItemsMenu() && !TksMenuSystem::Instance().MenusExpanded() && m
        && m->ShowFullMenusAfterDelay())
        FActiveTimer.Start(TksMenuSystem::ExpandIdleDelay);
}

void TksBarSubMenuControl::AnimationStep()
{
    // A negative step means no animation is running.
    if (FAnimationStep < 0)
        return;
    if (FAnimationStep >= FAnimationFrames.size()) {
        FinishAnimation();
        return;
    }
    // The frame grows from the anchored edge: with bounds 200x300 placed upward and a frame of
    // 200x100, y is bottom - 99, so the mask covers window rows 200 to 299.
    const QSize s = FAnimationFrames.at(FAnimationStep++);
    const QRect full = FPlacement.Bounds;
    const int x = FPlacement.FlippedLeft ? full.right() - s.width() + 1 : full.left();
    const int y = FPlacement.Upward ? full.bottom() - s.height() + 1 : full.top();
    setMask(QRegion(x - full.left(), y - full.top(), s.width(), s.height()));
    update();
    // The last frame finishes at once instead of waiting for another tick.
    if (FAnimationStep >= FAnimationFrames.size())
        FinishAnimation();
}

void TksBarSubMenuControl::FinishAnimation()
{
    // Repeated calls do nothing; clearing the image returns paintEvent to normal painting, and the
    // window shape replaces the animation mask.
    if (FAnimationStep < 0)
        return;
    FAnimationStep = -1;
    FAnimationTimer.Stop();
    FAnimationImage = QImage();
    ApplyWindowShape();
    update();
}

void TksBarSubMenuControl::SetExpandState(int Value)
{
    // The same state again neither restarts timers nor repaints.
    if (FExpandState == Value)
        return;
    // Text being typed into an edit item keeps the menu as it is.
    if (Value == 1) {
        // Any control in editing mode blocks the hot state, so typing is not cut off by an
        // expansion.
        const QList<TksBarItemControl *> controls = ItemControls();
        for (TksBarItemControl *c : controls)
            if (c->IsEditing())
                return;
    }
    FExpandState = Value;
    // Any pending hover expansion is dropped on each change of state.
    FExpandTimer.Stop();
    TksBarManager *m = BarManager();
    // With delayed full menus, resting hot for ExpandHotDelay expands; otherwise the hot button
    // only shows its hint.
    if (Value == 1 && m) {
        if (m->ShowFullMenusAfterDelay())
            FExpandTimer.Start(TksMenuSystem::ExpandHotDelay);
        else
            TksBarHints::Instance().UpdateHint(m, true, QStringLiteral("Expand (Ctrl-Down)"));
    }
    // Only the expand button is repainted.
    update(FLayout.ExpandButtonRect);
}

void TksBarSubMenuControl::Expand()
{
    // Nothing to expand when the menu is not collapsed.
    if (!FLayout.ExpandButtonShown || !FItemLinks)
        return;
    // Pressed state while the child closes and the menu rebuilds; it returns to 0 before showing
    // again.
    FExpandState = 2;
    FExpandTimer.Stop();
    FActiveTimer.Stop();
    FSelectionTimer.Stop();
    // Expansion is shared by the whole menu system, so submenus opened afterwards show all links
    // too.
    TksMenuSystem::Instance().SetMenusExpanded(true);
    if (FChild)
        TksMenuSystem::Instance().CloseMenu(FChild);
    // The selected link is kept across the hide and reshow, which rebuilds rows at the same
    // requested position with every link.
    TksBarItemLink *selected = SelectedLink();
    ClearSelection();
    FItemLinks->SetRecentItemCount(-1);
    FExpandState = 0;
    hide();
    ShowAt(FRequestedPos, FExcludeWidth, FExcludeHeight, true);
    if (selected)
        SelectLink(selected);
}

void TksBarSubMenuControl::SetTopIndex(int Value)
{
    // Clamped to 0..n-1, and to 0 for an empty menu; with 10 shown links a request of 12 becomes
    // 9.
    const int n = FItemLinks ? int(FItemLinks->ShownLinks().size()) : 0;
    Value = std::clamp(Value, 0, std::max(0, n - 1));
    if (Value == FTopIndex)
        return;
    FTopIndex = Value;
    Relayout(false);
}

void TksBarSubMenuControl::ScrollStep()
{
    // Keeps scrolling one row per tick while the layout still allows that direction, and stops at
    // the end.
    if (FScrollDirection < 0 && FLayout.ScrollUp)
        SetTopIndex(FTopIndex - 1);
    else if (FScrollDirection > 0 && FLayout.ScrollDown)
        SetTopIndex(FTopIndex + 1);
    else
        FScrollTimer.Stop();
}

TksBarItemLink *TksBarSubMenuControl::SelectedLink() const
{
    return FSelected ? FSelected->ItemLink() : nullptr;
}

void TksBarSubMenuControl::SelectLink(TksBarItemLink *Link)
{
    if (!FItemLinks)
        return;
    // A link not shown gets index -1 and causes no scrolling; a null link clears the selection.
    const QList<TksBarItemLink *> &shown = FItemLinks->ShownLinks();
    const int index = int(shown.indexOf(Link));
    if (index >= 0 && !FLayout.Rows.isEmpty()) {
        // Keyboard selection scrolls the link into view.
        if (index < FLayout.Rows.first().Index)
            SetTopIndex(index);
        else
            while (index > FLayout.LastIndex() && FLayout.ScrollDown)
                SetTopIndex(FTopIndex + 1);
    }
    SetSelectedItemControl(ControlOf(Link));
    SelectionChanged();
    update();
}

void TksBarSubMenuControl::SelectionChanged()
{
    // Each selection restarts the idle timer that lights the expand button of a collapsed recent
    // menu.
    if (FExpandState == 0 && IsRecentItemsMenu() && FLayout.ExpandButtonShown && BarManager()
        && BarManager()->ShowFullMenusAfterDelay())
        FSelectionTimer.Start(TksMenuSystem::ExpandIdleDelay);
}

TksMenuKeyState TksBarSubMenuControl::KeyState() const
{
    TksMenuKeyState s;
    // A collapsed menu lists all visible links, so keys can reach links it hides; those are marked
    // not recent and count as selectable.
    const bool collapsed = FLayout.ExpandButtonShown;
    const QList<TksBarItemLink *> &all = collapsed ? FItemLinks->VisibleLinks() : FItemLinks->ShownLinks();
    const QList<TksBarItemLink *> &shown = FItemLinks->ShownLinks();
    for (TksBarItemLink *link : all) {
        TksMenuEntry e;
        TksBarItemControl *c = ControlOf(link);
        e.Recent = shown.contains(link);
        e.Selectable = !e.Recent || (c && c->CanSelect());
        e.Enabled = link->Item() && link->Item()->Enabled();
        e.Accelerator = CaptionAccelerator(link->Caption());
        e.OpensMenu = dynamic_cast<TksBarSubItemControl *>(c) != nullptr;
        s.Entries.append(e);
    }
    // -1 when nothing is selected or the selection is not in the list.
    s.Selected = int(all.indexOf(SelectedLink()));
    s.Expanded = !collapsed;
    s.ExpandButtonShown = collapsed;
    s.ParentIsToolbar = FParentControl && FParentControl->IsToolbar();
    s.ParentIsSubMenu = FParentControl && !FParentControl->IsToolbar();
    // Whether F10 leaves menu mode is passed on for MenuKeyDown to decide.
    s.UseF10ForMenu = BarManager() && BarManager()->UseF10ForMenu();
    return s;
}

bool TksBarSubMenuControl::MenuKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Any key shows an animating menu in full first.
    FinishAnimation();
    if (!FItemLinks)
        return false;
    // A selected control that wants the key, such as an edit, gets it before menu navigation.
    if (FSelected && FSelected->WantsKey(Key) && FSelected->KeyDown(Key))
        return true;
    const TksMenuKeyState state = KeyState();
    const TksMenuKeyResult r = MenuKeyDown(state, Key, Modifiers);
    const bool collapsed = state.ExpandButtonShown;
    // The same list KeyState described, held locally so r.Selected still indexes it after Expand
    // changes the shown links.
    const QList<TksBarItemLink *> all = collapsed ? FItemLinks->VisibleLinks() : FItemLinks->ShownLinks();
    TksBarItemLink *target = r.Selected >= 0 && r.Selected < all.size() ? all.at(r.Selected) : nullptr;
    // Guards the calls after Expand against this menu having been freed meanwhile.
    QPointer<TksBarSubMenuControl> self(this);
    TksMenuSystem &system = TksMenuSystem::Instance();
    switch (r.Action) {
    case mkaNone:
        return false;
    case mkaSelect:
        SelectLink(target);
        return true;
    case mkaEnter:
        SelectLink(target);
        EnterSelected(true);
        return true;
    case mkaExpand:
    case mkaExpandAndEnter:
        Expand();
        if (self) {
            SelectLink(target);
            if (r.Action == mkaExpandAndEnter)
                EnterSelected(true);
        }
        return true;
    case mkaClose: {
        // Parent and opener are read before CloseMenu ends this menu; back on the toolbar in menu
        // mode, the opener item becomes the selection again.
        TCustomksBarControl *parent = FParentControl;
        TksBarItemControl *opener = FOpener;
        system.CloseMenu(this);
        if (parent && parent->IsToolbar() && system.MenuModeBar() == parent && opener)
            parent->SetSelectedItemControl(opener);
        return true;
    }
    case mkaForwardToParent:
        // Keys the menu cannot use, such as Left and Right at the top level, move along the
        // toolbar.
        return system.ToolbarKey(Key, Modifiers);
    case mkaLeaveMenuMode:
        system.CloseAll();
        return true;
    }
    return false;
}

void TksBarSubMenuControl::EnterSelected(bool ByKeyboard)
{
    // A disabled or missing selection does nothing; sub items open their menu, window items get
    // Return, and anything else is clicked.
    TksBarItemControl *c = FSelected;
    if (!c || !c->GetEnabled())
        return;
    if (dynamic_cast<TksBarSubItemControl *>(c)) {
        TksMenuSystem::Instance().OpenSubMenu(c, ByKeyboard);
        return;
    }
    if (IsWindowItem(c)) {
        c->KeyDown(Qt::Key_Return);
        return;
    }
    // The menus close before the command runs, as a person expects.
    QPointer<TksBarItemLink> link = c->ItemLink();
    if (c->ClosesMenu())
        TksMenuSystem::Instance().CloseAll();
    if (link)
        link->ExecuteClick();
}

// [SECTION] Painting

void TksBarSubMenuControl::PaintFrame(QPainter &P)
{
    // Non-flat menus get a raised edge; flat ones a frame that leaves room for a grey shadow of
    // width s on the right and bottom. With s 2 on 100x50 the right strip covers x 98..99, y 2..49
    // and the bottom strip x 2..97, y 48..49.
    const QRect r = rect();
    if (Style() != bmsFlat) {
        RaisedEdge(&P, r);
        return;
    }
    const int s = Metrics().Shadow();
    Frame(&P, r.adjusted(0, 0, -s, -s), Sys(clBtnShadow));
    const QColor shadow(128, 128, 128);
    P.fillRect(QRect(r.right() - s + 1, r.top() + s, s, r.height() - s), shadow);
    P.fillRect(QRect(r.left() + s, r.bottom() - s + 1, r.width() - 2 * s, s), shadow);
}

void TksBarSubMenuControl::ApplyWindowShape()
{
    // An empty shape removes any mask instead of setting an empty one.
    const QRegion shape = WindowShape();
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

QRegion TksBarSubMenuControl::WindowShape() const
{
    // The flat shadow starts 2 pixels below the top and right of the left edge: the corners
    // beside it are not part of the window.
    const int s = Metrics().Shadow();
    // Only the flat style with a shadow has a shaped window.
    if (s == 0 || Style() != bmsFlat)
        return QRegion();
    const QRect r = rect();
    // Cuts the s-by-s squares at the top right and bottom left, where the shadow strips do not
    // reach.
    return QRegion(r) - QRegion(r.right() - s + 1, r.top(), s, s)
        - QRegion(r.left(), r.bottom() - s + 1, s, s);
}

void TksBarSubMenuControl::PaintRow(QPainter &P, const TksMenuRow &Row, TksBarItemLink *Link)
{
    TksBarItemControl *c = ControlOf(Link);
    const TksBarManagerStyle style = Style();
    const bool flat = style == bmsFlat;
    const QRect r = Row.Rect;
    const int h = r.height();
    const QRect glyphColumn(r.left(), r.top(), h, h);
    // Shaded rows use the lightened face; otherwise the flat style uses the window color and
    // others the button face.
    const QColor itemBack = Row.Shaded ? ShadeColor() : (flat ? Sys(clWindow) : Sys(clBtnFace));
    // A separator has its own rect above the row: flat draws one shadow line starting 8 pixels
    // past the glyph column, other styles a shadow and a highlight line inset 2 (standard) or 12.
    if (!Row.SeparatorRect.isNull()) {
        const QRect s = Row.SeparatorRect;
        P.fillRect(s, itemBack);
        if (flat) {
            P.fillRect(QRect(s.left(), s.top(), h, s.height()), FlatBackground());
            P.setPen(Sys(clBtnShadow));
            const int y = s.top() + s.height() / 2;
            P.drawLine(s.left() + h + 8, y, s.right(), y);
        } else {
            const int inset = style == bmsStandard ? 2 : 12;
            const int y = s.top() + s.height() / 2 - 1;
            P.setPen(Sys(clBtnShadow));
            P.drawLine(s.left() + inset, y, s.right() - inset, y);
            P.setPen(Sys(clBtnHighlight));
            P.drawLine(s.left() + inset, y + 1, s.right() - inset, y + 1);
        }
    }
    P.fillRect(r, itemBack);
    if (flat)
        P.fillRect(glyphColumn, FlatBackground());
    // A link without a control shows only its background.
    if (!c)
        return;
    // Self-drawn rows paint inside the 2-pixel margins that MenuItemSize added.
    if (c->DrawsOwnMenuRow()) {
        c->Paint(&P, r.adjusted(2, 0, -2, 0), ipmMenu);
        return;
    }
    const bool enabled = c->GetEnabled();
    const bool selected = c == FSelected;
    // Text starts right of the square glyph column, whose width equals the row height.
    const QRect textArea(glyphColumn.right() + 1, r.top(), r.right() - glyphColumn.right(), h);
    // Glyph column: the glyph, or a check mark for a down button without one.
    auto *button = dynamic_cast<TksBarButtonControl *>(c);
    // Only buttons with a usable glyph show one; a null glyph falls back to the image list's
    // pixmap at the control's index when that index is valid.
    const QPixmap glyph = button && button->HasUsableGlyph() ? [&] {
        QPixmap pm = c->GetGlyph();
        if (pm.isNull() && c->GetImages() && c->GetImages()->IsValidIndex(c->GetImageIndex()))
            pm = c->GetImages()->Pixmap(c->GetImageIndex());
        return pm;
    }()
                                                         : QPixmap();
    // Flat selection fills and frames the whole row; other styles highlight only the text area,
    // and the standard style skips disabled rows.
    if (selected) {
        if (flat) {
            // The glyph column keeps its own background when it shows a glyph.
            P.fillRect(r, FlatSelection());
            if (!glyph.isNull())
                P.fillRect(glyphColumn, FlatBackground());
            Frame(&P, r, Sys(clHighlight));
        } else if (enabled || style != bmsStandard)
            P.fillRect(textArea, Sys(clHighlight));
    }
    // A down button shows its state through the glyph frame, or through a check mark when it has
    // no glyph.
    const bool down = button && button->IsDown();
    if (!glyph.isNull()) {
        TksButtonState s;
        s.Selected = selected && enabled;
        s.Disabled = !enabled;
        s.Down = down;
        if (!flat)
            ButtonFrame(&P, glyphColumn.adjusted(1, 1, -1, -1), style, s, itemBack);
        else if (down)
            SunkenOuter(&P, glyphColumn.adjusted(1, 1, -1, -1));
        Glyph(&P, glyphColumn, glyph, style, s);
    } else if (down) {
        const QColor face = Sys(clBtnFace);
        // The mark contrasts with the face lightness and doubles its scale from 16-point fonts; at
        // scale 1 around center (11,11) it runs (8,11), (10,13), (14,9).
        const QColor mark = face.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
        const int scale = BarFont().pointSize() >= 16 ? 2 : 1;
        QPen pen(mark, scale);
        P.setPen(pen);
        const QPoint c0 = glyphColumn.center();
        P.drawLine(c0 + QPoint(-3 * scale, 0), c0 + QPoint(-1 * scale, 2 * scale));
        P.drawLine(c0 + QPoint(-1 * scale, 2 * scale), c0 + QPoint(3 * scale, -2 * scale));
    }
    // Caption, shortcut, submenu arrow.
    QRect text = textArea.adjusted(flat ? 8 : 2, 0, 0, 0);
    P.setFont(BarFont());
    const bool highlightText = selected && !flat;
    const QColor textColor = !enabled ? Sys(clGrayText)
        : highlightText               ? Sys(clHighlightText)
                                      : Sys(clBtnText);
    // Disabled unselected rows outside the flat style go through the Caption helper with its
    // disabled flag instead of plain text.
    if (enabled || flat || selected) {
        P.setPen(textColor);
        P.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, c->GetCaption());
    } else {
        Caption(&P, text, c->GetCaption(), style, true, Qt::AlignLeft | Qt::AlignVCenter, false);
    }
    // The shortcut ends h + 5 pixels before the row's right edge, inside the room MenuItemSize
    // reserved.
    if (const int sc = c->GetShortCut()) {
        P.setPen(textColor);
        QRect s = text;
        s.setRight(r.right() - (h + 5) + 1);
        P.drawText(s, Qt::AlignRight | Qt::AlignVCenter, QKeySequence(sc).toString(QKeySequence::NativeText));
    }
    // Sub items get a right arrow; drop-down buttons their drop-down part, 9 pixels wide when
    // there is no manager.
    if (dynamic_cast<TksBarSubItemControl *>(c)) {
        const int aw = Metrics().ArrowWidth;
        Triangle(&P, QPoint(r.right() - aw / 2 - 2, r.center().y()), 4, Qt::RightArrow,
            highlightText ? Sys(clHighlightText) : (enabled ? Sys(clBtnText) : Sys(clGrayText)));
    } else if (button && button->IsDropDown()) {
        TksButtonState s;
        s.Selected = selected;
        s.Disabled = !enabled;
        const int w = BarManager() ? BarManager()->DropDownArrowWidth() : 9;
        DropDownPart(&P, QRect(r.right() - w + 1, r.top(), w, h), style, s, itemBack, true);
    }
    // While customizing, the selected row gets a 2-pixel frame.
    if (BarManager() && BarManager()->IsCustomizing() && selected) {
        P.setPen(QPen(Sys(clWindowText), 2));
        P.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void TksBarSubMenuControl::paintEvent(QPaintEvent *)
{
    QPainter P(this);
    // While animating, only the image captured in ShowAt is drawn.
    if (!FAnimationImage.isNull() && FAnimationStep >= 0) {
        // Revealed part of the content painted once for the whole animation.
        const QRect full = FPlacement.Bounds;
        // AnimationStep increments after applying a frame, so step - 1 is the frame in the current
        // mask.
        const QSize s = FAnimationFrames.value(std::max(0, FAnimationStep - 1));
        // The window grows from its anchor and the content slides in with the growing edge.
        const int ox = FPlacement.FlippedLeft ? full.width() - s.width() : s.width() - full.width();
        const int oy = FPlacement.Upward ? full.height() - s.height() : s.height() - full.height();
        P.drawImage(QPoint(ox, oy), FAnimationImage);
        return;
    }
    const TksBarManagerStyle style = Style();
    P.fillRect(rect(), style == bmsFlat ? Sys(clWindow) : Sys(clBtnFace));
    // The side strip is painted only by a callback, the sub item's before the popup menu's, inset
    // inside the frame and above the flat shadow.
    const int bar = BarSize();
    if (bar > 0) {
        const QRect strip(style == bmsFlat ? 1 : 2, style == bmsFlat ? 1 : 2, bar,
            height() - (style == bmsFlat ? 2 + Metrics().Shadow() : 4));
        if (TCustomksBarSubItem *sub = SubItem(); sub && sub->OnPaintBar)
            sub->OnPaintBar(sub, &P, strip);
        else if (TksBarPopupMenu *menu = PopupMenu(); menu && menu->OnPaintBar)
            menu->OnPaintBar(menu, &P, strip);
    }
    if (!FLayout.DetachCaptionRect.isNull()) {
        const QRect d = FLayout.DetachCaptionRect;
        if (style == bmsFlat) {
            P.fillRect(d, FDetachHot ? FlatSelection() : FlatBackground());
            if (FDetachHot) {
                P.setPen(QPen(Sys(clActiveCaption), 1, Qt::DotLine));
                const int x = d.center().x() - 16;
                for (int y = d.top() + 2; y < d.bottom() - 1; y += 2)
                    P.drawLine(x, y, x + 32, y);
            }
        } else
            P.fillRect(d, Sys(FDetachHot ? clActiveCaption : clInactiveCaption));
    }
    // Without links the list is empty, and value() then yields null so PaintRow paints only the
    // background.
    const QList<TksBarItemLink *> &shown = FItemLinks ? FItemLinks->ShownLinks() : QList<TksBarItemLink *>();
    for (int i = 0; i < FLayout.Rows.size(); ++i) {
        const TksMenuRow &row = FLayout.Rows.at(i);
        PaintRow(P, row, shown.value(row.Index));
        // Shaded blocks are framed outside the flat look.
        if (style != bmsFlat && i > 0 && row.Shaded != FLayout.Rows.at(i - 1).Shaded) {
            P.setPen(Sys(row.Shaded ? clBtnHighlight : clBtnShadow));
            P.drawLine(row.Rect.left(), row.Rect.top() - 1, row.Rect.right(), row.Rect.top() - 1);
        }
    }
    // Scroll arrows over the first and last shown rows.
    auto arrow = [&](const QRect &r, Qt::ArrowType dir) {
        P.fillRect(r, style == bmsFlat ? Sys(clWindow) : Sys(clBtnFace));
        Triangle(&P, r.center(), 4, dir, Sys(clBtnText));
    };
    if (FLayout.ScrollUp)
        arrow(FLayout.Rows.first().Rect, Qt::UpArrow);
    if (FLayout.ScrollDown)
        arrow(FLayout.Rows.last().Rect, Qt::DownArrow);
    // The expand button shows two stacked down triangles; state 1 draws it hot and 2 pressed.
    if (FLayout.ExpandButtonShown) {
        const QRect e = FLayout.ExpandButtonRect;
        TksButtonState s;
        s.Selected = FExpandState == 1;
        s.Pressed = FExpandState == 2;
        ButtonFrame(&P, e, style, s, style == bmsFlat ? Sys(clWindow) : Sys(clBtnFace));
        const QPoint c = e.center();
        Triangle(&P, c + QPoint(0, -2), 3, Qt::DownArrow, Sys(clBtnText));
        Triangle(&P, c + QPoint(0, 2), 3, Qt::DownArrow, Sys(clBtnText));
    }
    // The frame is painted last so it lies over the rows.
    PaintFrame(P);
}

// [SECTION] Mouse and keys

void TksBarSubMenuControl::mouseMoveEvent(QMouseEvent *Event)
{
    FinishAnimation();
    const QPoint pos = Event->position().toPoint();
    TksMenuSystem &system = TksMenuSystem::Instance();
    // The pointer travelled here from the opening item, maybe across others: this menu stays,
    // and the item that opened it is the selected one again.
    system.KeepSubMenu(this);
    // The parent reselects the opener only if it is still a live control.
    if (auto *parent = qobject_cast<TksBarSubMenuControl *>(FParentControl.data());
        parent && FOpener && parent->FSelected != FOpener && TksBarItemControl::IsLive(FOpener)) {
        parent->SetSelectedItemControl(FOpener);
        parent->update();
    }
    // Expand button.
    if (FLayout.ExpandButtonShown) {
        const bool over = FLayout.ExpandButtonRect.contains(pos);
        if (over && FExpandState == 0)
            SetExpandState(1);
        else if (!over && FExpandState == 1)
            SetExpandState(0);
    }
    // The hint appears only when the caption turns hot, not on each move.
    const bool detachHot = FLayout.DetachCaptionRect.contains(pos);
    if (detachHot != FDetachHot) {
        FDetachHot = detachHot;
        update(FLayout.DetachCaptionRect);
        if (detachHot && BarManager())
            TksBarHints::Instance().UpdateHint(
                BarManager(), true, QStringLiteral("Drag to make this menu float"));
    }
    // Scroll areas.
    int dir = 0;
    if (FLayout.ScrollUp && FLayout.Rows.first().Rect.contains(pos))
        dir = -1;
    else if (FLayout.ScrollDown && FLayout.Rows.last().Rect.contains(pos))
        dir = 1;
    if (dir != FScrollDirection) {
        FScrollDirection = dir;
        if (dir)
            FScrollTimer.Start(TksMenuSystem::ScrollDelay);
        else
            FScrollTimer.Stop();
    }
    // Over a scroll arrow the selection is left alone.
    if (dir)
        return;
    TksBarItemControl *at = ItemControlAt(pos);
    // Back on the item that opened the open child, its pending close is cancelled.
    if (FChild && at && at == FChild->FOpener)
        system.KeepSubMenu(FChild);
    // No change on the same item, or when the pointer leaves items while a child is open, so
    // crossing empty space toward the child keeps its opener selected.
    if (at == FSelected || (!at && FChild))
        return;
    // Items that cannot be selected clear the selection.
    SetSelectedItemControl(at && at->CanSelect() ? at : nullptr);
    SelectionChanged();
    update();
    // Both requests share one timer: the open drops the pending close, and OpenSubMenu then closes
    // the old child itself.
    if (FChild && FChild->FOpener != at)
        system.CloseSubMenuDelayed(FChild);
    if (at && dynamic_cast<TksBarSubItemControl *>(at) && at->GetEnabled()
        && (!FChild || FChild->FOpener != at))
        system.OpenSubMenuDelayed(at);
}

// Any press shows an animating menu in full; only the left button acts.
void TksBarSubMenuControl::mousePressEvent(QMouseEvent *Event)
{
    FinishAnimation();
    const QPoint pos = Event->position().toPoint();
    if (Event->button() != Qt::LeftButton)
        return;
    if (FLayout.ExpandButtonShown && FLayout.ExpandButtonRect.contains(pos)) {
        // A press while already pressed (state 2) does nothing.
        if (FExpandState == 1 || FExpandState == 0)
            Expand();
        return;
    }
    // The detach caption closes all menus first; if the sub item names a detaching bar by index,
    // that bar floats at the press's global position, undocked and visible.
    if (FLayout.DetachCaptionRect.contains(pos)) {
        TCustomksBarSubItem *sub = SubItem();
        TksMenuSystem::Instance().CloseAll();
        if (sub) {
            Fire(sub->OnDetaching, sub);
            if (sub->BarManager() && sub->DetachingBar() >= 0) {
                TksBar *bar = sub->BarManager()->Bars()->Items(sub->DetachingBar());
                const QPoint at = Event->globalPosition().toPoint();
                bar->SetFloatLeft(at.x());
                bar->SetFloatTop(at.y());
                bar->SetDockingStyle(dsNone);
                bar->SetVisible(true);
            }
        }
        return;
    }
    TksBarItemControl *at = ItemControlAt(pos);
    if (!at)
        return;
    SetSelectedItemControl(at);
    // Sub items open at once on a press, not after the hover delay.
    if (dynamic_cast<TksBarSubItemControl *>(at)) {
        if (at->GetEnabled())
            TksMenuSystem::Instance().OpenSubMenu(at, false);
        return;
    }
    // A press on a drop-down button's arrow drops its menu: the release that follows over
    // the same entry is no click of the button.
    auto *button = dynamic_cast<TksBarButtonControl *>(at);
    const bool onArrow = button && button->IsDropDown() && button->DropDownRect().contains(pos);
    FPressedControl = onArrow ? nullptr : at;
    at->MouseDown(pos);
}

void TksBarSubMenuControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // Exchanged to null so one press yields at most one click; the click counts only when released
    // inside the pressed item, and window items are skipped.
    TksBarItemControl *pressed = std::exchange(FPressedControl, nullptr);
    if (!pressed)
        return;
    pressed->SetPressed(false);
    if (pressed->ItemRect().contains(Event->position().toPoint()) && !IsWindowItem(pressed)) {
        SetSelectedItemControl(pressed);
        EnterSelected(false);
    }
}

void TksBarSubMenuControl::leaveEvent(QEvent *)
{
    // Leaving ends scrolling and hot states; the selection stays when a child menu is open,
    // keeping its opener marked.
    FScrollDirection = 0;
    FScrollTimer.Stop();
    if (FExpandState == 1)
        SetExpandState(0);
    if (FDetachHot) {
        FDetachHot = false;
        update();
    }
    if (!FChild && FSelected) {
        SetSelectedItemControl(nullptr);
        update();
    }
}

void TksBarSubMenuControl::keyPressEvent(QKeyEvent *Event)
{
    // Unhandled keys are ignored so they reach the parent widget.
    if (!MenuKey(Event->key(), Event->modifiers()))
        Event->ignore();
}

// [SECTION] TksMenuSystem

TksMenuSystem &TksMenuSystem::Instance()
{
    // Created on first use and never deleted.
    static TksMenuSystem *system = new TksMenuSystem;
    return *system;
}

TksMenuSystem::TksMenuSystem()
{
    // Pending requests are taken and cleared before acting, so calls made from inside can schedule
    // new ones; the close runs before the open.
    FSubMenuTimer.SetOnExpire([this] {
        TksBarItemControl *open = std::exchange(FPendingOpen, nullptr);
        QPointer<TksBarSubMenuControl> close = FPendingClose;
        FPendingClose = nullptr;
        // Exceptions from a delayed open or close are swallowed.
        try {
            if (close)
                CloseMenu(close);
            // Opened by resting on the item: not animated.
            if (open && TksBarItemControl::IsLive(open))
                OpenSubMenu(open, false, false);
        } catch (...) {
            // A delayed open or close has nobody to report to.
        }
    });
}

namespace {

// Toolbar items request their hints as the pointer moves over them.
class TksToolbarHintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only mouse moves and leaves on toolbar controls with a manager are looked at, and the event
    // always goes on.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if (type != QEvent::MouseMove && type != QEvent::Leave)
            return false;
        auto *bar = qobject_cast<TCustomksBarControl *>(Watched);
        TksBarManager *manager = bar && bar->IsToolbar() ? bar->BarManager() : nullptr;
        if (!manager)
            return false;
        TksBarItemLink *link = nullptr;
        // While a menu or toolbar is in menu mode, and on leave, the link is null, which hides the
        // hint.
        if (type == QEvent::MouseMove && !TksMenuSystem::Instance().MenuModeControl()) {
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            if (TksBarItemControl *c = bar->ItemControlAt(pos))
                link = c->ItemLink();
        }
        // Reports only changes of link or bar, not every move.
        if (link == FLink && bar == FBar)
            return false;
        FLink = link;
        FBar = bar;
        TksBarHints::Instance().UpdateHint(manager, type == QEvent::MouseMove, {}, link);
        return false;
    }

private:
    QPointer<TksBarItemLink> FLink;
    QPointer<TCustomksBarControl> FBar;
};

} // namespace

// Runs once: installs the hint filter on the application, tells hints how to check the pointer,
// makes sub items create TksBarSubMenuControl menus and open through this system, and registers
// the system as presenter.
void TksMenuSystem::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(
            new TksToolbarHintFilter(QCoreApplication::instance()));
    TksBarHints::Instance().StillUnderPointer = [](TksBarItemLink *Link) {
        auto *c = ControlOf(Link);
        TCustomksBarControl *bar = c ? c->ParentBarControl() : nullptr;
        // A hint stays only while the link's control is still the item under the hint's pointer
        // position.
        return bar && bar->ItemControlAt(bar->mapFromGlobal(TksBarHints::Instance().PointerPos())) == c;
    };
    TksBarPresentation::SetSubMenuControlFactory(
        [](TksBarManager *, TksBarItemLinks *Links) -> IksBarControl * {
            return new TksBarSubMenuControl(Links);
        });
    TksBarSubItemControl::SetOpenHandler([](TksBarSubItemControl *Control, bool ByKeyboard) {
        TksMenuSystem &s = Instance();
        TCustomksBarControl *parent = Control->ParentBarControl();
        // A sub item on a toolbar enters menu mode on that toolbar, and dropped menus make moving
        // along it open the next menu.
        if (parent && parent->IsToolbar()) {
            auto *sub = qobject_cast<TCustomksBarSubItem *>(Control->Item());
            // Links that already have a bar control mean its menu is open, so the click closes
            // everything instead.
            if (sub && sub->ItemLinks() && sub->ItemLinks()->BarControl()) {
                // A second click on an open menu's item closes it.
                s.CloseAll();
                return;
            }
            s.EnterToolbar(parent, Control);
            s.FMenusDropped = true;
        }
        s.OpenSubMenu(Control, ByKeyboard);
    });
    TksBarHooks::SetPresenter(&Instance());
}

TksBarSubMenuControl *TksMenuSystem::InnermostMenu() const
{
    TksBarSubMenuControl *m = FRoot;
    while (m && m->FChild)
        m = m->FChild;
    return m;
}

TksBarSubMenuControl *TksMenuSystem::OpenSubMenu(TksBarItemControl *Opener, bool ByKeyboard, bool Animate)
{
    // Needs a sub item with links and an opener on a bar; otherwise nothing opens.
    auto *sub = Opener ? qobject_cast<TCustomksBarSubItem *>(Opener->Item()) : nullptr;
    TCustomksBarControl *parent = Opener ? Opener->ParentBarControl() : nullptr;
    if (!sub || !parent || !sub->ItemLinks())
        return nullptr;
    // A pending delayed open of this same opener is cancelled since it opens now.
    if (FSubMenuTimer.IsActive() && FPendingOpen == Opener)
        FSubMenuTimer.Stop();
    auto *parentMenu = qobject_cast<TksBarSubMenuControl *>(parent);
    // Reopening the same child returns it; a sibling's child is closed first.
    if (parentMenu && parentMenu->FChild) {
        if (parentMenu->FChild->FOpener == Opener)
            return parentMenu->FChild;
        CloseMenu(parentMenu->FChild);
    }
    // A menu opened from a toolbar replaces the whole open chain.
    if (!parentMenu && FRoot)
        CloseMenu(FRoot);
    // Only one link of a sub item has its menu open.
    if (auto *open = dynamic_cast<TksBarSubMenuControl *>(sub->ItemLinks()->BarControl()))
        CloseMenu(open);
    // DoPopup and OnClick run application code that may free the parent or the opener; then
    // nothing is opened.
    QPointer<TCustomksBarControl> guard(parent);
    sub->DoPopup();
    Fire(sub->OnClick, sub);
    if (!guard || !TksBarItemControl::IsLive(Opener))
        return nullptr;
    // The bar control comes from the factory Install sets, so it is expected to be a
    // TksBarSubMenuControl.
    sub->ItemLinks()->CreateBarControl();
    auto *menu = dynamic_cast<TksBarSubMenuControl *>(sub->ItemLinks()->BarControl());
    if (!menu)
        return nullptr;
    // Linked into the chain before showing, so ShowAt and CloseMenu see its parent.
    menu->FParentControl = parent;
    menu->FOpener = Opener;
    if (parentMenu)
        parentMenu->FChild = menu;
    else
        FRoot = menu;
    if (auto *opener = dynamic_cast<TksBarSubItemControl *>(Opener))
        opener->SetOpened(true);
    // Horizontal toolbars drop the menu below the item, vertical ones put it to the right, and
    // menus put it to the right raised 2 (flat) or 3 pixels. For item rect (10,5) 60x20 on a
    // horizontal toolbar the point is (10,25) in bar coordinates with 20 pixels of height
    // excluded.
    const QRect item = Opener->ItemRect();
    QPoint pos;
    int excludeW = 0, excludeH = 0;
    const bool flat = parent->Style() == bmsFlat;
    if (parent->IsToolbar() && !parent->IsVertical()) {
        pos = parent->mapToGlobal(item.bottomLeft() + QPoint(0, 1));
        excludeH = item.height();
    } else if (parent->IsToolbar()) {
        pos = parent->mapToGlobal(item.topRight() + QPoint(1, 0));
        excludeW = item.width();
    } else {
        pos = parent->mapToGlobal(item.topRight() + QPoint(1, -(flat ? 2 : 3)));
        excludeW = item.width();
    }
    menu->ShowAt(pos, excludeW, excludeH, Animate);
    // Opening by keyboard selects the first selectable link.
    if (ByKeyboard)
        menu->SelectLink(menu->ItemLinks()->FirstSelectable());
    return menu;
}

void TksMenuSystem::OpenSubMenuDelayed(TksBarItemControl *Opener)
{
    // A new open cancels a pending close, since opening closes the old child anyway.
    FPendingClose = nullptr;
    FPendingOpen = Opener;
    FSubMenuTimer.Start(SubMenuDelay);
}

void TksMenuSystem::CloseSubMenuDelayed(TksBarSubMenuControl *Menu)
{
    // A close pending for another menu's item runs at once.
    if (FPendingClose && FPendingClose != Menu && FSubMenuTimer.IsActive())
        CloseMenu(FPendingClose);
    // One timer serves both, so this replaces a pending open.
    FPendingOpen = nullptr;
    FPendingClose = Menu;
    FSubMenuTimer.Start(SubMenuDelay);
}

void TksMenuSystem::KeepSubMenu(TksBarSubMenuControl *Menu)
{
    // Only a close still waiting on the timer can be cancelled.
    if (!FPendingClose || !FSubMenuTimer.IsActive())
        return;
    // Walks from Menu up through its parent menus; if the menu waiting to close is Menu or one of
    // its ancestors, it stays open.
    for (TksBarSubMenuControl *m = Menu; m;
         m = qobject_cast<TksBarSubMenuControl *>(m->FParentControl.data()))
        if (m == FPendingClose) {
            FSubMenuTimer.Stop();
            FPendingClose = nullptr;
            return;
        }
}

void TksMenuSystem::CloseMenu(TksBarSubMenuControl *Menu)
{
    // FClosed makes repeated closes do nothing; children close first, innermost first.
    if (!Menu || Menu->FClosed)
        return;
    if (Menu->FChild)
        CloseMenu(Menu->FChild);
    Menu->FClosed = true;
    NotifyBarAccessibleEvent(Menu, QAccessible::PopupMenuEnd);
    if (FPendingClose == Menu)
        FPendingClose = nullptr;
    // Unlinked from its parent or from the root before the control is destroyed.
    if (auto *parent = qobject_cast<TksBarSubMenuControl *>(Menu->FParentControl.data()))
        parent->FChild = nullptr;
    if (FRoot == Menu)
        FRoot = nullptr;
    if (auto *opener = dynamic_cast<TksBarSubItemControl *>(Menu->FOpener);
        opener && TksBarItemControl::IsLive(opener))
        opener->SetOpened(false);
    TCustomksBarSubItem *sub = Menu->SubItem();
    // The callback, sub item and links are read before DestroyBarControl ends this menu control;
    // Menu is not used after it.
    auto onClose = Menu->OnCloseMenu;
    TksBarItemLinks *links = Menu->ItemLinks();
    if (links) {
        // A recent-items menu returns to showing all links once closed.
        if (links->RecentItemsInEffect())
            links->SetRecentItemCount(-1);
        links->DestroyBarControl();
    }
    if (sub)
        Fire(sub->OnCloseUp, sub);
    if (onClose)
        onClose();
    // The hint hides once no menu and no toolbar is in menu mode.
    if (!FRoot && !FBar)
        TksBarHints::Instance().HideHint();
}

void TksMenuSystem::CloseAll()
{
    // Pending delayed requests are dropped before the chain closes, then the toolbar leaves menu
    // mode.
    FSubMenuTimer.Stop();
    FPendingOpen = nullptr;
    FPendingClose = nullptr;
    if (FRoot)
        CloseMenu(FRoot);
    LeaveToolbar();
}

void TksMenuSystem::MenuShown(TksBarSubMenuControl *Menu)
{
    // The menu of a drop-down button inside an open menu hangs from that menu like a
    // submenu, so that a choice in it or the closing of the chain closes it too, and Left
    // returns to the button.
    TksBarSubMenuControl *inner = InnermostMenu();
    TksBarItemControl *selected = inner ? inner->SelectedItemControl() : nullptr;
    TksBarItemLinks *links = Menu->ItemLinks();
    if (inner && inner != Menu && selected && links && links->DropDownOwner
        && selected->Item() == links->DropDownOwner) {
        if (inner->FChild)
            CloseMenu(inner->FChild);
        Menu->FParentControl = inner;
        Menu->FOpener = selected;
        inner->FChild = Menu;
        return;
    }
    // Any other popup menu is the root of its own chain.
    if (!FRoot && !FBar) {
        FMenusExpanded = Menu->BarManager() && Menu->BarManager()->IsCustomizing();
        FRoot = Menu;
    }
}

void TksMenuSystem::EnterToolbar(TCustomksBarControl *Bar, TksBarItemControl *Select)
{
    // A different bar replaces the current one: its key events are filtered and its selection
    // handler wrapped until LeaveToolbar restores it.
    if (FBar != Bar) {
        // Expansion resets only when entering menu mode afresh, not when moving between bars.
        if (!FBar && !FRoot)
            FMenusExpanded = Bar->BarManager() && Bar->BarManager()->IsCustomizing();
        LeaveToolbar();
        FBar = Bar;
        Bar->installEventFilter(this);
        NotifyBarAccessibleEvent(Bar, QAccessible::MenuStart);
        // While its menus are dropped, moving along the toolbar opens the next one.
        FSavedSelectionHandler = Bar->OnSelectionChanged;
        // The earlier handler runs first; then, with a menu open, selecting another enabled sub
        // item opens its menu.
        Bar->OnSelectionChanged = [this, previous = FSavedSelectionHandler](TksBarItemControl *C) {
            if (previous)
                previous(C);
            if (FRoot && C && FRoot->OpenerControl() != C && dynamic_cast<TksBarSubItemControl *>(C)
                && C->GetEnabled())
                OpenSubMenu(C, false);
        };
        TksBarHints::Instance().HideHint();
    }
    // Dropped resets on each entry; callers that open a menu set it again afterwards.
    FMenusDropped = false;
    Bar->SetSelectedItemControl(Select);
}

void TksMenuSystem::LeaveToolbar()
{
    if (!FBar)
        return;
    TCustomksBarControl *bar = FBar;
    // FBar is cleared first so a reentrant call returns early.
    FBar = nullptr;
    FMenusDropped = false;
    bar->removeEventFilter(this);
    NotifyBarAccessibleEvent(bar, QAccessible::MenuEnd);
    bar->OnSelectionChanged = std::exchange(FSavedSelectionHandler, nullptr);
    bar->ClearSelection();
    TksBarHints::Instance().HideHint();
}

QWidget *TksMenuSystem::MenuModeControl() const
{
    // The innermost open menu takes keys first, else the toolbar in menu mode.
    if (TksBarSubMenuControl *m = InnermostMenu())
        return m;
    return FBar;
}

namespace {

bool OverItem(const TCustomksBarControl *Control, const QPoint &GlobalPos)
{
    // True only when a visible control has an item under the point.
    return Control && Control->isVisible() && Control->ItemControlAt(Control->mapFromGlobal(GlobalPos));
}

} // namespace

bool TksMenuSystem::IsOverMenuChain(const QPoint &GlobalPos) const
{
    // Checks each menu of the chain, then the toolbar.
    for (TksBarSubMenuControl *m = FRoot; m; m = m->FChild)
        if (OverWindowTree(m, GlobalPos))
            return true;
    return OverWindowTree(FBar, GlobalPos);
}

bool TksMenuSystem::IsOverMenuModeItem(const QPoint &GlobalPos) const
{
    for (TksBarSubMenuControl *m = FRoot; m; m = m->FChild)
        if (OverItem(m, GlobalPos))
            return true;
    return OverItem(FBar, GlobalPos);
}

bool TksMenuSystem::SubMenuOpening() const
{
    return FSubMenuTimer.IsActive() && FPendingOpen;
}

TksBarManager *TksMenuSystem::MenuModeManager() const
{
    if (TksBarSubMenuControl *m = InnermostMenu())
        return m->BarManager();
    return FBar ? FBar->BarManager() : nullptr;
}

bool TksMenuSystem::LeaveInnermostMenuMode()
{
    // False when nothing is in menu mode.
    if (!FRoot && !FBar)
        return false;
    CloseAll();
    return true;
}

void TksMenuSystem::EnterMenuMode(TksBar *MainMenuBar)
{
    auto *bar = MainMenuBar ? dynamic_cast<TCustomksBarControl *>(MainMenuBar->Control()) : nullptr;
    if (!bar)
        return;
    // Asking again for the bar already in menu mode leaves menu mode.
    if (FBar == bar) {
        CloseAll();
        return;
    }
    TksBarItemLink *first = bar->ItemLinks()->FirstSelectable();
    EnterToolbar(bar, first ? ControlOf(first) : nullptr);
}

void TksMenuSystem::AcceleratorHit(TksBarItemLink *Link, bool Activate)
{
    // Enters menu mode on the link's bar with its control selected; Activate opens a sub item's
    // menu as by keyboard, or closes everything and clicks the link.
    auto *bar
        = Link && Link->Links() ? dynamic_cast<TCustomksBarControl *>(Link->Links()->BarControl()) : nullptr;
    TksBarItemControl *c = ControlOf(Link);
    if (!bar || !c)
        return;
    EnterToolbar(bar, c);
    if (!Activate)
        return;
    if (dynamic_cast<TksBarSubItemControl *>(c)) {
        FMenusDropped = true;
        OpenSubMenu(c, true);
    } else {
        CloseAll();
        Link->ExecuteClick();
    }
}

bool TksMenuSystem::ToolbarKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    TCustomksBarControl *bar = FBar;
    if (!bar)
        return false;
    TksBarItemLinks *links = bar->ItemLinks();
    TksBarItemControl *selected = bar->SelectedItemControl();
    TksBarItemLink *link = selected ? selected->ItemLink() : nullptr;
    auto move = [&](TksBarItemLink *to) {
        if (!to)
            return;
        // Moving reopens a menu when one was open or menus were dropped, so moving from one sub
        // item to the next swaps their menus.
        const bool reopen = FMenusDropped || FRoot;
        if (FRoot)
            CloseMenu(FRoot);
        bar->SetSelectedItemControl(ControlOf(to));
        if (reopen && dynamic_cast<TksBarSubItemControl *>(ControlOf(to))) {
            FMenusDropped = true;
            OpenSubMenu(ControlOf(to), true);
        }
    };
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    switch (Key) {
    case Qt::Key_Right:
    case Qt::Key_Tab:
        if (Key == Qt::Key_Tab && shift)
            move(links->PrevSelectable(link));
        else
            move(links->NextSelectable(link));
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
        move(links->PrevSelectable(link));
        return true;
    case Qt::Key_Home:
        move(links->FirstSelectable());
        return true;
    case Qt::Key_End:
        move(links->LastSelectable());
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Down, Up, Return and Enter open a sub item's menu; Return and Enter click any other item
        // after closing.
        if (selected && dynamic_cast<TksBarSubItemControl *>(selected)) {
            FMenusDropped = true;
            OpenSubMenu(selected, true);
        } else if (selected && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
            CloseAll();
            if (link)
                link->ExecuteClick();
        }
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Alt:
        CloseAll();
        return true;
    // F10 leaves menu mode only when the manager uses it, but is consumed either way.
    case Qt::Key_F10:
        if (bar->BarManager() && bar->BarManager()->UseF10ForMenu())
            CloseAll();
        return true;
    default:
        break;
    }
    // Alt is ignored; search starts after the current link. Only when searching again from the
    // match finds the same link is it unique and acted on; otherwise it is just selected, so
    // repeated presses cycle through links sharing the key.
    if (TksBarItemLink *l = FindByAccelerator(links, Key, Modifiers & ~Qt::AltModifier, link)) {
        TksBarItemLink *next = FindByAccelerator(links, Key, Modifiers & ~Qt::AltModifier, l);
        bar->SetSelectedItemControl(ControlOf(l));
        if (next == l) {
            if (dynamic_cast<TksBarSubItemControl *>(ControlOf(l))) {
                FMenusDropped = true;
                OpenSubMenu(ControlOf(l), true);
            } else {
                CloseAll();
                l->ExecuteClick();
            }
        }
        return true;
    }
    // Every key is consumed while a toolbar is in menu mode.
    return true;
}

bool TksMenuSystem::eventFilter(QObject *Watched, QEvent *Event)
{
    // The type first: a bar in its destructor still gets events, and comparing it with the
    // guarded pointer would cast an object that is no longer a bar control.
    if (Event->type() == QEvent::KeyPress && Watched == FBar && !InnermostMenu()) {
        auto *ke = static_cast<QKeyEvent *>(Event);
        // Keys reach the toolbar only while no menu is open above it.
        return ToolbarKey(ke->key(), ke->modifiers());
    }
    return false;
}
