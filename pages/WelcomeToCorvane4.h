#pragma once
// The welcome page. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmWelcomeToCorvane4 : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmWelcomeToCorvane4(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterWelcomeToCorvane4Page();
