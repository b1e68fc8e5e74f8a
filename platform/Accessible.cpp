/*
 * Presents a widget's painted parts as accessible children and routes the suite's accessibility
 * events. TAccessibleParts hands out one TAccessiblePart per key, registered with Qt on the first
 * request in child and kept in FPartIds until the key leaves Parts(). Each part answers every
 * query by finding its owner interface through its widget and calling Describe with its key. Parts
 * come first among the children, so real child widgets are offset by the part count. Events go to
 * a settable sink, or else to Qt.
 */
#include "platform/Accessible.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

namespace {

// One painted part. It keeps only its widget and its key, and asks the widget's interface for
// everything else, so it never outlives what it describes in a harmful way: once the part or
// the widget is gone it is merely invalid.
class TAccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TAccessiblePart(QWidget *Widget, const void *Key)
        : FWidget(Widget)
        , FKey(Key)
    { }

    const void *Key() const { return FKey; }

    // A part is valid only while its widget lives, the widget's interface is a TAccessibleParts,
    // and that interface still describes the key.
    bool isValid() const override
    {
        TAccessiblePartInfo info;
        return Describe(info);
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FWidget ? FWidget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return FWidget ? QAccessible::queryAccessibleInterface(FWidget) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text T) const override
    {
        TAccessiblePartInfo info;
        if (!Describe(info))
            return {};
        switch (T) {
        case QAccessible::Name:
            return info.Name;
        case QAccessible::Description:
            return info.Description;
        case QAccessible::Value:
            return info.Value;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        TAccessiblePartInfo info;
        if (!Describe(info) || !FWidget)
            return {};
        // Info.Rect is in widget coordinates; only its corner is mapped to the screen, and the
        // size is kept as described.
        return QRect(FWidget->mapToGlobal(info.Rect.topLeft()), info.Rect.size());
    }
    QAccessible::Role role() const override
    {
        TAccessiblePartInfo info;
        return Describe(info) ? info.Role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        TAccessiblePartInfo info;
        QAccessible::State s;
        if (!Describe(info)) {
            s.invalid = true;
            return s;
        }
        s = info.State;
        // The part's own state is taken as described, but an invisible widget makes every one of
        // its parts invisible.
        if (FWidget && !FWidget->isVisible())
            s.invisible = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType T) override
    {
        return T == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        TAccessiblePartInfo info;
        return Describe(info) ? info.Actions : QStringList();
    }
    void doAction(const QString &Action) override
    {
        // Only actions the part lists right now are run, so a stale action name from a client does
        // nothing.
        if (TAccessibleParts *owner = Owner(); owner && actionNames().contains(Action))
            owner->DoAction(FKey, Action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    TAccessibleParts *Owner() const
    {
        // The owner is looked up on every call rather than stored, so a part never keeps a pointer
        // to an interface that may have been deleted.
        return FWidget ? dynamic_cast<TAccessibleParts *>(QAccessible::queryAccessibleInterface(FWidget))
                       : nullptr;
    }
    bool Describe(TAccessiblePartInfo &Info) const
    {
        TAccessibleParts *owner = Owner();
        return owner && owner->Describe(FKey, Info);
    }

    QPointer<QWidget> FWidget;
    const void *FKey;
};

} // namespace

TAccessibleParts::TAccessibleParts(QWidget *Widget, QAccessible::Role Role, const QString &Name)
    : QAccessibleWidget(Widget, Role, Name)
{ }

TAccessibleParts::~TAccessibleParts()
{
    // Parts registered by this interface go with it; once registered they belong to Qt, so they
    // are deleted through Qt by id.
    for (QAccessible::Id id : std::as_const(FPartIds))
        QAccessible::deleteAccessibleInterface(id);
}

void TAccessibleParts::DropGoneParts(const QList<const void *> &Now) const
{
    for (auto it = FPartIds.begin(); it != FPartIds.end();) {
        if (Now.contains(it.key())) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = FPartIds.erase(it);
    }
}

int TAccessibleParts::childCount() const
{
    return int(Parts().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface *TAccessibleParts::child(int Index) const
{
    const QList<const void *> parts = Parts();
    // Stale interfaces are pruned on every child lookup, against the same snapshot of keys used
    // for the index.
    DropGoneParts(parts);
    // Indexes past the parts go to the widget's real children: with 3 parts, index 4 is real child
    // 1.
    if (Index >= parts.size())
        return QAccessibleWidget::child(Index - int(parts.size()));
    if (Index < 0)
        return nullptr;
    const void *key = parts[Index];
    if (const auto it = FPartIds.constFind(key); it != FPartIds.cend())
        return QAccessible::accessibleInterface(it.value());
    // A key seen for the first time gets a new interface, registered so Qt gives it an id and the
    // next request returns the same one.
    auto *part = new TAccessiblePart(widget(), key);
    FPartIds.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

int TAccessibleParts::indexOfChild(const QAccessibleInterface *Child) const
{
    // A part answers with its key's current position, so a part whose key has left Parts() gets
    // -1.
    if (const auto *part = dynamic_cast<const TAccessiblePart *>(Child))
        return IndexOfPart(part->Key());
    const int index = QAccessibleWidget::indexOfChild(Child);
    return index < 0 ? -1 : index + int(Parts().size());
}

int TAccessibleParts::IndexOfPart(const void *Key) const
{
    return int(Parts().indexOf(Key));
}

QAccessibleInterface *TAccessibleParts::PartInterface(const void *Key) const
{
    const int index = IndexOfPart(Key);
    return index < 0 ? nullptr : child(index);
}

QAccessibleInterface *TAccessibleParts::childAt(int X, int Y) const
{
    // X and Y are screen coordinates while part rectangles are widget coordinates; the first part
    // in reading order that contains the point wins over any real child.
    const QPoint local = widget()->mapFromGlobal(QPoint(X, Y));
    const QList<const void *> parts = Parts();
    for (int i = 0; i < parts.size(); ++i) {
        TAccessiblePartInfo info;
        if (Describe(parts[i], info) && info.Rect.contains(local))
            return child(i);
    }
    return QAccessibleWidget::childAt(X, Y);
}

namespace {
TAccessibleEventSink &EventSink()
{
    static TAccessibleEventSink sink;
    return sink;
}
} // namespace

void SetAccessibleEventSink(TAccessibleEventSink Sink)
{
    EventSink() = std::move(Sink);
}

bool AccessibleEventsWanted()
{
    return EventSink() || QAccessible::isActive();
}

void RaiseAccessibleEvent(QAccessibleEvent *Event)
{
    // A set sink takes every event in place of Qt, so Qt sees none while a sink is installed.
    if (EventSink())
        EventSink()(Event);
    else
        QAccessible::updateAccessibility(Event);
}

void NotifyAccessiblePartFocus(QWidget *Widget, const void *Key)
{
    if (!Widget || !AccessibleEventsWanted())
        return;
    auto *parts = dynamic_cast<TAccessibleParts *>(QAccessible::queryAccessibleInterface(Widget));
    // A key that is not a current part raises no event, since the event needs the part's index.
    const int index = parts ? parts->IndexOfPart(Key) : -1;
    if (index < 0)
        return;
    QAccessibleEvent event(Widget, QAccessible::Focus);
    event.setChild(index);
    RaiseAccessibleEvent(&event);
}

void NotifyAccessibleStructure(QWidget *Widget)
{
    if (!Widget || !AccessibleEventsWanted())
        return;
    QAccessibleEvent event(Widget, QAccessible::ObjectReorder);
    RaiseAccessibleEvent(&event);
}

void InstallAccessibleFactory(const char *Name, QAccessible::InterfaceFactory Factory)
{
    static QSet<QByteArray> installed;
    if (installed.contains(Name))
        return;
    installed.insert(Name);
    QAccessible::installFactory(Factory);
}

QString AccessibleText(const QString &Caption)
{
    QString text;
    text.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // Example: "Save &As..." gives "Save As", and "R&&D" gives "R&D"; a lone "&" at the very
        // end is dropped too.
        if (Caption[i] == u'&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == u'&')
                text += u'&', ++i;
            continue;
        }
        text += Caption[i];
    }
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}
