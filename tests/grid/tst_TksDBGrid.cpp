// The grid over a dataset: sorting by header clicks, grouping by dragging a header to the
// group panel and by GroupIndex, group rows, the summary footer and group footers, the grid
// filter, hit tests, in-place editing with the field's errors, inserting and deleting, and
// the focused row following the cursor.

#include "GridFixture.h"
#include "editors/ksTextEdits.h"
#include "grid/ksDBGrid.h"
#include "platform/Accessible.h"
#include "platform/Application.h"
#include "platform/Colors.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

// Each slot builds its own Fixture, so sorting, grouping, filters and edits never carry from one
// test to the next. The message box handler is global, and the fixture clears it when it is
// destroyed.
class tst_TksDBGrid : public QObject
{
    Q_OBJECT

private:
    // Owns the data, a 640x400 window and a grid on it with six columns in this order: FirstName,
    // City, State, ProductName, PurchaseDate, PaymentAmount. Visible indices 0 to 5 follow that
    // order until a test moves, hides or groups one.
    struct Fixture
    {
        // Declared before window, so it is destroyed after the window and after the grid, which
        // points at its data source.
        TGridSales data;
        QWidget window;
        TksDBGrid *grid;
        TksDBGridColumn *first, *city, *state, *amount, *product, *date;
        // The text of every message box the grid raised, in the order raised.
        QStringList messages;

        // Fill false gives a Sales table that is open but has no records.
        explicit Fixture(bool Fill = true)
        {
            if (Fill)
                data.FillStandard();
            window.resize(640, 400);
            grid = new TksDBGrid(&window);
            grid->setGeometry(0, 0, 640, 400);
            grid->SetKeyField(QStringLiteral("ID"));
            auto add = [&](const QMetaObject *cls, const char *field, const char *caption, int width) {
                TksDBGridColumn *c = grid->CreateColumn(cls);
                c->SetFieldName(QLatin1String(field));
                c->SetCaption(QLatin1String(caption));
                // Each column is named after its field, so a summary item's ColumnName
                // "PaymentAmount" finds the Amount column.
                c->SetName(QLatin1String(field));
                c->SetWidth(width);
                return c;
            };
            first = add(nullptr, "FirstName", "First Name", 90);
            city = add(nullptr, "City", "City", 100);
            state = add(nullptr, "State", "State", 50);
            product = add(&TksDBGridLookupColumn::staticMetaObject, "ProductName", "Product Name", 100);
            date = add(&TksDBGridDateColumn::staticMetaObject, "PurchaseDate", "Purchase Date", 100);
            amount = add(nullptr, "PaymentAmount", "Amount", 80);
            grid->SetDataSource(&data.Source);
            // Every dialog is recorded and answered Yes, so confirmations such as deleting a
            // record go ahead unless a test installs another handler.
            Application().SetMessageBoxHandler(
                [this](const QString &Text, const QString &, TMsgDlgType, int) {
                    messages << Text;
                    return int(mrYes);
                });
        }
        ~Fixture() { Application().SetMessageBoxHandler({}); }
        // Needed before mouse and keyboard input, which need a shown widget with real geometry.
        // Focus goes to the grid so that key clicks reach it.
        void Show()
        {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            grid->setFocus();
        }
        // Reads the column's text for each row top to bottom, so the list follows the sort and the
        // filter.
        QStringList Texts(TksDBGridColumn *Column)
        {
            QStringList r;
            for (int i = 0; i < grid->RowCount(); ++i)
                r << grid->CellText(i, Column);
            return r;
        }
        // HeaderRect is in grid coordinates, but mouse events go to the header's viewport, so its
        // centre is mapped there.
        QPoint HeaderPoint(TksDBGridColumn *Column)
        {
            return grid->Header()->mapFrom(grid, grid->HeaderRect(Column).center());
        }
        void ClickHeader(TksDBGridColumn *Column, Qt::KeyboardModifiers Mods = {})
        {
            QTest::mouseClick(grid->Header()->viewport(), Qt::LeftButton, Mods, HeaderPoint(Column));
        }
        // A drag through the widget under the pointer, as the header and panel follow it.
        void DragHeaderTo(TksDBGridColumn *Column, QWidget *Target, const QPoint &At)
        {
            QWidget *header = grid->Header()->viewport();
            const QPoint from = HeaderPoint(Column);
            QTest::mousePress(header, Qt::LeftButton, {}, from);
            // A short move first starts the drag while the pointer is still at the header, before
            // it jumps to the target.
            QTest::mouseMove(header, from + QPoint(10, 5));
            // The header took the press, so it receives every later move and the release even over
            // another widget. The target point is therefore carried through global coordinates
            // into the header viewport.
            const QPoint to = header->mapFromGlobal(Target->mapToGlobal(At));
            QTest::mouseMove(header, to);
            QTest::mouseRelease(header, Qt::LeftButton, {}, to);
        }
        // The centre of a cell in viewport coordinates, where mouse events on rows are delivered.
        QPoint CellPoint(int Row, TksDBGridColumn *Column)
        {
            return grid->viewport()->mapFrom(grid, grid->CellRect(Row, Column).center());
        }
    };

private slots:
    void accessibleTable()
    {
        Fixture f;
        f.Show();
        QList<std::pair<QAccessible::Event, int>> events;
        SetAccessibleEventSink([&](QAccessibleEvent *e) {
            if (e->object() == f.grid)
                events.append({e->type(), e->child()});
        });
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(f.grid);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        // Cells row by row: six columns to a row.
        QAccessibleInterface *bobCity = table->child(6 + 1);
        QCOMPARE(bobCity->role(), QAccessible::Cell);
        QCOMPARE(bobCity->text(QAccessible::Name), QStringLiteral("City"));
        QCOMPARE(bobCity->text(QAccessible::Value), QStringLiteral("New York"));
        QCOMPARE(table->child(6 + 5)->text(QAccessible::Value), f.grid->CellText(1, f.amount));
        // Accessible rects are in screen coordinates, so the grid-relative CellRect is mapped to
        // global before comparing.
        QCOMPARE(bobCity->rect().topLeft(), f.grid->mapToGlobal(f.grid->CellRect(1, f.city).topLeft()));
        QCOMPARE(table->indexOfChild(bobCity), 7);
        QVERIFY(!bobCity->state().focused);

        // Pressing a cell focuses it; the focus event names it.
        events.clear();
        bobCity->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.grid->FocusedRow(), 1);
        QCOMPARE(f.grid->FocusedColumn(), f.city);
        QVERIFY(bobCity->state().focused && bobCity->state().selected);
        // child(6) is bob's First Name cell: the whole focused row reads as selected, but only the
        // pressed cell reads as focused.
        QVERIFY(!table->child(6)->state().focused && table->child(6)->state().selected);
        QVERIFY(events.contains({QAccessible::Focus, 7}));

