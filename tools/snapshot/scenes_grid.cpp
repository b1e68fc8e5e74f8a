// Scenes of the data grid: the sales contacts grouped by state, with a group footer and the
// summary footer, in each of the three looks; the main window on the database page; and the
// lookup combo's products list dropped from the Filter bar.

#include "baritems/ksBarDBNav.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarLookupCombo.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "examples/DBExample.h"
#include "examples/ExamplePages.h"
#include "grid/ksDBGrid.h"
#include "memdata/MemData.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/maindm.h"
#include "tools/datagen/DemoData.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QPainter>
#include <memory>

namespace {

// Holds a products table, a contacts table with a lookup field into products, the data source,
// four payment images and a host with the grid. Members are destroyed in reverse order, so Host,
// and the grid in it, go before Payments, Source and both tables that the grid refers to.
struct TGridScene
{
    TksMemData Products;
    TksMemData Contacts;
    TDataSource Source;
    TImageList Payments {nullptr, 16, 16};
    QWidget Host;
    TksDBGrid *Grid;

    explicit TGridScene(TksGridLookAndFeel Look)
    {
        // Products is created, opened and filled first, because the contacts' lookup field reads
        // from it.
        CreateProductFields(&Products);
        Products.Open();
        FillProducts(&Products);
        CreateContactFields(&Contacts);
        // Adds a 25-character lookup field to Contacts before it is opened. It matches
        // Contacts.ProductID against Products.ID and shows Products.NAME.
        TField *name = CreateField(ftString, &Contacts);
        name->SetFieldName(QStringLiteral("ProductName"));
        name->SetSize(25);
        name->SetFieldKind(fkLookup);
        name->SetLookupDataSet(&Products);
        name->SetKeyFields(QStringLiteral("ProductID"));
        name->SetLookupKeyFields(QStringLiteral("ID"));
        name->SetLookupResultField(QStringLiteral("NAME"));
        name->SetDataSet(&Contacts);
        Contacts.Open();
        // Fills 120 contact records and moves to the first one before the data source is attached.
        FillContacts(&Contacts, 120, 20240601u);
        Contacts.First();
        Source.SetDataSet(&Contacts);
        // Four small cards for the payment types.
        const QColor cards[] = {QColor(0x3c, 0x9a, 0x3c), QColor(0x1f, 0x4e, 0xa8), QColor(0xd8, 0x6a, 0x1a),
            QColor(0x2b, 0x8c, 0xc4)};
        // Each card is a 14x10 block at (1, 3) with a 2-pixel stripe at (1, 5), darkened by the
        // factor 160. They are added in the order of the payment values given below.
        for (const QColor &c : cards) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.fillRect(QRect(1, 3, 14, 10), c);
            p.fillRect(QRect(1, 5, 14, 2), c.darker(160));
            p.end();
            Payments.Add(pm);
        }

        Host.resize(720, 420);
        Host.setFont(MakeFont(QStringLiteral("Tahoma"), 11));
        Grid = new TksDBGrid(&Host);
        Grid->setGeometry(0, 0, 720, 420);
        Grid->SetLookAndFeel(Look);
        Grid->SetShowGroupPanel(true);
        Grid->SetShowSummaryFooter(true);
        Grid->SetOptionsView(TksGridOptionsView(edgoAutoWidth | edgoInvertSelect));
        // Adds a column of class cls, or the grid's default class when cls is null. The same text
        // is used as the column's name and its field name.
        auto add = [&](const QMetaObject *cls, const char *field, const char *caption, int width) {
            TksDBGridColumn *c = Grid->CreateColumn(cls);
            c->SetName(QLatin1String(field));
            c->SetFieldName(QLatin1String(field));
            c->SetCaption(QLatin1String(caption));
            c->SetWidth(width);
            return c;
        };
        add(nullptr, "FirstName", "First Name", 82);
        add(nullptr, "LastName", "Last Name", 84);
        add(&TksDBGridLookupColumn::staticMetaObject, "ProductName", "Product Name", 106);
        add(nullptr, "City", "City", 72);
        TksDBGridColumn *state = add(nullptr, "State", "State", 40);
        add(&TksDBGridDateColumn::staticMetaObject, "PurchaseDate", "Purchase Date", 86);
        auto *payment = static_cast<TksDBGridImageColumn *>(
            add(&TksDBGridImageColumn::staticMetaObject, "PaymentType", "Payment Type", 90));
        // Values, descriptions and images are given in the same order, CASH to AMEX, to match the
        // four cards.
        payment->SetValues({"CASH", "VISA", "MASTER", "AMEX"});
        payment->SetDescriptions({"Cash", "Visa", "Master", "AmEx"});
        payment->SetImages(&Payments);
        TksDBGridColumn *amount = add(nullptr, "PaymentAmount", "Amount", 70);
        amount->SetAlignment(taRightJustify);
        // The Amount column sums its values in the summary footer.
        amount->SetSummaryFooterType(cstSum);
        amount->SetSummaryFooterFormat(QStringLiteral("$### ###.00"));
        // The default summary group has three items. The first is a sum and the second a count,
        // neither naming a column. The third is a sum tied to the PaymentAmount column.
        auto *group = Grid->SummaryGroups()->Add();
        group->SetDefaultGroup(true);
        auto *inRow = group->SummaryItems()->Add();
        inRow->SetSummaryField(QStringLiteral("PaymentAmount"));
        inRow->SetSummaryType(cstSum);
        inRow->SetSummaryFormat(QStringLiteral("(SUM=$,0.00)"));
        auto *count = group->SummaryItems()->Add();
        count->SetSummaryType(cstCount);
        count->SetSummaryFormat(QStringLiteral("(COUNT=0)"));
        auto *inFooter = group->SummaryItems()->Add();
        inFooter->SetColumnName(QStringLiteral("PaymentAmount"));
        inFooter->SetSummaryField(QStringLiteral("PaymentAmount"));
        inFooter->SetSummaryType(cstSum);
        inFooter->SetSummaryFormat(QStringLiteral("$,0.00"));
        // The data source is attached only after every column and summary is set. Grouping by
        // State and sorting by last name come after that.
        Grid->SetDataSource(&Source);
        state->SetGroupIndex(0);
        Grid->Columns()->ColumnByName(QStringLiteral("LastName"))->SetSorted(csUp);
        // A small state open, so its footer shows under its records, and one of them focused.
        int open = 0;
        const TksGridOrder &order = Grid->Order();
        // Picks the first state group with at most 6 records. For root counts 9, 4, 12 it picks
        // index 1. If no group is that small, open stays 0 and the first group opens.
        for (size_t i = 0; i < order.Roots.size(); ++i)
            if (order.Nodes[size_t(order.Roots[i])].Count <= 6) {
                open = int(i);
                break;
            }
        Grid->SetGroupExpanded(open, true);
        // The focused row is counted from the open group's index: open + 2, for example 3 when
        // open is 1.
        Grid->SetFocusedRow(open + 2);
        Grid->SetFocusedColumn(Grid->Columns()->ColumnByName(QStringLiteral("City")));
        Grid->setFocus();
    }
};

} // namespace

