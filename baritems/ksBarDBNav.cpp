/*
 * Connects role-bound bar buttons to a dataset through a navigator found per bar manager. Each
 * role's name, caption and glyph come from the Roles table and its switch statements. A button
 * enters its navigator's slot table through SetNavButton or Loaded, and the process-wide list maps
 * a manager to its navigator. The navigator's data link forwards dataset events to three refresh
 * methods, which compute State and enable slot buttons and bound items. A click runs the role's
 * dataset call.
 */
#include "baritems/ksBarDBNav.h"

#include "baritems/ksBarLookupCombo.h"

#include "bars/model/ksBar.h"
#include "platform/Application.h"
#include "platform/FormReader.h"

#include <QPainter>
#include <QPainterPath>

// [SECTION] Roles

namespace {

struct TRole
{
    const char *Suffix;
    const char *Caption;
};
// Indexed by the enum value, so the order must follow TksBarDBNavButtonType.
const TRole Roles[ksbnCount] = {{"First", "First"}, {"Prev", "Prior"}, {"Next", "Next"}, {"Last", "Last"},
    {"Insert", "Insert"}, {"Delete", "Delete"}, {"Edit", "Edit"}, {"Post", "Post"}, {"Cancel", "Cancel"},
    {"Refresh", "Refresh"}};

} // namespace

QString DBNavButtonNameSuffix(TksBarDBNavButtonType Kind)
{
    // Out-of-range values are clamped to the nearest role: -1 gives "First", 12 gives "Refresh".
    return QLatin1String(Roles[std::clamp(int(Kind), 0, ksbnCount - 1)].Suffix);
}

QString DBNavButtonCaption(TksBarDBNavButtonType Kind)
{
    return QLatin1String(Roles[std::clamp(int(Kind), 0, ksbnCount - 1)].Caption);
}

QPixmap DBNavButtonGlyph(TksBarDBNavButtonType Kind)
{
    // Sixteen-colour pictures: black arrows and bars, a green check, a red cross.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink(0, 0, 0), green(0, 128, 0), red(192, 0, 0), navy(0, 0, 128);
    // For x = 6 pointing left, column 9 gets rows 4 to 10 and column 6 only row 7, so the tip is
    // at the left.
    auto triangle = [&](int x, int dir) {
        // A solid triangle 4 wide and 7 high, pointing left (-1) or right (+1).
        for (int i = 0; i < 4; ++i) {
            const int col = dir > 0 ? x + i : x + 3 - i;
            p.fillRect(QRect(col, 4 + i, 1, 7 - 2 * i), ink);
        }
    };
    switch (Kind) {
    case ksbnFirst:
        // First is a bar at columns 4 and 5 beside a left triangle at columns 7 to 10; Last
        // mirrors it.
        p.fillRect(QRect(4, 4, 2, 7), ink);
        triangle(7, -1);
        break;
    case ksbnPrior:
        triangle(6, -1);
        break;
    case ksbnNext:
        triangle(6, 1);
        break;
    case ksbnLast:
        triangle(5, 1);
        p.fillRect(QRect(10, 4, 2, 7), ink);
        break;
    case ksbnInsert:
        p.fillRect(QRect(3, 7, 10, 2), ink);
        p.fillRect(QRect(7, 3, 2, 10), ink);
        break;
    case ksbnDelete:
        p.fillRect(QRect(3, 7, 10, 2), ink);
        break;
    case ksbnEdit:
        // A small triangle over a bar.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(4 + i, 4 + i, 8 - 2 * i, 1), ink);
        p.fillRect(QRect(4, 10, 8, 2), ink);
        break;
    case ksbnPost: {
        QPen pen(green, 2);
        p.setPen(pen);
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 11), QPoint(12, 4)}));
        break;
    }
    case ksbnCancel: {
        QPen pen(red, 2);
        p.setPen(pen);
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
        break;
    }
    case ksbnRefresh: {
        QPen pen(navy, 2);
        p.setPen(pen);
        // Arc angles are in sixteenths of a degree: from 30 degrees the arc sweeps 300, leaving a
        // gap that the corner drawn by the two rects marks.
        p.drawArc(QRect(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.fillRect(QRect(10, 2, 4, 2), navy);
        p.fillRect(QRect(12, 2, 2, 4), navy);
        break;
    }
    }
    return pm;
}

CORVANE_DECLARE_EXCEPTION(EksBarDBNavError, Exception)

// [SECTION] Navigator button

TksBarDBNavButton::TksBarDBNavButton(QObject *AOwner)
    : TksBarButton(AOwner)
{ }

