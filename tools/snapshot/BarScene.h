#pragma once
// The bar manager every bar and menu scene starts from: the demo's font and glyphs, the look
// asked for, and the presentation installed, on a form that paints its own background.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarImages.h"
#include "bars/presentation/ksBarDock.h"
#include "platform/Fonts.h"

#include <QWidget>

inline TksBarManager *InstallSceneBarManager(QWidget *Form, TksBarManagerStyle Style)
{
    Form->setAutoFillBackground(true);
    auto *manager = new TksBarManager(Form);
    manager->SetUseSystemFont(false);
    manager->SetFont(MakeFont(QStringLiteral("Tahoma"), 11));
    manager->SetStyle(Style);
    manager->SetImages(ksBarImages::CreateImageList(Form, 16));
    TksBarPresentation::Install(manager);
    return manager;
}
