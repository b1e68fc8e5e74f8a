#pragma once
// The inspector grid: a tree of rows in two columns, captions on the left (indented by level,
// with expand buttons), values on the right, a draggable divider between them, and the
// focused row's value edited in place by a text editor of editors/.
//
// [SECTION] map
//   Nodes          TksInspectorNode: parent, children, Expanded; the derived values.
//   Layout values  metrics, scrolling, row rectangles and hit tests as plain functions.
//   Grid           TCustomksInspector: tree, focus, scrolling, painting, keys, mouse, editing.
//   Rows           TksInspectorRow and its kinds, components bound to one node each.
//   Control        TCustomksInspectorControl: the rows, the editor cache and the stored
//                  row order ("Data").
//
// The listed nodes (roots and the children of expanded listed nodes, in pre-order) are kept
// as one vector rebuilt after the tree changes, so that a visible index and the node at an
// index are found at once however large the tree is.

#include "editors/ksTextEdits.h"
#include "platform/Colors.h"
#include "platform/Component.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <memory>
#include <vector>

class QPainter;
class TCustomksInspector;
class TCustomksInspectorControl;
class TksInspectorRow;

namespace ksInspector {
Q_NAMESPACE
enum TksInspectorPaintStyle { ipsStandard, ipsFlat, ipsRaised };
Q_ENUM_NS(TksInspectorPaintStyle)
enum TksInspectorOption {
    ioDividerSizing = 0x01,
    ioEditing = 0x02,
    ioTabs = 0x04,
    ioTabThrough = 0x08,
    ioKeepDividerProportion = 0x10,
    ioEnterThrough = 0x20,
    ioEndEllipsis = 0x40,
    ioLiveDividerSizing = 0x80
};
Q_DECLARE_FLAGS(TksInspectorOptions, TksInspectorOption)
Q_FLAG_NS(TksInspectorOptions)
enum TksInspectorHitZone { ihOutside, ihNowhere, ihDivider, ihIndent, ihButton, ihCaption, ihValue };
Q_ENUM_NS(TksInspectorHitZone)
enum TksInspectorState { isIdle, isSizing, isSelecting, isDragging };
Q_ENUM_NS(TksInspectorState)
// dmAutomatic: pressing a row and moving the pointer drags the row to another place in the tree.
enum TksInspectorDragMode { dmManual, dmAutomatic };
Q_ENUM_NS(TksInspectorDragMode)
// Where a dragged row lands relative to the row under the pointer: before it or after it as a
// sibling, or as its last child. idmNone is a refused drop.
enum TksInspectorDropMode { idmNone, idmBefore, idmChild, idmAfter };
Q_ENUM_NS(TksInspectorDropMode)
} // namespace ksInspector

Q_DECLARE_OPERATORS_FOR_FLAGS(ksInspector::TksInspectorOptions)

using ksInspector::TksInspectorDragMode;
using ksInspector::TksInspectorDropMode;
using ksInspector::TksInspectorHitZone;
using ksInspector::TksInspectorOption;
using ksInspector::TksInspectorOptions;
using ksInspector::TksInspectorPaintStyle;
using ksInspector::TksInspectorState;
using enum ksInspector::TksInspectorPaintStyle;
using enum ksInspector::TksInspectorOption;
using enum ksInspector::TksInspectorHitZone;
using enum ksInspector::TksInspectorState;
using enum ksInspector::TksInspectorDropMode;

constexpr TksInspectorOptions DefaultInspectorOptions
    = TksInspectorOptions(ioDividerSizing | ioEditing | ioKeepDividerProportion);

// [SECTION] Nodes

class TksInspectorNode
{
public:
    explicit TksInspectorNode(TCustomksInspector *AInspector);
    virtual ~TksInspectorNode();
    TksInspectorNode(const TksInspectorNode &) = delete;
    TksInspectorNode &operator=(const TksInspectorNode &) = delete;