TksBarDBNavButton::~TksBarDBNavButton()
{
    // ClearSlot empties the slot only if this button holds it.
    if (TksBarDBNavigator *nav = Navigator(); nav && FHasKind)
        nav->ClearSlot(FNavButton, this);
}

TksBarDBNavigator *TksBarDBNavButton::Navigator() const
{
    return TksBarDBNavigatorList::Instance().Find(BarManager());
}

void TksBarDBNavButton::SetNavButton(TksBarDBNavButtonType Value)
{
    // A button that has its role but no name yet still goes on to be named.
    if (Value == FNavButton && FHasKind && !objectName().isEmpty())
        return;
    // While loading only the role is stored; Loaded enters the slot.
    if (IsLoading()) {
        FNavButton = Value;
        FHasKind = true;
        return;
    }
    TksBarDBNavigator *nav = Navigator();
    if (nav && !nav->Suspended()) {
        TksBarDBNavButton *holder = nav->Button(Value);
        // The throw comes before any change, so the old role and slot stay.
        if (holder && holder != this)
            throw EksBarDBNavError(QStringLiteral(
                "You already have an existing DBNavigator button with the same defined style"));
        if (FHasKind)
            nav->ClearSlot(FNavButton, this);
    }
    FNavButton = Value;
    FHasKind = true;
    if (nav) {
        nav->SetSlot(Value, this);
        // Without a navigator the glyph is left alone; only the name, caption and hint follow the
        // role.
        SetGlyph(DBNavButtonGlyph(Value));
    }
    // ksbnPrior gives the name "ksBarBDBNavPrev" and the caption and hint "Prior".
    SetName(QStringLiteral("ksBarBDBNav") + DBNavButtonNameSuffix(Value));
    SetCaption(DBNavButtonCaption(Value));
    SetHint(DBNavButtonCaption(Value));
}

void TksBarDBNavButton::Loaded()
{
    TksBarButton::Loaded();
    if (TksBarDBNavigator *nav = Navigator()) {
        // This takes the slot even if another button holds that role.
        nav->SetSlot(FNavButton, this);
        nav->RefreshAll();
    }
}

void TksBarDBNavButton::DoClick()
{
    TksBarButton::DoClick();
    // A button with an OnClick handler does not act on the dataset.
    TksBarDBNavigator *nav = OnClick ? nullptr : Navigator();
    // DataSet is null while the link is inactive, so no dataset call runs then.
    TDataSet *ds = nav ? nav->DataSet() : nullptr;
    if (!ds)
        return;
    switch (FNavButton) {
    case ksbnFirst:
        ds->First();
        break;
    case ksbnPrior:
        ds->Prior();
        break;
    case ksbnNext:
        ds->Next();
        break;
    case ksbnLast:
        ds->Last();
        break;
    case ksbnInsert:
        ds->Insert();
        break;
    case ksbnDelete:
        // With ConfirmDelete off, the record is deleted without asking; otherwise only on Yes.
        if (!nav->ConfirmDelete()
            || Application().MessageBox(QStringLiteral("Do you want to delete the current record?"),
                   Application().Title(), mtConfirmation, mbYes | mbNo)
                == mrYes)
            ds->Delete();
        break;
    case ksbnEdit:
        ds->Edit();
        break;
    case ksbnPost:
        ds->Post();
        break;
    case ksbnCancel:
        ds->Cancel();
        break;
    case ksbnRefresh:
        ds->Refresh();
        break;
    }
}

// [SECTION] Bound items

