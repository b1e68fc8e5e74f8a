#pragma once
// The component model: an owner that frees what it owns, a Name unique among the owner's
// components, a Tag, free notification, and the loading / designing / destroying states.
//
// Ownership is the QObject parent: a component created with an owner is deleted by it.
// Widgets that act as components (bar controls, the side bar, the page control) are QWidgets
// and keep their name in objectName(); they watch the components they refer to with QPointer.

#include "platform/Events.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag {
    csLoading = 0x01,
    csReading = 0x02,
    csWriting = 0x04,
    csDestroying = 0x08,
    csDesigning = 0x10,
    csUpdating = 0x20,
};
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

class TComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qlonglong Tag READ Tag WRITE SetTag)

public:
    explicit TComponent(QObject *AOwner = nullptr);
    ~TComponent() override;

    QObject *Owner() const { return parent(); }
    QString Name() const { return objectName(); }
    // Raises EComponentError for a name that is not an identifier or that another component
    // of the same owner already has. An empty name is always allowed.
    void SetName(const QString &Value);
    qlonglong Tag() const { return FTag; }
    void SetTag(qlonglong Value) { FTag = Value; }

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState.testFlag(csLoading); }
    bool IsDesigning() const { return FComponentState.testFlag(csDesigning); }
    bool IsDestroying() const { return FComponentState.testFlag(csDestroying); }
    void SetDesigning(bool Value);

    // Components owned by this one, in creation order.
    int ComponentCount() const;
    TComponent *Components(int Index) const;
    TComponent *FindComponent(const QString &AName) const;

    // AComponent's Notification(this, opRemove) runs when this component is destroyed; the
    // link is mutual, so whichever goes first tells the other.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    // Loading brackets the reading of a definition: values that act on windows are kept
    // pending until Loaded() runs once at the end.
    void BeginLoading();
    void EndLoading();

    // Marks the component as being destroyed and tells everything that watches it. Runs
    // from the destructor at the latest; derived classes whose destructors do real work
    // call it first so that observers stop using them early.
    void Destroying();

    static bool IsValidIdent(const QString &Value);

protected:
    virtual void Loaded();
    // After SetName gave the component another name; lets an index of names follow without
    // a connection per component.
    virtual void NameChanged(const QString &OldName) { Q_UNUSED(OldName); }
    // Called for components that this one owns (insert and remove) or watches through free
    // notification (remove). During opRemove the other component may be half destroyed:
    // compare pointers, never call into it.
    virtual void Notification(TComponent *AComponent, TOperation Operation);

    void childEvent(QChildEvent *event) override;

private:
    qlonglong FTag = 0;
    TComponentState FComponentState;
    QList<TComponent *> FFreeNotifies;
    QList<TComponent *> FOwned;
};

// A component's owner is a TComponent when it is one; else null (a widget owner, say).
inline TComponent *OwnerComponent(const QObject *object)
{
    return object ? qobject_cast<TComponent *>(object->parent()) : nullptr;
}
