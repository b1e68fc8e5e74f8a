/*
 * Keeps collection items ordered and owned, with a back pointer from each item to its collection.
 * InsertItem sets the back pointer and a fresh ID; RemoveItem clears it. An item's destructor
 * removes it from its collection, so Delete and Clear only delete. Every structural change goes
 * through Changed. While FUpdateCount is above zero, Changed only sets FPendingChange, and the
 * outermost EndUpdate turns that into a single Update(nullptr).
 */
#include "platform/Collection.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

#include <algorithm>
#include <utility>

TCollectionItem::TCollectionItem(TCollection *ACollection)
{
    // Goes through SetCollection so insertion, ID, parenting and notification happen as for any
    // later move.
    SetCollection(ACollection);
}

TCollectionItem::~TCollectionItem()
{
    // Unlinks the item so the list never holds a dangling pointer. The collection's destructor
    // nulls FCollection first, which skips this.
    if (FCollection)
        FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection *Value)
{
    // Setting the same collection is a no-op, so the item does not jump to the end.
    if (Value == FCollection)
        return;
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this, Value->Count());
}

int TCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int Value)
{
    if (!FCollection)
        return;
    const int current = Index();
    // For example, with 3 items SetIndex(7) gives 2 and SetIndex(-1) gives 0. Count is at least 1
    // because the item is in the list.
    Value = std::clamp(Value, 0, FCollection->Count() - 1);
    if (Value != current) {
        FCollection->FItems.move(current, Value);
        // A move shifts other items' indices, so the whole collection is updated.
        Changed(true);
    }
}

QString TCollectionItem::DisplayName() const
{
    return QString::fromLatin1(metaObject()->className());
}

void TCollectionItem::Changed(bool AllItems)
{
    if (!FCollection)
        return;
    // Inside a bracket the change is only recorded. EndUpdate later reports it with nullptr, so
    // which item changed is lost.
    if (FCollection->FUpdateCount > 0) {
        FCollection->FPendingChange = true;
        return;
    }
    FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(QObject *AOwner, TItemFactory AItemFactory)
    : QObject(AOwner)
    , FItemFactory(std::move(AItemFactory))
{ }

TCollection::~TCollection()
{
    FDestroying = true;
    // The update count of 1 and FDestroying keep EndUpdate and RemoveItem from calling Update
    // during teardown.
    FUpdateCount = 1; // no updates while tearing down
    while (!FItems.isEmpty()) {
        // Nulling the back pointer before delete stops the item's destructor from calling
        // RemoveItem, so no Notify runs here.
        TCollectionItem *item = FItems.takeLast();
        item->FCollection = nullptr;
        delete item;
    }
}

TCollectionItem *TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= FItems.size())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems.at(Index);
}

TCollectionItem *TCollection::FindItemID(int ID) const
{
    for (TCollectionItem *item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

TCollectionItem *TCollection::Add()
{
    return Insert(Count());
}

TCollectionItem *TCollection::Insert(int Index)
{
    if (Index < 0 || Index > FItems.size())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    // The bracket defers InsertItem's Changed into one Update at EndUpdate.
    BeginUpdate();
    TCollectionItem *item = nullptr;
    try {
        // The factory gets nullptr so the item does not insert itself; InsertItem places it at
        // Index instead.
        item = FItemFactory(nullptr);
        InsertItem(item, Index);
    } catch (...) {
        // If the factory or the insertion throws, the item is freed and the bracket closed before
        // rethrowing.
        delete item;
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem *item = Items(Index);
    // Order: cnDeleting here, then cnExtracting from RemoveItem in the item's destructor, then
    // Changed.
    Notify(item, cnDeleting);
    delete item; // removes itself
}

void TCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    BeginUpdate();
    // Deleting from the end leaves the remaining indices unshifted.
    while (!FItems.isEmpty()) {
        TCollectionItem *item = FItems.last();
        Notify(item, cnDeleting);
        delete item; // removes itself
    }
    EndUpdate();
}

void TCollection::Exchange(int Index1, int Index2)
{
    // These two calls are bounds checks only; a bad index throws EListError before anything is
    // swapped.
    Items(Index1);
    Items(Index2);
    FItems.swapItemsAt(Index1, Index2);
    Changed();
}

void TCollection::Move(int FromIndex, int ToIndex)
{
    Items(FromIndex)->SetIndex(ToIndex);
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    // An unmatched EndUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount <= 0)
        return;
    // Only the outermost EndUpdate flushes. For example, Begin, Begin, Add, End leaves the count
    // at 1 with no update; the next End brings it to 0 and calls Update(nullptr).
    if (--FUpdateCount == 0 && FPendingChange && !FDestroying) {
        FPendingChange = false;
        Update(nullptr);
    }
}

void TCollection::Changed()
{
    if (FUpdateCount > 0) {
        FPendingChange = true;
        return;
    }
    Update(nullptr);
}

void TCollection::Update(TCollectionItem *) { }

void TCollection::Notify(TCollectionItem *, TCollectionNotification) { }

void TCollection::InsertItem(TCollectionItem *Item, int Index)
{
    FItems.insert(Index, Item);
    Item->FCollection = this;
    // FNextID only grows, so no ID is reused within the collection's lifetime.
    Item->FID = FNextID++;
    Item->setParent(this);
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem *Item)
{
    Notify(Item, cnExtracting);
    FItems.removeOne(Item);
    Item->FCollection = nullptr;
    Item->setParent(nullptr);
    // No change is reported while the collection is being destroyed.
    if (!FDestroying)
        Changed();
}
