/*
 * Routes bar item clicks to operation handlers. The operation manager records item and bar
 * bindings by number; when a bound item is clicked or changed, it broadcasts that item's number to
 * every listener. Each page's TksOperations holds one TksOperation per number it handles. Each
 * entry captures its bound item once, at construction, and forwards enabled, down, text and
 * visibility to it. TksBarList likewise holds a page's bars by number and shows or hides them
 * together. Items and bars must therefore be registered before pages build their tables.
 */
#include "shell/ksOperations.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"

TksOperationManager *AccessOperationManager(int Request)
{
    return TksSingletonAccess<TksOperationManager, EksOperationManager>::Access(Request);
}

// [SECTION] TksOperationManager

TksOperationManager::~TksOperationManager()
{
    if (AccessOperationManager(arCurrent) == this)
        AccessOperationManager(arForget);
}

void TksOperationManager::RegisterItem(TksBarItem *Item, int Operation)
{
    if (!Item)
        return;
    // Bindings are only appended, never replaced. An item registered twice keeps both entries, and
    // OperationOfItem reports the later one.
    FItemBindings.append({Item, Operation});
    auto handler = [this](QObject *Sender) { ItemClick(Sender); };
    // Assigning OnClick replaces any handler the item had. Window items also broadcast when their
    // value changes.
    Item->OnClick = handler;
    if (auto *windowItem = qobject_cast<TksBarWindowItem *>(Item))
        windowItem->OnChange = handler;
}

void TksOperationManager::RegisterBar(TksBar *Bar, int BarNumber)
{
    FBarBindings.append({Bar, BarNumber});
}

void TksOperationManager::AddListener(IksOperationListener *Listener)
{
    // Null and duplicates are ignored, so each listener gets each broadcast once.
    if (Listener && !FListeners.contains(Listener))
        FListeners.append(Listener);
}

void TksOperationManager::RemoveListener(IksOperationListener *Listener)
{
    FListeners.removeOne(Listener);
}

void TksOperationManager::Execute(int Operation)
{
    // Handlers may add or remove listeners (a page created or closed by a command): work on a
    // snapshot and skip the ones removed on the way.
    const QList<IksOperationListener *> listeners = FListeners;
    for (IksOperationListener *listener : listeners)
        if (FListeners.contains(listener))
            listener->ExecuteOperation(Operation);
}

TksBarItem *TksOperationManager::ItemOfOperation(int Operation) const
{
    // The scan runs oldest first, so when two items share a number the first registered wins. A
    // binding whose item reads null is skipped.
    for (const TItemBinding &binding : FItemBindings)
        if (binding.Operation == Operation && binding.Item)
            return binding.Item;
    return nullptr;
}

int TksOperationManager::OperationOfItem(const TksBarItem *Item) const
{
    // The scan runs newest first, so a re-registered item reports its latest number. 0 means
    // unbound; Execute(0) still reaches every listener, and pages without an entry 0 ignore it.
    for (auto it = FItemBindings.crbegin(); it != FItemBindings.crend(); ++it)
        if (it->Item == Item)
            return it->Operation;
    return 0;
}

TksBar *TksOperationManager::BarOfID(int BarNumber) const
{
    // The scan runs newest first, so a bar registered again under the same number wins.
    for (auto it = FBarBindings.crbegin(); it != FBarBindings.crend(); ++it)
        if (it->BarNumber == BarNumber)
            return it->Bar;
    return nullptr;
}

void TksOperationManager::ItemClick(QObject *Sender)
{
    // A sender that is not a bar item is ignored.
    auto *item = qobject_cast<TksBarItem *>(Sender);
    if (item)
        Execute(OperationOfItem(item));
}

// [SECTION] TksOperation

TksOperation::TksOperation(int Operation, bool RequiresVisible, TksOperationEvent OnExecute)
    : FOperation(Operation)
    , FItem(OperationManager()->ItemOfOperation(Operation))
    , FRequiresVisible(RequiresVisible)
    , FOnExecute(std::move(OnExecute))
{ }

TksBarItem *TksOperation::Item() const
{
    return FItem;
}

void TksOperation::Execute()
{
    Fire(FOnExecute, FOperation);
}

bool TksOperation::Enabled() const
{
    // An entry with no bound item reads as disabled.
    return FItem && FItem->Enabled();
}

void TksOperation::SetEnabled(bool Value)
{
    if (FItem)
        FItem->SetEnabled(Value);
}

bool TksOperation::Down() const
{
    // Only buttons have a down state; other items read as not down and ignore SetDown.
    auto *button = qobject_cast<TksBarButton *>(FItem.data());
    return button && button->Down();
}

void TksOperation::SetDown(bool Value)
{
    auto *button = qobject_cast<TksBarButton *>(FItem.data());
    if (!button)
        return;
    button->SetDown(Value);
    // The broadcast makes every listener, this page included, react as if the button had been
    // clicked, even when its state did not change.
    OperationManager()->Execute(FOperation);
}

