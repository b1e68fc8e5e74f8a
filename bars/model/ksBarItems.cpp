/*
 * Implements the bar item model: the base item with its caption, hint, enabled, visible, glyph and
 * shortcut state, plus the buttons, edits, combos, sub items and container items built on it.
 * Setters store a value and, unless the item is loading, pass a change code to its links' controls
 * through NotifyControls and to the manager's host. Visibility changes create or destroy controls
 * and rebuild the bars under the manager's redraw lock. An item bound to a QAction copies the
 * action's values, and later follows only those still equal to the action's last snapshot. List
 * and container items insert generated links into another link collection on Expand and remove
 * them on Collapse.
 */
#include "bars/model/ksBarItems.h"

#include "bars/model/ksBar.h"
#include "platform/Application.h"

#include <QKeySequence>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace {
// A caption as a hint shows it: without its accelerator mark and its ellipsis.
QString StripCaption(QString s)
{
    // Only the first '&' and the first "..." are removed. "&Save..." becomes "Save", while
    // "&&Copy" becomes "&Copy".
    const int amp = int(s.indexOf(u'&'));
    if (amp >= 0)
        s.remove(amp, 1);
    const int dots = int(s.indexOf(QStringLiteral("...")));
    if (dots >= 0)
        s.remove(dots, 3);
    return s;
}

// This factory is shared by every custom combo. It stays empty until SetListFactory assigns one,
// and while it is empty DropDownWindow creates no list.
TksBarCustomCombo::TListFactory &ListFactory()
{
    static TksBarCustomCombo::TListFactory factory;
    return factory;
}

// True only for a link whose collection belongs to a bar rather than a sub item. A null link
// yields false.
bool LinkOnBar(const TksBarItemLink *Link)
{
    return Link && Link->Links() && Link->Links()->OwnerKind() == lokBar;
}

TksBarButton::TDropDownHandler &DropDownHandler()
{
    static TksBarButton::TDropDownHandler handler;
    return handler;
}

// Runs Body with the manager's redraw lock held, restoring it also on failure.
template<class F> void UnderLock(TksBarManager *Manager, F &&Body)
{
    // Without a manager, the body runs unlocked.
    if (!Manager) {
        Body();
        return;
    }
    // The previous lock state is restored rather than cleared, so a nested call leaves an outer
    // lock held.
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
} // namespace

// [SECTION] TksBarItem

TksBarItem::TksBarItem(QObject *AOwner)
    : TComponent(AOwner)
{
    // The item binds to the manager found on the owning widget, or else to the first registered
    // manager. If there is neither, it stays unbound.
    TksBarManager *manager = nullptr;
    if (auto *form = qobject_cast<QWidget *>(AOwner))
        manager = FindBarManager(form);
    if (!manager && BarManagerList().Count() > 0)
        manager = BarManagerList().Items(0);
    if (manager)
        manager->AddItem(this);
}

TksBarItem::~TksBarItem()
{
    // OnDestroy fires first, then the action is released, then every link is deleted. The loop
    // relies on each deleted link removing itself from FLinks; otherwise it would never end.
    Fire(OnDestroy, this);
    Destroying();
    SetAction(nullptr);
    while (!FLinks.isEmpty())
        delete FLinks.last();
    if (FBarManager)
        FBarManager->RemoveItem(this);
    RemoveTemporaryItem(this);
}

void TksBarItem::SetBarManager(TksBarManager *Value)
{
    // Rebinding goes through the old manager's RemoveItem and the new one's AddItem.
    // ManagerAssigned then lets subclasses follow, as sub items do with their link collection.
    if (Value == FBarManager)
        return;
    if (FBarManager)
        FBarManager->RemoveItem(this);
    if (Value)
        Value->AddItem(this);
    ManagerAssigned();
}

bool TksBarItem::IsLoading() const
{
    // A bound item follows its manager: the manager applies the pending values when its own
    // loading completes, which is before the items' Loaded() runs.
    return FBarManager ? FBarManager->TComponent::IsLoading() : TComponent::IsLoading();
}

void TksBarItem::SetAlign(TksBarItemAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    NotifyControls(iccAlign);
}

void TksBarItem::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    // The short hint (the text before '|') follows the caption while the hint is empty or still
    // equals the stripped old caption. Sub items and loading items are left alone. For example,
    // caption "&Open..." with hint "Open|Opens a file", set to "&Load", gives "Load|Opens a file".
    if (!qobject_cast<TCustomksBarSubItem *>(this) && !IsLoading()) {
        const int bar = int(FHint.indexOf(u'|'));
        const QString shortHint = bar >= 0 ? FHint.left(bar) : FHint;
        if (FHint.isEmpty() || shortHint == StripCaption(FCaption)) {
            const QString newShort = StripCaption(Value);
            FHint = bar >= 0 ? newShort + FHint.mid(bar) : newShort;
        }
    }
    FCaption = Value;
    if (!IsLoading())
        CaptionChanged();
}

void TksBarItem::SetCategory(int Value)
{
    // While loading, the value is stored unchecked, because the range check needs the manager's
    // categories. Afterwards, an unbound item or an out-of-range value is ignored without notice.
    if (IsLoading()) {
        FCategory = Value;
        return;
    }
    if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count())
        return;
    FCategory = Value;
    if (FBarManager->IsDesigning() && FBarManager->IsCustomizing())
        FBarManager->ReportCustomizingFormChanged();
    FBarManager->DesignerModified();
}

void TksBarItem::SetDescription(const QString &Value)
{
    if (FDescription == Value)
        return;
    FDescription = Value;
    if (FBarManager && FBarManager->IsDesigning())
        FBarManager->ReportCustomizingFormChanged();
}

bool TksBarItem::Enabled() const
{
    // During runtime customizing, any item with a category reports enabled so it can be picked.
    // FEnabled still holds the stored value.
    if (FBarManager && FBarManager->IsCustomizing() && !FBarManager->IsDesigning() && FCategory >= 0)
        return true;
    return FEnabled;
}

void TksBarItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (!IsLoading())
        EnabledChanged();
}

void TksBarItem::SetVisible(TksBarItemVisible Value)
{
    // While loading, the value is parked and ApplyPendingVisible applies it later, so
    // VisibleChanged never runs during loading. If the value is set twice, the last one wins.
    if (IsLoading()) {
        FPendingVisible = Value;
        FHasPendingVisible = true;
        return;
    }
    if (FVisible == Value)
        return;
    FVisible = Value;
    VisibleChanged();
}

