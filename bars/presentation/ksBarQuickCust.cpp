/*
 * Builds the temporary menus used in customizing: the toolbars popup, the per-link customizing
 * popup, and the quick bar's "Add or Remove Buttons" submenu. TksBarTemporaryPopup owns a
 * TksBarItemLinks, shows it as a menu through IksMenuWindow, and deletes itself later once it is
 * closed. The subclasses fill those links with temporary items made by TemporaryItem and freed by
 * FreeTemporaryItems. Each popup kind is tracked by a file-static QPointer, and Current() reports
 * it only while its menu is open. Install registers the quick item classes and their controls once
 * and installs AddCustomizingEntries as the quick bar's handler.
 */
#include "bars/presentation/ksBarQuickCust.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarHint.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Application.h"

#include <QTimer>

namespace {

QPointer<TksBarToolbarsPopup> &CurrentToolbarsPopup()
{
    // A QPointer, so a popup deleted by deleteLater reads as nullptr here.
    static QPointer<TksBarToolbarsPopup> current;
    return current;
}

QPointer<TksBarCustomizingPopup> &CurrentCustomizingPopup()
{
    static QPointer<TksBarCustomizingPopup> current;
    return current;
}

// A temporary item of Manager, owned by its form, freed by FreeTemporaryItems.
template<class T> T *TemporaryItem(TksBarManager *Manager, const QString &Caption)
{
    // The item is parented to the manager's form and also recorded as temporary, so
    // FreeTemporaryItems can free it.
    auto *item = new T(Manager->OwnerForm());
    item->SetBarManager(Manager);
    AddTemporaryItem(item);
    item->SetCaption(Caption);
    return item;
}

TksBarItemLink *AddLink(TksBarItemLinks *Links, TksBarItem *Item, bool BeginGroup = false)
{
    // New links are appended at the end, so the order of calls is the order of the menu.
    TksBarItemLink *link = Links->Add();
    link->SetItem(Item);
    link->SetBeginGroup(BeginGroup);
    return link;
}

// The check item of a link shows the link as the toolbar does.
class TksBarQuickCustItemControl : public TksBarButtonControl
{
public:
    using TksBarButtonControl::TksBarButtonControl;

    TksBarItemLink *Shown() const
    {
        // The shown link exists only when the item is a TksBarQuickCustItem with a link; otherwise
        // the base caption, no glyph and no image are used.
        auto *item = qobject_cast<TksBarQuickCustItem *>(Item());
        return item ? item->Link() : nullptr;
    }
    QString GetCaption() const override
    {
        TksBarItemLink *link = Shown();
        return link ? link->Caption() : TksBarButtonControl::GetCaption();
    }
    QPixmap GetGlyph() const override
    {
        TksBarItemLink *link = Shown();
        return link ? link->Glyph() : QPixmap();
    }
    int GetImageIndex() const override
    {
        TksBarItemLink *link = Shown();
        // An image index of -1 stands for no image when there is no link or the link has no item.
        return link && link->Item() ? link->Item()->ImageIndex() : -1;
    }
    // Checking an entry shows the change on the toolbar at once; the menu stays.
    bool ClosesMenu() const override { return false; }
};

class TksBarQuickCustExtButtonControl : public TksBarButtonControl
{
public:
    using TksBarButtonControl::TksBarButtonControl;
};

} // namespace

// [SECTION] TksBarQuickCustItem, TksBarQuickCustExtButton

TksBarQuickCustItem::TksBarQuickCustItem(QObject *AOwner)
    : TksBarButton(AOwner)
{
    // The checked style lets the down state show whether the link it mirrors is visible.
    SetButtonStyle(bsChecked);
}

void TksBarQuickCustItem::SetLink(TksBarItemLink *Value)
{
    FLink = Value;
    // The caption is copied when the link is bound and is not refreshed afterwards; the down state
    // mirrors the link's visibility.
    SetCaption(Value ? Value->Caption() : QString());
    SetDown(Value && Value->Visible());
}

void TksBarQuickCustItem::DoClick()
{
    if (FLink) {
        // For example, clicking the entry of a visible link hides it on the toolbar and then reads
        // the new state back, so the entry shows as unchecked.
        FLink->SetVisible(!FLink->Visible());
        SetDown(FLink && FLink->Visible());
    }
    // The base click runs after the toggle, so its handlers see the new visibility.
    TksBarButton::DoClick();
}

