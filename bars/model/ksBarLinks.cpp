/*
 * Keeps the links between bar items and the collections that show them: bars, submenus and popup
 * menus. A TksBarItemLinks collection owns TksBarItemLink entries, and each entry points at one
 * item. RefreshLists derives three nested lists from the collection. Available links have an item
 * that is actually visible, visible links are also switched on, and shown links are the visible
 * ones that belong to the recent subset. FRecentOrder holds the links most recent first, and
 * MarkUsed and MoveToRecentEnd reorder it. While the collection has a bar control, each shown link
 * gets an item control, and submenus expand container items in place until a deferred collapse.
 */
#include "bars/model/ksBarLinks.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"

#include <algorithm>
#include <limits>

namespace {
// Bounds that SetUserWidth clamps to: a request of 5 becomes 20, and a request of 900 becomes 600.
constexpr int MinUserWidth = 20;
constexpr int MaxUserWidth = 600;

// Rounded a * b / c for the threshold of the recent subset.
int MulDiv(int a, int b, int c)
{
    // A zero divisor yields -1. ComputeRecentItemCount always passes 100, so it never takes this
    // path.
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * b;
    const qint64 half = std::abs(qint64(c)) / 2;
    // Rounds half away from zero. With a=7, b=50, c=100, p is 350 and (350+50)/100 gives 4. With
    // p=-350 the result is (-350-50)/100, which gives -4.
    const qint64 q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return int(q);
}
} // namespace

// [SECTION] TksBarItemLink

TksBarItemLink::TksBarItemLink(TCollection *ACollection)
    : TCollectionItem(ACollection)
{
    // An item created straight into a collection was announced before it was a link.
    if (auto *links = qobject_cast<TksBarItemLinks *>(ACollection))
        links->Notify(this, cnAdded);
}

// Shared by every link. The destructor compares it with this to decide whether a neighbour's group
// flag must change.
QPointer<TksBarItemLink> TksBarItemLink::DraggingLink;

// Fires OnItemLinkDelete unless the whole manager is going away. It then takes the link out of
// every derived list so that nothing keeps a pointer into a half-destroyed link.
TksBarItemLink::~TksBarItemLink()
{
    TksBarItemLinks *links = Links();
    TksBarManager *manager = links ? links->BarManager() : nullptr;
    if (manager && !manager->IsDestroying())
        Fire(manager->OnItemLinkDelete, manager, this);
    TksBarItemLink *regroup = nullptr;
    // Worked out before any list changes, because VisibleIndex and BeginGroup read the lists that
    // are cleaned below. Two cases are handled: a dragged first link followed by a group start,
    // and a dragged group start followed by a link without one. In both, the next visible link's
    // stored flag flips.
    if (DraggingLink == this && links && manager && !manager->IsDestroying()) {
        const int visible = VisibleIndex();
        if (visible >= 0 && visible + 1 < links->FVisibleLinks.size()) {
            TksBarItemLink *next = links->FVisibleLinks.at(visible + 1);
            const bool nextBegins = next->BeginGroup();
            if ((visible == 0 && nextBegins) || (BeginGroup() && !nextBegins))
                regroup = next;
        }
    }
    // Clears the selection before the control is released, so the bar control is not left holding
    // a selected control that no longer exists.
    if (FControl && links && links->BarControl() && links->BarControl()->SelectedControl() == FControl)
        links->BarControl()->ClearSelection();
    DestroyControl();
    DetachFromItem();
    // Bumping the collection stamp makes every cached place stale. AvailablePlace and ShownPlace
    // then search the lists until NumberPlaces runs again.
    if (links) {
        links->FRecentOrder.removeAll(this);
        links->FAvailableLinks.removeAll(this);
        links->FVisibleLinks.removeAll(this);
        links->FShownLinks.removeAll(this);
        links->FPlacesStamp = TksBarItemLinks::NewPlacesStamp();
    }
    // Applied only after the link has left the lists, so the flip uses the state computed above.
    if (regroup)
        regroup->FBeginGroup = !regroup->FBeginGroup;
    // The base destructor takes the link out of the collection, which refreshes the lists
    // and tells the bar control through Update().
}

TksBarItemLinks *TksBarItemLink::Links() const
{
    // Assumes that any collection holding a link is a TksBarItemLinks.
    return static_cast<TksBarItemLinks *>(Collection());
}

TksBarManager *TksBarItemLink::BarManager() const
{
    return Links() ? Links()->BarManager() : nullptr;
}

IksBarControl *TksBarItemLink::BarControl() const
{
    return Links() ? Links()->BarControl() : nullptr;
}

// The result is computed, not stored. A link outside the shown list reports its own flag, and the
// first shown link never begins a group. Otherwise a group starts if any hidden available link
// between the previous shown link and this one starts one. For example, with available A,
// B(begin), C and shown A, C, the link C begins a group.
bool TksBarItemLink::BeginGroup() const
{
    const TksBarItemLinks *links = Links();
    if (!links)
        return FBeginGroup;
    const int shown = links->ShownPlace(this);
    if (shown < 0)
        return FBeginGroup;
    if (shown == 0)
        return false;
    if (FBeginGroup || FExpansionGroup)
        return true;
    const auto &available = links->FAvailableLinks;
    const int from = links->AvailablePlace(links->FShownLinks.at(shown - 1));
    const int to = links->AvailablePlace(this);
    // The hidden links in this range are not shown, so their BeginGroup calls return their stored
    // flag and do not recurse further.
    for (int i = from + 1; i < to; ++i)
        if (available.at(i)->BeginGroup())
            return true;
    return false;
}

