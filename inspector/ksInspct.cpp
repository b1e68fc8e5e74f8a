/*
 * Implements a tree-shaped two-column property grid. The grid owns a tree of nodes, which it
 * flattens on demand into a list of listed rows, the rows whose ancestors are all expanded.
 * Layout, painting, hit testing, keyboard and mouse handling all address those rows by listed
 * position, counted from FTopIndex. Free helper functions work out metrics, scrolling, row
 * rectangles, hit zones and drop modes from plain values, and the widget feeds them its state. One
 * in-place editor per editor class sits over the focused row's value cell: ShowEditor loads it,
 * PostEditor stores it back and HideEditor removes it, around every focus move.
 * TCustomksInspectorControl links named row components to nodes, keeps a case-insensitive index of
 * their names, and saves and restores the tree's shape and expanded rows as length-prefixed
 * little-endian records, while BeginUpdate/EndUpdate brackets defer relayout until the outermost
 * EndUpdate.
 */
#include "inspector/ksInspct.h"

#include "platform/Accessible.h"
#include "platform/Application.h"
#include "platform/FormReader.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QToolTip>
#include <QtEndian>
#include <algorithm>

// [SECTION] Nodes

TksInspectorNode::TksInspectorNode(TCustomksInspector *AInspector)
    : FInspector(AInspector)
{ }

// Each child is unlinked from this node before it is deleted, so its own teardown sees no parent;
// deleting a node therefore frees its whole subtree through the children's destructors, and the
// child vector itself goes with the unique_ptr that holds it.
TksInspectorNode::~TksInspectorNode()
{
    if (FChildren) {
        for (TksInspectorNode *child : *FChildren) {
            child->FParent = nullptr;
            delete child;
        }
    }
}

// Any index outside 0..Count()-1 gives null rather than failing, so callers can probe past the
// ends; the child vector is dereferenced only after the range check has passed.
TksInspectorNode *TksInspectorNode::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? (*FChildren)[size_t(Index)] : nullptr;
}

// The grid is notified only on a real change of the flag; NodeExpandedChanged then ignores nodes
// without children, but the flag is still stored, so a leaf that later gains children keeps the
// state set here.
void TksInspectorNode::SetExpanded(bool Value)
{
    if (FExpanded == Value)
        return;
    FExpanded = Value;
    if (FInspector)
        FInspector->NodeExpandedChanged(this);
}

// The node's position among its siblings, found by a linear search of the parent's child list or,
// for a root, of the grid's root list; -1 for a node that is in neither, such as one just
// detached.
int TksInspectorNode::Index() const
{
    const std::vector<TksInspectorNode *> *list
        = FParent ? FParent->FChildren.get() : (FInspector ? &FInspector->FRootNodes : nullptr);
    if (!list)
        return -1;
    const auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? -1 : int(it - list->begin());
}

// Counts the ancestors: a root is level 0, its children level 1, and so on. CalcInspectorRowRects
// and the drag image derive the row's indent from this number.
int TksInspectorNode::Level() const
{
    int level = 0;
    for (const TksInspectorNode *p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

// True when every ancestor is expanded; the node's own flag plays no part and a root is always
// visible. Scrolling is not considered, so a visible node may still lie outside the viewport.
bool TksInspectorNode::IsVisible() const
{
    for (const TksInspectorNode *p = FParent; p; p = p->FParent)
        if (!p->FExpanded)
            return false;
    return true;
}

// Compares with the back of the sibling list; a node in no list is never last.
bool TksInspectorNode::IsLast() const
{
    const std::vector<TksInspectorNode *> *list
        = FParent ? FParent->FChildren.get() : (FInspector ? &FInspector->FRootNodes : nullptr);
    return list && !list->empty() && list->back() == this;
}

// The walk starts at Node's parent, so a node is not its own ancestor, and a null Node gives
// false. MoveNode and CanDropNode rely on this to refuse moving a node into its own subtree.
bool TksInspectorNode::IsAncestorOf(const TksInspectorNode *Node) const
{
    for (const TksInspectorNode *p = Node ? Node->FParent : nullptr; p; p = p->FParent)
        if (p == this)
            return true;
    return false;
}

// With Recurse, the whole subtree is expanded inside one BeginUpdate/EndUpdate bracket, so the
// scroll bar, editor and viewport are brought up to date once at the end instead of once per node.
// Nodes without children are skipped and keep their flags.
void TksInspectorNode::Expand(bool Recurse)
{
    if (!Recurse) {
        SetExpanded(true);
        return;
    }
    if (FInspector)
        FInspector->BeginUpdate();
    // An explicit stack instead of recursion keeps very deep trees from exhausting the call stack;
    // the visiting order does not matter for setting flags.
    std::vector<TksInspectorNode *> stack {this};
    while (!stack.empty()) {
        TksInspectorNode *n = stack.back();
        stack.pop_back();
        if (n->HasChildren()) {
            n->SetExpanded(true);
            stack.insert(stack.end(), n->FChildren->begin(), n->FChildren->end());
        }
    }
    if (FInspector)
        FInspector->EndUpdate();
}

// Unlike Expand, a recursive collapse clears the flag on every node of the subtree, leaf or not,
// so a leaf that later gains children comes in collapsed.
void TksInspectorNode::Collapse(bool Recurse)
{
    if (!Recurse) {
        SetExpanded(false);
        return;
    }
    if (FInspector)
        FInspector->BeginUpdate();
    std::vector<TksInspectorNode *> stack {this};
    while (!stack.empty()) {
        TksInspectorNode *n = stack.back();
        stack.pop_back();
        n->SetExpanded(false);
        if (n->FChildren)
            stack.insert(stack.end(), n->FChildren->begin(), n->FChildren->end());
    }
    if (FInspector)
        FInspector->EndUpdate();
}

// A node not owned by a grid has nothing to scroll and the call does nothing.
void TksInspectorNode::MakeVisible()
{
    if (FInspector)
        FInspector->MakeNodeVisible(this);
}

// [SECTION] Layout values

TksInspectorMetrics CalcInspectorMetrics(TksInspectorPaintStyle Style, int PlusWidth, int RowHeightWish)
{
    // The flat and raised looks use fixed indents of 15 and 14 pixels; the standard look indents
    // by the width of a '+' character in the grid's font. The row height is the wish plus one
    // pixel for the separator each row paints on its bottom line. Both results are at least 1, so
    // later divisions by them cannot divide by zero.
    TksInspectorMetrics m;
    m.IndentWidth = Style == ipsFlat ? 15 : Style == ipsRaised ? 14 : qMax(1, PlusWidth);
    m.RowHeight = qMax(1, RowHeightWish + 1);
    return m;
}

// FullRows counts the rows that fit entirely and ShownRows also counts a partial row at the
// bottom. Example: client height 100 and row height 17 give FullRows 5 and ShownRows 6; with 20
// rows MaxTopIndex is 15, so the last row can sit fully shown at the bottom, and a TopIndex of 18
// is clamped to 15.
TksInspectorScroll CalcInspectorScroll(int ClientHeight, int RowHeight, int Count, int TopIndex)
{
    TksInspectorScroll s;
    RowHeight = qMax(1, RowHeight);
    s.FullRows = qMax(1, ClientHeight / RowHeight);
    s.ShownRows = qMax(1, s.FullRows + (ClientHeight % RowHeight ? 1 : 0));
    // RangeMax stays 0 while every row fits in the client.
    s.RangeMax = Count > s.FullRows ? Count - 1 : 0;
    s.Page = s.FullRows;
    s.MaxTopIndex = qMax(0, Count - s.FullRows);
    s.TopIndex = qBound(0, TopIndex, s.MaxTopIndex);
    return s;
}

// Rectangles for the row at displayed position DisplayedPos, where 0 is the viewport's top row.
// Example: IndentWidth 14, level 1, raised look: the indent is 28 pixels wide and the button
// covers x 14..27; the standard look adds 2 more pixels. A category caption reaches the right edge
// and has no value rectangle; otherwise the value starts 1 pixel (flat) or 2 pixels (other looks)
// right of the divider.
TksInspectorRowRects CalcInspectorRowRects(
    const TksInspectorGeometry &G, int DisplayedPos, int Level, bool HasChildren, bool IsCategory)
{
    TksInspectorRowRects r;
    const int top = DisplayedPos * G.RowHeight;
    r.Row = QRect(0, top, G.ClientWidth, G.RowHeight);
    const int indent = (Level + 1) * G.IndentWidth + (G.Style == ipsStandard ? 2 : 0);
    r.Indent = QRect(0, top, indent, G.RowHeight);
    // The expand button occupies the last indent step, the one belonging to the row's own level.
    if (HasChildren)
        r.Button = QRect(indent - G.IndentWidth, top, G.IndentWidth, G.RowHeight);
    if (IsCategory) {
        r.Caption = QRect(indent, top, qMax(0, G.ClientWidth - indent), G.RowHeight);
    } else {
        r.Caption = QRect(indent, top, qMax(0, G.DividerPos - indent), G.RowHeight);
        const int left = G.DividerPos + 1 + (G.Style == ipsFlat ? 0 : 1);
        r.Value = QRect(left, top, qMax(0, G.ClientWidth - left), G.RowHeight);
    }
    return r;
}

// The divider test comes first: a point within 2 pixels of it is the divider even on a category
// row, so the divider can be grabbed anywhere in the client. RowInfo is asked only about positions
// below DisplayedRows, so it never sees a position without a row. Points outside the client return
// the default hit.
TksInspectorHit CalcInspectorHitZone(const TksInspectorGeometry &G, const QSize &Client, int DisplayedRows,
    const QPoint &P,
    const std::function<void(int Pos, int &Level, bool &HasChildren, bool &IsCategory)> &RowInfo)
{
    TksInspectorHit hit;
    if (!QRect(QPoint(0, 0), Client).contains(P))
        return hit;
    if (qAbs(P.x() - G.DividerPos) <= 2) {
        hit.Zone = ihDivider;
        return hit;
    }
    // Example: row height 18 and y 40 give position 2, the third row on screen.
    const int pos = P.y() / qMax(1, G.RowHeight);
    if (pos >= DisplayedRows) {
        hit.Zone = ihNowhere;
        return hit;
    }
    int level = 0;
    bool children = false, category = false;
    RowInfo(pos, level, children, category);
    hit.RowPos = pos;
    const TksInspectorRowRects r = CalcInspectorRowRects(G, pos, level, children, category);
    // Right of the indent the caption zone runs to the divider inclusive; a category has no value
    // cell, so everything right of its indent is caption.
    if (P.x() < r.Indent.right() + 1)
        hit.Zone = r.Button.contains(P) ? ihButton : ihIndent;
    else if (P.x() <= G.DividerPos || category)
        hit.Zone = ihCaption;
    else
        hit.Zone = ihValue;
    return hit;
}

// Splits the row into quarters: the top quarter inserts before, the bottom quarter after, and the
// middle half makes a child. Example: RowHeight 20 gives before for y 0..4, child for 5..14 and
// after for 15..19. Points outside the row, or a row height of 0 or less, give idmNone.
TksInspectorDropMode CalcInspectorDropMode(int YInRow, int RowHeight)
{
    if (RowHeight <= 0 || YInRow < 0 || YInRow >= RowHeight)
        return idmNone;
    if (YInRow * 4 < RowHeight)
        return idmBefore;
    if (YInRow * 4 >= RowHeight * 3)
        return idmAfter;
    return idmChild;
}

// Keeps the divider at least Margin pixels from both edges; when the client is narrower than twice
// the margin, the outer qMax lets Margin win. Example: width 100 and margin 10 turn x 5 into 10
// and x 95 into 90; width 15 with margin 10 always gives 10.
int LimitDividerPos(int X, int ClientWidth, int Margin)
{
    return qMax(Margin, qMin(X, ClientWidth - Margin));
}

// Default colours of each look as background, grid lines and value text; the standard and raised
// looks share one set.
TksInspectorColors InspectorLookColors(TksInspectorPaintStyle Style)
{
    if (Style == ipsFlat)
        return {clWindow, clBtnFace, clWindowText};
    return {clBtnFace, clBtnShadow, clNavy};
}

// A colour moves to the new look's default only while it still equals the old look's default, so
// colours set by the user survive a style change. Switching between standard and raised changes
// nothing, as both share the same defaults.
TksInspectorColors SwitchInspectorColors(
    const TksInspectorColors &Current, TksInspectorPaintStyle From, TksInspectorPaintStyle To)
{
    const bool fromFlat = From == ipsFlat, toFlat = To == ipsFlat;
    if (fromFlat == toFlat)
        return Current;
    const TksInspectorColors was = InspectorLookColors(From), now = InspectorLookColors(To);
    TksInspectorColors c = Current;
    if (c.Color == was.Color)
        c.Color = now.Color;
    if (c.GridColor == was.GridColor)
        c.GridColor = now.GridColor;
    if (c.ValueColor == was.ValueColor)
        c.ValueColor = now.ValueColor;
    return c;
}

// [SECTION] Grid: tree and order

TCustomksInspector::TCustomksInspector(QWidget *AParent)
    : QAbstractScrollArea(AParent)
    , FColors(InspectorLookColors(ipsStandard))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    UpdateFrame();
    resize(150, 250);
    // The divider starts in the middle of the initial 150-pixel width, and that width and position
    // become the proportion that ioKeepDividerProportion keeps on later resizes.
    FDividerPos = FProportionX = 150 / 2;
    FProportionWidth = 150;
    // Watching every focus change in the application lets the grid post and close its editor when
    // the focus moves to a widget outside the grid and its editor (FocusChangedApp).
    connect(qApp, &QApplication::focusChanged, this, &TCustomksInspector::FocusChangedApp);
    Relayout();
    InstallInspectorAccessibility();
}

TCustomksInspector::~TCustomksInspector()
{
    // FDestroying makes FocusChangedApp ignore focus changes caused by the teardown, and the
    // disconnect ends those notifications before any node is deleted.
    FDestroying = true;
    disconnect(qApp, nullptr, this, nullptr);
    HideCellHint();
    // The edited node is forgotten before the nodes are freed, so nothing refers to a deleted node
    // while the rest of the widget tears down.
    FEditedNode = nullptr;
    for (TksInspectorNode *n : FRootNodes)
        delete n;
    FRootNodes.clear();
    FListed.clear();
}

// Out-of-range indexes give null, like TksInspectorNode::Items.
TksInspectorNode *TCustomksInspector::RootNodes(int Index) const
{
    return Index >= 0 && Index < RootCount() ? FRootNodes[size_t(Index)] : nullptr;
}

// Appends Node as the last child of Parent, or as the last root when Parent is null; the grid then
// deletes it along with its parent or in its own destructor. Node is not taken out of any list it
// already sits in, so callers pass a node that is not yet in a tree. The child vector is created
// on the first child, keeping "null vector means no children" true.
TksInspectorNode *TCustomksInspector::AddNode(TksInspectorNode *Node, TksInspectorNode *Parent)
{
    Node->FInspector = this;
    Node->FParent = Parent;
    if (Parent) {
        if (!Parent->FChildren)
            Parent->FChildren = std::make_unique<std::vector<TksInspectorNode *>>();
        Parent->FChildren->push_back(Node);
    } else {
        FRootNodes.push_back(Node);
    }
    TreeChanged();
    return Node;
}

// Removes Node from its sibling list without deleting it and leaves it parentless. A parent left
// with no children gets its vector freed, keeping the "null vector means no children" rule that
// HasChildren and the walks rely on.
void TCustomksInspector::Detach(TksInspectorNode *Node)
{
    std::vector<TksInspectorNode *> *list = Node->FParent ? Node->FParent->FChildren.get() : &FRootNodes;
    if (list) {
        // Nodes are mostly moved right after they were appended: look from the end.
        const auto rit = std::find(list->rbegin(), list->rend(), Node);
        if (rit != list->rend())
            list->erase(std::next(rit).base());
        if (Node->FParent && list->empty())
            Node->FParent->FChildren.reset();
    }
    Node->FParent = nullptr;
}

// Refuses, before touching the tree, any move that would create a cycle (onto itself or into its
// own subtree) and any mode other than namAdd without a Target. namAdd without Target appends a
// root, namAddChild appends as Target's last child, namAdd with Target appends to Target's sibling
// list, and any other mode inserts right before Target.
bool TCustomksInspector::MoveNode(TksInspectorNode *Node, TksInspectorNode *Target, TksNodeAttachMode Mode)
{
    if (!Node || Node == Target || (Target && Node->IsAncestorOf(Target)))
        return false;
    if (!Target && Mode != namAdd)
        return false;
    // The node is detached before the target list is looked up, so a move within one list finds
    // Target at its position after the removal, and the node cannot appear in the list twice.
    Detach(Node);
    if (!Target) {
        FRootNodes.push_back(Node);
    } else if (Mode == namAddChild) {
        if (!Target->FChildren)
            Target->FChildren = std::make_unique<std::vector<TksInspectorNode *>>();
        Target->FChildren->push_back(Node);
        Node->FParent = Target;
    } else {
        // Target sits in this list, so a parent's child vector exists here even if Detach just
        // removed Node from the same parent.
        std::vector<TksInspectorNode *> &list = Target->FParent ? *Target->FParent->FChildren : FRootNodes;
        Node->FParent = Target->FParent;
        if (Mode == namAdd)
            list.push_back(Node);
        else
            list.insert(std::find(list.begin(), list.end(), Target), Node);
    }
    TreeChanged();
    return true;
}

// Before the subtree goes, every pointer the grid keeps into it (edited, focused, hinted, drop
// target, pressed) is cleared, so no later paint or event touches a freed node. The focus is
// cleared silently, without OnChangeNode, and an open editor is only hidden, not posted.
void TCustomksInspector::DeleteNode(TksInspectorNode *Node)
{
    if (!Node)
        return;
    if (FEditedNode && (FEditedNode == Node || Node->IsAncestorOf(FEditedNode))) {
        FEditedNode = nullptr;
        if (FEditor)
            FEditor->hide();
    }
    // Not only the node itself but any descendant of it may hold the focus, so both cases are
    // tested.
    if (FFocusedNode && (FFocusedNode == Node || Node->IsAncestorOf(FFocusedNode)))
        FFocusedNode = nullptr;
    if (FHintHit.Node && (FHintHit.Node == Node || Node->IsAncestorOf(FHintHit.Node)))
        HideCellHint();
    if (FDropTarget.Node && (FDropTarget.Node == Node || Node->IsAncestorOf(FDropTarget.Node)))
        FDropTarget = {};
    if (FPressHit.Node && (FPressHit.Node == Node || Node->IsAncestorOf(FPressHit.Node))) {
        if (FState == isDragging) {
            // The dragged row is going: the drag ends without a drop.
            FState = isIdle;
            FSelectTimer.stop();
            FDragImage = QImage();
            FDropTarget = {};
            viewport()->update();
        }
        FPressHit = {};
    }
    // NodeRemoving runs for the node and every descendant before anything is freed, so a subclass
    // can drop its own links to each node; the control uses it to clear its rows' node pointers.
    std::vector<TksInspectorNode *> stack {Node};
    while (!stack.empty()) {
        TksInspectorNode *n = stack.back();
        stack.pop_back();
        NodeRemoving(n);
        if (n->FChildren)
            stack.insert(stack.end(), n->FChildren->begin(), n->FChildren->end());
    }
    // Detach comes first so the parent's list no longer holds the node; deleting it then frees the
    // descendants through the node destructor.
    Detach(Node);
    delete Node;
    TreeChanged();
}

// Deleting from the back keeps each removal at the end of the root list; the update bracket turns
// all removals into one relayout, and the top index starts over for the empty tree.
void TCustomksInspector::ClearNodes()
{
    BeginUpdate();
    while (!FRootNodes.empty())
        DeleteNode(FRootNodes.back());
    FTopIndex = 0;
    EndUpdate();
}

void TCustomksInspector::NodeRemoving(TksInspectorNode *) { }

// Depth-first pre-order flattening of the expanded tree. Roots are pushed in reverse, and children
// in reverse, so popping from the back yields them in their stored order. Each listed node records
// its position in FListIndex, which VisibleIndexOf checks in constant time. Example: roots A
// (expanded, children A1 and A2) and B give A, A1, A2, B at positions 0..3.
void TCustomksInspector::RebuildOrder() const
{
    FListed.clear();
    std::vector<TksInspectorNode *> stack(FRootNodes.rbegin(), FRootNodes.rend());
    while (!stack.empty()) {
        TksInspectorNode *n = stack.back();
        stack.pop_back();
        n->FListIndex = int(FListed.size());
        FListed.push_back(n);
        if (n->FExpanded && n->FChildren)
            stack.insert(stack.end(), n->FChildren->rbegin(), n->FChildren->rend());
    }
    FOrderValid = true;
}

// The order is rebuilt lazily: tree and expansion changes only mark it invalid, and the first call
// that needs positions pays for one rebuild.
int TCustomksInspector::Count() const
{
    if (!FOrderValid)
        RebuildOrder();
    return int(FListed.size());
}

TksInspectorNode *TCustomksInspector::NodeAt(int VisibleIndex) const
{
    if (VisibleIndex < 0 || VisibleIndex >= Count())
        return nullptr;
    return FListed[size_t(VisibleIndex)];
}

// FListIndex can be left from an earlier order, since a node collapsed away keeps its old value,
// so the slot is checked to still hold this node before its index is trusted. Count() runs first
// so a stale order is rebuilt.
int TCustomksInspector::VisibleIndexOf(const TksInspectorNode *Node) const
{
    if (!Node)
        return -1;
    const int count = Count();
    const int i = Node->FListIndex;
    return i >= 0 && i < count && FListed[size_t(i)] == Node ? i : -1;
}

TksInspectorNode *TCustomksInspector::LastListedNode() const
{
    return NodeAt(Count() - 1);
}

// Finds the next listed row by walking the tree instead of FListed: the first child when expanded,
// otherwise the next sibling of the nearest node, going up from Node itself, that has one; null
// after the last row.
TksInspectorNode *TCustomksInspector::NextListed(const TksInspectorNode *Node) const
{
    if (!Node)
        return nullptr;
    if (Node->FExpanded && Node->HasChildren())
        return Node->Items(0);
    for (const TksInspectorNode *n = Node; n; n = n->FParent) {
        const std::vector<TksInspectorNode *> &list = n->FParent ? *n->FParent->FChildren : FRootNodes;
        const auto it = std::find(list.begin(), list.end(), n);
        if (it != list.end() && it + 1 != list.end())
            return *(it + 1);
    }
    return nullptr;
}

// The order is invalidated at once, but the scroll bar, editor placement, repaint and
// accessibility notice wait while updating; EndUpdate's Relayout catches up on the first three.
void TCustomksInspector::TreeChanged()
{
    InvalidateOrder();
    if (IsUpdating())
        return;
    UpdateScrollBar();
    PlaceEditor();
    viewport()->update();
    NotifyAccessibleStructure(this);
}

// Flag changes on nodes without children do not change the listed rows, so they are ignored
// entirely.
void TCustomksInspector::NodeExpandedChanged(TksInspectorNode *Node)
{
    if (!Node->HasChildren())
        return;
    InvalidateOrder();
    // When the focused node disappears into a collapsed ancestor, that ancestor takes the focus.
    // While updating this happens silently, without closing the editor or calling OnChangeNode.
    if (!Node->FExpanded && FFocusedNode && Node->IsAncestorOf(FFocusedNode)) {
        if (IsUpdating()) {
            FFocusedNode = Node;
        } else {
            // The focused row disappears into the collapsed one, which takes the focus.
            TksInspectorNode *old = FFocusedNode;
            if (FEditedNode == old)
                HideEditor();
            FFocusedNode = Node;
            if (OnChangeNode)
                OnChangeNode(this, old, Node);
        }
    }
    if (IsUpdating())
        return;
    UpdateScrollBar();
    PlaceEditor();
    viewport()->update();
    NotifyAccessibleStructure(this);
    // The collapsed node that took the focus is announced as focused, after the structure change.
    if (FFocusedNode == Node)
        NotifyAccessiblePartFocus(this, Node);
}

void TCustomksInspector::BeginUpdate()
{
    ++FUpdateCount;
}

// Calls beyond the balance are ignored. Only the outermost EndUpdate relays out, then scrolls the
// focused node into view, which also expands its ancestors.
void TCustomksInspector::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    Relayout();
    if (FFocusedNode)
        MakeNodeVisible(FFocusedNode);
}

