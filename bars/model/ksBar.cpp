/*
 * Holds the model behind the bars: the process-wide item-class registry and temporary items, the
 * manager list, dock controls, bars and their collection, categories, groups, and the bar manager
 * itself. A TksBarManager owns its categories, its bars (whose collection creates four docks on
 * the form), popup menu links, groups and items. Setters change the model, then tell the host
 * through Rebuild, NotifyDocks and DesignerModified. UnderManagerLock brackets bulk changes, so
 * bars rebuild and docks re-arrange once when the lock is released. During loading, docking and
 * visibility wait in pending fields that Loaded applies before stored layouts are read. Resets
 * rebuild a design-time copy of the form from its JSON definition and copy bars and recent-use
 * data from it.
 */
#include "bars/model/ksBar.h"
#include "bars/model/ksBarPopupMenu.h"

#include "platform/Application.h"
#include "platform/FormReader.h"
#include "platform/Format.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPalette>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>

// [SECTION] Process-wide state

namespace {
// Function-local statics throughout this block are built on first use, so registrations made
// during static initialization, including the one below, find them ready.
QList<TksBarItemRegistration> &Registry()
{
    static QList<TksBarItemRegistration> registry;
    return registry;
}

// Weak pointers: an item deleted elsewhere leaves a null entry, which the functions below skip or
// purge.
QList<QPointer<TksBarItem>> &TemporaryItems()
{
    static QList<QPointer<TksBarItem>> items;
    return items;
}

// Empty by default. Loaded then falls back to the manager's own registry and ini-file loading.
TksBarManager::TLayoutLoader &LayoutLoader()
{
    static TksBarManager::TLayoutLoader loader;
    return loader;
}

// Declared ahead so the builder below can default to it; it is defined at the end of the file.
QWidget *ReadDesignTimeCopy(const QString &Definition, const QString &ManagerName);

// Defaults to ReadDesignTimeCopy. SetDesignTimeBuilder can replace it, and an empty builder makes
// CreateDesignTimeCopy return null, so resets do nothing.
TksBarManager::TDesignTimeBuilder &DesignTimeBuilder()
{
    static TksBarManager::TDesignTimeBuilder builder = ReadDesignTimeCopy;
    return builder;
}

// At most one customizing form per process: the manager that shows it.
QPointer<TksBarManager> &CustomizingManager()
{
    // Becomes null when customizing ends, and also if that manager is destroyed, since it is a
    // QPointer.
    static QPointer<TksBarManager> manager;
    return manager;
}

// Owner windows disabled while customizing, to enable again afterwards.
QList<QPointer<QWidget>> &DisabledForms()
{
    static QList<QPointer<QWidget>> forms;
    return forms;
}

// True while any manager builds a design-time copy. Loaded checks it so the copy's manager reads
// no stored layouts.
bool &GlobalBuildingCopy()
{
    static bool building = false;
    return building;
}

// The built-in registrations, in the order the customizing form's command kinds list them.
struct BuiltInRegistrations
{
    // Runs once during static initialization through the object defined below, so the built-in
    // kinds are registered before any form is read. Kinds registered with false can be read from
    // forms but are not offered in the designer's list.
    BuiltInRegistrations()
    {
        RegisterBarItem(&TksBarButton::staticMetaObject, QStringLiteral("TksBarButtonControl"), true);
        RegisterBarItem(&TksBarEdit::staticMetaObject, QStringLiteral("TksBarEditControl"), true);
        RegisterBarItem(
            &TCustomksBarCombo::staticMetaObject, QStringLiteral("TCustomksBarComboControl"), true);
        RegisterBarItem(&TksBarCombo::staticMetaObject, QStringLiteral("TksBarComboControl"), true);
        RegisterBarItem(&TksBarSubItem::staticMetaObject, QStringLiteral("TksBarSubItemControl"), true);
        RegisterBarItem(
            &TksBarListItem::staticMetaObject, QStringLiteral("TksBarContainerItemControl"), true);
        RegisterBarItem(
            &TksBarContainerItem::staticMetaObject, QStringLiteral("TksBarContainerItemControl"), true);
        RegisterBarItem(
            &TSystemMenuSubItem::staticMetaObject, QStringLiteral("TSystemMenuSubItemControl"), false);
        // Non-item components that forms may also create by class name.
        RegisterComponentClass<TksBarManager>();
        RegisterComponentClass<TksBarGroup>();
        RegisterComponentClass<TksBarDockControl>();
        RegisterComponentClass<TksBarPopupMenu>();
    }
};
const BuiltInRegistrations builtInRegistrations;

// Runs Body with the manager's update lock on, then restores the value it found, also when Body
// throws. Nested uses therefore keep the lock until the outermost one ends. Only the final change
// from true to false makes SetLockUpdate rebuild bars and re-arrange docks.
template<class F> void UnderManagerLock(TksBarManager *Manager, F &&Body)
{
    const bool saved = Manager->LockUpdate();
    Manager->SetLockUpdate(true);
    try {
        Body();
    } catch (...) {
        Manager->SetLockUpdate(saved);
        throw;
    }
    Manager->SetLockUpdate(saved);
}

// The application font set for QMenu widgets serves as the system menu font.
QFont SystemMenuFont()
{
    return QApplication::font("QMenu");
}
} // namespace

// Each manager appends itself in its constructor and removes itself in its destructor, so item 0
// is the earliest-created manager still alive.
TksBarManagerList &BarManagerList()
{
    static TksBarManagerList list;
    return list;
}

namespace {
// A separate slot from the presenter the event filter keeps. SetMenuModePresenter assigns only
// this one.
IksMenuModePresenter *&MenuModePresenterRef()
{
    static IksMenuModePresenter *presenter = nullptr;
    return presenter;
}
} // namespace

IksMenuModePresenter *MenuModePresenter()
{
    return MenuModePresenterRef();
}

void SetMenuModePresenter(IksMenuModePresenter *Value)
{
    MenuModePresenterRef() = Value;
}

// Matches a manager's owner form exactly; a child widget of the form does not match. Null gives
// null.
TksBarManager *FindBarManager(const QWidget *Form)
{
    if (!Form)
        return nullptr;
    const TksBarManagerList &list = BarManagerList();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->OwnerForm() == Form)
            return list.Items(i);
    return nullptr;
}

// Duplicates are not checked: registering a class twice adds a second entry, and UnregisterBarItem
// removes only the first one it finds.
void RegisterBarItem(const QMetaObject *ItemClass, const QString &ItemControlClass, bool ListedInDesigner)
{
    if (!ItemClass)
        return;
    Registry().append({ItemClass, ItemControlClass, ListedInDesigner});
    // Forms create items by class name through the meta-object's invokable constructor.
    const QString name = QString::fromLatin1(ItemClass->className());
    // A factory is added only when none exists for the class name. The class needs an invokable
    // constructor that takes a QObject owner; without one, newInstance returns null.
    if (!IsComponentClassRegistered(name))
        RegisterComponentFactory(name, [ItemClass](QObject *owner) -> QObject * {
            return ItemClass->newInstance(Q_ARG(QObject *, owner));
        });
}

void UnregisterBarItem(const QMetaObject *ItemClass)
{
    auto &registry = Registry();
    for (int i = 0; i < registry.size(); ++i)
        if (registry.at(i).ItemClass == ItemClass) {
            registry.removeAt(i);
            return;
        }
}

// An unregistered class gives an empty string.
QString BarItemControlClass(const QMetaObject *ItemClass)
{
    for (const TksBarItemRegistration &r : std::as_const(Registry()))
        if (r.ItemClass == ItemClass)
            return r.ItemControlClass;
    return {};
}

int BarItemRegistrationCount()
{
    return int(Registry().size());
}

// An out-of-range index gives an entry with a null class.
TksBarItemRegistration BarItemRegistration(int Index)
{
    return Registry().value(Index, {nullptr, QString(), false});
}

int ListedBarItemCount()
{
    return int(std::count_if(Registry().begin(), Registry().end(),
        [](const TksBarItemRegistration &r) { return r.ListedInDesigner; }));
}

// N counts listed entries only. Example: with A listed, B unlisted and C listed, N = 1 returns C.
// An N out of range gives null.
const QMetaObject *ListedBarItem(int N)
{
    for (const TksBarItemRegistration &r : std::as_const(Registry()))
        if (r.ListedInDesigner && N-- == 0)
            return r.ItemClass;
    return nullptr;
}

// Null and items already held are ignored.
void AddTemporaryItem(TksBarItem *Item)
{
    if (Item && !IsTemporaryItem(Item))
        TemporaryItems().append(Item);
}

// Entries whose item was deleted are purged before counting.
int TemporaryItemCount()
{
    auto &items = TemporaryItems();
    items.removeAll(QPointer<TksBarItem>());
    return int(items.size());
}

bool IsTemporaryItem(const TksBarItem *Item)
{
    for (const QPointer<TksBarItem> &p : std::as_const(TemporaryItems()))
        if (p.data() == Item)
            return true;
    return false;
}

// Dead entries are purged on the way too. Walking backwards keeps the remaining indices valid
// while entries are removed.
void RemoveTemporaryItem(TksBarItem *Item)
{
    auto &items = TemporaryItems();
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items.at(i).isNull() || items.at(i).data() == Item)
            items.removeAt(i);
}

// Deletes each live temporary item that no longer has controls; an item still shown stays listed
// for a later call. The bounds check guards against the list having shrunk by more than one entry
// during a deletion.
void FreeTemporaryItems()
{
    auto &items = TemporaryItems();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (i >= items.size())
            continue;
        TksBarItem *item = items.at(i);
        if (!item) {
            items.removeAt(i);
            continue;
        }
        if (!item->HasControls())
            delete item; // leaves the list itself
    }
}

// [SECTION] Dock controls

TksDockControl::TksDockControl(QWidget *AParent)
    : QWidget(AParent)
{ }

