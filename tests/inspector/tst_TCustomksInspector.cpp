// The inspector grid: the node tree and its listed order, scrolling, hit zones and the
// divider, keyboard and mouse navigation, in-place editing, and the rows' control.

#include "inspector/ksInspct.h"
#include "platform/Accessible.h"
#include "platform/Application.h"
#include "tests/inspector/InspectorTree.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {
// A form holding a grid named Grid with text rows; rows are owned by the form as a form
// definition would have them.
struct TForm
{
    // The form is the grid's parent, so the grid and its rows go when the form goes.
    QWidget form;
    TksInspector *grid;
    // Builds Rows text rows captioned "Row n" with values "value n", then shows the form and waits
    // until it is active, so that key tests reach the grid. If the wait fails, QVERIFY returns
    // from the constructor.
    explicit TForm(int Rows = 0, QSize Size = QSize(300, 200))
    {
        form.resize(Size);
        grid = new TksInspector(&form);
        grid->setObjectName(QStringLiteral("Grid"));
        grid->setGeometry(QRect(QPoint(0, 0), Size));
        for (int i = 0; i < Rows; ++i)
            Add(QStringLiteral("Row %1").arg(i + 1), QStringLiteral("value %1").arg(i + 1));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    TksInspectorTextRow *Add(
        const QString &Caption, const QString &Text = QString(), TksInspectorRow *Parent = nullptr)
    {
        // A new row starts as a root; MoveNode with namAddChild then makes it the last child of
        // Parent.
        auto *row = grid->AddRow<TksInspectorTextRow>();
        row->SetCaption(Caption);
        row->SetText(Text);
        if (Parent)
            grid->MoveNode(row->Node(), Parent->Node(), TCustomksInspector::namAddChild);
        return row;
    }
    // Searches every row, listed or not, and returns the first with the caption, or nullptr if
    // none has it.
    TksInspectorRow *Row(const QString &Caption) const
    {
        for (int i = 0; i < grid->RowCount(); ++i)
            if (grid->Rows(i)->Caption() == Caption)
                return grid->Rows(i);
        return nullptr;
    }
    // Lists only the nodes the grid currently shows, in order, by walking NodeAt over Count().
    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < grid->Count(); ++i)
            names << grid->RowOf(grid->NodeAt(i))->Caption();
        return names;
    }
    QString Focused() const { return grid->FocusedRow() ? grid->FocusedRow()->Caption() : QString(); }
    // Gives the centre of the row's value cell or caption cell, where a click opens the editor or
    // focuses the row.
    QPoint CellCenter(TksInspectorRow *Row, bool Value) const
    {
        const TksInspectorRowRects r = grid->NodeRects(Row->Node());
        return (Value ? r.Value : r.Caption).center();
    }
};

// A B(B1 B2(B21)) C: B and B2 start collapsed.
void BuildTree(TForm &F)
{
    F.Add("A");
    auto *b = F.Add("B");
    F.Add("B1", {}, b);
    auto *b2 = F.Add("B2", {}, b);
    F.Add("B21", {}, b2);
    F.Add("C");
}