    TCustomksInspector *Inspector() const { return FInspector; }
    TksInspectorNode *Parent() const { return FParent; }
    int Count() const { return FChildren ? int(FChildren->size()) : 0; }
    // Null for an index out of range.
    TksInspectorNode *Items(int Index) const;
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);

    int Index() const;
    int Level() const;
    bool HasChildren() const { return Count() > 0; }
    // Every ancestor is expanded.
    bool IsVisible() const;
    bool IsLast() const;
    bool IsAncestorOf(const TksInspectorNode *Node) const;
    TksInspectorNode *LastChild() const { return Count() ? FChildren->back() : nullptr; }

    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    void MakeVisible();

private:
    friend class TCustomksInspector;
    TCustomksInspector *FInspector;
    TksInspectorNode *FParent = nullptr;
    // Created with the first child and freed with the last, as most rows have none.
    std::unique_ptr<std::vector<TksInspectorNode *>> FChildren;
    bool FExpanded = false;
    // Position in the inspector's listed order, valid while the order is current.
    int FListIndex = -1;
};

class TksInspectorRowNode : public TksInspectorNode
{
public:
    TksInspectorRowNode(TCustomksInspector *AInspector, TksInspectorRow *ARow)
        : TksInspectorNode(AInspector)
        , FRow(ARow)
    { }
    TksInspectorRow *Row() const { return FRow; }

private:
    friend class TCustomksInspectorControl;
    TksInspectorRow *FRow;
};

// [SECTION] Layout values

// Indent width and row height for a look and a font. RowHeightWish is the largest height any
// row asks for (the text height of "Wg" + 3 for text rows).
struct TksInspectorMetrics
{
    int IndentWidth = 6;
    int RowHeight = 18;
};
TksInspectorMetrics CalcInspectorMetrics(TksInspectorPaintStyle Style, int PlusWidth, int RowHeightWish);

// How many rows the client height holds, the scroll bar and the limited top index.
struct TksInspectorScroll
{
    int FullRows = 1;
    int ShownRows = 1;
    // The scroll bar as the grid describes it: a range over all rows and a page of full rows.
    int RangeMax = 0;
    int Page = 1;
    int TopIndex = 0;
    // The largest top index that leaves no empty space below the last row.
    int MaxTopIndex = 0;
};
TksInspectorScroll CalcInspectorScroll(int ClientHeight, int RowHeight, int Count, int TopIndex);

// The cells of a displayed row, in client coordinates.
struct TksInspectorRowRects
{
    QRect Row;
    QRect Indent;
    QRect Button; // empty for a row without children
    QRect Caption;
    QRect Value; // empty for a category row
};
struct TksInspectorGeometry
{
    TksInspectorPaintStyle Style = ipsStandard;
    int IndentWidth = 6;
    int RowHeight = 18;
    int DividerPos = 75;
    int ClientWidth = 150;
};
TksInspectorRowRects CalcInspectorRowRects(
    const TksInspectorGeometry &G, int DisplayedPos, int Level, bool HasChildren, bool IsCategory);

// The zone under a point; RowPos is the displayed position of the row hit (-1 for none).
struct TksInspectorHit
{
    TksInspectorHitZone Zone = ihOutside;
    int RowPos = -1;
};
TksInspectorHit CalcInspectorHitZone(const TksInspectorGeometry &G, const QSize &Client, int DisplayedRows,
    const QPoint &P,
    const std::function<void(int Pos, int &Level, bool &HasChildren, bool &IsCategory)> &RowInfo);

// The drop a point YInRow pixels below a row's top stands for: the upper quarter before the
// row, the lower quarter after it, the middle as its last child.
TksInspectorDropMode CalcInspectorDropMode(int YInRow, int RowHeight);

// Limits a divider position to the margin from both client edges.
int LimitDividerPos(int X, int ClientWidth, int Margin);

// The three colours of a look, and the switch between the two colour groups.
struct TksInspectorColors
{
    TColor Color;
    TColor GridColor;
    TColor ValueColor;
};
TksInspectorColors InspectorLookColors(TksInspectorPaintStyle Style);
// Colours still holding the old group's value move to the new group's; others are kept.
TksInspectorColors SwitchInspectorColors(
    const TksInspectorColors &Current, TksInspectorPaintStyle From, TksInspectorPaintStyle To);

// [SECTION] Grid

using TksInspectorChangeNodeEvent
    = std::function<void(QObject *Sender, TksInspectorNode *OldNode, TksInspectorNode *NewNode)>;