void TksBarItem::ApplyPendingVisible()
{
    // The flag is cleared first, so a second call does nothing. An unchanged value causes no
    // rebuild.
    if (!FHasPendingVisible)
        return;
    FHasPendingVisible = false;
    if (FVisible == FPendingVisible)
        return;
    FVisible = FPendingVisible;
    VisibleChanged();
}

void TksBarItem::SetGlyph(const QPixmap &Value)
{
    FGlyph = Value;
    GlyphChanged();
}

void TksBarItem::SetImageIndex(int Value)
{
    // Values below -1 are rejected; -1 is the lowest accepted index.
    if (Value < -1 || Value == FImageIndex)
        return;
    FImageIndex = Value;
    GlyphChanged();
}

void TksBarItem::SetShortCut(int Value)
{
    if (FShortCut == Value)
        return;
    FShortCut = Value;
    if (!IsLoading())
        ShortCutChanged();
}

bool TksBarItem::IsActuallyVisible() const
{
    // An ivInCustomizing item shows only while its manager customizes or designs. An unbound one
    // never shows.
    if (FVisible == ivAlways)
        return true;
    return FVisible == ivInCustomizing && FBarManager
        && (FBarManager->IsCustomizing() || FBarManager->IsDesigning());
}

TksBarItemLink *TksBarItem::CurrentLink() const
{
    // Returns the first link whose control is active, or null when none is.
    for (TksBarItemLink *link : FLinks)
        if (link->Control() && link->Control()->IsActive())
            return link;
    return nullptr;
}

bool TksBarItem::HasControls() const
{
    return std::any_of(
        FLinks.begin(), FLinks.end(), [](TksBarItemLink *l) { return l->Control() != nullptr; });
}

void TksBarItem::Click(TksBarItemLink *ViaLink)
{
    // While customizing, items with a category read as enabled so that they can be picked
    // and dragged; a disabled command still never runs.
    if (!Enabled() || !FEnabled)
        return;
    // guard detects the item being deleted by a handler. The previous click link is restored
    // afterwards, so a nested click does not lose the outer one's link. A link generated by
    // expansion is reported as its container's link.
    QPointer<TksBarItem> guard(this);
    TksBarItemLink *previous = FClickItemLink;
    FClickItemLink = ViaLink && ViaLink->OriginalLink ? ViaLink->OriginalLink.data() : ViaLink;
    try {
        if (FBarManager)
            FBarManager->DoClickItem(this);
        if (guard)
            DoClick();
    } catch (const std::exception &e) {
        Application().ShowException(e);
    }
    if (guard)
        FClickItemLink = previous;
}

void TksBarItem::DirectClick()
{
    if (CanClick())
        Click(nullptr);
}

void TksBarItem::DoClick()
{
    // A user OnClick wins. The action is triggered directly when OnClick is absent or is the
    // handler DoActionChange installed, but never at design time.
    if (OnClick && !(FAction && FOnClickIsAction)) {
        OnClick(this);
        return;
    }
    if (FAction && !(FBarManager && FBarManager->IsDesigning()))
        FAction->trigger();
}

bool TksBarItem::CanAccelerate(const TksBarItemLink *) const
{
    return Enabled();
}

void TksBarItem::NotifyControls(
    TksItemControlChange Change, bool SkipUserDefined, TksBarUserDefine UserDefined)
{
    // The loop runs over a copy, so changes to FLinks made during notification do not disturb it.
    // With SkipUserDefined, links carrying the UserDefined flag are skipped, which keeps a
    // per-link caption or glyph override.
    const QList<TksBarItemLink *> links = FLinks;
    for (TksBarItemLink *link : links) {
        if (SkipUserDefined && link->UserDefine().testFlag(UserDefined))
            continue;
        link->NotifyControl(Change);
    }
    if (FBarManager && FBarManager->Host())
        FBarManager->Host()->ItemChanged(this, Change);
}

void TksBarItem::CaptionChanged()
{
    NotifyControls(iccCaption, true, udCaption);
    if (FBarManager && FBarManager->IsDesigning())
        FBarManager->ReportCustomizingFormChanged();
}

void TksBarItem::EnabledChanged()
{
    NotifyControls(iccEnabled);
}

void TksBarItem::GlyphChanged()
{
    NotifyControls(iccGlyph, true, udGlyph);
    if (FBarManager && FBarManager->IsDesigning())
        FBarManager->ReportCustomizingFormChanged();
}

void TksBarItem::ShortCutChanged()
{
    NotifyControls(iccShortCut);
    if (FBarManager && FBarManager->IsDesigning())
        FBarManager->ReportCustomizingFormChanged();
}

void TksBarItem::RefreshControls()
{
    for (TksBarItemLink *link : std::as_const(FLinks)) {
        IksBarControl *bar = link->BarControl();
        if (!link->Control())
            continue;
        // A control currently selected in its bar's menu mode is not repainted.
        if (bar && bar->InMenuMode() && bar->SelectedControl() == link->Control())
            continue;
        link->NotifyControl(iccRepaint);
    }
}

void TksBarItem::LayoutChanged()
{
    // Each link collection is rebuilt at most once, even when several links of this item share it.
    // Links without a control or bar are skipped, as is a link whose control is selected in menu
    // mode.
    QList<TksBarItemLinks *> done;
    for (TksBarItemLink *link : std::as_const(FLinks)) {
        IksBarControl *bar = link->BarControl();
        if (!link->Control() || !bar || done.contains(link->Links()))
            continue;
        if (bar->InMenuMode() && bar->SelectedControl() == link->Control())
            continue;
        done.append(link->Links());
        link->Links()->NotifyBarControl(bccRebuild);
    }
}

void TksBarItem::VisibleChanged()
{
    // At design time, links and controls stay as they are.
    if (FBarManager && FBarManager->IsDesigning())
        return;
    UnderLock(FBarManager, [this] {
        const QList<TksBarItemLink *> links = FLinks;
        const bool visible = IsActuallyVisible();
        // Showing clears the used mark, creates the control and then notifies it. Hiding notifies
        // first, moves the link to the recent end and destroys the control. Every collection
        // touched is rebuilt, all under one redraw lock.
        for (TksBarItemLink *link : links) {
            if (TksBarItemLinks *collection = link->Links())
                collection->RefreshLists();
            if (visible) {
                link->MarkUsed(false);
                link->CreateControl();
                link->NotifyControl(iccVisible);
            } else {
                link->MoveToRecentEnd();
                link->NotifyControl(iccVisible);
                link->DestroyControl();
            }
            if (TksBarItemLinks *collection = link->Links())
                collection->NotifyBarControl(bccRebuild);
        }
    });
    if (FBarManager && FBarManager->Host())
        FBarManager->Host()->ItemChanged(this, iccVisible);
}

