/*
 * Implements component ownership and free notification. Each component keeps FOwned in step with
 * its TComponent QObject children. The constructor adds itself to its owner, childEvent follows
 * reparenting, and Destroying removes the component from its owner. Free notification is a mutual
 * FFreeNotifies link: Destroying clears both sides and calls Notification(opRemove) on every
 * watcher. The destructor calls Destroying, then deletes owned components newest first. Loading
 * flags spread down the ownership tree, and each Loaded runs after its children's.
 */
#include "platform/Component.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

#include <QChildEvent>

TComponent::TComponent(QObject *AOwner)
    : QObject(AOwner)
{
    // childEvent of the owner fires before this constructor ends, when the object is only a
    // QObject; record ownership here instead so that Components() is right at once.
    if (auto *owner = qobject_cast<TComponent *>(AOwner)) {
        // childEvent may also see this child later. Its contains check keeps the entry from being
        // added twice.
        owner->FOwned.append(this);
        owner->Notification(this, opInsert);
    }
}

TComponent::~TComponent()
{
    Destroying();
    // Owned components go first, newest last, while this object is still a TComponent.
    while (!FOwned.isEmpty()) {
        // takeLast removes the child from the list before deletion, so the child's own Destroying
        // finds nothing to remove here.
        TComponent *child = FOwned.takeLast();
        delete child;
    }
}

void TComponent::Destroying()
{
    // This guard makes a Destroying call from a derived destructor and the later one from the base
    // destructor run only once.
    if (FComponentState.testFlag(csDestroying))
        return;
    FComponentState |= csDestroying;
    // Leaving the owner's list first means the owner's destructor loop will not delete this
    // component a second time.
    if (auto *owner = qobject_cast<TComponent *>(parent())) {
        owner->FOwned.removeOne(this);
        owner->Notification(this, opRemove);
    }
    // The list is swapped out first, so a watcher that changes links inside Notification does not
    // alter the list being iterated.
    const QList<TComponent *> watchers = std::exchange(FFreeNotifies, {});
    for (TComponent *watcher : watchers) {
        watcher->FFreeNotifies.removeOne(this);
        watcher->Notification(this, opRemove);
    }
}

void TComponent::childEvent(QChildEvent *event)
{
    // A component moved to another owner with setParent() leaves this one's list.
    if (event->removed()) {
        // Only pointers are compared, with no cast of the child. A removed child may already be
        // half destroyed.
        auto *child = static_cast<TComponent *>(nullptr);
        for (TComponent *c : std::as_const(FOwned))
            if (c == event->child())
                child = c;
        // A child being destroyed has already left the list through Destroying; this branch
        // catches setParent to another owner.
        if (child && !child->IsDestroying()) {
            FOwned.removeOne(child);
            Notification(child, opRemove);
        }
    } else if (event->added()) {
        // qobject_cast fails while a child is still only a QObject, which is why the constructor
        // records it. The contains check then avoids a duplicate entry.
        if (auto *c = qobject_cast<TComponent *>(event->child()); c && !FOwned.contains(c)) {
            FOwned.append(c);
            Notification(c, opInsert);
        }
    }
    QObject::childEvent(event);
}

bool TComponent::IsValidIdent(const QString &Value)
{
    if (Value.isEmpty())
        return false;
    const QChar first = Value.at(0);
    // The first character must be an ASCII letter or underscore. For example, "_Edit1" passes,
    // while "1Edit" and "Édit" fail.
    if (!(first.isLetter() || first == u'_') || first.unicode() > 127)
        return false;
    for (QChar c : Value)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

void TComponent::SetName(const QString &Value)
{
    if (Value == objectName())
        return;
    if (!Value.isEmpty() && !IsValidIdent(Value))
        throw EComponentError(Format("''%s'' is not a valid component name", {Value}).replace("''", "'"));
    if (!Value.isEmpty()) {
        if (auto *owner = qobject_cast<TComponent *>(parent())) {
            // The search ignores case, so "Button1" clashes with "BUTTON1". Renaming a component
            // to another case of its own name is allowed.
            TComponent *other = owner->FindComponent(Value);
            if (other && other != this)
                throw EComponentError(Format("A component named %s already exists", {Value}));
        }
    }
    const QString old = objectName();
    // A name that fails a check throws before this point, leaving the old name in place.
    setObjectName(Value);
    NameChanged(old);
}

void TComponent::SetDesigning(bool Value)
{
    FComponentState.setFlag(csDesigning, Value);
    for (TComponent *c : std::as_const(FOwned))
        c->SetDesigning(Value);
}

int TComponent::ComponentCount() const
{
    return int(FOwned.size());
}

TComponent *TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= FOwned.size())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FOwned.at(Index);
}

TComponent *TComponent::FindComponent(const QString &AName) const
{
    if (AName.isEmpty())
        return nullptr;
    // Returns the first match in creation order. An empty name never matches.
    for (TComponent *c : FOwned)
        if (c->objectName().compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    // A null component or this component itself is ignored, so nothing links to itself.
    if (!AComponent || AComponent == this)
        return;
    if (!FFreeNotifies.contains(AComponent))
        FFreeNotifies.append(AComponent);
    if (!AComponent->FFreeNotifies.contains(this))
        AComponent->FFreeNotifies.append(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    FFreeNotifies.removeOne(AComponent);
    AComponent->FFreeNotifies.removeOne(this);
}

void TComponent::BeginLoading()
{
    // Both flags are set on this component and then recursively on everything it owns.
    FComponentState |= csLoading | csReading;
    for (TComponent *c : std::as_const(FOwned))
        c->BeginLoading();
}

void TComponent::EndLoading()
{
    // Without a matching BeginLoading nothing happens, so Loaded is not called.
    if (!IsLoading())
        return;
    // Children finish and run their Loaded before this component's Loaded does.
    FComponentState &= ~TComponentState(csReading);
    for (TComponent *c : std::as_const(FOwned))
        c->EndLoading();
    Loaded();
}

void TComponent::Loaded()
{
    // An override that skips this base call leaves csLoading set.
    FComponentState &= ~TComponentState(csLoading);
}

void TComponent::Notification(TComponent *, TOperation) { }
