#include "shell/maindm.h"

#include "editors/ksCntner.h"
#include "memdata/MemData.h"
#include "platform/Application.h"
#include "platform/ImageList.h"

#include <QDir>
#include <QPixmap>

static TdmMain *FdmMain = nullptr;

// The images are compiled into this static library; nothing else refers to them, so they are
// pulled in explicitly.
static void InitShellResources()
{
    Q_INIT_RESOURCE(shell_images);
}

TdmMain *dmMain()
{
    return FdmMain;
}

TdmMain::TdmMain(QObject *AOwner)
    : TComponent(AOwner)
{
    SetName("dmMain");
    BarManagerImages = new TImageList(this, 16, 16);
    BarManagerImages->SetName("BarManagerImages");
    SideBarLargeImages = new TImageList(this, 32, 32);
    SideBarLargeImages->SetName("SideBarLargeImages");
    InitShellResources();
    // One image per page, embedded from the icon theme (shell/CMakeLists.txt has the map);
    // a missing icon keeps its index with an empty image.
    for (int i = 0; i < SideBarImageCount; ++i) {
        QPixmap image(QString(":/corvane/shell/sidebar/%1.png").arg(i));
        if (image.isNull()) {
            image = QPixmap(32, 32);
            image.fill(Qt::transparent);
        }
        SideBarLargeImages->Add(image);
    }
    PaymentTypeImages = new TImageList(this, 16, 16);
    PaymentTypeImages->SetName("PaymentTypeImages");

    mdProducts = new TksMemData(this);
    mdProducts->SetName("mdProducts");
    auto *id = new TIntegerField(mdProducts);
    id->SetFieldName("ID");
    id->SetDataSet(mdProducts);
    auto *name = new TStringField(mdProducts);
    name->SetFieldName("NAME");
    name->SetSize(25);
    name->SetDataSet(mdProducts);
    auto *description = new TStringField(mdProducts);
    description->SetFieldName("Description");
    description->SetSize(70);
    description->SetDataSet(mdProducts);
    dsProducts = new TDataSource(this);
    dsProducts->SetName("dsProducts");
    dsProducts->SetDataSet(mdProducts);

    StyleController = new TksEditStyleController(this);
    StyleController->SetName("StyleController");
    StyleController->SetBorderStyle(xbsFlat);
    StyleController->SetButtonStyle(btsHotFlat);

    if (!FdmMain)
        FdmMain = this;
    DataModuleCreate();
}

TdmMain::~TdmMain()
{
    if (FdmMain == this)
        FdmMain = nullptr;
}

void TdmMain::DataModuleCreate()
{
    // A damaged file is reported like any failure of the program and start-up goes on with
    // an empty table.
    SafeCall([this] { LoadProducts(ProductsFileName()); });
}

void TdmMain::LoadProducts(const QString &FileName)
{
    mdProducts->Close();
    try {
        mdProducts->LoadFromBinaryFile(FileName);
    } catch (...) {
        mdProducts->Close();
        mdProducts->Open();
        throw;
    }
    if (!mdProducts->Active())
        mdProducts->Open();
}

QString TdmMain::ProductsFileName()
{
    return QDir(TApplication::ExeDir()).filePath("products.dat");
}

QString TdmMain::AnimationFileName() const
{
    // The "256" variant was for palette displays; Qt's screens are always true colour.
    return QDir(TApplication::ExeDir()).filePath("ks.avi");
}
