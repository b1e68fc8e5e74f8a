// The side bar's model: background settings, the template store and its categories,
// templates and their action links, groups and items with the rules by which an item follows
// its template.

#include "platform/ImageList.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarCustomize.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace {
// Raised when a category that still holds templates would be removed.
const char kHasItems[] = "Can't delete the group. It has items.";
}

// [SECTION] TksSideBarBackGround

void TksSideBarBackGround::SetBeginColor(TColor Value)
{
    // Each setter calls Changed only when the value really changes.
    if (FBeginColor != Value) {
        FBeginColor = Value;
        Changed();
    }
}

void TksSideBarBackGround::SetEndColor(TColor Value)
{
    if (FEndColor != Value) {
        FEndColor = Value;
        Changed();
    }
}

void TksSideBarBackGround::SetFillStyle(TksSideBarFillStyle Value)
{
    if (FFillStyle != Value) {
        FFillStyle = Value;
        Changed();
    }
}

void TksSideBarBackGround::SetStep(int Value)
{
    // Steps of zero or below are ignored.
    if (Value > 0 && FStep != Value) {
        FStep = Value;
        Changed();
    }
}

void TksSideBarBackGround::Assign(const TksSideBarBackGround &Source)
{
    FBeginColor = Source.FBeginColor;
    FEndColor = Source.FEndColor;
    FFillStyle = Source.FFillStyle;
    FStep = Source.FStep;
    // Assign calls Changed once after copying, even when nothing differs.
    Changed();
}

// [SECTION] TStoredSideBarItemsStoreStrings
//
// The templates refer to categories by number, so every edit of the list renumbers them.

bool TStoredSideBarItemsStoreStrings::Loading() const
{
    // Without a store this is never loading.
    return FStore && FStore->IsLoading();
}

int TStoredSideBarItemsStoreStrings::Add(const QString &S)
{
    // Appending needs no renumbering, since the new index lies past every existing category.
    FLines.append(S);
    return Count() - 1;
}

void TStoredSideBarItemsStoreStrings::Insert(int Index, const QString &S)
{
    // Inserting at Count appends. Templates at or after Index move up, so inserting at 1 turns
    // category 1 into 2 and leaves 0 unchanged.
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FLines.insert(Index, S);
    if (!FStore)
        return;
    for (int k = FStore->StoredItemCount() - 1; k >= 0; --k) {
        TksStoredSideItem *item = FStore->StoredItems(k);
        if (item->FCategory >= Index)
            ++item->FCategory;
    }
}

void TStoredSideBarItemsStoreStrings::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // A category that still holds templates cannot be deleted outside loading. Templates in later
    // categories move down by one.
    if (FStore && !Loading() && FStore->CountInCategoryIndex(Index) > 0)
        throw EksSideBarError(QString::fromLatin1(kHasItems));
    if (FStore)
        for (TksStoredSideItem *item : FStore->FStoredItems)
            if (item->FCategory > Index)
                --item->FCategory;
    FLines.removeAt(Index);
    // The list is never left empty outside loading; "Default" is added back.
    if (FLines.isEmpty() && !Loading())
        FLines.append(QStringLiteral("Default"));
}

void TStoredSideBarItemsStoreStrings::Clear()
{
    // Clearing is refused while any template exists, unless the store is loading.
    if (FStore && !Loading() && FStore->StoredItemCount() > 0)
        throw EksSideBarError(QString::fromLatin1(kHasItems));
    FLines.clear();
    if (!Loading())
        FLines.append(QStringLiteral("Default"));
}

void TStoredSideBarItemsStoreStrings::Exchange(int Index1, int Index2)
{
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index1));
    // Templates in the two categories swap numbers, keeping them with their text.
    if (FStore)
        for (TksStoredSideItem *item : FStore->FStoredItems) {
            if (item->FCategory == Index1)
                item->FCategory = Index2;
            else if (item->FCategory == Index2)
                item->FCategory = Index1;
        }
    FLines.swapItemsAt(Index1, Index2);
}