TksBarQuickCustExtButton::TksBarQuickCustExtButton(QObject *AOwner)
    : TksBarButton(AOwner)
{ }

void TksBarQuickCustExtButton::DoClick()
{
    // The manager and bar are held in QPointers before Close, so each action runs only if its
    // target still exists afterwards.
    QPointer<TksBarManager> manager = BarManager();
    QPointer<TksBar> bar = OwnerBar;
    TksBarQuickControl::Close();
    if (FKind == qkReset) {
        if (bar)
            bar->ResetWithConfirmation();
    } else if (manager) {
        manager->SetCustomizing(true);
    }
}

// [SECTION] TksBarTemporaryPopup

TksBarTemporaryPopup::TksBarTemporaryPopup(TksBarManager *Manager, TksLinksOwnerKind Kind)
    : FLinks(new TksBarItemLinks(Manager, this, Kind))
    , FManager(Manager)
{ }

TksBarTemporaryPopup::~TksBarTemporaryPopup()
{
    // The links are deleted before the temporary items they point at are freed.
    delete std::exchange(FLinks, nullptr);
    FreeTemporaryItems();
}

bool TksBarTemporaryPopup::IsOpen() const
{
    // A popup counts as open only while it is not marked closed and its links still have a bar
    // control.
    return !FClosed && FLinks && FLinks->BarControl();
}

void TksBarTemporaryPopup::Close()
{
    // When the links are shown as a submenu control, the menu system closes it and the OnClose
    // callback set in Open marks the popup closed.
    if (FLinks && FLinks->BarControl())
        if (auto *menu = dynamic_cast<TksBarSubMenuControl *>(FLinks->BarControl())) {
            TksMenuSystem::Instance().CloseMenu(menu);
            return;
        }
    // Otherwise the popup closes directly, at most once: Closed runs and deletion is deferred.
    if (!FClosed) {
        FClosed = true;
        Closed();
        deleteLater();
    }
}

bool TksBarTemporaryPopup::Open(const QPoint &Global, bool Animate)
{
    // With no manager or no links the popup deletes itself and returns false, and the Show
    // functions then return nullptr without storing it.
    if (!FManager || FLinks->Count() == 0) {
        FClosed = true;
        deleteLater();
        return false;
    }
    FLinks->CreateBarControl();
    auto *window = dynamic_cast<IksMenuWindow *>(FLinks->BarControl());
    // The created bar control must be a menu window; if it is not, the popup fails the same way.
    if (!window) {
        FClosed = true;
        deleteLater();
        return false;
    }
    TksMenuShowRequest request;
    request.Position = Global;
    request.Animate = Animate;
    request.OwnerWindow = FManager->OwnerForm();
    QPointer<TksBarTemporaryPopup> self(this);
    // A click closes the menu before its item runs: the links and items go once the event
    // is over.
    request.OnClose = [self] {
        // Returns early when the popup is already gone or was already closed through Close, so
        // Closed runs once.
        if (!self || self->FClosed)
            return;
        self->FClosed = true;
        self->Closed();
        self->deleteLater();
    };
    window->ShowMenu(request);
    return true;
}

// [SECTION] TksBarToolbarsPopup

TksBarToolbarsPopup::TksBarToolbarsPopup(TksBarManager *Manager)
    : TksBarTemporaryPopup(Manager, lokToolbarsPopup)
{ }

TksBarToolbarsPopup *TksBarToolbarsPopup::Current()
{
    TksBarToolbarsPopup *popup = CurrentToolbarsPopup();
    // A popup that is still alive but closed is not reported.
    return popup && popup->IsOpen() ? popup : nullptr;
}

TksBarToolbarsPopup *TksBarToolbarsPopup::Show(TksBarManager *Manager, const QPoint &Global)
{
    // No toolbars popup is shown while the manager is designing.
    if (!Manager || Manager->IsDesigning())
        return nullptr;
    // Every other menu, the quick bar and the hint are closed before the toolbars list is shown.
    TksMenuSystem::Instance().CloseAll();
    TksBarQuickControl::Close();
    TksBarHints::Instance().HideHint();
    auto *popup = new TksBarToolbarsPopup(Manager);
    Manager->FillToolbarsList(popup->FLinks);
    if (!popup->Open(Global, true))
        return nullptr;
    // Stored only after a successful Open, because a failed Open has already scheduled the popup's
    // deletion.
    CurrentToolbarsPopup() = popup;
    return popup;
}

