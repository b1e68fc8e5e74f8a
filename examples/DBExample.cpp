#include "examples/DBExample.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmDB::TfrmDB(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterDBExamplePage()
{
    RegisterFrameOnce(IDDBExample, &TfrmDB::staticMetaObject, "DB Application", 6, sbgUsageExamples);
}