QString TksOperation::Text() const
{
    if (!FItem)
        return QString();
    // Window items carry an editable text apart from their caption, so reads and writes go to that
    // text for them.
    if (auto *windowItem = qobject_cast<TksBarWindowItem *>(FItem.data()))
        return windowItem->Text();
    return FItem->Caption();
}

void TksOperation::SetText(const QString &Value)
{
    if (!FItem || Value == Text())
        return;
    if (auto *windowItem = qobject_cast<TksBarWindowItem *>(FItem.data()))
        windowItem->SetText(Value);
    else
        FItem->SetCaption(Value);
}

void TksOperation::SetVisible(bool Value)
{
    if (FItem)
        FItem->SetVisible(Value ? ivAlways : ivInCustomizing);
}

// [SECTION] TksOperations

TksOperations::TksOperations() = default;
TksOperations::~TksOperations() = default;

TksOperation *TksOperations::Items(int Operation) const
{
    // Out-of-range numbers give null, so ExecuteOperation can pass any broadcast number.
    if (Operation < 0 || Operation > ksMaxOperation)
        return nullptr;
    return FItems[size_t(Operation)].get();
}

TksOperation *TksOperations::Add(int Operation, bool RequiresVisible, TksOperationEvent OnExecute)
{
    if (Operation < 0 || Operation > ksMaxOperation)
        throw EListError(Format("List index out of bounds (%d)", {Operation}));
    // Adding a number twice replaces and destroys the earlier entry.
    FItems[size_t(Operation)]
        = std::make_unique<TksOperation>(Operation, RequiresVisible, std::move(OnExecute));
    return FItems[size_t(Operation)].get();
}

void TksOperations::AddToPopupMenu(int Operation, TksBarItemLinks *PopupMenuLinks, bool BeginGroup)
{
    TksOperation *entry = Items(Operation);
    // Entries with no bound item add nothing, so the menu never gets an empty link.
    if (!PopupMenuLinks || !entry || !entry->Item())
        return;
    TksBarItemLink *link = PopupMenuLinks->Add();
    link->SetItem(entry->Item());
    link->SetBeginGroup(BeginGroup);
}

void TksOperations::SetItemsVisible(bool Value)
{
    // The bar manager is held as a QPointer, so one destroyed during the loop is not touched when
    // the lock is restored.
    QPointer<TksBarManager> manager;
    bool savedLock = false;
    try {
        for (const auto &entry : FItems) {
            if (!entry)
                continue;
            // The first entry whose item belongs to a bar manager locks that manager for the whole
            // loop, and its earlier lock state is restored afterwards, also when SetVisible
            // throws. Items of any other manager change without a lock.
            if (!manager && entry->Item() && entry->Item()->BarManager()) {
                manager = entry->Item()->BarManager();
                savedLock = manager->LockUpdate();
                manager->SetLockUpdate(true);
            }
            entry->SetVisible(Value);
        }
    } catch (...) {
        if (manager)
            manager->SetLockUpdate(savedLock);
        throw;
    }
    if (manager)
        manager->SetLockUpdate(savedLock);
}

// [SECTION] TksBarInfo, TksBarList

TksBarInfo::TksBarInfo(int BarNumber)
    : FBarNumber(BarNumber)
    , FBar(OperationManager()->BarOfID(BarNumber))
{ }

TksBar *TksBarInfo::Bar() const
{
    return FBar;
}

void TksBarInfo::SetVisible(bool Value)
{
    if (!FBar)
        return;
    FBar->SetVisible(Value);
    // SetHidden always receives the opposite of SetVisible.
    FBar->SetHidden(!Value);
}

TksBarList::TksBarList() = default;
TksBarList::~TksBarList() = default;

TksBarInfo *TksBarList::Items(int BarNumber) const
{
    if (BarNumber < 0 || BarNumber > ksMaxBarNumber)
        return nullptr;
    // Out-of-range numbers give null rather than raising.
    return FItems[size_t(BarNumber)].get();
}

TksBarInfo *TksBarList::Add(int BarNumber)
{
    if (BarNumber < 0 || BarNumber > ksMaxBarNumber)
        throw EListError(Format("List index out of bounds (%d)", {BarNumber}));
    // Adding a number twice replaces and destroys the earlier entry.
    FItems[size_t(BarNumber)] = std::make_unique<TksBarInfo>(BarNumber);
    return FItems[size_t(BarNumber)].get();
}

void TksBarList::ShowBars(bool Value)
{
    // Bars show in ascending number order and hide in descending order, so they disappear in the
    // reverse of the order they appeared.
    if (Value) {
        for (const auto &entry : FItems)
            if (entry)
                entry->SetVisible(true);
    } else {
        for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
            if (*it)
                (*it)->SetVisible(false);
    }
}
