/*
 * Keeps the palette factory in a function-local static, built on first use, so it exists before
 * anything installs it.
 */
#include "shell/ksComponentPaletteIntf.h"

static TComponentPaletteFactory &Factory()
{
    static TComponentPaletteFactory factory;
    return factory;
}

void SetComponentPaletteFactory(TComponentPaletteFactory Value)
{
    Factory() = std::move(Value);
}

const TComponentPaletteFactory &ComponentPaletteFactory()
{
    return Factory();
}