// Only tells the item control to update. CollapseContainers resets this flag directly on every
// link.
void TksBarItemLink::SetExpansionGroup(bool Value)
{
    if (FExpansionGroup == Value)
        return;
    FExpansionGroup = Value;
    NotifyControl(iccBeginGroup);
}

// Repaints the link's control, asks the bar to rebuild (a locked bar skips this), and then reports
// the change.
void TksBarItemLink::SetBeginGroup(bool Value)
{
    if (FBeginGroup == Value)
        return;
    FBeginGroup = Value;
    NotifyControl(iccBeginGroup);
    if (Links())
        Links()->NotifyBarControl(bccRebuild);
    Changed();
}

// Releases the control first, because a control is only valid while the link has an item.
void TksBarItemLink::DetachFromItem()
{
    if (!FItem)
        return;
    DestroyControl();
    FItem->FLinks.removeAll(this);
    FItem = nullptr;
}

// Passing null deletes the link itself, so the caller must not touch it afterwards. The old item
// is detached before the new one is checked.
void TksBarItemLink::SetItem(TksBarItem *Value)
{
    if (Value == FItem)
        return;
    DetachFromItem();
    if (!Value) {
        delete this;
        return;
    }
    TksBarItemLinks *links = Links();
    // In a submenu's links, an item that is the owner submenu or that contains it at any depth
    // would make the menu contain itself. The link is already detached at this point, so the lists
    // are refreshed before the throw and the link stays without an item.
    if (links && links->OwnerKind() == lokSubItem) {
        TCustomksBarSubItem *owner = links->OwnerSubItem();
        auto *sub = qobject_cast<TCustomksBarSubItem *>(Value);
        if (sub && owner && (sub == owner || (sub->ItemLinks() && sub->ItemLinks()->ContainsItem(owner)))) {
            if (links)
                links->RefreshLists();
            Changed();
            throw EksBarError(ksBarStrs::sksRecursiveSubItems);
        }
    }
    FItem = Value;
    Value->FLinks.append(this);
    if (links) {
        links->RefreshLists();
        // Menu links start from the default usage. During loading this is skipped, and
        // ApplyPendingData resets usage later.
        const bool menuOwner = links->OwnerKind() == lokSubItem || links->OwnerKind() == lokPopupMenu;
        TksBarManager *manager = links->BarManager();
        if (menuOwner && !(manager && manager->IsLoading()))
            ResetUsage();
        links->NotifyBarControl(bccRebuild);
    }
    Changed();
}

// Changing the flag resets usage. A most-recently-used link gets the initial count and moves to
// the front of the recent order, while any other link gets zero and moves to the end.
void TksBarItemLink::SetMostRecentlyUsed(bool Value)
{
    if (FMostRecentlyUsed == Value)
        return;
    FMostRecentlyUsed = Value;
    ResetUsage();
    if (Links())
        Links()->NotifyBarControl(bccRebuild);
    Changed();
}

void TksBarItemLink::SetUserCaption(const QString &Value)
{
    if (FUserCaption == Value)
        return;
    FUserCaption = Value;
    FUserDefine |= udCaption;
    NotifyControl(iccCaption);
    Changed();
}

// Clearing a flag also drops its stored value, so the getter falls back to the item's own caption,
// glyph, style or width.
void TksBarItemLink::SetUserDefine(TksBarUserDefines Value)
{
    if (FUserDefine == Value)
        return;
    FUserDefine = Value;
    if (!Value.testFlag(udCaption))
        FUserCaption.clear();
    if (!Value.testFlag(udGlyph))
        FUserGlyph = QPixmap();
    if (!Value.testFlag(udPaintStyle))
        FUserPaintStyle = psStandard;
    if (!Value.testFlag(udWidth))
        FUserWidth = 0;
    NotifyControl(iccCaption);
    NotifyControl(iccGlyph);
    Changed();
}

// Has no equality check, so the control is always told to update.
void TksBarItemLink::SetUserGlyph(const QPixmap &Value)
{
    FUserGlyph = Value;
    FUserDefine |= udGlyph;
    NotifyControl(iccGlyph);
    Changed();
}

void TksBarItemLink::SetUserPaintStyle(TksBarPaintStyle Value)
{
    // Compares with the effective style, so setting the style the item already has does not set
    // the user flag.
    if (Value == PaintStyle())
        return;
    FUserPaintStyle = Value;
    FUserDefine |= udPaintStyle;
    NotifyControl(iccSize);
    Changed();
}

void TksBarItemLink::SetUserWidth(int Value)
{
    // The clamp runs before the comparison. A request of 5 stores 20 unless the effective width is
    // already 20.
    Value = std::clamp(Value, MinUserWidth, MaxUserWidth);
    if (Value == Width())
        return;
    FUserWidth = Value;
    FUserDefine |= udWidth;
    NotifyControl(iccSize);
    Changed();
}

void TksBarItemLink::SetVisible(bool Value)
{
    TksBarItemLinks *links = Links();
    TksBarManager *manager = BarManager();
    // While loading, or while the collection is being assigned, the value is only kept in
    // PendingVisible. ApplyPendingData or TksBarItemLinks::Assign applies it later.
    if ((manager && manager->IsLoading()) || (links && links->Assigning())) {
        PendingVisible = Value;
        return;
    }
    if (FVisible == Value)
        return;
    FVisible = Value;
    // In design mode only the flag changes. No list refresh happens there, because RefreshLists
    // shows every link with an item anyway.
    if (!(manager && manager->IsDesigning())) {
        if (links)
            links->RefreshLists();
        if (Value) {
            // A link that is shown again moves to the front of the recent order without adding to
            // its use count.
            MarkUsed(false);
            if (links && links->BarControl()) {
                CreateControl();
                NotifyControl(iccVisible);
            }
        } else {
            // A hidden link moves to the end of the recent order, and its control is notified
            // before it is released.
            MoveToRecentEnd();
            if (FControl) {
                NotifyControl(iccVisible);
                DestroyControl();
            }
        }
        if (links)
            links->NotifyBarControl(bccRebuild);
    }
    Changed();
}