TksBarDBCheckLink::TksBarDBCheckLink(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

void TksBarDBCheckLink::SetItem(TksBarItem *Value)
{
    FItem = Value;
    // Changed notifies the collection, whose Update in TCheckLinks re-runs RefreshAll.
    Changed(false);
}

void TksBarDBCheckLink::SetEnableTypes(TksBarDBCheckLinkConditions Value)
{
    FEnableTypes = Value;
    Changed(false);
}

// [SECTION] Navigator

class TksBarDBNavigatorLink : public TDataLink
{
public:
    explicit TksBarDBNavigatorLink(TksBarDBNavigator *ANavigator)
        : FNavigator(ANavigator)
    { }

protected:
    void ActiveChanged() override { FNavigator->RefreshAll(); }
    void DataSetChanged() override { FNavigator->RefreshAll(); }
    // A scroll can change only Bof and Eof, so only the position-dependent buttons are refreshed.
    void DataSetScrolled(int) override { FNavigator->RefreshOnDataChange(); }
    // A change of editing state refreshes only Insert, Edit, Post and Cancel.
    void EditingChanged() override { FNavigator->RefreshOnEditingChange(); }

private:
    TksBarDBNavigator *FNavigator;
};

namespace {

class TCheckLinks : public TOwnedCollection<TksBarDBCheckLink>
{
public:
    explicit TCheckLinks(TksBarDBNavigator *ANavigator)
        : TOwnedCollection<TksBarDBCheckLink>(ANavigator)
        , FNavigator(ANavigator)
    { }

protected:
    void Update(TCollectionItem *) override { FNavigator->RefreshAll(); }

private:
    TksBarDBNavigator *FNavigator;
};

} // namespace

TksBarDBNavigator::TksBarDBNavigator(QObject *AOwner)
    : TComponent(AOwner)
    , FLink(std::make_unique<TksBarDBNavigatorLink>(this))
    , FDBCheckLinks(new TCheckLinks(this))
{
    // Entered in the process list so that buttons can find the navigator through their manager.
    TksBarDBNavigatorList::Instance().Add(this);
}

TksBarDBNavigator::~TksBarDBNavigator()
{
    // Marking destruction first makes refreshes set off during teardown return early.
    Destroying();
    TksBarDBNavigatorList::Instance().Remove(this);
    FLink.reset();
}

TDataSource *TksBarDBNavigator::DataSource() const
{
    return FLink->DataSource();
}

void TksBarDBNavigator::SetDataSource(TDataSource *Value)
{
    if (Value == FLink->DataSource())
        return;
    // The free notification makes Notification drop a data source that is freed.
    if (FLink->DataSource())
        FLink->DataSource()->RemoveFreeNotification(this);
    FLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    RefreshAll();
}

TDataSet *TksBarDBNavigator::DataSet() const
{
    return FLink->Active() ? FLink->DataSet() : nullptr;
}

void TksBarDBNavigator::SetBarManager(TksBarManager *Value)
{
    if (Value == FBarManager)
        return;
    if (FBarManager)
        FBarManager->RemoveFreeNotification(this);
    FBarManager = Value;
    if (Value)
        Value->FreeNotification(this);
    // Slots of the old manager are emptied. While loading, Loaded collects the buttons.
    for (auto &slot : FButtons)
        slot = nullptr;
    FButtonSet = 0;
    if (!IsLoading())
        CollectButtons();
}

void TksBarDBNavigator::CollectButtons()
{
    if (!FBarManager)
        return;
    // The first button of each role serves; the manager's other ones are plain buttons.
    FSuspended = true;
    // Items are scanned in manager order and the first button of each role fills its slot. A later
    // button of the same role gets no slot, so the navigator never enables or disables it.
    for (int i = 0; i < FBarManager->ItemCount(); ++i)
        if (auto *b = qobject_cast<TksBarDBNavButton *>(FBarManager->Items(i)))
            if (!Button(b->NavButton()))
                SetSlot(b->NavButton(), b);
    FSuspended = false;
    RefreshAll();
}

void TksBarDBNavigator::Loaded()
{
    TComponent::Loaded();
    CollectButtons();
}

void TksBarDBNavigator::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Once the manager is freed every slot is empty.
    if (AComponent == FBarManager) {
        FBarManager = nullptr;
        for (auto &slot : FButtons)
            slot = nullptr;
        FButtonSet = 0;
    }
    if (AComponent == FLink->DataSource())
        FLink->SetDataSource(nullptr);
}

TksBarDBNavButton *TksBarDBNavigator::Button(TksBarDBNavButtonType Kind) const
{
    // No range check: Kind must be one of the ten roles.
    return FButtons[size_t(Kind)];
}

void TksBarDBNavigator::SetSlot(TksBarDBNavButtonType Kind, TksBarDBNavButton *Button)
{
    FButtons[size_t(Kind)] = Button;
    // Role K sets bit K: Post, 7, sets 0x80.
    FButtonSet |= 1 << int(Kind);
}

void TksBarDBNavigator::ClearSlot(TksBarDBNavButtonType Kind, const TksBarDBNavButton *Button)
{
    // A button gives up a slot only if it holds it or the slot is already empty; another holder
    // stays.
    if (FButtons[size_t(Kind)] != Button && FButtons[size_t(Kind)])
        return;
    FButtons[size_t(Kind)] = nullptr;
    FButtonSet &= ~(1 << int(Kind));
}

TksBarDBNavigator::TState TksBarDBNavigator::State() const
{
    // With no active dataset, CanModify is false and Bof and Eof are true, so every rule in the
    // header fails.
    TState s {FLink->Active(), false, true, true, FLink->Editing()};
    if (TDataSet *ds = FLink->Active() ? FLink->DataSet() : nullptr) {
        // A read-only link blocks modification even when the dataset allows it.
        s.CanModify = ds->CanModify() && !FLink->ReadOnly();
        s.Bof = ds->Bof();
        s.Eof = ds->Eof();
    }
    return s;
}