TksDockControl::~TksDockControl()
{
    // The bar controls docked here go before QWidget's destructor would take them, while this
    // is still a dock control: on their way out they take themselves off its rows.
    while (QWidget *child = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // The dock leaves its manager only after its children are gone.
    if (FBarManager)
        FBarManager->RemoveDockControl(this);
}

// The dock leaves its old manager and joins the new one, which sets FBarManager; with null it just
// leaves. The new manager's host, if any, then repaints it. A built-in dock never changes manager
// here.
void TksDockControl::SetBarManager(TksBarManager *Value)
{
    if (Value == FBarManager || IsBuiltIn())
        return;
    if (FBarManager)
        FBarManager->RemoveDockControl(this);
    if (Value)
        Value->AddDockControl(this);
    if (FBarManager && FBarManager->Host())
        FBarManager->Host()->DockChanged(this, dcRepaint);
}

// Form side 1 maps to left, 3 to right and 4 to bottom. Any other value, including 2, maps to top.
TksBarDockingStyle TksDockControl::DockingStyle() const
{
    switch (FFormDockSide) {
    case 1:
        return dsLeft;
    case 3:
        return dsRight;
    case 4:
        return dsBottom;
    default:
        return dsTop;
    }
}

// The bar is not consulted; only the dock-wide FAllowDocking decides.
bool TksDockControl::CanDock(TksBar *) const
{
    return FAllowDocking;
}

TksBarDockControl::TksBarDockControl(QWidget *AParent)
    : TksDockControl(AParent)
{ }

void TksBarDockControl::Changed()
{
    if (FBarManager && FBarManager->Host())
        FBarManager->Host()->DockChanged(this, dcRepaint);
    update();
}

// Outside loading and with a host, the host is told of the new alignment under the manager lock,
// so the bars and docks are laid out once.
void TksBarDockControl::SetAlign(TksBarDockAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    TksBarManager *manager = FBarManager;
    if (!manager || !manager->Host() || manager->TComponent::IsLoading())
        return;
    // Releasing the lock rebuilds the bars and lays the docks out once.
    UnderManagerLock(manager, [&] { manager->Host()->DockChanged(this, dcAlign); });
    if (QWidget *parent = parentWidget())
        parent->update();
}

void TksBarDockControl::SetAllowZeroSizeInDesignTime(bool Value)
{
    if (FAllowZeroSizeInDesignTime == Value)
        return;
    FAllowZeroSizeInDesignTime = Value;
    if (FBarManager && FBarManager->Host())
        FBarManager->Host()->DockChanged(this, dcRearrange);
}

// While designing, an empty dock keeps a thickness of 3 unless zero size is allowed. Otherwise,
// and at run time, it has none.
int TksBarDockControl::EmptyThickness() const
{
    return FBarManager && FBarManager->IsDesigning() && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

TksBarDockingStyle TksBarDockControl::DockingStyle() const
{
    switch (FAlign) {
    case dalBottom:
        return dsBottom;
    case dalLeft:
        return dsLeft;
    case dalRight:
        return dsRight;
    default:
        return dsTop;
    }
}

// [SECTION] TksBar

TksBar::TksBar(TCollection *ACollection)
    : TCollectionItem(nullptr)
{
    // Each bar owns its links, and any change to them marks the designer modified. The links get
    // their manager only when TksBars::Notify reports the bar added.
    FItemLinks = new TksBarItemLinks(nullptr, this, lokBar);
    FItemLinks->OnChange = [this] { DesignerModified(); };
    SetCollection(ACollection);
}

// While the manager itself is being destroyed, nothing fires and no item is told. Otherwise
// OnBarDelete fires, then every item gets a removal notification for this bar.
TksBar::~TksBar()
{
    TksBarManager *manager = BarManager();
    if (manager && !manager->IsDestroying()) {
        Fire(manager->OnBarDelete, manager, this);
        for (int i = 0; i < manager->ItemCount(); ++i)
            manager->Items(i)->BarNotification(opRemove, this);
    }
    // FItemLinks is nulled before the links are deleted, so Control and ControlDestroyed see no
    // links if they are reached meanwhile.
    delete std::exchange(FItemLinks, nullptr);
}

TksBars *TksBar::Bars() const
{
    return static_cast<TksBars *>(Collection());
}

TksBarManager *TksBar::BarManager() const
{
    return Bars() ? Bars()->BarManager() : nullptr;
}

IksBarControl *TksBar::Control() const
{
    return FItemLinks ? FItemLinks->BarControl() : nullptr;
}

void TksBar::ControlDestroyed(IksBarControl *AControl)
{
    if (FItemLinks)
        FItemLinks->BarControlDestroyed(AControl);
}

bool TksBar::ManagerLoading() const
{
    TksBarManager *manager = BarManager();
    return manager && manager->TComponent::IsLoading();
}

// Changes made while the bar collection is loading are not reported.
void TksBar::DesignerModified()
{
    if (Bars() && Bars()->IsLoading())
        return;
    if (TksBarManager *manager = BarManager())
        manager->DesignerModified();
}

QString TksBar::DisplayName() const
{
    return FCaption.isEmpty() ? TCollectionItem::DisplayName() : FCaption;
}

// A full rebuild is skipped while the bar or its manager holds the update lock, because releasing
// either lock rebuilds anyway. Narrower changes such as font, frame or caption pass through at
// once.
void TksBar::Rebuild(TksBarControlChange Change)
{
    IksBarControl *control = Control();
    if (!control)
        return;
    TksBarManager *manager = BarManager();
    if (Change == bccRebuild && (FLockUpdate || (manager && manager->LockUpdate())))
        return;
    control->BarControlChanged(Change);
}

TksDockControl *TksBar::RealDockControl() const
{
    if (FDockControl)
        return FDockControl;
    return Bars() ? Bars()->DockControls(FDockingStyle) : nullptr;
}

// Creates the bar control and its item controls, then places it between BeginUpdate and EndUpdate.
// A docked bar sits at its stored docked position, mapped to global coordinates; a floating bar
// sits at its stored float position. It does nothing if a control already exists.
void TksBar::ShowControl()
{
    if (Control() || !FItemLinks)
        return;
    FItemLinks->CreateBarControl();
    IksBarControl *control = Control();
    if (!control)
        return;
    TksBarManager *manager = BarManager();
    FItemLinks->CreateItemControls();
    control->BeginUpdate();
    if (FDockingStyle != dsNone || FDockControl) {
        TksDockControl *dock = RealDockControl();
        // Without a dock, the stored position is passed on unmapped.
        const QPoint at
            = dock ? dock->mapToGlobal(QPoint(FDockedLeft, FDockedTop)) : QPoint(FDockedLeft, FDockedTop);
        control->ShowDocked(dock, DockingStyle(), at);
    } else {
        // The window shows only with a visible form that is active (an MDI child: the active
        // child of an active frame) or customizing; otherwise the form's activation shows it.
        QWidget *form = manager ? manager->OwnerForm() : nullptr;
        bool active = form && form->isActiveWindow();
        // One of the form's own tool windows (a floating bar) is active for the form.
        for (QWidget *w = QApplication::activeWindow(); form && !active && w && w->windowType() == Qt::Tool;
             w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
            active = w->parentWidget() && w->parentWidget()->window() == form->window();
        // A form inside an MDI area counts as active only if it is the area's current sub window.
        // The first QMdiSubWindow ancestor decides.
        if (active)
            for (QWidget *w = form->parentWidget(); w; w = w->parentWidget())
                if (auto *child = qobject_cast<QMdiSubWindow *>(w)) {
                    active = child->mdiArea() && child->mdiArea()->currentSubWindow() == child;
                    break;
                }
        // Customizing shows a floating bar even on an inactive form, but never on a hidden one.
        const bool show = form && form->isVisible() && (active || (manager && manager->IsCustomizing()));
        control->ShowFloating(QPoint(FFloatLeft, FFloatTop), show);
    }
    control->EndUpdate();
}

void TksBar::HideControl()
{
    if (FItemLinks)
        FItemLinks->DestroyBarControl();
}

void TksBar::SetAllowClose(bool Value)
{
    if (FAllowClose == Value)
        return;
    FAllowClose = Value;
    if (DockingStyle() == dsNone)
        Rebuild();
    if (TksBarManager *manager = BarManager(); manager && manager->IsCustomizing())
        manager->ReportCustomizingFormChanged();
}

void TksBar::SetAllowQuickCustomizing(bool Value)
{
    if (FAllowQuickCustomizing == Value)
        return;
    FAllowQuickCustomizing = Value;
    if (TksBarManager *manager = BarManager(); manager && manager->Style() != bmsStandard)
        Rebuild();
}

void TksBar::SetBorderStyle(TksBarBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    Rebuild(bccFrame);
}

// Captions are unique within the collection: a non-empty caption already used by another bar is
// refused silently, though several bars may have an empty one. A bar without a name, outside
// loading, takes the caption as its name, or the caption with the first free number. Example:
// caption "Tools", with bars named "Tools" and "Tools1", gives the name "Tools2".
void TksBar::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    TksBars *bars = Bars();
    TksBarManager *manager = BarManager();
    if (bars && !Value.isEmpty())
        for (int i = 0; i < bars->Count(); ++i)
            if (bars->Items(i) != this && bars->Items(i)->FCaption == Value)
                return;
    FCaption = Value;
    Rebuild(bccCaption);
    if (FName.isEmpty() && manager && !manager->TComponent::IsLoading() && !Value.isEmpty()) {
        if (!manager->BarByName(Value)) {
            FName = Value;
        } else {
            for (int n = 1;; ++n)
                if (!manager->BarByName(Value + QString::number(n))) {
                    FName = Value + QString::number(n);
                    break;
                }
        }
    }
    if (manager)
        manager->ReportCustomizingFormChanged();
    DesignerModified();
}

// While loading, the value is only stored, for Loaded to apply. A dock of another manager is
// refused. FInDockingChange keeps the nested SetDockingStyle from clearing FDockControl or firing
// the change event, which fires once at the end.
void TksBar::SetDockControl(TksDockControl *Value)
{
    TksBarManager *manager = BarManager();
    // While loading the dock may not be bound yet (references resolve in any order): the
    // check runs when the pending value is applied.
    if (ManagerLoading()) {
        FPendingDockControl = Value;
        return;
    }
    if (Value && Value->BarManager() != manager)
        return;
    if (FInDockingChange)
        return;
    FInDockingChange = true;
    try {
        bool hidden = false;
        if (IksBarControl *control = Control()) {
            const bool dockedOutsideBuiltIn = FDockControl && !FDockControl->IsBuiltIn();
            // The control is recreated when the dock changes, when a bar leaves a user dock with
            // no new one, or when a floating control gets a dock.
            if ((Value && Value != RealDockControl()) || (!Value && dockedOutsideBuiltIn)
                || (Value && control->DockingStyle() == dsNone)) {
                HideControl();
                hidden = true;
            }
        }
        const TksBarDockingStyle previous = FDockingStyle;
        FDockControl = Value;
        FItemLinks->SetRecentItemCount(-1);
        // With a dock, the style comes from that dock. With none, the previous style is kept,
        // which places the bar on the built-in dock of that side.
        SetDockingStyle(Value ? Value->DockingStyle() : previous);
        // It is shown again only if the bar is visible; a hidden bar stays hidden.
        if (hidden && FVisible)
            ShowControl();
    } catch (...) {
        FInDockingChange = false;
        throw;
    }
    FInDockingChange = false;
    if (manager)
        manager->DoBarDockingStyleChange(this);
}

// Records a dock without moving the bar. A dock of another manager is refused.
void TksBar::SetDockedDockControl(TksDockControl *Value)
{
    if (Value && Value->BarManager() != BarManager())
        return;
    if (FDockedDockControl == Value)
        return;
    FDockedDockControl = Value;
    DesignerModified();
}

TksBarDockingStyle TksBar::DockedDockingStyle() const
{
    return FDockedDockControl ? FDockedDockControl->DockingStyle() : FDockedDockingStyle;
}

void TksBar::SetDockedDockingStyle(TksBarDockingStyle Value)
{
    FDockedDockingStyle = Value;
}

// Negative positions clamp to 0.
void TksBar::SetDockedLeft(int Value)
{
    Value = std::max(0, Value);
    if (FDockedLeft == Value)
        return;
    FDockedLeft = Value;
    DesignerModified();
}

void TksBar::SetDockedTop(int Value)
{
    Value = std::max(0, Value);
    if (FDockedTop == Value)
        return;
    FDockedTop = Value;
    DesignerModified();
}

TksBarDockingStyle TksBar::DockingStyle() const
{
    return FDockControl ? FDockControl->DockingStyle() : FDockingStyle;
}

// Outside a SetDockControl call, a new style clears FDockControl, so the bar moves to the built-in
// dock of that side, or floats for dsNone. Setting the style already stored returns before this,
// so a user dock is kept.
void TksBar::SetDockingStyle(TksBarDockingStyle Value)
{
    if (ManagerLoading()) {
        FPendingDockingStyle = Value;
        return;
    }
    if (Value == FDockingStyle)
        return;
    bool hidden = false;
    // The control is recreated only when its side actually changes.
    if (IksBarControl *control = Control(); control && control->DockingStyle() != Value) {
        HideControl();
        hidden = true;
    }
    FDockingStyle = Value;
    if (!FInDockingChange)
        FDockControl = nullptr;
    FItemLinks->SetRecentItemCount(-1);
    if (hidden && FVisible)
        ShowControl();
    if (!FInDockingChange)
        if (TksBarManager *manager = BarManager())
            manager->DoBarDockingStyleChange(this);
}

void TksBar::SetFloatLeft(int Value)
{
    if (FFloatLeft != Value) {
        FFloatLeft = Value;
        DesignerModified();
    }
}

void TksBar::SetFloatTop(int Value)
{
    if (FFloatTop != Value) {
        FFloatTop = Value;
        DesignerModified();
    }
}

void TksBar::SetFloatClientWidth(int Value)
{
    if (FFloatClientWidth != Value) {
        FFloatClientWidth = Value;
        DesignerModified();
    }
}

void TksBar::SetFloatClientHeight(int Value)
{
    if (FFloatClientHeight != Value) {
        FFloatClientHeight = Value;
        DesignerModified();
    }
}

// Setting a font makes the bar keep its own. Manager font changes no longer reach it until
// UseOwnFont is cleared.
void TksBar::SetFont(const QFont &Value)
{
    FFont = Value;
    FUseOwnFont = true;
    Rebuild(bccFont);
}

void TksBar::SetHidden(bool Value)
{
    if (FHidden == Value)
        return;
    FHidden = Value;
    if (TksBarManager *manager = BarManager(); manager && manager->IsCustomizing())
        manager->ReportCustomizingFormChanged();
    DesignerModified();
}

// At most one bar per manager is the main menu: making this bar main first demotes the current
// one. A main menu always uses the whole row and is multi-line, and giving it up clears both.
// Under a manager, the change runs inside the lock, so both bars rebuild together.
void TksBar::SetIsMainMenu(bool Value)
{
    if (FIsMainMenu == Value)
        return;
    TksBarManager *manager = BarManager();
    auto body = [&] {
        if (Value) {
            if (manager && manager->FMainMenuBar && manager->FMainMenuBar != this)
                manager->FMainMenuBar->SetIsMainMenu(false);
            FIsMainMenu = true;
            if (manager)
                manager->FMainMenuBar = this;
            FWholeRow = true;
            FMultiLine = true;
        } else {
            FIsMainMenu = false;
            if (manager && manager->FMainMenuBar == this)
                manager->FMainMenuBar = nullptr;
            FMultiLine = false;
            FWholeRow = false;
        }
    };
    if (!manager) {
        body();
        return;
    }
    UnderManagerLock(manager, body);
    if (!manager->TComponent::IsLoading()) {
        if (DockingStyle() != dsNone)
            Rebuild();
        manager->ReportCustomizingFormChanged();
    }
}

// A main menu cannot be made single-line.
void TksBar::SetMultiLine(bool Value)
{
    if (FMultiLine == Value || (!Value && FIsMainMenu))
        return;
    FMultiLine = Value;
    if (DockingStyle() != dsNone)
        Rebuild();
}

void TksBar::SetOneOnRow(bool Value)
{
    if (FOneOnRow == Value)
        return;
    FOneOnRow = Value;
    // Row layout belongs to the docks, so for a docked bar the docks re-arrange instead of the bar
    // being rebuilt.
    if (DockingStyle() != dsNone)
        if (TksBarManager *manager = BarManager())
            manager->NotifyDocks(dcRearrange);
}

void TksBar::SetRotateWhenVertical(bool Value)
{
    if (FRotateWhenVertical == Value)
        return;
    FRotateWhenVertical = Value;
    Rebuild(bccOrientation);
}

// Negative rows clamp to 0. Nothing is laid out again here.
void TksBar::SetRow(int Value)
{
    FRow = std::max(0, Value);
}

void TksBar::SetShowMark(bool Value)
{
    if (FShowMark == Value)
        return;
    FShowMark = Value;
    Rebuild();
}

void TksBar::SetSizeGrip(bool Value)
{
    if (FSizeGrip == Value)
        return;
    FSizeGrip = Value;
    // Only a borderless bar docked at the bottom has its frame rebuilt for this change.
    if (FBorderStyle == bbsNone && DockingStyle() == dsBottom)
        Rebuild(bccFrame);
}

// Clearing the flag copies the manager's font back and rebuilds. Setting it keeps the current
// font.
void TksBar::SetUseOwnFont(bool Value)
{
    if (FUseOwnFont == Value)
        return;
    FUseOwnFont = Value;
    if (!Value) {
        if (TksBarManager *manager = BarManager())
            FFont = manager->Font();
        Rebuild(bccFont);
    }
}

void TksBar::SetUseRecentItems(bool Value)
{
    if (FUseRecentItems == Value)
        return;
    FUseRecentItems = Value;
    FItemLinks->SetUseRecentItems(Value);
    Rebuild();
}

void TksBar::SetUseRestSpace(bool Value)
{
    if (FUseRestSpace == Value)
        return;
    FUseRestSpace = Value;
    Rebuild();
}

// A docked bar's control is recreated. A floating bar, or one with no control, only stores the
// flag.
void TksBar::SetWholeRow(bool Value)
{
    if (FWholeRow == Value)
        return;
    FWholeRow = Value;
    if (Control() && DockingStyle() != dsNone) {
        HideControl();
        ShowControl();
    }
}

// Showing is refused while the manager is being destroyed. During loading, only the pending value
// is stored, for Loaded. An explicit change clears FAutoHidden, so callers that hide bars
// automatically set it again after this call.
void TksBar::SetVisible(bool Value)
{
    TksBarManager *manager = BarManager();
    if (Value && manager && manager->IsDestroying())
        return;
    if (ManagerLoading()) {
        FAutoHidden = false;
        FPendingVisible = Value;
        return;
    }
    if (FVisible == Value)
        return;
    FAutoHidden = false;
    // The control is prepared for hiding while FVisible is still true.
    if (!Value)
        if (IksBarControl *control = Control())
            control->PrepareForHiding();
    FVisible = Value;
    if (Value)
        ShowControl();
    else
        HideControl();
    if (!manager)
        return;
    if (manager->IsCustomizing())
        manager->ReportCustomizingFormChanged();
    if (!manager->IsDestroying())
        Fire(manager->OnBarVisibleChange, manager, this);
    DesignerModified();
}

// Releasing the lock rebuilds the bar once for every change made meanwhile.
void TksBar::SetLockUpdate(bool Value)
{
    if (FLockUpdate == Value)
        return;
    FLockUpdate = Value;
    if (!Value)
        Rebuild();
}

// Found by scanning every manager item for sub items whose detaching bar is this one.
QList<TCustomksBarSubItem *> TksBar::DetachedSubItems() const
{
    QList<TCustomksBarSubItem *> result;
    TksBarManager *manager = BarManager();
    if (!manager)
        return result;
    for (int i = 0; i < manager->ItemCount(); ++i)
        if (auto *sub = qobject_cast<TCustomksBarSubItem *>(manager->Items(i));
            sub && sub->FDetachingBar == this)
            result.append(sub);
    return result;
}

// Settings are copied through the setters, so each change notifies as usual. The links are
// assigned before the dock, and visibility comes last. LookupByNameIn is passed on to the links'
// Assign.
void TksBar::Assign(const TksBar *Source, QObject *LookupByNameIn)
{
    if (!Source || Source == this)
        return;
    SetAllowClose(Source->FAllowClose);
    SetAllowCustomizing(Source->FAllowCustomizing);
    SetAllowQuickCustomizing(Source->FAllowQuickCustomizing);
    SetAllowReset(Source->FAllowReset);
    SetCaption(Source->FCaption);
    SetDockedDockControl(Source->FDockedDockControl);
    SetDockedDockingStyle(Source->FDockedDockingStyle);
    SetDockedLeft(Source->FDockedLeft);
    SetDockedTop(Source->FDockedTop);
    SetFloatLeft(Source->FFloatLeft);
    SetFloatTop(Source->FFloatTop);
    SetFloatClientWidth(Source->FFloatClientWidth);
    SetFloatClientHeight(Source->FFloatClientHeight);
    SetHidden(Source->FHidden);
    SetIsMainMenu(Source->FIsMainMenu);
    FItemLinks->Assign(Source->FItemLinks, LookupByNameIn);
    SetNotDocking(Source->FNotDocking);
    SetOneOnRow(Source->FOneOnRow);
    SetRotateWhenVertical(Source->FRotateWhenVertical);
    SetRow(Source->FRow);
    SetWholeRow(Source->FWholeRow);
    TksDockControl *sourceDock = Source->FDockControl;
    // When the styles already agree, or the source has a user dock this bar lacks, the bar takes
    // the source's user dock, or none, which drops its own. Otherwise the source's docking style
    // is copied, and that also drops any user dock.
    if (Source->DockingStyle() == DockingStyle()
        || (sourceDock && !sourceDock->IsBuiltIn() && sourceDock != FDockControl))
        SetDockControl(sourceDock && !sourceDock->IsBuiltIn() ? sourceDock : nullptr);
    else
        SetDockingStyle(Source->DockingStyle());
    SetUseRecentItems(Source->FUseRecentItems);
    SetUseRestSpace(Source->FUseRestSpace);
    // The font is set before UseOwnFont, so a source without its own font leaves this bar with the
    // manager's font.
    if (Source->FUseOwnFont)
        SetFont(Source->FFont);
    SetUseOwnFont(Source->FUseOwnFont);
    SetVisible(Source->FVisible);
}

namespace {
// Gives every sub item shown in Links the links of the copy's sub item of the same name,
// then does the same for their links.
void ResetSubItems(TksBarItemLinks *Links, QWidget *Copy, QWidget *Form, QList<TksBarItemLinks *> &Done)
{
    // Done stops the walk on links already handled, so sub items that reach each other do not
    // recurse without end.
    if (!Links || Done.contains(Links))
        return;
    Done.append(Links);
    for (int i = 0; i < Links->Count(); ++i) {
        auto *sub = qobject_cast<TCustomksBarSubItem *>(Links->Items(i)->Item());
        if (!sub || sub->Name().isEmpty())
            continue;
        // Only direct children of the copy are searched, by the sub item's name.
        auto *source = Copy->findChild<TCustomksBarSubItem *>(sub->Name(), Qt::FindDirectChildrenOnly);
        if (!source)
            continue;
        sub->ItemLinks()->Assign(source->ItemLinks(), Form);
        sub->ItemLinks()->CopyRecentData(source->ItemLinks());
        ResetSubItems(sub->ItemLinks(), Copy, Form, Done);
    }
}

// The copy's manager counts only if it carries the same name as the live one.
TksBarManager *CopyManager(QWidget *Copy, const QString &Name)
{
    TksBarManager *manager = FindBarManager(Copy);
    return manager && manager->Name() == Name ? manager : nullptr;
}
} // namespace

// Resets only a predefined bar, one present when Loaded ran, that allows reset, under a manager
// that can reset. The source is the bar at the same index in a fresh design-time copy; without a
// copy or that index, nothing changes. The unique_ptr deletes the copy on return.
void TksBar::Reset()
{
    TksBarManager *manager = BarManager();
    if (!manager || !FIsPredefined || !FAllowReset || !manager->CanReset())
        return;
    std::unique_ptr<QWidget> copy(manager->CreateDesignTimeCopy());
    if (!copy)
        return;
    TksBarManager *copyManager = CopyManager(copy.get(), manager->Name());
    if (!copyManager || Index() >= copyManager->Bars()->Count())
        return;
    TksBar *source = copyManager->Bars()->Items(Index());
    QWidget *form = manager->OwnerForm();
    manager->DoBarBeforeReset(this);
    QList<TksBarItemLinks *> done;
    // A full reset copies every bar setting while the bar is hidden, then restores its visibility.
    // Otherwise only the links and recent-use data are replaced, under the bar's own lock.
    if (manager->UseFullReset()) {
        UnderManagerLock(manager, [&] {
            const bool visible = FVisible;
            SetVisible(false);
            Assign(source, form);
            FItemLinks->CopyRecentData(source->FItemLinks);
            ResetSubItems(FItemLinks, copy.get(), form, done);
            SetVisible(visible);
        });
    } else {
        const bool saved = FLockUpdate;
        SetLockUpdate(true);
        try {
            FItemLinks->Assign(source->FItemLinks, form);
            FItemLinks->CopyRecentData(source->FItemLinks);
            ResetSubItems(FItemLinks, copy.get(), form, done);
        } catch (...) {
            SetLockUpdate(saved);
            throw;
        }
        SetLockUpdate(saved);
    }
    manager->DoBarAfterReset(this);
}

void TksBar::ResetWithConfirmation()
{
    const QString text = Format(ksBarStrs::sksResetBar, {FCaption});
    // Cancel is the default button: a stray Enter keeps the user's changes.
    if (Application().MessageBox(text, Application().Title(), mtWarning, mbOK | mbCancel, mbCancel) == mrOk)
        Reset();
}

// [SECTION] TksBars

TksBars::TksBars(TksBarManager *ABarManager)
    : TOwnedCollection<TksBar>(ABarManager)
    , FBarManager(ABarManager)
{
    // Creates the four docks on the owner form, sides 1 to 4, and binds each to the manager by
    // setting its fields directly.
    QWidget *form = ABarManager->OwnerForm();
    for (int side = 1; side <= 4; ++side) {
        auto *dock = new TksDockControl(form);
        dock->FFormDockSide = side;
        dock->FBarManager = ABarManager;
        dock->setObjectName(QString());
        FDocks[side - 1] = dock;
        ABarManager->FDockControls.append(dock);
    }
}

TksBars::~TksBars()
{
    // Bars go before the docks that show them.
    BeginUpdate();
    // Bars are deleted from the end, inside BeginUpdate.
    while (Count() > 0)
        delete Items(Count() - 1);
    for (QPointer<TksDockControl> &dock : FDocks) {
        if (TksDockControl *d = dock.data()) {
            if (FBarManager)
                FBarManager->FDockControls.removeAll(d);
            // The manager pointer is cleared first, so the dock's destructor does not call
            // RemoveDockControl on the manager.
            d->FBarManager = nullptr;
            dock = nullptr;
            delete d;
        }
    }
}

// dsNone means floating and has no dock.
TksDockControl *TksBars::DockControls(TksBarDockingStyle Style) const
{
    if (Style == dsNone)
        return nullptr;
    return FDocks[int(Style) - 1];
}

// A newly added bar gets the manager for its links and the manager's font. OnBarAdd fires only
// outside loading.
void TksBars::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    auto *bar = qobject_cast<TksBar *>(Item);
    if (!bar)
        return;
    if (Action == cnAdded) {
        bar->FItemLinks->SetBarManager(FBarManager);
        bar->FFont = FBarManager->Font();
        if (!FBarManager->TComponent::IsLoading())
            Fire(FBarManager->OnBarAdd, FBarManager, bar);
    }
}

// [SECTION] Categories

TksBarManagerCategories::TksBarManagerCategories(TksBarManager *ABarManager)
    : QObject(ABarManager)
    , FBarManager(ABarManager)
{
    // Starts with a single category named Default. A record is made only when a category gets its
    // own setting; a null record means items always visible and a visible category.
    FStrings.append(ksBarStrs::sksDefaultCategory);
    FRecords.append(nullptr);
}

// Makes the record on first write.
TksBarManagerCategories::Record &TksBarManagerCategories::EnsureRecord(int Index)
{
    if (!FRecords[Index])
        FRecords[Index] = std::make_shared<Record>();
    return *FRecords[Index];
}

void TksBarManagerCategories::Changed()
{
    FBarManager->DesignerModified();
    FBarManager->ReportCustomizingFormChanged();
}

void TksBarManagerCategories::SetStrings(int Index, const QString &Value)
{
    if (Index < 0 || Index >= Count() || FStrings.at(Index) == Value)
        return;
    FStrings[Index] = Value;
    Changed();
}

// Replaces the names and drops every per-category setting. Item categories are not renumbered.
void TksBarManagerCategories::SetStringList(const QStringList &Value)
{
    FStrings = Value;
    FRecords = QList<std::shared_ptr<Record>>(Value.size());
    Changed();
}

int TksBarManagerCategories::Add(const QString &Value)
{
    Insert(Count(), Value);
    return Count() - 1;
}

// Leaves no category at all, unlike Delete, which restores Default when the last one goes.
void TksBarManagerCategories::Clear()
{
    FStrings.clear();
    FRecords.clear();
    Changed();
}

// Deletes the category's items, then moves every later item's category down by one. Example:
// deleting 1 of 0 to 3 deletes the items in 1 and turns 2 into 1 and 3 into 2. It is refused while
// FMoving is set.
void TksBarManagerCategories::Delete(int Index)
{
    if (Index < 0 || Index >= Count() || FMoving)
        return;
    QList<TksBarItem *> doomed;
    for (int i = 0; i < FBarManager->ItemCount(); ++i)
        if (FBarManager->Items(i)->Category() == Index)
            doomed.append(FBarManager->Items(i));
    for (TksBarItem *item : std::as_const(doomed))
        delete item;
    for (int i = 0; i < FBarManager->ItemCount(); ++i) {
        TksBarItem *item = FBarManager->Items(i);
        if (item->Category() > Index)
            item->SetCategoryData(item->Category() - 1);
    }
    FRecords.removeAt(Index);
    FStrings.removeAt(Index);
    // After Delete the list is never empty.
    if (FStrings.isEmpty()) {
        FStrings.append(ksBarStrs::sksDefaultCategory);
        FRecords.append(nullptr);
    }
    Changed();
}

// Items at or after Index move up by one so they keep their category. Appending touches no item.
void TksBarManagerCategories::Insert(int Index, const QString &Value)
{
    if (Index < 0 || Index > Count() || FMoving)
        return;
    if (Index < Count())
        for (int i = 0; i < FBarManager->ItemCount(); ++i) {
            TksBarItem *item = FBarManager->Items(i);
            if (item->Category() >= Index)
                item->SetCategoryData(item->Category() + 1);
        }
    FStrings.insert(Index, Value);
    FRecords.insert(Index, nullptr);
    Changed();
}

// Items of the two categories swap along with the names and settings.
void TksBarManagerCategories::Exchange(int A, int B)
{
    if (A < 0 || B < 0 || A >= Count() || B >= Count() || A == B)
        return;
    for (int i = 0; i < FBarManager->ItemCount(); ++i) {
        TksBarItem *item = FBarManager->Items(i);
        if (item->Category() == A)
            item->SetCategoryData(B);
        else if (item->Category() == B)
            item->SetCategoryData(A);
    }
    FStrings.swapItemsAt(A, B);
    FRecords.swapItemsAt(A, B);
    Changed();
}

// Items of From are parked on a value no category uses, those in between shift one step toward
// From, and then the parked items land on To. Example, From 1 and To 3: items of 1 are parked, 2
// becomes 1, 3 becomes 2, and the parked items become 3.
void TksBarManagerCategories::Move(int From, int To)
{
    if (From < 0 || To < 0 || From >= Count() || To >= Count() || From == To)
        return;
    constexpr int Parked = -1000;
    for (int i = 0; i < FBarManager->ItemCount(); ++i) {
        TksBarItem *item = FBarManager->Items(i);
        const int c = item->Category();
        if (c == From)
            item->SetCategoryData(Parked);
        else if (From < To && c > From && c <= To)
            item->SetCategoryData(c - 1);
        else if (From > To && c >= To && c < From)
            item->SetCategoryData(c + 1);
    }
    for (int i = 0; i < FBarManager->ItemCount(); ++i)
        if (FBarManager->Items(i)->Category() == Parked)
            FBarManager->Items(i)->SetCategoryData(To);
    // While set, Insert and Delete refuse to run.
    FMoving = true;
    FStrings.move(From, To);
    FRecords.move(From, To);
    FMoving = false;
    Changed();
}

// An out-of-range index gives ivNever, and a category without a record gives ivAlways.
TksBarItemVisible TksBarManagerCategories::ItemsVisible(int Index) const
{
    if (Index < 0 || Index >= Count())
        return ivNever;
    return FRecords.at(Index) ? FRecords.at(Index)->ItemsVisible : ivAlways;
}

bool TksBarManagerCategories::Visible(int Index) const
{
    if (Index < 0 || Index >= Count())
        return false;
    return FRecords.at(Index) ? FRecords.at(Index)->Visible : true;
}

void TksBarManagerCategories::SetItemsVisibleData(int Index, TksBarItemVisible Value)
{
    if (Index >= 0 && Index < Count())
        EnsureRecord(Index).ItemsVisible = Value;
}

void TksBarManagerCategories::SetVisibleData(int Index, bool Value)
{
    if (Index >= 0 && Index < Count())
        EnsureRecord(Index).Visible = Value;
}

// A Loaded value of 0 or more marks a setting read during loading, which the manager's Loaded
// applies afterwards.
bool TksBarManagerCategories::HasLoadedItemsVisible(int Index) const
{
    return Index >= 0 && Index < Count() && FRecords.at(Index) && FRecords.at(Index)->Loaded >= 0;
}

TksBarItemVisible TksBarManagerCategories::LoadedItemsVisible(int Index) const
{
    return HasLoadedItemsVisible(Index) ? TksBarItemVisible(FRecords.at(Index)->Loaded) : ivAlways;
}

void TksBarManagerCategories::SetLoadedItemsVisible(int Index, TksBarItemVisible Value)
{
    if (Index >= 0 && Index < Count())
        EnsureRecord(Index).Loaded = int(Value);
}

QList<int> TksBarManagerCategories::ItemsVisibles() const
{
    QList<int> result;
    for (int i = 0; i < Count(); ++i)
        result.append(int(ItemsVisible(i)));
    return result;
}

// Goes through the manager, so items follow the category. Values outside ivNever to ivAlways, and
// entries beyond the category count, are ignored.
void TksBarManagerCategories::SetItemsVisibles(const QList<int> &Values)
{
    for (int i = 0; i < std::min(Count(), int(Values.size())); ++i)
        if (Values.at(i) >= ivNever && Values.at(i) <= ivAlways)
            FBarManager->SetCategoryItemsVisible(i, TksBarItemVisible(Values.at(i)));
}

QList<bool> TksBarManagerCategories::Visibles() const
{
    QList<bool> result;
    for (int i = 0; i < Count(); ++i)
        result.append(Visible(i));
    return result;
}

// Only stores the flags; nothing else is told.
void TksBarManagerCategories::SetVisibles(const QList<bool> &Values)
{
    for (int i = 0; i < std::min(Count(), int(Values.size())); ++i)
        SetVisibleData(i, Values.at(i));
}

// [SECTION] Groups

TksBarGroup::TksBarGroup(QObject *AOwner)
    : TComponent(AOwner)
{
    // A group joins the manager of its owner form, or else the first manager. With none, it has no
    // manager and Index is -1.
    TksBarManager *manager = FindBarManager(qobject_cast<QWidget *>(AOwner));
    if (!manager && BarManagerList().Count() > 0)
        manager = BarManagerList().Items(0);
    FBarManager = manager;
    if (manager)
        manager->FGroups.append(this);
    // Renaming a group refreshes the customizing form.
    connect(this, &QObject::objectNameChanged, this, [this] {
        if (FBarManager)
            FBarManager->ReportCustomizingFormChanged();
    });
}

// Drops the free notifications of its members, then leaves its manager.
TksBarGroup::~TksBarGroup()
{
    Destroying();
    for (TComponent *member : std::as_const(FMembers))
        RemoveFreeNotification(member);
    FMembers.clear();
    if (FBarManager)
        FBarManager->RemoveGroup(this);
}

// Recursive: true when Group is a member or sits in a member group at any depth.
bool TksBarGroup::Contains(const TksBarGroup *Group) const
{
    for (TComponent *member : FMembers)
        if (auto *g = qobject_cast<TksBarGroup *>(member); g && (g == Group || g->Contains(Group)))
            return true;
    return false;
}

// Only items and groups may join, each once. A group that is this one, or contains it, is refused
// with an exception. Membership therefore has no cycles, which Contains and the recursive setters
// need in order to end.
void TksBarGroup::Add(TComponent *Member)
{
    if (!Member || FMembers.contains(Member))
        return;
    auto *group = qobject_cast<TksBarGroup *>(Member);
    if (!group && !qobject_cast<TksBarItem *>(Member))
        return;
    if (group && (group == this || group->Contains(this)))
        throw EksBarError(ksBarStrs::sksRecursiveGroups);
    FMembers.append(Member);
    FreeNotification(Member);
}

void TksBarGroup::Remove(TComponent *Member)
{
    if (FMembers.removeAll(Member) > 0)
        RemoveFreeNotification(Member);
}

// A deleted member leaves the list through its free notification.
void TksBarGroup::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FMembers.removeAll(AComponent);
}

