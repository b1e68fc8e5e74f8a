#pragma once
// What the main window knows of its component palette. The palette lives with the feature
// pages, a library above the shell, so the window reaches it through this interface and a
// factory that the pages library installs when it registers its pages.

#include "platform/Events.h"

#include <QString>
#include <functional>
#include <memory>

class TksBarItem;
class TksPageControl;

class IksComponentPalette
{
public:
    virtual ~IksComponentPalette() = default;

    // The caption of the page control's active page; setting a caption that no page has, or
    // the active page's own, changes nothing.
    virtual QString ActivePageCaption() const = 0;
    virtual void SetActivePageCaption(const QString &Value) = 0;

    // Raised after a component button has made its page active; the sender is the button.
    TNotifyEvent OnComponentClick;
};

using TComponentPaletteFactory = std::function<std::unique_ptr<IksComponentPalette>(
    TksBarItem *PagesItem, TksBarItem *ProductsItem, TksPageControl *PageControl)>;

// Installs the factory the main window builds its palette with; an empty one removes it.
void SetComponentPaletteFactory(TComponentPaletteFactory Factory);
const TComponentPaletteFactory &ComponentPaletteFactory();