class TCustomksInspector : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int DividerPos READ DividerPos WRITE SetDividerPos)
    Q_PROPERTY(int GridColor READ GridColor WRITE SetGridColor)
    Q_PROPERTY(int ValueColor READ ValueColor WRITE SetValueColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(ksInspector::TksInspectorPaintStyle PaintStyle READ PaintStyle WRITE SetPaintStyle)
    Q_PROPERTY(bool FlatBorder READ FlatBorder WRITE SetFlatBorder)
    Q_PROPERTY(ksInspector::TksInspectorOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool CellHints READ CellHints WRITE SetCellHints)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ScrollBarStyle READ ScrollBarStyle WRITE SetScrollBarStyle)
    Q_PROPERTY(ksInspector::TksInspectorDragMode DragMode READ DragMode WRITE SetDragMode)

public:
    explicit TCustomksInspector(QWidget *AParent = nullptr);
    ~TCustomksInspector() override;

    // Nodes
    int RootCount() const { return int(FRootNodes.size()); }
    TksInspectorNode *RootNodes(int Index) const;
    // Takes ownership of Node and appends it to the roots.
    TksInspectorNode *AddNode(TksInspectorNode *Node, TksInspectorNode *Parent = nullptr);
    // Moves a node (with its subtree): appended after the siblings of Target, added as the
    // last child of Target, or inserted before Target. A move into the node's own subtree is
    // refused (returns false).
    enum TksNodeAttachMode { namAdd, namAddChild, namInsert };
    bool MoveNode(TksInspectorNode *Node, TksInspectorNode *Target, TksNodeAttachMode Mode);
    // Frees a node and its children.
    void DeleteNode(TksInspectorNode *Node);
    void ClearNodes();

    // Visible order
    int Count() const;
    TksInspectorNode *NodeAt(int VisibleIndex) const;
    int VisibleIndexOf(const TksInspectorNode *Node) const;
    TksInspectorNode *LastListedNode() const;
    TksInspectorNode *NextListed(const TksInspectorNode *Node) const;

    // Focus and scrolling
    TksInspectorNode *FocusedNode() const { return FFocusedNode; }
    void SetFocusedNode(TksInspectorNode *Value);
    int FocusedIndex() const;
    void SetFocusedIndex(int Value);
    TksInspectorNode *TopNode() const { return NodeAt(FTopIndex); }
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    void MakeNodeVisible(TksInspectorNode *Node);
    int FullRows() const { return FScroll.FullRows; }
    int ShownRows() const { return FScroll.ShownRows; }
    const TksInspectorScroll &ScrollInfo() const { return FScroll; }

    // Layout
    int RowHeight() const { return FMetrics.RowHeight; }
    int IndentWidth() const { return FMetrics.IndentWidth; }
    TksInspectorGeometry Geometry() const;
    // The row rectangles of a node, or empty rectangles when it is not displayed.
    TksInspectorRowRects NodeRects(const TksInspectorNode *Node) const;
    struct THitInfo
    {
        TksInspectorNode *Node = nullptr;
        TksInspectorHitZone Zone = ihOutside;
    };
    // X and Y in viewport coordinates.
    THitInfo HitTest(int X, int Y) const;

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    // Properties
    int DividerPos() const { return FDividerPos; }
    void SetDividerPos(int Value);
    int DividerMargin() const { return FDividerMargin; }
    TColor GridColor() const { return FColors.GridColor; }
    void SetGridColor(TColor Value);
    TColor ValueColor() const { return FColors.ValueColor; }
    void SetValueColor(TColor Value);
    TColor Color() const { return FColors.Color; }
    void SetColor(TColor Value);
    TksInspectorPaintStyle PaintStyle() const { return FPaintStyle; }
    void SetPaintStyle(TksInspectorPaintStyle Value);
    bool FlatBorder() const { return FFlatBorder; }
    void SetFlatBorder(bool Value);
    TksInspectorOptions Options() const { return FOptions; }
    void SetOptions(TksInspectorOptions Value);
    bool CellHints() const { return FCellHints; }
    void SetCellHints(bool Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The look of the scroll bar, 0 standard, 1 enhanced, 2 flat, as the demo's look numbers.
    int ScrollBarStyle() const { return FScrollBarStyle; }
    void SetScrollBarStyle(int Value);
    TksInspectorState State() const { return FState; }
    TksInspectorDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TksInspectorDragMode Value) { FDragMode = Value; }

    // Row dragging
    struct TDropTarget
    {
        TksInspectorNode *Node = nullptr; // null with idmAfter: after the last root
        TksInspectorDropMode Mode = idmNone;
    };
    // The drop that a point in viewport coordinates stands for while Dragged is dragged: a row
    // cannot go onto itself or into its own subtree, and OnDragOver may refuse the rest.
    TDropTarget DropTargetAt(const TksInspectorNode *Dragged, const QPoint &P) const;
    bool CanDropNode(
        const TksInspectorNode *Node, const TksInspectorNode *Target, TksInspectorDropMode Mode) const;
    // Moves Node (with its subtree) as a drop does; a child drop expands the target so that the
    // row stays in sight. False, and nothing moved, when the drop is refused.
    bool DropNode(TksInspectorNode *Node, TksInspectorNode *Target, TksInspectorDropMode Mode);
    TksInspectorNode *DraggedNode() const { return FState == isDragging ? FPressHit.Node : nullptr; }
    TDropTarget DropTarget() const { return FState == isDragging ? FDropTarget : TDropTarget(); }
    // Where the drag image is drawn (viewport coordinates); empty when no row is dragged.
    QRect DragImageRect() const;
    // The image that follows the pointer: the row's bold caption on a dotted strip DividerPos +
    // 32 pixels wide, in the inverted colours of the grid.
    QImage DragImage(const TksInspectorNode *Node) const;
    // Ends a running drag, dropping at the last pointer position when Drop is set.
    void EndDrag(bool Drop);

    // Editing
    TksInplaceEdit *Editor() const { return FEditor; }
    TksInspectorNode *EditedNode() const { return FEditedNode; }
    bool CanEditNode(TksInspectorNode *Node) const;
    void ShowEditor();
    // Writes a modified editor value (or any, with Force) into the edited row. An exception
    // from validation or from the row keeps the editor on the row and continues to the caller.
    void PostEditor(bool Force = false);
    void HideEditor();
    // Loads the edited row's value into the editor again, dropping what was typed.
    void CancelEditor();

    TksInspectorChangeNodeEvent OnChangeNode;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The divider was moved by the user (the designer change notification).
    TNotifyEvent OnDividerMoved;
    // A dragged row is over a place it may be dropped; clearing Accept refuses it.
    std::function<void(QObject *Sender, TksInspectorNode *Node, TksInspectorNode *Target,
        TksInspectorDropMode Mode, bool &Accept)>
        OnDragOver;
    // A dragged row was dropped and moved.
    std::function<void(QObject *Sender, TksInspectorNode *Node)> OnNodeDropped;

    // What a row shows: its caption and its value text (empty for a category).
    QString CaptionOfNode(const TksInspectorNode *Node) const { return Node ? NodeCaption(Node) : QString(); }
    QString ValueOfNode(const TksInspectorNode *Node) const
    {
        return Node && !NodeIsCategory(Node) ? NodeValueText(Node) : QString();
    }

    // Handles a key as the grid does (also for keys the editor passes on); true when used.
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers);

