/*
 * Tests TksComponentPalette, which fills a PaletteForm's two sub items and page control with one
 * page per product. Each page gets a page button, a tab sheet holding a docked product bar, and an
 * in-place sub item that shares that bar's large component buttons. The tests check the image
 * module's 69 pictures, the layout of each of the 11 product pages, and how component images join
 * or become the manager's large image list. They also check that pictures are drawn only when
 * their page shows, and how clicks and captions move the active page and the pressed page button.
 */
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarStaticItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarDock.h"
#include "pages/ComponentPalette.h"
#include "platform/Exceptions.h"
#include "platform/ImageList.h"

#include <QWidget>

#include <QSet>
#include <QtTest>

namespace {

// A form with a bar manager, the two sub items and the page control the palette builds into.
struct PaletteForm
{
    // Presented: the bars get their controls on screen, as in the main window.
    PaletteForm(bool WithLargeImages = false, bool Presented = false)
    {
        // Each test registers the extended items itself before any item is created.
        RegisterExtItems();
        form = std::make_unique<QWidget>();
        manager = new TksBarManager(form.get());
        if (Presented)
            TksBarPresentation::Install(manager);
        // Five red 32-pixel pictures give the manager a large list of its own, so the component
        // images must start at index 5.
        if (WithLargeImages) {
            auto *large = new TImageList(form.get(), 32, 32);
            for (int i = 0; i < 5; ++i) {
                QPixmap picture(32, 32);
                picture.fill(Qt::red);
                large->Add(picture);
            }
            manager->SetLargeImages(large);
        }
        pages = new TksBarSubItem(form.get());
        pages->SetName("biPages");
        products = new TksBarSubItem(form.get());
        products->SetName("biProducts");
        pageControl = new TksPageControl(form.get());
        palette = std::make_unique<TksComponentPalette>(pages, products, pageControl);
    }

    std::unique_ptr<QWidget> form;
    TksBarManager *manager = nullptr;
    TksBarSubItem *pages = nullptr;
    TksBarSubItem *products = nullptr;
    TksPageControl *pageControl = nullptr;
    // Declared last, so it is destroyed before form deletes the manager, sub items and page
    // control the palette fills. Holding it apart from form also lets a test reset it while the
    // form lives on.
    std::unique_ptr<TksComponentPalette> palette;
};

// Builds an inclusive list from From to To; Range(2, 5) is {2, 3, 4, 5}.
QList<int> Range(int From, int To)
{
    QList<int> values;
    for (int i = From; i <= To; ++i)
        values << i;
    return values;
}

// Collects the items behind a link list, in link order; each link is cast to TksBarItemLink to
// reach its item.
QList<TksBarItem *> LinkedItems(TksBarItemLinks *Links)
{
    QList<TksBarItem *> items;
    for (int i = 0; i < Links->Count(); ++i)
        items << static_cast<TksBarItemLink *>(Links->Items(i))->Item();
    return items;
}

} // namespace