CORVANE_SCENE(gridStandard, "grid-standard",
    "The data grid in the standard look, grouped by state, with a group footer and the summary footer")
{
    TGridScene s(lfStandard);
    return GrabWidget(&s.Host);
}

CORVANE_SCENE(gridFlat, "grid-flat", "The data grid in the flat look, grouped by state, with footers")
{
    TGridScene s(lfFlat);
    return GrabWidget(&s.Host);
}

CORVANE_SCENE(
    gridUltraFlat, "grid-ultraflat", "The data grid in the ultra flat look, grouped by state, with footers")
{
    TGridScene s(lfUltraFlat);
    return GrabWidget(&s.Host);
}

// Builds the whole demo window on the database frame, groups its grid by State, sorts by last
// name, and expands the second group. If the active frame is not a TfrmDB, it returns an empty
// image.
CORVANE_SCENE(dbPage, "db-page",
    "The main window on the database page: the contacts grouped by state, with the Filter, Grid Format "
    "and DB Navigator bars")
{
    // Feature and example pages are registered before the main form is created and the frame is
    // selected.
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    // The data module is declared before the form, so the form is destroyed first.
    TdmMain dataModule;
    TfrmMain form;
    form.resize(1024, 700);
    form.show();
    form.SelectFrame(IDDBExample);
    auto *page = qobject_cast<TfrmDB *>(FrameManager()->ActiveFrame());
    if (!page)
        return {};
    TksDBGrid *grid = page->DBGrid;
    grid->Columns()->ColumnByName(QStringLiteral("State"))->SetGroupIndex(0);
    grid->Columns()->ColumnByName(QStringLiteral("LastName"))->SetSorted(csUp);
    grid->SetGroupExpanded(1, true);
    grid->SetFocusedRow(2);
    QApplication::processEvents();
    return GrabWindow(&form);
}

CORVANE_SCENE(lookupDropped, "lookup-dropped",
    "The lookup combo's products list dropped from a toolbar: name and description columns, the chosen "
    "product highlighted, the size grip and close button below")
{
    // Registers the extended and DB navigator bar items before the bar manager is installed.
    RegisterExtItems();
    RegisterDBNavItems();
    TksMemData products;
    CreateProductFields(&products);
    products.Open();
    FillProducts(&products);
    TDataSource source;
    source.SetDataSet(&products);

    // products and source are declared before form, so the form and the combo on it are destroyed
    // before the data they show.
    auto form = std::make_unique<QWidget>();
    form->resize(520, 80);
    form->move(0, 0);
    TksBarManager *manager = InstallSceneBarManager(form.get(), bmsFlat);
    TksBar *bar = manager->Bars()->Add();
    bar->SetCaption(QStringLiteral("Filter"));
    auto *combo = new TksBarLookupCombo(form.get());
    combo->SetCaption(QStringLiteral("Products"));
    combo->SetWidth(100);
    combo->SetKeyField(QStringLiteral("ID"));
    // Two list fields separated by a semicolon give the dropped list its name and description
    // columns.
    combo->SetListField(QStringLiteral("Name;Description"));
    combo->SetRowCount(10);
    combo->SetPopupWidth(450);
    combo->SetListSource(&source);
    bar->ItemLinks()->Add()->SetItem(combo);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    form->show();
    // Three rounds of events let the bar dock and its item controls be created before the combo's
    // control is read.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    combo->SetKeyValue(3);
    auto *control = dynamic_cast<TCustomksBarComboControl *>(bar->ItemLinks()->Items(0)->Control());
    // If the combo has no control of the expected kind, or its list does not drop down, the scene
    // returns an empty image.
    if (!control || !control->DropDown())
        return {};
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QWidget *frame = combo->DropDownFrame();
    // The picture covers both the form and the dropped frame, with grey where neither is. For
    // example, a form at (0, 0) of 520x80 and a frame at (10, 100) of 450x200 give 520x300, with
    // the frame drawn at (10, 100).
    const QRect all = form->geometry().united(frame->geometry());
    QImage image(all.size(), QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter p(&image);
    p.drawImage(form->geometry().topLeft() - all.topLeft(), GrabWidget(form.get()));
    p.drawImage(frame->geometry().topLeft() - all.topLeft(), GrabWidget(frame));
    p.end();
    // The list is closed up before the image is returned.
    control->CloseUp();
    return image;
}
