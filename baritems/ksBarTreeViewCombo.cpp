/*
 * Shows a tree of nodes in a bar combo's drop-down and as a "Select item" dialog. TksBarTreeView
 * is a QTreeWidget that keeps each node's image, selected-image and state-image indexes in item
 * data roles. It paints rows and branch lines itself, converts its nodes to and from nested
 * QVariant lists, and passes expand, collapse, change, compare and choose requests through
 * callback hooks that can veto. TksBarTreeViewCombo owns one such tree inside a drop-down frame,
 * maps its properties onto the tree and re-raises the tree's hooks as its own events with itself
 * as sender. Choosing a node only sets the combo's Text; the chosen node is found again by that
 * text whenever it is needed. The combo's control forwards keys to the open tree and paints the
 * chosen node's images in the edit.
 */
#include "baritems/ksBarTreeViewCombo.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarPickerStrs.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/ImageList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <algorithm>

using namespace ksBarPainter;

// [SECTION] Nodes

namespace ksBarTree {

namespace {
// Reads column 0 data at Role; a null node or a role never set reads as -1, the same as "no
// image".
int RoleIndex(const QTreeWidgetItem *Node, int Role)
{
    if (!Node)
        return -1;
    const QVariant v = Node->data(0, Role);
    return v.isValid() ? v.toInt() : -1;
}
} // namespace

int ImageIndex(const QTreeWidgetItem *Node)
{
    return RoleIndex(Node, ImageIndexRole);
}

int SelectedIndex(const QTreeWidgetItem *Node)
{
    return RoleIndex(Node, SelectedIndexRole);
}

int StateIndex(const QTreeWidgetItem *Node)
{
    return RoleIndex(Node, StateIndexRole);
}

// Negative values are stored as -1, so -5 becomes -1; Node must not be null because it is
// dereferenced.
void SetImageIndex(QTreeWidgetItem *Node, int Value)
{
    Node->setData(0, ImageIndexRole, std::max(-1, Value));
}

void SetSelectedIndex(QTreeWidgetItem *Node, int Value)
{
    Node->setData(0, SelectedIndexRole, std::max(-1, Value));
}

void SetStateIndex(QTreeWidgetItem *Node, int Value)
{
    Node->setData(0, StateIndexRole, std::max(-1, Value));
}

// Text goes in column 0, and each index passes through the clamping setters above.
QTreeWidgetItem *MakeNode(const QString &Text, int ImageIndex, int SelectedIndex, int StateIndex)
{
    auto *node = new QTreeWidgetItem(QStringList(Text));
    SetImageIndex(node, ImageIndex);
    SetSelectedIndex(node, SelectedIndex);
    SetStateIndex(node, StateIndex);
    return node;
}

} // namespace ksBarTree

namespace {

// A plain string becomes a leaf. Anything else is read as a map with the keys Text, ImageIndex,
// SelectedIndex, StateIndex (each missing index is -1) and Items, whose entries are built
// recursively. A value that is neither a string nor a map converts to an empty map and gives a
// node with empty text.
QTreeWidgetItem *NodeFromValue(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::QString)
        return ksBarTree::MakeNode(Value.toString());
    const QVariantMap map = Value.toMap();
    auto *node = ksBarTree::MakeNode(map.value(QStringLiteral("Text")).toString(),
        map.value(QStringLiteral("ImageIndex"), -1).toInt(),
        map.value(QStringLiteral("SelectedIndex"), -1).toInt(),
        map.value(QStringLiteral("StateIndex"), -1).toInt());
    for (const QVariant &child : map.value(QStringLiteral("Items")).toList())
        node->addChild(NodeFromValue(child));
    return node;
}

// The inverse of NodeFromValue, kept compact: a leaf with no indexes is just its text, and a map
// holds only the non-negative indexes. For example, "A" with image 2 and one plain child "B" gives
// {Text: "A", ImageIndex: 2, Items: ["B"]}.
QVariant ValueFromNode(const QTreeWidgetItem *Node)
{
    const int image = ksBarTree::ImageIndex(Node), selected = ksBarTree::SelectedIndex(Node),
              state = ksBarTree::StateIndex(Node);
    if (Node->childCount() == 0 && image < 0 && selected < 0 && state < 0)
        return Node->text(0);
    QVariantMap map;
    map.insert(QStringLiteral("Text"), Node->text(0));
    if (image >= 0)
        map.insert(QStringLiteral("ImageIndex"), image);
    if (selected >= 0)
        map.insert(QStringLiteral("SelectedIndex"), selected);
    if (state >= 0)
        map.insert(QStringLiteral("StateIndex"), state);
    if (Node->childCount() > 0) {
        QVariantList children;
        for (int i = 0; i < Node->childCount(); ++i)
            children.append(ValueFromNode(Node->child(i)));
        map.insert(QStringLiteral("Items"), children);
    }
    return map;
}

