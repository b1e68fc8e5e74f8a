#pragma once
// The tree view combo: a combo whose value is the text of a node chosen from a tree. The tree
// (TksBarTreeView) is created with the item and drops down inside the resizable drop-down frame;
// clicked in a menu the item shows the same tree in the "Select item" dialog.
//
// Nodes are QTreeWidgetItems. Each carries the image indexes of its node (ImageIndex,
// SelectedIndex, StateIndex; -1 is none) in the roles below. Definitions give the tree as the
// Items property: a list of nodes, each a text or an object
//   {"Text": "Ohio", "ImageIndex": 0, "SelectedIndex": 1, "StateIndex": -1, "Items": [...]}.
//
// Choosing a node: a double-click (ChooseByDblClick) or the release of a single click (else),
// or Enter. OnCanSelectNode may refuse; otherwise the drop-down closes and the node's text
// becomes the item's text.

#include "baritems/ksBarDropDownFrame.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/ImageList.h"

#include <QDialog>
#include <QPointer>
#include <QTreeWidget>
#include <QVariantList>

class QPushButton;

namespace ksBarTree {
Q_NAMESPACE
enum TSortType { stNone, stData, stText, stBoth };
Q_ENUM_NS(TSortType)

constexpr int ImageIndexRole = Qt::UserRole + 1;
constexpr int SelectedIndexRole = Qt::UserRole + 2;
constexpr int StateIndexRole = Qt::UserRole + 3;

int ImageIndex(const QTreeWidgetItem *Node);
int SelectedIndex(const QTreeWidgetItem *Node);
int StateIndex(const QTreeWidgetItem *Node);
void SetImageIndex(QTreeWidgetItem *Node, int Value);
void SetSelectedIndex(QTreeWidgetItem *Node, int Value);
void SetStateIndex(QTreeWidgetItem *Node, int Value);
// A node with its text and image indexes (and no children).
QTreeWidgetItem *MakeNode(
    const QString &Text, int ImageIndex = -1, int SelectedIndex = -1, int StateIndex = -1);
} // namespace ksBarTree

using ksBarTree::TSortType;
using enum ksBarTree::TSortType;

class TksBarTreeViewCombo;

// The tree: read-only, painted in the classic way (dotted lines, boxed expand buttons), with a
// state image and an image before each node's text.
class TksBarTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TksBarTreeView(QWidget *Parent = nullptr);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    TImageList *StateImages() const { return FStateImages; }
    void SetStateImages(TImageList *Value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool Value);
    bool ShowRoot() const { return rootIsDecorated(); }
    void SetShowRoot(bool Value) { setRootIsDecorated(Value); }
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value);

    // The nodes as a definition's Items value, and back.
    QVariantList ItemsValue() const;
    void SetItemsValue(const QVariantList &Value);
    // A copy of Source's nodes and settings (the dialog's tree).
    void CopyFrom(const TksBarTreeView *Source);
    // The first node, depth first, whose text equals Text ignoring case.
    QTreeWidgetItem *FindNode(const QString &Text) const;
    // Sorts by text (or OnCompare) when SortType asks for it.
    void SortNodes();

    // Expanding and collapsing through the events: false when refused.
    bool RequestExpanded(QTreeWidgetItem *Node, bool Expand);

    // The events of the item (which forwards its own).
    std::function<void(QTreeWidgetItem *Node)> OnNodeChosen;
    std::function<void(QTreeWidgetItem *Node, bool &Allow)> OnExpanding, OnCollapsing;
    std::function<void(QTreeWidgetItem *Node)> OnExpanded, OnCollapsed;
    std::function<void(QTreeWidgetItem *Node, bool &Allow)> OnChanging;
    std::function<void(QTreeWidgetItem *Node)> OnChange;
    std::function<void(QTreeWidgetItem *Node1, QTreeWidgetItem *Node2, int &Compare)> OnCompare;
    std::function<void(QTreeWidgetItem *Node)> OnGetImageIndex, OnGetSelectedIndex;

    bool ChooseByDblClick() const { return FChooseByDblClick; }
    void SetChooseByDblClick(bool Value) { FChooseByDblClick = Value; }

    // The rectangle of a node's expand button (empty without one), in viewport coordinates.
    QRect ButtonRect(const QTreeWidgetItem *Node) const;
    // The pixmaps shown before a node's text: its state image and its image (selected or not).
    QPixmap StatePixmap(QTreeWidgetItem *Node);
    QPixmap ImagePixmap(QTreeWidgetItem *Node, bool Selected);

protected:
    void drawBranches(QPainter *Painter, const QRect &Rect, const QModelIndex &Index) const override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    class TDelegate;
    void CurrentChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous);
    void Choose(QTreeWidgetItem *Node);
    void SortChildren(QTreeWidgetItem *Parent);

    QPointer<TImageList> FImages, FStateImages;
    bool FShowButtons = true;
    bool FShowLines = true;
    TSortType FSortType = stNone;
    bool FChooseByDblClick = true;
    bool FReverting = false;
    bool FPressedOnNode = false;
};

