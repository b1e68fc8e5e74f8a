#pragma once
// The check edit standing alone on a form, outside any grid or inspector.

#include "editors/ksExEdtr.h"

class TCustomksCheckEdit : public TksInplaceCheckEdit
{
    Q_OBJECT

public:
    explicit TCustomksCheckEdit(QWidget *AParent = nullptr);
};

class TksCheckEdit : public TCustomksCheckEdit
{
    Q_OBJECT

public:
    using TCustomksCheckEdit::TCustomksCheckEdit;
};

// Makes the style controllers and the check edit creatable from form definitions.
void RegisterEditorClasses();
