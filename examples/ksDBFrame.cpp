/*
 * Base page for the data examples: it owns a memory dataset and a data source, registers the
 * navigator bar's operations and keeps their enabled state in step with the dataset's position.
 * CreateOperations opens the data once, before the base operations are made, and each navigation
 * operation calls the matching record method on DataSet(). UpdateNavigation runs on activation and
 * on table changes while the page is visible. ConnectPostCancel lends the navigator bar's Post and
 * Cancel items to the visible page and remembers them in FPostItem and FCancelItem, so the
 * destructor can take its handlers off them.
 */
#include "examples/ksDBFrame.h"

#include "bars/model/ksBarItems.h"
#include "memdata/MemData.h"
#include "platform/data/DB.h"
#include "shell/ksOperations.h"

#include <QPointer>

namespace {

constexpr int kbDBNavigator = 5;

} // namespace

TksDBFrame::TksDBFrame(QWidget *AOwner)
    : TksFrame(AOwner)
{
    MemData = new TksMemData(this);
    MemData->SetName(QStringLiteral("MemData"));
    DataSource = new TDataSource(this);
    DataSource->SetName(QStringLiteral("DataSource"));
}

TksDBFrame::~TksDBFrame()
{
    // The main window may be going too: its items only lose the page's handlers.
    for (TksBarItem *item : {FPostItem.data(), FCancelItem.data()})
        if (item)
            item->OnClick = nullptr;
    // The grid or any other link lets go of the dataset before it goes.
    DataSource->SetDataSet(nullptr);
}

TDataSet *TksDBFrame::DataSet() const
{
    return MemData;
}

void TksDBFrame::DeleteRecord()
{
    // Delete is skipped on an empty dataset.
    if (TDataSet *data = DataSet(); data && !data->IsEmpty())
        data->Delete();
}

void TksDBFrame::FirstRecord()
{
    if (TDataSet *data = DataSet())
        data->First();
}

void TksDBFrame::EditRecord()
{
    if (TDataSet *data = DataSet())
        data->Edit();
}

void TksDBFrame::InsertRecord()
{
    if (TDataSet *data = DataSet())
        data->Insert();
}

void TksDBFrame::CancelRecord()
{
    if (TDataSet *data = DataSet())
        data->Cancel();
}

void TksDBFrame::PostRecord()
{
    if (TDataSet *data = DataSet())
        data->Post();
}

void TksDBFrame::LastRecord()
{
    if (TDataSet *data = DataSet())
        data->Last();
}

void TksDBFrame::NextRecord()
{
    if (TDataSet *data = DataSet())
        data->Next();
}

void TksDBFrame::PriorRecord()
{
    if (TDataSet *data = DataSet())
        data->Prior();
}

void TksDBFrame::RefreshData()
{
    if (TDataSet *data = DataSet()) {
        // Reloads by closing and reopening; pages whose data must stay override this.
        data->Close();
        data->Open();
    }
}

void TksDBFrame::EnableOperation(int Operation, bool Value)
{
    if (TksOperation *entry = Operations() ? Operations()->Items(Operation) : nullptr)
        entry->SetEnabled(Value);
}

void TksDBFrame::UpdateNavigation()
{
    TDataSet *data = DataSet();
    const bool active = data && data->Active();
    // A closed dataset counts as empty, so Edit and Delete are off while it is closed, whereas
    // Insert and Refresh stay on in every state.
    const bool empty = !active || data->IsEmpty();
    EnableOperation(koInsert, true);
    EnableOperation(koRefresh, true);
    EnableOperation(koEdit, !empty);
    EnableOperation(koDelete, !empty);
    // First and Prior go off at Bof, Next and Last at Eof, and all four while the dataset is
    // closed.
    EnableOperation(koFirst, active && !data->Bof());
    EnableOperation(koPrior, active && !data->Bof());
    EnableOperation(koNext, active && !data->Eof());
    EnableOperation(koLast, active && !data->Eof());
}

void TksDBFrame::OpenData()
{
    MemData->Open();
}

void TksDBFrame::TableChanged()
{
    // A hidden page skips the update; Activate brings the operations up to date when it is shown.
    if (Visible())
        UpdateNavigation();
}

void TksDBFrame::CreateBars()
{
    TksFrame::CreateBars();
    BarList()->Add(kbDBNavigator);
}

void TksDBFrame::CreateOperations()
{
    // FDataOpened opens the data only on the first call, and before the base class creates its
    // operations.
    if (!FDataOpened) {
        FDataOpened = true;
        OpenData();
    }
    TksFrame::CreateOperations();
    TksOperations *ops = Operations();
    ops->Add(koDelete, true, [this](int) { DeleteRecord(); });
    ops->Add(koEdit, true, [this](int) { EditRecord(); });
    ops->Add(koFirst, true, [this](int) { FirstRecord(); });
    ops->Add(koInsert, true, [this](int) { InsertRecord(); });
    ops->Add(koLast, true, [this](int) { LastRecord(); });
    ops->Add(koNext, true, [this](int) { NextRecord(); });
    ops->Add(koPrior, true, [this](int) { PriorRecord(); });
    ops->Add(koRefresh, true, [this](int) { RefreshData(); });
}

void TksDBFrame::SetFrameVisible(bool Value)
{
    TksFrame::SetFrameVisible(Value);
    ConnectPostCancel(Value);
}

void TksDBFrame::Activate()
{
    TksFrame::Activate();
    if (DataSet())
        UpdateNavigation();
}

// The navigator bar's Post and Cancel buttons have no operation numbers: the visible data page
// shows them and takes their clicks over while it is shown, so that an edit started from the
// bar can be finished from it.
void TksDBFrame::ConnectPostCancel(bool Value)
{
    // The koFirst item leads to the form holding the bar items; Post and Cancel are found among
    // its direct children by name.
    TksOperation *first = Operations() ? Operations()->Items(koFirst) : nullptr;
    TksBarItem *anchor = first ? first->Item() : nullptr;
    QObject *form = anchor ? anchor->parent() : nullptr;
    if (!form)
        return;
    // The click handler can outlive the page, so it holds a QPointer and checks it before each
    // use.
    const QPointer<TksDBFrame> self(this);
    for (const char *name : {"biPost", "biCancel"}) {
        auto *item = form->findChild<TksBarItem *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!item)
            continue;
        // While the page is hidden, the items show only during customizing and lose the page's
        // click handler.
        item->SetVisible(Value ? ivAlways : ivInCustomizing);
        if (!Value) {
            item->OnClick = nullptr;
            continue;
        }
        const bool post = qstrcmp(name, "biPost") == 0;
        (post ? FPostItem : FCancelItem) = item;
        item->OnClick = [self, post](QObject *) {
            if (!self || !self->Visible())
                return;
            TDataSet *data = self->DataSet();
            // Clicks outside editing or inserting do nothing.
            if (!data || (data->State() != dsEdit && data->State() != dsInsert))
                return;
            if (post)
                self->PostRecord();
            else
                self->CancelRecord();
            // Post and Cancel move the dataset out of edit state, so the navigation operations are
            // updated afterwards.
            self->UpdateNavigation();
        };
    }
}