QString TksBarItemLink::Caption() const
{
    // Without an item, the user value is the only source, whether or not its flag is set.
    if (FUserDefine.testFlag(udCaption) || !FItem)
        return FUserCaption;
    return FItem->Caption();
}

QPixmap TksBarItemLink::Glyph() const
{
    if (FUserDefine.testFlag(udGlyph) || !FItem)
        return FUserGlyph;
    return FItem->Glyph();
}

TksBarPaintStyle TksBarItemLink::PaintStyle() const
{
    if (FUserDefine.testFlag(udPaintStyle) || !FItem)
        return FUserPaintStyle;
    if (auto *button = qobject_cast<TksBarButton *>(FItem))
        return button->PaintStyle();
    return psStandard;
}

// Returns 0 when no user width is set and the item is not an edit.
int TksBarItemLink::Width() const
{
    if (FUserDefine.testFlag(udWidth))
        return FUserWidth;
    if (auto *edit = qobject_cast<TksBarEdit *>(FItem))
        return edit->Width();
    return 0;
}

int TksBarItemLink::AvailableIndex() const
{
    return Links() ? Links()->AvailablePlace(this) : -1;
}

// These are linear searches, unlike AvailableIndex and ShownIndex, which use the cached places.
int TksBarItemLink::VisibleIndex() const
{
    return Links() ? int(Links()->FVisibleLinks.indexOf(const_cast<TksBarItemLink *>(this))) : -1;
}

int TksBarItemLink::ShownIndex() const
{
    return Links() ? Links()->ShownPlace(this) : -1;
}

int TksBarItemLink::RecentIndex() const
{
    return Links() ? int(Links()->FRecentOrder.indexOf(const_cast<TksBarItemLink *>(this))) : -1;
}

// A control is made only when the link has an item and the collection has a bar control. The
// manager must also have a host. An empty class name from the item's meta-object means no control.
void TksBarItemLink::CreateControl()
{
    if (FControl || !FItem)
        return;
    TksBarItemLinks *links = Links();
    TksBarManager *manager = BarManager();
    if (!links || !links->BarControl() || !manager || !manager->Host())
        return;
    QString controlClass = BarItemControlClass(FItem->metaObject());
    // A text item on a vertical toolbar whose captions turn shows as a button.
    if (qobject_cast<TksBarWindowItem *>(FItem) && links->BarControl()->IsToolbar()) {
        const TksBarDockingStyle side = links->BarControl()->DockingStyle();
        TksBar *bar = links->OwnerBar();
        // Applies only to a window item on a toolbar docked left or right whose bar rotates when
        // vertical.
        if ((side == dsLeft || side == dsRight) && bar && bar->RotateWhenVertical())
            controlClass = QStringLiteral("TksBarButtonControl");
    }
    if (controlClass.isEmpty())
        return;
    FControl = manager->Host()->CreateItemControl(this, controlClass);
}

void TksBarItemLink::DestroyControl()
{
    // The field is cleared before Release, so a ControlDestroyed call made from inside Release
    // finds nothing to clear.
    if (IksBarItemControl *control = std::exchange(FControl, nullptr))
        control->Release();
}

// Called when a control goes away on its own. Any other control is ignored.
void TksBarItemLink::ControlDestroyed(IksBarItemControl *AControl)
{
    if (FControl == AControl)
        FControl = nullptr;
}

void TksBarItemLink::NotifyControl(TksItemControlChange Change)
{
    if (FControl)
        FControl->ItemControlChanged(Change);
}

// The guarded pointers let the code check whether MarkUsed or the click deleted the link or the
// item. Usage always counts on the original link, and also on this link when it differs.
void TksBarItemLink::ExecuteClick()
{
    QPointer<TksBarItemLink> self(this);
    QPointer<TksBarItem> item(FItem);
    TksBarItemLink *original = OriginalLink ? OriginalLink.data() : this;
    original->MarkUsed(true);
    if (self && original != this)
        MarkUsed(true);
    if (item)
        item->Click(self);
}

void TksBarItemLink::MarkUsed(bool Increment)
{
    // Only a switched-on link with an actually visible item is counted.
    if (!FItem || !FItem->IsActuallyVisible() || !FVisible)
        return;
    TksBarItemLinks *links = Links();
    if (!links)
        return;
    // Read before the move, so the code can tell whether the link was outside the shown subset.
    const int shownBefore = ShownIndex();
    links->MoveInRecent(this, 0);
    if (Increment)
        ++UseCount;
    if (!links->FVisibleLinks.contains(this))
        return;
    TksBarManager *manager = links->BarManager();
    IksBarControl *control = links->BarControl();
    // A link that was not shown can join the recent subset once it moves to the front. On a docked
    // toolbar outside the standard style this asks for a deferred relayout.
    if (control && control->IsToolbar() && control->DockingStyle() != dsNone && shownBefore < 0 && manager
        && manager->Style() != bmsStandard)
        control->BarControlChanged(bccDeferredRelayout);
    // The use also counts on the parent's current link, so every level of the menu path gains.
    // That link resolves to its original, and it is skipped when it is this link, which stops the
    // recursion.
    TksBarItem *parent = nullptr;
    if (links->OwnerKind() == lokSubItem)
        parent = links->OwnerSubItem();
    else if (links->OwnerKind() == lokPopupMenu)
        parent = links->DropDownOwner;
    if (parent) {
        if (TksBarItemLink *current = parent->CurrentLink()) {
            TksBarItemLink *target = current->OriginalLink ? current->OriginalLink.data() : current;
            if (target != this)
                target->MarkUsed(Increment);
        }
    }
}

