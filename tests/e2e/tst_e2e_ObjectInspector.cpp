// A user edits a bar item in the object inspector with the real pointer and keyboard: types a
// caption, picks an enumeration value from the drop-down list, moves down with the arrow key
// and drags the divider.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "inspector/ksOI.h"
#include "tests/e2e/Demo.h"

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

class tst_e2e_ObjectInspector : public QObject
{
    Q_OBJECT

private slots:
    void editABarItem()
    {
        QWidget window;
        auto *manager = new TksBarManager(&window);
        manager->SetName(QStringLiteral("BarManager1"));
        auto *item = new TksBarButton(&window);
        item->SetName(QStringLiteral("biSample"));
        auto *oi = new TksObjectInspector(&window);
        oi->setGeometry(0, 0, 320, 500);
        oi->SetInspectedComponent(item);
        QVERIFY(e2e::ShowAndActivate(&window, QRect(0, 0, 320, 500)));

        // Type a caption into its value cell; it applies as it is typed.
        TksInspectorRow *caption = oi->RowOfProperty(QStringLiteral("Caption"));
        QVERIFY(caption);
        oi->MakeNodeVisible(caption->Node());
        e2e::Click(e2e::Global(oi->viewport(), oi->NodeRects(caption->Node()).Value));
        QTRY_COMPARE(oi->EditedNode(), caption->Node());
        e2e::Type(QStringLiteral("Print"));
        e2e::Key(Qt::Key_Return);
        QTRY_COMPARE(item->Caption(), QStringLiteral("Print"));

        // Pick a button style from the row's list.
        TksInspectorRow *style = oi->RowOfProperty(QStringLiteral("ButtonStyle"));
        oi->MakeNodeVisible(style->Node());
        e2e::Click(e2e::Global(oi->viewport(), oi->NodeRects(style->Node()).Value));
        QTRY_COMPARE(oi->EditedNode(), style->Node());
        auto *pick = qobject_cast<TksInplacePickEdit *>(oi->Editor());
        QVERIFY(pick);
        e2e::Click(e2e::Global(pick, pick->ButtonRect(0)));
        QTRY_VERIFY(pick->DroppedDown());
        QListWidgetItem *checked
            = pick->List()->findItems(QStringLiteral("bsChecked"), Qt::MatchExactly).value(0);
        QVERIFY(checked);
        e2e::Click(e2e::Global(pick->List()->viewport(), pick->List()->visualItemRect(checked)));
        QTRY_COMPARE(item->ButtonStyle(), bsChecked);
        QTRY_VERIFY(!pick->DroppedDown());

        // Down moves to the next property with its editor open.
        const int index = oi->FocusedIndex();
        e2e::Key(Qt::Key_Down);
        QTRY_COMPARE(oi->FocusedIndex(), index + 1);
        QTRY_COMPARE(oi->EditedNode(), oi->FocusedNode());

        // The divider follows the pointer and stops 30 pixels from the edge.
        const QPoint divider = e2e::Global(oi->viewport(), QPoint(oi->DividerPos(), 10));
        e2e::Drag(divider, divider - QPoint(400, 0));
        QTRY_COMPARE(oi->DividerPos(), 30);
    }
};

CORVANE_E2E_MAIN(tst_e2e_ObjectInspector)
#include "tst_e2e_ObjectInspector.moc"
