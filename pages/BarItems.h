#pragma once
// The catalogue of bar item kinds. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmBarItems : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmBarItems(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterBarItemsPage();
