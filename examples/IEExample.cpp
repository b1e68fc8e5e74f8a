#include "examples/IEExample.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmIE::TfrmIE(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterIEExamplePage()
{
    RegisterFrameOnce(
        IDInternetExplorer, &TfrmIE::staticMetaObject, "Internet Explorer", 5, sbgUsageExamples);
}