// Moves the link to the end of the recent order. If the link was shown before, a toolbar outside
// the standard style gets a deferred relayout, because the link may leave the subset.
void TksBarItemLink::MoveToRecentEnd()
{
    TksBarItemLinks *links = Links();
    if (!links)
        return;
    const int shownBefore = ShownIndex();
    links->MoveInRecent(this, int(links->FRecentOrder.size()) - 1);
    TksBarManager *manager = links->BarManager();
    IksBarControl *control = links->BarControl();
    if (control && control->IsToolbar() && shownBefore >= 0 && manager && manager->Style() != bmsStandard)
        control->BarControlChanged(bccDeferredRelayout);
}

void TksBarItemLink::ResetUsage()
{
    TksBarManager *manager = BarManager();
    if (FMostRecentlyUsed) {
        UseCount = manager ? manager->InitialUseCount() : 0;
        MarkUsed(false);
    } else {
        UseCount = 0;
        MoveToRecentEnd();
    }
}

// Uses From's position in its own collection. MoveInRecentOrder clamps that position to this
// collection's range, and -1 becomes 0.
void TksBarItemLink::CopyUsage(const TksBarItemLink *From)
{
    if (!From)
        return;
    UseCount = From->UseCount;
    MoveInRecentOrder(From->RecentIndex());
}

void TksBarItemLink::MoveInRecentOrder(int Position)
{
    TksBarItemLinks *links = Links();
    // The move is ignored when the recent order is empty. Otherwise the position is clamped and
    // the lists are refreshed.
    if (!links || links->FRecentOrder.isEmpty())
        return;
    links->MoveInRecent(this, std::clamp(Position, 0, int(links->FRecentOrder.size()) - 1));
    links->RefreshLists();
}

// Copies the user values directly, without their setters, so no flags or notifications fire until
// the end.
void TksBarItemLink::Assign(const TksBarItemLink *Source)
{
    if (!Source || Source == this)
        return;
    Data = Source->Data;
    FUserCaption = Source->FUserCaption;
    FUserGlyph = Source->FUserGlyph;
    FUserPaintStyle = Source->FUserPaintStyle;
    FUserWidth = Source->FUserWidth;
    TksBarItem *item = Source->FItem;
    // With a lookup object set, the item is found by its case-insensitive name among that object's
    // children, then through the manager. If neither has it, the link keeps no item.
    if (item && Links() && Links()->FLookupByNameIn) {
        item = nullptr;
        for (QObject *child : Links()->FLookupByNameIn->children()) {
            auto *candidate = qobject_cast<TksBarItem *>(child);
            if (candidate && candidate->Name().compare(Source->FItem->Name(), Qt::CaseInsensitive) == 0) {
                item = candidate;
                break;
            }
        }
        // Items read with a manager's own definition belong to the manager, not the form.
        if (!item && BarManager())
            item = BarManager()->ItemByName(Source->FItem->Name());
    }
    if (item)
        SetItem(item);
    // SetUserDefine clears the values its flags leave out; set the flags first so that the
    // copied values survive.
    FUserDefine = Source->FUserDefine;
    NotifyControl(iccCaption);
    NotifyControl(iccGlyph);
    // Copies the source's computed group state, which can come from a hidden neighbour. Under a
    // collection assign, SetVisible only records PendingVisible.
    SetBeginGroup(Source->BeginGroup());
    SetVisible(Source->FVisible);
}

// Marks the designer modified only for a collection that is shown while customizing or designing.
// It reports the change unless the manager is loading.
void TksBarItemLink::Changed()
{
    TksBarItemLinks *links = Links();
    TksBarManager *manager = BarManager();
    if (!manager)
        return;
    if (links && links->BarControl() && (manager->IsCustomizing() || manager->IsDesigning()))
        manager->DesignerModified();
    if (!manager->IsLoading())
        Fire(manager->OnItemLinkChange, manager, this);
}

// [SECTION] TksBarItemLinks

TksBarItemLinks::TksBarItemLinks(TksBarManager *ABarManager, QObject *AOwner, TksLinksOwnerKind AOwnerKind)
    : TOwnedCollection<TksBarItemLink>(AOwner)
    , FBarManager(ABarManager)
    , FOwnerKind(AOwnerKind)
{
    // Popup menu links start with the recent subset turned off.
    if (AOwnerKind == lokPopupMenu)
        FUseRecentItems = false;
}

TksBarItemLinks::~TksBarItemLinks()
{
    // Set first, so RefreshLists, Update, SyncItemControls and ScheduleCollapse all do nothing
    // during teardown.
    FDestroying = true;
    DestroyBarControl();
    // Free the links here, while this is still a link collection, so that each one leaves
    // its item and raises OnItemLinkDelete.
    BeginUpdate();
    // Deletes from the end, so the remaining indices stay valid.
    while (Count() > 0)
        delete Items(Count() - 1);
}

TksBarManager *TksBarItemLinks::BarManager() const
{
    return FBarManager.data();
}

void TksBarItemLinks::SetBarManager(TksBarManager *Value)
{
    FBarManager = Value;
}

TksBar *TksBarItemLinks::OwnerBar() const
{
    // Relies on the owner kind given at construction matching the owner's real type, and likewise
    // below.
    return FOwnerKind == lokBar ? static_cast<TksBar *>(Owner()) : nullptr;
}

