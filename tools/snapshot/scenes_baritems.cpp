// The demo's main window on the bar items page: the catalogue bar, the live sample and the
// object inspector on it.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "examples/ExamplePages.h"
#include "pages/BarItems.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>

CORVANE_SCENE(baritemsPage, "baritems-page",
    "The main window on \"Corvane Items\": the colour combo chosen, its properties in the inspector")
{
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    TdmMain dataModule;
    TfrmMain form;
    form.resize(1000, 680);
    form.show();
    form.SelectFrame(IDBarItems);
    // If the active frame is not the bar items page, or the catalogue lacks the entry, nothing is
    // clicked and the window is grabbed as it is.
    if (auto *page = qobject_cast<TfrmBarItems *>(FrameManager()->ActiveFrame())) {
        const int index = page->EntryIndexOf(QStringLiteral("TksBarColorCombo"));
        if (page->CatalogueBar() && index >= 0)
            if (TksBarItem *button = page->CatalogueBar()->ItemLinks()->Items(index)->Item()) {
                // Down is set before Click so the catalogue button shows as pressed in the
                // picture.
                button->setProperty("Down", true);
                button->Click();
            }
    }
    // A few event passes let the page and inspector update after the click before the grab.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return GrabWindow(&form);
}
