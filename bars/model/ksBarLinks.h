#pragma once
// Item links: one appearance of an item in one place (a bar, a submenu, a popup menu), with
// the values that place overrides and the usage data behind the recently-used menus.
//
// A TksBarItemLinks keeps three derived lists that the controls read without filtering:
//   AvailableLinks  links whose item is actually visible
//   VisibleLinks    the available links whose own Visible is set
//   ShownLinks      what the control displays: every visible link, or, while a recent
//                   subset is in effect (RecentItemCount >= 1), the first RecentItemCount
//                   visible links of RecentOrder, listed in collection order
// RefreshLists rebuilds them after every change that can affect them.

#include "bars/model/ksBarTypes.h"
#include "platform/Collection.h"
#include "platform/Events.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <functional>

Q_MOC_INCLUDE("bars/model/ksBarItems.h")

class TCustomksBarSubItem;

class TksBarItemLink : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool BeginGroup READ BeginGroup WRITE SetBeginGroup)
    Q_PROPERTY(TksBarItem *Item READ Item WRITE SetItem)
    Q_PROPERTY(bool MostRecentlyUsed READ MostRecentlyUsed WRITE SetMostRecentlyUsed)
    Q_PROPERTY(QString UserCaption READ UserCaption WRITE SetUserCaption)
    Q_PROPERTY(ksBar::TksBarUserDefines UserDefine READ UserDefine WRITE SetUserDefine)
    Q_PROPERTY(QPixmap UserGlyph READ UserGlyph WRITE SetUserGlyph)
    Q_PROPERTY(ksBar::TksBarPaintStyle UserPaintStyle READ UserPaintStyle WRITE SetUserPaintStyle)
    Q_PROPERTY(int UserWidth READ UserWidth WRITE SetUserWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TksBarItemLink(TCollection *ACollection = nullptr);
    ~TksBarItemLink() override;

    TksBarItemLinks *Links() const;
    TksBarManager *BarManager() const;
    IksBarControl *BarControl() const;

    // The effective value: a separator of a link hidden by the recent subset moves to the
    // next shown link, and the first shown link never has one.
    bool BeginGroup() const;
    bool StoredBeginGroup() const { return FBeginGroup; }
    void SetBeginGroup(bool Value);
    TksBarItem *Item() const { return FItem; }
    // Setting nullptr frees the link at once: do not touch it afterwards.
    void SetItem(TksBarItem *Value);
    bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
    void SetMostRecentlyUsed(bool Value);
    QString UserCaption() const { return FUserCaption; }
    void SetUserCaption(const QString &Value);
    TksBarUserDefines UserDefine() const { return FUserDefine; }
    void SetUserDefine(TksBarUserDefines Value);
    QPixmap UserGlyph() const { return FUserGlyph; }
    void SetUserGlyph(const QPixmap &Value);
    TksBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
    void SetUserPaintStyle(TksBarPaintStyle Value);
    int UserWidth() const { return FUserWidth; }
    void SetUserWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Effective values for this place.
    QString Caption() const;
    QPixmap Glyph() const;
    TksBarPaintStyle PaintStyle() const;
    int Width() const;

    int AvailableIndex() const;
    int VisibleIndex() const;
    int ShownIndex() const;
    int RecentIndex() const;

    IksBarItemControl *Control() const { return FControl; }
    void CreateControl();
    void DestroyControl();
    // Called by a control that is destroyed from outside the model.
    void ControlDestroyed(IksBarItemControl *AControl);
    // Tells the control, if any.
    void NotifyControl(TksItemControlChange Change);

    void *Data = nullptr;
    QRect ItemRect;
    int UseCount = 0;
    QPointer<TksBarItemLink> OriginalLink;
    int PendingRecentIndex = -1;
    int PendingUseCount = 0;
    bool PendingVisible = true;

    // A control executed the link: records the use (on the container's link as well for a
    // generated link) and runs the item's click path.
    void ExecuteClick();
    void MarkUsed(bool Increment);
    void MoveToRecentEnd();
    void ResetUsage();
    void CopyUsage(const TksBarItemLink *From);
    void MoveInRecentOrder(int Position);
    void Assign(const TksBarItemLink *Source);
    // Reports the change to the designer and raises the manager's OnItemLinkChange.
    void Changed();

    // Sets the flag as data, without the setter's effects (CopyRecentData, streaming).
    void SetMostRecentlyUsedData(bool Value) { FMostRecentlyUsed = Value; }

    // Inserted by a container item expanding in place while its menu is shown: not part of
    // the menu's definition (a layout does not store it).
    bool Generated() const { return FGenerated; }
    // A container whose generated links stand in for it in the shown menu: it is in none of
    // the derived lists meanwhile.
    bool HiddenByExpansion() const { return FHiddenByExpansion; }
    // A separator the expansion above this link asked for (KeepBeginGroupWhileExpanded); it
    // counts as BeginGroup while the block stays expanded.
    bool ExpansionGroup() const { return FExpansionGroup; }
    void SetExpansionGroup(bool Value);

    // The link the user drags in customizing mode (set by the customizing presentation).
    // When it is freed, the next visible link's separator is adjusted so that the separators
    // stay where the user sees them.
    static QPointer<TksBarItemLink> DraggingLink;

private:
    friend class TksBarItemLinks;
    friend class TksBarItem;
    bool ShownAndEffectiveGroup() const;
    void DetachFromItem();

    bool FBeginGroup = false;
    TksBarItem *FItem = nullptr;
    bool FMostRecentlyUsed = true;
    QString FUserCaption;
    TksBarUserDefines FUserDefine;
    QPixmap FUserGlyph;
    TksBarPaintStyle FUserPaintStyle = psStandard;
    int FUserWidth = 0;
    bool FVisible = true;
    bool FGenerated = false;
    bool FHiddenByExpansion = false;
    bool FExpansionGroup = false;
    IksBarItemControl *FControl = nullptr;
    // Places in the collection's available and shown lists as of their last rebuild, valid
    // while FPlacesStamp equals the collection's: a layout asks every link for its group
    // start, and searching the lists each time made that quadratic in the bar's length.
    int FAvailablePlace = -1;
    int FShownPlace = -1;
    quint64 FPlacesStamp = 0;
};