// The clone belongs to no tree; the caller owns it until it is added somewhere.
QTreeWidgetItem *CopyNode(const QTreeWidgetItem *Node)
{
    QTreeWidgetItem *copy = Node->clone(); // text, roles and children
    return copy;
}

} // namespace

// [SECTION] TksBarTreeView

// Paints a node as the classic tree does: state image, image, then the text, highlighted alone.
class TksBarTreeView::TDelegate : public QStyledItemDelegate
{
public:
    // Parented to the tree, so it is deleted along with it.
    explicit TDelegate(TksBarTreeView *Tree)
        : QStyledItemDelegate(Tree)
        , FTree(Tree)
    { }

    // Draws left to right from the row's left edge and does not call the base painter, so no style
    // background is drawn. Only the text box gets the highlight, not the images.
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QTreeWidgetItem *node = FTree->itemFromIndex(Index);
        if (!node)
            return;
        const QRect r = Option.rect;
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        int x = r.left();
        // State image first, then the image; a null pixmap is skipped with no gap, and each drawn
        // one is centred vertically and followed by 1 pixel.
        for (const QPixmap &pm : {FTree->StatePixmap(node), FTree->ImagePixmap(node, selected)}) {
            if (pm.isNull())
                continue;
            P->drawPixmap(x, r.top() + (r.height() - pm.height()) / 2, pm);
            x += pm.width() + 1;
        }
        const QFontMetrics fm(Option.font);
        const QString text = node->text(0);
        // The box is the text's advance plus 4, which leaves the 2-pixel padding removed again at
        // the drawText call.
        const QRect textRect(x + 1, r.top(), fm.horizontalAdvance(text) + 4, r.height());
        if (selected)
            P->fillRect(textRect, Sys(clHighlight));
        P->setFont(Option.font);
        P->setPen(selected ? Sys(clHighlightText) : Sys(clWindowText));
        P->drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The dotted focus frame shows only while the tree itself has focus, not just its current
        // row.
        if (Option.state.testFlag(QStyle::State_HasFocus) && FTree->hasFocus()) {
            P->setPen(QPen(Sys(clWindowText), 1, Qt::DotLine));
            P->drawRect(textRect.adjusted(0, 0, -1, -1));
        }
    }

    // Reserves room for each assigned list even when a node has no image in it. With a font height
    // of 13 and 16-pixel images, h = max(15, 17) = 17.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QTreeWidgetItem *node = FTree->itemFromIndex(Index);
        const QFontMetrics fm(Option.font);
        int w = fm.horizontalAdvance(node ? node->text(0) : QString()) + 6;
        int h = fm.height() + 2;
        for (TImageList *list : {FTree->StateImages(), FTree->Images()})
            if (list) {
                w += list->Width() + 1;
                h = std::max(h, list->Height() + 1);
            }
        return QSize(w, h);
    }

private:
    TksBarTreeView *FTree;
};

// Double-click expansion is off because mouseDoubleClickEvent decides between choosing and
// toggling.
TksBarTreeView::TksBarTreeView(QWidget *Parent)
    : QTreeWidget(Parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(false);
    setIndentation(19);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new TDelegate(this));
    resize(200, 150);
    // Every change of the current node goes through CurrentChanged, which can undo it.
    connect(this, &QTreeWidget::currentItemChanged, this, &TksBarTreeView::CurrentChanged);
}

// Cuts every connection from the old list to this tree before switching. doItemsLayout asks
// sizeHint again, since row sizes depend on the list's image size.
void TksBarTreeView::SetImages(TImageList *Value)
{
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    if (FImages)
        connect(FImages, &TImageList::ImagesChanged, this, [this] { doItemsLayout(); });
    doItemsLayout();
}

void TksBarTreeView::SetStateImages(TImageList *Value)
{
    if (FStateImages)
        disconnect(FStateImages, nullptr, this, nullptr);
    FStateImages = Value;
    if (FStateImages)
        connect(FStateImages, &TImageList::ImagesChanged, this, [this] { doItemsLayout(); });
    doItemsLayout();
}

// The flag is only read in drawBranches and ButtonRect, so a repaint is enough.
void TksBarTreeView::SetShowButtons(bool Value)
{
    FShowButtons = Value;
    viewport()->update();
}

void TksBarTreeView::SetShowLines(bool Value)
{
    FShowLines = Value;
    viewport()->update();
}

// Only stText and stBoth reorder anything; switching to another type keeps the current order
// rather than restoring an earlier one.
void TksBarTreeView::SetSortType(TSortType Value)
{
    if (FSortType == Value)
        return;
    FSortType = Value;
    SortNodes();
}

QVariantList TksBarTreeView::ItemsValue() const
{
    QVariantList list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        list.append(ValueFromNode(topLevelItem(i)));
    return list;
}

