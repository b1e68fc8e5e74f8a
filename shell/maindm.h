#pragma once
// The demo's shared data module: the image lists every form draws from and the products
// table (ID, NAME, Description) with its data source, read from "products.dat" next to the
// executable when the module is created.

#include "platform/Component.h"

class TDataSource;
class TksEditStyleController;
class TImageList;
class TksMemData;

class TdmMain : public TComponent
{
    Q_OBJECT

public:
    explicit TdmMain(QObject *AOwner = nullptr);
    ~TdmMain() override;

    // The animation next to the executable.
    QString AnimationFileName() const;
    // Where the products table is read from: "products.dat" next to the executable.
    static QString ProductsFileName();
    // Replaces the products with the records of a memory dataset file. A missing file leaves
    // the table open and empty; a damaged one raises, leaving the table open and empty.
    void LoadProducts(const QString &FileName);

    static constexpr int SideBarImageCount = 7;
    // Cash, visa, master card, american express.
    static constexpr int PaymentTypeImageCount = 4;

    TImageList *BarManagerImages = nullptr;
    TImageList *SideBarLargeImages = nullptr;
    TImageList *PaymentTypeImages = nullptr;
    TksMemData *mdProducts = nullptr;
    TDataSource *dsProducts = nullptr;
    // Flat borders and hot-flat buttons for editors that name it.
    TksEditStyleController *StyleController = nullptr;

protected:
    virtual void DataModuleCreate();
};

// The module the program created first, as the forms reach it; null before and after.
TdmMain *dmMain();
