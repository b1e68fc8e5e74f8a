// The data grid for screen readers: a table whose children are the cells of the rows shown,
// row by row, each named by its column's caption with the text it shows as its value. Pressing
// a cell focuses it.
//
// Cells are not objects of their own, so the interface keeps one small key per (row, column)
// it has handed out; keys live as long as the interface and are only ever compared or read
// here.

#include "grid/ksDBGrid.h"
#include "grid/ksDBGridColumns.h"
#include "platform/Accessible.h"

#include <QApplication>
#include <map>
#include <memory>

namespace {

struct TCellKey
{
    int Row;
    const TksDBGridColumn *Column;
};

class TksDBGridAccessible : public TAccessibleParts
{
public:
    explicit TksDBGridAccessible(TksDBGrid *Grid)
        : TAccessibleParts(Grid, QAccessible::Table)
    { }

    TksDBGrid *Grid() const { return static_cast<TksDBGrid *>(widget()); }

    const void *KeyOf(int Row, const TksDBGridColumn *Column) const
    {
        std::unique_ptr<TCellKey> &key = FKeys[{Row, Column}];
        if (!key)
            key = std::make_unique<TCellKey>(TCellKey {Row, Column});
        return key.get();
    }

    QList<const void *> Parts() const override
    {
        TksDBGrid *grid = Grid();
        QList<const void *> parts;
        const QList<TksDBGridColumn *> &columns = grid->VisibleColumns();
        const int top = qMax(0, grid->TopRow());
        const int end = qMin(grid->RowCount(), top + grid->VisibleRowCount() + 1);
        for (int row = top; row < end; ++row)
            for (const TksDBGridColumn *column : columns)
                parts.append(KeyOf(row, column));
        return parts;
    }

    // The cell a key stands for while its row exists and its column is shown.
    const TCellKey *Cell(const void *Key) const
    {
        const auto it = std::find_if(
            FKeys.begin(), FKeys.end(), [Key](const auto &e) { return e.second.get() == Key; });
        if (it == FKeys.end())
            return nullptr;
        const TCellKey *cell = it->second.get();
        if (cell->Row >= Grid()->RowCount() || !Grid()->VisibleColumns().contains(cell->Column))
            return nullptr;
        return cell;
    }

    bool Describe(const void *Key, TAccessiblePartInfo &Info) const override
    {
        const TCellKey *cell = Cell(Key);
        if (!cell)
            return false;
        TksDBGrid *grid = Grid();
        const TksGridRow row = grid->Row(cell->Row);
        const bool firstColumn = grid->VisibleColumns().value(0) == cell->Column;
        Info.Role = QAccessible::Cell;
        Info.Name = AccessibleText(cell->Column->Caption());
        Info.Value = row.Kind == ksGrid::rkGroup ? (firstColumn ? grid->GroupRowText(cell->Row) : QString())
                                                 : grid->CellText(cell->Row, cell->Column);
        Info.Rect = grid->CellRect(cell->Row, cell->Column);
        Info.State.offscreen = Info.Rect.isEmpty();
        Info.State.selectable = true;
        Info.State.focusable = true;
        Info.State.selected = cell->Row == grid->FocusedRow();
        QWidget *focus = QApplication::focusWidget();
        Info.State.focused = Info.State.selected && cell->Column == grid->FocusedColumn() && focus
            && (focus == grid || grid->isAncestorOf(focus));
        if (row.Kind == ksGrid::rkGroup) {
            Info.State.expandable = true;
            Info.State.expanded = grid->IsGroupExpanded(cell->Row);
            Info.State.collapsed = !Info.State.expanded;
        }
        Info.Actions
            = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        return true;
    }

    void DoAction(const void *Key, const QString &Action) override
    {
        const TCellKey *cell = Cell(Key);
        if (!cell)
            return;
        if (Action != QAccessibleActionInterface::pressAction()
            && Action != QAccessibleActionInterface::setFocusAction())
            return;
        TksDBGrid *grid = Grid();
        if (grid->SetFocusedRow(cell->Row))
            grid->SetFocusedColumn(const_cast<TksDBGridColumn *>(cell->Column));
        grid->setFocus(Qt::OtherFocusReason);
    }

private:
    mutable std::map<std::pair<int, const TksDBGridColumn *>, std::unique_ptr<TCellKey>> FKeys;
};

} // namespace

void InstallDBGridAccessibility()
{
    InstallAccessibleFactoryFor<TksDBGrid, TksDBGridAccessible>("dbgrid");
}

void NotifyDBGridCellFocus(TksDBGrid *Grid)
{
    if (!Grid || !AccessibleEventsWanted())
        return;
    auto *table = dynamic_cast<TksDBGridAccessible *>(QAccessible::queryAccessibleInterface(Grid));
    TksDBGridColumn *column = Grid->FocusedColumn();
    if (!table || !column || Grid->FocusedRow() < 0)
        return;
    NotifyAccessiblePartFocus(Grid, table->KeyOf(Grid->FocusedRow(), column));
}