// clear deletes the old nodes, so any current node and expanded state are lost; the new nodes are
// then sorted by SortType.
void TksBarTreeView::SetItemsValue(const QVariantList &Value)
{
    clear();
    QList<QTreeWidgetItem *> nodes;
    for (const QVariant &v : Value)
        nodes.append(NodeFromValue(v));
    addTopLevelItems(nodes);
    SortNodes();
}

// Nodes are cloned, while the image lists are shared by pointer and the On... hooks are not
// copied. FSortType is set directly rather than through SetSortType, so the copy keeps the
// source's order without sorting again.
void TksBarTreeView::CopyFrom(const TksBarTreeView *Source)
{
    clear();
    for (int i = 0; i < Source->topLevelItemCount(); ++i)
        addTopLevelItem(CopyNode(Source->topLevelItem(i)));
    SetImages(Source->Images());
    SetStateImages(Source->StateImages());
    SetShowButtons(Source->ShowButtons());
    SetShowLines(Source->ShowLines());
    SetShowRoot(Source->ShowRoot());
    setIndentation(Source->indentation());
    FSortType = Source->SortType();
    FChooseByDblClick = Source->ChooseByDblClick();
    setFont(Source->font());
    // Expanded nodes stay expanded in the copy.
    QTreeWidgetItemIterator from(const_cast<TksBarTreeView *>(Source));
    // Both iterators walk the whole tree in the same pre-order, and the clones have the source's
    // shape, so each pair is the same node; the loop stops at the end of the shorter tree.
    QTreeWidgetItemIterator to(this);
    for (; *from && *to; ++from, ++to)
        (*to)->setExpanded((*from)->isExpanded());
}

