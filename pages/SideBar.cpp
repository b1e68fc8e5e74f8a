#include "pages/SideBar.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmSideBar::TfrmSideBar(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterSideBarPage()
{
    RegisterFrameOnce(IDSideBar, &TfrmSideBar::staticMetaObject, "Pellisar", 3, sbgFeatures);
}