TCustomksBarSubItem *TksBarItemLinks::OwnerSubItem() const
{
    return FOwnerKind == lokSubItem ? static_cast<TCustomksBarSubItem *>(Owner()) : nullptr;
}

void TksBarItemLinks::CreateBarControl()
{
    if (FBarControl || !FBarManager || !FBarManager->Host())
        return;
    // A bar gets a bar control. A menu first notifies its owner submenu and expands its
    // containers, so the new control sees the expanded list. SyncItemControls then creates the
    // controls of the shown links.
    if (FOwnerKind == lokBar) {
        FBarControl = FBarManager->Host()->CreateBarControl(OwnerBar());
    } else {
        if (TCustomksBarSubItem *sub = OwnerSubItem())
            sub->LinksShowing();
        ExpandContainers();
        FBarControl = FBarManager->Host()->CreateSubMenuControl(this);
    }
    SyncItemControls();
}

void TksBarItemLinks::DestroyBarControl()
{
    if (!FBarControl)
        return;
    // Item controls are released before the bar control that holds them.
    FreeItemControls();
    if (IksBarControl *control = std::exchange(FBarControl, nullptr))
        control->Release();
    ScheduleCollapse();
}

// Called when the bar control goes away on its own. It does the same cleanup as DestroyBarControl,
// without releasing the control.
void TksBarItemLinks::BarControlDestroyed(IksBarControl *AControl)
{
    if (FBarControl != AControl)
        return;
    FBarControl = nullptr;
    FreeItemControls();
    ScheduleCollapse();
}

// [SECTION] TksBarItemLinks: expansion in place

void TksBarItemLinks::ScheduleCollapse()
{
    // Only an expanded collection that is not being destroyed schedules a collapse, and only one
    // collapse is scheduled at a time.
    if (!FExpanded || FDestroying || FCollapsePending)
        return;
    // The link whose click closed the menu runs after the close: its generated link must
    // still be there then.
    FCollapsePending = true;
    // A zero-delay timer runs on a later pass of the event loop, and this is its context object,
    // so the call is dropped if the collection is destroyed first. The collapse is skipped if a
    // new bar control exists by then.
    QTimer::singleShot(0, this, [this] {
        if (FCollapsePending && !FBarControl)
            CollapseContainers();
        FCollapsePending = false;
    });
}

void TksBarItemLinks::ExpandContainers()
{
    // Any earlier or pending expansion is undone first, so expansions never stack.
    if (FCollapsePending || FExpanded)
        CollapseContainers();
    FCollapsePending = false;
    // Customizing and design mode show the real links, and only submenus and popup menus expand.
    if (!FBarManager || FBarManager->IsCustomizing() || FBarManager->IsDesigning())
        return;
    if (FOwnerKind != lokSubItem && FOwnerKind != lokPopupMenu)
        return;
    FExpanded = true;
    BeginUpdate();
    // The guard ends the update even if an Expand call throws.
    auto done = qScopeGuard([this] { EndUpdate(); });
    // A list item shown as its own submenu (from a toolbar) fills it.
    if (auto *own = qobject_cast<TCustomksBarContainerItem *>(OwnerSubItem());
        own && own->ExpandsIntoOwnLinks()) {
        // The owner container inserts its links at index 0, so the added links are Items(0) to
        // Items(added - 1).
        const int before = Count();
        own->Expand(this, 0, nullptr, true);
        for (int i = 0; i < Count() - before; ++i)
            MarkGenerated(Items(i));
    }
    // Generated links may be containers themselves: the walk goes over them too. A container
    // cannot contain itself, so this ends; the bound only guards against a faulty item.
    int expansions = 0;
    // Links added after position i come right after it, so the loop also walks them and expands
    // nested containers. The counter stops the loop after 1000 expansions.
    for (int i = 0; i < Count() && expansions < 1000; ++i) {
        TksBarItemLink *link = Items(i);
        auto *container = qobject_cast<TCustomksBarContainerItem *>(link->Item());
        if (!container || !container->ExpandsInPlace() || !container->IsActuallyVisible() || !link->Visible())
            continue;
        ++expansions;
        const int before = Count();
        container->Expand(this, i + 1, link, true);
        const int added = Count() - before;
        for (int k = 0; k < added; ++k)
            MarkGenerated(Items(i + 1 + k));
        // The container's own link is hidden from the lists unless the container keeps it.
        // CollapseContainers shows it again.
        if (!container->KeepsOwnLinkWhenExpanded()) {
            link->FHiddenByExpansion = true;
            FHiddenContainers.append(link);
        }
        container->ExpandedIn(this, i + 1, added, link);
    }
}

void TksBarItemLinks::MarkGenerated(TksBarItemLink *Link)
{
    Link->FGenerated = true;
    FGeneratedLinks.append(Link);
}

// Deletes the generated links in reverse order of creation. Links already deleted elsewhere have
// null guarded pointers, and deleting null does nothing. The lists are emptied by exchange first,
// so a reentrant call finds nothing.
void TksBarItemLinks::CollapseContainers()
{
    FCollapsePending = false;
    if (!FExpanded)
        return;
    FExpanded = false;
    BeginUpdate();
    auto done = qScopeGuard([this] { EndUpdate(); });
    const QList<QPointer<TksBarItemLink>> generated = std::exchange(FGeneratedLinks, {});
    for (auto it = generated.crbegin(); it != generated.crend(); ++it)
        delete it->data();
    for (const QPointer<TksBarItemLink> &link : std::exchange(FHiddenContainers, {}))
        if (link)
            link->FHiddenByExpansion = false;
    // Expansion group marks exist only while expanded, so they are cleared on every remaining
    // link.
    for (int i = 0; i < Count(); ++i)
        Items(i)->FExpansionGroup = false;
}

