#include "pages/WelcomeToCorvane4.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmWelcomeToCorvane4::TfrmWelcomeToCorvane4(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterWelcomeToCorvane4Page()
{
    RegisterFrameOnce(
        IDWelcome, &TfrmWelcomeToCorvane4::staticMetaObject, "What's new in version 4", 0, sbgFeatures);
}