class TksBarTreeViewCombo : public TCustomksBarCombo
{
    Q_OBJECT
    Q_PROPERTY(bool AllowResizing READ AllowResizing WRITE SetAllowResizing)
    Q_PROPERTY(bool ChooseByDblClick READ ChooseByDblClick WRITE SetChooseByDblClick)
    Q_PROPERTY(int DropDownHeight READ DropDownHeight WRITE SetDropDownHeight)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(bool FullExpand READ FullExpand WRITE SetFullExpand)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(QVariantList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool ShowButtons READ ShowButtons WRITE SetShowButtons)
    Q_PROPERTY(bool ShowImageInEdit READ ShowImageInEdit WRITE SetShowImageInEdit)
    Q_PROPERTY(bool ShowLines READ ShowLines WRITE SetShowLines)
    Q_PROPERTY(bool ShowRoot READ ShowRoot WRITE SetShowRoot)
    Q_PROPERTY(ksBarTree::TSortType SortType READ SortType WRITE SetSortType)
    Q_PROPERTY(TImageList *StateImages READ StateImages WRITE SetStateImages)

public:
    Q_INVOKABLE explicit TksBarTreeViewCombo(QObject *AOwner = nullptr);
    ~TksBarTreeViewCombo() override;

    bool AllowResizing() const { return FAllowResizing; }
    void SetAllowResizing(bool Value);
    bool ChooseByDblClick() const;
    void SetChooseByDblClick(bool Value);
    int DropDownHeight() const { return FDropDownHeight; }
    void SetDropDownHeight(int Value);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);
    bool FullExpand() const { return FFullExpand; }
    void SetFullExpand(bool Value) { FFullExpand = Value; }
    TImageList *Images() const;
    void SetImages(TImageList *Value);
    int Indent() const;
    void SetIndent(int Value);
    QVariantList Items() const;
    void SetItems(const QVariantList &Value);
    bool ShowButtons() const;
    void SetShowButtons(bool Value);
    bool ShowImageInEdit() const { return FShowImageInEdit; }
    void SetShowImageInEdit(bool Value);
    bool ShowLines() const;
    void SetShowLines(bool Value);
    bool ShowRoot() const;
    void SetShowRoot(bool Value);
    TSortType SortType() const;
    void SetSortType(TSortType Value);
    TImageList *StateImages() const;
    void SetStateImages(TImageList *Value);

    // The tree of the drop-down; its nodes are the item's Items.
    TksBarTreeView *TreeView() const { return FTreeView; }
    TksBarDropDownFrame *DropDownFrame() const { return FFrame; }
    // The node the item's text names (the first match, depth first); nullptr when none.
    QTreeWidgetItem *ChosenNode() const;

    // Sender, Node, CanSelect / Allow...
    std::function<void(QObject *Sender, QTreeWidgetItem *Node, bool &CanSelect)> OnCanSelectNode;
    std::function<void(QObject *Sender, QTreeWidgetItem *Node, bool &AllowChange)> OnChanging;
    std::function<void(QObject *Sender, QTreeWidgetItem *Node, bool &AllowExpansion)> OnExpanding;
    std::function<void(QObject *Sender, QTreeWidgetItem *Node, bool &AllowCollapse)> OnCollapsing;
    std::function<void(QObject *Sender, QTreeWidgetItem *Node)> OnExpanded, OnCollapsed, OnTreeViewChange;
    std::function<void(
        QObject *Sender, QTreeWidgetItem *Node1, QTreeWidgetItem *Node2, int Data, int &Compare)>
        OnCompare;
    std::function<void(QObject *Sender, QTreeWidgetItem *Node)> OnGetImageIndex, OnGetSelectedIndex;

    // Chooses Node as a person would: refused when OnCanSelectNode says so; otherwise the
    // drop-down closes and the node's text becomes the item's text. Returns whether it was taken.
    bool ChooseNode(QTreeWidgetItem *Node);

    QWidget *DropDownWindow() override;
    // Runs the "Select item" dialog; OK sets the chosen node's text. Returns whether OK was pressed.
    bool ExecuteSelectDialog(QWidget *Parent);
    void MenuClick(TksBarItemLink *Link);

protected:
    void PrepareDropDownWindow(QWidget *Window) override;
    void DropDownWindowClosed(QWidget *Window) override;

private:
    void FrameResized();

    bool FAllowResizing = true;
    int FDropDownHeight = 150;
    int FDropDownWidth = 200;
    bool FFullExpand = false;
    bool FShowImageInEdit = true;
    TksBarTreeView *FTreeView;
    QPointer<TksBarDropDownFrame> FFrame;
};

class TksBarTreeViewComboControl : public TksBarPickerControl<TCustomksBarComboControl, TksBarTreeViewCombo>
{
public:
    using TksBarPickerControl::TksBarPickerControl;

    TksBarTreeViewCombo *TreeCombo() const { return PickerItem(); }
    // Keys for the dropped tree go to the tree itself (Enter chooses its node).
    bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers) override;

protected:
    // With ShowImageInEdit: the chosen node's state image and image before the text.
    void PaintValue(QPainter *Painter, const QRect &Edit, bool Disabled) override;

private:
    bool FForwarding = false;
};

// "Select item": a copy of the tree at the drop-down's size with OK and Cancel beside it.
class TksBarTreeSelectDialog : public QDialog
{
    Q_OBJECT

public:
    TksBarTreeSelectDialog(TksBarTreeViewCombo *Combo, QWidget *Parent = nullptr);

    TksBarTreeView *Tree() const { return FTree; }
    QPushButton *OKButton() const { return FOK; }
    QPushButton *CancelButton() const { return FCancel; }
    // Button size: 12 x the width of "0" by the text height x 5 / 3; margins a quarter of its height.
    static QSize ButtonSize(const QFontMetrics &Metrics);
    QTreeWidgetItem *ChosenNode() const { return FChosen; }

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void Arrange();

    TksBarTreeViewCombo *FCombo;
    TksBarTreeView *FTree;
    QPushButton *FOK, *FCancel;
    QTreeWidgetItem *FChosen = nullptr;
};