protected:
    // [SECTION] What the rows of a derived control supply
    virtual int RowHeightWish() const;
    virtual QString NodeCaption(const TksInspectorNode *Node) const;
    virtual bool NodeIsCategory(const TksInspectorNode *Node) const;
    // Draws the value (the cell already filled with the brush).
    virtual void DrawNodeValue(QPainter &P, const TksInspectorNode *Node, const QRect &Cell,
        const QColor &Brush, const QColor &TextColor);
    // The caption cell's owner drawing; true when drawn.
    virtual bool DoDrawCaption(QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text,
        QColor &Brush, QFont &Font);
    virtual bool DoDrawValue(QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text,
        QColor &Brush, QFont &Font);
    virtual QString NodeValueText(const TksInspectorNode *Node) const;
    // Captions are bold on category rows, and in the flat look on rows with children.
    virtual bool CaptionBold(const TksInspectorNode *Node) const;
    virtual QString NodeHint(const TksInspectorNode *Node, bool *Show) const;
    // The editor for a node: created (cached) by the control; null when the node has none.
    virtual TksInplaceEdit *EditorFor(TksInspectorNode *Node);
    virtual void LoadEditor(TksInspectorNode *Node, TksInplaceEdit *Editor);
    virtual void StoreEditor(TksInspectorNode *Node, TksInplaceEdit *Editor);
    virtual bool AllowEditing(TksInspectorNode *Node) const;
    virtual void EditorValueChanged(TksInspectorNode *Node);
    // Double-click on the value or Ctrl+Enter in the editor.
    virtual void EditorDblClick(TksInspectorNode *Node);
    virtual TColor EditorColor() const { return clWindow; }
    virtual QFont EditorFont() const { return font(); }
    virtual void NodeRemoving(TksInspectorNode *Node);

    // [SECTION] Qt
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;

    void Relayout();
    void InvalidateOrder() { FOrderValid = false; }
    void RepaintNode(const TksInspectorNode *Node);
    // The client area is the viewport.
    QSize ClientSize() const;
    void ReportException(const std::exception &E);
    void CancelMouseAction();
    bool IsDestroyingGrid() const { return FDestroying; }
    // Connects a new editor's changes, keys, double-clicks and drop-down choices to the grid.
    void WireEditor(TksInplaceEdit *Editor);

