#include "examples/EditorExample.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmEditorExample::TfrmEditorExample(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterEditorExamplePage()
{
    RegisterFrameOnce(IDEditorExample, &TfrmEditorExample::staticMetaObject, "WordPad", 4, sbgUsageExamples);
}