enum TksLinksOwnerKind { lokOther, lokBar, lokSubItem, lokPopupMenu, lokToolbarsPopup, lokCustomizingPopup };

class TksBarItemLinks : public TOwnedCollection<TksBarItemLink>
{
    Q_OBJECT

public:
    TksBarItemLinks(TksBarManager *ABarManager, QObject *AOwner, TksLinksOwnerKind AOwnerKind);
    ~TksBarItemLinks() override;

    TksBarManager *BarManager() const;
    void SetBarManager(TksBarManager *Value);
    TksLinksOwnerKind OwnerKind() const { return FOwnerKind; }
    TksBar *OwnerBar() const;
    TCustomksBarSubItem *OwnerSubItem() const;
    // For a popup menu shown as the drop-down of a button: that button, whose current link
    // records the use of the menu's links too.
    QPointer<TksBarItem> DropDownOwner;

    IksBarControl *BarControl() const { return FBarControl; }
    void SetBarControl(IksBarControl *Value) { FBarControl = Value; }
    // Creates the toolbar or submenu control through the manager's host (if any).
    void CreateBarControl();
    void DestroyBarControl();
    void BarControlDestroyed(IksBarControl *AControl);

    const QList<TksBarItemLink *> &AvailableLinks() const { return FAvailableLinks; }
    const QList<TksBarItemLink *> &VisibleLinks() const { return FVisibleLinks; }
    const QList<TksBarItemLink *> &ShownLinks() const { return FShownLinks; }
    const QList<TksBarItemLink *> &RecentOrder() const { return FRecentOrder; }
    int RecentItemCount() const { return FRecentItemCount; }
    // Changes whenever the available, visible or shown lists are rebuilt or lose a link.
    quint64 ListsStamp() const { return FPlacesStamp; }
    int SavedRecentItemCount() const { return FSavedRecentItemCount; }
    bool UseRecentItems() const { return FUseRecentItems; }
    void SetUseRecentItems(bool Value) { FUseRecentItems = Value; }
    bool Assigning() const { return FAssigning; }
    std::function<void()> OnChange;

