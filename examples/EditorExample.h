#pragma once
// The rich-text editor example. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmEditorExample : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmEditorExample(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterEditorExamplePage();