// [SECTION] Grid: layout, scrolling and focus

QSize TCustomksInspector::ClientSize() const
{
    // The viewport is laid out only when the grid is shown; before that, its size is worked
    // out from the frame and the scroll bar the grid needs.
    if (isVisible())
        return viewport()->size();
    QRect r = contentsRect();
    const QScrollBar *bar = verticalScrollBar();
    // The bar's width is subtracted only when its range is non-empty, that is, when
    // UpdateScrollBar found more rows than fit.
    if (bar->maximum() > bar->minimum())
        r.setWidth(r.width() - bar->sizeHint().width());
    return r.size();
}

TksInspectorGeometry TCustomksInspector::Geometry() const
{
    TksInspectorGeometry g;
    g.Style = FPaintStyle;
    g.IndentWidth = FMetrics.IndentWidth;
    g.RowHeight = FMetrics.RowHeight;
    g.DividerPos = FDividerPos;
    g.ClientWidth = ClientSize().width();
    return g;
}

// Rectangles of a node in viewport coordinates, or empty ones when it is not listed or lies
// outside the rows on screen; the partly shown bottom row counts as on screen. An unlisted node
// has index -1, which is always below FTopIndex. Callers test isEmpty to skip work for rows out of
// sight.
TksInspectorRowRects TCustomksInspector::NodeRects(const TksInspectorNode *Node) const
{
    const int index = VisibleIndexOf(Node);
    if (index < FTopIndex || index >= FTopIndex + FScroll.ShownRows)
        return {};
    return CalcInspectorRowRects(
        Geometry(), index - FTopIndex, Node->Level(), Node->HasChildren(), NodeIsCategory(Node));
}

// displayed counts only rows that exist in the viewport, so the callback always finds a node; the
// hit node is then looked up again from the returned row position.
TCustomksInspector::THitInfo TCustomksInspector::HitTest(int X, int Y) const
{
    const int displayed = qMax(0, qMin(FScroll.ShownRows, Count() - FTopIndex));
    const TksInspectorHit hit = CalcInspectorHitZone(Geometry(), ClientSize(), displayed, QPoint(X, Y),
        [this](int pos, int &level, bool &children, bool &category) {
            const TksInspectorNode *n = NodeAt(FTopIndex + pos);
            level = n->Level();
            children = n->HasChildren();
            category = NodeIsCategory(n);
        });
    THitInfo info;
    info.Zone = hit.Zone;
    if (hit.RowPos >= 0)
        info.Node = NodeAt(FTopIndex + hit.RowPos);
    return info;
}

// Font height plus 3 pixels; CalcInspectorMetrics adds one more for the separator.
int TCustomksInspector::RowHeightWish() const
{
    return fontMetrics().height() + 3;
}

// Recomputes the metrics from the font and the look, then the scroll range, the editor's position
// and a full repaint. It does nothing while updating, which is why EndUpdate calls it at the end.
void TCustomksInspector::Relayout()
{
    if (IsUpdating())
        return;
    FMetrics = CalcInspectorMetrics(FPaintStyle, fontMetrics().horizontalAdvance(u'+'), RowHeightWish());
    UpdateScrollBar();
    PlaceEditor();
    viewport()->update();
}

// Also clamps FTopIndex, so after rows go away the view moves up to stay filled. Each bar setting
// is changed only when it differs, keeping needless scroll signals away.
void TCustomksInspector::UpdateScrollBar()
{
    if (IsUpdating())
        return;
    FScroll = CalcInspectorScroll(ClientSize().height(), FMetrics.RowHeight, Count(), FTopIndex);
    FTopIndex = FScroll.TopIndex;
    QScrollBar *bar = verticalScrollBar();
    // FSettingScroll marks the following bar changes as the grid's own, so scrollContentsBy does
    // not feed them back into SetTopIndex.
    FSettingScroll = true;
    // Qt's bar counts positions where the grid counts rows: its maximum is the largest top index.
    if (bar->maximum() != FScroll.MaxTopIndex || bar->minimum() != 0)
        bar->setRange(0, FScroll.MaxTopIndex);
    if (bar->pageStep() != FScroll.Page)
        bar->setPageStep(FScroll.Page);
    if (bar->value() != FTopIndex)
        bar->setValue(FTopIndex);
    bar->setSingleStep(1);
    FSettingScroll = false;
}

// Only scrolling done through the bar by the user reaches SetTopIndex; the pixel deltas are
// ignored because the grid scrolls the viewport by whole rows itself.
void TCustomksInspector::scrollContentsBy(int, int)
{
    if (!FSettingScroll)
        SetTopIndex(verticalScrollBar()->value());
}

// Clamped to 0..Count()-FullRows, matching MaxTopIndex, so the last row can be fully shown but no
// empty space opens below it while enough rows exist.
void TCustomksInspector::SetTopIndex(int Value)
{
    Value = qBound(0, Value, qMax(0, Count() - FScroll.FullRows));
    if (Value == FTopIndex)
        return;
    const int old = FTopIndex;
    FTopIndex = Value;
    if (IsUpdating())
        return;
    UpdateScrollBar();
    const int delta = old - FTopIndex;
    // A move of at most one page while FState is idle shifts the pixels already painted and
    // repaints only the uncovered strip; larger jumps, or any move during a mouse action, repaint
    // the whole viewport. Example: row height 17, scrolling down two rows gives delta -2, so the
    // pixels move up 34.
    if (qAbs(delta) <= FScroll.FullRows && !FState) {
        viewport()->scroll(0, delta * FMetrics.RowHeight);
        // The focus frame reaches 2 pixels into the row above; repaint it where it was and is.
        if (FFocusedNode) {
            const QRect r = NodeRects(FFocusedNode).Row;
            if (!r.isEmpty())
                viewport()->update(r.adjusted(0, -2, 0, 2));
        }
        // The top 2 pixels are repainted after every shift, as the part of a focus frame that
        // reaches above its row can be carried into them.
        viewport()->update(QRect(0, 0, ClientSize().width(), 2));
    } else {
        viewport()->update();
    }
    PlaceEditor();
}

// Expands every collapsed ancestor, then scrolls as little as possible: up so the node becomes the
// top row, or down so it becomes the last fully shown row. While updating only the expansion
// happens; EndUpdate scrolls to the focused node later.
void TCustomksInspector::MakeNodeVisible(TksInspectorNode *Node)
{
    if (!Node)
        return;
    for (TksInspectorNode *p = Node->Parent(); p; p = p->Parent())
        if (!p->Expanded())
            p->SetExpanded(true);
    if (IsUpdating())
        return;
    const int index = VisibleIndexOf(Node);
    if (index < 0)
        return;
    // Example: FullRows 5, top index 10 and the node at position 17 give a new top index of 17 - 5
    // + 1 = 13.
    if (index < FTopIndex)
        SetTopIndex(index);
    else if (index >= FTopIndex + FScroll.FullRows)
        SetTopIndex(index - FScroll.FullRows + 1);
}

