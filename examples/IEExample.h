#pragma once
// The web browser example. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmIE : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmIE(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterIEExamplePage();
