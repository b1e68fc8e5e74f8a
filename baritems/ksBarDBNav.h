#pragma once
// Navigator buttons: bar buttons with a fixed role (first, prior, next, last, insert, delete,
// edit, post, cancel, refresh) that act on the dataset of the DB navigator serving their bar
// manager, which keeps their enabled state in step with that dataset.
//
// A navigator is a component that names a bar manager and a data source. It keeps one slot
// per role, holding the manager's button of that role, and a list of further items enabled by
// the same rules. Buttons find their navigator afresh each time, through their manager, in the
// process-wide navigator list. A button without a navigator is a plain button with the role's
// name, caption and hint.
//
// Enabling rules (A: the link is active, C: the dataset can be modified, B: at its beginning,
// E: at its end, D: the link is editing):
//   First, Prior   A and not B          Insert   A and C
//   Next, Last     A and not E          Edit     A and C and not D
//   Delete         A and C and not (B and E)
//   Post, Cancel   A and C and D        Refresh  A

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "platform/Collection.h"
#include "platform/data/DB.h"

#include <QPointer>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

class TksBarManager;
class TksBarDBNavigator;

namespace ksBarDB {
Q_NAMESPACE
enum TksBarDBNavButtonType {
    ksbnFirst,
    ksbnPrior,
    ksbnNext,
    ksbnLast,
    ksbnInsert,
    ksbnDelete,
    ksbnEdit,
    ksbnPost,
    ksbnCancel,
    ksbnRefresh
};
Q_ENUM_NS(TksBarDBNavButtonType)
// The conditions of a bound item, one bit per value in declaration order.
enum TksBarDBCheckLinkCondition {
    dbcCanModify = 0x01,
    dbcNotAtEnd = 0x02,
    dbcNotAtStart = 0x04,
    dbcHasRecords = 0x08,
    dbcEditing = 0x10,
    dbcNotEditing = 0x20
};
Q_DECLARE_FLAGS(TksBarDBCheckLinkConditions, TksBarDBCheckLinkCondition)
Q_FLAG_NS(TksBarDBCheckLinkConditions)
} // namespace ksBarDB

Q_DECLARE_OPERATORS_FOR_FLAGS(ksBarDB::TksBarDBCheckLinkConditions)

using ksBarDB::TksBarDBCheckLinkCondition;
using ksBarDB::TksBarDBCheckLinkConditions;
using ksBarDB::TksBarDBNavButtonType;
using enum ksBarDB::TksBarDBNavButtonType;
using enum ksBarDB::TksBarDBCheckLinkCondition;

constexpr int ksbnCount = 10;

// The role's name suffix ("Prev" for ksbnPrior) and caption ("Prior").
QString DBNavButtonNameSuffix(TksBarDBNavButtonType Kind);
QString DBNavButtonCaption(TksBarDBNavButtonType Kind);
// The role's 16 x 16 glyph, drawn as the resource "KSBARDBNAVBTN_<K+1>" would show it.
QPixmap DBNavButtonGlyph(TksBarDBNavButtonType Kind);

class TksBarDBNavButton : public TksBarButton
{
    Q_OBJECT
    Q_PROPERTY(ksBarDB::TksBarDBNavButtonType NavButton READ NavButton WRITE SetNavButton STORED true)

public:
    Q_INVOKABLE explicit TksBarDBNavButton(QObject *AOwner = nullptr);
    ~TksBarDBNavButton() override;

    TksBarDBNavButtonType NavButton() const { return FNavButton; }
    // Takes the role: renames the button ("ksBarBDBNav" + the role's suffix), sets its
    // caption and hint, and enters it in the navigator's slot. Raises "You already have an
    // existing DBNavigator button with the same defined style" when the navigator holds a
    // button of that role already; the role then stays as it was.
    void SetNavButton(TksBarDBNavButtonType Value);

    // The navigator serving the button's manager, looked up afresh.
    TksBarDBNavigator *Navigator() const;

protected:
    void Loaded() override;
    void DoClick() override;

private:
    TksBarDBNavButtonType FNavButton = ksbnFirst;
    bool FHasKind = false;
};

// [SECTION] The navigator

class TksBarDBCheckLink : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TksBarItem *Item READ Item WRITE SetItem)
    Q_PROPERTY(ksBarDB::TksBarDBCheckLinkConditions EnableTypes READ EnableTypes WRITE SetEnableTypes)

public:
    Q_INVOKABLE explicit TksBarDBCheckLink(TCollection *ACollection = nullptr);

    TksBarItem *Item() const { return FItem; }
    void SetItem(TksBarItem *Value);
    TksBarDBCheckLinkConditions EnableTypes() const { return FEnableTypes; }
    void SetEnableTypes(TksBarDBCheckLinkConditions Value);

private:
    QPointer<TksBarItem> FItem;
    TksBarDBCheckLinkConditions FEnableTypes;
};

class TksBarDBNavigatorLink;

class TksBarDBNavigator : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TksBarManager *BarManager READ BarManager WRITE SetBarManager)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(TCollection *DBCheckLinks READ DBCheckLinksCollection)

public:
    Q_INVOKABLE explicit TksBarDBNavigator(QObject *AOwner = nullptr);
    ~TksBarDBNavigator() override;

    // Serving a manager takes its navigator buttons into the slots (the first of each role).
    TksBarManager *BarManager() const { return FBarManager; }
    void SetBarManager(TksBarManager *Value);
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    TDataSet *DataSet() const;
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
    TOwnedCollection<TksBarDBCheckLink> *DBCheckLinks() const { return FDBCheckLinks; }
    TCollection *DBCheckLinksCollection() const { return FDBCheckLinks; }

    // The button table and the set of roles that have one (bit K for role K).
    TksBarDBNavButton *Button(TksBarDBNavButtonType Kind) const;
    int ButtonSet() const { return FButtonSet; }
    // While set, a button changing its role neither checks for a duplicate nor frees its
    // old slot (the navigator sets it while it takes its manager's buttons in).
    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value) { FSuspended = Value; }

    void RefreshAll();
    void RefreshOnDataChange();
    void RefreshOnEditingChange();

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TksBarDBNavButton;
    void SetSlot(TksBarDBNavButtonType Kind, TksBarDBNavButton *Button);
    void ClearSlot(TksBarDBNavButtonType Kind, const TksBarDBNavButton *Button);
    void CollectButtons();
    void RefreshBoundItems();
    void EnableButtons(std::initializer_list<std::pair<TksBarDBNavButtonType, bool>> States);
    struct TState
    {
        bool Active, CanModify, Bof, Eof, Editing;
    };
    TState State() const;

    QPointer<TksBarManager> FBarManager;
    std::unique_ptr<TksBarDBNavigatorLink> FLink;
    bool FConfirmDelete = true;
    TOwnedCollection<TksBarDBCheckLink> *FDBCheckLinks;
    std::array<QPointer<TksBarDBNavButton>, ksbnCount> FButtons;
    int FButtonSet = 0;
    bool FSuspended = false;
};

// The process-wide list of navigators.
class TksBarDBNavigatorList
{
public:
    static TksBarDBNavigatorList &Instance();
    // The first navigator in the list that serves the manager, or null.
    TksBarDBNavigator *Find(const TksBarManager *Manager) const;
    int Count() const { return int(FItems.size()); }
    void Add(TksBarDBNavigator *Navigator);
    void Remove(TksBarDBNavigator *Navigator);

private:
    QList<TksBarDBNavigator *> FItems;
};

// Registers the navigator button with the bar manager's item registry (not listed in the
// designer's gallery) and the navigator with the form reader; a second call does nothing.
void RegisterDBNavItems();