private:
    friend class TksInspectorNode;
    void RebuildOrder() const;
    void TreeChanged();
    void NodeExpandedChanged(TksInspectorNode *Node);
    void Detach(TksInspectorNode *Node);
    void UpdateScrollBar();
    void PlaceEditor();
    void UpdateFrame();
    void PaintRow(QPainter &P, TksInspectorNode *Node, int Pos);
    void DrawButton(QPainter &P, const QRect &Cell, bool Expanded, const QColor &FontColor);
    void FocusChangedApp(QWidget *Old, QWidget *Now);
    bool MoveFocusBy(int Delta);
    void BeginDrag();
    void DragMoved(const QPoint &P);
    void PaintDrag(QPainter &P);
    void HideCellHint();
    void ShowCellHint(const QPoint &Pos);

    std::vector<TksInspectorNode *> FRootNodes;
    mutable std::vector<TksInspectorNode *> FListed;
    mutable bool FOrderValid = true;
    TksInspectorNode *FFocusedNode = nullptr;
    int FTopIndex = 0;
    TksInspectorMetrics FMetrics;
    TksInspectorScroll FScroll;
    int FDividerPos = 75;
    int FDividerMargin = 30;
    int FProportionX = 75;
    int FProportionWidth = 150;
    bool FResizing = false;
    TksInspectorColors FColors;
    TksInspectorPaintStyle FPaintStyle = ipsStandard;
    bool FFlatBorder = false;
    TksInspectorOptions FOptions = DefaultInspectorOptions;
    bool FCellHints = false;
    bool FShowHint = false;
    bool FReadOnly = false;
    int FScrollBarStyle = 0;
    TksInspectorState FState = isIdle;
    TksInspectorDragMode FDragMode = ksInspector::dmManual;
    int FUpdateCount = 0;
    bool FDestroying = false;
    bool FSettingScroll = false;

    // Mouse action
    THitInfo FPressHit;
    QPoint FPressPos;
    int FSizingX = 0;
    int FSizingStart = 0;
    bool FEditorPressed = false;
    QBasicTimer FSelectTimer;
    QPoint FLastMouse;
    TDropTarget FDropTarget;
    QImage FDragImage;

    // Editing
    QPointer<TksInplaceEdit> FEditor;
    TksInspectorNode *FEditedNode = nullptr;
    bool FPosting = false;
    bool FHidingEditor = false;

    // Cell hints
    QPointer<QWidget> FHintWindow;
    QBasicTimer FHintTimer;
    QBasicTimer FHintHideTimer;
    THitInfo FHintHit;
    QPoint FHintPos;
};

// [SECTION] Rows

// Something a row carries for whoever created it (the object inspector's property editor);
// the row frees it with itself.
class TksRowAttachment
{
public:
    virtual ~TksRowAttachment() = default;
};