class tst_TksComponentPalette : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so nothing the palette stores touches the
    // user's real paths.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every component has a picture of its own: no image is blank or repeats another, so a
    // product's buttons can be told apart.
    void componentImagesAreDistinct()
    {
        TdmComponentPalette module;
        TImageList *images = module.ComponentImages;
        QCOMPARE(images->Width(), 24);
        QCOMPARE(images->Height(), 24);
        QCOMPARE(images->Count(), 69);
        // Each picture's raw ARGB32 bytes are the hash key, so two images with equal pixels
        // collide and the message names both indexes. painted counts the pixels with any alpha,
        // and more than 40 of the 576 in a 24 by 24 picture must be painted.
        QHash<QByteArray, int> seen;
        for (int i = 0; i < images->Count(); ++i) {
            const QImage image = images->Pixmap(i).toImage().convertToFormat(QImage::Format_ARGB32);
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted > 40, qPrintable(QString("image %1 is almost empty").arg(i)));
            const QByteArray bits(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(bits),
                qPrintable(QString("image %1 repeats image %2").arg(i).arg(seen.value(bits))));
            seen.insert(bits, i);
        }
    }

    // Every product gets a checked page button, a tab page holding a dock with the product's
    // bar, and an in-place sub item; the bar and the sub item show the same large buttons.
    void constructionBuildsEveryProductPage_data()
    {
        // images lists the large image index of each component button on the page, in button
        // order. The rows give 6+4+19+19+4+11+1+1+7+2+1 = 75 buttons, matching the 75 entries,
        // while 69 pictures cover them because the tree list and layout pages reuse pictures of
        // the grid.
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("images");
        QTest::newRow("grid: six components") << 0 << Range(0, 5);
        QTest::newRow("tree list: the grid's last four again") << 1 << Range(2, 5);
        QTest::newRow("editors") << 2 << Range(6, 24);
        QTest::newRow("data editors") << 3 << Range(25, 43);
        QTest::newRow("layout: two of its own, two of the grid's") << 4 << QList<int>({44, 45, 4, 5});
        QTest::newRow("this suite") << 5 << Range(46, 56);
        QTest::newRow("printing") << 6 << QList<int>({57});
        QTest::newRow("chart") << 7 << QList<int>({58});
        QTest::newRow("pivot") << 8 << Range(59, 65);
        QTest::newRow("gauges") << 9 << QList<int>({66, 67});
        QTest::newRow("inspector") << 10 << QList<int>({68});
    }

    void constructionBuildsEveryProductPage()
    {
        QFETCH(int, page);
        QFETCH(QList<int>, images);
        PaletteForm f;
        TksComponentPalette *palette = f.palette.get();
        const QString caption = TksComponentPalette::ProductCaption(page);
        QCOMPARE(palette->Entries().size(), 75);
        QCOMPARE(f.pageControl->PageCount(), 11);
        QCOMPARE(f.pages->ItemLinks()->Count(), 11);
        QCOMPARE(f.products->ItemLinks()->Count(), 11);

        TksBarButton *pageButton = palette->PageButton(page);
        QCOMPARE(LinkedItems(f.pages->ItemLinks()).at(page), pageButton);
        QCOMPARE(pageButton->Caption(), caption);
        QCOMPARE(pageButton->ButtonStyle(), bsChecked);
        // All page buttons share group index 201 as checked buttons, and only page 0 starts down.
        // pagesAreChosenByButtonOrCaption shows that exactly one stays down after switching.
        QCOMPARE(pageButton->GroupIndex(), 201);
        QCOMPARE(pageButton->Down(), page == 0);
        QCOMPARE(pageButton->parent(), f.form.get());

        TksTabSheet *sheet = palette->TabPage(page);
        QCOMPARE(f.pageControl->Pages(page), sheet);
        QCOMPARE(sheet->Caption(), caption);
        TksBar *bar = palette->ProductBar(page);
        QCOMPARE(bar->Caption(), caption + " Components");
        // The bar sits at the top of its own tab sheet in a dock control that refuses docking. Its
        // NotDocking set must contain all five styles, dsNone included.
        auto *dock = qobject_cast<TksBarDockControl *>(bar->DockControl());
        QVERIFY(dock);
        QCOMPARE(dock->parentWidget(), sheet);
        QCOMPARE(dock->Align(), dalTop);
        QVERIFY(!dock->AllowDocking());
        QVERIFY(bar->Visible() && bar->Hidden() && bar->WholeRow());
        QCOMPARE(bar->BorderStyle(), bbsNone);
        for (TksBarDockingStyle style : {dsNone, dsLeft, dsTop, dsRight, dsBottom})
            QVERIFY(InDockingStyles(bar->NotDocking(), style));

        TCustomksBarSubItem *subItem = palette->ProductSubItem(page);
        QCOMPARE(QString(subItem->metaObject()->className()), QString("TksBarInPlaceSubItem"));
        QCOMPARE(subItem->Caption(), caption);
        QCOMPARE(LinkedItems(f.products->ItemLinks()).at(page), subItem);

        QList<int> shown;
        const QList<TksBarButton *> buttons = palette->ComponentButtons(page);
        for (TksBarButton *button : buttons) {
            auto *large = qobject_cast<TksBarLargeButton *>(button);
            QVERIFY(large);
            shown << large->LargeImageIndex();
            QVERIFY(!large->AutoGrayScale());
            QVERIFY(!large->ShowCaption());
            QCOMPARE(large->PaintStyle(), psCaptionInMenu);
            QVERIFY(large->Caption().startsWith("ks"));
        }
        QCOMPARE(shown, images);
        // The bar and the sub item must link the very same button objects, in the same order.
        QList<TksBarItem *> expected(buttons.begin(), buttons.end());
        QCOMPARE(LinkedItems(bar->ItemLinks()), expected);
        QCOMPARE(LinkedItems(subItem->ItemLinks()), expected);
    }

    // The component images join a large image list the manager already has, after its own
    // pictures; without one they become the manager's large images, given back when the
    // palette goes.
    void componentImagesJoinTheManagersLargeImages()
    {
        {
            // With five pictures already present, ImageBase is 5 and the list grows to 74. The
            // first and last of the 75 entries use images 5 and 73 (5 + 68).
            PaletteForm f(true);
            QCOMPARE(f.palette->ImageBase(), 5);
            QCOMPARE(f.manager->LargeImages()->Count(), 5 + 69);
            QCOMPARE(f.palette->Entries().first().ImageIndex, 5);
            QCOMPARE(f.palette->Entries().last().ImageIndex, 5 + 68);
        }
        // Without a list of the manager's own, the module's ComponentImages list itself is
        // installed and ImageBase is 0. Resetting the palette sets the manager's large images back
        // to null while the form still exists.
        PaletteForm f;
        QCOMPARE(f.palette->ImageBase(), 0);
        QCOMPARE(f.manager->LargeImages(), f.palette->ImageModule()->ComponentImages);
        f.palette.reset();
        QCOMPARE(f.manager->LargeImages(), nullptr);
    }

    // Building and measuring the product bars draws no component picture; a page's pictures
    // are drawn when the page shows.
    void componentImagesAreDrawnWhenTheirPageShows()
    {
        // Presented gives the bars their controls. The page control gets a size so the product bar
        // can be laid out and measured before anything is shown.
        PaletteForm f(false, true);
        f.form->resize(600, 200);
        f.pageControl->setGeometry(0, 0, 600, 120);
        TImageList *images = f.manager->LargeImages();
        QVERIFY(f.palette->ProductBar(0)->Control());
        // IsPending(i) true means picture i has not been drawn yet; after building and measuring,
        // all 69 still are.
        for (int i = 0; i < images->Count(); ++i)
            QVERIFY2(images->IsPending(i), qPrintable(QString("image %1").arg(i)));
        // The images are measured without being drawn.
        QCOMPARE(f.palette->ComponentButtons(10).first()->property("LargeImageIndex").toInt(), 68);
        // Image 68 belongs to the inspector page's only button, and its size is known while it is
        // still pending.
        QCOMPARE(images->ImageSize(68), QSize(24, 24));

        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // grab forces a paint. It draws page 0's pictures 0 to 5 but not the inspector's;
        // switching to page 10 and grabbing again draws 68, while the printing page's 57 stays
        // pending.
        f.form->grab();
        for (int i = 0; i <= 5; ++i)
            QVERIFY2(!images->IsPending(i), qPrintable(QString("image %1 of the shown page").arg(i)));
        QVERIFY(images->IsPending(68));
        f.palette->SetActivePageCaption(TksComponentPalette::ProductCaption(10));
        f.form->grab();
        QVERIFY(!images->IsPending(68));
        QVERIFY(images->IsPending(57));
    }

    // A component button activates its own product page, presses that page's button and then
    // reports itself; a component shown on two pages activates the page of the button used.
    void componentClickActivatesItsPageThenReports()
    {
        PaletteForm f;
        TksComponentPalette *palette = f.palette.get();
        QList<QObject *> reported;
        QList<TksTabSheet *> activeWhenReported;
        // The handler records the sender and the page active at that moment, which shows that the
        // page switch happens before the report.
        palette->OnComponentClick = [&](QObject *Sender) {
            reported << Sender;
            activeWhenReported << f.pageControl->ActivePage();
        };
        // Button 0 of the tree list page and button 2 of the grid page are the same component, as
        // Range(2, 5) in the page table says, with the same caption and image index.
        TksBarButton *onTreeListPage = palette->ComponentButtons(1).at(0);
        TksBarButton *onGridPage = palette->ComponentButtons(0).at(2);
        QCOMPARE(onTreeListPage->Caption(), onGridPage->Caption());
        QCOMPARE(onTreeListPage->property("LargeImageIndex"), onGridPage->property("LargeImageIndex"));

        // Clicking the tree list copy reports once, with page 1 already active. Page 1's button is
        // then down and page 0's is released.
        onTreeListPage->Click();
        QCOMPARE(reported, QList<QObject *>({onTreeListPage}));
        QCOMPARE(activeWhenReported.last(), palette->TabPage(1));
        QVERIFY(palette->PageButton(1)->Down());
        QVERIFY(!palette->PageButton(0)->Down());
        QCOMPARE(palette->ActivePageCaption(), TksComponentPalette::ProductCaption(1));

        // Clicking the grid copy moves back to page 0 instead of staying on page 1.
        onGridPage->Click();
        QCOMPARE(activeWhenReported.last(), palette->TabPage(0));
        QVERIFY(palette->PageButton(0)->Down());
        QVERIFY(!palette->PageButton(1)->Down());
    }

    // Page buttons and captions choose pages; a caption no page has changes nothing.
    void pagesAreChosenByButtonOrCaption()
    {
        PaletteForm f;
        TksComponentPalette *palette = f.palette.get();
        bool reported = false;
        palette->OnComponentClick = [&](QObject *) { reported = true; };
        // A page button changes the page without firing OnComponentClick.
        palette->PageButton(8)->Click();
        QCOMPARE(f.pageControl->ActivePage(), palette->TabPage(8));
        QVERIFY(!reported);

        // The chart product's caption selects page 7, and its button becomes the only one down
        // among all ProductCount buttons.
        palette->SetActivePageCaption("Orrery Chart");
        QCOMPARE(f.pageControl->ActivePage(), palette->TabPage(7));
        QVERIFY(palette->PageButton(7)->Down());
        int downCount = 0;
        for (int page = 0; page < TksComponentPalette::ProductCount; ++page)
            downCount += palette->PageButton(page)->Down();
        QCOMPARE(downCount, 1);

        palette->SetActivePageCaption("No Such Product");
        QCOMPARE(f.pageControl->ActivePage(), palette->TabPage(7));
        // A tab chosen on the page control itself moves the pressed button too.
        f.pageControl->SetActivePage(palette->TabPage(3));
        QVERIFY(palette->PageButton(3)->Down());
        QVERIFY(!palette->PageButton(7)->Down());
    }

    // The palette needs sub items to fill and a page control; it says so instead of building
    // half a palette.
    void missingPartsAreRefused()
    {
        RegisterExtItems();
        QWidget form;
        auto *manager = new TksBarManager(&form);
        Q_UNUSED(manager);
        auto *button = new TksBarButton(&form);
        auto *sub = new TksBarSubItem(&form);
        auto *pageControl = new TksPageControl(&form);
        // The first call puts a plain button where the first sub item belongs, and the second has
        // no page control. Both throw EInvalidOperation, and the page control is left with no
        // pages.
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, TksComponentPalette(button, sub, pageControl));
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, TksComponentPalette(sub, sub, nullptr));
        QCOMPARE(pageControl->PageCount(), 0);
    }
};

QTEST_MAIN(tst_TksComponentPalette)
#include "tst_TksComponentPalette.moc"
