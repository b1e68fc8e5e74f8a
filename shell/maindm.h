#pragma once
// The demo's shared data module: the image lists every form draws from and, once the memory
// dataset is part of the build, the products table with its data source.

#include "platform/Component.h"

class TImageList;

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

    static constexpr int SideBarImageCount = 7;

    TImageList *BarManagerImages = nullptr;
    TImageList *SideBarLargeImages = nullptr;
    TImageList *PaymentTypeImages = nullptr;

protected:
    virtual void DataModuleCreate();
};

// The module the program created first, as the forms reach it; null before and after.
TdmMain *dmMain();