        // Moving by keyboard tells the readers too.
        events.clear();
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.grid->FocusedRow(), 2);
        // Down goes to row 2, Cid, and keeps the City column, so the event names child 6 * 2 + 1 =
        // 13.
        QVERIFY(events.contains({QAccessible::Focus, 6 * 2 + 1}));
        QVERIFY(table->child(6 * 2 + 1)->state().focused);
        // The sink is global and its lambda captures this test's locals, so it must be cleared
        // before they go out of scope.
        SetAccessibleEventSink({});
    }

    void showsRecordsInDatasetOrder()
    {
        Fixture f;
        f.Show();
        QCOMPARE(f.grid->RowCount(), 8);
        QCOMPARE(f.Texts(f.first).mid(0, 3), QStringList({"Ann", "bob", "Cid"}));
        QCOMPARE(f.grid->CellText(0, f.product), QStringLiteral("Lamp"));
        // Dates show as month/day/year without leading zeros: 2020-01-05 becomes 1/5/2020.
        QCOMPARE(f.grid->CellText(0, f.date), QStringLiteral("1/5/2020"));
        // The item model matches the display: eight records by six columns, and index (1, 0) is
        // the second record's first name.
        QCOMPARE(f.grid->Model()->rowCount(), 8);
        QCOMPARE(f.grid->Model()->columnCount(), 6);
        QCOMPARE(f.grid->Header()->count(), 6);
        QCOMPARE(f.grid->Model()->index(1, 0).data().toString(), QStringLiteral("bob"));
        // With no sort and no grouping the order is the identity, so rows follow the dataset.
        QVERIFY(f.grid->Order().Identity);
    }

    void headerClicksSort()
    {
        Fixture f;
        f.Show();
        f.ClickHeader(f.first);
        QCOMPARE(f.first->Sorted(), csUp);
        // Case is ignored, so dora falls between Cid and Eve. For names that differ only in case
        // the capitalised one comes first: Ann (record 1) before ann (record 7), Bob (record 6)
        // before bob (record 2).
        QCOMPARE(f.Texts(f.first), QStringList({"Ann", "ann", "Bob", "bob", "Cid", "dora", "Eve", "Finn"}));
        f.ClickHeader(f.first);
        QCOMPARE(f.first->Sorted(), csDown);
        // A second click on the same header reverses the order.
        QCOMPARE(f.Texts(f.first).first(), QStringLiteral("Finn"));
        // A plain click on another column replaces the sort; Shift adds to it.
        f.ClickHeader(f.state);
        QCOMPARE(f.first->Sorted(), csNone);
        QCOMPARE(f.grid->SortedColumns(), QList<TksDBGridColumn *>({f.state}));
        // Shift extends the sort only once edgoMultiSort is set.
        f.grid->SetOptionsBehavior(f.grid->OptionsBehavior() | edgoMultiSort);
        f.ClickHeader(f.first, Qt::ShiftModifier);
        QCOMPARE(f.grid->SortedColumns(), QList<TksDBGridColumn *>({f.state, f.first}));
        QCOMPARE(f.first->SortIndex(), 1);
        // State first, then name within each state: GA gives ann, Cid; IL gives Ann, Eve, Finn; NY
        // gives Bob, bob, dora. First Name, added second, has SortIndex 1.
        QCOMPARE(f.Texts(f.first), QStringList({"ann", "Cid", "Ann", "Eve", "Finn", "Bob", "bob", "dora"}));
        // Ctrl takes a column out of the sort.
        f.ClickHeader(f.state, Qt::ControlModifier);
        QCOMPARE(f.grid->SortedColumns(), QList<TksDBGridColumn *>({f.first}));
        // Without edgoAutoSort a click does nothing.
        f.grid->SetOptionsBehavior(f.grid->OptionsBehavior() & ~TksGridOptionsBehavior(edgoAutoSort));
        f.ClickHeader(f.city);
        QCOMPARE(f.city->Sorted(), csNone);
    }

    void sortedPropertyFollowsMultiSort()
    {
        Fixture f;
        // Without multi-sort, setting one column's Sorted clears another's, even before the grid
        // is shown.
        f.state->SetSorted(csUp);
        f.first->SetSorted(csDown);
        QCOMPARE(f.state->Sorted(), csNone);
        f.grid->SetOptionsBehavior(f.grid->OptionsBehavior() | edgoMultiSort);
        f.state->SetSorted(csUp);
        // With multi-sort, a column sorted later is appended after those already sorted.
        QCOMPARE(f.grid->SortedColumns(), QList<TksDBGridColumn *>({f.first, f.state}));
        // Without edgoLoadAllRecords the grid does not order records itself.
        f.grid->SetOptionsDB(f.grid->OptionsDB() & ~TksGridOptionsDB(edgoLoadAllRecords));
        QVERIFY(f.grid->Order().Identity);
        // The same switch makes the grid refuse to sort or group the column.
        QVERIFY(!f.grid->CanSortColumn(f.first));
        QVERIFY(!f.grid->CanGroupColumn(f.first));
    }

    void dragToGroupPanelGroups()
    {
        Fixture f;
        f.grid->SetShowGroupPanel(true);
        f.Show();
        QVERIFY(f.grid->GroupPanel()->isVisible());
        // The point (40, 15) lies inside the group panel.
        f.DragHeaderTo(f.state, f.grid->GroupPanel(), QPoint(40, 15));
        // Grouping sorts the column ascending and takes it out of the visible columns and the
        // header (6 columns to 5). It also reduces the view to one group row per state: GA, IL,
        // NY.
        QCOMPARE(f.state->GroupIndex(), 0);
        QCOMPARE(f.state->Sorted(), csUp);
        QVERIFY(!f.grid->VisibleColumns().contains(f.state));
        QCOMPARE(f.grid->Header()->count(), 5);
        QCOMPARE(f.grid->RowCount(), 3);
        QCOMPARE(f.grid->Row(0).Kind, rkGroup);
        QCOMPARE(f.grid->GroupRowText(0), QStringLiteral("State : GA"));
        // One grouping level shifts the row content 16 pixels to the right.
        QCOMPARE(f.grid->Layout().ContentLeft, 16);
        // Dragging the group button back to the header ungroups and shows the column there.
        const QPoint button = f.grid->GroupPanel()->mapFrom(f.grid, f.grid->GroupPanelButtonRect(0).center());
        QWidget *panel = f.grid->GroupPanel();
        QTest::mousePress(panel, Qt::LeftButton, {}, button);
        QTest::mouseMove(panel, button + QPoint(12, 4));
        // First Name is 90 wide, so 30 pixels left of its centre is about x = 15, its left half.
        // The drop therefore puts State before it, as the first visible column.
        const QPoint header = panel->mapFromGlobal(
            f.grid->Header()->viewport()->mapToGlobal(f.HeaderPoint(f.first) - QPoint(30, 0)));
        QTest::mouseMove(panel, header);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, header);
        QCOMPARE(f.state->GroupIndex(), -1);
        QCOMPARE(f.grid->VisibleColumns().first(), f.state);
        QCOMPARE(f.grid->RowCount(), 8);
    }

    void dragWithinHeaderMovesColumn()
    {
        Fixture f;
        f.Show();
        // Three pixels inside City's left edge, so the dropped column goes before City.
        const QPoint at = f.grid->Header()->viewport()->mapFrom(
            f.grid, f.grid->HeaderRect(f.city).topLeft() + QPoint(3, 5));
        f.DragHeaderTo(f.amount, f.grid->Header()->viewport(), at);
        // Amount moves from index 5 to 1, and City moves to 2.
        QCOMPARE(f.grid->VisibleColumns().indexOf(f.amount), 1);
        QCOMPARE(f.grid->VisibleColumns().indexOf(f.city), 2);
        // Escape during a drag leaves everything where it was.
        QWidget *header = f.grid->Header()->viewport();
        const QPoint from = f.HeaderPoint(f.first);
        QTest::mousePress(header, Qt::LeftButton, {}, from);
        // A 40-pixel move starts a column drag.
        QTest::mouseMove(header, from + QPoint(40, 0));
        QVERIFY(f.grid->IsDraggingColumn());
        QTest::keyClick(f.grid, Qt::Key_Escape);
        QVERIFY(!f.grid->IsDraggingColumn());
        // If the drag were still live, this release 400 pixels to the right would move First Name.
        QTest::mouseRelease(header, Qt::LeftButton, {}, from + QPoint(400, 0));
        QCOMPARE(f.grid->VisibleColumns().indexOf(f.first), 0);
    }

    void groupRowsExpandAndFooters()
    {
        Fixture f;
        auto *group = f.grid->SummaryGroups()->Add();
        group->SetDefaultGroup(true);
        // Items without a ColumnName show in the group row after the value, joined by the summary
        // separator. The item with ColumnName PaymentAmount shows in the group footer under
        // Amount.
        auto *sum = group->SummaryItems()->Add();
        sum->SetSummaryField(QStringLiteral("PaymentAmount"));
        sum->SetSummaryType(cstSum);
        sum->SetSummaryFormat(QStringLiteral("(SUM=0.00)"));
        auto *count = group->SummaryItems()->Add();
        count->SetSummaryType(cstCount);
        count->SetSummaryFormat(QStringLiteral("(COUNT=0)"));
        auto *footer = group->SummaryItems()->Add();
        footer->SetColumnName(QStringLiteral("PaymentAmount"));
        footer->SetSummaryField(QStringLiteral("PaymentAmount"));
        footer->SetSummaryType(cstMax);
        footer->SetSummaryFormat(QStringLiteral("MAX=0.00"));
        f.grid->SetSummarySeparator(QStringLiteral(" | "));
        f.state->SetGroupIndex(0);
        f.Show();
        // NY holds bob 20.25, dora null and Bob 1.10. The sum is 20.25 + 1.10 = 21.35 and the
        // count is 3, so the null record is counted but adds nothing to the sum.
        QCOMPARE(f.grid->GroupRowText(2), QStringLiteral("State : NY (SUM=21.35) | (COUNT=3)"));
        f.grid->SetGroupExpanded(2, true);
        // NY, its three records (Bob, bob, dora in the dataset's order) and its footer.
        QCOMPARE(f.grid->RowCount(), 3 + 3 + 1);
        QCOMPARE(f.grid->Row(6).Kind, rkGroupFooter);
        // The highest NY amount is bob's 20.25.
        QCOMPARE(f.grid->GroupFooterText(6, f.amount), QStringLiteral("MAX=20.25"));
        QCOMPARE(f.grid->FindGroupSummaryItem(6, f.amount), footer);
        // No summary item is bound to First Name, so its footer cell finds none.
        QCOMPARE(f.grid->FindGroupSummaryItem(6, f.first), nullptr);
        QCOMPARE(f.grid->CellText(3, f.first), QStringLiteral("bob"));
        // Keys: Left closes a group, Right opens it.
        f.grid->SetFocusedRow(2);
        QTest::keyClick(f.grid, Qt::Key_Left);
        // Left on the focused NY group row closes it, leaving the three group rows; Right reopens
        // it to 7 rows.
        QCOMPARE(f.grid->RowCount(), 3);
        QTest::keyClick(f.grid, Qt::Key_Right);
        QCOMPARE(f.grid->RowCount(), 7);
        // A click on the expand button closes it again.
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {},
            f.grid->viewport()->mapFrom(f.grid, f.grid->ExpandButtonRect(2).center()));
        QCOMPARE(f.grid->RowCount(), 3);
        f.grid->FullExpand();
        // Fully expanded: 3 group rows, 8 records and one footer for each of the 3 groups make 14
        // rows.
        QCOMPARE(f.grid->RowCount(), 3 + 8 + 3);
        f.grid->FullCollapse();
        QCOMPARE(f.grid->RowCount(), 3);
    }

    void summaryFooter()
    {
        Fixture f;
        f.grid->SetShowSummaryFooter(true);
        f.amount->SetSummaryFooterType(cstSum);
        // The format groups thousands with a space and keeps two decimals. The sum is 10.50 +
        // 20.25 + 5.00 + 100.00 + 1.10 + 7.40 - 3.00 = 141.25, shown as $141.25.
        f.amount->SetSummaryFooterFormat(QStringLiteral("$### ###.00"));
        f.date->SetSummaryFooterType(cstMin);
        f.first->SetSummaryFooterType(cstCount);
        f.Show();
        QCOMPARE(f.grid->FooterText(f.amount), QStringLiteral("$141.25"));
        // The earliest date is Finn's 2018-08-08, while Eve's date is null.
        QCOMPARE(f.grid->FooterText(f.date), QStringLiteral("8/8/2018"));
        // Count on First Name counts all eight records.
        QCOMPARE(f.grid->FooterText(f.first), QStringLiteral("8"));
        // City has no footer summary type, so its footer text is empty.
        QCOMPARE(f.grid->FooterText(f.city), QString());
        // The footer follows the data.
        f.data.Sales.Last();
        f.data.Sales.Edit();
        f.data.Sales.FieldByName("PaymentAmount")->SetAsString(QStringLiteral("1000"));
        f.data.Sales.Post();
        // Finn's -3.00 becomes 1000, so 141.25 + 3 + 1000 = 1144.25, shown as $1 144.25.
        QCOMPARE(f.grid->FooterText(f.amount), QStringLiteral("$1 144.25"));
    }

    void hitTests()
    {
        Fixture f;
        f.grid->SetShowGroupPanel(true);
        f.grid->SetShowSummaryFooter(true);
        f.amount->SetSummaryFooterType(cstSum);
        auto *group = f.grid->SummaryGroups()->Add();
        group->SetDefaultGroup(true);
        auto *item = group->SummaryItems()->Add();
        item->SetColumnName(QStringLiteral("PaymentAmount"));
        item->SetSummaryType(cstSum);
        f.state->SetGroupIndex(0);
        f.Show();
        f.grid->SetGroupExpanded(0, true); // GA: two records and a footer
        // GetHitInfo takes grid coordinates, the same as the rect getters used with it.
        auto hit = [&](const QPoint &p) { return f.grid->GetHitInfo(p); };
        QCOMPARE(hit(f.grid->HeaderRect(f.city).center()).HitTest, htColumnHeader);
        QCOMPARE(hit(f.grid->HeaderRect(f.city).center()).Column, f.city);
        // One pixel inside City's right header edge hits the column edge, not the header.
        QCOMPARE(hit(f.grid->HeaderRect(f.city).topRight() + QPoint(-1, 5)).HitTest, htColumnEdge);
        QCOMPARE(hit(f.grid->FooterRect(f.amount).center()).HitTest, htSummaryFooter);
        QCOMPARE(hit(f.grid->FooterRect(f.amount).center()).Column, f.amount);
        QCOMPARE(hit(f.grid->GroupPanelButtonRect(0).center()).HitTest, htGroupPanelColumn);
        QCOMPARE(hit(f.grid->GroupPanelButtonRect(0).center()).Column, f.state);
        // Thirty pixels past the button's right is still inside the panel but on no button.
        QCOMPARE(hit(f.grid->GroupPanelButtonRect(0).bottomRight() + QPoint(30, 0)).HitTest, htGroupPanel);
        QCOMPARE(hit(f.grid->ExpandButtonRect(0).center()).HitTest, htExpandButton);
        // Row 0 is the GA group row, so a point in its City cell hits the group row.
        QCOMPARE(hit(f.grid->CellRect(0, f.city).center()).HitTest, htGroupRow);
        const TksGridHitInfo cell = hit(f.grid->CellRect(1, f.city).center());
        QCOMPARE(cell.HitTest, htCell);
        QCOMPARE(cell.Row, 1);
        // With GA open, rows 1 and 2 are Cid and ann and row 3 is GA's footer. The footer hit
        // names the Amount column, whose item is found from the row and column.
        const TksGridHitInfo foot = hit(f.grid->CellRect(3, f.amount).center());
        QCOMPARE(foot.HitTest, htGroupFooter);
        QCOMPARE(foot.Column, f.amount);
        QCOMPARE(f.grid->FindGroupSummaryItem(foot.Row, foot.Column), item);
        // With one grouping level the content starts 16 pixels in, so x = 5 on a record row hits
        // nothing.
        QCOMPARE(hit(QPoint(5, f.grid->CellRect(1, f.city).center().y())).HitTest, htNowhere);
        // The grid filter's button sits at the header cell's right.
        f.grid->Filter()->SetActive(true);
        const QRect h = f.grid->HeaderRect(f.city);
        // Eight pixels inside the header's right edge hits the filter button once the filter is
        // active.
        QCOMPARE(hit(QPoint(h.right() - 8, h.center().y())).HitTest, htFilterButton);
    }

    void mouseUpReportsWhereItHappened()
    {
        Fixture f;
        f.grid->SetShowSummaryFooter(true);
        f.Show();
        QList<QPoint> ups;
        QList<Qt::MouseButton> buttons;
        // Records each mouse-up's button and point; the point is then passed to GetHitInfo as a
        // grid coordinate.
        f.grid->OnMouseUp = [&](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
            buttons << b;
            ups << QPoint(x, y);
        };
        QTest::mouseClick(f.grid->Header()->viewport(), Qt::RightButton, {}, f.HeaderPoint(f.city));
        // QTRY_COMPARE keeps processing events until the header's mouse-up has been reported.
        QTRY_COMPARE(ups.size(), 1);
        QCOMPARE(buttons.first(), Qt::RightButton);
        QCOMPARE(f.grid->GetHitInfo(ups.first()).Column, f.city);
        // A right click on a header leaves the sort alone.
        QCOMPARE(f.city->Sorted(), csNone);
        QTest::mouseClick(f.grid->Footer(), Qt::RightButton, {},
            f.grid->Footer()->mapFrom(f.grid, f.grid->FooterRect(f.amount).center()));
        QTRY_COMPARE(ups.size(), 2);
        QCOMPARE(f.grid->GetHitInfo(ups.last()).HitTest, htSummaryFooter);
        QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, f.CellPoint(2, f.city));
        QCOMPARE(ups.size(), 3);
        // A right click on a cell also focuses its row.
        QCOMPARE(f.grid->FocusedRow(), 2);
    }

    void gridFilter()
    {
        Fixture f;
        f.grid->Filter()->SetActive(true);
        f.Show();
        // The distinct states, in order: GA, IL, NY.
        QCOMPARE(f.grid->ColumnValues(f.state), QStringList({"GA", "IL", "NY"}));
        // The header's drop-down lists the values; picking one filters.
        const QRect h = f.grid->HeaderRect(f.state);
        // Seven pixels inside the header's right edge, where the filter button is.
        QTest::mouseClick(f.grid->Header()->viewport(), Qt::LeftButton, {},
            f.grid->Header()->viewport()->mapFrom(f.grid, QPoint(h.right() - 7, h.center().y())));
        QWidget *drop = f.grid->FilterDropDown();
        QVERIFY(drop);
        auto *list = drop->findChild<QListWidget *>();
        // The three values come after three other entries, so IL is item 4.
        QCOMPARE(list->count(), 6);
        QCOMPARE(list->item(4)->text(), QStringLiteral("IL"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
        // IL keeps Ann, Eve and Finn.
        QCOMPARE(f.grid->RowCount(), 3);
        QCOMPARE(f.grid->Filter()->FilterText(), QStringLiteral("State = 'IL'"));
        QVERIFY(f.grid->FilterPanel()->isVisible());
        QVERIFY(f.grid->Filter()->IsFiltering());
        // A second condition that nothing passes leaves no rows.
        f.grid->Filter()->SetColumnFilter(f.first, {TksGridColumnFilter::fkValues, {"Nobody"}});
        QCOMPARE(f.grid->RowCount(), 0);
        // With no rows there is no focused row (-1), and no editor can open.
        QCOMPARE(f.grid->FocusedRow(), -1);
        QVERIFY(!f.grid->ShowEditor());
        // The panel's close button clears every condition.
        QWidget *panel = f.grid->FilterPanel();
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, panel->height() / 2));
        QVERIFY(!f.grid->Filter()->IsFiltering());
        QCOMPARE(f.grid->RowCount(), 8);
        QVERIFY(!f.grid->FilterPanel()->isVisible());
        // Blanks on Amount keeps only dora, whose amount is null.
        f.grid->Filter()->SetColumnFilter(f.amount, {TksGridColumnFilter::fkBlanks, {}});
        QCOMPARE(f.Texts(f.first), QStringList({"dora"}));
        // An inactive filter keeps its conditions but does not apply them.
        f.grid->Filter()->SetActive(false);
        QCOMPARE(f.grid->RowCount(), 8);
    }

    void editingWritesTheField()
    {
        Fixture f;
        f.grid->SetOptionsBehavior(f.grid->OptionsBehavior() | edgoEnterShowEditor);
        f.Show();
        f.grid->SetFocusedRow(2);
        f.grid->SetFocusedColumn(f.city);
        // Row 2 is Cid's record; RecNo counts from 1, so it is 3.
        QCOMPARE(f.data.Sales.RecNo(), 3);
        QTest::keyClick(f.grid, Qt::Key_Return);
        QVERIFY(f.grid->IsEditing());
        auto *edit = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        QVERIFY(edit);
        QCOMPARE(edit->Text(), QStringLiteral("Atlanta"));
        // The field ends up as Macon, not AtlantaMacon, so the editor must open with its text
        // selected.
        QTest::keyClicks(edit->LineEdit(), QStringLiteral("Macon"));
        // Typing alone puts the dataset into edit state.
        QCOMPARE(f.data.Sales.State(), dsEdit);
        QTest::keyClick(edit->LineEdit(), Qt::Key_Return);
        QVERIFY(!f.grid->IsEditing());
        // Return closes the editor and writes the field, but the record stays unposted until the
        // focus leaves the row.
        QCOMPARE(f.data.Sales.FieldByName("City")->AsString(), QStringLiteral("Macon"));
        // Leaving the row posts the record.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data.Sales.State(), dsBrowse);
        QCOMPARE(f.grid->FocusedRow(), 3);
        QCOMPARE(f.grid->CellText(2, f.city), QStringLiteral("Macon"));
    }

    void rejectedValueKeepsTheEditor()
    {
        Fixture f;
        f.Show();
        f.grid->SetFocusedRow(0);
        f.grid->SetFocusedColumn(f.amount);
        QVERIFY(f.grid->ShowEditor());
        auto *edit = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        edit->LineEdit()->selectAll();
        QTest::keyClicks(edit->LineEdit(), QStringLiteral("12x"));
        QTest::keyClick(edit->LineEdit(), Qt::Key_Down);
        // Down is refused: the field rejects 12x with a message, and the editor, the row and the
        // edit state all stay.
        QCOMPARE(f.messages, QStringList({"'12x' is not a valid BCD value"}));
        QVERIFY(f.grid->IsEditing());
        QCOMPARE(f.grid->FocusedRow(), 0);
        QCOMPARE(f.data.Sales.State(), dsEdit);
        // Mended, the value goes in and the row can be left.
        edit->LineEdit()->setText(QStringLiteral("12.5"));
        emit edit->LineEdit()->textEdited(QStringLiteral("12.5"));
        QTest::keyClick(edit->LineEdit(), Qt::Key_Down);
        QCOMPARE(f.grid->FocusedRow(), 1);
        QCOMPARE(f.data.Sales.State(), dsBrowse);
        // The posted 12.5 shows without a trailing zero.
        QCOMPARE(f.grid->CellText(0, f.amount), QStringLiteral("12.5"));
        // Escape twice: back to the field's value, then out of edit state.
        QVERIFY(f.grid->ShowEditor());
        edit = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        QTest::keyClicks(edit->LineEdit(), QStringLiteral("9"));
        QTest::keyClick(edit->LineEdit(), Qt::Key_Escape);
        // The first Escape puts bob's stored 20.25 back into the editor; the second closes the
        // editor and leaves edit state.
        QCOMPARE(edit->Text(), QStringLiteral("20.25"));
        QTest::keyClick(edit->LineEdit(), Qt::Key_Escape);
        QVERIFY(!f.grid->IsEditing());
        QCOMPARE(f.data.Sales.State(), dsBrowse);
        QCOMPARE(f.grid->CellText(1, f.amount), QStringLiteral("20.25"));
    }

    void lookupColumnWritesTheKey()
    {
        Fixture f;
        f.Show();
        f.grid->SetFocusedRow(0);
        f.grid->SetFocusedColumn(f.product);
        QVERIFY(f.grid->ShowEditor());
        auto *edit = qobject_cast<TksInplaceTextEdit *>(f.grid->Editor());
        QCOMPARE(edit->Text(), QStringLiteral("Lamp"));
        edit->LineEdit()->selectAll();
        // With Lamp selected, F picks the product whose name starts with F: Fan.
        QTest::keyClick(edit->LineEdit(), Qt::Key_F);
        QCOMPARE(edit->Text(), QStringLiteral("Fan"));
        QVERIFY(f.grid->HideEditor(true));
        QVERIFY(f.grid->PostRecord());
        // The lookup writes Fan's ID, 3, into ProductID, and the cell then shows Fan through the
        // lookup.
        QCOMPARE(f.data.Sales.FieldByName("ProductID")->AsInteger(), 3);
        QCOMPARE(f.grid->CellText(0, f.product), QStringLiteral("Fan"));
    }

    void insertAppendAndDelete()
    {
        Fixture f;
        // All three record operations are enabled for this test.
        f.grid->SetOptionsDB(f.grid->OptionsDB() | edgoCanInsert | edgoCanAppend | edgoCanDelete);
        f.Show();
        f.grid->SetFocusedRow(3);
        QTest::keyClick(f.grid, Qt::Key_Insert);
        QCOMPARE(f.data.Sales.State(), dsInsert);
        QCOMPARE(f.grid->RowCount(), 9);
        // Insert puts a new-record row at the focused row 3 and pushes the rest down: 9 rows.
        QCOMPARE(f.grid->Row(3).Kind, rkNewRecord);
        QCOMPARE(f.grid->FocusedRow(), 3);
        // Leaving an insert nobody filled in drops it.
        QTest::keyClick(f.grid, Qt::Key_Up);
        QCOMPARE(f.data.Sales.State(), dsBrowse);
        QCOMPARE(f.grid->RowCount(), 8);
        // Down on the last row appends; a filled-in record is posted on leaving it.
        QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data.Sales.State(), dsInsert);
        // Down from the last row adds a new row after it, at index 8.
        QCOMPARE(f.grid->Row(8).Kind, rkNewRecord);
        f.grid->SetFocusedColumn(f.first);
        QVERIFY(f.grid->ShowEditor());
        QTest::keyClicks(
            qobject_cast<TksInplaceTextEdit *>(f.grid->Editor())->LineEdit(), QStringLiteral("Zed"));
        // Up from inside the editor leaves the row, which posts Zed as a ninth record at the end.
        QTest::keyClick(f.grid->Editor()->focusWidget(), Qt::Key_Up);
        QCOMPARE(f.data.Sales.State(), dsBrowse);
        QCOMPARE(f.data.Sales.RecordCount(), 9);
        QCOMPARE(f.grid->CellText(8, f.first), QStringLiteral("Zed"));
        // Ctrl+Delete asks first; No keeps the record.
        f.grid->SetFocusedRow(0);
        // Answers No. It replaces the fixture's handler, and the fixture clears it on destruction.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType, int) {
            f.messages << Text;
            return int(mrNo);
        });
        QTest::keyClick(f.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.messages, QStringList({"Delete record?"}));
        QCOMPARE(f.data.Sales.RecordCount(), 9);
        Application().SetMessageBoxHandler(
            [](const QString &, const QString &, TMsgDlgType, int) { return int(mrYes); });
        QTest::keyClick(f.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.data.Sales.RecordCount(), 8);
        // Deleting Ann's record moves bob up to row 0.
        QCOMPARE(f.grid->CellText(0, f.first), QStringLiteral("bob"));
    }

    void recordPostedIntoAGroup()
    {
        Fixture f;
        auto *group = f.grid->SummaryGroups()->Add();
        group->SetDefaultGroup(true);
        auto *sum = group->SummaryItems()->Add();
        sum->SetSummaryField(QStringLiteral("PaymentAmount"));
        sum->SetSummaryType(cstSum);
        f.state->SetGroupIndex(0);
        f.Show();
        // Without a format the sum follows the value as a plain number: IL is 10.50 + 100.00 -
        // 3.00 = 107.5.
        QCOMPARE(f.grid->GroupRowText(1), QStringLiteral("State : IL 107.5"));
        // A record posted elsewhere lands in its group, which opens to show it.
        f.data.Add({"Gil", "Chicago", "IL", "2.50", 1, {}});
        // Three group rows plus IL's four records, now open. There is no footer, since no item
        // names a column.
        QCOMPARE(f.grid->RowCount(), 3 + 4);
        // 107.5 + 2.50 = 110.
        QCOMPARE(f.grid->GroupRowText(1), QStringLiteral("State : IL 110"));
        QCOMPARE(f.grid->CellText(f.grid->FocusedRow(), f.first), QStringLiteral("Gil"));
        QVERIFY(f.grid->IsGroupExpanded(1));
        QVERIFY(!f.grid->IsGroupExpanded(0));
    }

    void nullsGroupTogether()
    {
        Fixture f;
        // Seven distinct amounts plus one null give eight closed group rows.
        f.amount->SetGroupIndex(0);
        f.Show();
        // The null amount first, then the seven amounts in order.
        QCOMPARE(f.grid->RowCount(), 8);
        // The null group shows nothing after the colon.
        QCOMPARE(f.grid->GroupRowText(0), QStringLiteral("Amount : "));
        // -3.00 shows as -3.
        QCOMPARE(f.grid->GroupRowText(1), QStringLiteral("Amount : -3"));
        // Descending puts 100 first and the null group last.
        f.amount->SetSorted(csDown);
        QCOMPARE(f.grid->GroupRowText(0), QStringLiteral("Amount : 100"));
        QCOMPARE(f.grid->GroupRowText(7), QStringLiteral("Amount : "));
    }

    void emptyAndClosedDatasets()
    {
        // Sales is open but has no records.
        Fixture f(false);
        f.grid->SetShowSummaryFooter(true);
        f.amount->SetSummaryFooterType(cstSum);
        f.state->SetGroupIndex(0);
        f.Show();
        QCOMPARE(f.grid->RowCount(), 0);
        QCOMPARE(f.grid->FooterText(f.amount), QString());
        QVERIFY(!f.grid->ShowEditor());
        // Keys on an empty grid move nothing, and the grid counts the focus as both first and last
        // row.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QTest::keyClick(f.grid, Qt::Key_Return);
        QVERIFY(f.grid->IsFirstRowFocused() && f.grid->IsLastRowFocused());
        f.data.Sales.Close();
        QCOMPARE(f.grid->RowCount(), 0);
        // While the dataset is closed, the grid reports no dataset.
        QVERIFY(!f.grid->DataSet());
        // repaint paints at once, with the dataset closed.
        f.grid->repaint();
        f.data.Sales.Open();
        // Eight records are appended to the reopened table while it is grouped by State.
        f.data.FillStandard();
        // Each posted record opened its group to show it.
        QCOMPARE(int(f.grid->Order().Roots.size()), 3);
        // 3 group rows plus 8 records; no footers, as no summary group exists.
        QCOMPARE(f.grid->RowCount(), 3 + 8);
    }

    void focusFollowsTheCursor()
    {
        Fixture f;
        f.Show();
        int changes = 0;
        // Counts how often the grid reports a change of focused node.
        f.grid->OnChangeNodeEx = [&](QObject *) { ++changes; };
        f.data.Sales.Last();
        // Moving the dataset cursor to its last record focuses row 7.
        QCOMPARE(f.grid->FocusedRow(), 7);
        QVERIFY(f.grid->IsLastRowFocused());
        QVERIFY(changes > 0);
        f.grid->FocusFirstRow();
        // Focusing the grid's first row moves the cursor back to record 1.
        QCOMPARE(f.data.Sales.RecNo(), 1);
        QVERIFY(f.grid->IsFirstRowFocused());
        f.grid->FocusNextRow();
        QCOMPARE(f.data.Sales.RecNo(), 2);
        // With a sort the focus moves through the grid's order, the cursor behind it.
        f.first->SetSorted(csUp);
        f.grid->FocusFirstRow();
        QCOMPARE(f.data.Sales.FieldByName("FirstName")->AsString(), QStringLiteral("Ann"));
        f.grid->FocusNextRow();
        QCOMPARE(f.data.Sales.FieldByName("FirstName")->AsString(), QStringLiteral("ann"));
        // A cursor moved into a closed group opens it.
        f.state->SetGroupIndex(0);
        f.data.Sales.First();
        // From record 1 this lands on record 5. IL is the second of GA, IL, NY, so its group row
        // is 1.
        f.data.Sales.MoveBy(4); // Eve, Chicago
        QCOMPARE(f.grid->CellText(f.grid->FocusedRow(), f.first), QStringLiteral("Eve"));
        QVERIFY(f.grid->IsGroupExpanded(1));
    }

    void autoSearchAndBestFit()
    {
        Fixture f;
        f.grid->SetOptionsBehavior(f.grid->OptionsBehavior() | edgoAutoSearch);
        f.Show();
        f.grid->SetFocusedColumn(f.city);
        // Typed letters match the start of a City value in the focused column, ignoring case: "ne"
        // finds New York on row 1 and moves the cursor there without opening an editor.
        QTest::keyClicks(f.grid, QStringLiteral("ne"));
        QCOMPARE(f.grid->FocusedRow(), 1);
        QCOMPARE(f.data.Sales.FieldByName("City")->AsString(), QStringLiteral("New York"));
        QVERIFY(!f.grid->IsEditing());
        // City is sized to its widest text, Johnsonville, plus GridCellMargin on each side and 2
        // more pixels.
        f.grid->ApplyBestFit(f.city);
        const int wanted = f.grid->fontMetrics().horizontalAdvance(QStringLiteral("Johnsonville"))
            + 2 * GridCellMargin + 2;
        QCOMPARE(f.city->Width(), wanted);
    }

    void autoWidthAndCustomizing()
    {
        Fixture f;
        // Replaces every view option with edgoAutoWidth alone, so the columns fill the viewport
        // and nothing scrolls sideways.
        f.grid->SetOptionsView(edgoAutoWidth);
        f.Show();
        QCOMPARE(f.grid->Layout().ContentWidth, f.grid->viewport()->width());
        QCOMPARE(f.grid->horizontalScrollBar()->maximum(), 0);
        int ended = 0;
        f.grid->OnEndColumnsCustomizing = [&](QObject *) { ++ended; };
        f.grid->ColumnsCustomizing();
        QVERIFY(f.grid->IsCustomizing());
        auto *list = f.grid->CustomizeForm()->findChild<QListWidget *>();
        // Every column is visible, so the list of hidden columns is empty.
        QCOMPARE(list->count(), 0);
        // A header dropped on the window hides the column; dragged back it shows again.
        f.DragHeaderTo(f.city, f.grid->CustomizeForm(), QPoint(40, 60));
        QVERIFY(!f.city->Visible());
        QCOMPARE(list->count(), 1);
        QCOMPARE(f.grid->Layout().ContentWidth, f.grid->viewport()->width());
        QWidget *v = list->viewport();
        const QPoint item = list->visualItemRect(list->item(0)).center();
        QTest::mousePress(v, Qt::LeftButton, {}, item);
        QTest::mouseMove(v, item + QPoint(10, 10));
        // The State header's centre, from grid coordinates through global ones into the list
        // viewport, which took the press.
        const QPoint target = v->mapFromGlobal(f.grid->mapToGlobal(f.grid->HeaderRect(f.state).center()));
        QTest::mouseMove(v, target);
        QTest::mouseRelease(v, Qt::LeftButton, {}, target);
        QVERIFY(f.city->Visible());
        QCOMPARE(list->count(), 0);
        f.grid->EndColumnsCustomizing();
        // QTRY_COMPARE processes events until the end-of-customizing handler has run once.
        QTRY_COMPARE(ended, 1);
        QVERIFY(!f.grid->IsCustomizing());
    }

    void looksPaintTheirHeaders_data()
    {
        QTest::addColumn<int>("look");
        QTest::newRow("standard") << int(lfStandard);
        QTest::newRow("flat") << int(lfFlat);
        QTest::newRow("ultra flat") << int(lfUltraFlat);
    }

    void looksPaintTheirHeaders()
    {
        QFETCH(int, look);
        Fixture f;
        f.grid->SetLookAndFeel(TksGridLookAndFeel(look));
        f.Show();
        // Renders the shown grid into an image, so single pixels can be checked.
        const QImage shot = f.grid->grab().toImage();
        const QRect h = f.grid->HeaderRect(f.city);
        const QColor face = ColorToQColor(clBtnFace, f.grid->palette());
        // Three pixels below the header's top, at its centre, is the button face in every look.
        QCOMPARE(shot.pixel(h.center().x(), h.top() + 3), face.rgb());
        // Standard and flat headers have a light top edge; ultra flat ones only shadow lines.
        const QColor top = shot.pixelColor(h.center().x(), h.top());
        QCOMPARE(top.rgb() == ColorToQColor(clBtnHighlight, f.grid->palette()).rgb(), look != lfUltraFlat);
        // City's right header edge is the shadow colour in the flat looks, but not in the standard
        // one.
        QCOMPARE(shot.pixel(h.right(), h.center().y()) == ColorToQColor(clBtnShadow, f.grid->palette()).rgb(),
            look != lfStandard);
    }
};

QTEST_MAIN(tst_TksDBGrid)
#include "tst_TksDBGrid.moc"
