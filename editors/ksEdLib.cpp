/*
 * Builds the standalone check edit, which is unhosted and sized to its content, and registers the
 * editor classes for form definitions.
 */
#include "editors/ksEdLib.h"

#include "platform/FormReader.h"

TCustomksCheckEdit::TCustomksCheckEdit(QWidget *AParent)
    : TksInplaceCheckEdit(AParent)
{
    SetHosted(false);
    AdjustSize();
}

void RegisterEditorClasses()
{
    RegisterComponentClass<TksEditStyleController>();
    RegisterComponentClass<TksCheckEditStyleController>();
    RegisterComponentClass<TksCheckEdit>();
}
