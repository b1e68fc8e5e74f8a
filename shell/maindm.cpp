#include "shell/maindm.h"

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
    // The products table is loaded from ProductsFileName() here once the memory dataset is
    // available to the shell.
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
