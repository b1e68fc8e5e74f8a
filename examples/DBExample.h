#pragma once
// The database example: the sales contacts of "contacts.dat" (next to the executable) in a
// memory dataset, shown in the grid page's grid and filtered from the main window's "Filter"
// bar by state or city, product, purchase date and payment type. Choosing a value in any
// filter item raises the item's operation, so the filter applies at once.

#include "examples/ksGridFrame.h"

#include <QList>

class TksBarItem;

// The filter bar's operations.
enum TksFilterOperation {
    koFilterCity = 68,
    koFilterProducts = 69,
    koFilterDate = 70,
    koFilterPaymentType = 71,
    koFilterClear = 72,
};

class TfrmDB : public TksGridFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmDB(QWidget *AOwner = nullptr);
    ~TfrmDB() override;

    // Where the page reads its records: "contacts.dat" in the program's folder.
    static QString ContactsFileName();
    // Pages created from now on read another file; empty goes back to the program's folder.
    static void SetContactsFileName(const QString &Value);

    // Re-evaluates the filter over all records, unless the filter is being cleared.
    virtual void FilterChanged();
    // Empties every filter item, then re-evaluates the filter once.
    virtual void ClearFilter();
    virtual void RegisterFilters();
    void MemDataFilterRecord(TDataSet *DataSet, bool &Accept);

    // The loaded data stay: the navigator's refresh does nothing here.
    void RefreshData() override;
    void OpenData() override;

    // One row of the filter table: the operation whose item holds the condition, and the test.
    using TFilterTest = bool (TfrmDB::*)(const QString &Text, TksBarItem *Item);
    struct TFilterRow
    {
        int Operation;
        TFilterTest Test;
    };
    const QList<TFilterRow> &Filters() const { return FFilters; }

    bool TestStateOrCity(const QString &Text, TksBarItem *Item);
    bool TestProduct(const QString &Text, TksBarItem *Item);
    bool TestPurchaseDate(const QString &Text, TksBarItem *Item);
    bool TestPaymentType(const QString &Text, TksBarItem *Item);

protected:
    void CreateBars() override;
    void CreateOperations() override;

private:
    void CreateFields();
    void CreateColumns();

    QList<TFilterRow> FFilters;
    bool FClearing = false;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterDBExamplePage();
