#pragma once
// The demo program for end-to-end tests: built in-process exactly as main() builds it, shown
// at the top left of the virtual screen and active, so that the test can send real input to
// it and read its state directly.

#include "app/DemoStartup.h"
#include "platform/Application.h"
#include "shell/Main.h"
#include "tests/e2e/E2E.h"

#include <QTest>

namespace e2e {

class TDemo
{
public:
    TDemo()
    {
        // A neutral pointer position, away from every bar, before the window appears.
        MoveTo(QPoint(1279, 1023));
        FActive = ShowAndActivate(FProgram.MainForm(), QRect(0, 0, 1280, 1024));
    }

    // False when the window manager-less server never exposed or activated the window.
    bool IsReady() const { return FActive; }
    TfrmMain *Form() const { return FProgram.MainForm(); }
    TdmMain *DataModule() const { return FProgram.DataModule(); }

private:
    TDemoProgram FProgram;
    bool FActive = false;
};

} // namespace e2e

// main() for an end-to-end test program: the demo's application object (which reports
// exceptions as the program does), then the test class.
#define CORVANE_E2E_MAIN(TestClass)                                                                          \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                          \
        TApplicationHost app(argc, argv);                                                                    \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