using TksInspectorRowDrawValue = std::function<void(QObject *Sender, QPainter &Canvas, const QRect &Rect,
    const QString &Text, QColor &Brush, QFont &Font, bool &Done)>;

class TksInspectorRow : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(ksTextEdits::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool IsCategory READ IsCategory WRITE SetIsCategory)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    // The control the row belongs to; a form definition joins a row to its control with it.
    Q_PROPERTY(TCustomksInspectorControl *Inspector READ Inspector WRITE SetInspector)

public:
    Q_INVOKABLE explicit TksInspectorRow(QObject *AOwner = nullptr);
    ~TksInspectorRow() override;

    TCustomksInspectorControl *Inspector() const { return FInspector; }
    void SetInspector(TCustomksInspectorControl *Value);
    TksInspectorRowNode *Node() const { return FNode; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    QString Caption() const { return FCaptionSet ? FCaption : DefaultCaption(); }
    void SetCaption(const QString &Value);
    bool IsCaptionStored() const { return FCaptionSet && FCaption != DefaultCaption(); }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    bool IsCategory() const { return FIsCategory; }
    void SetIsCategory(bool Value);
    int MaxLength() const { return FMaxLengthSet ? FMaxLength : DefaultMaxLength(); }
    void SetMaxLength(int Value);
    bool IsMaxLengthStored() const { return FMaxLengthSet; }
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    // A row is read-only also while its inspector is.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool IsReadOnlyStored() const { return FReadOnlySet && FReadOnly != DefaultReadOnly(); }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }

    TksRowAttachment *Attachment() const { return FAttachment.get(); }
    void SetAttachment(std::unique_ptr<TksRowAttachment> Value) { FAttachment = std::move(Value); }

    // The row kind's in-place editor: its class (the control keeps one editor per class)
    // and a new one.
    virtual const QMetaObject *EditorClass() const;
    virtual TksInplaceEdit *CreateEditor(QWidget *Parent) const;
    // Read-only state, case, length and password character, before the value is loaded.
    virtual void PrepareEditor(TksInplaceEdit *Editor) const;
    virtual void LoadEditor(TksInplaceEdit *Editor) const;
    // Takes the committed editor value.
    virtual void StoreEditor(TksInplaceEdit *Editor);
    // What the value cell shows.
    virtual QString DisplayText() const { return QString(); }
    // The height the row asks for with the control's font.
    virtual int HeightWish(const QFontMetrics &Metrics) const;
    void Changed();

    TNotifyEvent OnChange;
    TksInspectorRowDrawValue OnDrawCaption;
    TksInspectorRowDrawValue OnDrawValue;
    TksEditValidateEvent OnValidate;

protected:
    void NameChanged(const QString &OldName) override;
    virtual QString DefaultCaption() const { return QString(); }
    virtual int DefaultMaxLength() const { return 0; }
    virtual bool DefaultReadOnly() const { return false; }

private:
    friend class TCustomksInspectorControl;
    // Cleared by the control when it goes, before its rows (which the form owns) do.
    TCustomksInspectorControl *FInspector = nullptr;
    TksInspectorRowNode *FNode = nullptr;
    TAlignment FAlignment = taLeftJustify;
    QString FCaption;
    bool FCaptionSet = false;
    TEditCharCase FCharCase = ecNormal;
    QString FHint;
    bool FIsCategory = false;
    int FMaxLength = 0;
    bool FMaxLengthSet = false;
    QChar FPasswordChar;
    bool FReadOnly = false;
    bool FReadOnlySet = false;
    bool FShowHint = false;
    std::unique_ptr<TksRowAttachment> FAttachment;
};

class TksInspectorTextRow : public TksInspectorRow
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    Q_INVOKABLE explicit TksInspectorTextRow(QObject *AOwner = nullptr);
    QString Text() const { return FText; }
    void SetText(const QString &Value);
    QString DisplayText() const override { return FText; }
    void LoadEditor(TksInplaceEdit *Editor) const override;
    void StoreEditor(TksInplaceEdit *Editor) override;

private:
    QString FText;
};

