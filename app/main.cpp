// Corvane Features Demo: registers the pages, creates the shared data module and the main
// window, and runs until the main window closes.

#include "shell/Main.h"
#include "app/DemoStartup.h"
#include "platform/Application.h"

int main(int argc, char **argv)
{
    TApplicationHost app(argc, argv);
    TDemoProgram program;
    program.MainForm()->setWindowState(Qt::WindowMaximized);
    program.MainForm()->show();
    return app.exec();
}
