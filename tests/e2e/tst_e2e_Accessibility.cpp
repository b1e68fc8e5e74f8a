// What a screen reader finds in the demo's main window: the main menu bar, its menus, the
// side bar and their parts, walked from the window's accessible interface; pressing parts
// through the interfaces runs what a click runs; F10 on the real keyboard is announced.

#include "platform/Accessible.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "tests/e2e/Demo.h"

#include <QAccessible>
#include <QtTest>

namespace {

// Every interface under Root (Root included) with the role, depth first.
void Collect(
    QAccessibleInterface *Root, QAccessible::Role Role, QList<QAccessibleInterface *> &Out, int Depth = 0)
{
    // Depth counts from 0 at Root, so at most 13 levels are walked. A null child ends that branch.
    if (!Root || Depth > 12)
        return;
    if (Root->role() == Role)
        Out.append(Root);
    for (int i = 0; i < Root->childCount(); ++i)
        Collect(Root->child(i), Role, Out, Depth + 1);
}

// Starts from the window's own interface, which Collect includes in its result if the role
// matches.
QList<QAccessibleInterface *> Find(QWidget *Window, QAccessible::Role Role)
{
    QList<QAccessibleInterface *> found;
    Collect(QAccessible::queryAccessibleInterface(Window), Role, found);
    return found;
}

// Invisible children are skipped, so only parts a screen reader would present are named.
QStringList Names(QAccessibleInterface *Parent)
{
    QStringList names;
    for (int i = 0; i < Parent->childCount(); ++i)
        if (!Parent->child(i)->state().invisible)
            names << Parent->child(i)->text(QAccessible::Name);
    return names;
}

// Returns the first child with exactly that name, invisible ones included, or nullptr if none
// matches.
QAccessibleInterface *Named(QAccessibleInterface *Parent, const QString &Name)
{
    for (int i = 0; i < Parent->childCount(); ++i)
        if (Parent->child(i)->text(QAccessible::Name) == Name)
            return Parent->child(i);
    return nullptr;
}

// -1 when no frame is active.
int ShownFrameID()
{
    TksFrameInfo *info = FrameManager()->ActiveInfo();
    return info ? info->FrameID : -1;
}

} // namespace

class tst_e2e_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void theMainWindowReadsAsMenusBarsAndASideBar()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        const QList<QAccessibleInterface *> menuBars = Find(demo.Form(), QAccessible::MenuBar);
        QCOMPARE(menuBars.size(), 1);
        const QStringList menus = Names(menuBars[0]);
        QVERIFY2(menus.contains("File") && menus.contains("View"), qPrintable(menus.join(", ")));

        // The File menu opens as a popup menu of named items.
        QAccessibleInterface *file = Named(menuBars[0], "File");
        QVERIFY(file->actionInterface());
        file->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QAccessibleInterface *popup = nullptr;
        // The lambda is run again on every try, because the popup is a separate top-level widget
        // that appears only once the action has been handled.
        QTRY_VERIFY((popup = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("TksBarSubMenuControl"))
                    return QAccessible::queryAccessibleInterface(w);
            return static_cast<QAccessibleInterface *>(nullptr);
        }()));
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        QVERIFY(popup->childCount() > 0);
        QCOMPARE(popup->child(0)->role(), QAccessible::MenuItem);
        QVERIFY(!popup->child(0)->text(QAccessible::Name).isEmpty());
        // Escape twice on the real keyboard, so that what the showMenu action opened is closed
        // before the demo ends.
        e2e::Key(Qt::Key_Escape);
        e2e::Key(Qt::Key_Escape);
    }

    void pressingASideBarItemShowsItsPage()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksSideBar *sideBar = demo.Form()->SideBar;
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(sideBar);
        QVERIFY(bar);
        // The second item of the open group is pressed. The check below makes sure its page is not
        // already shown, so the later comparison proves that the press changed it.
        TksSideGroup *open = sideBar->ActiveGroup();
        QVERIFY(open && open->Items()->Count() >= 2);
        auto *target = static_cast<TksSideBarItem *>(open->Items()->Items(1));
        QVERIFY(ShownFrameID() != int(target->Tag()));
        QAccessibleInterface *item = Named(bar, target->Caption());
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(ShownFrameID(), int(target->Tag()));
    }

    void f10IsAnnouncedAsMenuMode()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        QList<QAccessible::Event> events;
        // The sink captures events by reference, so it is cleared at the end, before events goes
        // out of scope.
        SetAccessibleEventSink([&events](QAccessibleEvent *E) { events.append(E->type()); });
        e2e::Key(Qt::Key_F10);
        QTRY_VERIFY(events.contains(QAccessible::MenuStart));
        QTRY_VERIFY(events.contains(QAccessible::Focus));
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(events.contains(QAccessible::MenuEnd));
        // An empty function removes the sink.
        SetAccessibleEventSink({});
    }
};

CORVANE_E2E_MAIN(tst_e2e_Accessibility)
#include "tst_e2e_Accessibility.moc"