// The 2 pixels above the row are repainted with it, where the focused row's frame reaches. Null
// and off-screen nodes give an empty rectangle and are ignored.
void TCustomksInspector::RepaintNode(const TksInspectorNode *Node)
{
    const QRect r = NodeRects(Node).Row;
    if (!r.isEmpty())
        viewport()->update(r.adjusted(0, -2, 0, 0));
}

// While updating only the pointer changes. Otherwise the target is first made visible, then the
// open editor's value is posted; a failed post throws before the focus moves, so the focus stays
// where it was. After that both rows are repainted, the editor is hidden and listeners are told.
void TCustomksInspector::SetFocusedNode(TksInspectorNode *Value)
{
    if (IsUpdating()) {
        FFocusedNode = Value;
        return;
    }
    if (Value)
        MakeNodeVisible(Value);
    TksInspectorNode *old = FFocusedNode;
    if (old == Value)
        return;
    PostEditor();
    FFocusedNode = Value;
    RepaintNode(old);
    RepaintNode(Value);
    HideEditor();
    if (Value)
        NotifyAccessiblePartFocus(this, Value);
    if (OnChangeNode)
        OnChangeNode(this, old, Value);
}

int TCustomksInspector::FocusedIndex() const
{
    return VisibleIndexOf(FFocusedNode);
}

// Any index is clamped to the listed range, so -1 focuses the first row and a too large one the
// last. OnClick fires even when the focus did not change; an empty list does nothing.
void TCustomksInspector::SetFocusedIndex(int Value)
{
    const int count = Count();
    if (count == 0)
        return;
    SetFocusedNode(NodeAt(qBound(0, Value, count - 1)));
    Fire(OnClick, static_cast<QObject *>(this));
}

// [SECTION] Grid: properties

void TCustomksInspector::SetDividerPos(int Value)
{
    // Outside a resize, the new position and the widget's width are stored as the proportion to
    // keep; during resizeEvent the stored proportion is left alone, so repeated resizes do not
    // drift from the user's choice.
    Value = LimitDividerPos(Value, ClientSize().width(), FDividerMargin);
    if (!FResizing) {
        FProportionX = Value;
        FProportionWidth = width();
    }
    if (Value == FDividerPos)
        return;
    FDividerPos = Value;
    viewport()->update();
    PlaceEditor();
}

// The scroll bar is updated first, so ClientSize and the divider limits use the new size;
// SetTopIndex with the current value then re-clamps the top row against the rows that now fit.
void TCustomksInspector::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    FResizing = true;
    UpdateScrollBar();
    // With ioKeepDividerProportion the divider scales with the width: a divider stored at 75 for
    // width 150 moves to 150 at width 300, then LimitDividerPos keeps it within the margins.
    if (FOptions & ioKeepDividerProportion && FProportionWidth > 0)
        SetDividerPos(FProportionX * width() / FProportionWidth);
    else
        SetDividerPos(FDividerPos);
    FResizing = false;
    SetTopIndex(FTopIndex);
    PlaceEditor();
}

void TCustomksInspector::SetGridColor(TColor Value)
{
    FColors.GridColor = Value;
    viewport()->update();
}

void TCustomksInspector::SetValueColor(TColor Value)
{
    FColors.ValueColor = Value;
    viewport()->update();
}

void TCustomksInspector::SetColor(TColor Value)
{
    FColors.Color = Value;
    viewport()->update();
}

// Colours are switched while FPaintStyle still holds the old look, since SwitchInspectorColors
// needs both looks; Relayout then recomputes the indent width for the new look.
void TCustomksInspector::SetPaintStyle(TksInspectorPaintStyle Value)
{
    if (Value == FPaintStyle)
        return;
    FColors = SwitchInspectorColors(FColors, FPaintStyle, Value);
    FPaintStyle = Value;
    Relayout();
}

void TCustomksInspector::SetFlatBorder(bool Value)
{
    if (Value == FFlatBorder)
        return;
    FFlatBorder = Value;
    UpdateFrame();
}

void TCustomksInspector::UpdateFrame()
{
    // The 3D client edge is two pixels sunken; the flat border one sunken outer edge.
    if (FFlatBorder) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setLineWidth(2);
    }
}

// Only a change of ioEditing touches the editor: turning it off hides the editor, turning it on
// opens one only while the grid widget itself has the focus.
void TCustomksInspector::SetOptions(TksInspectorOptions Value)
{
    if (Value == FOptions)
        return;
    const TksInspectorOptions old = FOptions;
    FOptions = Value;
    if ((old ^ Value) & ioEditing) {
        if (!(Value & ioEditing))
            HideEditor();
        else if (hasFocus())
            ShowEditor();
    }
    viewport()->update();
}

// Cell hints and ShowHint exclude each other: setting either one true clears the other, and
// turning cell hints off hides any hint on screen.
void TCustomksInspector::SetCellHints(bool Value)
{
    FCellHints = Value;
    if (Value)
        FShowHint = false;
    else
        HideCellHint();
}

void TCustomksInspector::SetShowHint(bool Value)
{
    FShowHint = Value;
    if (Value)
        SetCellHints(false);
}

// The open editor becomes read-only at once when Value is true; clearing ReadOnly leaves the open
// editor's own flag as it is.
void TCustomksInspector::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    if (FEditor && FEditedNode)
        FEditor->SetReadOnly(Value || FEditor->ReadOnly());
}

void TCustomksInspector::SetScrollBarStyle(int Value)
{
    // Out-of-range styles are clamped to 0..2; style 0 removes the style sheet so the platform's
    // bar returns, and styles 1 and 2 give a 14- or 12-pixel bar with different handle borders.
    FScrollBarStyle = qBound(0, Value, 2);
    // The flat looks use a thin bar without arrow buttons' relief.
    QScrollBar *bar = verticalScrollBar();
    if (FScrollBarStyle == 0)
        bar->setStyleSheet(QString());
    else
        bar->setStyleSheet(
            QStringLiteral("QScrollBar:vertical{background:palette(window);width:%1px;margin:0;border:none}"
                           "QScrollBar::handle:vertical{background:palette(mid);min-height:16px;%2}"
                           "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none;"
                           "background:none}"
                           "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none}")
                .arg(FScrollBarStyle == 2 ? 12 : 14)
                .arg(FScrollBarStyle == 2 ? QStringLiteral("border:1px solid palette(shadow)")
                                          : QStringLiteral("border:1px outset palette(light)")));
}

// A font change alters the row height and indent, so the layout is redone; losing window
// activation ends any divider sizing or drag.
void TCustomksInspector::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Relayout();
    else if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelMouseAction();
}

// [SECTION] Grid: painting

QString TCustomksInspector::NodeCaption(const TksInspectorNode *) const
{
    // The base grid holds no row data, so captions, values and hints are empty until a subclass
    // such as the control below overrides these functions.
    return QString();
}

bool TCustomksInspector::NodeIsCategory(const TksInspectorNode *) const
{
    return false;
}

QString TCustomksInspector::NodeValueText(const TksInspectorNode *) const
{
    return QString();
}

// Categories are bold in every look; in the flat look, rows with children are bold too.
bool TCustomksInspector::CaptionBold(const TksInspectorNode *Node) const
{
    return NodeIsCategory(Node) || (FPaintStyle == ipsFlat && Node->HasChildren());
}

QString TCustomksInspector::NodeHint(const TksInspectorNode *, bool *Show) const
{
    *Show = false;
    return QString();
}

// The cell is already filled by PaintRow, so only the text is drawn, cut with an ellipsis when
// ioEndEllipsis is set.
void TCustomksInspector::DrawNodeValue(
    QPainter &P, const TksInspectorNode *Node, const QRect &Cell, const QColor &, const QColor &TextColor)
{
    TksTextDisplay d;
    d.Text = NodeValueText(Node);
    d.EndEllipsis = FOptions & ioEndEllipsis;
    DrawEditText(P, Cell, d, font(), TextColor);
}

// A true result means the cell was drawn by other code and PaintRow skips its own drawing; the
// base grid never draws this way.
bool TCustomksInspector::DoDrawCaption(
    QPainter &, TksInspectorNode *, const QRect &, const QString &, QColor &, QFont &)
{
    return false;
}

bool TCustomksInspector::DoDrawValue(
    QPainter &, TksInspectorNode *, const QRect &, const QString &, QColor &, QFont &)
{
    return false;
}

// The standard look draws a '+' or '-' character, the flat look a 9-pixel box and the raised look
// a 10-pixel bevelled face; both boxes carry a 5-pixel horizontal bar, crossed by a vertical one
// while collapsed. c is the cell's centre, where both boxes are placed.
void TCustomksInspector::DrawButton(QPainter &P, const QRect &Cell, bool Expanded, const QColor &FontColor)
{
    const QPalette &pal = palette();
    const QPoint c(Cell.left() + Cell.width() / 2, Cell.top() + (Cell.height() - 1) / 2);
    switch (FPaintStyle) {
    case ipsStandard:
        P.setPen(FontColor);
        P.setFont(font());
        P.drawText(Cell.adjusted(0, 0, 0, -1), Qt::AlignCenter,
            Expanded ? QStringLiteral("-") : QStringLiteral("+"));
        break;
    case ipsFlat: {
        // The outline is drawn one pixel smaller because a pen rectangle covers one pixel more
        // than its size; this keeps the drawn box 9 pixels wide.
        const QRect box(c.x() - 4, c.y() - 4, 9, 9);
        P.setPen(FontColor);
        P.setBrush(Qt::NoBrush);
        P.drawRect(box.adjusted(0, 0, -1, -1));
        P.fillRect(QRect(box.left() + 2, box.top() + 4, 5, 1), FontColor);
        if (!Expanded)
            P.fillRect(QRect(box.left() + 4, box.top() + 2, 1, 5), FontColor);
        break;
    }
    case ipsRaised: {
        const QRect box(c.x() - 5, c.y() - 5, 10, 10);
        const QColor highlight = ColorToQColor(clBtnHighlight, pal), light = ColorToQColor(cl3DLight, pal),
                     shadow = ColorToQColor(clBtnShadow, pal), dark = ColorToQColor(cl3DDkShadow, pal),
                     face = ColorToQColor(clBtnFace, pal), text = ColorToQColor(clBtnText, pal);
        P.fillRect(box, face);
        // Raised inner edge top-left, raised outer edge bottom-right, then a raised inner edge
        // bottom-right one pixel in.
        P.fillRect(QRect(box.left(), box.top(), box.width(), 1), highlight);
        P.fillRect(QRect(box.left(), box.top(), 1, box.height()), highlight);
        P.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), dark);
        P.fillRect(QRect(box.right(), box.top(), 1, box.height()), dark);
        P.fillRect(QRect(box.left() + 1, box.bottom() - 1, box.width() - 2, 1), shadow);
        P.fillRect(QRect(box.right() - 1, box.top() + 1, 1, box.height() - 2), shadow);
        Q_UNUSED(light);
        P.fillRect(QRect(box.left() + 2, box.top() + 4, 5, 1), text);
        if (!Expanded)
            P.fillRect(QRect(box.left() + 4, box.top() + 2, 1, 5), text);
        break;
    }
    }
}

// Paints one row at displayed position Pos: indent and button, caption cell, then for
// non-categories the divider line and value cell. DoDrawCaption and DoDrawValue may draw a cell
// themselves, or change the brush and font used when they do not. In the flat look the focused
// caption is highlighted; in the other looks the focused value cell turns window-coloured inside
// the frame paintEvent draws.
void TCustomksInspector::PaintRow(QPainter &P, TksInspectorNode *Node, int Pos)
{
    const QPalette &pal = palette();
    const bool category = NodeIsCategory(Node);
    const TksInspectorRowRects r
        = CalcInspectorRowRects(Geometry(), Pos, Node->Level(), Node->HasChildren(), category);
    const bool focused = Node == FFocusedNode;
    const QColor back = ColorToQColor(FColors.Color, pal);
    const QColor fontColor = pal.color(QPalette::WindowText);
    // The row's bottom pixel is the separator; cells paint above it.
    auto cell = [](QRect c) { return c.adjusted(0, 0, 0, -1); };

    QFont captionFont = font();
    captionFont.setBold(CaptionBold(Node));
    QColor brush = back;
    QColor captionColor = fontColor;
    if (FPaintStyle == ipsFlat && focused) {
        brush = ColorToQColor(clHighlight, pal);
        captionColor = ColorToQColor(clHighlightText, pal);
    }
    const QString caption = NodeCaption(Node);
    QRect captionCell = cell(r.Caption);
    if (!DoDrawCaption(P, Node, captionCell, caption, brush, captionFont)) {
        P.fillRect(cell(r.Indent), back);
        if (!r.Button.isEmpty())
            DrawButton(P, cell(r.Button), Node->Expanded(), fontColor);
        P.fillRect(captionCell, brush);
        P.save();
        P.setClipRect(captionCell);
        P.setFont(captionFont);
        P.setPen(captionColor);
        P.drawText(
            captionCell.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        P.restore();
    }
    if (category)
        return;
    P.fillRect(QRect(FDividerPos, r.Row.top(), 1, r.Row.height() - 1), ColorToQColor(FColors.GridColor, pal));
    // In the raised looks a background-coloured pixel column follows the 1-pixel grid line,
    // filling the gap up to the value cell, which starts 2 pixels right of the divider.
    if (FPaintStyle == ipsStandard || FPaintStyle == ipsRaised)
        P.fillRect(QRect(FDividerPos + 1, r.Row.top(), 1, r.Row.height() - 1), back);
    QColor valueBrush = back;
    QColor valueColor = ColorToQColor(FColors.ValueColor, pal);
    // On a black button face the navy values would vanish.
    if (ColorToQColor(clBtnFace, pal) == QColor(Qt::black))
        valueColor = QColor(~valueColor.rgb() & 0xFFFFFF);
    if (focused && FPaintStyle != ipsFlat) {
        valueBrush = ColorToQColor(clWindow, pal);
        valueColor = fontColor;
    }
    const QRect valueCell = cell(r.Value);
    QFont valueFont = font();
    const QString text = NodeValueText(Node);
    if (DoDrawValue(P, Node, valueCell, text, valueBrush, valueFont))
        return;
    P.fillRect(valueCell, valueBrush);
    // A visible editor covers the value cell, so no text is drawn under it; the cell is still
    // filled first.
    if (Node == FEditedNode && FEditor && FEditor->isVisible())
        return;
    P.save();
    P.setClipRect(valueCell);
    DrawNodeValue(P, Node, valueCell, valueBrush, valueColor);
    P.restore();
}

// Draws the focus frame first and removes it from the clip so the rows painted afterwards cannot
// overwrite it; then fills the space below the last row, paints each dirty row with its separator,
// and finally draws the drag overlay and the pending divider line with clipping off.
void TCustomksInspector::paintEvent(QPaintEvent *event)
{
    QPainter P(viewport());
    const QPalette &pal = palette();
    const QSize client = ClientSize();
    const QColor back = ColorToQColor(FColors.Color, pal);
    const QColor grid = ColorToQColor(FColors.GridColor, pal);
    const int rowHeight = FMetrics.RowHeight;
    const int count = Count();
    const int displayed = qMax(0, qMin(FScroll.ShownRows, count - FTopIndex));
    const QRect dirty = event->rect();

    // The sunken frame of the focused row, excluded from what the rows paint.
    QRegion clip(QRect(QPoint(0, 0), client));
    const int focusPos = VisibleIndexOf(FFocusedNode) - FTopIndex;
    const bool frame = FPaintStyle != ipsFlat && FFocusedNode && focusPos >= 0 && focusPos < displayed;
    QRect frameRect;
    if (frame) {
        const int top = focusPos * rowHeight;
        // The frame is one pixel wider than the client on each side and starts 2 pixels above the
        // row. Example: row height 18 and focus at position 3 give a frame from y 52 through 71,
        // whose bottom edge is the row's own separator line.
        frameRect = QRect(-1, top - 2, client.width() + 2, rowHeight + 2);
        const QColor shadow = ColorToQColor(clBtnShadow, pal), dark = ColorToQColor(cl3DDkShadow, pal),
                     highlight = ColorToQColor(clBtnHighlight, pal);
        const QRect f = frameRect;
        P.fillRect(QRect(f.left(), f.top(), f.width(), 1), shadow);
        P.fillRect(QRect(f.left(), f.top(), 1, f.height()), shadow);
        P.fillRect(QRect(f.left() + 1, f.top() + 1, f.width() - 2, 1), dark);
        P.fillRect(QRect(f.left() + 1, f.top() + 1, 1, f.height() - 2), dark);
        P.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), highlight);
        P.fillRect(QRect(f.right(), f.top(), 1, f.height()), highlight);
        // Only the frame's ring, 2 pixels at the top and left and 1 at the bottom and right,
        // leaves the clip; the inside stays paintable for the row.
        clip -= QRegion(f) - QRegion(f.adjusted(2, 2, -1, -1));
    }
    P.setClipRegion(clip);

    const int below = displayed * rowHeight;
    if (below < client.height())
        P.fillRect(QRect(0, below, client.width(), client.height() - below), back);

    for (int pos = 0; pos < displayed; ++pos) {
        const QRect row(0, pos * rowHeight, client.width(), rowHeight);
        // Rows outside the dirty rectangle are skipped, but the frame and the space below the rows
        // are painted on every call.
        if (!row.intersects(dirty))
            continue;
        PaintRow(P, NodeAt(FTopIndex + pos), pos);
        // Separator along the row's bottom pixel: dotted on the background in the raised
        // looks, solid in the flat one.
        const int y = row.bottom();
        if (FPaintStyle == ipsFlat) {
            P.fillRect(QRect(0, y, client.width(), 1), grid);
        } else {
            P.fillRect(QRect(0, y, client.width(), 1), back);
            QPen pen(grid, 1, Qt::CustomDashLine);
            pen.setDashPattern({1, 1});
            P.setPen(pen);
            P.drawLine(0, y, client.width() - 1, y);
        }
    }

    PaintDrag(P);
    // Without live sizing, the pending divider position is drawn by inverting the pixels under it,
    // so it shows on any colour; clipping is off so the line also crosses the focus frame.
    if (FState == isSizing && !(FOptions & ioLiveDividerSizing)) {
        P.setClipping(false);
        P.setCompositionMode(QPainter::RasterOp_NotDestination);
        P.fillRect(QRect(FSizingX, 0, 1, client.height()), Qt::black);
    }
}