void TksBarDBNavigator::RefreshAll()
{
    if (IsLoading() || IsDestroying())
        return;
    // With the link inactive, every slot button and bound item is disabled.
    if (!FLink->Active()) {
        for (const auto &b : FButtons)
            if (b)
                b->SetEnabled(false);
        for (int i = 0; i < FDBCheckLinks->Count(); ++i)
            if (TksBarItem *item = FDBCheckLinks->Items(i)->Item())
                item->SetEnabled(false);
        return;
    }
    RefreshOnDataChange();
    RefreshOnEditingChange();
}

void TksBarDBNavigator::RefreshOnDataChange()
{
    if (IsLoading() || IsDestroying())
        return;
    const TState s = State();
    // On the first of several records Bof is true and Eof false, so First and Prior are off and
    // Next and Last are on. In an empty dataset both are true and Delete is off too.
    EnableButtons({{ksbnFirst, s.Active && !s.Bof}, {ksbnPrior, s.Active && !s.Bof},
        {ksbnNext, s.Active && !s.Eof}, {ksbnLast, s.Active && !s.Eof},
        {ksbnDelete, s.Active && s.CanModify && !(s.Bof && s.Eof)}, {ksbnRefresh, s.Active}});
    RefreshBoundItems();
}

void TksBarDBNavigator::RefreshOnEditingChange()
{
    if (IsLoading() || IsDestroying())
        return;
    const TState s = State();
    EnableButtons({{ksbnInsert, s.Active && s.CanModify}, {ksbnEdit, s.Active && s.CanModify && !s.Editing},
        {ksbnPost, s.Active && s.CanModify && s.Editing},
        {ksbnCancel, s.Active && s.CanModify && s.Editing}});
    RefreshBoundItems();
}

void TksBarDBNavigator::EnableButtons(std::initializer_list<std::pair<TksBarDBNavButtonType, bool>> States)
{
    // Empty slots are skipped.
    for (const auto &[kind, enabled] : States)
        if (TksBarDBNavButton *b = Button(kind))
            b->SetEnabled(enabled);
}

void TksBarDBNavigator::RefreshBoundItems()
{
    const TState s = State();
    for (int i = 0; i < FDBCheckLinks->Count(); ++i) {
        const TksBarDBCheckLink *link = FDBCheckLinks->Items(i);
        TksBarItem *item = link->Item();
        if (!item)
            continue;
        const TksBarDBCheckLinkConditions c = link->EnableTypes();
        // Each condition narrows the active state. With no flags the item is enabled whenever the
        // link is active. dbcCanModify together with dbcEditing on a read-only dataset disables
        // it.
        bool e = s.Active;
        if (c & dbcCanModify)
            e = e && s.CanModify;
        if (c & dbcNotAtEnd)
            e = e && !s.Eof;
        if (c & dbcNotAtStart)
            e = e && !s.Bof;
        if (c & dbcHasRecords)
            e = e && !(s.Bof && s.Eof);
        if (c & dbcEditing)
            e = e && s.Editing;
        if (c & dbcNotEditing)
            e = e && !s.Editing;
        item->SetEnabled(e);
    }
}

// [SECTION] Navigator list

TksBarDBNavigatorList &TksBarDBNavigatorList::Instance()
{
    // Created on first use and kept for the rest of the process.
    static TksBarDBNavigatorList list;
    return list;
}

TksBarDBNavigator *TksBarDBNavigatorList::Find(const TksBarManager *Manager) const
{
    // A button without a manager has no navigator.
    if (!Manager)
        return nullptr;
    // If several navigators serve one manager, the first registered one is used.
    for (TksBarDBNavigator *n : FItems)
        if (n->BarManager() == Manager)
            return n;
    return nullptr;
}

void TksBarDBNavigatorList::Add(TksBarDBNavigator *Navigator)
{
    // A navigator is entered only once.
    if (!FItems.contains(Navigator))
        FItems.append(Navigator);
}

void TksBarDBNavigatorList::Remove(TksBarDBNavigator *Navigator)
{
    FItems.removeAll(Navigator);
}

void RegisterDBNavItems()
{
    static bool done = false;
    // Registration runs at most once per process.
    if (done)
        return;
    done = true;
    RegisterBarItem(&TksBarDBNavButton::staticMetaObject, QStringLiteral("TksBarButtonControl"), false);
    RegisterComponentClass<TksBarDBNavigator>();
    RegisterLookupComboItem();
}