// [SECTION] TksBarCustomizingPopup

TksBarCustomizingPopup::TksBarCustomizingPopup(TksBarItemLink *Link)
    : TksBarTemporaryPopup(Link->BarManager(), lokCustomizingPopup)
    , FLink(Link)
{ }

TksBarCustomizingPopup *TksBarCustomizingPopup::Current()
{
    TksBarCustomizingPopup *popup = CurrentCustomizingPopup();
    return popup && popup->IsOpen() ? popup : nullptr;
}

TksBarItemLink *TksBarCustomizingPopup::CustomizedLink()
{
    TksBarCustomizingPopup *popup = Current();
    // nullptr when no customizing popup is open; otherwise the popup's link, which may itself be
    // nullptr if that link was deleted.
    return popup ? popup->FLink.data() : nullptr;
}

TksBarCustomizingPopup *TksBarCustomizingPopup::Show(TksBarItemLink *Link, const QPoint &Global)
{
    TksBarManager *manager = Link ? Link->BarManager() : nullptr;
    // The link must have a manager and an item.
    if (!manager || !Link->Item())
        return nullptr;
    TksMenuSystem &menus = TksMenuSystem::Instance();
    // The menu that shows the link stays open; any other popup goes.
    if (TksBarCustomizingPopup *open = Current())
        open->Close();
    if (TksBarToolbarsPopup *open = TksBarToolbarsPopup::Current())
        open->Close();
    // If the root menu is visible it stays open, because the link may be shown in it; otherwise
    // every menu is closed.
    if (!menus.RootMenu() || !menus.RootMenu()->isVisible())
        menus.CloseAll();
    TksBarHints::Instance().HideHint();
    auto *popup = new TksBarCustomizingPopup(Link);
    popup->Fill();
    // The application's entries come last.
    manager->DoShowCustomizingPopup(popup->FLinks);
    if (!popup->Open(Global, false))
        return nullptr;
    CurrentCustomizingPopup() = popup;
    return popup;
}

TksBarItem *TksBarCustomizingPopup::Entry(TEntry Tag) const
{
    // Only temporary items are matched, so entries that the application added with the same tag
    // are never returned.
    for (int i = 0; FLinks && i < FLinks->Count(); ++i) {
        TksBarItem *item = FLinks->Items(i)->Item();
        if (item && IsTemporaryItem(item) && item->Tag() == Tag)
            return item;
    }
    return nullptr;
}

void TksBarCustomizingPopup::Fill()
{
    TksBarItemLink *link = FLink;
    TksBarManager *manager = FManager;
    if (!link || !manager)
        return;
    QPointer<TksBarCustomizingPopup> self(this);
    // The click handler checks the QPointer, so a click that arrives after the popup is deleted
    // does nothing.
    auto click = [self](QObject *Sender) {
        if (self)
            self->EntryClick(Sender);
    };
    // Captures by reference and is used only while Fill runs.
    auto button = [&](TEntry Tag, const QString &Caption, bool BeginGroup) {
        auto *b = TemporaryItem<TksBarButton>(manager, Caption);
        b->SetTag(Tag);
        b->OnClick = click;
        AddLink(FLinks, b, BeginGroup);
        return b;
    };
    // The menu order is Reset and Delete; Name begins a group; the four styles follow with Default
    // beginning a group; then Begin Group, and while designing also Visible and Most Recently
    // Used.
    button(ceReset, ksBarStrs::sksPopupReset, false);
    button(ceDelete, ksBarStrs::sksPopupDelete, false);

    auto *name = TemporaryItem<TksBarEdit>(manager, ksBarStrs::sksPopupName);
    name->SetTag(ceName);
    name->SetShowCaption(true);
    name->SetWidth(110);
    name->SetText(link->Caption());
    name->OnChange = [self](QObject *Sender) {
        if (self)
            self->NameChanged(Sender);
    };
    AddLink(FLinks, name, true);

    // The paint styles concern buttons only; for anything else the default one is shown.
    const bool isButton = qobject_cast<TksBarButton *>(link->Item()) != nullptr;
    const TksBarPaintStyle current = isButton ? link->PaintStyle() : psStandard;
    const struct
    {
        TEntry Tag;
        QString Caption;
        TksBarPaintStyle Style;
    } styles[] = {
        {ceDefaultStyle, ksBarStrs::sksPopupDefaultStyle, psStandard},
        {ceTextOnlyAlways, ksBarStrs::sksPopupTextOnlyAlways, psCaption},
        {ceTextOnlyInMenus, ksBarStrs::sksPopupTextOnlyInMenus, psCaptionInMenu},
        {ceImageAndText, ksBarStrs::sksPopupImageAndText, psCaptionGlyph},
    };
    for (const auto &s : styles) {
        // Example: a button link painted psCaption shows "Text Only (Always)" down. A link whose
        // item is not a button has all four style entries disabled, with Default down.
        TksBarButton *b = button(s.Tag, s.Caption, s.Tag == ceDefaultStyle);
        b->SetButtonStyle(bsChecked);
        b->SetGroupIndex(1);
        b->SetEnabled(isButton);
        b->SetDown(current == s.Style);
    }
    TksBarButton *group = button(ceBeginGroup, ksBarStrs::sksPopupBeginGroup, true);
    group->SetButtonStyle(bsChecked);
    TksBarItemLinks *links = link->Links();
    // The first visible link of its links cannot begin a group, so that entry is disabled for it.
    const bool first = links && !links->VisibleLinks().isEmpty() && links->VisibleLinks().first() == link;
    group->SetEnabled(!first);
    group->SetDown(link->StoredBeginGroup());
    if (manager->IsDesigning()) {
        TksBarButton *visible = button(ceVisible, ksBarStrs::sksPopupVisible, false);
        visible->SetButtonStyle(bsChecked);
        visible->SetDown(link->Visible());
        // The most-recently-used entry is offered only while designing and only when the manager's
        // style is not bmsStandard.
        if (manager->Style() != bmsStandard) {
            TksBarButton *recent = button(ceMostRecentlyUsed, ksBarStrs::sksPopupMostRecentlyUsed, false);
            recent->SetButtonStyle(bsChecked);
            recent->SetDown(link->MostRecentlyUsed());
        }
    }
}