// [SECTION] Grid: row dragging

bool TCustomksInspector::CanDropNode(
    const TksInspectorNode *Node, const TksInspectorNode *Target, TksInspectorDropMode Mode) const
{
    // A drop needs a node of this grid and a mode. A null Target stands for the space below the
    // last row and accepts only idmAfter, which makes the node the last root. Dropping a node on
    // itself or into its own subtree is refused, the same moves MoveNode refuses.
    if (!Node || Node->FInspector != this || Mode == idmNone)
        return false;
    if (!Target)
        return Mode == idmAfter;
    if (Target->FInspector != this || Target == Node || Node->IsAncestorOf(Target))
        return false;
    return true;
}

// Maps the drop mode onto MoveNode: before inserts before Target; child appends as Target's last
// child and expands Target to show it; after inserts before Target's next sibling, or appends to
// Target's list when Target is last.
bool TCustomksInspector::DropNode(TksInspectorNode *Node, TksInspectorNode *Target, TksInspectorDropMode Mode)
{
    if (!CanDropNode(Node, Target, Mode))
        return false;
    bool moved = false;
    if (!Target) {
        moved = MoveNode(Node, nullptr, namAdd);
    } else if (Mode == idmBefore) {
        moved = MoveNode(Node, Target, namInsert);
    } else if (Mode == idmChild) {
        moved = MoveNode(Node, Target, namAddChild);
        if (moved)
            Target->SetExpanded(true);
    } else {
        const std::vector<TksInspectorNode *> &siblings
            = Target->FParent ? *Target->FParent->FChildren : FRootNodes;
        const auto it = std::find(siblings.begin(), siblings.end(), Target);
        TksInspectorNode *next
            = it != siblings.end() && std::next(it) != siblings.end() ? *std::next(it) : nullptr;
        if (next == Node)
            return true; // already right after the target
        moved = next ? MoveNode(Node, next, namInsert) : MoveNode(Node, Target, namAdd);
    }
    // A successful drop focuses the moved node, which also scrolls it into view and posts any open
    // edit.
    if (moved)
        SetFocusedNode(Node);
    return moved;
}

// Outside the client there is no target. Below the last shown row the target is a null node in
// idmAfter mode. A candidate passes CanDropNode first, then OnDragOver, which can veto it by
// clearing accept; any refusal gives the default target, whose mode DragMoved and EndDrag test
// against idmNone.
TCustomksInspector::TDropTarget TCustomksInspector::DropTargetAt(
    const TksInspectorNode *Dragged, const QPoint &P) const
{
    TDropTarget target;
    const QSize client = ClientSize();
    if (!Dragged || P.x() < 0 || P.x() >= client.width() || P.y() < 0 || P.y() >= client.height())
        return target;
    const int rowHeight = FMetrics.RowHeight;
    const int pos = P.y() / rowHeight;
    const int displayed = qMax(0, qMin(FScroll.ShownRows, Count() - FTopIndex));
    if (pos >= displayed) {
        // Below the last row: after the last root.
        target.Mode = idmAfter;
    } else {
        target.Node = NodeAt(FTopIndex + pos);
        target.Mode = CalcInspectorDropMode(P.y() - pos * rowHeight, rowHeight);
    }
    if (!CanDropNode(Dragged, target.Node, target.Mode))
        return {};
    bool accept = true;
    if (OnDragOver)
        OnDragOver(const_cast<TCustomksInspector *>(this), const_cast<TksInspectorNode *>(Dragged),
            target.Node, target.Mode, accept);
    return accept ? target : TDropTarget();
}

// The image spans the caption area plus 32 pixels past the divider, one row high, at the widget's
// device pixel ratio so it is not blurred on high-density screens.
QImage TCustomksInspector::DragImage(const TksInspectorNode *Node) const
{
    if (!Node)
        return {};
    const QPalette &pal = palette();
    const int width = FDividerPos + 32, height = FMetrics.RowHeight;
    const qreal dpr = devicePixelRatioF();
    QImage image(QSize(width, height) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // The grid's colours inverted: a checkerboard of the background lets the rows underneath
    // show through, and the bold caption sits on a solid patch so that it stays readable.
    const auto inverted
        = [](const QColor &c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); };
    const QColor back = inverted(ColorToQColor(FColors.Color, pal));
    const QColor text = inverted(pal.color(QPalette::WindowText));
    QPainter P(&image);
    P.fillRect(QRect(0, 0, width, height), QBrush(back, Qt::Dense4Pattern));
    QFont bold = font();
    bold.setBold(true);
    P.setFont(bold);
    // The same indent CalcInspectorRowRects gives the row, so the caption in the image lines up
    // with the caption in the grid.
    const int indent = (Node->Level() + 1) * FMetrics.IndentWidth + (FPaintStyle == ipsStandard ? 2 : 0);
    const QRect textRect(indent + 1, 0, width - indent - 1, height - 1);
    const QString caption = NodeCaption(Node);
    const QRect bounds
        = P.fontMetrics()
              .boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption)
              .adjusted(-2, 0, 2, 0)
              .intersected(QRect(0, 0, width, height));
    // The solid patch covers the caption's bounds plus 2 pixels on each side, clipped to the
    // image, over the full height; the rest keeps the checkerboard.
    P.fillRect(QRect(bounds.left(), 0, bounds.width(), height), back);
    P.setPen(text);
    P.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    P.end();
    return image;
}

// The image moves with the pointer, keeping the offset of the press within its row. Example: row
// height 20 and a press at (30, 47) give pressTop 40, so with the pointer at (100, 90) the image's
// top-left is at (70, 83).
QRect TCustomksInspector::DragImageRect() const
{
    if (FState != isDragging || FDragImage.isNull())
        return {};
    // The image keeps the place in the row where it was pressed under the pointer.
    const QSize size = FDragImage.deviceIndependentSize().toSize();
    const int pressTop = FPressPos.y() - FPressPos.y() % FMetrics.RowHeight;
    return QRect(QPoint(FLastMouse.x() - FPressPos.x(), FLastMouse.y() - (FPressPos.y() - pressTop)), size);
}

// Focuses the pressed node, which posts any edit, closes the editor and hint, renders the drag
// image once and computes the first drop target under the pointer. FEditorPressed is cleared so
// the release is not passed on to an editor.
void TCustomksInspector::BeginDrag()
{
    TksInspectorNode *node = FPressHit.Node;
    SetFocusedNode(node);
    FState = isDragging;
    FEditorPressed = false;
    HideEditor();
    HideCellHint();
    FDragImage = DragImage(node);
    DragMoved(FLastMouse);
}

void TCustomksInspector::DragMoved(const QPoint &P)
{
    FLastMouse = P;
    FDropTarget = DropTargetAt(FPressHit.Node, P);
    viewport()->setCursor(FDropTarget.Mode == idmNone ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    viewport()->update();
}

// Does nothing unless a drag is on.
void TCustomksInspector::EndDrag(bool Drop)
{
    if (FState != isDragging)
        return;
    TksInspectorNode *node = FPressHit.Node;
    // The target is recomputed at the last pointer position instead of taken from FDropTarget, so
    // the drop passes the same checks, OnDragOver included, as the mark the user saw.
    const TDropTarget target = Drop ? DropTargetAt(node, FLastMouse) : TDropTarget();
    // The drag state is cleared before dropping, so DropNode's focus change and any OnNodeDropped
    // handler run in an idle grid, and CanEditNode lets ShowEditor open the editor again.
    FState = isIdle;
    FSelectTimer.stop();
    FDragImage = QImage();
    FDropTarget = {};
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->update();
    if (target.Mode != idmNone && DropNode(node, target.Node, target.Mode))
        Fire(OnNodeDropped, static_cast<QObject *>(this), node);
    if (FOptions & ioEditing)
        ShowEditor();
}

// The mark is drawn after the rows with clipping off, over the drag image, so it stays visible
// across the focus frame.
void TCustomksInspector::PaintDrag(QPainter &P)
{
    if (FState != isDragging)
        return;
    P.save();
    P.setClipping(false);
    const QSize client = ClientSize();
    // The mark goes over the image, which covers the rows near the pointer.
    if (!FDragImage.isNull())
        P.drawImage(DragImageRect().topLeft(), FDragImage);
    const QColor mark = ColorToQColor(clHighlight, palette());
    if (FDropTarget.Mode != idmNone) {
        QRect row;
        if (FDropTarget.Node) {
            row = NodeRects(FDropTarget.Node).Row;
        } else {
            const int displayed = qMax(0, qMin(FScroll.ShownRows, Count() - FTopIndex));
            // Without a node the mark goes on the last shown row, whose rectangle this is:
            // displayed - 1 rows down.
            row = QRect(
                0, displayed * FMetrics.RowHeight - FMetrics.RowHeight, client.width(), FMetrics.RowHeight);
        }
        // The mark starts at the target's own indent, one step further for a child drop; a drop
        // below the rows gets a full-width line.
        const int indent = FDropTarget.Node
            ? (FDropTarget.Node->Level() + (FDropTarget.Mode == idmChild ? 1 : 0)) * FMetrics.IndentWidth
            : 0;
        // A line between rows for a sibling drop, a frame round the row for a child drop.
        if (FDropTarget.Mode == idmBefore)
            P.fillRect(QRect(indent, row.top(), client.width() - indent, 2), mark);
        else if (FDropTarget.Mode == idmAfter)
            P.fillRect(QRect(indent, row.bottom() - 1, client.width() - indent, 2), mark);
        else {
            P.setPen(QPen(mark, 2));
            P.setBrush(Qt::NoBrush);
            P.drawRect(row.adjusted(indent + 1, 1, -1, -1));
        }
    }
    P.restore();
}

// [SECTION] Grid: keyboard

bool TCustomksInspector::MoveFocusBy(int Delta)
{
    // Moves relative to the focused row, or to row 0 when nothing is focused, clamped to the list;
    // the result is false only for an empty list. SetFocusedIndex also fires OnClick.
    const int count = Count();
    if (count == 0)
        return false;
    const int from = qMax(0, FocusedIndex());
    SetFocusedIndex(qBound(0, from + Delta, count - 1));
    return true;
}

// Shared by the grid's key events, Tab traversal and the keys an editor routes to it; true means
// the key was used. Escape first ends a divider sizing or a drag. With editing on, a navigation
// key that cannot move at the first or last row only posts a modified editor and reloads it, so
// the editor shows the stored value; otherwise the editor is posted before the focus moves, and a
// failed post throws before the move.
bool TCustomksInspector::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool ctrl = Modifiers & Qt::ControlModifier, shift = Modifiers & Qt::ShiftModifier,
               alt = Modifiers & Qt::AltModifier;
    const bool keypad = Modifiers & Qt::KeypadModifier;
    if (Key == Qt::Key_Escape && FState == isSizing) {
        CancelMouseAction();
        return true;
    }
    if (Key == Qt::Key_Escape && FState == isDragging) {
        EndDrag(false);
        return true;
    }
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (enter && ctrl) {
        if (FFocusedNode && FEditedNode == FFocusedNode)
            EditorDblClick(FFocusedNode);
        return true;
    }
    const bool tab = (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) && !alt;
    // Without ioTabs, or with Ctrl held, Tab is left to Qt's focus chain.
    if (tab && (!(FOptions & ioTabs) || ctrl))
        return false;
    const bool back = Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && shift);
    const bool navigation = tab || enter || Key == Qt::Key_PageUp || Key == Qt::Key_PageDown
        || Key == Qt::Key_Up || Key == Qt::Key_Down;
    const int index = FocusedIndex(), last = Count() - 1;
    if ((FOptions & ioEditing) && navigation) {
        bool canMove = true;
        // Tab may still act at an end when ioTabThrough lets it leave the grid; Enter moves only
        // with ioEnterThrough, and past the last row only with ioTabThrough as well.
        const bool first = index <= 0, atLast = index >= last;
        if (Key == Qt::Key_PageUp || Key == Qt::Key_Up)
            canMove = !first;
        else if (Key == Qt::Key_PageDown || Key == Qt::Key_Down)
            canMove = !atLast;
        else if (tab)
            canMove = back ? (!first || (FOptions & ioTabThrough)) : (!atLast || (FOptions & ioTabThrough));
        else if (enter)
            canMove = (FOptions & ioEnterThrough) && (!atLast || (FOptions & ioTabThrough));
        // Nothing moves here, yet a modified value is still stored, and reloading shows the value
        // as the row keeps it.
        if (!canMove) {
            if (FEditor && FEditedNode && FEditor->Modified()) {
                PostEditor();
                if (FEditor && FEditedNode) {
                    LoadEditor(FEditedNode, FEditor);
                    FEditor->SetModified(false);
                }
            }
            return true;
        }
        PostEditor();
    }
    bool moved = false;
    if (tab) {
        if (back) {
            // Shift+Tab on the first row, or Tab and Enter on the last, hand the focus to the
            // previous or next widget when ioTabThrough is on, closing the editor first.
            if (index <= 0 && (FOptions & ioTabThrough)) {
                HideEditor();
                QAbstractScrollArea::focusNextPrevChild(false);
                return true;
            }
            moved = MoveFocusBy(-1);
        } else {
            if (index >= last && (FOptions & ioTabThrough)) {
                HideEditor();
                QAbstractScrollArea::focusNextPrevChild(true);
                return true;
            }
            moved = MoveFocusBy(1);
        }
    } else if (enter) {
        if (!(FOptions & ioEnterThrough))
            return true;
        if (index >= last && (FOptions & ioTabThrough)) {
            HideEditor();
            QAbstractScrollArea::focusNextPrevChild(true);
            return true;
        }
        moved = MoveFocusBy(1);
    } else if (Key == Qt::Key_Escape) {
        CancelEditor();
        return true;
    } else if (Key == Qt::Key_PageUp) {
        // Ctrl+PageUp and Ctrl+PageDown go to the first and last rows; plain paging moves by the
        // number of fully shown rows.
        moved = ctrl ? (SetFocusedIndex(0), true) : MoveFocusBy(-FScroll.FullRows);
    } else if (Key == Qt::Key_PageDown) {
        moved = ctrl ? (SetFocusedIndex(last), true) : MoveFocusBy(FScroll.FullRows);
    } else if (Key == Qt::Key_Up) {
        moved = MoveFocusBy(-1);
    } else if (Key == Qt::Key_Down) {
        moved = MoveFocusBy(1);
    }
    // Navigation keys are used up even when they did not move, and the editor reopens on whatever
    // row now has the focus.
    if (navigation) {
        if (FOptions & ioEditing)
            ShowEditor();
        return true;
    }
    if (moved)
        return true;

    TksInspectorNode *node = FFocusedNode;
    if (!node)
        return false;
    const bool category = NodeIsCategory(node);
    if (category && !ctrl && (Key == Qt::Key_Left || Key == Qt::Key_Right)) {
        // Left opens a category and Right closes it.
        MakeNodeVisible(node);
        node->SetExpanded(Key == Qt::Key_Left);
        return true;
    }
    // Keypad +, - and * expand, collapse and fully expand the focused node, with Ctrl on any row
    // or on a category even without Ctrl.
    if (keypad && (ctrl || category)) {
        MakeNodeVisible(node);
        if (Key == Qt::Key_Asterisk) {
            if (node->HasChildren())
                node->Expand(true);
            return true;
        }
        if (Key == Qt::Key_Plus) {
            node->SetExpanded(true);
            return true;
        }
        if (Key == Qt::Key_Minus) {
            node->SetExpanded(false);
            return true;
        }
    }
    return false;
}