void TStoredSideBarItemsStoreStrings::Move(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || FromIndex >= Count() || ToIndex < 0 || ToIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(FromIndex));
    if (FromIndex == ToIndex)
        return;
    if (FStore)
        for (TksStoredSideItem *item : FStore->FStoredItems) {
            // Moving 1 to 3 renumbers 1, 2 and 3 to 3, 1 and 2. Moving 3 to 1 renumbers 3, 1 and 2
            // to 1, 2 and 3.
            int &c = item->FCategory;
            if (c == FromIndex)
                c = ToIndex;
            else if (FromIndex < ToIndex && c > FromIndex && c <= ToIndex)
                --c;
            else if (FromIndex > ToIndex && c >= ToIndex && c < FromIndex)
                ++c;
        }
    FLines.move(FromIndex, ToIndex);
}

void TStoredSideBarItemsStoreStrings::Put(int Index, const QString &S)
{
    // Out-of-range indexes are ignored. Only the text changes, so no template is renumbered.
    if (Index >= 0 && Index < Count())
        FLines[Index] = S;
}

void TStoredSideBarItemsStoreStrings::Assign(const QStringList &Lines)
{
    // An empty list goes through Clear, which may throw and leaves "Default" outside loading.
    if (Lines.isEmpty()) {
        Clear();
        return;
    }
    // Dropped categories are checked before anything changes, so a throw leaves the list as it
    // was.
    if (Lines.size() < Count() && FStore && !Loading())
        for (int i = int(Lines.size()); i < Count(); ++i)
            if (FStore->CountInCategoryIndex(i) > 0)
                throw EksSideBarError(QString::fromLatin1(kHasItems));
    while (Count() > Lines.size())
        FLines.removeLast();
    while (Count() < Lines.size())
        FLines.append(QString());
    // Lines are overwritten in place, and template numbers stay as they are.
    for (int i = 0; i < Count(); ++i)
        FLines[i] = Lines[i];
}

// [SECTION] TksSideBarStore

TksSideBarStore::TksSideBarStore(QObject *AOwner)
    : TComponent(AOwner)
    , FCategories(this)
{
    // A new store starts with one category, so category 0 of a new template exists.
    FCategories.Add(QStringLiteral("Default"));
}

TksSideBarStore::~TksSideBarStore()
{
    // Destroying is reported first, and the store marks itself as going.
    Destroying();
    FDestroyingStore = true;
    // Image lists owned by the store go after this destructor; they must not call back.
    for (TImageList *list : {FLargeImages.data(), FSmallImages.data()})
        if (list)
            disconnect(list, nullptr, this, nullptr);
    while (!FStoredItems.isEmpty())
        delete FStoredItems.last(); // its destructor takes it out of the list
    // Side bars lose their store and repaint without it.
    for (TksSideBar *bar : std::as_const(FSideBars)) {
        bar->FStore = nullptr;
        bar->Changed();
    }
    FSideBars.clear();
}

void TksSideBarStore::SetDefaultLargeImage(int Value)
{
    // Values below -1 are ignored, and -1 itself is accepted.
    if (Value >= -1 && Value != FDefaultLargeImage) {
        FDefaultLargeImage = Value;
        RepaintSideBars();
    }
}

void TksSideBarStore::SetDefaultSmallImage(int Value)
{
    if (Value >= -1 && Value != FDefaultSmallImage) {
        FDefaultSmallImage = Value;
        RepaintSideBars();
    }
}

void TksSideBarStore::WatchImages(TImageList *Old, TImageList *New)
{
    // The old list keeps its connections while it still fills the other image slot.
    // UniqueConnection avoids double connections when one list fills both slots.
    if (Old && Old != FLargeImages && Old != FSmallImages)
        disconnect(Old, nullptr, this, nullptr);
    if (New) {
        connect(New, &QObject::destroyed, this, &TksSideBarStore::RepaintSideBars, Qt::UniqueConnection);
        connect(
            New, &TImageList::ImagesChanged, this, &TksSideBarStore::RepaintSideBars, Qt::UniqueConnection);
    }
    RepaintSideBars();
}

void TksSideBarStore::SetLargeImages(TImageList *Value)
{
    if (FLargeImages == Value)
        return;
    TImageList *old = FLargeImages;
    FLargeImages = Value;
    WatchImages(old, Value);
}

void TksSideBarStore::SetSmallImages(TImageList *Value)
{
    if (FSmallImages == Value)
        return;
    TImageList *old = FSmallImages;
    FSmallImages = Value;
    WatchImages(old, Value);
}

void TksSideBarStore::RepaintSideBars()
{
    for (TksSideBar *bar : std::as_const(FSideBars))
        bar->ImageListChanged();
}