// Walks a copy of the members, recursing into member groups, so changes to FMembers during the
// calls do not disturb the loop. Outside loading and destruction, the walk runs under the manager
// lock, so bars rebuild once.
void TksBarGroup::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    auto apply = [this, Value] {
        const QList<TComponent *> members = FMembers;
        for (TComponent *m : members) {
            if (auto *item = qobject_cast<TksBarItem *>(m))
                item->SetEnabled(Value);
            else if (auto *group = qobject_cast<TksBarGroup *>(m))
                group->SetEnabled(Value);
        }
    };
    if (FBarManager && !TComponent::IsLoading() && !IsDestroying())
        UnderManagerLock(FBarManager, apply);
    else
        apply();
}

// Same pattern as SetEnabled, for item visibility.
void TksBarGroup::SetVisible(TksBarItemVisible Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    auto apply = [this, Value] {
        const QList<TComponent *> members = FMembers;
        for (TComponent *m : members) {
            if (auto *item = qobject_cast<TksBarItem *>(m))
                item->SetVisible(Value);
            else if (auto *group = qobject_cast<TksBarGroup *>(m))
                group->SetVisible(Value);
        }
    };
    if (FBarManager && !TComponent::IsLoading() && !IsDestroying())
        UnderManagerLock(FBarManager, apply);
    else
        apply();
}