void TksBarItemLinks::RebuildExpansion()
{
    // Does nothing for a collection that is neither expanded nor shown.
    if (!FExpanded && !FBarControl)
        return;
    CollapseContainers();
    ExpandContainers();
}

bool TksBarItemLinks::IsDesigning() const
{
    return FBarManager && FBarManager->IsDesigning();
}

// Batches nest. Only the outermost EndRefreshBatch refreshes, and only if a refresh was requested
// meanwhile.
void TksBarItemLinks::BeginRefreshBatch()
{
    ++FRefreshBatch;
}

void TksBarItemLinks::EndRefreshBatch()
{
    // An End call with no open batch is ignored.
    if (FRefreshBatch <= 0 || --FRefreshBatch > 0 || !std::exchange(FRefreshPending, false))
        return;
    RefreshLists();
}

void TksBarItemLinks::RefreshLists()
{
    if (FDestroying)
        return;
    // Inside a batch the refresh is only recorded.
    if (FRefreshBatch > 0) {
        FRefreshPending = true;
        return;
    }
    // In design mode every link with an item is available, visible and shown. Otherwise a count of
    // -1 shows every visible link, and a count of 0 shows none.
    const bool designing = IsDesigning();
    FAvailableLinks.clear();
    FVisibleLinks.clear();
    FShownLinks.clear();
    for (TCollectionItem *entry : ItemList()) {
        auto *l = static_cast<TksBarItemLink *>(entry);
        if (!l->FItem || l->FHiddenByExpansion)
            continue;
        if (designing || l->FItem->IsActuallyVisible()) {
            FAvailableLinks.append(l);
            if (designing || l->FVisible) {
                FVisibleLinks.append(l);
                if (designing || FRecentItemCount == -1)
                    FShownLinks.append(l);
            }
        }
    }
    // Takes the first FRecentItemCount visible links in recent order, then sorts them back into
    // collection order. Given visible A, B, C, D, a count of 2 and recent order C, A, D, B, the
    // shown list is A, C.
    if (!designing && FRecentItemCount >= 1) {
        // Positions by hash: long bars re-measure their recent subset many times.
        QHash<const TksBarItemLink *, int> visibleIndex;
        visibleIndex.reserve(FVisibleLinks.size());
        for (int i = 0; i < FVisibleLinks.size(); ++i)
            visibleIndex.insert(FVisibleLinks.at(i), i);
        for (TksBarItemLink *l : std::as_const(FRecentOrder)) {
            if (FShownLinks.size() >= FRecentItemCount)
                break;
            if (visibleIndex.contains(l))
                FShownLinks.append(l);
        }
        std::sort(
            FShownLinks.begin(), FShownLinks.end(), [&visibleIndex](TksBarItemLink *a, TksBarItemLink *b) {
                return visibleIndex.value(a) < visibleIndex.value(b);
            });
    }
    NumberPlaces();
    SyncItemControls();
}

quint64 TksBarItemLinks::NewPlacesStamp()
{
    // A process-wide counter, so a stamp is never issued twice by any collection.
    static quint64 last = 0;
    return ++last;
}

void TksBarItemLinks::NumberPlaces()
{
    const quint64 stamp = FPlacesStamp = NewPlacesStamp();
    for (int i = 0; i < FAvailableLinks.size(); ++i) {
        TksBarItemLink *l = FAvailableLinks.at(i);
        // Available links that are not shown keep -1. A link left out of this numbering keeps an
        // older stamp, so AvailablePlace and ShownPlace fall back to a search and return -1.
        l->FAvailablePlace = i;
        l->FShownPlace = -1;
        l->FPlacesStamp = stamp;
    }
    // Shown links are available ones.
    for (int i = 0; i < FShownLinks.size(); ++i)
        FShownLinks.at(i)->FShownPlace = i;
}

int TksBarItemLinks::AvailablePlace(const TksBarItemLink *Link) const
{
    if (Link->FPlacesStamp == FPlacesStamp)
        return Link->FAvailablePlace;
    return int(FAvailableLinks.indexOf(const_cast<TksBarItemLink *>(Link)));
}

int TksBarItemLinks::ShownPlace(const TksBarItemLink *Link) const
{
    if (Link->FPlacesStamp == FPlacesStamp)
        return Link->FShownPlace;
    return int(FShownLinks.indexOf(const_cast<TksBarItemLink *>(Link)));
}

void TksBarItemLinks::SyncItemControls()
{
    // A link has a control exactly while the collection is shown and the link is among the
    // shown links.
    if (!FBarControl || FDestroying)
        return;
    // Creates controls for the shown links and releases all the others. A set keeps the membership
    // test constant-time.
    const QSet<const TksBarItemLink *> shown(FShownLinks.cbegin(), FShownLinks.cend());
    for (int i = 0; i < Count(); ++i) {
        TksBarItemLink *link = Items(i);
        if (shown.contains(link))
            link->CreateControl();
        else
            link->DestroyControl();
    }
}

bool TksBarItemLinks::RecentItemsInEffect() const
{
    // The standard style never uses the recent subset. A bar or popup menu uses its own flag,
    // while a submenu follows the collections it was opened from until it reaches a bar, a popup
    // or a collection with no opener. The walk stops after 64 steps.
    if (!FBarManager || FBarManager->Style() == bmsStandard)
        return false;
    const TksBarItemLinks *links = this;
    for (int depth = 0; links && depth < 64; ++depth) {
        if (links->FOwnerKind == lokBar || links->FOwnerKind == lokPopupMenu)
            return links->FUseRecentItems;
        TksBarItemLinks *from = links->FBarControl ? links->FBarControl->OpenedFromLinks() : nullptr;
        if (!from || from == links)
            return links->FUseRecentItems;
        links = from;
    }
    return FUseRecentItems;
}

