// The inspector grid for screen readers: a tree whose items are the listed rows, in the order
// they show, each named by its caption with the row's text as its value. Pressing an item
// focuses its row; rows with children expand and collapse.

#include "inspector/ksInspct.h"
#include "platform/Accessible.h"

#include <QApplication>

namespace {

const QString &ExpandAction()
{
    static const QString name = QStringLiteral("expand");
    return name;
}
const QString &CollapseAction()
{
    static const QString name = QStringLiteral("collapse");
    return name;
}

class TksInspectorAccessible : public TAccessibleParts
{
public:
    explicit TksInspectorAccessible(TCustomksInspector *Grid)
        : TAccessibleParts(Grid, QAccessible::Tree)
    { }

    TCustomksInspector *Grid() const { return static_cast<TCustomksInspector *>(widget()); }

    QList<const void *> Parts() const override
    {
        const TCustomksInspector *grid = Grid();
        QList<const void *> parts;
        parts.reserve(grid->Count());
        for (int i = 0; i < grid->Count(); ++i)
            parts.append(grid->NodeAt(i));
        return parts;
    }

    // The key is only compared until it is found among the listed rows: a row freed since
    // must not be touched.
    TksInspectorNode *Listed(const void *Key) const
    {
        const TCustomksInspector *grid = Grid();
        for (int i = 0; i < grid->Count(); ++i)
            if (grid->NodeAt(i) == Key)
                return grid->NodeAt(i);
        return nullptr;
    }

    bool Describe(const void *Key, TAccessiblePartInfo &Info) const override
    {
        TksInspectorNode *node = Listed(Key);
        if (!node)
            return false;
        TCustomksInspector *grid = Grid();
        Info.Role = QAccessible::TreeItem;
        Info.Name = grid->CaptionOfNode(node);
        Info.Value = grid->ValueOfNode(node);
        Info.Rect = grid->NodeRects(node).Row.translated(grid->viewport()->pos());
        Info.State.offscreen = Info.Rect.isEmpty();
        Info.State.selectable = true;
        Info.State.focusable = true;
        Info.State.selected = node == grid->FocusedNode();
        // The focus may be in the row's editor, which is the grid's child.
        QWidget *focus = QApplication::focusWidget();
        Info.State.focused = Info.State.selected && focus && (focus == grid || grid->isAncestorOf(focus));
        Info.State.expandable = node->HasChildren();
        Info.State.expanded = node->HasChildren() && node->Expanded();
        Info.State.collapsed = node->HasChildren() && !node->Expanded();
        Info.Actions
            = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        if (node->HasChildren())
            Info.Actions.append(node->Expanded() ? CollapseAction() : ExpandAction());
        return true;
    }

    void DoAction(const void *Key, const QString &Action) override
    {
        TksInspectorNode *node = Listed(Key);
        if (!node)
            return;
        TCustomksInspector *grid = Grid();
        if (Action == QAccessibleActionInterface::pressAction()
            || Action == QAccessibleActionInterface::setFocusAction()) {
            grid->SetFocusedNode(node);
            grid->setFocus(Qt::OtherFocusReason);
        } else if (Action == ExpandAction()) {
            node->SetExpanded(true);
        } else if (Action == CollapseAction()) {
            node->SetExpanded(false);
        }
    }
};

} // namespace

void InstallInspectorAccessibility()
{
    InstallAccessibleFactoryFor<TCustomksInspector, TksInspectorAccessible>("inspector");
}