// Pre-order, case-insensitive, first match wins. With duplicate texts, ChosenNode therefore always
// finds the first one in tree order.
QTreeWidgetItem *TksBarTreeView::FindNode(const QString &Text) const
{
    for (QTreeWidgetItemIterator it(const_cast<TksBarTreeView *>(this)); *it; ++it)
        if ((*it)->text(0).compare(Text, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void TksBarTreeView::SortNodes()
{
    if (FSortType == stText || FSortType == stBoth)
        SortChildren(invisibleRootItem());
}

// Takes the children out, stable-sorts them by locale-aware text order, puts them back, then sorts
// each child's children. OnCompare may overwrite the comparison; nodes left equal keep their
// order.
void TksBarTreeView::SortChildren(QTreeWidgetItem *Parent)
{
    if (Parent->childCount() == 0)
        return;
    QList<bool> expanded;
    QList<QTreeWidgetItem *> nodes = Parent->takeChildren();
    std::stable_sort(nodes.begin(), nodes.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        int compare = a->text(0).localeAwareCompare(b->text(0));
        if (OnCompare)
            OnCompare(a, b, compare);
        return compare < 0;
    });
    Parent->addChildren(nodes);
    for (QTreeWidgetItem *node : std::as_const(nodes))
        SortChildren(node);
}

// Returns false for a null node, a leaf, a node already in the asked state, or a veto from
// OnExpanding or OnCollapsing. OnExpanded or OnCollapsed runs only after the state has really
// changed, and then the result is true.
bool TksBarTreeView::RequestExpanded(QTreeWidgetItem *Node, bool Expand)
{
    if (!Node || Node->childCount() == 0 || Node->isExpanded() == Expand)
        return false;
    bool allow = true;
    if (Expand && OnExpanding)
        OnExpanding(Node, allow);
    else if (!Expand && OnCollapsing)
        OnCollapsing(Node, allow);
    if (!allow)
        return false;
    Node->setExpanded(Expand);
    if (Expand && OnExpanded)
        OnExpanded(Node);
    else if (!Expand && OnCollapsed)
        OnCollapsed(Node);
    return true;
}

// setCurrentItem(Previous) emits currentItemChanged again, and FReverting stops that from asking
// OnChanging a second time. A null Current, as after clear, is ignored.
void TksBarTreeView::CurrentChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous)
{
    if (FReverting || !Current)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(Current, allow);
    if (!allow) {
        FReverting = true;
        setCurrentItem(Previous);
        FReverting = false;
        return;
    }
    if (OnChange)
        OnChange(Current);
}

// A null node, as with Enter when nothing is current, does nothing.
void TksBarTreeView::Choose(QTreeWidgetItem *Node)
{
    if (Node && OnNodeChosen)
        OnNodeChosen(Node);
}

QPixmap TksBarTreeView::StatePixmap(QTreeWidgetItem *Node)
{
    if (!FStateImages || !Node)
        return {};
    return FStateImages->Pixmap(ksBarTree::StateIndex(Node));
}

// The hooks run before the indexes are read, so they can set them on the node. When Selected is
// set but SelectedIndex is -1 and ImageIndex is 3, image 3 is shown.
QPixmap TksBarTreeView::ImagePixmap(QTreeWidgetItem *Node, bool Selected)
{
    if (!FImages || !Node)
        return {};
    if (OnGetImageIndex)
        OnGetImageIndex(Node);
    if (Selected && OnGetSelectedIndex)
        OnGetSelectedIndex(Node);
    const int selected = ksBarTree::SelectedIndex(Node);
    return FImages->Pixmap(Selected && selected >= 0 ? selected : ksBarTree::ImageIndex(Node));
}

// Must match the box drawn by drawBranches: a 9x9 box centred in the indentation column just left
// of the row. With indentation 19 and the row starting at 38, the column starts at 19 and the
// centre x is 28, so the box spans 24..32. Returns empty for leaves, when buttons are off, for
// top-level nodes without root decoration, and for rows not in view.
QRect TksBarTreeView::ButtonRect(const QTreeWidgetItem *Node) const
{
    if (!Node || Node->childCount() == 0 || !FShowButtons)
        return {};
    int depth = 0;
    for (const QTreeWidgetItem *p = Node->parent(); p; p = p->parent())
        ++depth;
    if (depth == 0 && !rootIsDecorated())
        return {};
    const QRect row = visualItemRect(Node);
    if (row.isEmpty())
        return {};
    const int ind = indentation();
    // The node's own column ends where its row begins.
    const int columnLeft = row.left() - ind;
    const QPoint c(columnLeft + ind / 2, row.top() + row.height() / 2);
    return QRect(c.x() - 4, c.y() - 4, 9, 9);
}

// Replaces Qt's branch drawing. There is one column per ancestor level, plus one when the root is
// decorated, and columns are counted back from Rect's right edge. With indentation 19, two columns
// and Rect.right() 37, column 1 is centred at 38 - 19 + 9 = 28 and column 0 at 9.
void TksBarTreeView::drawBranches(QPainter *P, const QRect &Rect, const QModelIndex &Index) const
{
    P->fillRect(Rect, Sys(clWindow));
    QTreeWidgetItem *node = itemFromIndex(Index);
    if (!node)
        return;
    const int ind = indentation();
    const int root = rootIsDecorated() ? 1 : 0;
    int level = 0;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    const int columns = level + root;
    if (columns <= 0)
        return;
    const int midY = Rect.top() + Rect.height() / 2;
    auto columnCentre = [&](int c) { return Rect.right() + 1 - (columns - c) * ind + ind / 2; };
    // Top-level nodes have no parent item, so their siblings are counted under the invisible root.
    auto hasNextSibling = [](QTreeWidgetItem *n) {
        QTreeWidgetItem *parent = n->parent() ? n->parent() : n->treeWidget()->invisibleRootItem();
        return parent->indexOfChild(n) < parent->childCount() - 1;
    };
    const QColor lineColor = Sys(clGrayText);
    // Dotted lines drawn pixel by pixel, on even coordinates, so they line up between rows.
    auto vline = [&](int x, int y0, int y1) {
        // Starting at the next even coordinate gives every row the same dot parity, so dots line
        // up across row borders.
        for (int y = y0 + ((y0 & 1) ? 1 : 0); y <= y1; y += 2)
            P->fillRect(QRect(x, y, 1, 1), lineColor);
    };
    auto hline = [&](int x0, int x1, int y) {
        for (int x = x0 + ((x0 & 1) ? 1 : 0); x <= x1; x += 2)
            P->fillRect(QRect(x, y, 1, 1), lineColor);
    };
    if (FShowLines) {
        QTreeWidgetItem *ancestor = node->parent();
        // Each ancestor with a later sibling carries its vertical line through this row. Without
        // root decoration the loop stops before the top-level ancestor, which has no column.
        for (int a = level - 1; a >= 1 - root && ancestor; --a, ancestor = ancestor->parent())
            if (hasNextSibling(ancestor))
                vline(columnCentre(a - 1 + root), Rect.top(), Rect.bottom());
        const int x = columnCentre(columns - 1);
        // The very first node has no line above its middle, and a last sibling's line stops at the
        // middle, which forms an L.
        const bool firstOfTree = !node->parent() && indexOfTopLevelItem(node) == 0;
        vline(x, firstOfTree ? midY : Rect.top(), hasNextSibling(node) ? Rect.bottom() : midY);
        hline(x, Rect.right(), midY);
    }
    // A minus sign is drawn with a 5-pixel bar; a collapsed node also gets the vertical bar, which
    // makes it a plus.
    if (FShowButtons && node->childCount() > 0) {
        const QRect box(columnCentre(columns - 1) - 4, midY - 4, 9, 9);
        P->fillRect(box, Sys(clWindow));
        Frame(P, box, Sys(clGrayText));
        P->fillRect(QRect(box.left() + 2, midY, 5, 1), Sys(clWindowText));
        if (!node->isExpanded())
            P->fillRect(QRect(box.left() + 4, box.top() + 2, 1, 5), Sys(clWindowText));
    }
}

// A left press within 2 pixels of the box toggles the node and skips the base handler, so
// selection and current node stay as they were. FPressedOnNode records a left press on a node so
// that the release can choose.
void TksBarTreeView::mousePressEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    QTreeWidgetItem *node = itemAt(pos);
    FPressedOnNode = false;
    if (Event->button() == Qt::LeftButton && node && ButtonRect(node).adjusted(-2, -2, 2, 2).contains(pos)) {
        RequestExpanded(node, !node->isExpanded());
        return;
    }
    FPressedOnNode = node && Event->button() == Qt::LeftButton;
    QTreeWidget::mousePressEvent(Event);
}