int TksBarItemLinks::ComputeRecentItemCount() const
{
    if (!RecentItemsInEffect())
        return -1;
    const int n = int(FVisibleLinks.size());
    // Finds the lowest and highest use counts among the visible links.
    int lo = std::numeric_limits<int>::max(), hi = 0;
    for (const TksBarItemLink *l : FVisibleLinks) {
        lo = std::min(lo, l->UseCount);
        hi = std::max(hi, l->UseCount);
    }
    const int percents = FBarManager->MostRecentItemsPercents();
    // With use counts from 2 to 12 and 30 percent, MulDiv(10, 70, 100) gives 7, so the threshold
    // is 9.
    const int threshold = lo + MulDiv(hi - lo, 100 - percents, 100);
    int result = 0;
    // Scans backwards through the first n recent positions. The result is one past the last
    // position whose count reaches the threshold, and 0 if none does.
    for (int p = std::min(n, int(FRecentOrder.size())) - 1; p >= 0; --p)
        if (FRecentOrder.at(p)->UseCount >= threshold) {
            result = p + 1;
            break;
        }
    // If every visible link would be shown, -1 is returned, meaning no limit. With no visible
    // links, n and result are both 0, so this also gives -1.
    return result == n ? -1 : result;
}

void TksBarItemLinks::SetRecentItemCount(int N)
{
    // Saves one level only, so a second call before RestoreRecentItemCount overwrites the saved
    // value.
    FSavedRecentItemCount = FRecentItemCount;
    FRecentItemCount = RecentItemsInEffect() ? N : -1;
    RefreshLists();
}

void TksBarItemLinks::RestoreRecentItemCount()
{
    FRecentItemCount = FSavedRecentItemCount;
    RefreshLists();
}

void TksBarItemLinks::ApplyPendingData(bool ApplyVisible)
{
    // Usage is reset first, so the stored counts and positions below override the defaults.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->FItem)
            Items(i)->ResetUsage();
    // Each of the changes below would refresh the lists: once at the end is enough.
    BeginRefreshBatch();
    auto refresh = qScopeGuard([this] { EndRefreshBatch(); });
    if (ApplyVisible)
        for (int i = Count() - 1; i >= 0; --i)
            Items(i)->SetVisible(Items(i)->PendingVisible);
    // Stored positions in increasing order, links of equal positions in collection order.
    QList<std::pair<int, int>> order; // position, index
    for (int i = 0; i < Count(); ++i)
        if (const int p = Items(i)->PendingRecentIndex; p >= 0 && p < Count())
            order.append({p, i});
    std::sort(order.begin(), order.end());
    for (const auto &[p, i] : std::as_const(order)) {
        TksBarItemLink *l = Items(i);
        l->UseCount = l->PendingUseCount;
        l->MoveInRecentOrder(p);
        // Marks the stored position as applied.
        l->PendingRecentIndex = -1;
    }
}

// Moves the links that are not visible to the end of the recent order. The stable partition keeps
// the relative order of both groups, and the prefix before the first non-visible link is already
// in place.
void TksBarItemLinks::CompactRecentOrder()
{
    int first = -1;
    for (int i = 0; i < FRecentOrder.size(); ++i)
        if (!FVisibleLinks.contains(FRecentOrder.at(i))) {
            first = i;
            break;
        }
    if (first < 0)
        return;
    std::stable_partition(FRecentOrder.begin() + first, FRecentOrder.end(),
        [this](TksBarItemLink *l) { return FVisibleLinks.contains(l); });
    RefreshLists();
}

void TksBarItemLinks::CopyRecentData(const TksBarItemLinks *From)
{
    if (!From)
        return;
    // Links are paired by index over the shorter collection. The pending data is then applied
    // without visibility, and the recent order is compacted.
    const int n = std::min(Count(), From->Count());
    for (int i = 0; i < n; ++i)
        Items(i)->SetMostRecentlyUsedData(From->Items(i)->MostRecentlyUsed());
    ApplyPendingData(false);
    CompactRecentOrder();
}

void TksBarItemLinks::ClearItemRects()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->ItemRect = QRect();
}

// For bars this counts the leading shown links whose rectangle is set and fully inside the client
// area. It stops at the first link that does not fit. Other owners count every shown link.
int TksBarItemLinks::FittingCount() const
{
    if (FOwnerKind != lokBar)
        return int(FShownLinks.size());
    const QRect client = FBarControl ? FBarControl->ClientRect() : QRect();
    int n = 0;
    for (const TksBarItemLink *l : FShownLinks) {
        if (l->ItemRect.isEmpty() || !client.contains(l->ItemRect))
            break;
        ++n;
    }
    return n;
}