void TksBarItem::Loaded()
{
    // After loading, the action fills only the fields still at their defaults, so values read from
    // the definition win.
    TComponent::Loaded();
    if (FAction)
        DoActionChange(FAction, true);
}

void TksBarItem::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

bool TksBarItem::IsActionHandler() const
{
    return FAction && FOnClickIsAction;
}

// [SECTION] Actions

void TksBarItem::SetAction(QAction *Value)
{
    if (Value == FAction)
        return;
    // The old connections are dropped before the pointer changes, so the previous action no longer
    // reaches this item. Clearing the action clears OnClick only if OnClick was the action's
    // handler.
    QObject::disconnect(FActionChanged);
    QObject::disconnect(FActionDestroyed);
    FAction = Value;
    if (!Value) {
        if (FOnClickIsAction) {
            OnClick = nullptr;
            FOnClickIsAction = false;
        }
        return;
    }
    // With CheckDefaults false, every value is copied from the action, overwriting the item's own
    // values, before the signals are connected.
    DoActionChange(Value, false);
    FActionChanged = QObject::connect(Value, &QAction::changed, this, &TksBarItem::ActionChanged);
    FActionDestroyed = QObject::connect(Value, &QObject::destroyed, this, &TksBarItem::ActionDestroyed);
}

void TksBarItem::ActionDestroyed()
{
    FAction = nullptr;
    if (FOnClickIsAction) {
        OnClick = nullptr;
        FOnClickIsAction = false;
    }
}

static int ActionShortCut(const QAction *A)
{
    const QKeySequence seq = A->shortcut();
    // Only the first key combination of the sequence is kept. An empty sequence gives 0, the value
    // DoActionChange treats as unset.
    return seq.isEmpty() ? 0 : seq[0].toCombined();
}

void TksBarItem::DoActionChange(QAction *A, bool CheckDefaults)
{
    if (!A)
        return;
    // With CheckDefaults, a field is taken from the action only while it still holds its default:
    // empty caption or hint, enabled, shortcut 0, ivAlways, or no OnClick.
    if (!CheckDefaults || FCaption.isEmpty())
        SetCaption(A->text());
    if (!CheckDefaults || FEnabled)
        SetEnabled(A->isEnabled());
    if (!CheckDefaults || FHint.isEmpty())
        SetHint(A->toolTip());
    if (!CheckDefaults || FShortCut == 0)
        SetShortCut(ActionShortCut(A));
    if (!CheckDefaults || FVisible == ivAlways)
        SetVisible(A->isVisible() ? ivAlways : ivNever);
    if (!CheckDefaults || !OnClick) {
        QPointer<QAction> action(A);
        // The handler holds a QPointer, so it does nothing once the action is deleted.
        OnClick = [action](QObject *) {
            if (action)
                action->trigger();
        };
        FOnClickIsAction = true;
    }
    // ActionChanged compares against this snapshot of the action's values.
    FActionValues
        = {A->text(), A->toolTip(), A->isChecked(), A->isEnabled(), A->isVisible(), ActionShortCut(A)};
}

void TksBarItem::ActionChanged()
{
    if (!FAction)
        return;
    QAction *A = FAction;
    const ActionSnapshot old = FActionValues;
    // Only values still equal between item and action before the change are linked.
    if (old.Text != A->text() && FCaption == old.Text)
        SetCaption(A->text());
    if (old.Enabled != A->isEnabled() && FEnabled == old.Enabled)
        SetEnabled(A->isEnabled());
    if (old.ToolTip != A->toolTip() && FHint == old.ToolTip)
        SetHint(A->toolTip());
    if (old.ShortCut != ActionShortCut(A) && FShortCut == old.ShortCut)
        SetShortCut(ActionShortCut(A));
    // Visibility is compared through ivAlways/ivNever, so an item set to ivInCustomizing no longer
    // follows the action.
    const TksBarItemVisible oldVisible = old.Visible ? ivAlways : ivNever;
    if (old.Visible != A->isVisible() && FVisible == oldVisible)
        SetVisible(A->isVisible() ? ivAlways : ivNever);
    if (auto *button = qobject_cast<TksBarButton *>(this))
        if (old.Checked != A->isChecked() && button->Down() == old.Checked)
            button->SetDown(A->isChecked());
    FActionValues
        = {A->text(), A->toolTip(), A->isChecked(), A->isEnabled(), A->isVisible(), ActionShortCut(A)};
}

void TksBarItem::AssignTo(QAction *A) const
{
    if (!A)
        return;
    A->setText(FCaption);
    A->setEnabled(Enabled());
    A->setToolTip(FHint);
    A->setShortcut(QKeySequence(FShortCut));
    // ivInCustomizing has no QAction counterpart, so the action's visibility is left unchanged.
    if (FVisible != ivInCustomizing)
        A->setVisible(FVisible == ivAlways);
    // A user handler is forwarded through triggered, and the guard skips it once the item is gone.
    // Each call adds another connection.
    if (OnClick && !FOnClickIsAction) {
        TNotifyEvent handler = OnClick;
        QPointer<const TksBarItem> self(this);
        QObject::connect(A, &QAction::triggered, A, [handler, self] {
            if (self)
                handler(const_cast<TksBarItem *>(self.data()));
        });
    }
}

// [SECTION] TksBarButton

TksBarButton::TksBarButton(QObject *AOwner)
    : TksBarItem(AOwner)
{ }

void TksBarButton::SetDropDownHandler(TDropDownHandler Handler)
{
    // Replaces the single handler that all buttons share.
    DropDownHandler() = std::move(Handler);
}

QList<TksBarButton *> TksBarButton::GroupButtons() const
{
    QList<TksBarButton *> result;
    if (!FBarManager)
        return result;
    // Collects every checked-style button of the manager with the same group index, this one
    // included.
    for (int i = 0; i < FBarManager->ItemCount(); ++i) {
        auto *b = qobject_cast<TksBarButton *>(FBarManager->Items(i));
        if (b && b->FButtonStyle == bsChecked && b->FGroupIndex == FGroupIndex)
            result.append(b);
    }
    return result;
}

void TksBarButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    // The flag is copied to every button that shares a nonzero group index, whatever its style.
    if (FGroupIndex == 0 || !FBarManager)
        return;
    for (int i = 0; i < FBarManager->ItemCount(); ++i)
        if (auto *b = qobject_cast<TksBarButton *>(FBarManager->Items(i)); b && b->FGroupIndex == FGroupIndex)
            b->FAllowAllUp = Value;
}

void TksBarButton::SetButtonStyle(TksBarButtonStyle Value)
{
    if (FButtonStyle == Value)
        return;
    FButtonStyle = Value;
    SetDown(false);
    if (!IsLoading())
        NotifyControls(iccState);
    if (FBarManager && FBarManager->IsDesigning())
        FBarManager->ReportCustomizingFormChanged();
}

void TksBarButton::SetGroupIndex(int Value)
{
    // Only checked-style buttons keep a group index; all others get 0.
    FGroupIndex = FButtonStyle == bsChecked ? Value : 0;
    // Definitions list properties in name order, so Down may already have been read.
    if (!IsReading())
        SetDown(false);
}

void TksBarButton::SetDown(bool Value)
{
    // Only a checked-style button can go down; any style can go up.
    if (FDown == Value || !(FButtonStyle == bsChecked || !Value))
        return;
    TksBarButton *released = nullptr;
    // Pressing a grouped button releases the first other pressed one, after this button is
    // notified. Releasing is refused when AllowAllUp is off and no other group button is down. For
    // example, with A down, B->SetDown(true) presses B, and then A->SetDown(false) succeeds
    // because B is down. The group rules are skipped while loading.
    if (!IsLoading() && FButtonStyle == bsChecked && FGroupIndex != 0) {
        const QList<TksBarButton *> group = GroupButtons();
        if (Value) {
            for (TksBarButton *b : group)
                if (b != this && b->FDown) {
                    released = b;
                    break;
                }
        } else if (!FAllowAllUp) {
            const bool otherDown = std::any_of(
                group.begin(), group.end(), [this](TksBarButton *b) { return b != this && b->FDown; });
            if (!otherDown)
                return;
        }
    }
    FDown = Value;
    if (!IsLoading()) {
        NotifyControls(iccState);
        if (released)
            released->SetDown(false);
    }
}

void TksBarButton::SetDropDownEnabled(bool Value)
{
    if (FDropDownEnabled == Value)
        return;
    FDropDownEnabled = Value;
    if (!IsLoading())
        NotifyControls(iccState);
}

void TksBarButton::SetDropDownMenu(TComponent *Value)
{
    if (FDropDownMenu == Value)
        return;
    if (FDropDownMenu)
        RemoveFreeNotification(FDropDownMenu);
    FDropDownMenu = Value;
    if (Value)
        FreeNotification(Value);
}

void TksBarButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TksBarItem::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
}

void TksBarButton::SetLowered(bool Value)
{
    if (FLowered == Value)
        return;
    FLowered = Value;
    // Lowering changes layout, so the bars holding the item are rebuilt rather than repainted.
    if (!IsLoading())
        LayoutChanged();
}

void TksBarButton::SetPaintStyle(TksBarPaintStyle Value)
{
    if (FPaintStyle == Value)
        return;
    FPaintStyle = Value;
    if (IsLoading())
        return;
    // Links with their own paint style keep it and are not resized.
    for (TksBarItemLink *link : std::as_const(FLinks))
        if (!link->UserDefine().testFlag(udPaintStyle))
            link->NotifyControl(iccSize);
}

void TksBarButton::DropDown(int X, int Y, bool ByKeyboard)
{
    if (!FDropDownMenu || !DropDownHandler())
        return;
    DropDownHandler()(this, X, Y, ByKeyboard);
}

void TksBarButton::DirectClick()
{
    // A checked button toggles before the click runs, so the click handler sees the new Down
    // state.
    if (Enabled() && StoredEnabled() && FButtonStyle == bsChecked)
        SetDown(!FDown);
    TksBarItem::DirectClick();
}

bool TksBarButton::CanAccelerate(const TksBarItemLink *Link) const
{
    if (!Enabled())
        return false;
    if (!LinkOnBar(Link))
        return true;
    // On a bar, only a style that paints the caption can carry an accelerator. In a menu, any
    // enabled button can.
    const TksBarPaintStyle style = Link->PaintStyle();
    return style == psCaption || style == psCaptionGlyph;
}

void TksBarButton::DoActionChange(QAction *A, bool CheckDefaults)
{
    TksBarItem::DoActionChange(A, CheckDefaults);
    // Down follows isChecked, unless defaults are being checked and the button is already down.
    if (A && (!CheckDefaults || !FDown))
        SetDown(A->isChecked());
}

void TksBarButton::AssignTo(QAction *A) const
{
    TksBarItem::AssignTo(A);
    if (A) {
        A->setCheckable(FButtonStyle == bsChecked);
        A->setChecked(FDown);
    }
}

// [SECTION] Window items

TksBarWindowItem::TksBarWindowItem(QObject *AOwner)
    : TksBarItem(AOwner)
{ }

void TksBarWindowItem::SetText(const QString &Value)
{
    SetTextValue(Value);
}

void TksBarWindowItem::SetTextValue(const QString &Value)
{
    if (FText == Value)
        return;
    FText = Value;
    // Controls are refreshed both before and after OnChange, so whatever the handler changes is
    // shown as well.
    RefreshControls();
    Change();
    RefreshControls();
}

QString TksBarWindowItem::CurText() const
{
    // While the current link's control is editing, the typed text is reported instead of the
    // committed FText.
    if (TksBarItemLink *link = CurrentLink(); link && link->Control() && link->Control()->IsEditing())
        return link->Control()->EditText();
    return FText;
}

void TksBarWindowItem::SetCurText(const QString &Value)
{
    if (TksBarItemLink *link = CurrentLink(); link && link->Control() && link->Control()->IsEditing()) {
        link->Control()->SetEditText(Value);
        return;
    }
    SetText(Value);
}

void TksBarWindowItem::Change()
{
    // OnChange is suppressed during loading.
    if (!IsLoading())
        Fire(OnChange, this);
}

