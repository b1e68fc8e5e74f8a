// Corvane Features Demo: registers the pages, creates the shared data module and the main
// window, and runs until the main window closes.

#include "shell/Main.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "shell/maindm.h"

int main(int argc, char **argv)
{
    RegisterFeaturePages();
    RegisterExamplePages();

    TApplicationHost app(argc, argv);
    Application().SetTitle("Corvane Features Demo");
    EnsureDemoFonts();

    TdmMain dataModule;
    TfrmMain mainForm;
    mainForm.setWindowState(Qt::WindowMaximized);
    mainForm.show();
    return app.exec();
}