int TksSideBarStore::CountInCategoryIndex(int Category) const
{
    int n = 0;
    for (const TksStoredSideItem *item : FStoredItems)
        if (item->Category() == Category)
            ++n;
    return n;
}

int TksSideBarStore::CountInCategory(const QString &Category) const
{
    // An unknown category name counts zero templates.
    const int index = FCategories.IndexOf(Category);
    return index < 0 ? 0 : CountInCategoryIndex(index);
}

TksStoredSideItem *TksSideBarStore::ItemInCategory(const QString &Category, int Index) const
{
    QList<TksStoredSideItem *> list;
    ItemsInCategory(Category, list);
    // QList::value gives nullptr for an index out of range.
    return list.value(Index, nullptr);
}

void TksSideBarStore::ItemsInCategory(const QString &Category, QList<TksStoredSideItem *> &List) const
{
    List.clear();
    const int index = FCategories.IndexOf(Category);
    if (index < 0)
        return;
    for (TksStoredSideItem *item : FStoredItems)
        if (item->Category() == index)
            List.append(item);
}

TksStoredSideItem *TksSideBarStore::FindStoredItem(const QString &Name) const
{
    // Names match case-insensitively, and the first match wins.
    for (TksStoredSideItem *item : FStoredItems)
        if (item->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TksSideBarStore::AddStoredItem(TksStoredSideItem *Item)
{
    // A template is listed only once.
    if (!FStoredItems.contains(Item))
        FStoredItems.append(Item);
}

void TksSideBarStore::RemoveStoredItem(TksStoredSideItem *Item)
{
    // Items bound to the template go with it, in every side bar of the store.
    for (TksSideBar *bar : std::as_const(FSideBars)) {
        // Side bars that are being destroyed are skipped.
        if (bar->IsDestroying())
            continue;
        for (int g = 0; g < bar->Groups()->Count(); ++g) {
            TksSideBarItems *items = bar->Groups()->Items(g)->Items();
            // The walk runs backwards because each delete removes the item from the collection.
            for (int i = items->Count() - 1; i >= 0; --i)
                if (items->Items(i)->StoredItem() == Item)
                    delete items->Items(i);
        }
    }
    FStoredItems.removeOne(Item);
}

void TksSideBarStore::Customize()
{
    TfrmSideBarCustomize::ShowForStore(this);
}

// [SECTION] TksStoredSideItem

TksStoredSideItem::TksStoredSideItem(QObject *AOwner)
    : TComponent(AOwner)
{ }

TksStoredSideItem::~TksStoredSideItem()
{
    // The action link goes before the store lets go of the template.
    Destroying();
    FActionLink.reset();
    if (FStore)
        FStore->RemoveStoredItem(this);
    FStore = nullptr;
}

void TksStoredSideItem::SetStore(TksSideBarStore *Value)
{
    if (FStore == Value)
        return;
    if (FStore)
        FStore->RemoveStoredItem(this);
    FStore = Value;
    if (FStore) {
        FStore->AddStoredItem(this);
        // Outside loading, a template moved into a store starts in category 0, which a store's own
        // constructor adds.
        if (!IsLoading())
            FCategory = 0;
    }
}

QAction *TksStoredSideItem::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TksStoredSideItem::SetAction(QAction *Value)
{
    // Setting the same action does nothing. Otherwise the old link is dropped before a new one is
    // made.
    if (Value == Action())
        return;
    FActionLink.reset();
    if (Value) {
        FActionLink = std::make_unique<TksSideBarItemActionLink>(this, Value);
        ActionChanged(Value, IsLoading());
    }
}

void TksStoredSideItem::ActionChanged(QAction *A, bool CheckDefaults)
{
    if (!A)
        return;
    // With CheckDefaults, a field is taken only while it still holds its default: caption "New
    // Item", enabled true, empty hint, large image -1. Enabled means the action is both visible
    // and enabled.
    if (!CheckDefaults || FCaption == QLatin1String("New Item"))
        FCaption = A->text();
    if (!CheckDefaults || FEnabled)
        FEnabled = A->isVisible() && A->isEnabled();
    if (!CheckDefaults || FHint.isEmpty())
        FHint = A->statusTip();
    const QVariant image = A->property("ImageIndex");
    // The large image follows only an action that carries an ImageIndex property.
    if (image.isValid() && (!CheckDefaults || FLargeImage == -1))
        FLargeImage = image.toInt();
    Changed();
}

bool TksStoredSideItem::IsCaptionStored() const
{
    // A field is stored unless a link supplies it.
    return !FActionLink || !FActionLink->IsCaptionLinked();
}
bool TksStoredSideItem::IsEnabledStored() const
{
    return !FActionLink || !FActionLink->IsEnabledLinked();
}
bool TksStoredSideItem::IsHintStored() const
{
    return !FActionLink || !FActionLink->IsHintLinked();
}
bool TksStoredSideItem::IsLargeImageStored() const
{
    return !FActionLink || !FActionLink->IsImageIndexLinked();
}

void TksStoredSideItem::Changed()
{
    if (FStore)
        FStore->RepaintSideBars();
}

void TksStoredSideItem::SetCaption(const QString &Value)
{
    if (FCaption != Value) {
        FCaption = Value;
        Changed();
    }
}

void TksStoredSideItem::SetCategory(int Value)
{
    // While loading, the number is taken as it is. Afterwards, a number outside the store's
    // categories, or any number without a store, is ignored.
    if (IsLoading()) {
        FCategory = Value;
        return;
    }
    if (FStore && Value >= 0 && Value < FStore->Categories().Count())
        FCategory = Value;
}

void TksStoredSideItem::SetEnabled(bool Value)
{
    if (FEnabled != Value) {
        FEnabled = Value;
        Changed();
    }
}

void TksStoredSideItem::SetHint(const QString &Value)
{
    if (FHint != Value) {
        FHint = Value;
        Changed();
    }
}

void TksStoredSideItem::SetLargeImage(int Value)
{
    if (FLargeImage != Value) {
        FLargeImage = Value;
        Changed();
    }
}

void TksStoredSideItem::SetSmallImage(int Value)
{
    if (FSmallImage != Value) {
        FSmallImage = Value;
        Changed();
    }
}

void TksStoredSideItem::Click(TksSideBar *SideBar, TksSideBarItem *Item)
{
    // An OnClick handler takes precedence over triggering the action.
    if (OnClick)
        OnClick(SideBar, Item);
    else if (FActionLink)
        FActionLink->Execute();
}

void TksStoredSideItem::UpdateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

// [SECTION] TksSideBarItemActionLink

TksSideBarItemActionLink::TksSideBarItemActionLink(TksStoredSideItem *Client, QAction *Action)
    : FClient(Client)
    , FAction(Action)
{
    // Every change of the action reaches the client through Update.
    FConnection = QObject::connect(Action, &QAction::changed, Client, [this] { Update(); });
}

TksSideBarItemActionLink::~TksSideBarItemActionLink()
{
    QObject::disconnect(FConnection);
}

bool TksSideBarItemActionLink::IsImageIndexLinked() const
{
    // The image index counts as linked only when the action has an ImageIndex property.
    return FAction && FAction->property("ImageIndex").isValid();
}

void TksSideBarItemActionLink::Update()
{
    // Update passes false, so every field from the action overwrites the template's values.
    if (FAction)
        FClient->ActionChanged(FAction, false);
}

bool TksSideBarItemActionLink::Execute()
{
    // Returns false when there is no action to trigger.
    if (!FAction)
        return false;
    FAction->trigger();
    return true;
}

// [SECTION] TksSideBarItem

TksSideBarItem::TksSideBarItem(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

TksSideBarItem::~TksSideBarItem()
{
    if (TksSideBar *bar = SideBar())
        bar->ItemDestroying(this);
}

TksSideGroup *TksSideBarItem::Group() const
{
    // The item's collection is taken to be a TksSideBarItems.
    auto *items = static_cast<TksSideBarItems *>(Collection());
    return items ? items->Group() : nullptr;
}

TksSideBar *TksSideBarItem::SideBar() const
{
    TksSideGroup *group = Group();
    return group ? group->SideBar() : nullptr;
}

void TksSideBarItem::Repaint()
{
    // Only an item in the active group makes the bar repaint.
    if (TksSideBar *bar = SideBar())
        if (Group() == bar->ActiveGroup())
            bar->Changed();
}

QString TksSideBarItem::Caption() const
{
    // Follows decides whether the template's value or the item's own value is returned.
    return Follows() ? FStoredItem->Caption() : FCaption;
}

QString TksSideBarItem::Hint() const
{
    return Follows() ? FStoredItem->Hint() : FHint;
}

bool TksSideBarItem::Enabled() const
{
    return Follows() ? FStoredItem->Enabled() : FEnabled;
}

int TksSideBarItem::LargeImage() const
{
    return Follows() ? FStoredItem->LargeImage() : FLargeImage;
}

int TksSideBarItem::SmallImage() const
{
    return Follows() ? FStoredItem->SmallImage() : FSmallImage;
}

void TksSideBarItem::SetCaption(const QString &Value)
{
    // A value that differs from the template marks the item as no longer default. The item's own
    // value is stored either way.
    if (FStoredItem && FStoredItem->Caption() != Value)
        FIsDefault = false;
    FCaption = Value;
    Repaint();
}

void TksSideBarItem::SetHint(const QString &Value)
{
    if (FStoredItem && FStoredItem->Hint() != Value)
        FIsDefault = false;
    // Unlike the other setters, this one does not call Repaint.
    FHint = Value;
}

void TksSideBarItem::SetEnabled(bool Value)
{
    if (FStoredItem && FStoredItem->Enabled() != Value)
        FIsDefault = false;
    FEnabled = Value;
    Repaint();
}

void TksSideBarItem::SetLargeImage(int Value)
{
    if (FStoredItem && FStoredItem->LargeImage() != Value)
        FIsDefault = false;
    FLargeImage = Value;
    Repaint();
}

void TksSideBarItem::SetSmallImage(int Value)
{
    if (FStoredItem && FStoredItem->SmallImage() != Value)
        FIsDefault = false;
    FSmallImage = Value;
    Repaint();
}

void TksSideBarItem::SetIsDefault(bool Value)
{
    FIsDefault = Value;
    // Becoming default copies the template's current values into the item's own fields.
    if (Value && FStoredItem) {
        FCaption = FStoredItem->Caption();
        FHint = FStoredItem->Hint();
        FEnabled = FStoredItem->Enabled();
        FLargeImage = FStoredItem->LargeImage();
        FSmallImage = FStoredItem->SmallImage();
    }
    Repaint();
}

void TksSideBarItem::SetStoredItem(TksStoredSideItem *Value)
{
    if (FStoredItem == Value)
        return;
    FStoredItem = Value;
    TksSideBar *bar = SideBar();
    // Outside loading, binding copies the caption, images and tag and marks the item as default.
    // The hint and enabled state are not copied.
    if (Value && !(bar && bar->IsLoading())) {
        FCaption = Value->Caption();
        FSmallImage = Value->SmallImage();
        FLargeImage = Value->LargeImage();
        FTag = Value->Tag();
        FIsDefault = true;
    }
    if (bar)
        bar->Changed();
}

void TksSideBarItem::Assign(const TksSideBarItem *Source)
{
    if (!Source)
        return;
    // Assign copies the raw fields, including the template pointer, without checking Follows.
    FCaption = Source->FCaption;
    FHint = Source->FHint;
    FEnabled = Source->FEnabled;
    FLargeImage = Source->FLargeImage;
    FSmallImage = Source->FSmallImage;
    FStoredItem = Source->FStoredItem;
    FIsDefault = Source->FIsDefault;
    FCustomData = Source->FCustomData;
    FTag = Source->FTag;
    Repaint();
}

// [SECTION] TksSideBarItems

TksSideBarItems::TksSideBarItems(TksSideGroup *AGroup)
    : TOwnedCollection<TksSideBarItem>(AGroup)
    , FGroup(AGroup)
{ }

TksSideBar *TksSideBarItems::SideBar() const
{
    return FGroup ? FGroup->SideBar() : nullptr;
}

void TksSideBarItems::Update(TCollectionItem *)
{
    TksSideBar *bar = SideBar();
    // Item changes repaint only the active group, and not while loading.
    if (bar && !bar->IsLoading() && FGroup == bar->ActiveGroup())
        bar->Changed();
}

void TksSideBarItems::Assign(const TksSideBarItems *Source)
{
    if (!Source || Source == this)
        return;
    // BeginUpdate and EndUpdate bracket the clear and copy as one update.
    BeginUpdate();
    Clear();
    for (int i = 0; i < Source->Count(); ++i)
        Add()->Assign(Source->Items(i));
    EndUpdate();
}

// [SECTION] TksSideGroup

TksSideGroup::TksSideGroup(TCollection *ACollection)
    : TCollectionItem(ACollection)
    , FCaption(QStringLiteral("New Group"))
    , FItems(new TksSideBarItems(this))
{ }

TksSideGroup::~TksSideGroup()
{
    // Setting FDestroying first keeps SetCaption from firing events during teardown.
    FDestroying = true;
    TksSideBar *bar = SideBar();
    if (bar && !bar->IsDestroying())
        bar->GroupDestroying(this);
    FItems->Clear();
    delete FItems;
    FItems = nullptr;
    if (bar && !bar->IsDestroying()) {
        // Opening another group (or none, for the last one) tells OnChangeActiveGroup, which
        // must hear that the open group went even when no other is left to open.
        if (bar->FActiveGroup == this)
            bar->ActivateGroup(nullptr);
        // After any change of the open group, the visible list and the active index are rebuilt
        // from the remaining groups.
        bar->RebuildVisibleGroups();
        bar->FActiveGroupIndex = bar->FActiveGroup ? int(bar->FVisibleGroups.indexOf(bar->FActiveGroup)) : -1;
        bar->Changed();
    }
}

TksSideBar *TksSideGroup::SideBar() const
{
    auto *groups = static_cast<TksSideGroups *>(Collection());
    return groups ? groups->SideBar() : nullptr;
}

bool TksSideGroup::IsActive() const
{
    TksSideBar *bar = SideBar();
    return bar && bar->ActiveGroup() == this;
}

void TksSideGroup::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    TksSideBar *bar = SideBar();
    // The caption event fires only outside assigning, loading and destruction.
    if (bar && !FAssigning && !bar->IsLoading() && !FDestroying && !bar->IsDestroying()) {
        Fire(bar->OnChangeGroupCaption, this, this);
        bar->Changed();
    }
}

void TksSideGroup::SetIconType(TksSideGroupIconType Value)
{
    if (FIconType == Value)
        return;
    FIconType = Value;
    TksSideBar *bar = SideBar();
    if (bar && !FAssigning && !bar->IsLoading()) {
        // A new icon type scrolls the group back to its first item.
        FTopVisibleItem = 0;
        if (IsActive())
            bar->Changed();
    }
}

void TksSideGroup::SetItemsCollection(TCollection *Value)
{
    // A collection of another type casts to nullptr, which Assign ignores.
    FItems->Assign(qobject_cast<TksSideBarItems *>(Value));
    FTopVisibleItem = 0;
}

void TksSideGroup::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    TksSideBar *bar = SideBar();
    // The bar re-activates its current group so that it reacts to the visibility change.
    if (bar && !bar->IsLoading())
        bar->ActivateGroup(bar->ActiveGroup());
}

void TksSideGroup::SetTopVisibleItem(int Value)
{
    // Values outside the item range are ignored.
    if (Value >= 0 && Value < FItems->Count() && Value != FTopVisibleItem) {
        FTopVisibleItem = Value;
        if (TksSideBar *bar = SideBar())
            if (IsActive())
                bar->Changed();
    }
}

void TksSideGroup::Assign(const TksSideGroup *Source)
{
    if (!Source)
        return;
    // FAssigning mutes the caption event and the icon-type reset during the copy, and Changed runs
    // once at the end.
    FAssigning = true;
    SetCaption(Source->Caption());
    SetIconType(Source->IconType());
    SetVisible(Source->Visible());
    FItems->Assign(Source->Items());
    FAssigning = false;
    if (TksSideBar *bar = SideBar())
        bar->Changed();
}

// [SECTION] TksSideGroups

TksSideGroups::TksSideGroups(TksSideBar *ASideBar)
    : TOwnedCollection<TksSideGroup>(ASideBar)
    , FSideBar(ASideBar)
{ }

TksSideGroup *TksSideGroups::Add()
{
    return TOwnedCollection<TksSideGroup>::Add();
}

void TksSideGroups::Update(TCollectionItem *)
{
    // Any change in the groups collection goes to the bar's GroupsChanged.
    if (FSideBar)
        FSideBar->GroupsChanged();
}

void TksSideGroups::Assign(const TksSideGroups *Source)
{
    // Assigning a collection to itself does nothing, since Clear would first empty the source.
    if (!Source || Source == this)
        return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < Source->Count(); ++i)
        Add()->Assign(Source->Items(i));
    EndUpdate();
}