void TCustomksInspector::keyPressEvent(QKeyEvent *event)
{
    // Exceptions from posting an editor's value are reported instead of leaving the event handler,
    // and the key then counts as handled.
    try {
        if (HandleKey(event->key(), event->modifiers())) {
            event->accept();
            return;
        }
    } catch (const std::exception &e) {
        ReportException(e);
        event->accept();
        return;
    }
    // A character typed on the grid starts editing the focused row with it.
    if ((FOptions & ioEditing) && !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ShowEditor();
        if (auto *text = qobject_cast<TksInplaceTextEdit *>(FEditor.data());
            text && FEditedNode && text->isVisible()) {
            text->LineEdit()->setFocus();
            text->SelectAll();
            // After the text is selected, a copy of the key goes to the line edit, so the typed
            // character replaces the loaded text.
            QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(text->LineEdit(), &copy);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TCustomksInspector::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        HideCellHint();
    return QAbstractScrollArea::viewportEvent(event);
}

// Qt offers Tab to this function before keyPressEvent sees it; sending it to HandleKey here makes
// Tab move between rows. Shift is passed for a backward move because HandleKey treats Backtab or
// Shift+Tab as backward.
bool TCustomksInspector::focusNextPrevChild(bool next)
{
    // Tab moves between rows when the grid asks for it (with Ctrl up).
    if ((FOptions & ioTabs) && !(QApplication::keyboardModifiers() & Qt::ControlModifier) && hasFocus()) {
        try {
            HandleKey(next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
        } catch (const std::exception &e) {
            ReportException(e);
        }
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// [SECTION] Grid: mouse

void TCustomksInspector::ReportException(const std::exception &E)
{
    Application().ShowException(E);
}

// A drag ends without a drop. A divider sizing returns to where it started, and under live sizing
// the divider itself is moved back. A selection just stops, keeping the row it focused.
void TCustomksInspector::CancelMouseAction()
{
    if (FState == isDragging) {
        EndDrag(false);
        return;
    }
    if (FState == isSizing) {
        FSizingX = FSizingStart;
        if (FOptions & ioLiveDividerSizing)
            SetDividerPos(FSizingStart);
        viewport()->update();
    }
    FState = isIdle;
    FSelectTimer.stop();
    HideCellHint();
}

// An edit in progress is posted first, while the grid or its editor still has the focus; a failed
// validation throws and the press does nothing more. If the grid holds no focus afterwards and its
// policy is NoFocus, the press is ignored.
void TCustomksInspector::mousePressEvent(QMouseEvent *event)
{
    try {
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus)))
            PostEditor();
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus() && !(FEditor && FEditor->isAncestorOf(QApplication::focusWidget()))
            && QApplication::focusWidget() != FEditor) {
            if (focusPolicy() == Qt::NoFocus)
                return;
        }
        HideCellHint();
        const QPoint p = event->position().toPoint();
        FPressHit = HitTest(p.x(), p.y());
        FPressPos = p;
        FEditorPressed = false;
        // Only the left button starts an action; other buttons still record the hit and position
        // used by later events.
        if (event->button() != Qt::LeftButton)
            return;
        if (FPressHit.Zone == ihDivider) {
            if (FOptions & ioDividerSizing) {
                FState = isSizing;
                FSizingStart = FDividerPos;
                FSizingX = LimitDividerPos(p.x(), ClientSize().width(), FDividerMargin);
                viewport()->update();
            }
            return;
        }
        if (FPressHit.Node) {
            // isSelecting lets a drag or a drag selection follow; the 60 ms timer moves the focus
            // while the pointer is held above or below the rows.
            FState = isSelecting;
            SetFocusedNode(FPressHit.Node);
            // The expand button toggles the node and returns to idle without starting a selection.
            if (FPressHit.Zone == ihButton) {
                FPressHit.Node->SetExpanded(!FPressHit.Node->Expanded());
                FState = isIdle;
                return;
            }
            if (FPressHit.Zone == ihValue) {
                ShowEditor();
                // FEditorPressed marks a press on the value of a row whose editor is now open, so
                // the release passes the click on to the editor.
                FEditorPressed = FEditor && FEditedNode == FPressHit.Node;
            } else if (FOptions & ioEditing) {
                ShowEditor();
            }
            Fire(OnClick, static_cast<QObject *>(this));
            FSelectTimer.start(60, this);
        } else if (FPressHit.Zone == ihNowhere) {
            // A press below the last row focuses the last listed row.
            SetFocusedNode(LastListedNode());
            if (FOptions & ioEditing)
                ShowEditor();
        }
    } catch (const std::exception &e) {
        FState = isIdle;
        FSelectTimer.stop();
        ReportException(e);
    }
}

// A left double click on a caption toggles expansion; in empty space it only fires OnDblClick; on
// the focused row's value it goes to EditorDblClick; anywhere else it is handled as another press.
void TCustomksInspector::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const THitInfo hit = HitTest(p.x(), p.y());
    if (event->button() == Qt::LeftButton && hit.Node && hit.Zone == ihCaption) {
        FState = isIdle;
        FSelectTimer.stop();
        hit.Node->SetExpanded(!hit.Node->Expanded());
        Fire(OnDblClick, static_cast<QObject *>(this));
        return;
    }
    if (!hit.Node && hit.Zone != ihDivider) {
        Fire(OnDblClick, static_cast<QObject *>(this));
        return;
    }
    if (hit.Node && hit.Zone == ihValue && hit.Node == FFocusedNode) {
        try {
            EditorDblClick(hit.Node);
        } catch (const std::exception &e) {
            ReportException(e);
        }
        return;
    }
    mousePressEvent(event);
}

void TCustomksInspector::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    FLastMouse = p;
    try {
        if (FState == isSizing) {
            const int x = LimitDividerPos(p.x(), ClientSize().width(), FDividerMargin);
            // Without live sizing, only the 1-pixel columns at the old and new line positions are
            // repainted.
            if (FOptions & ioLiveDividerSizing) {
                SetDividerPos(x);
            } else if (x != FSizingX) {
                viewport()->update(QRect(FSizingX, 0, 1, ClientSize().height()));
                FSizingX = x;
                viewport()->update(QRect(FSizingX, 0, 1, ClientSize().height()));
            }
            return;
        }
        if (FState == isDragging) {
            DragMoved(p);
            return;
        }
        if (FState == isSelecting && (event->buttons() & Qt::LeftButton)) {
            // In automatic drag mode, moving more than 5 pixels from the press on either axis
            // turns the selection into a drag, and smaller moves do nothing. In other modes the
            // focus follows the pointer over the rows.
            if (FDragMode == ksInspector::dmAutomatic && FPressHit.Node
                && (qAbs(p.x() - FPressPos.x()) > 5 || qAbs(p.y() - FPressPos.y()) > 5)) {
                BeginDrag();
                return;
            }
            if (FDragMode == ksInspector::dmAutomatic)
                return;
            if (p.y() >= 0 && p.y() < ClientSize().height()) {
                const int pos = p.y() / FMetrics.RowHeight;
                if (TksInspectorNode *n = NodeAt(FTopIndex + pos); n && n != FFocusedNode) {
                    SetFocusedNode(n);
                }
            }
            return;
        }
    } catch (const std::exception &e) {
        CancelMouseAction();
        ReportException(e);
        return;
    }
    // Hover handling runs only when no button action took the move: the split cursor over the
    // divider, and a hint when the pointer enters a different cell.
    const THitInfo hit = HitTest(p.x(), p.y());
    viewport()->setCursor(FState == isIdle && (FOptions & ioDividerSizing) && hit.Zone == ihDivider
            ? Qt::SplitHCursor
            : Qt::ArrowCursor);
    if (FCellHints && FState == isIdle && (hit.Node != FHintHit.Node || hit.Zone != FHintHit.Zone))
        ShowCellHint(p);
}

// The timer stops itself once neither selecting nor dragging is going on.
void TCustomksInspector::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FSelectTimer.timerId()) {
        if (FState != isSelecting && FState != isDragging) {
            FSelectTimer.stop();
            return;
        }
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        try {
            // Above the rows the focus first goes to the top row, then one above it, which scrolls
            // up a row per tick. Example: top index 10 focuses row 10, then row 9, and
            // MakeNodeVisible makes 9 the top. Below the rows, or below the last row when they do
            // not fill the client, the same happens downward past the last fully shown row.
            if (p.y() < 0) {
                SetFocusedIndex(FTopIndex);
                SetFocusedIndex(FocusedIndex() - 1);
            } else if (p.y() >= qMin(ClientSize().height(), (Count() - FTopIndex) * FMetrics.RowHeight)) {
                SetFocusedIndex(FTopIndex + FScroll.FullRows - 1);
                SetFocusedIndex(FocusedIndex() + 1);
            }
            // The rows may have scrolled under a pointer at rest.
            if (FState == isDragging)
                DragMoved(FLastMouse);
        } catch (const std::exception &e) {
            CancelMouseAction();
            ReportException(e);
        }
        return;
    }
    // The delay of a row's own hint has run out.
    if (event->timerId() == FHintTimer.timerId()) {
        FHintTimer.stop();
        ShowCellHint(FHintPos);
        return;
    }
    if (event->timerId() == FHintHideTimer.timerId()) {
        HideCellHint();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

// Sizing commits the line's position through SetDividerPos, which also stores the new proportion,
// and then fires OnDividerMoved.
void TCustomksInspector::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (FState == isSizing) {
        FState = isIdle;
        SetDividerPos(LimitDividerPos(FSizingX, ClientSize().width(), FDividerMargin));
        viewport()->update();
        Fire(OnDividerMoved, static_cast<QObject *>(this));
        return;
    }
    if (FState == isDragging) {
        FLastMouse = p;
        try {
            EndDrag(true);
        } catch (const std::exception &e) {
            ReportException(e);
        }
        return;
    }
    if (FState == isSelecting) {
        FState = isIdle;
        FSelectTimer.stop();
    }
    // The press that opened the editor is replayed to it as a synthetic press and release, only if
    // the release lands on the same value cell. The line edit gets it in its own coordinates when
    // the point lies inside it, so the caret goes there; otherwise the whole editor receives it.
    if (FEditorPressed) {
        FEditorPressed = false;
        const THitInfo hit = HitTest(p.x(), p.y());
        auto *text = qobject_cast<TksInplaceTextEdit *>(FEditor.data());
        if (hit.Zone == ihValue && hit.Node == FPressHit.Node && text && FEditedNode == hit.Node
            && text->isVisible()) {
            // The click goes on to the editor, which places the caret where it was made.
            QLineEdit *line = text->LineEdit();
            const QPointF local = line->mapFrom(viewport(), event->position().toPoint());
            if (line->rect().contains(local.toPoint())) {
                QMouseEvent press(QEvent::MouseButtonPress, local, line->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, local, line->mapToGlobal(local),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(line, &press);
                QApplication::sendEvent(line, &release);
            } else {
                QMouseEvent press(QEvent::MouseButtonPress,
                    text->mapFrom(viewport(), event->position().toPoint()), event->globalPosition(),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, press.position(), event->globalPosition(),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(text, &press);
                QApplication::sendEvent(text, &release);
            }
        }
    }
}

// Each wheel event scrolls two rows whatever the size of the delta; turning up moves toward the
// first row.
void TCustomksInspector::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    SetTopIndex(FTopIndex + (delta > 0 ? -2 : 2));
    event->accept();
}

// Focus by keyboard or by code focuses the first row when none is focused and opens the editor;
// focus by mouse leaves both to mousePressEvent.
void TCustomksInspector::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Skipped while HideEditor moves the focus back to the grid, which would otherwise open the
    // editor again.
    if (FHidingEditor)
        return;
    try {
        if (!FFocusedNode && Count() > 0 && event->reason() != Qt::MouseFocusReason)
            SetFocusedNode(NodeAt(0));
        if ((FOptions & ioEditing) && event->reason() != Qt::MouseFocusReason)
            ShowEditor();
    } catch (const std::exception &e) {
        ReportException(e);
    }
}

// A focus change that stays inside the grid, including its hosted editor, is ignored. When the
// focus leaves, a failed post reloads the editor so the rejected input is dropped and reports the
// error; the editor is hidden either way.
void TCustomksInspector::FocusChangedApp(QWidget *, QWidget *Now)
{
    if (!Now || FDestroying)
        return;
    for (QWidget *w = Now; w; w = w->parentWidget())
        if (w == this)
            return;
    // The focus left the grid and its editor.
    CancelMouseAction();
    if (FEditor && FEditedNode) {
        try {
            PostEditor();
        } catch (const std::exception &e) {
            CancelEditor();
            ReportException(e);
        }
        HideEditor();
    }
}

// [SECTION] Grid: editing

bool TCustomksInspector::AllowEditing(TksInspectorNode *) const
{
    return true;
}

// All of these must hold: ioEditing, a node that is not a category, no update bracket, no drag,
// and the overridable AllowEditing.
bool TCustomksInspector::CanEditNode(TksInspectorNode *Node) const
{
    return (FOptions & ioEditing) && Node && !NodeIsCategory(Node) && !IsUpdating() && FState != isDragging
        && AllowEditing(Node);
}

// The base grid has no editors, so ShowEditor never opens one here.
TksInplaceEdit *TCustomksInspector::EditorFor(TksInspectorNode *)
{
    return nullptr;
}

