#pragma once
// The database example. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmDB : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmDB(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterDBExamplePage();