void TksBarWindowItem::DoCurChange()
{
    Fire(OnCurChange, this);
}

void TksBarWindowItem::DoEnter()
{
    Fire(OnEnter, this);
}

void TksBarWindowItem::DoExit()
{
    Fire(OnExit, this);
}

void TksBarWindowItem::DoKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TksBarWindowItem::DoKeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TksBarWindowItem::DoKeyUp(int &Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

// [SECTION] TksBarEdit

TksBarEdit::TksBarEdit(QObject *AOwner)
    : TksBarWindowItem(AOwner)
{ }

void TksBarEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    if (!IsLoading())
        NotifyControls(iccState);
}

void TksBarEdit::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    if (!IsLoading())
        LayoutChanged();
}

void TksBarEdit::SetWidth(int Value)
{
    // The width is held between 20 and 600. For example, 5 becomes 20 and 1000 becomes 600; a
    // clamped value equal to the current width changes nothing.
    Value = std::clamp(Value, 20, 600);
    if (FWidth == Value)
        return;
    FWidth = Value;
    if (IsLoading())
        return;
    for (TksBarItemLink *link : std::as_const(FLinks))
        if (!link->UserDefine().testFlag(udWidth))
            link->NotifyControl(iccSize);
}

bool TksBarEdit::CanAccelerate(const TksBarItemLink *Link) const
{
    // Without a shown caption, nothing carries the accelerator on a bar. Menus still accept it.
    return Enabled() && (FShowCaption || !LinkOnBar(Link));
}

QString TksBarEdit::DisplayText(const IksBarItemControl *Control) const
{
    // Only the control being edited shows the typed text; the item's other controls show FText.
    TksBarItemLink *current = CurrentLink();
    if (current && current->Control() == Control)
        return CurText();
    return FText;
}

// [SECTION] Combos

TCustomksBarCombo::TCustomksBarCombo(QObject *AOwner)
    : TksBarEdit(AOwner)
{ }

void TCustomksBarCombo::SetShowEditor(bool Value)
{
    if (FShowEditor == Value)
        return;
    FShowEditor = Value;
    if (!IsLoading())
        NotifyControls(iccState);
}

QWidget *TCustomksBarCombo::DropDownWindow()
{
    QWidget *window = nullptr;
    if (OnGetDropDownWindow)
        OnGetDropDownWindow(this, window);
    return window;
}

QPoint TCustomksBarCombo::DropDownPosition(
    int X, int Y, const QSize &WindowSize, const QRect &ItemRect, const QRect &WorkArea, bool VerticalPlace)
{
    const int w = WindowSize.width(), h = WindowSize.height();
    const int right = WorkArea.x() + WorkArea.width(), bottom = WorkArea.y() + WorkArea.height();
    if (VerticalPlace) {
        // Vertical placement flips the window to the item's left side when it overflows on the
        // right and there is more room on the left; vertically, it is only pushed up. Horizontal
        // placement mirrors this. Example: a work area 800 wide, X 700, window width 200, item
        // left 650. Since 650 > 100, X becomes 450. Negative results become 0.
        if (X + w > right && ItemRect.left() - WorkArea.left() > right - X)
            X = ItemRect.left() - w;
        if (Y + h > bottom)
            Y = bottom - h;
    } else {
        if (X + w > right)
            X = right - w;
        if (Y + h > bottom && ItemRect.top() - WorkArea.top() > bottom - Y)
            Y = ItemRect.top() - h;
    }
    return {std::max(0, X), std::max(0, Y)};
}

QWidget *TCustomksBarCombo::DropDownParent() const
{
    return FDropDownParent;
}

void TCustomksBarCombo::SetDropDownSource(QWidget *Parent, const QFont &Font, int ControlWidth)
{
    FDropDownParent = Parent;
    FDropDownFont = Font;
    FDropDownControlWidth = ControlWidth;
}

void TCustomksBarCombo::DoDropDown(
    int X, int Y, const QRect &ItemRect, const QRect &WorkArea, bool VerticalPlace)
{
    // OnDropDown may fill the list, and the window is placed by its size: the event runs
    // first and the window is prepared before it is placed.
    QPointer<TCustomksBarCombo> self(this);
    // Return early if an OnDropDown handler deleted the combo.
    Fire(OnDropDown, this);
    if (!self)
        return;
    QWidget *window = DropDownWindow();
    if (!window)
        return;
    // The current window flags are passed because setParent would otherwise reset them.
    if (FDropDownParent && window->parentWidget() != FDropDownParent)
        window->setParent(FDropDownParent, window->windowFlags());
    PrepareDropDownWindow(window);
    const QPoint at = DropDownPosition(X, Y, window->size(), ItemRect, WorkArea, VerticalPlace);
    window->move(at);
    // The window is shown without activating it, so it does not take activation from the active
    // window.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
    FDroppedDown = true;
}

void TCustomksBarCombo::DoCloseUp()
{
    QWidget *window = DropDownWindow();
    if (window)
        window->hide();
    // OnCloseUp fires only if the window was open, so closing twice reports once. The flag is
    // cleared before the subclass hook runs.
    const bool wasDropped = std::exchange(FDroppedDown, false);
    if (window)
        DropDownWindowClosed(window);
    if (wasDropped)
        Fire(OnCloseUp, this);
}

bool TCustomksBarCombo::AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers Shift)
{
    // By default, Tab, Return, Enter and Escape are refused. OnCheckKeyForDropDownWindow may
    // change the verdict either way.
    bool accept
        = Key != Qt::Key_Tab && Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Escape;
    if (OnCheckKeyForDropDownWindow)
        OnCheckKeyForDropDownWindow(this, Key, Shift, accept);
    return accept;
}

TksBarCustomCombo::TksBarCustomCombo(QObject *AOwner)
    : TCustomksBarCombo(AOwner)
{ }

TksBarCustomCombo::~TksBarCustomCombo()
{
    // If the list was already destroyed, the QPointer yields null, and deleting null does nothing.
    delete FListBox.data();
}

bool TksBarCustomCombo::HasListBox() const
{
    return !FListBox.isNull();
}

void TksBarCustomCombo::SetListFactory(TListFactory Factory)
{
    ListFactory() = std::move(Factory);
}