// Hooks for subclasses, which move values between a node and its editor and react to edits and
// double clicks; the base grid keeps no values.
void TCustomksInspector::LoadEditor(TksInspectorNode *, TksInplaceEdit *) { }
void TCustomksInspector::StoreEditor(TksInspectorNode *, TksInplaceEdit *) { }
void TCustomksInspector::EditorValueChanged(TksInspectorNode *) { }
void TCustomksInspector::EditorDblClick(TksInspectorNode *) { }

// When the focused node cannot be edited, an open editor is posted and closed. Reopening the same
// editor on the same node only repositions it. Otherwise the previous editor is posted and hidden,
// and the new one is styled, loaded, placed and shown; it takes the focus only if the grid or
// something inside it had it, so calls from code do not steal the focus.
void TCustomksInspector::ShowEditor()
{
    TksInspectorNode *node = FFocusedNode;
    if (!CanEditNode(node)) {
        if (FEditedNode) {
            PostEditor();
            HideEditor();
        }
        return;
    }
    TksInplaceEdit *editor = EditorFor(node);
    if (!editor)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == this || isAncestorOf(focus));
    if (editor == FEditor && FEditedNode == node) {
        PlaceEditor();
        return;
    }
    // A failed post of the old editor throws here, before the new editor replaces it.
    if (FEditor && FEditedNode) {
        PostEditor();
        HideEditor();
    }
    FEditor = editor;
    FEditedNode = node;
    editor->SetHosted(true);
    editor->SetColor(EditorColor());
    editor->setFont(EditorFont());
    LoadEditor(node, editor);
    // The flag is cleared after loading, so PostEditor stores nothing until the user changes the
    // value.
    editor->SetModified(false);
    if (FReadOnly)
        editor->SetReadOnly(true);
    PlaceEditor();
    editor->show();
    RepaintNode(node);
    if (hadFocus) {
        editor->setFocus(Qt::OtherFocusReason);
        if (auto *text = qobject_cast<TksInplaceTextEdit *>(editor))
            text->SelectAll();
    }
}

// Does nothing without an open editor.
void TCustomksInspector::PlaceEditor()
{
    if (!FEditor || !FEditedNode)
        return;
    const TksInspectorRowRects r = NodeRects(FEditedNode);
    if (r.Value.isEmpty()) {
        // Scrolled out of sight: the editor keeps its value and focus until its row returns.
        FEditor->setGeometry(QRect(-10000, 0, qMax(1, r.Value.width()), FMetrics.RowHeight - 1));
        return;
    }
    // The editor covers the value cell except for the separator pixel at the row's bottom.
    const QRect g(r.Value.left(), r.Value.top(), r.Value.width(), r.Value.height() - 1);
    if (FEditor->geometry() != g)
        FEditor->setGeometry(g);
}

// Stores the editor's value into its node through StoreEditor when it was modified or Force is
// set. FPosting stops a nested post, for example from a focus change made by a handler during
// storing. On failure the row is brought into view, any mouse action stops, and the exception goes
// on with the editor still open and modified.
void TCustomksInspector::PostEditor(bool Force)
{
    if (!FEditor || !FEditedNode || FPosting)
        return;
    if (!FEditor->Modified() && !Force)
        return;
    FPosting = true;
    TksInspectorNode *node = FEditedNode;
    try {
        StoreEditor(node, FEditor);
    } catch (...) {
        FPosting = false;
        if (FEditedNode == node) {
            MakeNodeVisible(node);
            RepaintNode(node);
        }
        FSelectTimer.stop();
        FState = isIdle;
        throw;
    }
    FPosting = false;
    if (FEditor)
        FEditor->SetModified(false);
    // FEditedNode is checked again because handlers run from StoreEditor can move or close the
    // editor.
    if (FEditedNode == node)
        RepaintNode(node);
}

void TCustomksInspector::HideEditor()
{
    if (!FEditor)
        return;
    TksInspectorNode *node = FEditedNode;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == FEditor || FEditor->isAncestorOf(focus));
    // The node pointer is cleared before the editor hides, so paint and focus handlers already see
    // no edit in progress.
    FEditedNode = nullptr;
    // The grid takes the focus before the editor hides; hiding a focused widget would hand
    // the focus on along the chain, and the grid would open the editor again.
    FHidingEditor = true;
    if (hadFocus && isVisible())
        setFocus(Qt::OtherFocusReason);
    FEditor->hide();
    FHidingEditor = false;
    if (node)
        RepaintNode(node);
}

// Reloads the node's current value into the editor, dropping what was typed, and keeps the editor
// open with all its text selected.
void TCustomksInspector::CancelEditor()
{
    if (!FEditor || !FEditedNode)
        return;
    LoadEditor(FEditedNode, FEditor);
    FEditor->SetModified(false);
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(FEditor.data()))
        text->SelectAll();
}

// Connects a newly created editor to the grid once. Value changes go to EditorValueChanged except
// while updating. Navigation keys typed in a text editor go to HandleKey, so Tab, Enter, arrows
// and paging work from inside it; a double click and an accepted drop-down choice are handled for
// the edited node.
void TCustomksInspector::WireEditor(TksInplaceEdit *Editor)
{
    Editor->hide();
    Editor->OnChange = [this](QObject *) {
        if (FEditedNode && !IsUpdating())
            EditorValueChanged(FEditedNode);
    };
    auto *text = qobject_cast<TksInplaceTextEdit *>(Editor);
    if (!text)
        return;
    text->HostKeyDown = [this](QKeyEvent *e) {
        const int k = e->key();
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // Returning false leaves the key to the editor; Ctrl with keypad +, - and * is routed too,
        // so expansion works while editing.
        const bool routed = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return
            || k == Qt::Key_Enter || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Up
            || k == Qt::Key_Down || k == Qt::Key_Escape
            || (ctrl && (e->modifiers() & Qt::KeypadModifier)
                && (k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Asterisk));
        if (!routed)
            return false;
        try {
            return HandleKey(k, e->modifiers());
        } catch (const std::exception &ex) {
            ReportException(ex);
            return true;
        }
    };
    text->OnDblClick = [this](QObject *) {
        if (!FEditedNode)
            return;
        try {
            EditorDblClick(FEditedNode);
        } catch (const std::exception &ex) {
            ReportException(ex);
        }
    };
    if (auto *drop = qobject_cast<TksInplaceDropDownEdit *>(Editor)) {
        // An accepted drop-down choice is stored at once and reloaded, so the editor shows the
        // value as the row keeps it.
        drop->OnCloseUp = [this](QObject *, bool Accepted) {
            if (!Accepted || !FEditedNode)
                return;
            try {
                PostEditor();
                if (FEditor && FEditedNode) {
                    LoadEditor(FEditedNode, FEditor);
                    FEditor->SetModified(false);
                }
            } catch (const std::exception &ex) {
                ReportException(ex);
            }
        };
    }
}

// [SECTION] Grid: cell hints

void TCustomksInspector::HideCellHint()
{
    // Forgetting the hinted cell makes the next move over any cell count as entering a new cell.
    FHintTimer.stop();
    FHintHideTimer.stop();
    FHintHit = {};
    if (FHintWindow)
        FHintWindow->hide();
}

// Shows either a row's own hint over its caption or the full text of a caption or value cut off by
// its cell. The hint window is hidden when the cell changed, or when no hint delay is running.
// Hints outside captions and values are not shown, and each hint shown is hidden after 5 seconds.
void TCustomksInspector::ShowCellHint(const QPoint &Pos)
{
    const THitInfo hit = HitTest(Pos.x(), Pos.y());
    const bool sameCell = hit.Node == FHintHit.Node && hit.Zone == FHintHit.Zone;
    if (!sameCell || !FHintTimer.isActive()) {
        if (FHintWindow)
            FHintWindow->hide();
    }
    FHintHit = hit;
    FHintPos = Pos;
    if (!hit.Node || (hit.Zone != ihCaption && hit.Zone != ihValue))
        return;
    const TksInspectorRowRects r = NodeRects(hit.Node);
    QString text;
    QFont f = font();
    int left = 0;
    if (hit.Zone == ihCaption) {
        bool show = false;
        const QString hint = NodeHint(hit.Node, &show);
        if (show && !hint.isEmpty()) {
            // For a row's own hint, when no delay is running and no hint window is up, a 1-second
            // delay starts and nothing is shown yet; a window already up skips the delay.
            if (!FHintTimer.isActive() && !(FHintWindow && FHintWindow->isVisible())) {
                FHintTimer.start(1000, this);
                return;
            }
            text = hint;
        } else {
            f.setBold(NodeIsCategory(hit.Node));
            const QString caption = NodeCaption(hit.Node);
            // The 1 added matches the 1-pixel text offset PaintRow gives captions.
            if (QFontMetrics(f).horizontalAdvance(caption) + 1 > r.Caption.width())
                text = caption;
        }
        left = FMetrics.IndentWidth - (FPaintStyle == ipsFlat ? 2 : 0);
    } else {
        const QString value = NodeValueText(hit.Node);
        // A value is hinted only when its width plus the editor text margins exceeds the cell.
        if (QFontMetrics(f).horizontalAdvance(value) + 1 + 2 * EditTextMargin > r.Value.width())
            text = value;
        left = FDividerPos + (FPaintStyle == ipsFlat ? 0 : 1);
    }
    FHintTimer.stop();
    if (text.isEmpty())
        return;
    auto *label = qobject_cast<QLabel *>(FHintWindow.data());
    if (!label) {
        // The label is created once as a frameless tooltip window with the tooltip palette and
        // reused for every hint.
        label = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setAutoFillBackground(true);
        label->setPalette(QToolTip::palette());
        FHintWindow = label;
    }
    label->setFont(f);
    label->setText(text);
    label->adjustSize();
    if (hit.Zone == ihCaption)
        left = qMax(left, r.Caption.left());
    // Placed 2 pixels above the row, where the focus frame begins, at the cell's text.
    label->move(viewport()->mapToGlobal(QPoint(left, r.Row.top() - 2)));
    label->show();
    FHintHideTimer.start(5000, this);
}

// [SECTION] Rows

TksInspectorRow::TksInspectorRow(QObject *AOwner)
    : TComponent(AOwner)
{ }

// The grid forgets the row and deletes its node together with the rows under it (RowLeaving).
TksInspectorRow::~TksInspectorRow()
{
    Destroying();
    if (FInspector)
        FInspector->RowLeaving(this);
}

// Leaves the old grid before joining the new one; joining creates a new root node, so a row moved
// between grids loses its place in the tree and its children.
void TksInspectorRow::SetInspector(TCustomksInspectorControl *Value)
{
    if (Value == FInspector)
        return;
    if (FInspector)
        FInspector->RowLeaving(this);
    FInspector = Value;
    if (Value)
        Value->RowJoined(this);
}

void TksInspectorRow::NameChanged(const QString &OldName)
{
    // Renames go through SetName (the Name property); the grid's index of names follows.
    if (FInspector)
        FInspector->RowRenamed(this, OldName);
}

// Only a row shown by a grid triggers a repaint.
void TksInspectorRow::Changed()
{
    if (FInspector && FNode)
        FInspector->RowChanged(this);
}

void TksInspectorRow::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Changed();
}

void TksInspectorRow::SetCaption(const QString &Value)
{
    FCaption = Value;
    FCaptionSet = true;
    Changed();
}

void TksInspectorRow::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    Changed();
}

// A row that becomes a category while being edited loses its editor, since categories have no
// value cell.
void TksInspectorRow::SetIsCategory(bool Value)
{
    if (Value == FIsCategory)
        return;
    FIsCategory = Value;
    if (FInspector && FNode && Value && FInspector->EditedNode() == FNode)
        FInspector->HideEditor();
    Changed();
}

// Negative lengths become 0. No repaint follows; the length applies when PrepareEditor next runs.
void TksInspectorRow::SetMaxLength(int Value)
{
    FMaxLength = qMax(0, Value);
    FMaxLengthSet = true;
}

void TksInspectorRow::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    Changed();
}

// The row's own flag, or DefaultReadOnly until one is set, combined with the grid's ReadOnly; the
// qualified call reads the base grid's flag.
bool TksInspectorRow::ReadOnly() const
{
    const bool own = FReadOnlySet ? FReadOnly : DefaultReadOnly();
    return own || (FInspector && FInspector->TCustomksInspector::ReadOnly());
}

void TksInspectorRow::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FReadOnlySet = true;
}

// The control keeps one editor per class returned here and builds it with CreateEditor, so the two
// must name the same class.
const QMetaObject *TksInspectorRow::EditorClass() const
{
    return &TksInplaceTextEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplaceTextEdit(Parent);
}

// Runs each time the shared editor is loaded for this row, since another row of the same editor
// class may have left different settings on it.
void TksInspectorRow::PrepareEditor(TksInplaceEdit *Editor) const
{
    Editor->SetReadOnly(ReadOnly());
    Editor->SetAlignment(FAlignment);
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(Editor)) {
        text->SetCharCase(FCharCase);
        text->SetMaxLength(MaxLength());
        text->SetPasswordChar(FPasswordChar);
        text->LineEdit()->setAlignment((FAlignment == taCenter                ? Qt::AlignHCenter
                                               : FAlignment == taRightJustify ? Qt::AlignRight
                                                                              : Qt::AlignLeft)
            | Qt::AlignVCenter);
    }
}

void TksInspectorRow::LoadEditor(TksInplaceEdit *Editor) const
{
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(Editor))
        text->SetText(DisplayText());
}

void TksInspectorRow::StoreEditor(TksInplaceEdit *) { }

int TksInspectorRow::HeightWish(const QFontMetrics &Metrics) const
{
    return Metrics.height() + 3;
}

TksInspectorTextRow::TksInspectorTextRow(QObject *AOwner)
    : TksInspectorRow(AOwner)
{ }

void TksInspectorTextRow::SetText(const QString &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    Changed();
}

void TksInspectorTextRow::LoadEditor(TksInplaceEdit *Editor) const
{
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(Editor))
        text->SetText(FText);
}

// SetText repaints the row only when the text really changed.
void TksInspectorTextRow::StoreEditor(TksInplaceEdit *Editor)
{
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(Editor))
        SetText(text->Text());
}

TksInspectorTextPickRow::TksInspectorTextPickRow(QObject *AOwner)
    : TksInspectorTextRow(AOwner)
{ }

const QMetaObject *TksInspectorTextPickRow::EditorClass() const
{
    return &TksInplacePickEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorTextPickRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplacePickEdit(Parent);
}

// The base settings come first, then the pick list's items.
void TksInspectorTextPickRow::PrepareEditor(TksInplaceEdit *Editor) const
{
    TksInspectorTextRow::PrepareEditor(Editor);
    if (auto *pick = qobject_cast<TksInplacePickEdit *>(Editor))
        pick->SetItems(FItems);
}

TksInspectorTextButtonRow::TksInspectorTextButtonRow(QObject *AOwner)
    : TksInspectorTextRow(AOwner)
{ }

const QMetaObject *TksInspectorTextButtonRow::EditorClass() const
{
    return &TksInplaceButtonEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorTextButtonRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplaceButtonEdit(Parent);
}

TksInspectorTextSpinRow::TksInspectorTextSpinRow(QObject *AOwner)
    : TksInspectorTextRow(AOwner)
{ }

const QMetaObject *TksInspectorTextSpinRow::EditorClass() const
{
    return &TksInplaceSpinEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorTextSpinRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplaceSpinEdit(Parent);
}

TksInspectorTextDateRow::TksInspectorTextDateRow(QObject *AOwner)
    : TksInspectorTextRow(AOwner)
{ }

const QMetaObject *TksInspectorTextDateRow::EditorClass() const
{
    return &TksInplaceDateEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorTextDateRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplaceDateEdit(Parent);
}

