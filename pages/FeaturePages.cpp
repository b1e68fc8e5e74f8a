/*
 * Registers the feature pages and the component palette in a fixed order from one explicit
 * start-up call.
 */
#include "pages/FeaturePages.h"

#include "pages/BarItems.h"
#include "pages/BarProperties.h"
#include "pages/ComponentPalette.h"
#include "pages/SideBar.h"
#include "pages/WelcomeToCorvane4.h"

void RegisterFeaturePages()
{
    RegisterWelcomeToCorvane4Page();
    RegisterBarPropertiesPage();
    RegisterBarItemsPage();
    RegisterSideBarPage();
    RegisterComponentPalette();
}