// The flag is cleared whatever happens. The base handler runs first so that the selection is
// updated, then in single-click mode a left release chooses the node under the release point.
void TksBarTreeView::mouseReleaseEvent(QMouseEvent *Event)
{
    const bool pressed = std::exchange(FPressedOnNode, false);
    QTreeWidget::mouseReleaseEvent(Event);
    if (!pressed || FChooseByDblClick || Event->button() != Qt::LeftButton)
        return;
    if (QTreeWidgetItem *node = itemAt(Event->position().toPoint()))
        Choose(node);
}

// A double click on empty space, with another button, or near a box is handled as a press, so a
// fast second click on a box toggles it again.
void TksBarTreeView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    QTreeWidgetItem *node = itemAt(pos);
    if (!node || Event->button() != Qt::LeftButton || ButtonRect(node).adjusted(-2, -2, 2, 2).contains(pos)) {
        mousePressEvent(Event);
        return;
    }
    if (FChooseByDblClick)
        Choose(node);
    else
        RequestExpanded(node, !node->isExpanded());
}

// Enter chooses the current node; Right and + expand a collapsed parent; Left and - collapse an
// expanded node. Every other case falls through to QTreeWidget's own handling.
void TksBarTreeView::keyPressEvent(QKeyEvent *Event)
{
    QTreeWidgetItem *node = currentItem();
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(node);
        return;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (node && node->childCount() > 0 && !node->isExpanded()) {
            RequestExpanded(node, true);
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        if (node && node->isExpanded()) {
            RequestExpanded(node, false);
            return;
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(Event);
}

// [SECTION] TksBarTreeViewCombo

TksBarTreeViewCombo::TksBarTreeViewCombo(QObject *AOwner)
    : TCustomksBarCombo(AOwner)
    , FTreeView(new TksBarTreeView)
    , FFrame(new TksBarDropDownFrame)
{
    // No editor: the edit area only shows the chosen text, painted by the control.
    SetShowEditor(false);
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gTreeViewCombo));
    FFrame->SetClient(FTreeView);
    // The frame is sized so its client area, where the tree sits, is DropDownWidth by
    // DropDownHeight.
    FFrame->resize(FFrame->FrameSizeFor(QSize(FDropDownWidth, FDropDownHeight)));
    // Each tree hook is re-raised as the combo's own event with the combo as sender; the veto
    // hooks pass Allow by reference.
    FTreeView->OnNodeChosen = [this](QTreeWidgetItem *Node) { ChooseNode(Node); };
    FTreeView->OnExpanding = [this](QTreeWidgetItem *Node, bool &Allow) {
        if (OnExpanding)
            OnExpanding(this, Node, Allow);
    };
    FTreeView->OnCollapsing = [this](QTreeWidgetItem *Node, bool &Allow) {
        if (OnCollapsing)
            OnCollapsing(this, Node, Allow);
    };
    FTreeView->OnExpanded = [this](QTreeWidgetItem *Node) { Fire(OnExpanded, this, Node); };
    FTreeView->OnCollapsed = [this](QTreeWidgetItem *Node) { Fire(OnCollapsed, this, Node); };
    FTreeView->OnChanging = [this](QTreeWidgetItem *Node, bool &Allow) {
        if (OnChanging)
            OnChanging(this, Node, Allow);
    };
    FTreeView->OnChange = [this](QTreeWidgetItem *Node) { Fire(OnTreeViewChange, this, Node); };
    // Forwards 0 as the fourth argument, and Compare by reference, so the event can change the
    // sort order.
    FTreeView->OnCompare = [this](QTreeWidgetItem *A, QTreeWidgetItem *B, int &Compare) {
        if (OnCompare)
            OnCompare(this, A, B, 0, Compare);
    };
    FTreeView->OnGetImageIndex = [this](QTreeWidgetItem *Node) { Fire(OnGetImageIndex, this, Node); };
    FTreeView->OnGetSelectedIndex = [this](QTreeWidgetItem *Node) { Fire(OnGetSelectedIndex, this, Node); };
    // Closes through the current link's control when that control has the drop-down open,
    // otherwise through the combo itself.
    FFrame->OnCloseButton = [this](QObject *) {
        TksBarItemLink *link = CurrentLink();
        auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
        if (control && control->DroppedDown())
            control->CloseUp();
        else if (DroppedDown())
            DoCloseUp();
    };
    // Keeps the new size so the next drop-down opens at it.
    FFrame->OnResized = [this](QObject *) { FrameResized(); };
}