int TksBarGroup::Index() const
{
    return FBarManager ? int(FBarManager->FGroups.indexOf(const_cast<TksBarGroup *>(this))) : -1;
}

// Clamps to the group list. Example: with 3 groups, 7 becomes 2.
void TksBarGroup::SetIndex(int Value)
{
    if (!FBarManager)
        return;
    const int current = Index();
    Value = std::clamp(Value, 0, int(FBarManager->FGroups.size()) - 1);
    if (current >= 0 && current != Value)
        FBarManager->FGroups.move(current, Value);
}

QStringList TksBarGroup::ItemNames() const
{
    QStringList names;
    for (TComponent *m : FMembers)
        names.append(m->Name());
    return names;
}

// Names read during loading wait for Loaded, when the form's components exist.
void TksBarGroup::SetItemNames(const QStringList &Value)
{
    if (TComponent::IsLoading())
        FPendingNames = Value;
    else
        ResolveNames(Value);
}

// Matches names case-insensitively against the owner's direct children. Unknown names are skipped,
// and Add rejects components that are neither items nor groups.
void TksBarGroup::ResolveNames(const QStringList &Names)
{
    QObject *form = Owner();
    if (!form)
        return;
    for (const QString &name : Names) {
        for (QObject *child : form->children()) {
            auto *c = qobject_cast<TComponent *>(child);
            if (c && c->Name().compare(name, Qt::CaseInsensitive) == 0) {
                Add(c);
                break;
            }
        }
    }
}

