// A user drags a docked control off its tab with the real pointer: dropped on another
// docking site it docks there, dropped outside it floats where it was dropped.

#include "controls/ksPageControl.h"
#include "tests/e2e/Demo.h"

#include <QPointer>
#include <QTextEdit>
#include <QtTest>

class tst_e2e_PageControlDocking : public QObject
{
    Q_OBJECT

private slots:
    void dragTabsOffAndOnto()
    {
        QWidget window;
        auto *left = new TksPageControl(&window);
        left->setGeometry(10, 10, 280, 300);
        left->SetStyle(kstsTabs);
        left->SetDockSite(true);
        auto *right = new TksPageControl(&window);
        right->setGeometry(310, 10, 280, 300);
        right->SetDockSite(true);
        auto *notes = new QTextEdit;
        notes->setWindowTitle("Notes");
        auto *log = new QTextEdit;
        log->setWindowTitle("Log");
        left->DockControl(notes);
        left->DockControl(log);
        QVERIFY(e2e::ShowAndActivate(&window, QRect(0, 0, 600, 330)));

        // "Log" onto the other page control.
        const QPoint logTab
            = left->TabLayout().Tabs[left->SheetOfDockedControl(log)->TabIndex()].Rect.center();
        e2e::Drag(e2e::Global(left, logTab), e2e::GlobalCenter(right));
        QTRY_VERIFY(right->SheetOfDockedControl(log));
        QVERIFY(!left->SheetOfDockedControl(log));
        QCOMPARE(left->PageCount(), 1);

        // "Notes" out into the open: it floats where it was dropped.
        const QPoint notesTab = left->TabLayout().Tabs[0].Rect.center();
        const QPoint drop(900, 700);
        e2e::Drag(e2e::Global(left, notesTab), drop);
        QTRY_VERIFY(notes->isWindow() && notes->isVisible());
        QCOMPARE(left->PageCount(), 0);
        QTRY_VERIFY((notes->frameGeometry().topLeft() - (drop - QPoint(8, 8))).manhattanLength() <= 2);
        delete notes;
    }
};

CORVANE_E2E_MAIN(tst_e2e_PageControlDocking)
#include "tst_e2e_PageControlDocking.moc"