TksBarTreeViewCombo::~TksBarTreeViewCombo()
{
    delete FFrame.data(); // and the tree in it
}

// PrepareDropDownWindow sets this on the frame again before every drop-down.
void TksBarTreeViewCombo::SetAllowResizing(bool Value)
{
    FAllowResizing = Value;
    FFrame->SetAllowResizing(Value);
}

bool TksBarTreeViewCombo::ChooseByDblClick() const
{
    return FTreeView->ChooseByDblClick();
}

void TksBarTreeViewCombo::SetChooseByDblClick(bool Value)
{
    FTreeView->SetChooseByDblClick(Value);
}

// Negative sizes become 0; the new size applies at the next drop-down, when PrepareDropDownWindow
// resizes the frame.
void TksBarTreeViewCombo::SetDropDownHeight(int Value)
{
    FDropDownHeight = std::max(0, Value);
}

void TksBarTreeViewCombo::SetDropDownWidth(int Value)
{
    FDropDownWidth = std::max(0, Value);
}

TImageList *TksBarTreeViewCombo::Images() const
{
    return FTreeView->Images();
}

// The edit may paint the chosen node's image, so the controls repaint.
void TksBarTreeViewCombo::SetImages(TImageList *Value)
{
    FTreeView->SetImages(Value);
    RefreshControls();
}

int TksBarTreeViewCombo::Indent() const
{
    return FTreeView->indentation();
}

void TksBarTreeViewCombo::SetIndent(int Value)
{
    FTreeView->setIndentation(std::max(0, Value));
}

QVariantList TksBarTreeViewCombo::Items() const
{
    return FTreeView->ItemsValue();
}

// The chosen node is found by text, so the current Text still shows a node if the new items
// contain it.
void TksBarTreeViewCombo::SetItems(const QVariantList &Value)
{
    FTreeView->SetItemsValue(Value);
    RefreshControls();
}

bool TksBarTreeViewCombo::ShowButtons() const
{
    return FTreeView->ShowButtons();
}

void TksBarTreeViewCombo::SetShowButtons(bool Value)
{
    FTreeView->SetShowButtons(Value);
}

// Repaints only on a real change.
void TksBarTreeViewCombo::SetShowImageInEdit(bool Value)
{
    if (FShowImageInEdit == Value)
        return;
    FShowImageInEdit = Value;
    RefreshControls();
}

bool TksBarTreeViewCombo::ShowLines() const
{
    return FTreeView->ShowLines();
}

void TksBarTreeViewCombo::SetShowLines(bool Value)
{
    FTreeView->SetShowLines(Value);
}

bool TksBarTreeViewCombo::ShowRoot() const
{
    return FTreeView->ShowRoot();
}

void TksBarTreeViewCombo::SetShowRoot(bool Value)
{
    FTreeView->SetShowRoot(Value);
}

TSortType TksBarTreeViewCombo::SortType() const
{
    return FTreeView->SortType();
}

void TksBarTreeViewCombo::SetSortType(TSortType Value)
{
    FTreeView->SetSortType(Value);
}

TImageList *TksBarTreeViewCombo::StateImages() const
{
    return FTreeView->StateImages();
}

void TksBarTreeViewCombo::SetStateImages(TImageList *Value)
{
    FTreeView->SetStateImages(Value);
    RefreshControls();
}

// No node pointer is stored: the node is looked up from Text on each call. Empty text gives null;
// otherwise it is the first case-insensitive match in tree order.
QTreeWidgetItem *TksBarTreeViewCombo::ChosenNode() const
{
    return Text().isEmpty() ? nullptr : FTreeView->FindNode(Text());
}

// OnCanSelectNode can refuse the node. The drop-down is closed before SetText, and the result is
// true only when the text was set.
bool TksBarTreeViewCombo::ChooseNode(QTreeWidgetItem *Node)
{
    if (!Node)
        return false;
    bool canSelect = true;
    if (OnCanSelectNode)
        OnCanSelectNode(this, Node, canSelect);
    if (!canSelect)
        return false;
    const QString text = Node->text(0);
    TksBarItemLink *link = CurrentLink();
    auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
    if (control && control->DroppedDown())
        control->CloseUp();
    else if (DroppedDown())
        DoCloseUp();
    SetText(text);
    return true;
}

// A window from the base class takes precedence over the frame.
QWidget *TksBarTreeViewCombo::DropDownWindow()
{
    if (QWidget *window = TCustomksBarCombo::DropDownWindow())
        return window;
    return FFrame;
}