class TksInspectorTextPickRow : public TksInspectorTextRow
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    Q_INVOKABLE explicit TksInspectorTextPickRow(QObject *AOwner = nullptr);
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value) { FItems = Value; }
    const QMetaObject *EditorClass() const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
    void PrepareEditor(TksInplaceEdit *Editor) const override;
    // Fills Items just before the list opens, when set.
    TNotifyEvent OnDropDown;

private:
    QStringList FItems;
};

class TksInspectorTextButtonRow : public TksInspectorTextRow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksInspectorTextButtonRow(QObject *AOwner = nullptr);
    const QMetaObject *EditorClass() const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
    // The ellipsis button of the row's editor was pressed (sender: the row).
    TNotifyEvent OnButtonClick;
};

class TksInspectorTextSpinRow : public TksInspectorTextRow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksInspectorTextSpinRow(QObject *AOwner = nullptr);
    const QMetaObject *EditorClass() const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
};

class TksInspectorTextDateRow : public TksInspectorTextRow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksInspectorTextDateRow(QObject *AOwner = nullptr);
    const QMetaObject *EditorClass() const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
};

class TksInspectorTextTimeRow : public TksInspectorTextRow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksInspectorTextTimeRow(QObject *AOwner = nullptr);
    const QMetaObject *EditorClass() const override;
    TksInplaceEdit *CreateEditor(QWidget *Parent) const override;
};

// [SECTION] Control

CORVANE_DECLARE_EXCEPTION(EFailureLoadOrderRows, Exception)

// A component name as a hash key that ignores case without making a lowered copy: the key
// shares the name's text, which matters with ten thousand rows.
struct TksNameKey
{
    QString Name;
};
inline bool operator==(const TksNameKey &A, const TksNameKey &B)
{
    return A.Name.compare(B.Name, Qt::CaseInsensitive) == 0;
}
size_t qHash(const TksNameKey &Key, size_t Seed = 0) noexcept;

// The stored row order as values: each tree a name and its child trees, and the expanded
// rows. ReadInspectorRowOrder reads what it can of damaged data and never allocates more
// than the data holds; Complete tells whether every announced record was read.
struct TksStoredRowTree
{
    QString Name;
    std::vector<TksStoredRowTree> Children;
};
struct TksStoredRowOrder
{
    std::vector<TksStoredRowTree> Roots;
    QStringList Expanded;
    bool HasExpanded = false;
    bool Complete = true;
};
TksStoredRowOrder ReadInspectorRowOrder(const QByteArray &Data);
QByteArray WriteInspectorRowOrder(const TksStoredRowOrder &Order);

class TCustomksInspectorControl : public TCustomksInspector
{
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    explicit TCustomksInspectorControl(QWidget *AParent = nullptr);
    ~TCustomksInspectorControl() override;

    // Creates a row of RowClass (a TksInspectorRow class with an invokable constructor taking
    // the owner), named after the control, as the last root.
    TksInspectorRow *AddRow(const QMetaObject *RowClass = nullptr);
    template<class T> T *AddRow() { return static_cast<T *>(AddRow(&T::staticMetaObject)); }
    TksInspectorRow *RowByName(const QString &Name) const;
    void ClearRows();
    void AssignRows(const TCustomksInspectorControl *Source);
    int RowCount() const { return int(FRows.size()); }
    TksInspectorRow *Rows(int Index) const { return FRows.value(Index); }
    TksInspectorRow *FocusedRow() const;
    TksInspectorRow *RowOf(const TksInspectorNode *Node) const;
    const QMetaObject *DefaultRowClass() const { return FRowClass; }
    void SetDefaultRowClass(const QMetaObject *Value) { FRowClass = Value; }

    // The row tree and the expanded rows in their stored form.
    QByteArray Data() const;
    // While loading, kept until loading completes; otherwise applied at once.
    void SetData(const QByteArray &Value);
    bool IsDataStored() const { return !FRows.isEmpty(); }
    // Applies a stored order; returns false when it stopped at a name that matches no row.
    bool ApplyRowOrder(const QByteArray &Data);
    TksStoredRowOrder CurrentRowOrder() const;