    void RefreshLists();
    // Between BeginRefreshBatch and the matching EndRefreshBatch, RefreshLists only notes
    // that the lists are out of date and the last EndRefreshBatch rebuilds them once: a
    // collection rebuilt whole (a restored layout) would otherwise refresh once per link.
    void BeginRefreshBatch();
    void EndRefreshBatch();
    int ComputeRecentItemCount() const;
    void SetRecentItemCount(int N);
    void RestoreRecentItemCount();
    bool RecentItemsInEffect() const;
    void ApplyPendingData(bool ApplyVisible);
    void CompactRecentOrder();
    void CopyRecentData(const TksBarItemLinks *From);
    void ClearItemRects();
    int FittingCount() const;
    TksBarItemLink *FirstSelectable() const;
    TksBarItemLink *LastSelectable() const;
    TksBarItemLink *NextSelectable(TksBarItemLink *Link) const;
    TksBarItemLink *PrevSelectable(TksBarItemLink *Link) const;
    bool ContainsItem(const TksBarItem *AItem) const;
    // Replaces the links by copies of Source's links. With LookupByName set (resets) the
    // copies show the owner form's items of the same names instead of Source's items.
    void Assign(const TksBarItemLinks *Source, QObject *LookupByNameIn = nullptr);
    // [SECTION] Expansion in place
    // While a submenu or popup menu shows this collection, its container items (list items,
    // container items, in-place sub items) show their generated links in place: CreateBarControl
    // expands them below their links before the control reads the shown links, and
    // DestroyBarControl takes them out again once the current event is over (a generated
    // link that was clicked still runs its command). A list item whose own submenu this is
    // expands into it. Nothing expands while the manager customizes or is designed.
    void ExpandContainers();
    // Removes every generated link and shows the containers again.
    void CollapseContainers();
    bool ContainersExpanded() const { return FExpanded; }
    // Collapses and expands again (an in-place sub item was expanded or collapsed).
    void RebuildExpansion();

    // Gives every shown link its item control and frees the others' (runs after each
    // RefreshLists while the collection has a bar control).
    void CreateItemControls();
    void SyncItemControls();
    void FreeItemControls();
    // Tells the bar control, if any.
    void NotifyBarControl(TksBarControlChange Change);

protected:
    void Update(TCollectionItem *Item) override;
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    friend class TksBarItemLink;
    void MoveInRecent(TksBarItemLink *Link, int Position);
    bool IsDesigning() const;
    void ScheduleCollapse();
    void MarkGenerated(TksBarItemLink *Link);
    TksBarItemLink *Selectable(int From, int Step, bool Wrap) const;

    // Guarded: a popup menu's links may outlive the manager.
    QPointer<TksBarManager> FBarManager;
    TksLinksOwnerKind FOwnerKind;
    IksBarControl *FBarControl = nullptr;
    QList<TksBarItemLink *> FAvailableLinks, FVisibleLinks, FShownLinks, FRecentOrder;
    // Changes whenever the lists change, to a value no collection had before; see
    // TksBarItemLink::FPlacesStamp.
    quint64 FPlacesStamp = NewPlacesStamp();
    static quint64 NewPlacesStamp();
    void NumberPlaces();
    int AvailablePlace(const TksBarItemLink *Link) const;
    int ShownPlace(const TksBarItemLink *Link) const;
    int FRecentItemCount = -1;
    int FSavedRecentItemCount = -1;
    int FRefreshBatch = 0;
    bool FRefreshPending = false;
    bool FUseRecentItems = true;
    bool FAssigning = false;
    bool FDestroying = false;
    bool FExpanded = false;
    bool FCollapsePending = false;
    QList<QPointer<TksBarItemLink>> FGeneratedLinks, FHiddenContainers;
    QObject *FLookupByNameIn = nullptr;
};