void TksBarGroup::Loaded()
{
    TComponent::Loaded();
    const QStringList names = std::exchange(FPendingNames, {});
    ResolveNames(names);
}

// [SECTION] TksBarManager: creation and destruction

TksBarManager::TksBarManager(QObject *AOwner)
    : TComponent(AOwner)
{
    // A manager needs a widget owner, and a form may hold only one. Either failure sets FFailed
    // and throws before anything is registered.
    auto *form = qobject_cast<QWidget *>(AOwner);
    if (!form) {
        FFailed = true;
        throw EksBarError(ksBarStrs::sksBarManagerBadOwner);
    }
    if (FindBarManager(form)) {
        FFailed = true;
        throw EksBarError(ksBarStrs::sksBarManagerMoreThenOne);
    }
    FOwnerForm = form;
    // Registered in the process-wide list before its collections are built.
    BarManagerList().FList.append(this);
    FCategories = new TksBarManagerCategories(this);
    FBars = new TksBars(this);
    FPopupMenuLinkCollection = new TksBarPopupMenuLinks(this);
    ComputeInitialUseCount();
    FStyle = bmsEnhanced;
    FUseSystemFont = true;
    ApplySystemFont();
    FWaitForDockingTime = 21;
    WatchOwnerForm();
}

TksBarManager::~TksBarManager()
{
    // The manager goes with its form: the layout is saved while bars and docks still exist.
    SaveStoredLayouts();
    // The order is: customizing off, popup links, groups, bars (which delete the four form docks),
    // other docks detached, items, image lists, and the list entry last.
    Destroying();
    SetCustomizing(false);
    delete std::exchange(FPopupMenuLinkCollection, nullptr);
    while (!FGroups.isEmpty())
        delete FGroups.first();
    delete std::exchange(FBars, nullptr);
    // Docks the bars did not create only lose their manager; their parents keep them.
    for (TksDockControl *dock : std::as_const(FDockControls))
        dock->FBarManager = nullptr;
    FDockControls.clear();
    while (!FItems.isEmpty())
        delete FItems.last();
    SetImages(nullptr);
    SetLargeImages(nullptr);
    SetHotImages(nullptr);
    BarManagerList().FList.removeAll(this);
    delete std::exchange(FCategories, nullptr);
}

// Every bar, sub item and popup menu control is destroyed under the old host. Visible bars are
// then shown again under the new host; sub menus and popups are not reopened.
void TksBarManager::SetHost(IksBarManagerHost *Value)
{
    if (Value == FHost)
        return;
    for (int i = 0; i < FBars->Count(); ++i)
        FBars->Items(i)->HideControl();
    for (TksBarItem *item : std::as_const(FItems))
        if (auto *sub = qobject_cast<TCustomksBarSubItem *>(item))
            sub->ItemLinks()->DestroyBarControl();
    for (const QPointer<TksBarItemLinks> &links : std::as_const(FPopupMenuLinks))
        if (links)
            links->DestroyBarControl();
    FHost = Value;
    for (int i = 0; i < FBars->Count(); ++i)
        if (FBars->Items(i)->Visible())
            FBars->Items(i)->ShowControl();
}

void TksBarManager::AddPopupMenuLinks(TksBarItemLinks *Links)
{
    if (Links && !FPopupMenuLinks.contains(Links))
        FPopupMenuLinks.append(Links);
}

void TksBarManager::RemovePopupMenuLinks(TksBarItemLinks *Links)
{
    FPopupMenuLinks.removeAll(Links);
    FPopupMenuLinks.removeAll(QPointer<TksBarItemLinks>());
}

void TksBarManager::AddItem(TksBarItem *Item)
{
    if (FItems.contains(Item))
        return;
    FItems.append(Item);
    Item->FBarManager = this;
}

void TksBarManager::RemoveItem(TksBarItem *Item)
{
    FItems.removeAll(Item);
    RemoveTemporaryItem(Item);
    if (Item->FBarManager == this)
        Item->FBarManager = nullptr;
    if (FIsCustomizing && !IsDestroying())
        ReportCustomizingFormChanged();
}

void TksBarManager::AddDockControl(TksDockControl *Dock)
{
    if (!FDockControls.contains(Dock))
        FDockControls.append(Dock);
    Dock->FBarManager = this;
}

void TksBarManager::RemoveDockControl(TksDockControl *Dock)
{
    FDockControls.removeAll(Dock);
    if (Dock->FBarManager == this)
        Dock->FBarManager = nullptr;
}

void TksBarManager::RemoveGroup(TksBarGroup *Group)
{
    FGroups.removeAll(Group);
    if (Group->FBarManager == this)
        Group->FBarManager = nullptr;
    if (FIsCustomizing && !IsDestroying())
        ReportCustomizingFormChanged();
}

// A deleted image list is cleared from every role it fills.
void TksBarManager::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    TImageList **lists[3] = {&FImages, &FLargeImages, &FHotImages};
    for (int i = 0; i < 3; ++i)
        if (AComponent == *lists[i])
            *lists[i] = nullptr;
}

// [SECTION] TksBarManager: loading

void TksBarManager::SetLayoutLoader(TLayoutLoader Loader)
{
    LayoutLoader() = std::move(Loader);
}

void TksBarManager::SetDesignTimeBuilder(TDesignTimeBuilder Builder)
{
    DesignTimeBuilder() = std::move(Builder);
}

// Applies pending values in order: sub item links and item visibility, then per bar its links,
// dock control, docking style (only without a dock control) and visibility. Stored layouts are
// read next, unless designing or building a copy. Category item visibility read while loading
// comes last, then docks re-arrange once. Nothing is applied while the update lock is held.
void TksBarManager::Loaded()
{
    TComponent::Loaded();
    ++FReadCount;
    if (FLockUpdate)
        return;
    FBars->SetIsLoading(true);
    try {
        const QList<TksBarItem *> items = FItems;
        for (TksBarItem *item : items) {
            if (auto *sub = qobject_cast<TCustomksBarSubItem *>(item))
                sub->ItemLinks()->ApplyPendingData(true);
            item->ApplyPendingVisible();
        }
        for (int i = 0; i < FBars->Count(); ++i) {
            TksBar *bar = FBars->Items(i);
            // Bars present when loading ends are predefined; only these can be reset.
            bar->FIsPredefined = true;
            bar->FItemLinks->ApplyPendingData(true);
            bar->SetDockControl(bar->FPendingDockControl);
            if (!bar->FDockControl)
                bar->SetDockingStyle(bar->FPendingDockingStyle);
            bar->SetVisible(bar->FPendingVisible);
        }
        if (!IsDesigning() && !GlobalBuildingCopy()) {
            const TLayoutLoader load = LayoutLoader()
                ? LayoutLoader()
                : [](TksBarManager *M, bool Registry, const QString &Where) {
                      if (Registry)
                          M->LoadFromRegistry(Where);
                      else
                          M->LoadFromIniFile(Where);
                  };
            // The registry is read first, then the ini file.
            if (FStoreInRegistry)
                load(this, true, FRegistryPath);
            if (FStoreInIniFile)
                load(this, false, FIniFileName);
        }
    } catch (...) {
        FBars->SetIsLoading(false);
        throw;
    }
    FBars->SetIsLoading(false);
    for (int i = 0; i < FCategories->Count(); ++i)
        if (FCategories->HasLoadedItemsVisible(i))
            SetCategoryItemsVisible(i, FCategories->LoadedItemsVisible(i));
    NotifyDocks(dcRearrange);
}

// [SECTION] TksBarManager: properties

void TksBarManager::SetAutoDockColor(bool Value)
{
    if (FAutoDockColor == Value)
        return;
    FAutoDockColor = Value;
    NotifyDocks(dcRepaint);
}