    // A form definition brackets its reading with these.
    Q_INVOKABLE void BeginLoading();
    Q_INVOKABLE void EndLoading();
    bool IsLoading() const { return FLoading; }

    // Renames rows whose names begin with the control's old name.
    void SetControlName(const QString &Value);

    // The editor cache, one editor per editor class.
    TksInplaceEdit *CachedEditor(const QMetaObject *EditorClass) const { return FEditors.value(EditorClass); }

    // Control-level hooks, raised before the row's own events.
    std::function<void(QObject *Sender, TksInspectorNode *Node, TksInspectorRow *Row)> OnEdited;
    std::function<void(QObject *Sender, TksInspectorRow *Row, bool &Allow)> OnAllowEditing;
    TksInspectorRowDrawValue OnDrawCaption;
    TksInspectorRowDrawValue OnDrawValue;
    // Sender is the row.
    TNotifyEvent OnRowChange;
    TksEditValidateEvent OnRowValidate;
    std::function<void(QObject *Sender, TColor &Color)> OnEditorColor;
    std::function<void(QObject *Sender, QFont &Font)> OnEditorFont;

protected:
    int RowHeightWish() const override;
    QString NodeCaption(const TksInspectorNode *Node) const override;
    bool NodeIsCategory(const TksInspectorNode *Node) const override;
    QString NodeValueText(const TksInspectorNode *Node) const override;
    QString NodeHint(const TksInspectorNode *Node, bool *Show) const override;
    void DrawNodeValue(QPainter &P, const TksInspectorNode *Node, const QRect &Cell, const QColor &Brush,
        const QColor &TextColor) override;
    bool DoDrawCaption(QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text,
        QColor &Brush, QFont &Font) override;
    bool DoDrawValue(QPainter &P, TksInspectorNode *Node, const QRect &Cell, const QString &Text,
        QColor &Brush, QFont &Font) override;
    TksInplaceEdit *EditorFor(TksInspectorNode *Node) override;
    void LoadEditor(TksInspectorNode *Node, TksInplaceEdit *Editor) override;
    void StoreEditor(TksInspectorNode *Node, TksInplaceEdit *Editor) override;
    bool AllowEditing(TksInspectorNode *Node) const override;
    void EditorValueChanged(TksInspectorNode *Node) override;
    void EditorDblClick(TksInspectorNode *Node) override;
    void NodeRemoving(TksInspectorNode *Node) override;
    TColor EditorColor() const override;
    QFont EditorFont() const override;

    // For derived controls: the row was committed (after the row took the value), the row's
    // value changed in the editor, the user asked for the row's value editor.
    virtual void RowEdited(TksInspectorRow *Row);
    virtual void RowValueChanged(TksInspectorRow *Row);
    virtual void RowEditValue(TksInspectorRow *Row);
    virtual void RowButtonClick(TksInspectorRow *Row);

private:
    friend class TksInspectorRow;
    void RowJoined(TksInspectorRow *Row);
    void RowLeaving(TksInspectorRow *Row);
    void RowChanged(TksInspectorRow *Row);
    void RowRenamed(TksInspectorRow *Row, const QString &OldName);
    QObject *RowOwner() const;
    bool NameTaken(const QString &Name, const QObject *Except) const;

    QList<TksInspectorRow *> FRows;
    // Rows by name ignoring case, for naming new rows and finding rows by name at once.
    QHash<TksNameKey, TksInspectorRow *> FRowNames;
    mutable QHash<TksNameKey, const QObject *> FOtherNames;
    mutable qsizetype FOtherNamesCount = -1;
    QHash<const QMetaObject *, TksInplaceEdit *> FEditors;
    const QMetaObject *FRowClass;
    QByteArray FStoredOrder;
    bool FHasStoredOrder = false;
    bool FLoading = false;
};

// A ready-made inspector control with rows added in code or read from a form definition.
class TksInspector : public TCustomksInspectorControl
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksInspector(QWidget *AParent = nullptr)
        : TCustomksInspectorControl(AParent)
    { }
};

// Presents inspector grids to screen readers as trees of their listed rows; a second call
// does nothing.
void InstallInspectorAccessibility();

// Makes the grid's classes creatable from form definitions; a second call does nothing.
void RegisterInspectorClasses();
