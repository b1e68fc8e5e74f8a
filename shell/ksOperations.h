#pragma once
// Operations connect bar items to the code that acts on them. The main window binds each item
// to an operation number and each bar to a bar number once; the operation manager then takes
// over the items' clicks and broadcasts the clicked number to every listener. A page keeps a
// table of the operations it handles or shows (TksOperations) and of the bars it shows
// (TksBarList); showing or hiding the page switches exactly those on and off.

#include "shell/AccessInstance.h"
#include "shell/ksOperationTypes.h"

#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QObject;
class TksBar;
class TksBarItem;
class TksBarItemLinks;

CORVANE_DECLARE_EXCEPTION(EksOperationManager, EksAccessInstance)

// A page's handler of one operation; it receives the operation number.
using TksOperationEvent = std::function<void(int Operation)>;

class TksOperationManager
{
public:
    TksOperationManager() = default;
    ~TksOperationManager();
    TksOperationManager(const TksOperationManager &) = delete;
    TksOperationManager &operator=(const TksOperationManager &) = delete;

    // Binds the item and takes over its OnClick (and the OnChange of edits and combos): any
    // handler the item had is replaced. A null item is ignored.
    void RegisterItem(TksBarItem *Item, int Operation);
    void RegisterBar(TksBar *Bar, int BarNumber);

    void AddListener(IksOperationListener *Listener);
    void RemoveListener(IksOperationListener *Listener);
    bool IsListener(IksOperationListener *Listener) const { return FListeners.contains(Listener); }
    int ListenerCount() const { return int(FListeners.size()); }

    // Tells every listener, in registration order.
    void Execute(int Operation);

    // First binding wins for items; the last one wins for operation numbers and bars.
    TksBarItem *ItemOfOperation(int Operation) const;
    int OperationOfItem(const TksBarItem *Item) const;
    TksBar *BarOfID(int BarNumber) const;

    int ItemBindingCount() const { return int(FItemBindings.size()); }
    int BarBindingCount() const { return int(FBarBindings.size()); }

private:
    void ItemClick(QObject *Sender);

    struct TItemBinding
    {
        QPointer<TksBarItem> Item;
        int Operation;
    };
    struct TBarBinding
    {
        QPointer<TksBar> Bar;
        int BarNumber;
    };
    QList<TBarBinding> FBarBindings;
    QList<TItemBinding> FItemBindings;
    QList<IksOperationListener *> FListeners;
};

// Request codes as in AccessInstance.h.
TksOperationManager *AccessOperationManager(int Request);
inline TksOperationManager *OperationManager()
{
    return AccessOperationManager(arCreate);
}

// One page's entry for one operation number.
class TksOperation
{
public:
    // Looks the item up once, now: an entry made before the binding stays without an item.
    TksOperation(int Operation, bool RequiresVisible, TksOperationEvent OnExecute);

    int Operation() const { return FOperation; }
    TksBarItem *Item() const;
    bool RequiresVisible() const { return FRequiresVisible; }
    const TksOperationEvent &OnExecute() const { return FOnExecute; }

    void Execute();

    // The item's state; an entry without an item reads False / empty and ignores writes.
    bool Enabled() const;
    void SetEnabled(bool Value);
    // Only buttons have a Down state. Setting it broadcasts the operation, as a click would.
    bool Down() const;
    void SetDown(bool Value);
    // The Text of edits and combos, the Caption of other items; an unchanged value is not
    // written, so the item raises no change event.
    QString Text() const;
    void SetText(const QString &Value);
    // ivAlways when shown, ivInCustomizing when hidden.
    void SetVisible(bool Value);

private:
    int FOperation;
    QPointer<TksBarItem> FItem;
    bool FRequiresVisible;
    TksOperationEvent FOnExecute;
};

// The operations a page handles or shows, one slot per operation number.
class TksOperations
{
public:
    TksOperations();
    ~TksOperations();
    TksOperations(const TksOperations &) = delete;
    TksOperations &operator=(const TksOperations &) = delete;

    // The entry for a number, or null (also for a number out of range).
    TksOperation *Items(int Operation) const;
    // Replaces an existing entry. Raises EListError for a number outside 0..105.
    TksOperation *Add(int Operation, bool RequiresVisible = true, TksOperationEvent OnExecute = {});
    // Appends a link to the entry's item to a popup menu's links; nothing when the menu (or
    // the entry) is missing, as a page may fill a menu before the menu exists.
    void AddToPopupMenu(int Operation, TksBarItemLinks *PopupMenuLinks, bool BeginGroup = false);
    template<class TPopupMenu>
    void AddToPopupMenu(int Operation, TPopupMenu *PopupMenu, bool BeginGroup = false)
    {
        AddToPopupMenu(Operation, PopupMenu ? PopupMenu->ItemLinks() : nullptr, BeginGroup);
    }
    // Switches every entry's item, under one update lock of the items' bar manager.
    void SetItemsVisible(bool Value);

private:
    std::array<std::unique_ptr<TksOperation>, ksMaxOperation + 1> FItems;
};

// One bar a page shows.
class TksBarInfo
{
public:
    explicit TksBarInfo(int BarNumber);

    int BarNumber() const { return FBarNumber; }
    TksBar *Bar() const;
    void SetVisible(bool Value);

private:
    int FBarNumber;
    QPointer<TksBar> FBar;
};

class TksBarList
{
public:
    TksBarList();
    ~TksBarList();
    TksBarList(const TksBarList &) = delete;
    TksBarList &operator=(const TksBarList &) = delete;

    TksBarInfo *Items(int BarNumber) const;
    // Replaces an existing entry. Raises EListError for a number outside 0..14.
    TksBarInfo *Add(int BarNumber);
    // Shows from bar number 0 upwards, hides from 14 downwards.
    void ShowBars(bool Value);

private:
    std::array<std::unique_ptr<TksBarInfo>, ksMaxBarNumber + 1> FItems;
};
