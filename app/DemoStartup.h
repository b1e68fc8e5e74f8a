#pragma once
// What the demo does before its message loop, shared by main() and the end-to-end tests
// so that both start the same program.

#include <future>

class TdmMain;
class TfrmMain;

// Registers every class the demo's forms and pages create by name; harmless when repeated.
void RegisterDemoClasses();

// The running program: the shared data module, then the main window over it; freed in the
// reverse order.
class TDemoProgram
{
public:
    TDemoProgram();
    ~TDemoProgram();
    TDemoProgram(const TDemoProgram &) = delete;
    TDemoProgram &operator=(const TDemoProgram &) = delete;

    TdmMain *DataModule() const { return FDataModule; }
    TfrmMain *MainForm() const { return FMainForm; }

private:
    // The welcome document's pictures, decoded on a worker thread while the window is built.
    std::future<void> FDocumentAhead;
    TdmMain *FDataModule = nullptr;
    TfrmMain *FMainForm = nullptr;
};
