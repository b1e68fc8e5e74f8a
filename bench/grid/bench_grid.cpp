// bench-grid [records] [--no-scroll]: the data grid over contacts-like records in a memory dataset against
// a QTableView over a QStandardItemModel holding the same cells (opening and scrolling) and
// against SQLite in memory (sorting, grouping with a sum), in one run. Prints each step's
// time, the ratio to its peer, and the slowest single paint of each side.
#include "grid/ksDBGrid.h"
#include "tools/datagen/DemoData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>

namespace {

// The grid's columns: the demo's visible ones.
const char *const Columns[] = {
    "FirstName", "LastName", "ProductName", "City", "State", "PurchaseDate", "PaymentType", "PaymentAmount"};
// Must match the number of names in Columns, since both the grid and the item model are built with
// this count.
constexpr int ColumnCount = 8;
const QSize Screen(1280, 1000);

// Converts the timer's nanoseconds to seconds: 2,500,000 ns gives 0.0025.
double Seconds(const QElapsedTimer &T)
{
    return double(T.nsecsElapsed()) / 1e9;
}

void Report(const char *Work, double Ours, const char *PeerName, double Peer)
{
    // The ratio is ours over the peer's, so 0.5 means ours took half the time.
    std::printf("%-40s %9.4f s | %-22s %9.4f s | ratio %6.3f\n", Work, Ours, PeerName, Peer, Ours / Peer);
    std::fflush(stdout);
}

void Check(int rc, sqlite3 *db, const char *what)
{
    // sqlite3_exec returns SQLITE_OK and sqlite3_step returns SQLITE_DONE or SQLITE_ROW, so all
    // three count as success. Any other code ends the run.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Expect(bool Same, const char *What)
{
    if (Same)
        return;
    std::fprintf(stderr, "bench-grid: the two sides differ: %s\n", What);
    std::exit(1);
}

// Paints every page from the top to the bottom; returns the slowest page in seconds.
template<class Scroll> double PaintAllPages(QWidget *W, int Pages, Scroll &&ScrollTo, double &Total)
{
    // One image is reused for every page. Each page's time covers both the scroll and the render,
    // while Total covers the whole loop.
    QImage image(W->size(), QImage::Format_RGB32);
    double slowest = 0;
    QElapsedTimer all;
    all.start();
    for (int page = 0; page < Pages; ++page) {
        QElapsedTimer t;
        t.start();
        ScrollTo(page);
        W->render(&image);
        slowest = std::max(slowest, Seconds(t));
    }
    Total = Seconds(all);
    return slowest;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The record count defaults to 1,000,000. The second argument is checked only when a count is
    // also given.
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // Scrolling through every page takes most of a run; this leaves it out.
    const bool scroll = !(argc > 2 && qstrcmp(argv[2], "--no-scroll") == 0);
    std::printf("bench-grid: %d records, %d columns, a %dx%d grid\n\n", records, ColumnCount, Screen.width(),
        Screen.height());

    // [SECTION] The records, in the dataset and in the peers
    TksMemData products, contacts;
    CreateProductFields(&products);
    products.Open();
    FillProducts(&products);
    CreateContactFields(&contacts);
    // ProductName is a lookup field. It uses each contact's ProductID to find the products record
    // whose ID matches, then shows that record's NAME.
    TField *lookup = CreateField(ftString, &contacts);
    lookup->SetFieldName(QStringLiteral("ProductName"));
    lookup->SetSize(25);
    lookup->SetFieldKind(fkLookup);
    lookup->SetLookupDataSet(&products);
    lookup->SetKeyFields(QStringLiteral("ProductID"));
    lookup->SetLookupKeyFields(QStringLiteral("ID"));
    lookup->SetLookupResultField(QStringLiteral("NAME"));
    lookup->SetDataSet(&contacts);
    contacts.Open();
    QElapsedTimer setup;
    setup.start();
    FillContacts(&contacts, records, 20240601u);
    contacts.First();
    std::printf("(setup) %d contacts: %.2f s\n", records, Seconds(setup));

    QList<TField *> fields;
    for (const char *name : Columns)
        fields.append(contacts.FieldByName(QLatin1String(name)));

    sqlite3 *db = nullptr;
    Check(sqlite3_open(":memory:", &db), db, "open");
    Check(sqlite3_exec(db,
              "CREATE TABLE contacts (ID INTEGER PRIMARY KEY, LastName TEXT, State TEXT, PaymentAmount REAL)",
              nullptr, nullptr, nullptr),
        db, "create");
    setup.restart();
    {
        // All inserts run in one transaction. Without it, SQLite would commit each row on its own
        // and the setup would take far longer.
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        sqlite3_stmt *insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db,
            "prepare");
        TField *last = contacts.FieldByName("LastName"), *state = contacts.FieldByName("State"),
               *amount = contacts.FieldByName("PaymentAmount");
        WithReadRecord(&contacts, -1, [&] {
            for (int i = 0; i < records; ++i) {
                contacts.SetReadRecord(i);
                // The views point into the current record. SQLITE_TRANSIENT makes SQLite copy the
                // bytes before the next SetReadRecord changes them.
                const QByteArrayView l = last->AsRawString(), s = state->AsRawString();
                sqlite3_bind_int(insert, 1, i + 1);
                sqlite3_bind_text(insert, 2, l.data(), int(l.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(insert, 4, amount->AsString().toDouble());
                Check(sqlite3_step(insert), db, "insert");
                // Resetting lets the same prepared statement run again for the next record. The
                // next loop rebinds all four values.
                sqlite3_reset(insert);
            }
        });
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    }
    std::printf("(setup) SQLite table: %.2f s\n\n", Seconds(setup));

    // [SECTION] Opening: the first screen
    QElapsedTimer t;
    t.start();
    auto grid = std::make_unique<TksDBGrid>();
    grid->resize(Screen);
    TDataSource source;
    source.SetDataSet(&contacts);
    for (int c = 0; c < ColumnCount; ++c) {
        // Column 2 (ProductName) gets the lookup column class and column 5 (PurchaseDate) the date
        // class. The rest get the plain column class.
        TksDBGridColumn *column = grid->CreateColumn(c == 2
                ? &TksDBGridLookupColumn::staticMetaObject
                : (c == 5 ? &TksDBGridDateColumn::staticMetaObject : &TksDBGridColumn::staticMetaObject));
        column->SetName(QLatin1String(Columns[c]));
        column->SetFieldName(QLatin1String(Columns[c]));
        column->SetWidth(140);
    }
    grid->SetDataSource(&source);
    grid->setAttribute(Qt::WA_DontShowOnScreen);
    grid->show();
    QImage ourImage(Screen, QImage::Format_RGB32);
    // The first render is inside the open time, so "open" means creation through the first painted
    // screen. The second render times a repaint alone.
    grid->render(&ourImage);
    const double ourOpen = Seconds(t);
    t.restart();
    grid->render(&ourImage);
    const double ourPaint = Seconds(t);

    t.restart();
    auto model = std::make_unique<QStandardItemModel>(records, ColumnCount);
    // The peer's open time includes copying every cell's display text into the model. That makes
    // the model hold the same strings the grid shows.
    WithReadRecord(&contacts, -1, [&] {
        for (int i = 0; i < records; ++i) {
            contacts.SetReadRecord(i);
            for (int c = 0; c < ColumnCount; ++c)
                model->setItem(i, c, new QStandardItem(fields[c]->DisplayText()));
        }
    });
    auto view = std::make_unique<QTableView>();
    view->resize(Screen);
    view->setModel(model.get());
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The peer uses the grid's row height, so both sides show about the same number of rows per
    // page.
    view->verticalHeader()->setDefaultSectionSize(grid->Layout().RowHeight);
    view->verticalHeader()->hide();
    for (int c = 0; c < ColumnCount; ++c)
        view->setColumnWidth(c, 140);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    QImage peerImage(Screen, QImage::Format_RGB32);
    view->render(&peerImage);
    const double peerOpen = Seconds(t);
    t.restart();
    view->render(&peerImage);
    const double peerPaint = Seconds(t);
    Report("open and paint the first screen", ourOpen, "QStandardItemModel", peerOpen);
    Report("paint the first screen again", ourPaint, "QTableView", peerPaint);

    // [SECTION] Scrolling: every page from top to bottom
    const int page = grid->VisibleRowCount();
    // Pages are rounded up: 1,000,000 rows at 40 rows per page give 25,000 pages, and 1,000 rows
    // at 37 give 28.
    const int pages = (grid->RowCount() + page - 1) / page;
    const int peerPage = std::max(1, view->viewport()->height() / grid->Layout().RowHeight);
    // The two page heights may differ by one row because of rounding, but by no more.
    Expect(std::abs(page - peerPage) <= 1, "rows per page");
    double ourTotal = 0, peerTotal = 0;
    if (scroll) {
        const double ourSlowest = PaintAllPages(
            grid.get(), pages, [&](int p) { grid->SetTopRow(p * page); }, ourTotal);
        const double peerSlowest = PaintAllPages(
            view.get(), pages, [&](int p) { view->verticalScrollBar()->setValue(p * peerPage); }, peerTotal);
        char work[80];
        std::snprintf(work, sizeof work, "scroll %d pages, painting each", pages);
        Report(work, ourTotal, "QTableView", peerTotal);
        Report("  the slowest page", ourSlowest, "QTableView", peerSlowest);
    }
    // The view is destroyed before the model it shows.
    view.reset();
    model.reset();
    // The item model leaves millions of small freed blocks behind; the allocator merges them on
    // the next large request, which would bill the next step timed for the model's teardown.
    malloc_trim(0);

    // [SECTION] Sorting by a string column
    TksDBGridColumn *lastName = grid->Columns()->ColumnByName(QStringLiteral("LastName"));
    t.restart();
    lastName->SetSorted(csUp);
    // RowCount is read before the clock stops, so the sort time includes whatever that read does.
    grid->RowCount();
    const double ourSort = Seconds(t);
    t.restart();
    sqlite3_stmt *sorted = nullptr;
    Check(
        sqlite3_prepare_v2(db, "SELECT ID, LastName FROM contacts ORDER BY LastName COLLATE NOCASE, LastName",
            -1, &sorted, nullptr),
        db, "prepare sort");
    int rows = 0;
    QByteArray firstPeer, lastPeer;
    while (sqlite3_step(sorted) == SQLITE_ROW) {
        if (rows == 0)
            firstPeer = reinterpret_cast<const char *>(sqlite3_column_text(sorted, 1));
        ++rows;
    }
    sqlite3_reset(sorted);
    const double peerSort = Seconds(t);
    sqlite3_finalize(sorted);
    // Both sides must hold the same number of records and start with the same last name, or the
    // run ends before any report.
    Expect(rows == grid->Order().RecordCount, "records sorted");
    Expect(grid->CellText(0, lastName).toLatin1() == firstPeer, "the first last name");
    Report("sort by a string column", ourSort, "SQLite ORDER BY", peerSort);
    t.restart();
    grid->render(&ourImage);
    // The paint is reported against one frame at 60 Hz, about 0.0167 s.
    Report("  paint the sorted first screen", Seconds(t), "(one frame)", 1.0 / 60);
    // The sort is undone so that the grouping step starts from the unsorted order.
    lastName->SetSorted(csNone);

    // [SECTION] Grouping with a sum
    TksDBGridColumn *state = grid->Columns()->ColumnByName(QStringLiteral("State"));
    TksDBGridColumn *amount = grid->Columns()->ColumnByName(QStringLiteral("PaymentAmount"));
    auto *group = grid->SummaryGroups()->Add();
    group->SetDefaultGroup(true);
    auto *sum = group->SummaryItems()->Add();
    sum->SetSummaryField(QStringLiteral("PaymentAmount"));
    sum->SetSummaryType(cstSum);
    grid->SetShowSummaryFooter(true);
    amount->SetSummaryFooterType(cstSum);
    t.restart();
    state->SetGroupIndex(0);
    QStringList groupTexts;
    // Reading the group rows and computing summaries are both inside the timed span, so the grid
    // pays for producing what SQLite returns.
    for (int r = 0; r < grid->RowCount(); ++r)
        groupTexts << grid->GroupRowText(r);
    grid->CalcSummaries();
    const QString footer = grid->FooterText(amount);
    const double ourGroup = Seconds(t);
    t.restart();
    sqlite3_stmt *grouped = nullptr;
    Check(sqlite3_prepare_v2(
              db, "SELECT State, SUM(PaymentAmount) FROM contacts GROUP BY State", -1, &grouped, nullptr),
        db, "prepare group");
    QList<double> peerSums;
    while (sqlite3_step(grouped) == SQLITE_ROW)
        peerSums << sqlite3_column_double(grouped, 1);
    sqlite3_finalize(grouped);
    sqlite3_stmt *total = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT SUM(PaymentAmount) FROM contacts", -1, &total, nullptr), db,
        "prepare sum");
    sqlite3_step(total);
    const double peerTotalSum = sqlite3_column_double(total, 0);
    sqlite3_finalize(total);
    const double peerGroup = Seconds(t);
    // Groups are paired by position, so the grid's group rows must come in the same order as
    // SQLite's rows.
    Expect(groupTexts.size() == peerSums.size(), "groups");
    for (int i = 0; i < peerSums.size(); ++i) {
        // The sum is taken as the text after the last space, so a text ending in " 1234.50" gives
        // 1234.5.
        const double ours = groupTexts[i].section(u' ', -1).toDouble();
        // The allowed difference is 0.01*max(1,|sum|)*1e-6 + 0.01. For a sum of 5,000,000 that is
        // 0.05 + 0.01 = 0.06.
        Expect(std::abs(ours - peerSums[i]) < 0.01 * std::max(1.0, std::abs(peerSums[i])) * 1e-6 + 0.01,
            "a group's sum");
    }
    // The footer may differ from SQLite's total by less than 1.0.
    Expect(std::abs(footer.toDouble() - peerTotalSum) < 1.0, "the footer's sum");
    Report("group by a column with a sum footer", ourGroup, "SQLite GROUP BY SUM", peerGroup);
    t.restart();
    grid->render(&ourImage);
    Report("  paint the grouped first screen", Seconds(t), "(one frame)", 1.0 / 60);
    sqlite3_close(db);
    return 0;
}