TColor TksBarManager::DockColor() const
{
    // With AutoDockColor, the form's window palette colour is reported, while the stored
    // FDockColor stays as it was.
    if (FAutoDockColor && FOwnerForm)
        return QColorToColor(FOwnerForm->palette().color(QPalette::Window));
    return FDockColor;
}

void TksBarManager::SetDockColor(TColor Value)
{
    FDockColor = Value;
    FAutoDockColor = false;
    NotifyDocks(dcRepaint);
}

void TksBarManager::SetAutoHideEmptyBars(bool Value)
{
    if (FAutoHideEmptyBars == Value)
        return;
    FAutoHideEmptyBars = Value;
    if (!Value)
        for (int i = 0; i < FBars->Count(); ++i)
            FBars->Items(i)->FAutoHidden = false;
}

// With UseSystemFont, the manager takes the menu font whole. Otherwise, with Scaled, only the size
// follows it: in pixels if the menu font is pixel-sized, else in points. Bars with their own font
// are left alone.
void TksBarManager::ApplySystemFont()
{
    const QFont menuFont = SystemMenuFont();
    if (FUseSystemFont) {
        FFont = menuFont;
    } else if (FScaled) {
        if (menuFont.pixelSize() > 0)
            FFont.setPixelSize(menuFont.pixelSize());
        else
            FFont.setPointSizeF(menuFont.pointSizeF());
    }
    for (int i = 0; FBars && i < FBars->Count(); ++i)
        if (!FBars->Items(i)->FUseOwnFont)
            FBars->Items(i)->FFont = FFont;
    NotifyBarControls(bccFont);
}

void TksBarManager::SetScaled(bool Value)
{
    if (FScaled == Value)
        return;
    FScaled = Value;
    ApplySystemFont();
}

void TksBarManager::SetUseSystemFont(bool Value)
{
    FUseSystemFont = Value;
    if (Value)
        ApplySystemFont();
}

// Setting a font turns UseSystemFont off. FInFontChange refuses re-entry while the bars are
// updated.
void TksBarManager::SetFont(const QFont &Value)
{
    if (FInFontChange)
        return;
    FInFontChange = true;
    FUseSystemFont = false;
    FFont = Value;
    if (FScaled) {
        const QFont menuFont = SystemMenuFont();
        if (menuFont.pixelSize() > 0)
            FFont.setPixelSize(menuFont.pixelSize());
        else
            FFont.setPointSizeF(menuFont.pointSizeF());
    }
    for (int i = 0; i < FBars->Count(); ++i)
        if (!FBars->Items(i)->FUseOwnFont)
            FBars->Items(i)->FFont = FFont;
    FInFontChange = false;
    NotifyBarControls(bccFont);
}

// Widths below 2 are refused.
void TksBarManager::SetButtonArrowWidth(int Value)
{
    if (Value < 2 || Value == FButtonArrowWidth)
        return;
    FButtonArrowWidth = Value;
    NotifyBarControls(bccRebuild);
}

void TksBarManager::SetLargeButtonArrowWidth(int Value)
{
    if (Value < 2 || Value == FLargeButtonArrowWidth)
        return;
    FLargeButtonArrowWidth = Value;
    NotifyBarControls(bccRebuild);
}

QStringList TksBarManager::CategoryNames() const
{
    return FCategories->ToStringList();
}

void TksBarManager::SetCategoryNames(const QStringList &Value)
{
    FCategories->SetStringList(Value);
}

QList<int> TksBarManager::CategoriesItemsVisibles() const
{
    return FCategories->ItemsVisibles();
}

void TksBarManager::SetCategoriesItemsVisibles(const QList<int> &Value)
{
    FCategories->SetItemsVisibles(Value);
}

QList<bool> TksBarManager::CategoriesVisibles() const
{
    return FCategories->Visibles();
}

void TksBarManager::SetCategoriesVisibles(const QList<bool> &Value)
{
    FCategories->SetVisibles(Value);
}

QVariantList TksBarManager::CategoriesItemsVisiblesVariant() const
{
    QVariantList result;
    for (int v : FCategories->ItemsVisibles())
        result.append(v);
    return result;
}

void TksBarManager::SetCategoriesItemsVisiblesVariant(const QVariantList &Value)
{
    QList<int> values;
    for (const QVariant &v : Value)
        values.append(v.toInt());
    FCategories->SetItemsVisibles(values);
}

QVariantList TksBarManager::CategoriesVisiblesVariant() const
{
    QVariantList result;
    for (bool v : FCategories->Visibles())
        result.append(v);
    return result;
}

void TksBarManager::SetCategoriesVisiblesVariant(const QVariantList &Value)
{
    QList<bool> values;
    for (const QVariant &v : Value)
        values.append(v.toBool());
    FCategories->SetVisibles(values);
}

// The order is left, right, top, bottom: widths for the side docks, heights for top and bottom.
QList<int> TksBarManager::DockControlHeights() const
{
    auto size = [this](TksBarDockingStyle s, bool width) {
        TksDockControl *dock = FBars->DockControls(s);
        return dock ? (width ? dock->width() : dock->height()) : 0;
    };
    return {size(dsLeft, true), size(dsRight, true), size(dsTop, false), size(dsBottom, false)};
}

// Missing entries leave their docks unchanged, and negative values become 0.
void TksBarManager::SetDockControlHeights(const QList<int> &Value)
{
    const TksBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
    for (int i = 0; i < std::min(4, int(Value.size())); ++i) {
        TksDockControl *dock = FBars->DockControls(order[i]);
        if (!dock)
            continue;
        const int v = std::max(0, Value.at(i));
        if (order[i] == dsLeft || order[i] == dsRight)
            dock->resize(v, dock->height());
        else
            dock->resize(dock->width(), v);
    }
}

QVariantList TksBarManager::DockControlHeightsVariant() const
{
    QVariantList result;
    for (int v : DockControlHeights())
        result.append(v);
    return result;
}

void TksBarManager::SetDockControlHeightsVariant(const QVariantList &Value)
{
    QList<int> values;
    for (const QVariant &v : Value)
        values.append(v.toInt());
    SetDockControlHeights(values);
}

void TksBarManager::SetFlatCloseButton(bool Value)
{
    if (FFlatCloseButton == Value)
        return;
    FFlatCloseButton = Value;
    if (FMainMenuBar)
        FMainMenuBar->Rebuild(bccRepaint);
}

void TksBarManager::SetShowCloseButton(bool Value)
{
    if (FShowCloseButton == Value)
        return;
    FShowCloseButton = Value;
    if (FMainMenuBar)
        FMainMenuBar->Rebuild();
}

// Which is 0 for Images, 1 for LargeImages and 2 for HotImages, and picks the connection kept for
// that role.
void TksBarManager::SetImageList(TImageList *&Field, TImageList *Value, int Which)
{
    if (Field == Value)
        return;
    TImageList *old = Field;
    Field = Value;
    // The role's old connection goes first, so a list that left this role no longer triggers it.
    disconnect(FImageListConnections[Which]);
    // One list may fill several roles; it stays watched while it fills any.
    if (old && old != FImages && old != FLargeImages && old != FHotImages)
        RemoveFreeNotification(old);
    if (Value) {
        FreeNotification(Value);
        // The signal leaves the list's OnChange to its owner.
        FImageListConnections[Which]
            = connect(Value, &TImageList::ImagesChanged, this, [this, Which] { ImageListChanged(Which); });
    }
    ImageListChanged(Which);
}

// Under the lock, only items using the changed role are told: items with an image index for the
// normal list, large-image users for 1, hot-image users for 2.
void TksBarManager::ImageListChanged(int Which)
{
    if (TComponent::IsLoading() || IsDestroying())
        return;
    UnderManagerLock(this, [&] {
        const QList<TksBarItem *> items = FItems;
        for (TksBarItem *item : items) {
            if (Which == 0 && item->ImageIndex() >= 0)
                item->GlyphChanged();
            else if (Which == 1 && item->UsesLargeImages())
                item->LargeGlyphChanged();
            else if (Which == 2 && item->UsesHotImages())
                item->HotGlyphChanged();
        }
    });
}

void TksBarManager::SetImages(TImageList *Value)
{
    SetImageList(FImages, Value, 0);
}

void TksBarManager::SetLargeImages(TImageList *Value)
{
    SetImageList(FLargeImages, Value, 1);
}

void TksBarManager::SetHotImages(TImageList *Value)
{
    SetImageList(FHotImages, Value, 2);
}

void TksBarManager::SetImageListBkColor(TColor Value)
{
    if (FImageListBkColor == Value)
        return;
    FImageListBkColor = Value;
    NotifyBarControls(bccImages);
}

void TksBarManager::SetLargeIcons(bool Value)
{
    if (FLargeIcons == Value)
        return;
    FLargeIcons = Value;
    DesignerModified();
    ReportCustomizingFormChanged();
    NotifyBarControls(bccRebuild);
}

// The smallest n with n*(100-p)/100 at least 1 in integer division. Example: p = 70 gives 4, as
// 90/100 is 0 and 120/100 is 1; p = 0 gives 1; p of 100 gives 0.
void TksBarManager::ComputeInitialUseCount()
{
    if (FMostRecentItemsPercents >= 100) {
        FInitialUseCount = 0;
        return;
    }
    int n = 1;
    while (n * (100 - FMostRecentItemsPercents) / 100 <= 0)
        ++n;
    FInitialUseCount = n;
}

void TksBarManager::SetMostRecentItemsPercents(int Value)
{
    FMostRecentItemsPercents = std::clamp(Value, 0, 100);
    ComputeInitialUseCount();
}

void TksBarManager::SetStretchGlyphs(bool Value)
{
    if (FStretchGlyphs == Value)
        return;
    FStretchGlyphs = Value;
    NotifyBarControls(bccRepaint);
}

void TksBarManager::SetStyle(TksBarManagerStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    NotifyBarControls(bccStyle);
    ReportCustomizingFormChanged();
}

void TksBarManager::SetSunkenBorder(bool Value)
{
    if (FSunkenBorder == Value)
        return;
    FSunkenBorder = Value;
    NotifyDocks(dcRepaint);
}

void TksBarManager::SetWaitForDockingTime(int Value)
{
    if (Value >= 0)
        FWaitForDockingTime = Value;
}

// Doubled for large icons, then made odd, and the flat style takes one off. Example: 5 with large
// icons gives 10, then 11, or 10 when flat.
int TksBarManager::DropDownArrowWidth() const
{
    int w = FButtonArrowWidth * (FLargeIcons ? 2 : 1);
    if (w % 2 == 0)
        ++w;
    return FStyle == bmsFlat ? w - 1 : w;
}

int TksBarManager::BorderMetric() const
{
    return FStyle == bmsStandard ? 2 : 1;
}

int TksBarManager::GripMetric() const
{
    return FStyle == bmsStandard ? 9 : 6;
}

int TksBarManager::SeparatorMetric() const
{
    switch (FStyle) {
    case bmsStandard:
        return 2;
    case bmsEnhanced:
        return 12;
    default:
        return 8;
    }
}

bool TksBarManager::ShowRecentItemsFirst() const
{
    return FStyle != bmsStandard && FMenusShowRecentItemsFirst;
}

// [SECTION] TksBarManager: items, bars, categories

void TksBarManager::MoveItem(int From, int To)
{
    if (From < 0 || To < 0 || From >= FItems.size() || To >= FItems.size())
        return;
    FItems.move(From, To);
    DesignerModified();
}

void TksBarManager::ExchangeItems(int A, int B)
{
    if (A < 0 || B < 0 || A >= FItems.size() || B >= FItems.size())
        return;
    FItems.swapItemsAt(A, B);
    DesignerModified();
}

