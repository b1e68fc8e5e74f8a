#pragma once
// The component palette of the main window: the hidden page control pcProducts turned into a
// tabbed palette of products and their components. Every product gets a tab page with a
// toolbar of large component buttons, a check button in the "Pages" submenu and an in-place
// submenu in the "Products" submenu. A component button selects its product's page and
// reports the click; the main window blinks the component's image in its status bar.

#include "controls/ksPageControl.h"
#include "platform/Component.h"
#include "shell/ksComponentPaletteIntf.h"

#include <QList>
#include <QPixmap>
#include <QPointer>

class TImageList;
class TksBar;
class TksBarButton;
class TCustomksBarSubItem;
class TksBarDockControl;
class TksBarItem;
class TksBarManager;
class TksTabSheet;

// The palette's pictures: 24 x 24 component images, one per distinct component.
class TdmComponentPalette : public TComponent
{
    Q_OBJECT

public:
    explicit TdmComponentPalette(QObject *AOwner = nullptr);

    static constexpr int ImageSize = 24;
    static constexpr int ImageCount = 69;
    // The picture of a component image, drawn: a motif for the kind of component in the
    // colours of its product, with a data badge on the data-aware ones.
    static QPixmap DrawComponentImage(int Index);

    TImageList *ComponentImages = nullptr;
};

// One component on one product page; a component shown on two pages has two entries with the
// same image.
struct TksPaletteEntry
{
    int Page = 0;
    QString ComponentName;
    int ImageIndex = 0; // into the bar manager's large images
};

class TksComponentPalette : public QObject, public IksComponentPalette
{
    Q_OBJECT

public:
    static constexpr int ProductCount = 11;
    // The group of the "Pages" check buttons.
    static constexpr int PageButtonGroup = 201;

    // Builds the palette into the bar manager of PagesItem: needs the manager's form, the
    // large button and in-place sub item classes registered, and both items being sub items.
    TksComponentPalette(TksBarItem *PagesItem, TksBarItem *ProductsItem, TksPageControl *PageControl);
    ~TksComponentPalette() override;

    static QString ProductCaption(int Page);

    QString ActivePageCaption() const override;
    void SetActivePageCaption(const QString &Value) override;

    TksBarManager *BarManager() const { return FBarManager; }
    TksPageControl *PageControl() const { return FPageControl; }
    const QList<TksPaletteEntry> &Entries() const { return FEntries; }
    // The first component image's index in the manager's large images.
    int ImageBase() const { return FImageBase; }
    TdmComponentPalette *ImageModule() const { return FImageModule; }

    // What the palette made for product page Page (0 to 10); null out of range or once the
    // form has freed it.
    TksBarButton *PageButton(int Page) const;
    TksTabSheet *TabPage(int Page) const;
    TksBar *ProductBar(int Page) const;
    TCustomksBarSubItem *ProductSubItem(int Page) const;
    // The large buttons of a page, in entry order.
    QList<TksBarButton *> ComponentButtons(int Page) const;

private:
    struct TProductPage
    {
        QPointer<TksBarButton> PageButton;
        QPointer<TksTabSheet> TabPage;
        QPointer<TksBarDockControl> DockControl;
        QPointer<TCustomksBarSubItem> SubItem;
        QPointer<TksBar> Bar;
        QList<QPointer<TksBarButton>> Buttons;
    };

    void RegisterEntries();
    void CreatePageButtons();
    void CreateProductPages();
    void PageButtonClick(QObject *Sender);
    void ComponentButtonClick(QObject *Sender);
    void PageChanged(QObject *Sender);
    void FitPageControl();
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    int PageOfButton(QObject *Sender) const;

    TksBarItem *FPagesItem;
    TksBarItem *FProductsItem;
    QPointer<TksPageControl> FPageControl;
    TksBarManager *FBarManager = nullptr;
    QList<TksPaletteEntry> FEntries;
    int FImageBase = 0;
    TdmComponentPalette *FImageModule = nullptr;
    QList<TProductPage> FPages;
};

// Lets the main window build this palette; the feature pages' registration calls it.
void RegisterComponentPalette();
