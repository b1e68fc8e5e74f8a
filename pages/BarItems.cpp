#include "pages/BarItems.h"

#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

TfrmBarItems::TfrmBarItems(QWidget *AOwner)
    : TksFrame(AOwner)
{ }

void RegisterBarItemsPage()
{
    RegisterFrameOnce(IDBarItems, &TfrmBarItems::staticMetaObject, "Corvane Items", 2, sbgFeatures);
}
