#pragma once
// The base of pages bound to a memory dataset: record navigation driven by the main window's
// "DB Navigator" bar (bar 5) through the operation numbers 55 to 62. Every navigator command
// calls a virtual operation of the page, so a page that shows its records in a grid moves the
// grid instead of the bare cursor.
//
// A C++ constructor cannot reach the derived class's OpenData, so the data are opened by the
// page's setup (TksFrame::Create), before its operations are made.

#include "shell/ksFrame.h"

#include <QPointer>

class TDataSet;
class TksBarItem;
class TDataSource;
class TksMemData;

// The navigator's operations.
enum TksDBOperation {
    koFirst = 55,
    koPrior = 56,
    koNext = 57,
    koLast = 58,
    koInsert = 59,
    koDelete = 60,
    koEdit = 61,
    koRefresh = 62,
};

class TksDBFrame : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksDBFrame(QWidget *AOwner = nullptr);
    ~TksDBFrame() override;

    TDataSource *DataSource = nullptr;
    TksMemData *MemData = nullptr;

    // The dataset the navigation works on.
    virtual TDataSet *DataSet() const;
    virtual void DeleteRecord();
    virtual void FirstRecord();
    virtual void EditRecord();
    virtual void InsertRecord();
    virtual void CancelRecord();
    virtual void PostRecord();
    virtual void LastRecord();
    virtual void NextRecord();
    virtual void PriorRecord();
    // Closes and reopens the dataset.
    virtual void RefreshData();
    // Enables the navigator's operations from the dataset's state.
    virtual void UpdateNavigation();
    virtual void OpenData();

    // Updates the navigation while the page is visible; serves as a data-change handler.
    void TableChanged();

    void SetFrameVisible(bool Value) override;

protected:
    void CreateBars() override;
    void CreateOperations() override;
    void Activate() override;
    // Enables an operation's item (an operation the page has no entry for is left alone).
    void EnableOperation(int Operation, bool Value);

private:
    void ConnectPostCancel(bool Value);
    bool FDataOpened = false;
    // The navigator bar's Post and Cancel buttons while the page has their clicks.
    QPointer<TksBarItem> FPostItem, FCancelItem;
};
