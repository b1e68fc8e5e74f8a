// Scenes of the demo shell.

#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "shell/Main.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

CORVANE_SCENE(
    mainWindow, "main-window", "The demo's main window at its designed size, showing the welcome page")
{
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    // The data module is made before the form; the form is grabbed without show() at 808 by 590.
    TdmMain dataModule;
    TfrmMain form;
    form.resize(808, 590);
    return GrabWindow(&form);
}
