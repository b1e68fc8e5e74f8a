#include "editors/ksEdLib.h"

TCustomksCheckEdit::TCustomksCheckEdit(QWidget *AParent)
    : TksInplaceCheckEdit(AParent)
{
    SetHosted(false);
    AdjustSize();
}
