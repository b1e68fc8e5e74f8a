#pragma once
// Collections own their items. Items keep a back pointer and an index; a change to an item
// reaches the collection's Update(), once per batch when BeginUpdate/EndUpdate bracket it.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public QObject
{
    Q_OBJECT

public:
    explicit TCollectionItem(TCollection *ACollection = nullptr);
    ~TCollectionItem() override;

    TCollection *Collection() const { return FCollection; }
    // Moves the item into another collection (or out of any, with nullptr).
    void SetCollection(TCollection *Value);
    int Index() const;
    // Moves the item within its collection; out-of-range values are clamped.
    void SetIndex(int Value);
    // A number unique within the collection, never reused while the collection lives.
    int ID() const { return FID; }
    virtual QString DisplayName() const;

protected:
    // Reports a change: the collection updates this item, or all items when AllItems.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
    int FID = 0;
};

class TCollection : public QObject
{
    Q_OBJECT

public:
    using TItemFactory = std::function<TCollectionItem *(TCollection *)>;

    // AItemFactory creates the item class of the collection for Add() and Insert().
    explicit TCollection(QObject *AOwner, TItemFactory AItemFactory);
    ~TCollection() override;

    QObject *Owner() const { return parent(); }
    int Count() const { return int(FItems.size()); }
    // Raises EListError "List index out of bounds (%d)" for a bad index.
    TCollectionItem *Items(int Index) const;
    const QList<TCollectionItem *> &ItemList() const { return FItems; }
    TCollectionItem *FindItemID(int ID) const;
    int IndexOf(const TCollectionItem *Item) const
    {
        return int(FItems.indexOf(const_cast<TCollectionItem *>(Item)));
    }

    TCollectionItem *Add();
    TCollectionItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int FromIndex, int ToIndex);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    // Item is the changed item, or nullptr when the whole collection changed. Runs only
    // outside a BeginUpdate/EndUpdate bracket; EndUpdate runs it once with nullptr.
    virtual void Update(TCollectionItem *Item);
    virtual void Notify(TCollectionItem *Item, TCollectionNotification Action);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem *Item, int Index);
    void RemoveItem(TCollectionItem *Item);

    TItemFactory FItemFactory;
    QList<TCollectionItem *> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
    bool FPendingChange = false;
    bool FDestroying = false;
};

// Typed access for a collection whose items are all of class T.
template<class T> class TOwnedCollection : public TCollection
{
public:
    explicit TOwnedCollection(QObject *AOwner, TItemFactory AItemFactory = {})
        : TCollection(AOwner, AItemFactory ? std::move(AItemFactory) : TItemFactory([](TCollection *c) {
            return static_cast<TCollectionItem *>(new T(c));
        }))
    { }
    T *Items(int Index) const { return static_cast<T *>(TCollection::Items(Index)); }
    T *Add() { return static_cast<T *>(TCollection::Add()); }
    T *Insert(int Index) { return static_cast<T *>(TCollection::Insert(Index)); }
};
