#pragma once
// The side bar's own popup menu: before it opens it puts the commands that fit the place
// of the click at its top (icon size, add / remove / rename group, remove / rename item,
// customize), keeping the menu's own items below them.

#include "platform/Events.h"

#include <QMenu>
#include <QPointer>

class TksSideBar;
class TksSideGroup;

class TksSideBarPopupMenu : public QMenu
{
    Q_OBJECT
    Q_PROPERTY(TksSideBarPopupMenuOptions Options READ Options WRITE SetOptions)

public:
    enum TksSideBarPopupMenuOption {
        sbmIconType = 0x01,
        sbmAddGroup = 0x02,
        sbmRemoveGroup = 0x04,
        sbmCustomize = 0x08,
        sbmRenameGroup = 0x10,
        sbmRenameItem = 0x20,
        sbmRemoveItem = 0x40,
    };
    Q_DECLARE_FLAGS(TksSideBarPopupMenuOptions, TksSideBarPopupMenuOption)
    Q_FLAG(TksSideBarPopupMenuOptions)

    // The command numbers kept in the inserted actions' data.
    enum {
        cmdLargeIcons = -101,
        cmdSmallIcons = -102,
        cmdAddGroup = -201,
        cmdRemoveGroup = -202,
        cmdRenameGroup = -203,
        cmdRemoveItem = -301,
        cmdRenameItem = -302,
        cmdCustomize = -401
    };

    explicit TksSideBarPopupMenu(QWidget *Parent = nullptr);

    TksSideBarPopupMenuOptions Options() const { return FOptions; }
    void SetOptions(TksSideBarPopupMenuOptions Value) { FOptions = Value; }

    // Inserts the commands for a popup over SideBar at P (client coordinates); the side
    // bar's right-click calls it before the menu shows.
    void Prepare(TksSideBar *SideBar, const QPoint &P);
    // Runs a command as if its action had been chosen.
    void ExecuteCommand(int Command);
    QList<QAction *> InsertedActions() const { return FInserted; }
    TksSideGroup *TargetGroup() const { return FTargetGroup; }

    TNotifyEvent OnAfterClick;
    TNotifyEvent OnPopupClose;

private:
    QAction *Insert(
        const QString &Text, int Command, bool Enabled = true, bool Checked = false, bool Checkable = false);
    QAction *InsertSeparator();
    void Clean();

    TksSideBarPopupMenuOptions FOptions = TksSideBarPopupMenuOptions(0x7f);
    QList<QAction *> FInserted;
    QPointer<TksSideBar> FSideBar;
    QPointer<TksSideGroup> FTargetGroup;
    QAction *FAnchor = nullptr;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TksSideBarPopupMenu::TksSideBarPopupMenuOptions)

// Makes the side bar's classes creatable from form definitions: TksSideBar, TksSideBarStore,
// TksStoredSideItem and TksSideBarPopupMenu.
void RegisterSideBarClasses();
