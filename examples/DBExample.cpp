/*
 * Builds a grid page over an in-memory sales table. The constructor defines the table's fields and
 * the grid's columns and summaries, binds the grid to the table and installs a record filter. The
 * rows of FFilters tie each filter-bar operation to a test method; editing any of those items
 * reruns the table's filter, and MemDataFilterRecord keeps a record only when every non-empty
 * filter's test passes. OpenData loads the table from a binary file, contacts.dat beside the
 * executable unless overridden, and falls back to an empty open table with an error message.
 */
#include "examples/DBExample.h"

#include "baritems/ksBarDBNav.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarLookupCombo.h"
#include "bars/model/ksBarItems.h"
#include "grid/ksDBGrid.h"
#include "memdata/MemData.h"
#include "platform/Application.h"
#include "platform/ImageList.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/maindm.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kbFilter = 11;

QString &ContactsFileOverride()
{
    // One name shared by all pages; empty means the default path.
    static QString name;
    return name;
}

} // namespace

TfrmDB::TfrmDB(QWidget *AOwner)
    : TksGridFrame(AOwner)
{
    // The table exists before the operations are made, which bind its items.
    RegisterFilters();
    CreateFields();
    CreateColumns();
    DBGrid->SetKeyField(QStringLiteral("ID"));
    // The grid's own filter is off; filtering goes through the table's callback set below.
    DBGrid->Filter()->SetActive(false);
    DBGrid->SetOptionsBehavior(DBGrid->OptionsBehavior() | edgoEditing);
    DBGrid->SetOptionsDB(DBGrid->OptionsDB() | edgoCanAppend | edgoCanDelete | edgoCanInsert);
    DataSource->SetDataSet(MemData);
    // The callback captures this, so the destructor removes it.
    MemData->SetOnFilterRecord(
        [this](TDataSet *DataSet, bool &Accept) { MemDataFilterRecord(DataSet, Accept); });
}

TfrmDB::~TfrmDB()
{
    // Detaches the callback so the table no longer calls into a destroyed page.
    MemData->SetOnFilterRecord(nullptr);
}

void TfrmDB::SetContactsFileName(const QString &Value)
{
    // An empty value restores the default path.
    ContactsFileOverride() = Value;
}

QString TfrmDB::ContactsFileName()
{
    if (!ContactsFileOverride().isEmpty())
        return ContactsFileOverride();
    // Without an override, the file is contacts.dat in the executable's folder.
    return QDir(TApplication::ExeDir()).filePath(QStringLiteral("contacts.dat"));
}

void TfrmDB::CreateFields()
{
    TField *id = CreateField(MemData, ftAutoInc, QStringLiteral("ID"));
    id->SetReadOnly(true);
    CreateField(MemData, ftInteger, QStringLiteral("ProductID"));
    // ProductName is a lookup: it shows the NAME of the mdProducts record whose ID equals this
    // record's ProductID. Without the main data module it has no lookup table.
    TField *product = CreateField(ftString, MemData);
    product->SetFieldName(QStringLiteral("ProductName"));
    product->SetSize(25);
    product->SetFieldKind(fkLookup);
    if (TdmMain *dm = dmMain())
        product->SetLookupDataSet(dm->mdProducts);
    product->SetKeyFields(QStringLiteral("ProductID"));
    product->SetLookupKeyFields(QStringLiteral("ID"));
    product->SetLookupResultField(QStringLiteral("NAME"));
    product->SetDataSet(MemData);
    CreateField(MemData, ftString, QStringLiteral("FirstName"), 25);
    CreateField(MemData, ftString, QStringLiteral("LastName"), 25);
    CreateField(MemData, ftString, QStringLiteral("Company"), 50);
    CreateField(MemData, ftString, QStringLiteral("Address"), 50);
    CreateField(MemData, ftString, QStringLiteral("City"));
    CreateField(MemData, ftString, QStringLiteral("State"), 2);
    CreateField(MemData, ftDate, QStringLiteral("PurchaseDate"));
    CreateField(MemData, ftString, QStringLiteral("PaymentType"), 7);
    auto *amount = new TksMoneyField(MemData);
    amount->SetFieldName(QStringLiteral("PaymentAmount"));
    amount->SetSize(15);
    amount->SetPrecision(32);
    amount->SetDataSet(MemData);
}

