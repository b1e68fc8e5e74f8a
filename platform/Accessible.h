#pragma once
// Accessibility for custom-painted widgets. A toolbar, a side bar or a tab strip paints its
// buttons, items and tabs itself, so screen readers see no child widgets; TAccessibleParts
// presents those painted parts as accessible children, ahead of the widget's real child
// widgets (an edit on a toolbar, the page of a page control). A widget's interface names its parts
// by stable keys (the model object each part stands for: a link, an item, a sheet) and
// describes a part on request, so what a reader hears is always read live from the model.
//
// Each library installs one factory for its widgets with InstallAccessibleFactory, the first
// time one of them is built.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <functional>

// What a part is right now.
struct TAccessiblePartInfo
{
    QAccessible::Role Role = QAccessible::PushButton;
    QString Name;
    QString Description;
    QString Value;
    QRect Rect; // in the widget's coordinates
    QAccessible::State State;
    QStringList Actions; // QAccessibleActionInterface's action names
};

class TAccessibleParts : public QAccessibleWidget
{
public:
    TAccessibleParts(QWidget *Widget, QAccessible::Role Role, const QString &Name = {});
    ~TAccessibleParts() override;

    // The parts shown now, in reading order, by key.
    virtual QList<const void *> Parts() const = 0;
    // Fills Info for the part; false when the part is gone.
    virtual bool Describe(const void *Key, TAccessiblePartInfo &Info) const = 0;
    // Runs one of the part's actions.
    virtual void DoAction(const void *Key, const QString &Action) = 0;

    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QAccessibleInterface *childAt(int X, int Y) const override;

    // The interface of a part, for events; null when the key is not a part now.
    QAccessibleInterface *PartInterface(const void *Key) const;
    int IndexOfPart(const void *Key) const;

private:
    // Interfaces of parts are made on first use and kept while the part exists; those of parts
    // gone are dropped the next time the list is read.
    void DropGoneParts(const QList<const void *> &Now) const;
    mutable QHash<const void *, QAccessible::Id> FPartIds;
};

// Tells the accessibility clients that the part now has the focus (a hot or selected button,
// item or tab); does nothing when no client listens.
void NotifyAccessiblePartFocus(QWidget *Widget, const void *Key);
// Tells them that the widget's set of parts changed.
void NotifyAccessibleStructure(QWidget *Widget);

// Every event of the suite's widgets goes out through RaiseAccessibleEvent: to Qt, which
// passes it on only while a platform reader listens, or to a sink that a program or a test
// sets to watch them (Qt offers no public way to switch its own delivery on without a reader).
// AccessibleEventsWanted says whether an event would reach anyone, so that nothing is built
// for nobody. An empty sink gives the events back to Qt.
using TAccessibleEventSink = std::function<void(QAccessibleEvent *)>;
void SetAccessibleEventSink(TAccessibleEventSink Sink);
bool AccessibleEventsWanted();
void RaiseAccessibleEvent(QAccessibleEvent *Event);

// A caption as a reader should say it: "&&" stands for "&", a single "&" (the mnemonic mark)
// and a trailing "..." are dropped.
QString AccessibleText(const QString &Caption);

// Installs Factory once per Name, for the life of the program.
void InstallAccessibleFactory(const char *Name, QAccessible::InterfaceFactory Factory);

// The common factory: widgets of exactly the class TWidget get a TInterface. Qt offers the
// classes of a widget most derived first, so a subclass with a factory of its own wins.
template<class TWidget, class TInterface> void InstallAccessibleFactoryFor(const char *Name)
{
    InstallAccessibleFactory(Name, [](const QString &ClassName, QObject *Object) -> QAccessibleInterface * {
        if (ClassName == QLatin1String(TWidget::staticMetaObject.className()))
            if (auto *widget = qobject_cast<TWidget *>(Object))
                return new TInterface(widget);
        return nullptr;
    });
}