// Tries at most n positions, stepping by Step from From. With Wrap, ((i % n) + n) % n maps a
// negative index into range, so for n=5 a start of -1 gives 4. Without Wrap the search stops at
// either end. Only a link whose control can be selected is returned.
TksBarItemLink *TksBarItemLinks::Selectable(int From, int Step, bool Wrap) const
{
    const int n = FittingCount();
    if (n <= 0)
        return nullptr;
    for (int k = 0; k < n; ++k) {
        int i = From + k * Step;
        if (Wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            break;
        TksBarItemLink *l = FShownLinks.at(i);
        if (l->FControl && l->FControl->CanSelect())
            return l;
    }
    return nullptr;
}

TksBarItemLink *TksBarItemLinks::FirstSelectable() const
{
    return Selectable(0, 1, false);
}

TksBarItemLink *TksBarItemLinks::LastSelectable() const
{
    return Selectable(FittingCount() - 1, -1, false);
}

TksBarItemLink *TksBarItemLinks::NextSelectable(TksBarItemLink *Link) const
{
    if (!Link)
        return FirstSelectable();
    // A link that is not shown gives -1, so the search starts at 0.
    const int i = int(FShownLinks.indexOf(Link));
    return Selectable(i + 1, 1, true);
}

TksBarItemLink *TksBarItemLinks::PrevSelectable(TksBarItemLink *Link) const
{
    if (!Link)
        return LastSelectable();
    const int i = int(FShownLinks.indexOf(Link));
    // A link that is not shown makes the search start at the last fitting link.
    return Selectable(i < 0 ? FittingCount() - 1 : i - 1, -1, true);
}

// Searches nested submenus recursively. A submenu whose links are this collection is not searched
// again.
bool TksBarItemLinks::ContainsItem(const TksBarItem *AItem) const
{
    if (!AItem)
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TksBarItem *item = Items(i)->FItem;
        if (item == AItem)
            return true;
        if (auto *sub = qobject_cast<const TCustomksBarSubItem *>(item))
            if (sub->ItemLinks() && sub->ItemLinks() != this && sub->ItemLinks()->ContainsItem(AItem))
                return true;
    }
    return false;
}

void TksBarItemLinks::Assign(const TksBarItemLinks *Source, QObject *LookupByNameIn)
{
    if (!Source || Source == this)
        return;
    // A system menu link at index 0 is remembered, then added back at index 0 after the copy.
    QPointer<TksBarItem> systemMenu;
    if (Count() > 0 && qobject_cast<TSystemMenuSubItem *>(Items(0)->FItem))
        systemMenu = Items(0)->FItem;
    // While this is set, SetVisible only records PendingVisible. The flags are applied after
    // EndUpdate.
    FAssigning = true;
    FLookupByNameIn = LookupByNameIn;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < Source->Count(); ++i)
            Add()->Assign(Source->Items(i));
        // A link whose item the lookup did not find shows nothing: drop it.
        for (int i = Count() - 1; i >= 0; --i)
            if (!Items(i)->FItem)
                delete Items(i);
    } catch (...) {
        // On an exception, the flags and the update count are restored before rethrowing.
        FAssigning = false;
        FLookupByNameIn = nullptr;
        EndUpdate();
        throw;
    }
    FAssigning = false;
    FLookupByNameIn = nullptr;
    EndUpdate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetVisible(Items(i)->PendingVisible);
    if (systemMenu) {
        TksBarItemLink *link = Add();
        link->SetItem(systemMenu);
        link->SetIndex(0);
    }
}

void TksBarItemLinks::CreateItemControls()
{
    SyncItemControls();
}

void TksBarItemLinks::FreeItemControls()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->DestroyControl();
}

void TksBarItemLinks::NotifyBarControl(TksBarControlChange Change)
{
    if (!FBarControl)
        return;
    // A bar locked by itself or by its manager skips the rebuild. It is rebuilt when the lock is
    // released.
    if (Change == bccRebuild) {
        // A locked bar is rebuilt when its lock is released.
        if (TksBar *bar = OwnerBar();
            bar && (bar->LockUpdate() || (FBarManager && FBarManager->LockUpdate())))
            return;
    }
    FBarControl->BarControlChanged(Change);
}

void TksBarItemLinks::MoveInRecent(TksBarItemLink *Link, int Position)
{
    const int from = int(FRecentOrder.indexOf(Link));
    // A link that is not in the recent order is ignored. The target is clamped, and QList::move
    // shifts the links in between.
    if (from < 0 || FRecentOrder.isEmpty())
        return;
    Position = std::clamp(Position, 0, int(FRecentOrder.size()) - 1);
    FRecentOrder.move(from, Position);
}

void TksBarItemLinks::Update(TCollectionItem *)
{
    if (FDestroying)
        return;
    // Toolbar and customizing popups are left out, so showing them does not mark the design as
    // modified.
    if (FBarManager && FOwnerKind != lokToolbarsPopup && FOwnerKind != lokCustomizingPopup
        && (FBarManager->IsCustomizing() || FBarManager->IsDesigning()))
        FBarManager->DesignerModified();
    RefreshLists();
    NotifyBarControl(bccRebuild);
    if (OnChange)
        OnChange();
}

void TksBarItemLinks::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    if (Action == cnAdded) {
        auto *link = qobject_cast<TksBarItemLink *>(Item);
        // The contains check keeps a link that is announced twice from being appended twice.
        if (!link || FRecentOrder.contains(link))
            return;
        // New links start as most recently used and visible, with the initial use count, at the
        // end of the recent order.
        link->UseCount = FBarManager ? FBarManager->InitialUseCount() : 0;
        link->FMostRecentlyUsed = true;
        link->FVisible = true;
        link->PendingVisible = true;
        link->PendingRecentIndex = -1;
        FRecentOrder.append(link);
        if (FBarManager && !FBarManager->IsLoading())
            Fire(FBarManager->OnItemLinkAdd, FBarManager, link);
    } else if (Action == cnExtracting) {
        // The link may be half destroyed here: compare pointers only.
        const auto same = [Item](TksBarItemLink *l) { return static_cast<TCollectionItem *>(l) == Item; };
        // Every derived list drops the link, and the stamp is bumped so the cached places of the
        // other links are searched again.
        FRecentOrder.removeIf(same);
        FAvailableLinks.removeIf(same);
        FVisibleLinks.removeIf(same);
        FShownLinks.removeIf(same);
        FPlacesStamp = NewPlacesStamp();
    }
}