void TksBarCustomizingPopup::EntryClick(QObject *Sender)
{
    // The entry runs after the menu closed (a click closes the menu first); the popup and its
    // link stay until the event is over.
    auto *entry = qobject_cast<TksBarItem *>(Sender);
    TksBarItemLink *link = FLink;
    if (!entry || !link)
        return;
    // The entry's tag selects the action; the name edit acts through NameChanged, so its case does
    // nothing here.
    switch (TEntry(entry->Tag())) {
    case ceReset:
        // Reset clears the link's user settings by setting an empty value.
        link->SetUserDefine({});
        break;
    case ceDelete:
        // The selection is cleared before the link is deleted, so customizing is not left with the
        // deleted link selected.
        if (TksBarCustomizing::Instance().SelectedLink() == link)
            TksBarCustomizing::Instance().ClearSelection();
        delete link;
        break;
    case ceDefaultStyle:
        link->SetUserPaintStyle(psStandard);
        break;
    case ceTextOnlyAlways:
        link->SetUserPaintStyle(psCaption);
        break;
    case ceTextOnlyInMenus:
        link->SetUserPaintStyle(psCaptionInMenu);
        break;
    case ceImageAndText:
        link->SetUserPaintStyle(psCaptionGlyph);
        break;
    case ceBeginGroup:
        // Toggles the stored flag, not the effective one, matching the down state that Fill gave
        // the entry.
        link->SetBeginGroup(!link->StoredBeginGroup());
        break;
    case ceVisible:
        link->SetVisible(!link->Visible());
        break;
    case ceMostRecentlyUsed:
        link->SetMostRecentlyUsed(!link->MostRecentlyUsed());
        break;
    case ceName:
        break;
    }
}

void TksBarCustomizingPopup::NameChanged(QObject *Sender)
{
    auto *edit = qobject_cast<TksBarEdit *>(Sender);
    QPointer<TksBarItemLink> link = FLink;
    if (!edit || !link)
        return;
    const QString text = edit->Text();
    // An empty name closes the popup and shows an error, and the link's caption is left unchanged.
    if (text.isEmpty()) {
        // The caption stays as it was.
        Close();
        Application().MessageBox(ksBarStrs::sksBlankName, Application().Title(), mtError, mbOK);
        return;
    }
    link->SetUserCaption(text);
}

void TksBarCustomizingPopup::Closed()
{
    TksBarCustomizing &customizing = TksBarCustomizing::Instance();
    // Closing the popup clears the customizing selection only if it is still this popup's link.
    if (FLink && customizing.SelectedLink() == FLink)
        customizing.ClearSelection();
}

