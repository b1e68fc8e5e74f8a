/*
 * Starts the demo: registers classes, starts preparing the welcome document ahead, sets the title
 * and fonts, then creates the data module before the main window; destruction reverses this.
 */
#include "app/DemoStartup.h"

#include "baritems/ksBarExtItems.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "pages/WelcomeToCorvane4.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "shell/Main.h"
#include "shell/maindm.h"

void RegisterDemoClasses()
{
    RegisterExtItems();
    RegisterFeaturePages();
    RegisterExamplePages();
}

TDemoProgram::TDemoProgram()
{
    RegisterDemoClasses();
    FDocumentAhead = TfrmWelcomeToCorvane4::PrepareDocument();
    Application().SetTitle("Corvane Features Demo");
    EnsureDemoFonts();
    FDataModule = new TdmMain;
    FMainForm = new TfrmMain;
}

TDemoProgram::~TDemoProgram()
{
    delete FMainForm;
    delete FDataModule;
    // Waits for the document worker to finish before the prepared document is forgotten.
    if (FDocumentAhead.valid())
        FDocumentAhead.wait();
    TfrmWelcomeToCorvane4::ForgetPreparedDocument();
}
