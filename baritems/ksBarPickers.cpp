#include "baritems/ksBarPickers.h"

#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarTreeViewCombo.h"

namespace {

template<class T> TksItemControlFactory Make()
{
    return [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
        return new T(Link, Parent);
    };
}

} // namespace

void RegisterPickerItemControls()
{
    RegisterItemControlClass(QStringLiteral("TksBarDateComboControl"), Make<TksBarDateComboControl>());
    RegisterItemControlClass(
        QStringLiteral("TksBarTreeViewComboControl"), Make<TksBarTreeViewComboControl>());
}