// [SECTION] Quick customization

void TksBarQuickCustomization::FillAddRemoveMenu(TksBarItemLinks *Menu, TksBar *Owner)
{
    if (!Menu)
        return;
    // The menu is emptied from the back each time, so it is rebuilt from current state on every
    // popup.
    while (Menu->Count() > 0)
        delete Menu->Items(Menu->Count() - 1);
    TksBarManager *manager = Owner ? Owner->BarManager() : nullptr;
    if (!manager)
        return;
    for (TksBarItemLink *link : Owner->ItemLinks()->AvailableLinks()) {
        // A link whose item no control shows has nothing to check.
        if (!link->Item() || BarItemControlClass(link->Item()->metaObject()).isEmpty())
            continue;
        auto *check = TemporaryItem<TksBarQuickCustItem>(manager, link->Caption());
        check->SetLink(link);
        AddLink(Menu, check);
    }
    // The first extra entry begins a group: Reset takes that role, and Customize begins the group
    // only when Reset is absent.
    bool group = true;
    if (manager->CanReset() && Owner->IsPredefined() && Owner->AllowReset()) {
        auto *reset = TemporaryItem<TksBarQuickCustExtButton>(manager, ksBarStrs::sksResetToolbar);
        reset->SetKind(TksBarQuickCustExtButton::qkReset);
        reset->OwnerBar = Owner;
        AddLink(Menu, reset, true);
        group = false;
    }
    if (manager->CanCustomize() && manager->Host() && manager->Host()->CanShowCustomizingForm()) {
        auto *customize = TemporaryItem<TksBarQuickCustExtButton>(manager, ksBarStrs::sksCustomize);
        customize->SetKind(TksBarQuickCustExtButton::qkCustomize);
        customize->OwnerBar = Owner;
        // Customize is disabled while the manager is already customizing.
        customize->SetEnabled(!manager->IsCustomizing());
        AddLink(Menu, customize, group);
    }
}

void TksBarQuickCustomization::Install()
{
    // A function-local flag makes every call after the first do nothing, so the classes are
    // registered once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The quick items are made only by these menus: their classes are known from now on.
    RegisterBarItem(&TksBarQuickCustExtButton::staticMetaObject,
        QStringLiteral("TksBarQuickCustExtButtonControl"), false);
    RegisterBarItem(
        &TksBarQuickCustItem::staticMetaObject, QStringLiteral("TksBarQuickCustItemControl"), false);
    RegisterItemControlClass(QStringLiteral("TksBarQuickCustItemControl"),
        [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
            return new TksBarQuickCustItemControl(Link, Parent);
        });
    RegisterItemControlClass(QStringLiteral("TksBarQuickCustExtButtonControl"),
        [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
            return new TksBarQuickCustExtButtonControl(Link, Parent);
        });
    // From here on, each quick bar that Open builds gets the Add or Remove Buttons sub item from
    // AddCustomizingEntries.
    TksBarQuickControl::SetCustomizeLinksHandler(AddCustomizingEntries);
}

void TksBarQuickCustomization::AddCustomizingEntries(TksBarQuickControl *Quick, TksBarItemLinks *Links)
{
    TksBarControl *owner = Quick ? Quick->OwnerControl() : nullptr;
    TksBar *bar = owner ? owner->Bar() : nullptr;
    TksBarManager *manager = bar ? bar->BarManager() : nullptr;
    if (!manager || !Links)
        return;
    auto *sub = TemporaryItem<TksBarSubItem>(manager, ksBarStrs::sksAddRemoveButtons);
    // The sub item is disabled when the owner bar does not allow quick customizing.
    sub->SetEnabled(bar->AllowQuickCustomizing());
    QPointer<TksBar> ownerBar = bar;
    QPointer<TksBarSubItem> self = sub;
    // The QPointers let a popup that arrives after the bar or the sub item is gone do nothing;
    // otherwise the menu is refilled from the bar's current links on each popup.
    sub->OnPopup = [ownerBar, self](QObject *) {
        if (self && ownerBar)
            FillAddRemoveMenu(self->ItemLinks(), ownerBar);
    };
    AddLink(Links, sub, true);
    // Once the quick bar is gone, so are its temporary items.
    QObject::connect(Quick, &QObject::destroyed, qApp, [] { FreeTemporaryItems(); });
}
