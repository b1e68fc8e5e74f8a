#pragma once
// [SECTION] What the grid shows, as plain values.
//
// The grid never copies the table. It keeps, at most, the order of the records it shows
// (their view indexes in the dataset, 4 bytes a record) and the groups over that order; the
// rows on screen read their records when they are painted.
//
//   TksGridValueReader  reads one field's values from records by view index, as keys that
//                       sort like the values and by full comparison where keys tie
//   BuildGridOrder      sorts (and filters) the records by grouping and sorting keys and
//                       finds the groups: runs of equal values of the grouping keys
//   TksGridRowList      the visible rows: group rows, data rows and group footers, as spans
//                       over the order, so a million records in a few groups are a few spans
//   CalcGridSummary     a summary (sum, min, max, count, average) over a range of the order
//
// Strings sort ignoring case first, then by case (upper before lower); nulls sort first.

#include "grid/ksGridTypes.h"
#include "platform/data/DB.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <vector>

// [SECTION] Reading values

struct TksGridKey
{
    quint64 High = 0, Low = 0;
    qint32 Position = 0;
    quint16 Tie = 0;
    quint8 Rank = 0; // 0 for null, which sorts first
    bool Exact = true; // equal exact keys are equal values
};
static_assert(sizeof(TksGridKey) == 24, "a million keys sort in 24 MB");

class TksGridValueReader
{
public:
    explicit TksGridValueReader(TField *Field);

    TField *Field() const { return FField; }
    // The key of record Index (a view index of the field's dataset).
    TksGridKey Key(int Index);
    // Full comparison of two records' values: -1, 0, 1.
    int Compare(int A, int B);
    // Compares keys, and the records behind them where the keys cannot decide.
    int CompareKeys(const TksGridKey &A, const TksGridKey &B)
    {
        if (A.Rank != B.Rank)
            return A.Rank < B.Rank ? -1 : 1;
        if (A.High != B.High)
            return A.High < B.High ? -1 : 1;
        if (A.Low != B.Low)
            return A.Low < B.Low ? -1 : 1;
        if (A.Rank == 0)
            return 0;
        // The case of the first characters only decides between whole values: longer values
        // may differ further on, ignoring case, which comes first.
        if (A.Exact && B.Exact)
            return A.Tie != B.Tie ? (A.Tie < B.Tie ? -1 : 1) : 0;
        return Compare(A.Position, B.Position);
    }
    bool IsNull(int Index);
    // 8-bit strings: the value of a record as the record holds it, for comparing many
    // records' values without reading each record again.
    bool IsString() const { return FKind == kString; }
    QByteArrayView RawString(int Index)
    {
        Read(Index);
        return FField->AsRawString();
    }
    static int CompareStrings(QByteArrayView A, QByteArrayView B);

private:
    enum TKind { kString, kWide, kInteger, kFloat, kBcd, kDate, kTime, kBoolean, kVariant };
    QVariant VariantValue(int Index);
    void Read(int Index) { FDataSet->SetReadRecord(Index); }

    TField *FField;
    TDataSet *FDataSet;
    TKind FKind;
    // Lookup and calculated fields compute their value; a lookup's result is kept per key.
    QHash<QString, QVariant> FLookupCache;
    QList<TField *> FLookupKeys;
};

// [SECTION] Ordering and grouping

struct TksGridSortKey
{
    TField *Field = nullptr;
    bool Descending = false;
};

struct TksGridGroupNode
{
    int Level = 0;
    int Parent = -1;
    // The range of the order the group covers.
    int First = 0;
    int Count = 0;
    // Indexes of the child groups in the node list (empty at the deepest level).
    std::vector<int> Children;
    bool Expanded = false;
};

struct TksGridOrder
{
    // View indexes in the order shown; empty with Identity, when the records show in the
    // dataset's own order and all of them pass.
    std::vector<int> Records;
    bool Identity = true;
    int RecordCount = 0;
    int GroupLevels = 0;
    std::vector<TksGridGroupNode> Nodes;
    std::vector<int> Roots;

    int RecordAt(int Position) const { return Identity ? Position : Records[size_t(Position)]; }
    // Where a view index lies in the order, -1 when it is not shown. Linear the first time
    // after a build, then through an index kept beside the order.
    int PositionOf(int Record) const;
    // The group nodes containing a position, outermost first.
    std::vector<int> NodesAt(int Position) const;

private:
    mutable std::vector<int> FInverse;
};

// Orders the dataset's records (all of them, or those Accept keeps) by GroupKeys then
// SortKeys and groups them by GroupKeys. Without keys and filter the order is the identity.
// Reads records through SetReadRecord and leaves the dataset reading its cursor's record.
TksGridOrder BuildGridOrder(TDataSet *DataSet, const QList<TksGridSortKey> &GroupKeys,
    const QList<TksGridSortKey> &SortKeys, const std::function<bool(int Record)> &Accept = {});

// [SECTION] Visible rows

struct TksGridRow
{
    TksGridRowKind Kind = rkData;
    int Level = 0; // group level of a group row or footer; the group count for data rows
    int Node = -1; // group node of a group row or footer, the innermost group of a data row
    int Position = -1; // position in the order of a data row
};

class TksGridRowList
{
public:
    // Rebuilds the spans from the order's groups and their Expanded flags. FooterLevels
    // tells which group levels end with a footer row when expanded.
    void Build(const TksGridOrder &Order, const std::vector<bool> &FooterLevels);
    int Count() const { return FCount; }
    TksGridRow Row(int Index) const;
    // The row that shows an order position (its groups expanded), -1 when collapsed away.
    int RowOfPosition(int Position) const;
    // The row of a group node, -1 when a parent is collapsed.
    int RowOfNode(int Node) const;

private:
    struct TSpan
    {
        TksGridRowKind Kind;
        int Node;
        int Level;
        int First; // first order position of a data span
        int Count; // rows in the span
        int Start; // row index of the span's first row
    };
    std::vector<TSpan> FSpans;
    std::vector<int> FDataSpans;
    std::vector<int> FNodeRows;
    int FCount = 0;
};

// [SECTION] Summaries

struct TksSummaryValue
{
    bool HasValue = false;
    // Numbers as exact decimal text ("1234.5"), dates and other values as they read.
    bool IsNumber = false;
    QString Number;
    QVariant Value;
};

// The summary of Type over the values of Field in order positions [First, First + Count).
// Nulls take no part; Count without a field counts the records.
TksSummaryValue CalcGridSummary(
    TDataSet *DataSet, TField *Field, TksSummaryType Type, const TksGridOrder &Order, int First, int Count);

// The text of a summary in a format (see ksGridFormat.h); a date or other value takes the
// place of the format's digits. An empty value gives an empty text.
QString FormatSummaryValue(const QString &Format, const TksSummaryValue &Value);

// Whether a field's values can be summed: numbers, not dates.
bool IsSummableField(const TField *Field);
// Numbers and dates: what min, max, sum and average apply to.
bool IsNumericField(const TField *Field);