QWidget *TksBarCustomCombo::DropDownWindow()
{
    // A window from OnGetDropDownWindow takes precedence. Otherwise, the list is created once
    // through the shared factory and then reused.
    if (QWidget *window = TCustomksBarCombo::DropDownWindow())
        return window;
    if (!FListBox && ListFactory())
        FListBox = ListFactory()(this);
    return FListBox;
}

void TksBarCustomCombo::PrepareDropDownWindow(QWidget *Window)
{
    // Only the factory list is prepared with the source font and width; an event-supplied window
    // is used as is.
    if (FListBox && Window == FListBox)
        FListBox->Prepare(DropDownFont(), DropDownControlWidth());
}

void TksBarCustomCombo::DropDownWindowClosed(QWidget *Window)
{
    // Closed, the list belongs to no form again: a form that goes does not take it along.
    if (FListBox && Window == FListBox && FListBox->parentWidget())
        FListBox->setParent(nullptr, FListBox->windowFlags());
}

QString TksBarCustomCombo::EntryText(int AIndex) const
{
    // An out-of-range index yields the current text.
    return AIndex >= 0 && AIndex < FItems.size() ? FItems.at(AIndex) : FText;
}

int TksBarCustomCombo::MeasureItem(int AIndex, int TextHeight) const
{
    int h = FItemHeight > 0 ? FItemHeight : TextHeight;
    if (OnMeasureItem)
        OnMeasureItem(const_cast<TksBarCustomCombo *>(this), AIndex, h);
    // The height never drops below 1, even if OnMeasureItem sets 0 or less.
    return std::max(1, h);
}

int TksBarCustomCombo::ItemWidth(int AIndex, const QFontMetrics &Metrics) const
{
    return Metrics.horizontalAdvance(EntryText(AIndex));
}

void TksBarCustomCombo::DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState)
{
    if (!OnDrawItem) {
        DefaultDrawItem(Canvas, AIndex, ARect, AState);
        return;
    }
    // FCanvas points to the painter only while OnDrawItem runs. The painter state is saved so the
    // handler's pen or brush changes do not carry over. Both are restored if the handler throws.
    QPainter *saved = std::exchange(FCanvas, Canvas);
    Canvas->save();
    try {
        OnDrawItem(this, AIndex, ARect, AState);
    } catch (...) {
        Canvas->restore();
        FCanvas = saved;
        throw;
    }
    Canvas->restore();
    FCanvas = saved;
}

void TksBarCustomCombo::DefaultDrawItem(
    QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState)
{
    Q_UNUSED(AState);
    Canvas->fillRect(ARect, Canvas->brush());
    Canvas->drawText(ARect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, EntryText(AIndex));
}

int TksBarCustomCombo::IndexOfText(const QString &AText) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).compare(AText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TksBarCustomCombo::SetItemHeight(int Value)
{
    // Negative heights become 0, which makes MeasureItem use the text height.
    FItemHeight = std::max(0, Value);
}

void TksBarCustomCombo::SetItems(const QStringList &Value)
{
    FItems = Value;
    // Replacing the strings resets every entry's number to 0.
    FObjects = QList<int>(FItems.size(), 0);
    ItemsChanged();
}

void TksBarCustomCombo::SetItemObject(int Index, int Value)
{
    // An out-of-range index is ignored. FObjects is resized to match FItems before the write.
    if (Index < 0 || Index >= FItems.size())
        return;
    FObjects.resize(FItems.size());
    FObjects[Index] = Value;
    RefreshControls();
}

void TksBarCustomCombo::SortItems()
{
    // The entries' numbers move with them.
    QList<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps entries that compare equal ignoring case in their order. FObjects.value
    // yields 0 wherever the numbers list is shorter.
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return FItems.at(a).compare(FItems.at(b), Qt::CaseInsensitive) < 0; });
    QStringList items;
    QList<int> objects;
    items.reserve(order.size());
    objects.reserve(order.size());
    for (int i : order) {
        items.append(FItems.at(i));
        objects.append(FObjects.value(i));
    }
    FItems = items;
    FObjects = objects;
}

void TksBarCustomCombo::ItemsChanged()
{
    // While a definition is read, Sorted may come after the strings: Loaded sorts.
    if (IsReading())
        return;
    if (FSorted)
        SortItems();
    // An index past the new end is cleared through SetItemIndex, which also updates the text.
    if (FItemIndex >= FItems.size())
        SetItemIndex(-1);
    else
        RefreshControls();
}

void TksBarCustomCombo::Loaded()
{
    TCustomksBarCombo::Loaded();
    if (FSorted)
        SortItems();
    // An index read before the strings is validated here. A valid one sets FText directly, without
    // firing OnChange.
    if (FItemIndex >= FItems.size())
        FItemIndex = -1;
    if (FItemIndex >= 0)
        FText = FItems.at(FItemIndex);
}

void TksBarCustomCombo::SetItemIndex(int Value)
{
    // Definitions list ItemIndex before Items: keep it until loading ends.
    if (IsReading()) {
        FItemIndex = std::max(-1, Value);
        return;
    }
    // Out-of-range values become -1. When the text does not change, controls are still refreshed
    // and OnChange still fires, since the selection moved.
    if (Value < 0 || Value >= FItems.size())
        Value = -1;
    if (Value == FItemIndex)
        return;
    FItemIndex = Value;
    const QString text = Value >= 0 ? FItems.at(Value) : QString();
    if (text != FText) {
        SetTextValue(text);
    } else {
        RefreshControls();
        Change();
        RefreshControls();
    }
}

void TksBarCustomCombo::SetText(const QString &Value)
{
    // The index is kept when it already names this text; otherwise it becomes the first
    // case-insensitive match, or -1. Example: with items {"a","A"} and index 1, text "A" keeps 1,
    // while text "b" gives -1.
    if (FItemIndex == -1 || FItems.value(FItemIndex) != Value)
        FItemIndex = IndexOfText(Value);
    SetTextValue(Value);
}

void TksBarCustomCombo::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    if (IsReading())
        return;
    if (Value)
        SortItems();
    // After sorting, positions have moved, so the index is found again from the text.
    SetItemIndex(IndexOfText(FText));
}