// Only the combo's own frame is prepared.
void TksBarTreeViewCombo::PrepareDropDownWindow(QWidget *Window)
{
    if (!FFrame || Window != FFrame)
        return;
    // The bar's font, a frame around a tree of the drop-down's size, the edit it drops from.
    FTreeView->setFont(DropDownParent() ? DropDownFont()
            : BarManager()              ? BarManager()->Font()
                                        : QApplication::font());
    // The edit's rectangle is given to the frame in global coordinates so the frame can be placed
    // against the edit it drops from.
    TksBarItemLink *link = CurrentLink();
    auto *control = link
        ? dynamic_cast<TksBarEditControl *>(static_cast<TksBarItemControl *>(link->Control()))
        : nullptr;
    if (control && control->ParentBarControl()) {
        const QRect edit = control->EditRect();
        FFrame->SetEditRect(QRect(control->ParentBarControl()->mapToGlobal(edit.topLeft()), edit.size()));
    }
    FFrame->SetAllowResizing(FAllowResizing);
    FFrame->resize(FFrame->FrameSizeFor(QSize(FDropDownWidth, FDropDownHeight)));
    if (FFullExpand)
        FTreeView->expandAll();
    // The current node is the chosen one, or else the first top-level node, and it is scrolled
    // into view.
    QTreeWidgetItem *chosen = ChosenNode();
    QTreeWidgetItem *node = chosen ? chosen : FTreeView->topLevelItem(0);
    if (node) {
        FTreeView->setCurrentItem(node);
        FTreeView->scrollToItem(node);
    }
    if (!chosen)
        FTreeView->clearSelection(); // the first node has the focus, nothing is chosen yet
}

// The window flags are passed along so the frame stays a top-level window after losing its parent.
void TksBarTreeViewCombo::DropDownWindowClosed(QWidget *Window)
{
    // Closed, the frame belongs to no bar again: a bar that goes must not take the tree along.
    if (FFrame && Window == FFrame && FFrame->parentWidget())
        FFrame->setParent(nullptr, FFrame->windowFlags());
}

// Stores the client size, not the frame size, so FrameSizeFor gives back the same frame at the
// next drop-down.
void TksBarTreeViewCombo::FrameResized()
{
    const QSize client = FFrame->Layout().Client.size();
    FDropDownWidth = client.width();
    FDropDownHeight = client.height();
}

// The dialog's tree size becomes the drop-down size even when the dialog is cancelled. The node is
// the one chosen in the dialog, or else the dialog tree's current node; the result is false on
// cancel or when there is no node.
bool TksBarTreeViewCombo::ExecuteSelectDialog(QWidget *Parent)
{
    TksBarTreeSelectDialog dialog(this, Parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The drop-down opens at the size the dialog's tree was given.
    FDropDownWidth = dialog.Tree()->width();
    FDropDownHeight = dialog.Tree()->height();
    if (!ok)
        return false;
    QTreeWidgetItem *node = dialog.ChosenNode() ? dialog.ChosenNode() : dialog.Tree()->currentItem();
    if (!node)
        return false;
    SetText(node->text(0));
    return true;
}

void TksBarTreeViewCombo::MenuClick(TksBarItemLink *Link)
{
    if (MenuClickRunsDialog(this, Link))
        ExecuteSelectDialog(BarManager() ? BarManager()->OwnerForm() : nullptr);
}

// [SECTION] TksBarTreeViewComboControl

bool TksBarTreeViewComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The key sent to the tree passes the drop-down watch again on its way: let it through.
    if (FForwarding)
        return false;
    // Escape, Tab and Backtab, or a missing combo, are left to the base class, which handles
    // closing and focus.
    TksBarTreeViewCombo *combo = TreeCombo();
    if (!combo || Key == Qt::Key_Escape || Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
        return TCustomksBarComboControl::DropDownKey(Key, Modifiers);
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    // Keys that the combo does not accept for the drop-down stay unhandled.
    if (!enter && !combo->AcceptsKeyForDropDown(Key, Modifiers))
        return false;
    // sendEvent runs synchronously, and the flag lets that key pass the watch. Enter can choose a
    // node and close the drop-down, which may delete this control, so the flag is reset only while
    // self is still live.
    FForwarding = true;
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    TksBarTreeViewComboControl *self = this;
    QCoreApplication::sendEvent(combo->TreeView(), &press);
    if (IsLive(self))
        FForwarding = false;
    return true;
}

// Falls back to plain text unless a node is chosen, ShowImageInEdit is on and at least one image
// list is set.
void TksBarTreeViewComboControl::PaintValue(QPainter *P, const QRect &Edit, bool Disabled)
{
    TksBarTreeViewCombo *combo = TreeCombo();
    QTreeWidgetItem *node = combo ? combo->ChosenNode() : nullptr;
    if (!combo || !node || !combo->ShowImageInEdit() || !(combo->Images() || combo->StateImages())) {
        TCustomksBarComboControl::PaintValue(P, Edit, Disabled);
        return;
    }
    // The text area is inset 4 pixels on each side and leaves out the drop-down button; the clip
    // keeps the images from spilling onto the button.
    QRect text = Edit.adjusted(4, 1, -4 - ButtonWidth(), -1);
    P->save();
    P->setClipRect(text);
    TksBarTreeView *tree = combo->TreeView();
    // Painted as selected, so the selected image is used when it is set; the image hooks also run
    // during this paint.
    for (const QPixmap &pm : {tree->StatePixmap(node), tree->ImagePixmap(node, true)}) {
        if (pm.isNull())
            continue;
        P->drawPixmap(text.left(), text.top() + (text.height() - pm.height()) / 2, pm);
        text.setLeft(text.left() + pm.width() + 2);
    }
    P->setPen(Disabled ? Sys(clGrayText) : Sys(clWindowText));
    P->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, combo->Text());
    P->restore();
}

