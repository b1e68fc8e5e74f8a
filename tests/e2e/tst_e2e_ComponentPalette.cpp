// A user picks a product tab on the welcome page's component palette and clicks one of its
// component buttons with the real pointer: the tab stays chosen, its "Pages" button goes
// down and the status bar starts blinking the component's picture.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "controls/ksPageControl.h"
#include "pages/ComponentPalette.h"
#include "shell/ksFrames.h"
#include "tests/e2e/Demo.h"

#include <QtTest>

class tst_e2e_ComponentPalette : public QObject
{
    Q_OBJECT

private slots:
    void clickingAComponentReportsItInTheStatusBar()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TfrmMain *form = demo.Form();
        QTRY_VERIFY(FrameManager()->ActiveInfo() && FrameManager()->ActiveInfo()->FrameID == 0);
        auto *palette = dynamic_cast<TksComponentPalette *>(form->Palette());
        QVERIFY(palette);
        TksPageControl *products = form->pcProducts;
        QTRY_VERIFY(products->isVisible());
        QCOMPARE(products->ActivePage(), palette->TabPage(0));

        // The "Tessera Editors" tab, by the pointer.
        const int page = 2;
        const QRect tab = products->TabLayout().Tabs[palette->TabPage(page)->TabIndex()].Rect;
        e2e::Click(e2e::Global(products, tab));
        QTRY_COMPARE(products->ActivePage(), palette->TabPage(page));
        QVERIFY(palette->PageButton(page)->Down());
        QVERIFY(!palette->PageButton(0)->Down());

        // Its fourth component button, on the page's own bar.
        TksBar *bar = palette->ProductBar(page);
        auto *control = dynamic_cast<QWidget *>(bar->Control());
        QTRY_VERIFY(control && control->isVisible());
        TksBarButton *button = palette->ComponentButtons(page).at(3);
        TksBarItemLink *link = nullptr;
        for (TksBarItemLink *shown : bar->ItemLinks()->ShownLinks())
            if (shown->Item() == button)
                link = shown;
        QVERIFY2(link && !link->ItemRect.isEmpty(), "the button is not on the bar");
        e2e::Click(e2e::Global(control, link->ItemRect));
        const int image = button->property("LargeImageIndex").toInt();
        QCOMPARE(image, palette->ImageBase() + 9); // the date editor's picture
        QTRY_COMPARE(form->ComponentImage(), image);
        QCOMPARE(products->ActivePage(), palette->TabPage(page));

        // The status bar's button blinks that picture on its timer.
        TksBarItem *status = form->FindItem("biStatusComponentButton");
        QVERIFY(status);
        QTRY_COMPARE(status->property("LargeImageIndex").toInt(), image);
        QTRY_COMPARE(status->property("LargeImageIndex").toInt(), -1);
    }
};

CORVANE_E2E_MAIN(tst_e2e_ComponentPalette)
#include "tst_e2e_ComponentPalette.moc"