int TksBarCustomCombo::FindItemByText(const QString &AText) const
{
    // First choice is the earliest entry that starts with the typed text, ignoring case; empty
    // text matches entry 0. Failing that, the entry sharing the longest prefix wins, the earliest
    // on ties. Example: {"Apple","Apricot"} typed "APX" has no prefix match, both share 2 letters,
    // so 0.
    const QString typed = AText.toUpper();
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).toUpper().startsWith(typed))
            return i;
    int best = -1, bestLength = 0;
    for (int i = 0; i < FItems.size(); ++i) {
        const QString s = FItems.at(i).toUpper();
        int n = 0;
        while (n < s.size() && n < typed.size() && s.at(n) == typed.at(n))
            ++n;
        if (n > bestLength) {
            best = i;
            bestLength = n;
        }
    }
    return best;
}

void TksBarCustomCombo::DoCurChange()
{
    const QString typed = CurText();
    FCurItemIndex = FindItemByText(typed);
    // An open list is told the matched row, and whether it equals the typed text ignoring case.
    if (FListBox && FListBox->isVisible())
        FListBox->ShowTyped(FCurItemIndex,
            FCurItemIndex >= 0 && FItems.at(FCurItemIndex).compare(typed, Qt::CaseInsensitive) == 0);
    TCustomksBarCombo::DoCurChange();
}

bool TksBarCustomCombo::AcceptsKeyForDropDown(int Key, Qt::KeyboardModifiers Shift)
{
    // Only unmodified paging and arrow keys reach the list. This replaces both the base rule and
    // its event.
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    return Key == Qt::Key_PageUp || Key == Qt::Key_PageDown || Key == Qt::Key_Up || Key == Qt::Key_Down;
}

QSize TksBarCustomCombo::DropDownListSize(int ControlWidth, int TextHeight, int ScrollBarWidth,
    const std::function<int(const QString &)> &TextWidth) const
{
    return DropDownListSizeBy(ControlWidth, TextHeight, ScrollBarWidth,
        [&](int Index) { return TextWidth ? TextWidth(FItems.at(Index)) : 0; });
}

QSize TksBarCustomCombo::DropDownListSize(
    int ControlWidth, int ScrollBarWidth, const QFontMetrics &Metrics) const
{
    return DropDownListSizeBy(
        ControlWidth, Metrics.height(), ScrollBarWidth, [&](int Index) { return ItemWidth(Index, Metrics); });
}

QSize TksBarCustomCombo::DropDownListSizeBy(
    int ControlWidth, int TextHeight, int ScrollBarWidth, const std::function<int(int)> &EntryWidth) const
{
    const int count = int(FItems.size());
    // The height is 4 plus at most FDropDownCount row heights. The width is FDropDownWidth, or the
    // widest entry plus 2 but at least the control width minus 4; then 4 is added, plus a scroll
    // bar when entries exceed the row count. In the automatic case, the bar is first subtracted.
    // Example: control 100, widest 120, bar 16 gives 122-16+4+16 = 126.
    const bool scrolls = count > FDropDownCount;
    int height = 4;
    for (int i = 0; i < std::min(FDropDownCount, count); ++i)
        height += MeasureItem(i, TextHeight);
    int width;
    if (FDropDownWidth >= 1) {
        width = FDropDownWidth;
    } else {
        width = ControlWidth - 4;
        for (int i = 0; i < count; ++i)
            width = std::max(width, EntryWidth(i) + 2);
        if (scrolls)
            width -= ScrollBarWidth;
    }
    width += 4;
    if (scrolls)
        width += ScrollBarWidth;
    return {width, height};
}

TksBarCombo::TksBarCombo(QObject *AOwner)
    : TksBarCustomCombo(AOwner)
{ }

// [SECTION] Sub items

TCustomksBarSubItem::TCustomksBarSubItem(QObject *AOwner)
    : TksBarItem(AOwner)
{
    // The sub item owns this collection, created with the current manager, possibly null.
    // ManagerAssigned rebinds it, and the destructor deletes it.
    FItemLinks = new TksBarItemLinks(FBarManager, this, lokSubItem);
}

TCustomksBarSubItem::~TCustomksBarSubItem()
{
    FDetachingBar = nullptr;
    delete std::exchange(FItemLinks, nullptr);
}

int TCustomksBarSubItem::DetachingBar() const
{
    // The bar is kept as a pointer and read back as its index, or -1 when unset. BarNotification
    // clears it when that bar is removed.
    return FDetachingBar ? FDetachingBar->Index() : -1;
}

void TCustomksBarSubItem::SetDetachingBar(int Value)
{
    TksBars *bars = FBarManager ? FBarManager->Bars() : nullptr;
    // With no manager or an out-of-range index, the detaching bar is cleared.
    if (!bars || Value < 0 || Value >= bars->Count())
        FDetachingBar = nullptr;
    else
        FDetachingBar = bars->Items(Value);
}

void TCustomksBarSubItem::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    if (!IsLoading())
        LayoutChanged();
}

void TCustomksBarSubItem::SetItemLinks(TksBarItemLinks *Value)
{
    // The contents are assigned, not the pointer: the owned collection object never changes. Null
    // is ignored.
    if (Value && FItemLinks)
        FItemLinks->Assign(Value);
}

void TCustomksBarSubItem::ManagerAssigned()
{
    if (FItemLinks)
        FItemLinks->SetBarManager(FBarManager);
}

void TCustomksBarSubItem::BarNotification(TOperation Operation, TksBar *Bar)
{
    if (Operation == opRemove && FDetachingBar == Bar)
        FDetachingBar = nullptr;
}

TksBarSubItem::TksBarSubItem(QObject *AOwner)
    : TCustomksBarSubItem(AOwner)
{ }

TSystemMenuSubItem::TSystemMenuSubItem(QObject *AOwner)
    : TCustomksBarSubItem(AOwner)
{ }

void TCustomksBarSubItem::DoPopup()
{
    Fire(OnPopup, this);
}

// [SECTION] Container items

TCustomksBarContainerItem::TCustomksBarContainerItem(QObject *AOwner)
    : TCustomksBarSubItem(AOwner)
{ }

void TCustomksBarContainerItem::Expand(
    TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink, bool RaiseGetData)
{
    // Buttons generated from stale data are discarded first, then OnGetData may refill the data.
    // Position is clamped into the collection; for example, 12 in a collection of 5 becomes 5.
    if (FDataChanged) {
        DiscardGeneratedItems();
        FDataChanged = false;
    }
    if (RaiseGetData)
        Fire(OnGetData, this);
    if (Links)
        DoExpand(Links, std::clamp(Position, 0, Links->Count()), ContainerLink);
}

