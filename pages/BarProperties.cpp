#include "pages/BarProperties.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmBarOptions::TfrmBarOptions(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterBarPropertiesPage()
{
    RegisterFrameOnce(
        IDBarOptions, &TfrmBarOptions::staticMetaObject, "Tavrelin and Quorrel", 1, sbgFeatures);
}