void TfrmDB::CreateColumns()
{
    // Adds a column bound to the field of the same name. A null caption or a zero width leaves
    // that setting of the column untouched.
    auto add = [this](const QMetaObject *Class, const char *Field, const char *Caption, int Width) {
        TksDBGridColumn *c = DBGrid->CreateColumn(Class);
        c->SetName(QLatin1String(Field));
        c->SetFieldName(QLatin1String(Field));
        if (Caption)
            c->SetCaption(QLatin1String(Caption));
        if (Width)
            c->SetWidth(Width);
        return c;
    };
    add(nullptr, "FirstName", "First Name", 82);
    add(nullptr, "LastName", "Last Name", 84);
    add(&TksDBGridLookupColumn::staticMetaObject, "ProductName", "Product Name", 106);
    add(nullptr, "Company", nullptr, 138)->SetVisible(false);
    add(nullptr, "City", nullptr, 62);
    add(nullptr, "State", nullptr, 0);
    add(nullptr, "Address", nullptr, 138)->SetVisible(false);
    add(&TksDBGridDateColumn::staticMetaObject, "PurchaseDate", "Purchase Date", 96);
    // The cast holds because this column was created with the image column class.
    auto *payment = static_cast<TksDBGridImageColumn *>(
        add(&TksDBGridImageColumn::staticMetaObject, "PaymentType", "Payment Type", 99));
    payment->SetAlignment(taLeftJustify);
    payment->SetMinWidth(16);
    // The lists pair by position: a PaymentType of VISA shows image 1 and the text Visa.
    payment->SetValues({"CASH", "VISA", "MASTER", "AMEX"});
    payment->SetImageIndexes({0, 1, 2, 3});
    payment->SetDescriptions({"Cash", "Visa", "Master", "AmEx"});
    if (TdmMain *dm = dmMain())
        payment->SetImages(dm->PaymentTypeImages);
    TksDBGridColumn *amount = add(nullptr, "PaymentAmount", "Amount", 63);
    amount->SetSummaryFooterType(cstSum);
    amount->SetSummaryFooterFormat(QStringLiteral("$### ###.00"));

    // Every group shows its record count in its row and the sum of its amounts in its footer.
    TksDBGridSummaryGroup *group = DBGrid->SummaryGroups()->Add();
    group->SetDefaultGroup(true);
    TksDBGridSummaryItem *count = group->SummaryItems()->Add();
    count->SetSummaryType(cstCount);
    count->SetSummaryFormat(QStringLiteral("(COUNT=0)"));
    TksDBGridSummaryItem *sum = group->SummaryItems()->Add();
    sum->SetColumnName(QStringLiteral("PaymentAmount"));
    sum->SetSummaryField(QStringLiteral("PaymentAmount"));
    sum->SetSummaryType(cstSum);
    sum->SetSummaryFormat(QStringLiteral("$### ###.00"));
}

void TfrmDB::RegisterFilters()
{
    // MemDataFilterRecord tests the filters in this order, and CreateOperations makes one
    // operation for each row.
    FFilters = {
        {koFilterCity, &TfrmDB::TestStateOrCity},
        {koFilterProducts, &TfrmDB::TestProduct},
        {koFilterDate, &TfrmDB::TestPurchaseDate},
        {koFilterPaymentType, &TfrmDB::TestPaymentType},
    };
}

void TfrmDB::OpenData()
{
    MemData->Close();
    const QString file = ContactsFileName();
    QString failure;
    // A missing file and a load error both end in an empty open table and a message naming the
    // file.
    if (!QFileInfo::exists(file)) {
        failure = QStringLiteral("Cannot find the sales records \"%1\".").arg(QDir::toNativeSeparators(file));
    } else {
        try {
            MemData->LoadFromBinaryFile(file);
        } catch (const Exception &e) {
            failure = QStringLiteral("Cannot read the sales records \"%1\": %2")
                          .arg(QDir::toNativeSeparators(file), e.Message());
        }
    }
    // A table that could not be loaded stays open and empty, so the page still works.
    if (!failure.isEmpty()) {
        MemData->Close();
        MemData->Open();
    } else if (!MemData->Active()) {
        MemData->Open();
    }
    MemData->First();
    if (!failure.isEmpty())
        Application().MessageBox(failure, Application().Title(), mtError, mbOK);
}

