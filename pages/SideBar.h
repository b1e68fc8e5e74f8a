#pragma once
// The side bar playground. For now the page shows its title strip only.

#include "shell/ksFrame.h"

class TfrmSideBar : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmSideBar(QWidget *AOwner = nullptr);
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterSideBarPage();
