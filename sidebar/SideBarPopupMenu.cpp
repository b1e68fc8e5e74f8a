/*
 * Fills the side bar's popup menu with commands before each showing and runs them when chosen. On
 * aboutToShow it reads the side bar and click point stored as menu properties and calls Prepare,
 * which removes the actions it inserted last time and inserts new ones, each carrying its command
 * number as data, ahead of the menu's own actions. A triggered action runs ExecuteCommand only if
 * it was inserted here, using the side bar and target group Prepare kept. OnPopupClose fires on
 * hide and OnAfterClick after a known command runs.
 */
#include "sidebar/SideBarPopupMenu.h"

#include "platform/FormReader.h"
#include "sidebar/SideBar.h"

TksSideBarPopupMenu::TksSideBarPopupMenu(QWidget *Parent)
    : QMenu(Parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] {
        // A missing property or an object that is not a TksSideBar gives null, and Prepare then
        // only clears.
        auto *bar = qobject_cast<TksSideBar *>(property("ksPopupComponent").value<QObject *>());
        Prepare(bar, property("ksPopupPoint").toPoint());
    });
    connect(this, &QMenu::aboutToHide, this, [this] { Fire(OnPopupClose, this); });
    connect(this, &QMenu::triggered, this, [this](QAction *a) {
        if (FInserted.contains(a))
            ExecuteCommand(a->data().toInt());
    });
}

void TksSideBarPopupMenu::Clean()
{
    for (QAction *a : std::as_const(FInserted)) {
        removeAction(a);
        // deleteLater defers the deletion to the event loop instead of destroying the action at
        // once.
        a->deleteLater();
    }
    FInserted.clear();
    FAnchor = nullptr;
}

QAction *TksSideBarPopupMenu::Insert(
    const QString &Text, int Command, bool Enabled, bool Checked, bool Checkable)
{
    auto *a = new QAction(Text, this);
    a->setData(Command);
    a->setEnabled(Enabled);
    a->setCheckable(Checkable);
    a->setChecked(Checked);
    // The insertion point is the first action not inserted here; with none, insertAction gets null
    // and appends.
    const QList<QAction *> own = actions();
    QAction *before = nullptr;
    // Inserted actions go before the menu's own first action, after the ones inserted so far.
    for (QAction *x : own)
        if (!FInserted.contains(x)) {
            before = x;
            break;
        }
    insertAction(before, a);
    FInserted.append(a);
    return a;
}

QAction *TksSideBarPopupMenu::InsertSeparator()
{
    // A separator is an inserted action with command 0, which ExecuteCommand ignores.
    QAction *a = Insert(QString(), 0);
    a->setSeparator(true);
    return a;
}

void TksSideBarPopupMenu::Prepare(TksSideBar *SideBar, const QPoint &P)
{
    Clean();
    FSideBar = SideBar;
    FTargetGroup = nullptr;
    if (!SideBar)
        return;
    TksSideGroup *group = SideBar->GroupAtPos(P);
    // Group commands act on the group under P, else on the active group.
    FTargetGroup = group ? group : SideBar->ActiveGroup();
    // With a focused item only the item commands are offered.
    if (SideBar->FocusedItem()) {
        if (FOptions.testFlag(sbmRemoveItem))
            Insert(QStringLiteral("Remove ShortCut"), cmdRemoveItem);
        if (FOptions.testFlag(sbmRenameItem))
            Insert(QStringLiteral("Rename ShortCut"), cmdRenameItem);
    } else {
        if (FOptions.testFlag(sbmIconType) && FTargetGroup) {
            const bool large = FTargetGroup->IconType() == kssgLargeIcon;
            Insert(QStringLiteral("Large Icons"), cmdLargeIcons, true, large, true);
            Insert(QStringLiteral("Small Icons"), cmdSmallIcons, true, !large, true);
        }
        if (FOptions & (sbmAddGroup | sbmRemoveGroup | sbmRenameGroup)) {
            // A separator parts icon commands from group commands only when icon commands were
            // inserted.
            if (!FInserted.isEmpty())
                InsertSeparator();
            if (FOptions.testFlag(sbmAddGroup))
                Insert(QStringLiteral("Add Group"), cmdAddGroup);
            if (FOptions.testFlag(sbmRemoveGroup))
                Insert(QStringLiteral("Remove Group"), cmdRemoveGroup, FTargetGroup != nullptr);
            if (FOptions.testFlag(sbmRenameGroup))
                Insert(QStringLiteral("Rename Group"), cmdRenameGroup, FTargetGroup != nullptr);
        }
        if (FOptions.testFlag(sbmCustomize) && SideBar->Store() && FTargetGroup) {
            // No separator when the last inserted action already is one.
            if (!FInserted.isEmpty() && !FInserted.last()->isSeparator())
                InsertSeparator();
            Insert(QStringLiteral("Customize..."), cmdCustomize);
        }
    }
    // A closing separator parts the inserted commands from the menu's own actions when any follow
    // them.
    if (!FInserted.isEmpty() && actions().size() > FInserted.size() && !FInserted.last()->isSeparator())
        InsertSeparator();
}

void TksSideBarPopupMenu::ExecuteCommand(int Command)
{
    // These are the side bar and group kept by Prepare; being QPointers, they read null once
    // destroyed.
    TksSideBar *bar = FSideBar;
    if (!bar)
        return;
    TksSideGroup *group = FTargetGroup;
    switch (Command) {
    case cmdLargeIcons:
        if (group)
            group->SetIconType(kssgLargeIcon);
        break;
    case cmdSmallIcons:
        if (group)
            group->SetIconType(kssgSmallIcon);
        break;
    case cmdAddGroup:
        bar->EditGroup(bar->Groups()->Add());
        break;
    case cmdRemoveGroup:
        // Deleting a null target group does nothing.
        delete group;
        break;
    case cmdRenameGroup:
        bar->EditGroup(group);
        break;
    case cmdRemoveItem:
        // The item removed is the one focused when the command runs, not when Prepare ran.
        if (TksSideBarItem *item = bar->FocusedItem())
            delete item;
        break;
    case cmdRenameItem:
        bar->EditItem(bar->FocusedItem());
        break;
    case cmdCustomize:
        if (bar->Store())
            bar->Store()->Customize();
        break;
    default:
        // Unknown commands, separators among them, return without firing OnAfterClick.
        return;
    }
    Fire(OnAfterClick, this);
}

void RegisterSideBarClasses()
{
    RegisterComponentClass<TksSideBar>();
    RegisterComponentClass<TksSideBarStore>();
    RegisterComponentClass<TksStoredSideItem>();
    RegisterComponentClass<TksSideBarPopupMenu>();
}