// [SECTION] "Select item"

QSize TksBarTreeSelectDialog::ButtonSize(const QFontMetrics &Metrics)
{
    // Twelve digit widths by 5/3 of a line. With a '0' advance of 7 and a line height of 15, a
    // button is 84 x 25.
    return QSize(12 * Metrics.horizontalAdvance(QLatin1Char('0')), Metrics.height() * 5 / 3);
}

// Works on a copy of the combo's tree, so browsing in the dialog changes neither the combo's tree
// nor its Text until the dialog is accepted.
TksBarTreeSelectDialog::TksBarTreeSelectDialog(TksBarTreeViewCombo *Combo, QWidget *Parent)
    : QDialog(Parent)
    , FCombo(Combo)
{
    setWindowTitle(ksBarPickerStrs::sksSelectItem);
    const QFont font = Combo->BarManager() ? Combo->BarManager()->Font() : QApplication::font();
    setFont(font);
    FTree = new TksBarTreeView(this);
    FTree->CopyFrom(Combo->TreeView());
    FTree->setFont(font);
    FTree->setFrameShape(QFrame::StyledPanel);
    // Double click or Enter accepts at once, unless OnCanSelectNode refuses the node.
    FTree->OnNodeChosen = [this](QTreeWidgetItem *Node) {
        bool canSelect = true;
        if (FCombo->OnCanSelectNode)
            FCombo->OnCanSelectNode(FCombo, Node, canSelect);
        if (!canSelect)
            return;
        FChosen = Node;
        accept();
    };
    FOK = new QPushButton(ksBarPickerStrs::sksOK, this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ksBarPickerStrs::sksCancel, this);
    // OK takes the current node; with none current, or with a refusal, the dialog stays open.
    connect(FOK, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem *node = FTree->currentItem();
        bool canSelect = node != nullptr;
        if (node && FCombo->OnCanSelectNode)
            FCombo->OnCanSelectNode(FCombo, node, canSelect);
        if (!canSelect)
            return;
        FChosen = node;
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The copy holds other node objects, so the chosen node is found again by text; without one,
    // the first node becomes current.
    if (QTreeWidgetItem *node = Combo->ChosenNode() ? FTree->FindNode(Combo->Text()) : FTree->topLevelItem(0))
        FTree->setCurrentItem(node);

    const QSize button = ButtonSize(QFontMetrics(font));
    // The margin is a quarter of a button's height, and the tree is at least 50 x 50. With 84 x 25
    // buttons, m = 6 and a 200 x 150 tree, the client is 6+200+6+84+6 = 302 wide and max(162, 68)
    // = 162 high.
    const int m = button.height() / 4;
    const QSize tree(std::max(Combo->DropDownWidth(), 50), std::max(Combo->DropDownHeight(), 50));
    const QSize client(m + tree.width() + m + button.width() + m,
        std::max(m + tree.height() + m, 3 * m + 2 * button.height()));
    resize(client);
    // A resizable dialog can shrink to a 50-pixel-wide tree beside the buttons; otherwise its size
    // is fixed.
    if (Combo->AllowResizing())
        setMinimumSize(3 * m + button.width() + 50, 3 * m + 2 * button.height());
    else
        setFixedSize(client);
    Arrange();
}

// The tree fills the left, and OK and Cancel sit in a column on the right. For a width of 302 the
// column starts at 212 and the tree is 200 wide, matching the constructor's sizes.
void TksBarTreeSelectDialog::Arrange()
{
    const QSize button = ButtonSize(QFontMetrics(font()));
    const int m = button.height() / 4;
    const int column = width() - m - button.width();
    FTree->setGeometry(m, m, column - 2 * m, height() - 2 * m);
    FOK->setGeometry(column, m, button.width(), button.height());
    FCancel->setGeometry(column, m + button.height() + m, button.width(), button.height());
}

// Lays out again after every resize, since Arrange reads the dialog's current size.
void TksBarTreeSelectDialog::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    Arrange();
}
