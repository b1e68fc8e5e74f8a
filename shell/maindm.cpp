#include "shell/maindm.h"

#include "bars/model/ksBarImages.h"
#include "editors/ksCntner.h"
#include "memdata/MemData.h"
#include "platform/Application.h"
#include "platform/ImageList.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

static TdmMain *FdmMain = nullptr;

namespace {

// The four payment pictures, 16 x 16: a bank note, then three cards told apart by their
// colours and marks (no maker's logo is drawn).
QPixmap PaymentTypeImage(int Index)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (Index == 0) {
        p.setPen(QPen(QColor(30, 90, 40), 1));
        p.setBrush(QColor(120, 190, 110));
        p.drawRect(QRectF(0.5, 3.5, 15, 9));
        p.setBrush(QColor(200, 235, 190));
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        return image;
    }
    static const QColor cards[] = {QColor(30, 50, 150), QColor(40, 40, 40), QColor(40, 120, 190)};
    const QColor card = cards[Index - 1];
    p.setPen(QPen(card.darker(140), 1));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    switch (Index) {
    case 1: // a gold band across the card
        p.fillRect(QRectF(1, 9, 14, 2), QColor(240, 180, 30));
        break;
    case 2: // two overlapping discs
        p.setBrush(QColor(230, 40, 40));
        p.drawEllipse(QPointF(6, 8), 3.2, 3.2);
        p.setBrush(QColor(250, 170, 30, 220));
        p.drawEllipse(QPointF(10, 8), 3.2, 3.2);
        break;
    default: // a pale panel with a line of text
        p.fillRect(QRectF(3, 5, 10, 6), QColor(225, 240, 250));
        p.fillRect(QRectF(4, 7.5, 8, 1), card);
        break;
    }
    return image;
}

} // namespace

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
    // The item glyphs, each decoded when an item first shows it.
    BarManagerImages = ksBarImages::CreateImageList(this, 16);
    BarManagerImages->SetName("BarManagerImages");
    SideBarLargeImages = new TImageList(this, 32, 32);
    SideBarLargeImages->SetName("SideBarLargeImages");
    InitShellResources();
    // One image per page, embedded from the icon theme (shell/CMakeLists.txt has the map);
    // a missing icon keeps its index with an empty image. Each is decoded when first shown.
    for (int i = 0; i < SideBarImageCount; ++i)
        SideBarLargeImages->AddLazy(
            [i] { return QPixmap(QString(":/corvane/shell/sidebar/%1.png").arg(i)); });
    PaymentTypeImages = new TImageList(this, 16, 16);
    PaymentTypeImages->SetName("PaymentTypeImages");
    for (int i = 0; i < PaymentTypeImageCount; ++i)
        PaymentTypeImages->AddLazy([i] { return PaymentTypeImage(i); });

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
