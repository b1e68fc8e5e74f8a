// Corvane Features Demo: registers the pages, creates the shared data module and the main
// window, and runs until the main window closes.

#include "shell/Main.h"
#include "app/DemoStartup.h"
#include "platform/Application.h"

int main(int argc, char **argv)
{
    // The browser example's engine draws with OpenGL contexts shared with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplicationHost app(argc, argv);
    TDemoProgram program;
    program.MainForm()->setWindowState(Qt::WindowMaximized);
    program.MainForm()->show();
    return app.exec();
}
