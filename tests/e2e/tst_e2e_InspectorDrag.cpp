// A user rearranges the rows of an inspector grid with the real pointer: drags a row onto
// another to make it a child, drags one before another, and gives up a drag with Esc.

#include "inspector/ksInspct.h"
#include "tests/e2e/Demo.h"
#include "tests/inspector/InspectorTree.h"

#include <QtTest>

class tst_e2e_InspectorDrag : public QObject
{
    Q_OBJECT

    QWidget *window = nullptr;
    TksInspector *grid = nullptr;

    TksInspectorRow *Row(const QString &Caption) const
    {
        for (int i = 0; i < grid->RowCount(); ++i)
            if (grid->Rows(i)->Caption() == Caption)
                return grid->Rows(i);
        return nullptr;
    }
    // A point on a row's caption: near its top (Where < 0), in its middle, or near its bottom.
    QPoint At(const QString &Caption, int Where = 0) const
    {
        const QRect r = grid->NodeRects(Row(Caption)->Node()).Caption;
        return e2e::Global(grid->viewport(),
            QPoint(r.center().x(),
                Where < 0       ? r.top() + 1
                    : Where > 0 ? r.bottom() - 1
                                : r.center().y()));
    }

private slots:
    void init()
    {
        window = new QWidget;
        grid = new TksInspector(window);
        grid->setObjectName(QStringLiteral("Grid"));
        grid->setGeometry(0, 0, 320, 300);
        grid->SetDragMode(ksInspector::dmAutomatic);
        for (const char *caption : {"Colors", "Fonts", "Layout", "Hints"}) {
            auto *row = grid->AddRow<TksInspectorTextRow>();
            row->SetCaption(QString::fromLatin1(caption));
            row->SetText(QStringLiteral("value"));
        }
        grid->MoveNode(Row("Hints")->Node(), Row("Layout")->Node(), TCustomksInspector::namAddChild);
        Row("Layout")->Node()->SetExpanded(true);
        QVERIFY(e2e::ShowAndActivate(window, QRect(0, 0, 320, 300)));
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
    }

    void dragRowsIntoPlace()
    {
        QCOMPARE(TreeText(grid), QStringLiteral("Colors Fonts Layout(Hints)"));
        const QByteArray before = grid->Data();

        // Colors onto the middle of Layout: its last child.
        e2e::Drag(At("Colors"), At("Layout"));
        QTRY_COMPARE(TreeText(grid), QStringLiteral("Fonts Layout(Hints Colors)"));
        QCOMPARE(grid->State(), isIdle);
        QCOMPARE(grid->FocusedRow(), Row("Colors"));

        // Hints to the top edge of Fonts: the first root.
        e2e::Drag(At("Hints"), At("Fonts", -1));
        QTRY_COMPARE(TreeText(grid), QStringLiteral("Hints Fonts Layout(Colors)"));

        // Layout onto its own child is refused.
        e2e::Drag(At("Layout"), At("Colors"));
        e2e::Settle();
        QCOMPARE(TreeText(grid), QStringLiteral("Hints Fonts Layout(Colors)"));

        // The stored order is the new one.
        QVERIFY(grid->Data() != before);
        TksStoredRowOrder stored = ReadInspectorRowOrder(grid->Data());
        QCOMPARE(int(stored.Roots.size()), 3);
        QCOMPARE(stored.Roots[2].Children.size(), size_t(1));
        QCOMPARE(stored.Roots[2].Children[0].Name, Row("Colors")->Name());
    }

    void escGivesUpTheDrag()
    {
        e2e::MoveTo(At("Colors"));
        e2e::Press();
        e2e::Glide(At("Layout", 1));
        QTRY_COMPARE(grid->State(), isDragging);
        QTRY_COMPARE(grid->DropTarget().Node, Row("Layout")->Node());
        e2e::Key(Qt::Key_Escape);
        QTRY_COMPARE(grid->State(), isIdle);
        e2e::Release();
        e2e::Settle();
        QCOMPARE(TreeText(grid), QStringLiteral("Colors Fonts Layout(Hints)"));
        QCOMPARE(grid->FocusedRow(), Row("Colors"));
    }
};

CORVANE_E2E_MAIN(tst_e2e_InspectorDrag)
#include "tst_e2e_InspectorDrag.moc"
