// Scenes of the component palette.

#include "bars/model/ksBar.h"
#include "controls/ksPageControl.h"
#include "examples/ExamplePages.h"
#include "pages/ComponentPalette.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/ImageList.h"
#include "shell/Main.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QPainter>

CORVANE_SCENE(palette, "palette",
    "The welcome page's component palette bar: the animation and the editors' product page")
{
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    TdmMain dataModule;
    TfrmMain form;
    form.resize(1000, 590);
    if (IksComponentPalette *palette = form.Palette())
        palette->SetActivePageCaption("Tessera Editors");
    // The whole form is grabbed first; it is returned uncropped when the palette bar, its control,
    // or the control's visibility is missing.
    const QImage window = GrabWidget(&form);
    // The window's top: the main menu and the palette bar's row.
    TksBar *bar = form.ksBarManager->BarByName("ComponentPalette");
    auto *control = bar ? dynamic_cast<QWidget *>(bar->Control()) : nullptr;
    if (!control || !control->isVisible())
        return window;
    // The crop starts at the form's top-left and ends at the palette control's bottom in form
    // coordinates, widened by the form's width and 8 pixels down, then clipped to the image; a
    // control bottom at (10, 60) gives 1010 by 68 before clipping.
    const QRect area = QRect(QPoint(0, 0), control->mapTo(&form, QPoint(0, control->height())))
                           .adjusted(0, 0, form.width(), 8);
    return window.copy(area.intersected(window.rect()));
}

CORVANE_SCENE(paletteImages, "palette-images", "The 69 component pictures of the palette, 24 x 24, by index")
{
    TdmComponentPalette module;
    const int columns = 12, cell = 32;
    // Rows round up, so a count of 69 gives (69 + 11) / 12 = 6 rows, a 384 by 192 sheet.
    const int rows = (TdmComponentPalette::ImageCount + columns - 1) / columns;
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 233, 216));
    QPainter p(&sheet);
    // Each picture is drawn 4 pixels into its 32-pixel cell by index, row-major: index 13 lands in
    // column 1, row 1, at (36, 36).
    for (int i = 0; i < module.ComponentImages->Count(); ++i)
        module.ComponentImages->Draw(&p, (i % columns) * cell + 4, (i / columns) * cell + 4, i);
    return sheet;
}
