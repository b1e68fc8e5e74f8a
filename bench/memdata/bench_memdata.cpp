// bench-memdata [records]: the memory dataset on contacts-like records against SQLite in
// memory and against a plain read of the same file, in one run. Prints each step's time,
// the ratio to its peer and the peak memory the step added.
#include "tools/datagen/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

// [SECTION] Measuring

long StatusKb(const char *Key)
{
    // Linux process status file; if it cannot be read or the key is missing, the function returns
    // 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(Key) + ":";
    // rfind(key, 0) == 0 tests for a prefix, and the colon in key keeps it from matching a longer
    // name; stol skips the spaces and stops before " kB".
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// Peak resident memory added while a step runs: the kernel's high-water mark is reset
// before the step, then read after it.
class TStep
{
public:
    TStep()
    {
        // Writing 5 to clear_refs resets the kernel's peak resident size, so VmHWM counts from
        // this moment.
        std::ofstream("/proc/self/clear_refs") << "5";
        // The baseline is the current resident size, so PeakKb is the rise above it, not the
        // process's whole footprint.
        FBase = StatusKb("VmRSS");
        FTimer.start();
    }
    double Stop()
    {
        // nsecsElapsed is in nanoseconds; dividing by 1e9 gives seconds.
        FSeconds = double(FTimer.nsecsElapsed()) / 1e9;
        FPeakKb = StatusKb("VmHWM") - FBase;
        return FSeconds;
    }
    double Seconds() const { return FSeconds; }
    // Kilobytes to megabytes, for example 51,200 KB → 50.0 MB.
    double PeakMb() const { return double(FPeakKb) / 1024.0; }

private:
    QElapsedTimer FTimer;
    long FBase = 0;
    long FPeakKb = 0;
    double FSeconds = 0;
};

void Report(const char *Work, const TStep &Ours, const TStep &Peer, const char *PeerName)
{
    // The ratio is our seconds over the peer's, so above 1 means the dataset was slower.
    std::printf("%-34s %9.3f s %8.1f MB | %-16s %9.3f s %8.1f MB | ratio %6.2f\n", Work, Ours.Seconds(),
        Ours.PeakMb(), PeerName, Peer.Seconds(), Peer.PeakMb(), Ours.Seconds() / Peer.Seconds());
}

void Check(int rc, sqlite3 *db, const char *what)
{
    // SQLITE_DONE and SQLITE_ROW are the normal results of sqlite3_step, so only other codes end
    // the run.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3 *db, const char *sql)
{
    // The SQL text itself labels the error message.
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The two sides did the same work only if they found the same: a figure is worth nothing
// otherwise, so the run stops.
void Expect(bool Same, const char *Work, long long Ours, long long Peer)
{
    // The numbers are printed only on a mismatch, and the process then exits with status 1.
    if (Same)
        return;
    std::fprintf(stderr, "bench-memdata: %s: the dataset found %lld, the peer %lld\n", Work, Ours, Peer);
    std::exit(1);
}

// [SECTION] The records

const char *const Cities[][2] = {{"CA", "Homesville"}, {"CA", "Los Angeles"}, {"NJ", "Hillsville"},
    {"NY", "New York"}, {"IL", "Chicago"}, {"GA", "Atlanta"}, {"OK", "Newman"}, {"OH", "Cleveland"},
    {"CT", "Bridgeford"}, {"MI", "Lansing"}};
const char *const Payments[] = {"CASH", "VISA", "MASTER", "AMEX"};

// One generated record, kept in memory so the dataset, the file and SQLite all receive the same
// values.
struct TRow
{
    int ProductID;
    QString FirstName, LastName, Company, Address, City, State, PaymentType, Amount;
    QDate PurchaseDate;
};

// Contacts with a near-unique address, so that sorting and searching on it do real work.
TRow MakeRow(std::mt19937 &rng)
{
    TRow r;
    // City and state come from the same pair, so they stay consistent; the table has 10 pairs,
    // hence % 10.
    const auto &city = Cities[rng() % 10];
    // The values run from 1 to 15.
    r.ProductID = int(1 + rng() % 15);
    r.FirstName = QStringLiteral("First%1").arg(rng() % 5000);
    r.LastName = QStringLiteral("Last%1").arg(rng() % 20000);
    r.Company = QStringLiteral("Company %1 Trading").arg(rng() % 3000);
    // The two parts allow 100,000 × 1,000 values, so equal addresses are rare.
    r.Address = QStringLiteral("%1 Street %2").arg(rng() % 100000).arg(rng() % 1000);
    r.City = QString::fromLatin1(city[1]);
    r.State = QString::fromLatin1(city[0]);
    // The dates cover 730 days from 2024-01-01.
    r.PurchaseDate = QDate(2024, 1, 1).addDays(rng() % 730);
    r.PaymentType = QString::fromLatin1(Payments[rng() % 4]);
    // Cents run from 1,000 to 250,999; 12,345 becomes "123.45" and 1,205 becomes "12.05", because
    // the cents are zero-padded to two digits.
    const int cents = int(1000 + rng() % 250000);
    r.Amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return r;
}

// f must be in RowFields order; each record is opened with Append, filled, then committed with
// Post.
void AppendRow(TksMemData &d, const QList<TField *> &f, const TRow &r)
{
    d.Append();
    f[0]->SetAsInteger(r.ProductID);
    f[1]->SetAsString(r.FirstName);
    f[2]->SetAsString(r.LastName);
    f[3]->SetAsString(r.Company);
    f[4]->SetAsString(r.Address);
    f[5]->SetAsString(r.City);
    f[6]->SetAsString(r.State);
    f[7]->SetValue(r.PurchaseDate);
    f[8]->SetAsString(r.PaymentType);
    f[9]->SetAsString(r.Amount);
    d.Post();
}

QList<TField *> RowFields(TksMemData &d)
{
    QList<TField *> f;
    // The order of the names fixes the indexes AppendRow uses; the last field, PaymentAmount,
    // receives TRow::Amount.
    for (const char *n : {"ProductID", "FirstName", "LastName", "Company", "Address", "City", "State",
             "PurchaseDate", "PaymentType", "PaymentAmount"})
        f.append(d.FieldByName(QString::fromLatin1(n)));
    return f;
}

void BindRow(sqlite3_stmt *s, int id, const TRow &r)
{
    // SQLITE_TRANSIENT makes SQLite copy the text; this is needed because b is destroyed when the
    // lambda returns.
    auto text = [s](int i, const QString &v) {
        const QByteArray b = v.toLatin1();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    // Parameters are 1-based: 1 is the ID the caller passes, and 2 to 11 follow the table's
    // columns.
    sqlite3_bind_int(s, 1, id);
    sqlite3_bind_int(s, 2, r.ProductID);
    text(3, r.FirstName);
    text(4, r.LastName);
    text(5, r.Company);
    text(6, r.Address);
    text(7, r.City);
    text(8, r.State);
    // The date is stored as an integer Julian day.
    sqlite3_bind_int(s, 9, int(r.PurchaseDate.toJulianDay()));
    text(10, r.PaymentType);
    text(11, r.Amount);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The default is 1,000,000 records; atoi returns 0 for text that is not a number.
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int lookups = 10000;
    // The later append step adds a tenth as many records, for example 100,000 for the default.
    const int appends = records / 10;
    QTemporaryDir dir;
    const QString path = dir.filePath("contacts.dat");
    std::printf(
        "bench-memdata: %d records, %d look-ups per search, %d appends\n\n", records, lookups, appends);

    // [SECTION] The file
    std::vector<TRow> rows;
    rows.reserve(size_t(records));
    {
        // A fixed seed gives the same records on every run.
        std::mt19937 rng(12345);
        for (int i = 0; i < records; ++i)
            rows.push_back(MakeRow(rng));
        TksMemData writer;
        CreateContactFields(&writer);
        writer.Open();
        const QList<TField *> f = RowFields(writer);
        // Controls stay disabled while the file is written; the writer is destroyed at the end of
        // this block.
        writer.DisableControls();
        QElapsedTimer t;
        t.start();
        for (const TRow &r : rows)
            AppendRow(writer, f, r);
        std::printf(
            "(setup) %d appends through the field API: %.3f s\n", records, double(t.nsecsElapsed()) / 1e9);
        t.restart();
        writer.SaveToBinaryFile(path);
        std::printf("(setup) SaveToBinaryFile: %.3f s, %.1f MB\n\n", double(t.nsecsElapsed()) / 1e9,
            double(QFile(path).size()) / 1048576.0);
    }

    // [SECTION] Load against a plain read
    // Both read the file from the page cache, not from the disk.
    {
        QFile warm(path);
        warm.open(QIODevice::ReadOnly);
        // Reads the whole file in 1 MiB pieces and throws them away, so that the timed reads below
        // find it in the page cache.
        while (!warm.read(1 << 20).isEmpty()) { }
    }
    // The plain read holds the whole file in one array; the array is freed before Stop, but VmHWM
    // has already recorded its peak.
    TStep plain;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray all = file.readAll();
        // An empty read means the file could not be read, and the run ends with status 1.
        if (all.isEmpty())
            return 1;
    }
    plain.Stop();

    TksMemData data;
    CreateContactFields(&data);
    data.Open();
    TStep load;
    data.LoadFromBinaryFile(path);
    load.Stop();
    // Exits if the dataset did not load exactly as many records as were written.
    Expect(data.RecordCount() == records, "records loaded", data.RecordCount(), records);

    sqlite3 *db = nullptr;
    // An in-memory database, so neither side touches the disk.
    Check(sqlite3_open(":memory:", &db), db, "open");
    Exec(db,
        "CREATE TABLE contacts(ID INTEGER, ProductID INTEGER, FirstName TEXT, LastName TEXT, Company TEXT,"
        " Address TEXT, City TEXT, State TEXT, PurchaseDate INTEGER, PaymentType TEXT, PaymentAmount TEXT)");
    sqlite3_stmt *insert = nullptr;
    // One prepared insert, used both for the bulk load and for the appends at the end.
    Check(sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
        db, "prepare");
    TStep bulk;
    // One transaction around all inserts, so they are committed once.
    Exec(db, "BEGIN");
    for (int i = 0; i < records; ++i) {
        BindRow(insert, i + 1, rows[size_t(i)]);
        Check(sqlite3_step(insert), db, "insert");
        // Resetting lets the statement run again; the next BindRow replaces every parameter.
        sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
    bulk.Stop();
    const auto count = [db] {
        sqlite3_stmt *s = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM contacts", -1, &s, nullptr), db, "prep");
        Check(sqlite3_step(s), db, "count");
        const int n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return n;
    };
    // The arguments are in label order, ours then peer, but here records is passed first and
    // SQLite's count second.
    Expect(count() == records, "rows inserted", records, count());

    std::printf("%-34s %9s %11s | %-16s %9s %11s |\n", "work", "ours", "peak", "peer", "time", "peak");
    Report("load binary file", load, plain, "plain read");
    Report("load binary file", load, bulk, "SQLite insert");

    // [SECTION] Sort on a string field
    TStep sort;
    // Setting the sorted field is the timed sort.
    data.SetSortedField("Address");
    sort.Stop();
    TStep orderBy;
    {
        sqlite3_stmt *s = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT Address, ID FROM contacts ORDER BY Address", -1, &s, nullptr),
            db, "prep");
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            rows += sqlite3_column_int(s, 1) > 0 ? 1 : 0;
        sqlite3_finalize(s);
        Expect(rows == records, "rows in order", records, rows);
    }
    orderBy.Stop();
    Report("sort on a string field", sort, orderBy, "ORDER BY");

    // [SECTION] Locate on the sorted field and on an indexed field
    std::mt19937 pick(777);
    // Record indexes from 0 to records − 1, drawn with a separate seed; the same keys serve both
    // searches.
    std::vector<int> keys(static_cast<size_t>(lookups));
    for (int &k : keys)
        k = int(pick() % unsigned(records));

    TStep createIndexSort;
    // The address index is built and reported apart, so the indexed SELECT below does not include
    // its cost.
    Exec(db, "CREATE INDEX contacts_address ON contacts(Address)");
    createIndexSort.Stop();
    std::printf("%-34s %9s %11s | %-16s %9.3f s %8.1f MB |\n", "", "", "", "CREATE INDEX",
        createIndexSort.Seconds(), createIndexSort.PeakMb());

    // Both sides read the number of the record found: the first of equal addresses in file
    // order, so the sums of the numbers must agree as well as the counts.
    TField *recId = data.RecIdField();
    int found = 0;
    long long idSum = 0;
    TStep locateSorted;
    for (int k : keys) {
        if (data.Locate("Address", rows[size_t(k)].Address, {})) {
            ++found;
            // Adds the number of the record Locate moved to.
            idSum += recId->AsInteger();
        }
    }
    locateSorted.Stop();
    TStep selectSorted;
    int sqlFound = 0;
    long long sqlIdSum = 0;
    {
        sqlite3_stmt *s = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT ID FROM contacts WHERE Address = ? LIMIT 1", -1, &s, nullptr),
            db, "prep");
        for (int k : keys) {
            const QByteArray b = rows[size_t(k)].Address.toLatin1();
            // The same Latin-1 bytes the rows were stored with, so equal addresses match.
            sqlite3_bind_text(s, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                ++sqlFound;
                sqlIdSum += sqlite3_column_int(s, 0);
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    selectSorted.Stop();
    // Both sides must find every key, since every key comes from an existing record.
    Expect(found == lookups && sqlFound == lookups, "addresses located", found, sqlFound);
    Expect(idSum == sqlIdSum, "sum of the numbers of the records located", idSum, sqlIdSum);
    Report("Locate on the sorted field", locateSorted, selectSorted, "indexed SELECT");

    // Only the index definition is added here; the first Locate on LastName below is what is timed
    // as the build.
    data.Indexes()->Add()->SetFieldName("LastName");
    TStep buildIndex;
    data.Locate("LastName", rows[0].LastName, {});
    buildIndex.Stop();
    TStep createIndex;
    Exec(db, "CREATE INDEX contacts_lastname ON contacts(LastName)");
    createIndex.Stop();
    Report("build an index (first Locate)", buildIndex, createIndex, "CREATE INDEX");

    // Equal last names are many; the dataset, sorted on the address by now, finds the first in
    // its order and SQLite the first in its own, so each side checks the name of the record
    // it found.
    TField *lastName = data.FieldByName("LastName");
    found = 0;
    int right = 0;
    TStep locateIndexed;
    for (int k : keys) {
        const QString &key = rows[size_t(k)].LastName;
        if (data.Locate("LastName", key, {})) {
            ++found;
            // With many equal names, the check is that the record found holds the name, not which
            // record was found.
            right += lastName->AsString() == key ? 1 : 0;
        }
    }
    locateIndexed.Stop();
    sqlFound = 0;
    int sqlRight = 0;
    TStep selectIndexed;
    {
        sqlite3_stmt *s = nullptr;
        Check(sqlite3_prepare_v2(db,
                  "SELECT ID, LastName FROM contacts WHERE LastName = ? ORDER BY rowid LIMIT 1", -1, &s,
                  nullptr),
            db, "prep");
        for (int k : keys) {
            const QByteArray b = rows[size_t(k)].LastName.toLatin1();
            sqlite3_bind_text(s, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                ++sqlFound;
                // The QByteArray is compared with the column's C string, byte for byte.
                sqlRight += b == reinterpret_cast<const char *>(sqlite3_column_text(s, 1)) ? 1 : 0;
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    selectIndexed.Stop();
    Expect(found == lookups && sqlFound == lookups, "last names located", found, sqlFound);
    Expect(right == lookups && sqlRight == lookups, "records located holding the name", right, sqlRight);
    Report("Locate on an indexed field", locateIndexed, selectIndexed, "indexed SELECT");

    // [SECTION] Filter with a handler
    TField *state = data.FieldByName("State");
    TStep filter;
    // Installing the handler is timed as the filter; RecordCount afterwards counts only the
    // records it accepts.
    data.SetOnFilterRecord(
        [state](TDataSet *, bool &accept) { accept = state->AsString() == QLatin1String("NY"); });
    filter.Stop();
    const int passing = data.RecordCount();
    TStep where;
    int sqlPassing = 0;
    {
        sqlite3_stmt *s = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT rowid FROM contacts WHERE State = 'NY'", -1, &s, nullptr), db,
            "prep");
        std::vector<sqlite3_int64> ids;
        // The rowids are collected so that every matching row is produced and counted.
        while (sqlite3_step(s) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        sqlPassing = int(ids.size());
    }
    where.Stop();
    // passing > 0 keeps two empty results from counting as agreement.
    Expect(passing == sqlPassing && passing > 0, "records of NY (AsString)", passing, sqlPassing);
    Report("filter, handler reads AsString", filter, where, "SELECT WHERE");
    TStep filterRaw;
    // Same filter, but it compares the raw bytes with "NY" instead of building a QString for each
    // record.
    data.SetOnFilterRecord([state](TDataSet *, bool &accept) { accept = state->AsRawString() == "NY"; });
    filterRaw.Stop();
    Expect(data.RecordCount() == sqlPassing, "records of NY (AsRawString)", data.RecordCount(), sqlPassing);
    Report("filter, handler reads AsRawString", filterRaw, where, "SELECT WHERE");
    // An empty handler removes the filter before the appends.
    data.SetOnFilterRecord({});

    // [SECTION] Appends
    data.SetSortedField(QString());
    // A different seed from the first file's, so the appended records are new ones.
    std::mt19937 more(999);
    std::vector<TRow> extra;
    for (int i = 0; i < appends; ++i)
        extra.push_back(MakeRow(more));
    const QList<TField *> f = RowFields(data);
    data.DisableControls();
    TStep append;
    for (const TRow &r : extra)
        AppendRow(data, f, r);
    append.Stop();
    data.EnableControls();
    TStep sqlAppend;
    Exec(db, "BEGIN");
    for (int i = 0; i < appends; ++i) {
        // IDs continue after the first records, from records + 1.
        BindRow(insert, records + i + 1, extra[size_t(i)]);
        Check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
    sqlAppend.Stop();
    Expect(data.RecordCount() == count(), "records after the appends", data.RecordCount(), count());
    // By now SQLite keeps two indexes, on Address and on LastName, which each insert must update.
    Report("append records", append, sqlAppend, "INSERT (indexed)");
    sqlite3_finalize(insert);
    sqlite3_close(db);

    // VmRSS is the resident size at the end, after all steps and with the database closed.
    std::printf("\nresident after the run: %.1f MB, dataset records: %d\n",
        double(StatusKb("VmRSS")) / 1024.0, data.RecordCount());
    return 0;
}