TksBarItem *TksBarManager::ItemByName(const QString &AName) const
{
    for (TksBarItem *item : FItems)
        if (item->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

TksBar *TksBarManager::BarByCaption(const QString &ACaption) const
{
    for (int i = 0; i < FBars->Count(); ++i)
        if (FBars->Items(i)->Caption() == ACaption)
            return FBars->Items(i);
    return nullptr;
}

TksBar *TksBarManager::BarByName(const QString &AName) const
{
    for (int i = 0; i < FBars->Count(); ++i)
        if (FBars->Items(i)->Name() == AName)
            return FBars->Items(i);
    return nullptr;
}

int TksBarManager::ItemsByCategory(int Category, QList<TksBarItem *> &List) const
{
    List.clear();
    if (Category < 0 || Category >= FCategories->Count())
        return 0;
    for (TksBarItem *item : FItems)
        if (item->Category() == Category)
            List.append(item);
    return int(List.size());
}

// At run time, items not actually visible or hidden in customizing are dropped. In design, every
// item of the category is listed.
int TksBarManager::VisibleItemsByCategory(int Category, QList<TksBarItem *> &List) const
{
    ItemsByCategory(Category, List);
    if (!IsDesigning())
        List.removeIf(
            [](TksBarItem *item) { return !item->IsActuallyVisible() || item->HiddenInCustomizing(); });
    return int(List.size());
}

TksBarItemVisible TksBarManager::CategoryItemsVisible(int Index) const
{
    return FCategories->ItemsVisible(Index);
}

// While loading, the value is only recorded for Loaded. Otherwise, only items whose visibility
// still equals the category's old value follow, so items set on their own keep it. With
// AutoHideEmptyBars at run time, bars emptied by the change are hidden and marked FAutoHidden, and
// auto-hidden bars that gain items come back.
void TksBarManager::SetCategoryItemsVisible(int Index, TksBarItemVisible Value)
{
    if (Index < 0 || Index >= FCategories->Count())
        return;
    if (TComponent::IsLoading()) {
        FCategories->SetLoadedItemsVisible(Index, Value);
        return;
    }
    const TksBarItemVisible old = FCategories->ItemsVisible(Index);
    FCategories->SetItemsVisibleData(Index, Value);
    const bool designing = IsDesigning();
    const bool autoHide = !designing && FAutoHideEmptyBars;
    QList<TksBar *> emptyBefore;
    if (autoHide)
        for (int i = 0; i < FBars->Count(); ++i)
            if (FBars->Items(i)->ItemLinks()->AvailableLinks().isEmpty())
                emptyBefore.append(FBars->Items(i));
    auto body = [&] {
        QList<TksBarItem *> items;
        ItemsByCategory(Index, items);
        if (Value == ivAlways)
            std::reverse(items.begin(), items.end());
        // QPointer copies, so an item deleted by an earlier SetVisible is skipped.
        for (const QPointer<TksBarItem> item : items)
            if (item && item->Visible() == old)
                item->SetVisible(Value);
        if (!autoHide)
            return;
        for (int i = 0; i < FBars->Count(); ++i) {
            TksBar *bar = FBars->Items(i);
            const bool empty = bar->ItemLinks()->AvailableLinks().isEmpty();
            // Only a bar on screen is hidden (and later brought back): a bar the user closed
            // stays closed.
            if (Value == ivNever && empty && !emptyBefore.contains(bar) && bar->Visible()) {
                bar->SetVisible(false);
                bar->FAutoHidden = true;
            } else if (Value == ivAlways && !empty && bar->FAutoHidden) {
                bar->SetVisible(true);
                bar->FAutoHidden = false;
            }
        }
    };
    if (designing)
        body();
    else
        UnderManagerLock(this, body);
    if (Value != old)
        DesignerModified();
}

bool TksBarManager::CategoryVisible(int Index) const
{
    return FCategories->Visible(Index);
}

void TksBarManager::SetCategoryVisible(int Index, bool Value)
{
    if (Index < 0 || Index >= FCategories->Count() || FCategories->Visible(Index) == Value)
        return;
    FCategories->SetVisibleData(Index, Value);
    DesignerModified();
}

// Maps the N-th visible category to its index. Example: with 0 hidden and 1, 2 visible, N = 1
// gives 2. In design, N is returned unchanged, and an N out of range gives -1.
int TksBarManager::VisibleCategoryIndex(int N) const
{
    if (IsDesigning())
        return N;
    for (int i = 0; i < FCategories->Count(); ++i)
        if (FCategories->Visible(i) && N-- == 0)
            return i;
    return -1;
}

// The new group picks a manager from its owner form in its constructor. If that is not this
// manager, it is moved here.
TksBarGroup *TksBarManager::AddGroup()
{
    auto *group = new TksBarGroup(FOwnerForm.data());
    if (group->FBarManager != this) {
        if (group->FBarManager)
            group->FBarManager->FGroups.removeAll(group);
        group->FBarManager = this;
        FGroups.append(group);
    }
    return group;
}

// The bar's own NotDocking set wins. Otherwise an absent or built-in dock consults the manager's
// set, and a user dock its own CanDock.
bool TksBarManager::CanDocking(TksBar *Bar, TksBarDockingStyle Style, TksDockControl *DockControl)
{
    bool result;
    if (Bar && InDockingStyles(Bar->NotDocking(), Style))
        result = false;
    else if (!DockControl || DockControl->IsBuiltIn())
        result = !InDockingStyles(FNotDocking, Style);
    else
        result = DockControl->CanDock(Bar);
    if (OnDocking)
        OnDocking(Bar, Style, DockControl, result);
    return result;
}

// [SECTION] TksBarManager: redraw lock and notifications

void TksBarManager::SetLockUpdate(bool Value)
{
    if (FLockUpdate == Value)
        return;
    FLockUpdate = Value;
    NotifyDocks(Value ? dcBeginUpdate : dcEndUpdate);
    // Docked bars get the flag directly, without rebuilding each. Floating bars go through their
    // own SetLockUpdate, which rebuilds each of them on release.
    for (int i = 0; i < FBars->Count(); ++i) {
        TksBar *bar = FBars->Items(i);
        if (bar->DockingStyle() != dsNone)
            bar->FLockUpdate = Value;
        else
            bar->SetLockUpdate(Value);
    }
    if (Value)
        return;
    // Rebuild every docked bar first and re-arrange each dock once at the end: re-arranging
    // a dock per rebuilt bar would cost the square of the number of bars.
    {
        // Set only for the loop below; the previous value comes back when the block ends.
        const QScopedValueRollback rebuilding(FRebuildingDockedBars, true);
        for (int i = 0; i < FBars->Count(); ++i) {
            TksBar *bar = FBars->Items(i);
            if (bar->DockingStyle() != dsNone && bar->Control())
                bar->Rebuild();
        }
    }
    NotifyDocks(dcRearrange);
}

// Reaches the host only while designing, and not while loading or being destroyed.
void TksBarManager::DesignerModified()
{
    if (TComponent::IsLoading() || IsDestroying() || !IsDesigning())
        return;
    if (FHost)
        FHost->DesignerModified();
}

void TksBarManager::ReportCustomizingFormChanged()
{
    if (FHost && !IsDestroying())
        FHost->CustomizingFormChanged();
}

void TksBarManager::NotifyBarControls(TksBarControlChange Change)
{
    if (!FBars)
        return;
    for (int i = 0; i < FBars->Count(); ++i)
        FBars->Items(i)->Rebuild(Change);
}

void TksBarManager::NotifyDocks(TksDockChange Change)
{
    if (!FHost || IsDestroying())
        return;
    const QList<TksDockControl *> docks = FDockControls;
    for (TksDockControl *dock : docks)
        FHost->DockChanged(dock, Change);
}

// [SECTION] TksBarManager: toolbar list and customizing

void TksBarManager::FillToolbarsList(TksBarItemLinks *Links)
{
    // Adds one checked temporary button per closable, non-main, non-hidden bar, tagged with the
    // bar's index. Then, when customizing is possible, a Customize button tagged 1000 opens a new
    // group. The handler holds a weak pointer, so a click after the manager is gone does nothing.
    if (!Links)
        return;
    auto handler = [self = QPointer<TksBarManager>(this)](QObject *Sender) {
        if (self)
            self->ToolbarsListClick(Sender);
    };
    for (int i = 0; i < FBars->Count(); ++i) {
        TksBar *bar = FBars->Items(i);
        if (!bar->AllowClose() || bar->IsMainMenu() || bar->Hidden())
            continue;
        if (bar->Control() && !bar->Control()->AllowsClose())
            continue;
        auto *button = new TksBarButton(FOwnerForm.data());
        button->SetBarManager(this);
        AddTemporaryItem(button);
        button->SetCaption(bar->Caption());
        button->SetTag(i);
        button->SetButtonStyle(bsChecked);
        button->SetDown(bar->Visible());
        button->OnClick = handler;
        Links->Add()->SetItem(button);
    }
    // OnShowToolbarsPopup sees the bar buttons before the Customize button is added.
    DoShowToolbarsPopup(Links);
    if (FCanCustomize && (!FHost || FHost->CanShowCustomizingForm())) {
        auto *button = new TksBarButton(FOwnerForm.data());
        button->SetBarManager(this);
        AddTemporaryItem(button);
        button->SetCaption(ksBarStrs::sksCustomize);
        // Disabled while any manager is customizing.
        button->SetEnabled(!CustomizingManager());
        button->SetTag(1000);
        button->OnClick = handler;
        TksBarItemLink *link = Links->Add();
        link->SetItem(button);
        link->SetBeginGroup(true);
    }
}

// Tag 1000 starts customizing. Any other tag is a bar index whose visibility is toggled, and an
// index out of range is ignored.
void TksBarManager::ToolbarsListClick(QObject *Sender)
{
    auto *button = qobject_cast<TksBarButton *>(Sender);
    if (!button)
        return;
    if (button->Tag() == 1000) {
        SetCustomizing(true);
        return;
    }
    const int index = int(button->Tag());
    if (index >= 0 && index < FBars->Count())
        FBars->Items(index)->SetVisible(!FBars->Items(index)->Visible());
}

// Only one manager customizes at a time, so a second start is ignored. Item controls are freed,
// lists refreshed for the new mode, and controls recreated. Starting disables every enabled
// manager form; ending re-enables only the forms that start disabled.
void TksBarManager::SetCustomizing(bool Value)
{
    if (Value == FIsCustomizing)
        return;
    if (Value && CustomizingManager())
        return;
    if (IsDestroying()) {
        // The form is going with its bars: only the mode and the other forms are restored.
        FIsCustomizing = false;
        CustomizingManager() = nullptr;
        for (const QPointer<QWidget> &form : std::as_const(DisabledForms()))
            if (form)
                form->setEnabled(true);
        DisabledForms().clear();
        emit CustomizingChanged(false);
        return;
    }
    // Menus close and item controls go before the mode flag changes, so controls are recreated for
    // the new mode.
    for (int i = 0; i < FBars->Count(); ++i) {
        TksBar *bar = FBars->Items(i);
        if (IksBarControl *control = bar->Control()) {
            control->BarControlChanged(bccCloseMenus);
            bar->ItemLinks()->FreeItemControls();
            control->BarControlChanged(bccFreeItemControls);
        }
    }
    FIsCustomizing = Value;
    CustomizingManager() = Value ? this : nullptr;
    for (int i = 0; i < FBars->Count(); ++i)
        FBars->Items(i)->ItemLinks()->RefreshLists();
    for (TksBarItem *item : std::as_const(FItems))
        if (auto *sub = qobject_cast<TCustomksBarSubItem *>(item))
            sub->ItemLinks()->RefreshLists();
    for (const QPointer<TksBarItemLinks> &links : std::as_const(FPopupMenuLinks))
        if (links)
            links->RefreshLists();
    for (int i = 0; i < FBars->Count(); ++i) {
        TksBar *bar = FBars->Items(i);
        if (IksBarControl *control = bar->Control()) {
            bar->ItemLinks()->CreateItemControls();
            control->BarControlChanged(bccCreateItemControls);
        }
    }
    if (Value) {
        Fire(OnShowCustomizingForm, this);
        DisabledForms().clear();
        const TksBarManagerList &list = BarManagerList();
        for (int i = 0; i < list.Count(); ++i) {
            QWidget *form = list.Items(i)->OwnerForm();
            if (form && form->isEnabled()) {
                form->setEnabled(false);
                DisabledForms().append(form);
            }
        }
        if (FHost)
            FHost->CustomizingModeChanged(true);
    } else {
        for (const QPointer<QWidget> &form : std::as_const(DisabledForms()))
            if (form)
                form->setEnabled(true);
        DisabledForms().clear();
        if (FHost && !IsDestroying())
            FHost->CustomizingModeChanged(false);
        Fire(OnHideCustomizingForm, this);
    }
    for (int i = 0; i < FBars->Count(); ++i)
        FBars->Items(i)->Rebuild(bccUpdateState);
    emit CustomizingChanged(Value);
}

// [SECTION] TksBarManager: resets

QWidget *TksBarManager::CreateDesignTimeCopy()
{
    // Returns null with no definition or no builder. GlobalBuildingCopy is restored to its saved
    // value, even when the builder throws, so a nested build leaves it set.
    const QString definition = DesignTimeDefinition();
    if (definition.isEmpty() || !DesignTimeBuilder())
        return nullptr;
    const bool saved = GlobalBuildingCopy();
    GlobalBuildingCopy() = true;
    FBuildingCopy = true;
    QWidget *copy = nullptr;
    try {
        copy = DesignTimeBuilder()(definition, Name());
    } catch (...) {
        GlobalBuildingCopy() = saved;
        FBuildingCopy = false;
        throw;
    }
    GlobalBuildingCopy() = saved;
    FBuildingCopy = false;
    if (copy)
        if (TksBarManager *manager = CopyManager(copy, Name())) {
            // The copy's manager stops storing layouts, so deleting the copy, whose destructor
            // saves layouts, writes nothing.
            manager->SetStoreInIniFile(false);
            manager->SetStoreInRegistry(false);
        }
    return copy;
}

// Copies recent-use data for each named sub item found in the copy, and for bars index by index up
// to the shorter list. Settings and links stay as they are.
void TksBarManager::ResetUsageData()
{
    if (!CanReset())
        return;
    UnderManagerLock(this, [this] {
        std::unique_ptr<QWidget> copy(CreateDesignTimeCopy());
        if (!copy)
            return;
        TksBarManager *source = CopyManager(copy.get(), Name());
        if (!source)
            return;
        for (TksBarItem *item : std::as_const(FItems)) {
            auto *sub = qobject_cast<TCustomksBarSubItem *>(item);
            if (!sub || sub->Name().isEmpty())
                continue;
            if (auto *from = qobject_cast<TCustomksBarSubItem *>(source->ItemByName(sub->Name())))
                sub->ItemLinks()->CopyRecentData(from->ItemLinks());
        }
        for (int i = 0; i < std::min(FBars->Count(), source->Bars()->Count()); ++i)
            FBars->Items(i)->ItemLinks()->CopyRecentData(source->Bars()->Items(i)->ItemLinks());
    });
}

// Reads the whole form and keeps its definition as the manager's design-time definition.
void TksBarManager::ReadForm(QWidget *Form, const QByteArray &Definition)
{
    TFormReader::Read(Form, Definition);
    if (TksBarManager *manager = FindBarManager(Form))
        manager->SetDesignTimeDefinition(QString::fromUtf8(Definition));
}

void TksBarManager::ReadForm(TksBarManager *Manager, const QByteArray &Definition)
{
    if (!Manager)
        return;
    TFormReader::Read(Manager, Definition);
    // Kept as it stands; the form definition the design-time copy is rebuilt from is made
    // from it on the first reset (most runs never reset, and making it costs a parse).
    Manager->FDesignTimeDefinition.clear();
    Manager->FManagerDefinition = Definition;
    Manager->FManagerDefinitionName = Manager->Name();
}

void TksBarManager::SetDesignTimeDefinition(const QString &Definition)
{
    FDesignTimeDefinition = Definition;
    FManagerDefinition.clear();
}

// Built on first use and then cached. The manager definition's properties become a manager child,
// named as when read, followed by its children, all wrapped in a form object. The manager
// definition is then cleared, so later calls return the cache.
QString TksBarManager::DesignTimeDefinition() const
{
    if (FManagerDefinition.isEmpty())
        return FDesignTimeDefinition;
    // A form holding the manager and its items.
    const QJsonObject root = QJsonDocument::fromJson(FManagerDefinition).object();
    QJsonObject manager;
    manager.insert(QStringLiteral("class"), QString::fromLatin1(TksBarManager::staticMetaObject.className()));
    manager.insert(QStringLiteral("name"), FManagerDefinitionName);
    manager.insert(QStringLiteral("properties"), root.value(QStringLiteral("properties")));
    QJsonArray children {manager};
    for (const QJsonValue &child : root.value(QStringLiteral("children")).toArray())
        children.append(child);
    QJsonObject form;
    form.insert(QStringLiteral("children"), children);
    FDesignTimeDefinition = QString::fromUtf8(QJsonDocument(form).toJson(QJsonDocument::Compact));
    FManagerDefinition.clear();
    return FDesignTimeDefinition;
}

void TksBarManager::ResetUsageDataWithConfirmation()
{
    // No is the default button: a stray Enter keeps the record.
    if (Application().MessageBox(
            ksBarStrs::sksResetUsageData, Application().Title(), mtWarning, mbYes | mbNo, mbNo)
        == mrYes)
        ResetUsageData();
}

// [SECTION] TksBarManager: triggers

void TksBarManager::DoClickItem(TksBarItem *Item)
{
    if (OnClickItem)
        OnClickItem(this, Item);
}

void TksBarManager::DoBarAfterReset(TksBar *Bar)
{
    Fire(OnBarAfterReset, this, Bar);
}

void TksBarManager::DoBarBeforeReset(TksBar *Bar)
{
    Fire(OnBarBeforeReset, this, Bar);
}

void TksBarManager::DoBarClose(TksBar *Bar)
{
    Fire(OnBarClose, this, Bar);
}

// Silent while the bar collection is loading.
void TksBarManager::DoBarDockingStyleChange(TksBar *Bar)
{
    if (FBars->IsLoading())
        return;
    Fire(OnBarDockingStyleChange, this, Bar);
    DesignerModified();
}

void TksBarManager::DoCloseButtonClick()
{
    Fire(OnCloseButtonClick, this);
}

void TksBarManager::DoHelpButtonClick()
{
    Fire(OnHelpButtonClick, this);
}

void TksBarManager::DoShowCustomizingPopup(TksBarItemLinks *Links)
{
    Fire(OnShowCustomizingPopup, this, Links);
}

void TksBarManager::DoShowToolbarsPopup(TksBarItemLinks *Links)
{
    Fire(OnShowToolbarsPopup, this, Links);
}

// [SECTION] The design-time copy from a form definition

namespace {
// The meta-object of the items a collection class holds.
const QMetaObject *CollectionItemClass(const QMetaObject *Collection)
{
    if (Collection->inherits(&TksBars::staticMetaObject))
        return &TksBar::staticMetaObject;
    if (Collection->inherits(&TksBarItemLinks::staticMetaObject))
        return &TksBarItemLink::staticMetaObject;
    return nullptr;
}

// Only the manager, groups and registered item classes go into a copy.
const QMetaObject *CopiedClass(const QString &ClassName)
{
    if (ClassName == QLatin1String(TksBarManager::staticMetaObject.className()))
        return &TksBarManager::staticMetaObject;
    if (ClassName == QLatin1String(TksBarGroup::staticMetaObject.className()))
        return &TksBarGroup::staticMetaObject;
    for (const TksBarItemRegistration &r : std::as_const(Registry()))
        if (ClassName == QLatin1String(r.ItemClass->className()))
            return r.ItemClass;
    return nullptr;
}

// Drops what the copy cannot or must not have: event handlers are not part of definitions
// anyway; references to components left out of the copy (dock controls, image lists, popup
// menus, actions) are removed so that the copy reads.
QJsonObject StripProperties(
    const QJsonObject &Properties, const QMetaObject *Class, const QSet<QString> &Kept)
{
    // Keeps only properties the class declares. Collection properties stay as arrays, each element
    // stripped for the collection's item class. Other object references stay only when they name a
    // copied component, compared in lower case; for example, a reference to a dock control that is
    // not copied is dropped.
    QJsonObject result;
    for (auto it = Properties.begin(); it != Properties.end(); ++it) {
        const int index = Class->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty property = Class->property(index);
        const QMetaType type = property.metaType();
        if (type.flags() & QMetaType::PointerToQObject) {
            const QMetaObject *target = type.metaObject();
            if (target && target->inherits(&TCollection::staticMetaObject)) {
                const QMetaObject *itemClass = CollectionItemClass(target);
                if (!itemClass || !it.value().isArray())
                    continue;
                QJsonArray items;
                for (const QJsonValue &v : it.value().toArray())
                    items.append(StripProperties(v.toObject(), itemClass, Kept));
                result.insert(it.key(), items);
                continue;
            }
            if (!it.value().isString() || !Kept.contains(it.value().toString().toLower()))
                continue;
        }
        result.insert(it.key(), it.value());
    }
    return result;
}

// Two passes. The first collects the lower-case names of copied components and checks that the
// named manager is among them, returning null otherwise. The second writes each copied component
// with stripped properties and reads the result into a new parentless widget, which the caller
// then owns.
QWidget *ReadDesignTimeCopy(const QString &Definition, const QString &ManagerName)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(Definition.toUtf8(), &error);
    // Malformed or non-object JSON throws EReadError with the parser's message.
    if (document.isNull() || !document.isObject())
        throw EReadError(Format("Error reading the design-time definition: %s", {error.errorString()}));
    const QJsonArray children = document.object().value(QStringLiteral("children")).toArray();
    QSet<QString> kept;
    bool hasManager = false;
    for (const QJsonValue &v : children) {
        const QJsonObject child = v.toObject();
        const QString className = child.value(QStringLiteral("class")).toString();
        if (!CopiedClass(className))
            continue;
        kept.insert(child.value(QStringLiteral("name")).toString().toLower());
        hasManager = hasManager
            || (className == QLatin1String(TksBarManager::staticMetaObject.className())
                && child.value(QStringLiteral("name")).toString() == ManagerName);
    }
    if (!hasManager)
        return nullptr;
    QJsonArray copied;
    for (const QJsonValue &v : children) {
        const QJsonObject child = v.toObject();
        const QMetaObject *meta = CopiedClass(child.value(QStringLiteral("class")).toString());
        if (!meta)
            continue;
        QJsonObject entry;
        entry.insert(QStringLiteral("class"), child.value(QStringLiteral("class")));
        entry.insert(QStringLiteral("name"), child.value(QStringLiteral("name")));
        entry.insert(QStringLiteral("properties"),
            StripProperties(child.value(QStringLiteral("properties")).toObject(), meta, kept));
        copied.append(entry);
    }
    QJsonObject root;
    root.insert(QStringLiteral("children"), copied);
    auto form = std::make_unique<QWidget>();
    TFormReader::Read(form.get(), root);
    return form.release();
}
} // namespace