TksInspectorTextTimeRow::TksInspectorTextTimeRow(QObject *AOwner)
    : TksInspectorTextRow(AOwner)
{ }

const QMetaObject *TksInspectorTextTimeRow::EditorClass() const
{
    return &TksInplaceTimeEdit::staticMetaObject;
}

TksInplaceEdit *TksInspectorTextTimeRow::CreateEditor(QWidget *Parent) const
{
    return new TksInplaceTimeEdit(Parent);
}

// [SECTION] Stored row order

namespace {
// The records never claim more than the bytes that follow, and trees nest no deeper than
// this, so neither reading nor freeing what was read can exhaust memory or the stack.
constexpr int MaxStoredDepth = 256;

// Bounds-checked reader over a byte buffer holding little-endian values; every read fails instead
// of reading past the end, and the caller decides how to stop.
class TOrderReader
{
public:
    explicit TOrderReader(const QByteArray &Bytes)
        : FData(Bytes)
    { }
    bool U32(quint32 &Value)
    {
        if (FData.size() - FPos < 4)
            return false;
        Value = qFromLittleEndian<quint32>(FData.constData() + FPos);
        FPos += 4;
        return true;
    }
    // A record: header size (8 or more), a count, a name length and the name.
    bool Record(quint32 &Count, QString &Name)
    {
        // Example: a header of 8, a count of 2, a length of 3 and three name bytes consume 4 + 8 +
        // 3 = 15 bytes. A header under 8, or one reaching past the data, fails.
        quint32 header = 0, length = 0;
        // The header holds the count and the name length, and may be longer.
        if (!U32(header) || header < 8 || header > quint32(FData.size() - FPos))
            return false;
        const qsizetype start = FPos;
        if (!U32(Count) || !U32(length))
            return false;
        // Jumps past the whole header, skipping any fields beyond the count and the length.
        FPos = start + qsizetype(header);
        if (length > quint32(FData.size() - FPos))
            return false;
        // Names are Latin-1, one byte per character.
        Name = QString::fromLatin1(FData.constData() + FPos, qsizetype(length));
        FPos += qsizetype(length);
        return true;
    }
    bool AtEnd() const { return FPos >= FData.size(); }

private:
    QByteArray FData;
    qsizetype FPos = 0;
};

// Appends Value as four little-endian bytes.
void PutU32(QByteArray &Out, quint32 Value)
{
    char b[4];
    qToLittleEndian(Value, b);
    Out.append(b, 4);
}

// Writes the shortest header form, 8, which Record reads back; characters outside Latin-1 are not
// kept by toLatin1.
void PutRecord(QByteArray &Out, quint32 Count, const QString &Name)
{
    const QByteArray name = Name.toLatin1();
    PutU32(Out, 8);
    PutU32(Out, Count);
    PutU32(Out, quint32(name.size()));
    Out.append(name);
}
} // namespace

// Format: the body's length, then the root count, the tree as records in pre-order with each
// record's child count, then optionally a count of expanded names and that many records. Truncated
// or malformed input yields what was read so far with Complete false, so callers can still apply a
// partial order.
TksStoredRowOrder ReadInspectorRowOrder(const QByteArray &Data)
{
    TksStoredRowOrder order;
    TOrderReader outer(Data);
    quint32 length = 0;
    if (!outer.U32(length)) {
        order.Complete = false;
        return order;
    }
    // A length claiming more than the data holds is read only as far as the data goes, and the
    // order is marked incomplete.
    const qsizetype available = Data.size() - 4;
    if (qsizetype(length) > available)
        order.Complete = false;
    TOrderReader in(Data.mid(4, qMin(qsizetype(length), available)));
    quint32 roots = 0;
    if (!in.U32(roots)) {
        order.Complete = false;
        return order;
    }
    struct Frame
    {
        std::vector<TksStoredRowTree> *List;
        quint32 Left;
    };
    // Each frame holds the list being filled and how many records it still expects; a record with
    // children pushes a frame for its own child list.
    std::vector<Frame> stack {{&order.Roots, roots}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.Left == 0) {
            stack.pop_back();
            continue;
        }
        quint32 children = 0;
        QString name;
        if (!in.Record(children, name)) {
            order.Complete = false;
            return order;
        }
        --top.Left;
        top.List->push_back({name, {}});
        if (children > 0) {
            // Nesting deeper than MaxStoredDepth ends the read as incomplete.
            if (int(stack.size()) >= MaxStoredDepth) {
                order.Complete = false;
                return order;
            }
            // This pointer stays valid: while its frame is on top only the deepest list grows, and
            // the lists below are not touched until the frames above them are popped.
            std::vector<TksStoredRowTree> *list = &top.List->back().Children;
            stack.push_back({list, children});
        }
    }
    // Data ending right after the tree is complete but carries no expansion; HasExpanded stays
    // false, so ApplyRowOrder keeps the current expansion.
    if (in.AtEnd())
        return order;
    quint32 expanded = 0;
    if (!in.U32(expanded)) {
        order.Complete = false;
        return order;
    }
    order.HasExpanded = true;
    for (quint32 i = 0; i < expanded; ++i) {
        quint32 unused = 0;
        QString name;
        // The count field of these records is read and ignored.
        if (!in.Record(unused, name)) {
            order.Complete = false;
            break;
        }
        order.Expanded.append(name);
    }
    return order;
}

// Writes the format ReadInspectorRowOrder reads, in the same pre-order; the body is built first so
// its length can lead it.
QByteArray WriteInspectorRowOrder(const TksStoredRowOrder &Order)
{
    QByteArray body;
    PutU32(body, quint32(Order.Roots.size()));
    struct Frame
    {
        const std::vector<TksStoredRowTree> *List;
        size_t Next;
    };
    std::vector<Frame> stack {{&Order.Roots, 0}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.Next >= top.List->size()) {
            stack.pop_back();
            continue;
        }
        // The reference stays valid because nothing is added to the source tree during the walk.
        const TksStoredRowTree &tree = (*top.List)[top.Next++];
        PutRecord(body, quint32(tree.Children.size()), tree.Name);
        if (!tree.Children.empty())
            stack.push_back({&tree.Children, 0});
    }
    PutU32(body, quint32(Order.Expanded.size()));
    for (const QString &name : Order.Expanded)
        PutRecord(body, 0, name);
    QByteArray out;
    PutU32(out, quint32(body.size()));
    out.append(body);
    return out;
}

// [SECTION] Control

TCustomksInspectorControl::TCustomksInspectorControl(QWidget *AParent)
    : TCustomksInspector(AParent)
    , FRowClass(&TksInspectorTextRow::staticMetaObject)
{ }

TCustomksInspectorControl::~TCustomksInspectorControl()
{
    // The rows belong to the form and outlive the grid; they only forget it.
    for (TksInspectorRow *row : std::as_const(FRows)) {
        row->FNode = nullptr;
        row->FInspector = nullptr;
    }
    FRows.clear();
}

// Rows are created as children of the control's parent, the form, or of the control itself when it
// has none.
QObject *TCustomksInspectorControl::RowOwner() const
{
    return parent() ? parent() : const_cast<TCustomksInspectorControl *>(this);
}

size_t qHash(const TksNameKey &Key, size_t Seed) noexcept
{
    // Folded as QString::compare folds, so that equal keys hash alike; names are identifiers,
    // nearly always ASCII.
    size_t h = Seed ^ 0x9e3779b97f4a7c15ULL;
    for (const QChar c : Key.Name) {
        char16_t u = c.unicode();
        if (u < 128) {
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + ('a' - 'A'));
        } else {
            u = c.toCaseFolded().unicode();
        }
        // Each folded character is xored into the hash and multiplied by a constant, so "Row1" and
        // "ROW1" hash alike.
        h = (h ^ u) * 0x100000001b3ULL;
    }
    return h;
}

// Looks in the control's own rows through FRowNames, then among the owner's other named children,
// ignoring case. Except is the object being named, which may already hold the name without it
// counting as taken.
bool TCustomksInspectorControl::NameTaken(const QString &Name, const QObject *Except) const
{
    const TksNameKey key {Name};
    if (TksInspectorRow *row = FRowNames.value(key))
        return row != Except;
    // The owner's other components, indexed again only when the owner's children changed.
    const QObject *owner = RowOwner();
    // The index of other names is rebuilt only when the owner's child count changed, so a rename
    // that keeps the count can leave an entry under the old name.
    if (owner->children().size() != FOtherNamesCount) {
        FOtherNames.clear();
        for (const QObject *o : owner->children()) {
            auto *row = qobject_cast<const TksInspectorRow *>(o);
            if ((row && row->FInspector == this) || o->objectName().isEmpty())
                continue;
            FOtherNames.insert(TksNameKey {o->objectName()}, o);
        }
        FOtherNamesCount = owner->children().size();
    }
    const QObject *other = FOtherNames.value(key);
    // The indexed key may be stale, so the object's current name is compared again.
    return other && other != Except && other->objectName().compare(Name, Qt::CaseInsensitive) == 0;
}

namespace {

// Finding the constructor by its signature costs more than making the row: once per class.
QObject *CreateRow(const QMetaObject *Class, QObject *Owner)
{
    // The constructor index is cached per class, including -1 for classes without a (QObject*)
    // constructor, which then give null.
    static QHash<const QMetaObject *, int> constructors;
    auto it = constructors.constFind(Class);
    if (it == constructors.constEnd())
        it = constructors.insert(Class,
            Class->indexOfConstructor(QByteArray(Class->className()) + QByteArrayLiteral("(QObject*)")));
    if (it.value() < 0)
        return nullptr;
    QObject *created = nullptr;
    void *args[] = {&created, &Owner};
    // CreateInstance leaves the new object in args[0]; a non-negative result is taken as failure
    // and gives null.
    if (Class->static_metacall(QMetaObject::CreateInstance, it.value(), args) >= 0)
        return nullptr;
    return created;
}

} // namespace

// Creates a row of RowClass, or of the control's default class, owned by RowOwner, names it and
// attaches it, which makes its node the last root. A class not derived from TksInspectorRow, or
// one that cannot be created, throws EInvalidOperation.
TksInspectorRow *TCustomksInspectorControl::AddRow(const QMetaObject *RowClass)
{
    const QMetaObject *cls = RowClass ? RowClass : FRowClass;
    if (!cls->inherits(&TksInspectorRow::staticMetaObject))
        throw EInvalidOperation(QStringLiteral("%1 is not a row class").arg(QLatin1String(cls->className())));
    // The index of the owner's other names stays valid when the one child added is the row.
    const bool indexed = RowOwner()->children().size() == FOtherNamesCount;
    QObject *created = CreateRow(cls, RowOwner());
    if (indexed)
        FOtherNamesCount = RowOwner()->children().size();
    auto *row = qobject_cast<TksInspectorRow *>(created);
    if (!row) {
        delete created;
        throw EInvalidOperation(QStringLiteral("%1 cannot be created").arg(QLatin1String(cls->className())));
    }
    // The first free name of the control's name, "Row" and a number. NameTaken sees the rows
    // and the owner's other children, so the name is set without the owner's own search
    // (a walk over every component it owns, for each row).
    QString base = objectName() + QStringLiteral("Row");
    if (!TComponent::IsValidIdent(base))
        base = QStringLiteral("Row");
    // Numbering starts at the row count plus one and counts up past names in use. Example: control
    // "Insp" with two rows tries "InspRow3", then "InspRow4" when the first is taken.
    for (int n = RowCount() + 1;; ++n) {
        QString name = base + QString::number(n);
        if (!NameTaken(name, row)) {
            row->setObjectName(std::move(name));
            break;
        }
    }
    row->SetInspector(this);
    return row;
}

// The hash gives the fast path, checked against the row's live name; a linear search over the rows
// covers entries that have gone stale.
TksInspectorRow *TCustomksInspectorControl::RowByName(const QString &Name) const
{
    TksInspectorRow *row = FRowNames.value(TksNameKey {Name});
    if (row && row->Name().compare(Name, Qt::CaseInsensitive) == 0)
        return row;
    for (TksInspectorRow *r : FRows)
        if (r->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// Nodes that are not row nodes give null; the control's overrides show them as empty rows that
// cannot be edited.
TksInspectorRow *TCustomksInspectorControl::RowOf(const TksInspectorNode *Node) const
{
    auto *rowNode = dynamic_cast<const TksInspectorRowNode *>(Node);
    return rowNode ? rowNode->Row() : nullptr;
}

TksInspectorRow *TCustomksInspectorControl::FocusedRow() const
{
    return RowOf(FocusedNode());
}

// Registers the row in the list and the name index and gives it a new root node pointing back at
// it.
void TCustomksInspectorControl::RowJoined(TksInspectorRow *Row)
{
    FRows.append(Row);
    if (!Row->Name().isEmpty())
        FRowNames.insert(TksNameKey {Row->Name()}, Row);
    auto *node = new TksInspectorRowNode(this, Row);
    Row->FNode = node;
    AddNode(node);
    // HeightWish plus the separator pixel is compared with the full row height; a row asking for
    // more relays out at once.
    if (!IsUpdating() && Row->HeightWish(fontMetrics()) + 1 > RowHeight())
        Relayout();
}

// Unregisters the row and, unless the grid itself is being torn down, deletes its node. Rows whose
// nodes lie under it are collected first and deleted after the node is gone; each of their
// destructors calls back here and finds its node already cleared by NodeRemoving, so it only
// unregisters.
void TCustomksInspectorControl::RowLeaving(TksInspectorRow *Row)
{
    FRows.removeOne(Row);
    const TksNameKey key {Row->Name()};
    if (FRowNames.value(key) == Row)
        FRowNames.remove(key);
    TksInspectorRowNode *node = Row->FNode;
    Row->FInspector = nullptr;
    if (!node || IsDestroyingGrid())
        return;
    // Child rows go with the row whose node held theirs.
    QList<TksInspectorRow *> descendants;
    // The descendants are gathered while the tree still exists, since DeleteNode frees every node
    // below this one.
    std::vector<TksInspectorNode *> stack;
    for (int i = 0; i < node->Count(); ++i)
        stack.push_back(node->Items(i));
    while (!stack.empty()) {
        TksInspectorNode *n = stack.back();
        stack.pop_back();
        if (TksInspectorRow *r = RowOf(n))
            descendants.append(r);
        for (int i = 0; i < n->Count(); ++i)
            stack.push_back(n->Items(i));
    }
    DeleteNode(node);
    for (TksInspectorRow *r : std::as_const(descendants))
        delete r;
}

// Keeps a row from pointing at a node that is about to be freed.
void TCustomksInspectorControl::NodeRemoving(TksInspectorNode *Node)
{
    if (TksInspectorRow *row = RowOf(Node))
        row->FNode = nullptr;
}

// The old entry is removed only if it pointed at this row, so another row that took the name keeps
// its entry.
void TCustomksInspectorControl::RowRenamed(TksInspectorRow *Row, const QString &OldName)
{
    const TksNameKey old {OldName};
    if (FRowNames.value(old) == Row)
        FRowNames.remove(old);
    if (!Row->Name().isEmpty())
        FRowNames.insert(TksNameKey {Row->Name()}, Row);
}

void TCustomksInspectorControl::RowChanged(TksInspectorRow *Row)
{
    if (!IsUpdating())
        RepaintNode(Row->FNode);
}

void TCustomksInspectorControl::ClearRows()
{
    BeginUpdate();
    HideEditor();
    while (!FRows.isEmpty()) {
        // Roots first: a root takes its child rows with it.
        TksInspectorRow *row = FRows.constFirst();
        for (TksInspectorRow *r : std::as_const(FRows))
            if (r->FNode && !r->FNode->Parent()) {
                row = r;
                break;
            }
        // Each delete goes through RowLeaving, which takes the row out of FRows, so the loop ends.
        delete row;
    }
    FRowNames.clear();
    EndUpdate();
}

// Replaces the rows with copies of Source's: each copy is created as the same class, gets the
// stored writable properties except the grid link and names, takes the source name where it is
// free here, and joins. The source tree's shape and expansion are then rebuilt by moving the
// copies' nodes.
void TCustomksInspectorControl::AssignRows(const TCustomksInspectorControl *Source)
{
    if (!Source || Source == this)
        return;
    BeginUpdate();
    ClearRows();
    QHash<const TksInspectorRow *, TksInspectorRow *> copies;
    for (const TksInspectorRow *from : Source->FRows) {
        QObject *created = from->metaObject()->newInstance(Q_ARG(QObject *, RowOwner()));
        auto *row = qobject_cast<TksInspectorRow *>(created);
        if (!row) {
            delete created;
            continue;
        }
        const QMetaObject *meta = from->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            const QByteArray name = p.name();
            if (name == "Inspector" || name == "objectName" || name == "Name" || !p.isWritable()
                || !p.isStored())
                continue;
            p.write(row, p.read(from));
        }
        // A row of another control in the same form keeps its name there; the copy counts up.
        if (!NameTaken(from->Name(), row)) {
            try {
                row->SetName(from->Name());
            } catch (const EComponentError &) { }
        }
        if (row->Name().isEmpty()) {
            for (int n = RowCount() + 1;; ++n) {
                const QString name = objectName() + QStringLiteral("Row") + QString::number(n);
                if (!NameTaken(name, row)) {
                    row->SetName(name);
                    break;
                }
            }
        }
        row->SetInspector(this);
        copies.insert(from, row);
    }
    // The tree as the source has it, matched by row rather than by name.
    std::vector<std::pair<const TksInspectorNode *, TksInspectorNode *>> stack;
    for (int i = 0; i < Source->RootCount(); ++i)
        stack.push_back({Source->RootNodes(i), nullptr});
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        auto [from, parent] = stack.back();
        stack.pop_back();
        TksInspectorRow *copy = copies.value(Source->RowOf(from));
        // Source nodes without a copy are skipped along with their subtrees.
        if (!copy || !copy->FNode)
            continue;
        MoveNode(copy->FNode, parent, parent ? namAddChild : namAdd);
        copy->FNode->SetExpanded(from->Expanded());
        for (int i = from->Count() - 1; i >= 0; --i)
            stack.push_back({from->Items(i), copy->FNode});
    }
    InvalidateOrder();
    EndUpdate();
}

