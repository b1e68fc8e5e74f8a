// Scenes of the feature pages, each shown in the demo's main window as the user reaches it.

#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

#include <QCoreApplication>

namespace {

// Builds the demo shell on the stack: pages are registered and the data module is made before the
// main form, then the page with FrameID is selected and the window grabbed; both objects are
// destroyed only after the grab returns.
QImage GrabPage(int FrameID, const QSize &Size)
{
    RegisterFeaturePages();
    Application().SetTitle("Corvane Features Demo");
    TdmMain dataModule;
    TfrmMain form;
    form.resize(Size);
    form.show();
    // Events pending from show() are handled before the frame is switched.
    QCoreApplication::processEvents();
    form.SelectFrame(FrameID);
    return GrabWindow(&form);
}

} // namespace

CORVANE_SCENE(optionsPage, "options-page",
    "The bar options page in the main window: the sample bars docked on top, the bar and bar manager panels")
{
    return GrabPage(IDBarOptions, QSize(1000, 720));
}

CORVANE_SCENE(sideBarPage, "sidebar-page",
    "The side bar page in the main window: its side bar of three groups, the state controls and the template "
    "tree")
{
    return GrabPage(IDSideBar, QSize(900, 640));
}