TksBarListItem::TksBarListItem(QObject *AOwner)
    : TCustomksBarContainerItem(AOwner)
{ }

TksBarListItem::~TksBarListItem()
{
    // The generated buttons call back into this item: they go with it.
    for (const QPointer<TksBarButton> &b : std::as_const(FGenerated))
        delete b.data();
    FGenerated.clear();
}

int TksBarListItem::EntryCount() const
{
    // Strings equal to "-" are separators and produce no entry.
    return int(std::count_if(FItems.begin(), FItems.end(), [](const QString &s) { return s != u"-"; }));
}

int TksBarListItem::DataIndex() const
{
    if (FItemIndex < 0)
        return -1;
    // Counts the non-separator strings up to FItemIndex. For example, {"a","-","b"} with
    // FItemIndex 2 gives 1.
    int n = 0;
    for (int i = 0; i <= FItemIndex && i < FItems.size(); ++i)
        if (FItems.at(i) != u"-")
            ++n;
    return n - 1;
}

void TksBarListItem::SetDataIndex(int Value)
{
    // This is the inverse of DataIndex: 1 in {"a","-","b"} gives FItemIndex 2. An index beyond the
    // entries gives -1.
    int n = 0;
    for (int i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i) == u"-")
            continue;
        if (n == Value) {
            FItemIndex = i;
            return;
        }
        ++n;
    }
    FItemIndex = -1;
}

void TksBarListItem::SetItems(const QStringList &Value)
{
    FItems = Value;
    DataChanged();
}

void TksBarListItem::SetShowCheck(bool Value)
{
    FShowCheck = Value;
    DataChanged();
}

void TksBarListItem::SetShowNumbers(bool Value)
{
    FShowNumbers = Value;
    DataChanged();
}

void TksBarListItem::DiscardGeneratedItems()
{
    // While the first generated button still has controls, all the buttons are kept.
    if (!FGenerated.isEmpty() && FGenerated.first() && FGenerated.first()->HasControls())
        return;
    for (const QPointer<TksBarButton> &b : std::as_const(FGenerated))
        delete b.data();
    FGenerated.clear();
}

void TksBarListItem::DoExpand(TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink)
{
    int k = 0;
    bool separator = false;
    for (int s = 0; s < FItems.size(); ++s) {
        if (FItems.at(s) == u"-") {
            separator = true;
            continue;
        }
        // Buttons are reused by entry number k. A new one is created, with this item's owner, only
        // when the slot is missing or its button was deleted.
        TksBarButton *button = k < FGenerated.size() ? FGenerated.at(k).data() : nullptr;
        if (!button) {
            button = new TksBarButton(Owner());
            if (k < FGenerated.size())
                FGenerated[k] = button;
            else
                FGenerated.append(button);
        }
        // With ShowCheck, only the selected entry is checked-style and down. The style must be set
        // before Down, because SetDown refuses to press other styles.
        const bool checked = FShowCheck && s == FItemIndex;
        button->SetButtonStyle(checked ? bsChecked : bsDefault);
        button->SetDown(checked);
        const QString text = GetItemText(FItems.at(s));
        if (FShowNumbers) {
            // Numbers run 1 to 9 and then letters, each used as the accelerator: k 9 gets A and k
            // 10 gets B.
            const QChar mark = k < 9 ? QChar(u'1' + k) : QChar(u'A' + (k - 9));
            button->SetCaption(QStringLiteral("&") + mark + u' ' + text);
        } else {
            button->SetCaption(text);
        }
        // Tag keeps the string position s, separators included, so GeneratedClick can restore
        // FItemIndex directly.
        button->SetTag(s);
        button->OnClick = [this](QObject *Sender) { GeneratedClick(Sender); };
        button->SetEnabled(Enabled());
        TksBarItemLink *link = Links->Insert(Position + k);
        // OriginalLink makes a click through this link report the container's link. A group begins
        // at the first entry and after each separator.
        link->OriginalLink = ContainerLink;
        link->SetItem(button);
        link->SetBeginGroup(k == 0 || separator);
        if (ContainerLink)
            link->CopyUsage(ContainerLink);
        separator = false;
        ++k;
    }
}

void TksBarListItem::Collapse(TksBarItemLinks *Links, int Position)
{
    if (!Links)
        return;
    // Deletes as many links at Position as there are entries, stopping at the collection's end.
    // Deleting a link is what shortens the collection.
    for (int n = EntryCount(); n > 0 && Position < Links->Count(); --n)
        delete Links->Items(Position);
}

void TksBarListItem::GeneratedClick(QObject *Sender)
{
    auto *button = qobject_cast<TksBarButton *>(Sender);
    if (!button)
        return;
    // The selection is taken from the button's tag, and the list item is clicked through the link
    // the button was clicked with.
    FItemIndex = int(button->Tag());
    Click(button->ClickItemLink());
}

void TksBarListItem::Click(TksBarItemLink *ViaLink)
{
    // Ignored while one of the list item's own links has an active control.
    if (CurrentLink())
        return;
    TksBarItem::Click(ViaLink);
}

TksBarContainerItem::TksBarContainerItem(QObject *AOwner)
    : TCustomksBarContainerItem(AOwner)
{ }

void TksBarContainerItem::DoExpand(TksBarItemLinks *Links, int Position, TksBarItemLink *ContainerLink)
{
    FExpandedCount = 0;
    // Expanding into its own link collection inserts nothing.
    if (Links == ItemLinks())
        return;
    const QList<TksBarItemLink *> visible = ItemLinks()->VisibleLinks();
    for (int i = 0; i < visible.size(); ++i) {
        TksBarItemLink *link = Links->Insert(Position + i);
        link->OriginalLink = ContainerLink;
        // Each inserted link copies one visible link of the container. FExpandedCount counts them,
        // so Collapse later removes the same number.
        link->Assign(visible.at(i));
        if (i == 0 && FirstBeginsGroup())
            link->SetBeginGroup(true);
        if (ContainerLink)
            link->CopyUsage(ContainerLink);
        ++FExpandedCount;
    }
}

void TksBarContainerItem::Collapse(TksBarItemLinks *Links, int Position)
{
    if (!Links)
        return;
    for (int n = FExpandedCount; n > 0 && Position < Links->Count(); --n)
        delete Links->Items(Position);
    FExpandedCount = 0;
}