TksStoredRowOrder TCustomksInspectorControl::CurrentRowOrder() const
{
    TksStoredRowOrder order;
    struct Frame
    {
        const TksInspectorNode *Node;
        std::vector<TksStoredRowTree> *List;
    };
    std::vector<Frame> stack;
    for (int i = RootCount() - 1; i >= 0; --i)
        stack.push_back({RootNodes(i), &order.Roots});
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        // Nodes that are not rows are skipped with their subtrees.
        const TksInspectorRow *row = RowOf(f.Node);
        if (!row)
            continue;
        f.List->push_back({row->Name(), {}});
        if (f.Node->Expanded())
            order.Expanded.append(row->Name());
        std::vector<TksStoredRowTree> *children = &f.List->back().Children;
        // Children are reserved up front: the frames below keep pointers into the vector.
        children->reserve(size_t(f.Node->Count()));
        for (int i = f.Node->Count() - 1; i >= 0; --i)
            stack.push_back({f.Node->Items(i), children});
    }
    order.HasExpanded = true;
    return order;
}

QByteArray TCustomksInspectorControl::Data() const
{
    return WriteInspectorRowOrder(CurrentRowOrder());
}

// While loading, the order is kept until EndLoading, when every row exists and can be matched by
// name.
void TCustomksInspectorControl::SetData(const QByteArray &Value)
{
    if (FLoading) {
        FStoredOrder = Value;
        FHasStoredOrder = true;
        return;
    }
    ApplyRowOrder(Value);
}

// Moves each named row's node under its stored parent in stored order, always appending, so rows
// the data does not name stay ahead of the moved ones in the same list. An unknown name or a
// refused move stops with EFailureLoadOrderRows, keeping the moves already made. Returns false
// when anything was missing or the data was incomplete.
bool TCustomksInspectorControl::ApplyRowOrder(const QByteArray &Data)
{
    const TksStoredRowOrder order = ReadInspectorRowOrder(Data);
    BeginUpdate();
    bool complete = true;
    try {
        struct Frame
        {
            const std::vector<TksStoredRowTree> *List;
            size_t Next;
            TksInspectorNode *Parent;
        };
        std::vector<Frame> stack {{&order.Roots, 0, nullptr}};
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.Next >= top.List->size()) {
                stack.pop_back();
                continue;
            }
            const TksStoredRowTree &tree = (*top.List)[top.Next++];
            TksInspectorRow *row = RowByName(tree.Name);
            if (!row || !row->FNode)
                throw EFailureLoadOrderRows(tree.Name);
            if (!MoveNode(row->FNode, top.Parent, top.Parent ? namAddChild : namAdd))
                throw EFailureLoadOrderRows(tree.Name);
            if (!tree.Children.empty())
                stack.push_back({&tree.Children, 0, row->FNode});
        }
        // With expansion data everything is collapsed first, so exactly the named rows end up
        // expanded.
        if (order.HasExpanded) {
            for (int i = 0; i < RootCount(); ++i)
                RootNodes(i)->Collapse(true);
            for (const QString &name : order.Expanded) {
                TksInspectorRow *row = RowByName(name);
                if (!row || !row->FNode)
                    throw EFailureLoadOrderRows(name);
                row->FNode->SetExpanded(true);
            }
        }
    } catch (const EFailureLoadOrderRows &) {
        complete = false;
    }
    // The bracket closes after a caught failure too, so the grid is laid out once either way.
    EndUpdate();
    return complete && order.Complete;
}

// Opens an update bracket that EndLoading closes.
void TCustomksInspectorControl::BeginLoading()
{
    FLoading = true;
    BeginUpdate();
}

// Applies the order kept by SetData, closes the bracket, then focuses the first root and scrolls
// it into view.
void TCustomksInspectorControl::EndLoading()
{
    if (!FLoading)
        return;
    FLoading = false;
    if (FHasStoredOrder) {
        ApplyRowOrder(FStoredOrder);
        FStoredOrder.clear();
        FHasStoredOrder = false;
    }
    EndUpdate();
    if (RootCount() > 0) {
        SetFocusedNode(RootNodes(0));
        MakeNodeVisible(RootNodes(0));
    }
}

// Rows owned by RowOwner whose names begin with the old control name take the new prefix:
// "InspRow1" becomes "GridRow1" when "Insp" becomes "Grid". Renames that the component system
// refuses leave those rows as they were; nothing happens when the old name was empty.
void TCustomksInspectorControl::SetControlName(const QString &Value)
{
    const QString old = objectName();
    if (Value == old)
        return;
    setObjectName(Value);
    if (old.isEmpty())
        return;
    for (TksInspectorRow *row : std::as_const(FRows)) {
        if (row->parent() != RowOwner() || !row->Name().startsWith(old, Qt::CaseInsensitive))
            continue;
        const QString renamed = Value + row->Name().mid(old.size());
        try {
            row->SetName(renamed);
        } catch (const EComponentError &) { }
    }
}

int TCustomksInspectorControl::RowHeightWish() const
{
    int wish = TCustomksInspector::RowHeightWish();
    const QFontMetrics fm = fontMetrics();
    // Rows of one kind ask for the same height; ask each kind once.
    QSet<const QMetaObject *> asked;
    for (const TksInspectorRow *row : FRows) {
        if (asked.contains(row->metaObject()))
            continue;
        asked.insert(row->metaObject());
        wish = qMax(wish, row->HeightWish(fm));
    }
    return wish;
}

QString TCustomksInspectorControl::NodeCaption(const TksInspectorNode *Node) const
{
    // Each of these overrides reads the row behind the node; a node without a row shows as empty.
    const TksInspectorRow *row = RowOf(Node);
    return row ? row->Caption() : QString();
}

bool TCustomksInspectorControl::NodeIsCategory(const TksInspectorNode *Node) const
{
    const TksInspectorRow *row = RowOf(Node);
    return row && row->IsCategory();
}

QString TCustomksInspectorControl::NodeValueText(const TksInspectorNode *Node) const
{
    const TksInspectorRow *row = RowOf(Node);
    return row ? row->DisplayText() : QString();
}

QString TCustomksInspectorControl::NodeHint(const TksInspectorNode *Node, bool *Show) const
{
    const TksInspectorRow *row = RowOf(Node);
    *Show = row && row->ShowHint();
    return row ? row->Hint() : QString();
}

// The row's alignment, password character and case are applied to the drawn text, matching what
// the editor shows.
void TCustomksInspectorControl::DrawNodeValue(
    QPainter &P, const TksInspectorNode *Node, const QRect &Cell, const QColor &, const QColor &TextColor)
{
    const TksInspectorRow *row = RowOf(Node);
    if (!row)
        return;
    TksTextDisplay d;
    d.Text = row->DisplayText();
    d.Alignment = row->Alignment();
    d.PasswordChar = row->PasswordChar();
    d.CharCase = row->CharCase();
    d.EndEllipsis = Options() & ioEndEllipsis;
    DrawEditText(P, Cell, d, font(), TextColor);
}

// The control's handler is asked first and the row's own handler only when it did not set done;
// both may change the brush and font PaintRow uses if neither draws.
bool TCustomksInspectorControl::DoDrawCaption(
    QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text, QColor &Brush, QFont &Font)
{
    TksInspectorRow *row = RowOf(Node);
    bool done = false;
    if (OnDrawCaption)
        OnDrawCaption(row, P, Cell, Text, Brush, Font, done);
    if (!done && row && row->OnDrawCaption)
        row->OnDrawCaption(row, P, Cell, Text, Brush, Font, done);
    return done;
}

bool TCustomksInspectorControl::DoDrawValue(
    QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text, QColor &Brush, QFont &Font)
{
    TksInspectorRow *row = RowOf(Node);
    bool done = false;
    if (OnDrawValue)
        OnDrawValue(row, P, Cell, Text, Brush, Font, done);
    if (!done && row && row->OnDrawValue)
        row->OnDrawValue(row, P, Cell, Text, Brush, Font, done);
    return done;
}

// One editor per editor class is created lazily as a viewport child and shared by all rows of that
// class; WireEditor connects it once, and a button editor's clicks are sent to the edited row.
TksInplaceEdit *TCustomksInspectorControl::EditorFor(TksInspectorNode *Node)
{
    const TksInspectorRow *row = RowOf(Node);
    if (!row)
        return nullptr;
    const QMetaObject *cls = row->EditorClass();
    TksInplaceEdit *editor = FEditors.value(cls);
    if (!editor) {
        editor = row->CreateEditor(viewport());
        FEditors.insert(cls, editor);
        WireEditor(editor);
        if (auto *button = qobject_cast<TksInplaceButtonEdit *>(editor)) {
            button->OnButtonClick = [this](QObject *) {
                if (TksInspectorRow *r = RowOf(EditedNode())) {
                    try {
                        RowButtonClick(r);
                    } catch (const std::exception &e) {
                        ReportException(e);
                    }
                }
            };
        }
    }
    return editor;
}

// PrepareEditor sets the row's flags, LoadEditor its value, and the grid's ReadOnly then overrides
// whatever the row set.
void TCustomksInspectorControl::LoadEditor(TksInspectorNode *Node, TksInplaceEdit *Editor)
{
    const TksInspectorRow *row = RowOf(Node);
    if (!row)
        return;
    row->PrepareEditor(Editor);
    row->LoadEditor(Editor);
    if (TCustomksInspector::ReadOnly())
        Editor->SetReadOnly(true);
}

// Text editors are validated first: the control's OnRowValidate, then the row's OnValidate unless
// the first one failed. A failure throws EksEditValidateError with the handler's message or a
// default one, and PostEditor keeps the editor open.
void TCustomksInspectorControl::StoreEditor(TksInspectorNode *Node, TksInplaceEdit *Editor)
{
    TksInspectorRow *row = RowOf(Node);
    if (!row)
        return;
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(Editor)) {
        QString value = text->Text();
        QString error;
        bool failed = false;
        if (OnRowValidate)
            OnRowValidate(row, value, error, failed);
        if (!failed && row->OnValidate)
            row->OnValidate(row, value, error, failed);
        if (failed)
            throw EksEditValidateError(error.isEmpty() ? QStringLiteral("Invalid input value") : error);
        // Handlers may rewrite the value, and the rewritten text is put back into the editor
        // before the row stores it.
        if (value != text->Text())
            text->SetText(value);
    }
    // OnEdited and RowEdited run only after the row has stored the value.
    row->StoreEditor(Editor);
    if (OnEdited)
        OnEdited(this, Node, row);
    RowEdited(row);
}

// Nodes without a row are never edited; otherwise OnAllowEditing can refuse by clearing allow.
bool TCustomksInspectorControl::AllowEditing(TksInspectorNode *Node) const
{
    TksInspectorRow *row = RowOf(Node);
    if (!row)
        return false;
    bool allow = true;
    if (OnAllowEditing)
        OnAllowEditing(const_cast<TCustomksInspectorControl *>(this), row, allow);
    return allow;
}

// Runs on every change in the editor, before anything is stored.
void TCustomksInspectorControl::EditorValueChanged(TksInspectorNode *Node)
{
    TksInspectorRow *row = RowOf(Node);
    if (!row)
        return;
    if (OnRowChange)
        OnRowChange(row);
    Fire(row->OnChange, static_cast<QObject *>(row));
    RowValueChanged(row);
}

// Double clicks on a row's value, or Ctrl+Enter in its editor, end here.
void TCustomksInspectorControl::EditorDblClick(TksInspectorNode *Node)
{
    if (TksInspectorRow *row = RowOf(Node))
        RowEditValue(row);
}

void TCustomksInspectorControl::RowEdited(TksInspectorRow *) { }
void TCustomksInspectorControl::RowValueChanged(TksInspectorRow *) { }
void TCustomksInspectorControl::RowEditValue(TksInspectorRow *) { }

// Only button rows have a click handler to fire.
void TCustomksInspectorControl::RowButtonClick(TksInspectorRow *Row)
{
    if (auto *button = qobject_cast<TksInspectorTextButtonRow *>(Row))
        Fire(button->OnButtonClick, static_cast<QObject *>(Row));
}

// OnEditorColor may change the base colour before the editor receives it.
TColor TCustomksInspectorControl::EditorColor() const
{
    TColor color = TCustomksInspector::EditorColor();
    if (OnEditorColor)
        OnEditorColor(const_cast<TCustomksInspectorControl *>(this), color);
    return color;
}

QFont TCustomksInspectorControl::EditorFont() const
{
    QFont f = TCustomksInspector::EditorFont();
    if (OnEditorFont)
        OnEditorFont(const_cast<TCustomksInspectorControl *>(this), f);
    return f;
}

// Registers the classes once per process; later calls return at once.
void RegisterInspectorClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponentClass<TksInspector>();
    RegisterComponentClass<TksInspectorRow>();
    RegisterComponentClass<TksInspectorTextRow>();
    RegisterComponentClass<TksInspectorTextPickRow>();
    RegisterComponentClass<TksInspectorTextButtonRow>();
    RegisterComponentClass<TksInspectorTextSpinRow>();
    RegisterComponentClass<TksInspectorTextDateRow>();
    RegisterComponentClass<TksInspectorTextTimeRow>();
}