void TfrmDB::RefreshData() { }

void TfrmDB::CreateBars()
{
    TksGridFrame::CreateBars();
    BarList()->Add(kbFilter);
}

void TfrmDB::CreateOperations()
{
    TksGridFrame::CreateOperations();
    TksOperations *ops = Operations();
    for (const TFilterRow &row : std::as_const(FFilters))
        ops->Add(row.Operation, true, [this](int) { FilterChanged(); });
    ops->Add(koFilterClear, true, [this](int) { ClearFilter(); });
}

// [SECTION] Filtering

void TfrmDB::FilterChanged()
{
    // Skipped while ClearFilter empties the items one by one.
    if (!FClearing)
        MemData->UpdateFilter();
}

void TfrmDB::ClearFilter()
{
    // With four filters set, clearing them refilters once at the end instead of up to four times.
    FClearing = true;
    for (const TFilterRow &row : std::as_const(FFilters))
        if (TksOperation *entry = Operations()->Items(row.Operation))
            entry->SetText(QString());
    FClearing = false;
    MemData->UpdateFilter();
}

void TfrmDB::MemDataFilterRecord(TDataSet *, bool &Accept)
{
    // A record passes when no filter has text. Otherwise every non-empty filter must accept it,
    // and the first rejection ends the checks.
    Accept = true;
    for (const TFilterRow &row : std::as_const(FFilters)) {
        TksOperation *entry = Operations()->Items(row.Operation);
        const QString text = entry ? entry->Text() : QString();
        if (text.isEmpty())
            continue;
        Accept = (this->*row.Test)(text, entry->Item());
        if (!Accept)
            return;
    }
}

bool TfrmDB::TestStateOrCity(const QString &Text, TksBarItem *)
{
    // Two upper-case characters, such as CA, are taken as a state. Anything else, such as Ca or
    // Boston, must equal the city exactly.
    if (Text.size() == 2 && Text == Text.toUpper())
        return MemData->FieldByName(QStringLiteral("State"))->Text() == Text;
    return MemData->FieldByName(QStringLiteral("City"))->Text() == Text;
}

bool TfrmDB::TestProduct(const QString &, TksBarItem *Item)
{
    // Only a lookup combo holds a product's key.
    auto *combo = qobject_cast<TksBarLookupCombo *>(Item);
    // Any other kind of item cannot match, so every record is rejected while that filter has text.
    if (!combo)
        return false;
    const QVariant key = combo->KeyValue();
    TField *id = MemData->FieldByName(QStringLiteral("ProductID"));
    bool ok = false;
    const int value = key.toInt(&ok);
    // A key that is not an integer, or a record without a product, is rejected.
    return ok && !id->IsNull() && value == id->AsInteger();
}

bool TfrmDB::TestPurchaseDate(const QString &, TksBarItem *Item)
{
    auto *combo = qobject_cast<TksBarDateCombo *>(Item);
    if (!combo)
        return false;
    TField *date = MemData->FieldByName(QStringLiteral("PurchaseDate"));
    // Only the date part is compared, so a time stored in the field does not matter.
    return !date->IsNull() && combo->DateValue() == date->AsDateTime().date();
}

bool TfrmDB::TestPaymentType(const QString &Text, TksBarItem *)
{
    // Case-insensitive, so visa matches VISA.
    return Text.compare(MemData->FieldByName(QStringLiteral("PaymentType"))->Text(), Qt::CaseInsensitive)
        == 0;
}

void RegisterDBExamplePage()
{
    // The filter bar's combos and the grid come from the definition of the main window.
    RegisterExtItems();
    RegisterDBNavItems();
    RegisterDBGrid();
    RegisterFrameOnce(IDDBExample, &TfrmDB::staticMetaObject, "DB Application", 6, sbgUsageExamples);
}
