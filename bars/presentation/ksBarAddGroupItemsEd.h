#pragma once
// The add-group-items dialog of the customizing form's design-time commands: the manager's
// other groups and, category by category, its items, to pick several to add to a group.
// Headers ("~" + a title) carry nothing; members already in the group are shown greyed and
// can still be picked.

#include "bars/model/ksBar.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QListWidget;
class QPushButton;

class TfrmAddGroupItems : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAddGroupItems(TksBarGroup *Group);

    QListWidget *lbGroupItems;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    TksBarGroup *Group() const { return FGroup; }
    // The object of a row: a group, an item, or nullptr for a header.
    TComponent *RowObject(int Row) const;
    bool IsMember(int Row) const;
    // The objects of the selected rows in list order (a header gives nullptr).
    QList<TComponent *> Chosen() const;

private:
    void FormCreate();

    QPointer<TksBarGroup> FGroup;
};

// True on OK; List then receives the chosen groups and items.
bool ShowAddGroupItemsDialog(TksBarGroup *Group, QList<TComponent *> &List);
