#pragma once
// The page that switches the bar manager's and the bars' options. For now the page shows its title strip
// only.

#include "shell/ksFrame.h"

class TfrmBarOptions : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmBarOptions(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterBarPropertiesPage();
