#pragma once
// The side bar playground: a side bar of three groups bound to a store of ten templates, the
// controls that show and change its state (clicked item, active group, selection, flat look,
// icon size, adding, renaming and deleting groups), the side bar's own popup menu, and a tree
// of the store's templates from which templates are dragged into the side bar.

#include "platform/Events.h"
#include "shell/ksFrame.h"

#include <QHash>
#include <QPointer>
#include <QTreeWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TImageList;
class TksSideBar;
class TksSideBarDragObject;
class TksSideBarItem;
class TksSideBarPopupMenu;
class TksSideBarStore;
class TksSideGroup;
class TksStoredSideItem;

// A read-only tree whose nodes start a drag once the pointer, pressed on a node, has moved
// past the drag distance; OnStartDrag decides what the drag carries.
class TksDragTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TksDragTreeView(QWidget *AParent = nullptr);

    bool DragAutomatic() const { return FDragAutomatic; }
    void SetDragAutomatic(bool Value) { FDragAutomatic = Value; }

    TNotifyEvent OnStartDrag;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FDragAutomatic = true;
    bool FPressed = false;
    QPoint FPressPoint;
};

class TfrmSideBar : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmSideBar(QWidget *AOwner = nullptr);
    ~TfrmSideBar() override;

    // The template a tree node stands for; null for a category node.
    TksStoredSideItem *TemplateOfNode(QTreeWidgetItem *Node) const;

    // [SECTION] Handlers
    void SideBarItemClick(QObject *Sender, TksSideBarItem *Item);
    void SideBarChangeActiveGroup(QObject *Sender);
    void SideBarChangeGroupCaption(QObject *Sender, TksSideGroup *Group);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Starts a side bar drag of the selected node's template; category nodes start none.
    void TreeViewStartDrag(QObject *Sender);

    // [SECTION] Components
    QScrollArea *ScrollBox = nullptr;
    QWidget *pnlBottom = nullptr;
    QLabel *pnlDescription = nullptr;
    QWidget *pnlClient = nullptr;
    QWidget *pnlLeft = nullptr;
    TksSideBar *SideBar = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QLabel *Label3 = nullptr;
    TksDragTreeView *TreeView = nullptr;
    TksSideBarPopupMenu *ksSideBarPopupMenu1 = nullptr;
    TksSideBarStore *SideBarStore = nullptr;
    TImageList *imgSmall = nullptr;
    TImageList *imgLarge = nullptr;
    TImageList *imgSmall2 = nullptr;

private:
    void CreateImages();
    void CreateStore();
    void CreateSideBar();
    void CreateControls();
    void FillTreeView();

    QHash<QTreeWidgetItem *, QPointer<TksStoredSideItem>> FNodeTemplates;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterSideBarPage();