// Mouse moves with the left button held, which QTest's own moves do not carry.
void SendMouse(QWidget *W, QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons)
{
    // The event's own button is NoButton on a move and LeftButton on a press or release, while
    // Buttons carries the held state. The release is sent with NoButton as the held state.
    QMouseEvent e(Type, Pos, W->mapToGlobal(Pos), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A point in a row at a vertical place: -1 near its top, 0 its middle, 1 near its bottom.
QPoint RowPoint(TCustomksInspector *Grid, TksInspectorRow *Row, int Where)
{
    const QRect r = Grid->NodeRects(Row->Node()).Caption;
    // Points 1 pixel inside the top or bottom edge fall in a row's upper or lower quarter, which
    // CalcInspectorDropMode reads as before or after.
    return QPoint(r.center().x(), Where < 0 ? r.top() + 1 : Where > 0 ? r.bottom() - 1 : r.center().y());
}

// Holds the message of the last exception passed to the application's handler; init clears it
// before each test.
QString ErrorShown;
} // namespace

class tst_TCustomksInspector : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ErrorShown.clear();
        // An error raised during editing reaches this handler instead of escaping the event loop,
        // so a test can read the message.
        Application().OnException = [](const std::exception &e) { ErrorShown = QString::fromUtf8(e.what()); };
    }

    void nodeValuesAndListedOrder()
    {
        TForm f;
        BuildTree(f);
        TksInspectorNode *b = f.Row("B")->Node(), *b2 = f.Row("B2")->Node(), *b21 = f.Row("B21")->Node();
        // Only roots are listed while B is collapsed. B2 is index 1 among its siblings, B21 is at
        // level 2, and IsLast refers to a node's siblings.
        QCOMPARE(f.Listed(), (QStringList {"A", "B", "C"}));
        QCOMPARE(b2->Index(), 1);
        QCOMPARE(b21->Level(), 2);
        QVERIFY(b->HasChildren() && !f.Row("A")->Node()->HasChildren());
        QVERIFY(!b21->IsVisible());
        QVERIFY(b2->IsLast() && f.Row("C")->Node()->IsLast() && !b->IsLast());

        b->SetExpanded(true);
        QCOMPARE(f.Listed(), (QStringList {"A", "B", "B1", "B2", "C"}));
        QVERIFY(!b21->IsVisible());
        b2->SetExpanded(true);
        QCOMPARE(f.Listed(), (QStringList {"A", "B", "B1", "B2", "B21", "C"}));
        // Listed order is A 0, B 1, B1 2, B2 3, B21 4.
        QCOMPARE(f.grid->VisibleIndexOf(b21), 4);
        QCOMPARE(f.grid->NextListed(b21), f.Row("C")->Node());
        QCOMPARE(f.grid->NextListed(f.Row("C")->Node()), nullptr);
        QCOMPARE(f.grid->LastListedNode(), f.Row("C")->Node());
        // NodeAt answers nullptr past either end rather than failing.
        QCOMPARE(f.grid->NodeAt(99), nullptr);
        QCOMPARE(f.grid->NodeAt(-1), nullptr);
        // Collapsing B keeps B2's own state, so B21 shows again when B opens.
        b->SetExpanded(false);
        QCOMPARE(f.grid->VisibleIndexOf(b21), -1);
        b->SetExpanded(true);
        QCOMPARE(f.grid->VisibleIndexOf(b21), 4);
    }

    void movesNeverMakeCycles()
    {
        TForm f;
        BuildTree(f);
        TksInspectorNode *b = f.Row("B")->Node(), *b21 = f.Row("B21")->Node();
        // MoveNode refuses, returning false, to put B under its own grandchild or under itself.
        QVERIFY(!f.grid->MoveNode(b, b21, TCustomksInspector::namAddChild));
        QVERIFY(!f.grid->MoveNode(b, b, TCustomksInspector::namAddChild));
        // namInsert puts B21 before A, making it the first root, and leaves B2 without children.
        QVERIFY(f.grid->MoveNode(b21, f.Row("A")->Node(), TCustomksInspector::namInsert));
        QCOMPARE(f.grid->RootNodes(0), b21);
        QVERIFY(!f.Row("B2")->Node()->HasChildren());
    }

    void removingARowTakesItsChildRows()
    {
        TForm f;
        BuildTree(f);
        // Deleting row B2 also deletes its child row B21 (6 rows become 4). Since B21 had the
        // focus, the grid is left with no focused node.
        f.Row("B")->Node()->Expand(true);
        f.grid->SetFocusedNode(f.Row("B21")->Node());
        delete f.Row("B2");
        QCOMPARE(f.grid->RowCount(), 4);
        QVERIFY(!f.Row("B21"));
        QCOMPARE(f.grid->FocusedNode(), nullptr);
        QCOMPARE(f.Listed(), (QStringList {"A", "B", "B1", "C"}));
    }

    void scrollingLimits()
    {
        // 100 pixels of 18-pixel rows hold 5 full rows (90 pixels) and 6 shown rows with the
        // partial one. The range ends at 9 (10 rows - 1), and the requested top 9 is clamped to 10
        // - 5 = 5.
        const TksInspectorScroll s = CalcInspectorScroll(100, 18, 10, 9);
        QCOMPARE(s.FullRows, 5);
        QCOMPARE(s.ShownRows, 6);
        QCOMPARE(s.RangeMax, 9);
        QCOMPARE(s.Page, 5);
        QCOMPARE(s.TopIndex, 5);
        // 4 rows fit in the 5 full rows, so there is nothing to scroll and the top stays 0.
        const TksInspectorScroll fits = CalcInspectorScroll(100, 18, 4, 2);
        QCOMPARE(fits.RangeMax, 0);
        QCOMPARE(fits.TopIndex, 0);

        TForm f(40);
        f.grid->SetTopIndex(1000);
        // SetTopIndex clamps to the last top that still fills the full rows, and the scroll bar
        // follows it.
        QCOMPARE(f.grid->TopIndex(), 40 - f.grid->FullRows());
        QCOMPARE(f.grid->verticalScrollBar()->value(), f.grid->TopIndex());
        f.grid->SetTopIndex(-3);
        QCOMPARE(f.grid->TopIndex(), 0);
    }

    void metricsFollowTheLook()
    {
        // Only the standard look keeps the indent it is given; the flat and raised looks widen it,
        // and the raised look also changes the row height.
        QCOMPARE(CalcInspectorMetrics(ipsStandard, 7, 16).IndentWidth, 7);
        QCOMPARE(CalcInspectorMetrics(ipsFlat, 7, 16).IndentWidth, 15);
        QCOMPARE(CalcInspectorMetrics(ipsRaised, 7, 16).IndentWidth, 14);
        QCOMPARE(CalcInspectorMetrics(ipsRaised, 7, 16).RowHeight, 17);
    }

    void hitZones_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("row");
        // Standard look, indent 8, rows 18 high, divider at 100; row 1 has children, row 2
        // is a category.
        QTest::newRow("divider, 2 pixels off") << QPoint(102, 5) << int(ihDivider) << -1;
        // y 18 is the boundary between row 0 (0..17) and row 1.
        QTest::newRow("divider between rows") << QPoint(98, 18) << int(ihDivider) << -1;
        QTest::newRow("indent") << QPoint(3, 5) << int(ihIndent) << 0;
        // Row 1 has children, so at level 0 the left indent area acts as its expand button. Row 0
        // has no children, so the same place is plain indent.
        QTest::newRow("button") << QPoint(5, 20) << int(ihButton) << 1;
        QTest::newRow("caption") << QPoint(40, 5) << int(ihCaption) << 0;
        QTest::newRow("value") << QPoint(150, 5) << int(ihValue) << 0;
        // A category row's caption covers the value side too, so x 150 still hits its caption.
        QTest::newRow("category reaches across") << QPoint(150, 40) << int(ihCaption) << 2;
        // Three rows of 18 end at y 54, so y 60 is below every row.
        QTest::newRow("below the rows") << QPoint(40, 60) << int(ihNowhere) << -1;
        QTest::newRow("outside") << QPoint(-1, 5) << int(ihOutside) << -1;
    }
    void hitZones()
    {
        QFETCH(QPoint, point);
        TksInspectorGeometry g;
        g.IndentWidth = 8;
        g.RowHeight = 18;
        g.DividerPos = 100;
        g.ClientWidth = 200;
        const TksInspectorHit hit = CalcInspectorHitZone(
            g, QSize(200, 150), 3, point, [](int pos, int &level, bool &children, bool &cat) {
                level = 0;
                children = pos == 1;
                cat = pos == 2;
            });
        QTEST(int(hit.Zone), "zone");
        QTEST(hit.RowPos, "row");
    }

    void rowCells()
    {
        TksInspectorGeometry g;
        g.Style = ipsStandard;
        g.IndentWidth = 8;
        g.RowHeight = 18;
        g.DividerPos = 100;
        g.ClientWidth = 200;
        // The arguments are row position 2, level 1, has children and not a category. The row
        // starts at 2 * 18 = 36, and the indent for level 1 is 2 * 8 + 2 = 18 wide, ending in the
        // 8-pixel button at x 10..17. The caption runs from 18 to the divider's left (99), and in
        // the standard look the value starts at 102.
        TksInspectorRowRects r = CalcInspectorRowRects(g, 2, 1, true, false);
        QCOMPARE(r.Row, QRect(0, 36, 200, 18));
        QCOMPARE(r.Indent.width(), 2 * 8 + 2);
        QCOMPARE(r.Button, QRect(10, 36, 8, 18));
        QCOMPARE(r.Caption.left(), 18);
        QCOMPARE(r.Caption.right(), 99);
        QCOMPARE(r.Value.left(), 102);
        g.Style = ipsFlat;
        // In the flat look, a level-0 row with no children has an 8-wide indent and no button, and
        // its value starts at 101.
        r = CalcInspectorRowRects(g, 0, 0, false, false);
        QCOMPARE(r.Indent.width(), 8);
        QVERIFY(r.Button.isEmpty());
        QCOMPARE(r.Value.left(), 101);
        // A category row has no value cell; its caption runs to the client's last column, 199.
        r = CalcInspectorRowRects(g, 0, 0, false, true);
        QVERIFY(r.Value.isEmpty());
        QCOMPARE(r.Caption.right(), 199);
    }

    void dividerLimitsAndProportion()
    {
        TForm f(3, QSize(300, 200));
        TCustomksInspector *g = f.grid;
        const int client = g->viewport()->width();
        // The divider stays 30 pixels away from either side of the viewport.
        g->SetDividerPos(0);
        QCOMPARE(g->DividerPos(), 30);
        g->SetDividerPos(10000);
        QCOMPARE(g->DividerPos(), client - 30);
        // With the proportion option on, as it is by default, a divider at 100 when the grid is
        // 300 wide moves to 200 when the grid is 600 wide.
        g->SetDividerPos(100);
        f.form.resize(600, 200);
        g->resize(600, 200);
        QCOMPARE(g->DividerPos(), 200);
        // With the option off, a resize keeps the position and only re-clamps it when it falls
        // within 30 of the new right edge.
        g->SetOptions(g->Options() & ~TksInspectorOptions(ioKeepDividerProportion));
        g->resize(300, 200);
        QCOMPARE(g->DividerPos(), 200);
        g->resize(150, 200);
        QCOMPARE(g->DividerPos(), g->viewport()->width() - 30);
    }

    void dividerSetBeforeShowing()
    {
        QWidget form;
        auto *grid = new TksInspector(&form);
        grid->setGeometry(0, 0, 300, 200);
        // A position set before the grid is shown is not rescaled by the first show.
        grid->SetDividerPos(120);
        QCOMPARE(grid->DividerPos(), 120);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(grid->DividerPos(), 120);
    }

    void lookColours()
    {
        TForm f;
        TCustomksInspector *g = f.grid;
        QCOMPARE(g->Color(), clBtnFace);
        QCOMPARE(g->ValueColor(), clNavy);
        // A grid colour set by the user survives a change of look, while the background and value
        // colours follow the look.
        g->SetGridColor(clRed);
        g->SetPaintStyle(ipsFlat);
        QCOMPARE(g->Color(), clWindow);
        QCOMPARE(g->GridColor(), clRed); // set by the user, kept
        QCOMPARE(g->ValueColor(), clWindowText);
        g->SetPaintStyle(ipsRaised);
        QCOMPARE(g->Color(), clBtnFace);
        QCOMPARE(g->ValueColor(), clNavy);
    }

    void keysAtTheEnds()
    {
        TForm f(30);
        TCustomksInspector *g = f.grid;
        // Editing is switched off, so the keys reach the grid rather than an in-place editor.
        g->SetOptions(g->Options() & ~TksInspectorOptions(ioEditing));
        g->setFocus();
        g->SetFocusedIndex(0);
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->FocusedIndex(), 0);
        // PageDown moves the focus by FullRows; Ctrl+PageDown goes to the last row (29) and
        // scrolls it into the last full place.
        QTest::keyClick(g, Qt::Key_PageDown);
        QCOMPARE(g->FocusedIndex(), g->FullRows());
        QTest::keyClick(g, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(g->FocusedIndex(), 29);
        QCOMPARE(g->TopIndex(), 30 - g->FullRows());
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->FocusedIndex(), 29);
        QTest::keyClick(g, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(g->FocusedIndex(), 0);
        QCOMPARE(g->TopIndex(), 0);
    }

    void categoriesAndKeypad()
    {
        TForm f;
        BuildTree(f);
        TCustomksInspector *g = f.grid;
        g->setFocus();
        auto *b = f.Row("B");
        // On a category row, Left expands and Right collapses.
        b->SetIsCategory(true);
        g->SetFocusedNode(b->Node());
        QTest::keyClick(g, Qt::Key_Left);
        QVERIFY(b->Node()->Expanded());
        QTest::keyClick(g, Qt::Key_Right);
        QVERIFY(!b->Node()->Expanded());
        // On other rows the grid does nothing with Left and Right.
        auto *a = f.Row("A");
        a->SetIsCategory(false);
        g->SetFocusedNode(f.Row("B")->Node());
        b->SetIsCategory(false);
        QTest::keyClick(g, Qt::Key_Left);
        QVERIFY(!b->Node()->Expanded());
        // Ctrl with keypad * expands B and its descendants (B2 too); keypad - collapses B and
        // keypad + expands it.
        QTest::keyClick(g, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(b->Node()->Expanded() && f.Row("B2")->Node()->Expanded());
        QTest::keyClick(g, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(!b->Node()->Expanded());
        QTest::keyClick(g, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(b->Node()->Expanded());
    }

    void collapsingTakesTheFocus()
    {
        TForm f;
        BuildTree(f);
        f.Row("B")->Node()->Expand(true);
        f.grid->SetFocusedNode(f.Row("B21")->Node());
        QList<TksInspectorNode *> changes;
        f.grid->OnChangeNode = [&](QObject *, TksInspectorNode *, TksInspectorNode *now) { changes << now; };
        // Collapsing B hides the focused B21, so the focus moves to B and OnChangeNode fires once,
        // with B as the new node.
        f.Row("B")->Node()->SetExpanded(false);
        QCOMPARE(f.Focused(), QStringLiteral("B"));
        QCOMPARE(changes, (QList<TksInspectorNode *> {f.Row("B")->Node()}));
    }

    void focusingScrollsAndClamps()
    {
        TForm f(50);
        // Focusing row 40 scrolls just enough to make it the bottom full row: top = 40 - FullRows
        // + 1.
        f.grid->SetFocusedIndex(40);
        QCOMPARE(f.grid->TopIndex(), 40 - f.grid->FullRows() + 1);
        // Focus indexes are clamped to 0..49, and focusing row 0 scrolls back to the top.
        f.grid->SetFocusedIndex(500);
        QCOMPARE(f.grid->FocusedIndex(), 49);
        f.grid->SetFocusedIndex(-5);
        QCOMPARE(f.grid->FocusedIndex(), 0);
        QCOMPARE(f.grid->TopIndex(), 0);
    }

    void wheelScrollsTwoRows_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("top");
        // Each wheel event moves two rows, whatever its size: one notch down and a small touchpad
        // step both take the top from 10 to 12. Three notches up take it to 8, not 4.
        QTest::newRow("one notch down") << -120 << 12;
        QTest::newRow("a small touchpad step down") << -8 << 12;
        QTest::newRow("three notches up") << 360 << 8;
    }
    void wheelScrollsTwoRows()
    {
        QFETCH(int, delta);
        TForm f(60);
        f.grid->SetTopIndex(10);
        QWheelEvent wheel(QPointF(20, 20), f.grid->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.grid->viewport(), &wheel);
        QTEST(f.grid->TopIndex(), "top");
    }

    void mouseButtonsAndDivider()
    {
        TForm f;
        BuildTree(f);
        TCustomksInspector *g = f.grid;
        auto *b = f.Row("B");
        const TksInspectorRowRects r = g->NodeRects(b->Node());
        // A click on B's button expands B and also focuses it; a double click on the caption
        // collapses it again.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.Button.center());
        QVERIFY(b->Node()->Expanded());
        QCOMPARE(f.Focused(), QStringLiteral("B"));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.Caption.center());
        QVERIFY(!b->Node()->Expanded());

        int moved = 0;
        g->OnDividerMoved = [&](QObject *) { ++moved; };
        const int y = g->NodeRects(f.Row("A")->Node()).Row.center().y();
        // A press 2 pixels right of the divider starts sizing. The divider starts at 150 here and
        // stays there while the mouse moves.
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, QPoint(g->DividerPos() + 2, y));
        QCOMPARE(g->State(), isSizing);
        QTest::mouseMove(g->viewport(), QPoint(5, y));
        QCOMPARE(g->DividerPos(), 150); // not live: only the line moves
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, QPoint(5, y));
        // The release at x 5 sets the divider, clamped to the 30-pixel minimum. OnDividerMoved
        // fires once, on the release.
        QCOMPARE(g->DividerPos(), 30);
        QCOMPARE(moved, 1);
        QCOMPARE(g->State(), isIdle);

        // Esc while sizing puts the divider back.
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, QPoint(g->DividerPos(), y));
        QTest::mouseMove(g->viewport(), QPoint(120, y));
        QTest::keyClick(g, Qt::Key_Escape);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, QPoint(120, y));
        QCOMPARE(g->DividerPos(), 30);

        // A press below the rows focuses the last listed row.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(60, g->viewport()->height() - 3));
        QCOMPARE(f.Focused(), QStringLiteral("C"));
    }

    void dropModeByHeight_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("mode");
        // For an 18-pixel row, the upper quarter (4.5 pixels) is y 0..4 and means before, the
        // lower quarter is y 14..17 and means after, and y 5..13 in between means child. y 18 lies
        // outside the row.
        QTest::newRow("top pixel") << 0 << int(idmBefore);
        QTest::newRow("last of the upper quarter") << 4 << int(idmBefore);
        QTest::newRow("first of the middle") << 5 << int(idmChild);
        QTest::newRow("last of the middle") << 13 << int(idmChild);
        QTest::newRow("first of the lower quarter") << 14 << int(idmAfter);
        QTest::newRow("bottom pixel") << 17 << int(idmAfter);
        QTest::newRow("outside") << 18 << int(idmNone);
    }
    void dropModeByHeight()
    {
        QFETCH(int, y);
        QFETCH(int, mode);
        QCOMPARE(int(CalcInspectorDropMode(y, 18)), mode);
    }

    void rowDrags_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target"); // empty: below the last row
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("tree"); // empty: refused, nothing moves
        // A "where" of -1, 0 or 1 picks a point near the top, in the middle, or near the bottom of
        // the target row; see RowPoint.
        QTest::newRow("before the first root") << "C"
                                               << "A" << -1 << "C A B(B1 B2(B21))";
        QTest::newRow("onto a row") << "A"
                                    << "C" << 0 << "B(B1 B2(B21)) C(A)";
        // A drop after B, which is expanded and has children, places A as the next root after B,
        // not as B's first child.
        QTest::newRow("after a row with children") << "A"
                                                   << "B" << 1 << "B(B1 B2(B21)) A C";
        QTest::newRow("a grandchild onto a root") << "B21"
                                                  << "A" << 0 << "A(B21) B(B1 B2) C";
        QTest::newRow("before its own sibling") << "B2"
                                                << "B1" << -1 << "A B(B2(B21) B1) C";
        // Dropping B2 after B1 puts it back where it was; this still counts as a drop.
        QTest::newRow("after the row before it") << "B2"
                                                 << "B1" << 1 << "A B(B1 B2(B21)) C";
        QTest::newRow("below the last row") << "B1"
                                            << "" << 0 << "A B(B2(B21)) C B1";
        // Drops onto the dragged row itself or into its own subtree are refused and leave the tree
        // unchanged.
        QTest::newRow("onto its own child") << "B"
                                            << "B1" << 0 << "";
        QTest::newRow("after its own grandchild") << "B"
                                                  << "B21" << 1 << "";
        QTest::newRow("onto itself") << "B2"
                                     << "B2" << 0 << "";
    }
    void rowDrags()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, where);
        QFETCH(QString, tree);
        TForm f;
        BuildTree(f);
        TCustomksInspector *g = f.grid;
        // Rows are dragged only in automatic drag mode; in the default mode a press and move
        // selects rows, as manualDragModeSelects shows.
        g->SetDragMode(ksInspector::dmAutomatic);
        f.Row("B")->Node()->Expand(true);
        const QString before = TreeText(f.grid);
        int dropped = 0;
        g->OnNodeDropped = [&](QObject *, TksInspectorNode *) { ++dropped; };

        TksInspectorRow *row = f.Row(source);
        const QPoint from = RowPoint(g, row, 0);
        const QPoint to = target.isEmpty() ? QPoint(from.x(), g->viewport()->height() - 3)
                                           : RowPoint(g, f.Row(target), where);
        SendMouse(g->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A move of 6 pixels passes the 5-pixel threshold and starts the drag.
        SendMouse(g->viewport(), QEvent::MouseMove, from + QPoint(6, 0), Qt::LeftButton);
        QCOMPARE(g->State(), isDragging);
        QCOMPARE(g->DraggedNode(), row->Node());
        SendMouse(g->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
        // The drop target's mode is idmNone exactly for the refused cases.
        QCOMPARE(g->DropTarget().Mode == idmNone, tree.isEmpty());
        SendMouse(g->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        QCOMPARE(g->State(), isIdle);
        QCOMPARE(TreeText(f.grid), tree.isEmpty() ? before : tree);
        // OnNodeDropped fires once for each accepted drop and not at all for a refused one.
        QCOMPARE(dropped, tree.isEmpty() ? 0 : 1);
        if (!tree.isEmpty()) {
            // The dropped row is focused and in sight.
            QCOMPARE(f.Focused(), source);
            QVERIFY(g->VisibleIndexOf(row->Node()) >= 0);
        }
    }

    void dragStartsPastFivePixelsAndEscGivesUp()
    {
        TForm f;
        BuildTree(f);
        TCustomksInspectorControl *g = f.grid;
        g->SetDragMode(ksInspector::dmAutomatic);
        // The row order is kept as data, so the test can show that a cancelled drag changes none
        // of it.
        const QByteArray data = g->Data();
        const QPoint from = RowPoint(g, f.Row("A"), 0);
        SendMouse(g->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // 5 pixels on each axis does not pass the threshold: the grid is still selecting and has
        // no drag image. 6 pixels down does start the drag.
        SendMouse(g->viewport(), QEvent::MouseMove, from + QPoint(5, -5), Qt::LeftButton);
        QCOMPARE(g->State(), isSelecting);
        QVERIFY(g->DragImageRect().isEmpty());
        SendMouse(g->viewport(), QEvent::MouseMove, from + QPoint(0, 6), Qt::LeftButton);
        QCOMPARE(g->State(), isDragging);
        // While a row is dragged, the in-place editor is closed.
        QVERIFY(!g->EditedNode());
        // The image is the strip of the row, its place under the pointer kept.
        QCOMPARE(g->DragImageRect().size(), QSize(g->DividerPos() + 32, g->RowHeight()));
        QCOMPARE(g->DragImageRect().top(), g->NodeRects(f.Row("A")->Node()).Row.top() + 6);

        SendMouse(g->viewport(), QEvent::MouseMove, RowPoint(g, f.Row("C"), 0), Qt::LeftButton);
        QCOMPARE(g->DropTarget().Node, f.Row("C")->Node());
        // Esc ends the drag: the grid is idle again, the image is gone, and the later release
        // moves nothing.
        QTest::keyClick(g, Qt::Key_Escape);
        QCOMPARE(g->State(), isIdle);
        QVERIFY(g->DragImageRect().isEmpty());
        SendMouse(g->viewport(), QEvent::MouseButtonRelease, RowPoint(g, f.Row("C"), 0), Qt::NoButton);
        QCOMPARE(TreeText(g), QStringLiteral("A B(B1 B2(B21)) C"));
        QCOMPARE(g->Data(), data);
        // The editor comes back on the row.
        QCOMPARE(g->EditedNode(), f.Row("A")->Node());
    }

    void droppedOrderIsStored()
    {
        TForm f;
        BuildTree(f);
        TCustomksInspectorControl *g = f.grid;
        g->SetDragMode(ksInspector::dmAutomatic);
        const QPoint from = RowPoint(g, f.Row("C"), 0);
        SendMouse(g->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A 10-pixel move up passes the threshold; the drop onto A's middle makes C a child of A.
        SendMouse(g->viewport(), QEvent::MouseMove, from - QPoint(0, 10), Qt::LeftButton);
        SendMouse(g->viewport(), QEvent::MouseMove, RowPoint(g, f.Row("A"), 0), Qt::LeftButton);
        SendMouse(g->viewport(), QEvent::MouseButtonRelease, RowPoint(g, f.Row("A"), 0), Qt::NoButton);
        QCOMPARE(TreeText(g), QStringLiteral("A(C) B(B1 B2(B21))"));

        TForm copy;
        BuildTree(copy);
        // Applying the stored data to a grid built with the same rows gives the same tree, with A
        // expanded as it is after the drop.
        QVERIFY(copy.grid->ApplyRowOrder(g->Data()));
        QCOMPARE(TreeText(copy.grid), QStringLiteral("A(C) B(B1 B2(B21))"));
        QVERIFY(copy.Row("A")->Node()->Expanded());
    }

    void manualDragModeSelects()
    {
        TForm f;
        BuildTree(f);
        TCustomksInspector *g = f.grid;
        bool refused = false;
        // The hook's Accept is set to false on every call. In selecting mode it is never asked; in
        // automatic mode it turns an allowed drop into idmNone.
        g->OnDragOver
            = [&](QObject *, TksInspectorNode *, TksInspectorNode *, TksInspectorDropMode, bool &Accept) {
                  Accept = false;
                  refused = true;
              };
        const QPoint from = RowPoint(g, f.Row("A"), 0);
        SendMouse(g->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        // In the default drag mode, moving with the button held selects: the focus follows the
        // pointer to C and no drag starts.
        SendMouse(g->viewport(), QEvent::MouseMove, RowPoint(g, f.Row("C"), 0), Qt::LeftButton);
        QCOMPARE(g->State(), isSelecting);
        QCOMPARE(f.Focused(), QStringLiteral("C"));
        SendMouse(g->viewport(), QEvent::MouseButtonRelease, RowPoint(g, f.Row("C"), 0), Qt::NoButton);

        // The hook refuses a drop the tree would allow.
        g->SetDragMode(ksInspector::dmAutomatic);
        SendMouse(g->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        SendMouse(g->viewport(), QEvent::MouseMove, RowPoint(g, f.Row("C"), 0), Qt::LeftButton);
        QCOMPARE(g->State(), isDragging);
        QVERIFY(refused);
        QCOMPARE(g->DropTarget().Mode, idmNone);
        SendMouse(g->viewport(), QEvent::MouseButtonRelease, RowPoint(g, f.Row("C"), 0), Qt::NoButton);
        QCOMPARE(TreeText(f.grid), QStringLiteral("A B(B1 B2(B21)) C"));
    }

    void accessibleTree()
    {
        TForm f;
        BuildTree(f);
        static_cast<TksInspectorTextRow *>(f.Row("B1"))->SetText(QStringLiteral("b one"));
        QList<std::pair<QAccessible::Event, int>> events;
        // Events from the grid are recorded as type and child index, so the checks below can look
        // for them.
        SetAccessibleEventSink([&](QAccessibleEvent *e) {
            if (e->object() == f.grid)
                events.append({e->type(), e->child()});
        });
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(f.grid);
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Tree);
        // The listed rows first, in order; the grid's own child widgets after them.
        QVERIFY(tree->childCount() >= 3);
        // B is child 1, after A, because the listed rows come first in their listed order.
        QAccessibleInterface *b = tree->child(1);
        QCOMPARE(b->role(), QAccessible::TreeItem);
        QCOMPARE(b->text(QAccessible::Name), QStringLiteral("B"));
        QVERIFY(b->state().expandable && b->state().collapsed && !b->state().expanded);
        // An item's rectangle is its row's rectangle in screen coordinates, and childAt at its
        // centre finds the same item.
        QCOMPARE(b->rect().topLeft(),
            f.grid->viewport()->mapToGlobal(f.grid->NodeRects(f.Row("B")->Node()).Row.topLeft()));
        QCOMPARE(tree->childAt(b->rect().center().x(), b->rect().center().y()), b);

        // Expanding lists B's children after it, and tells the readers.
        b->actionInterface()->doAction(QStringLiteral("expand"));
        QVERIFY(f.Row("B")->Node()->Expanded());
        QVERIFY(b->state().expanded);
        QVERIFY(events.contains({QAccessible::ObjectReorder, -1}));
        QAccessibleInterface *b1 = tree->child(2);
        QCOMPARE(b1->text(QAccessible::Name), QStringLiteral("B1"));
        // A row's value text is the item's Value, and a row without children offers no collapse
        // action.
        QCOMPARE(b1->text(QAccessible::Value), QStringLiteral("b one"));
        QVERIFY(!b1->state().expandable);
        QVERIFY(!b1->actionInterface()->actionNames().contains(QStringLiteral("collapse")));

        // Pressing a row focuses it, and the focus event names its index.
        f.grid->setFocus();
        events.clear();
        // The press action focuses and selects B1 only. The Focus event names B1's listed index,
        // 2.
        b1->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.Focused(), QStringLiteral("B1"));
        QVERIFY(b1->state().focused && b1->state().selected);
        QVERIFY(!b->state().selected);
        QVERIFY(events.contains({QAccessible::Focus, 2}));

        // A row gone takes its item with it.
        delete f.Row("B1");
        // After its row is deleted, the old item is either invalid or no longer among the tree's
        // children.
        QVERIFY(!b1->isValid() || tree->indexOfChild(b1) < 0);
        SetAccessibleEventSink({});
    }

    void editingCommitsAndCancels()
    {
        TForm f(5);
        TCustomksInspector *g = f.grid;
        auto *row2 = static_cast<TksInspectorTextRow *>(f.Row("Row 2"));
        int edited = 0;
        f.grid->OnEdited = [&](QObject *, TksInspectorNode *, TksInspectorRow *) { ++edited; };
        // A click in the value cell focuses Row 2 and opens the text editor loaded with its value,
        // one pixel shorter than the row.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, f.CellCenter(row2, true));
        auto *editor = qobject_cast<TksInplaceTextEdit *>(g->Editor());
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(g->EditedNode(), row2->Node());
        QCOMPARE(editor->Text(), QStringLiteral("value 2"));
        QCOMPARE(editor->geometry().height(), g->RowHeight() - 1);
        // Esc reloads what the row holds.
        editor->LineEdit()->selectAll();
        QTest::keyClicks(editor->LineEdit(), QStringLiteral("typed"));
        QTest::keyClick(editor->LineEdit(), Qt::Key_Escape);
        QCOMPARE(editor->Text(), QStringLiteral("value 2"));
        QVERIFY(!editor->Modified());
        // Down commits, moves, and opens the editor on the next row.
        editor->LineEdit()->selectAll();
        QTest::keyClicks(editor->LineEdit(), QStringLiteral("new"));
        // Down posts the text to the row, fires OnEdited once, focuses Row 3 and reloads the same
        // editor with "value 3", keeping the keyboard focus in the line edit.
        QTest::keyClick(editor->LineEdit(), Qt::Key_Down);
        QCOMPARE(row2->Text(), QStringLiteral("new"));
        QCOMPARE(edited, 1);
        QCOMPARE(f.Focused(), QStringLiteral("Row 3"));
        QCOMPARE(editor->Text(), QStringLiteral("value 3"));
        QVERIFY(editor->LineEdit()->hasFocus());
        // Up on the first row commits without moving.
        g->SetFocusedIndex(0);
        g->ShowEditor();
        editor->setFocus();
        QTest::keyClicks(editor->LineEdit(), QStringLiteral("!"));
        // Up on the first row posts the text but stays there, because there is no row above; the
        // appended "!" reaches the row.
        QTest::keyClick(editor->LineEdit(), Qt::Key_Up);
        QCOMPARE(f.Focused(), QStringLiteral("Row 1"));
        QVERIFY(static_cast<TksInspectorTextRow *>(f.Row("Row 1"))->Text().endsWith(u'!'));
        QCOMPARE(edited, 2);
    }

    void refusedCommitKeepsTheEditor()
    {
        TForm f(3);
        auto *row1 = static_cast<TksInspectorTextRow *>(f.Row("Row 1"));
        // The handler refuses empty text by setting the error message and the failed flag.
        row1->OnValidate = [](QObject *, QString &text, QString &error, bool &failed) {
            if (text.isEmpty()) {
                error = QStringLiteral("A value is needed");
                failed = true;
            }
        };
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.CellCenter(row1, true));
        auto *editor = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        editor->LineEdit()->selectAll();
        QTest::keyClick(editor->LineEdit(), Qt::Key_Delete);
        // The refused post passes the error to the application's handler and leaves everything as
        // it was: Row 1 keeps the focus and its old text, and the editor stays open with its
        // changes.
        QTest::keyClick(editor->LineEdit(), Qt::Key_Down);
        QCOMPARE(ErrorShown, QStringLiteral("A value is needed"));
        QCOMPARE(f.Focused(), QStringLiteral("Row 1"));
        QCOMPARE(row1->Text(), QStringLiteral("value 1"));
        QVERIFY(editor->isVisible() && editor->Modified());
        // Called directly, PostEditor throws the validation error instead of going through the
        // handler.
        QVERIFY_THROWS_EXCEPTION(EksEditValidateError, f.grid->PostEditor());
    }

    void categoryRowsHaveNoEditor()
    {
        TForm f(2);
        f.Row("Row 1")->SetIsCategory(true);
        f.grid->setFocus();
        f.grid->SetFocusedIndex(0);
        // ShowEditor opens nothing on a category row.
        f.grid->ShowEditor();
        QCOMPARE(f.grid->EditedNode(), nullptr);
    }

    void typingOnTheGridStartsEditing()
    {
        TForm f(2);
        f.grid->setFocus();
        f.grid->SetFocusedIndex(1);
        f.grid->HideEditor();
        f.grid->setFocus();
        // A key typed on the grid opens the editor with that character (lower case, since no Shift
        // is held). The next key goes to the focused widget, which is now the editor.
        QTest::keyClick(f.grid, Qt::Key_X);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
        auto *editor = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        QVERIFY(editor);
        QCOMPARE(editor->Text(), QStringLiteral("xy"));
    }

    void rowsAreNamedAfterTheControl()
    {
        TForm f;
        auto *other = new TksInspectorTextRow(&f.form);
        // GridRow2 already belongs to another row on the form, so the grid skips it and names its
        // second row GridRow3.
        other->SetName(QStringLiteral("GridRow2"));
        auto *r1 = f.grid->AddRow();
        auto *r2 = f.grid->AddRow();
        QCOMPARE(r1->Name(), QStringLiteral("GridRow1"));
        QCOMPARE(r2->Name(), QStringLiteral("GridRow3"));
        // RowByName ignores case.
        QCOMPARE(f.grid->RowByName(QStringLiteral("gridrow3")), r2);
        // Renaming the control renames the grid's own rows to the new prefix, while the row
        // outside the grid keeps its name.
        f.grid->SetControlName(QStringLiteral("Props"));
        QCOMPARE(r1->Name(), QStringLiteral("PropsRow1"));
        QCOMPARE(f.grid->RowByName(QStringLiteral("PropsRow3")), r2);
        QCOMPARE(other->Name(), QStringLiteral("GridRow2"));
        // A row renamed by the user keeps its new name out of the names given to new rows.
        r1->SetName(QStringLiteral("PropsRow4"));
        // The next new row gets PropsRow5, not the freed PropsRow1 or the unused PropsRow2.
        QCOMPARE(f.grid->AddRow()->Name(), QStringLiteral("PropsRow5"));
        QCOMPARE(f.grid->RowByName(QStringLiteral("propsrow4")), r1);
        QCOMPARE(f.grid->RowByName(QStringLiteral("PropsRow1")), nullptr);

        // A control whose name cannot begin an identifier still names its rows.
        TForm g;
        // With this name, rows fall back to the bare prefix "Row", and lookup still ignores case.
        g.grid->setObjectName(QStringLiteral("my grid"));
        QCOMPARE(g.grid->AddRow()->Name(), QStringLiteral("Row1"));
        QCOMPARE(g.grid->RowByName(QStringLiteral("ROW1")), g.grid->Rows(0));
    }

    void assignRowsCopiesTreeAndValues()
    {
        TForm f;
        BuildTree(f);
        static_cast<TksInspectorTextRow *>(f.Row("B1"))->SetText(QStringLiteral("b1"));
        f.Row("B")->Node()->SetExpanded(true);
        TForm g;
        g.grid->setObjectName(QStringLiteral("Other"));
        // AssignRows copies all six rows with their tree, their values and B's expanded state into
        // a grid with a different name.
        g.grid->AssignRows(f.grid);
        QCOMPARE(g.grid->RowCount(), 6);
        QCOMPARE(g.Listed(), (QStringList {"A", "B", "B1", "B2", "C"}));
        QCOMPARE(static_cast<TksInspectorTextRow *>(g.Row("B1"))->Text(), QStringLiteral("b1"));
        QCOMPARE(g.Row("B21")->Node()->Parent(), g.Row("B2")->Node());
    }
};

QTEST_MAIN(tst_TCustomksInspector)
#include "tst_TCustomksInspector.moc"
