#include "app/DemoStartup.h"

#include "baritems/ksBarExtItems.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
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
    Application().SetTitle("Corvane Features Demo");
    EnsureDemoFonts();
    FDataModule = new TdmMain;
    FMainForm = new TfrmMain;
}

TDemoProgram::~TDemoProgram()
{
    delete FMainForm;
    delete FDataModule;
}
