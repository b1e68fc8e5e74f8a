#include "baritems/ksBarExtItems.h"

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarPickers.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/ksBar.h"

namespace {

struct TExtItemRegistration
{
    const QMetaObject *ItemClass;
    const char *ControlClass;
};

// In registration order; unregistered in reverse. Each item unit of the folder adds its
// classes here.
QList<TExtItemRegistration> ExtItemRegistrations()
{
    return {
        {&TksBarColorCombo::staticMetaObject, "TksBarColorComboControl"},
        {&TksBarFontNameCombo::staticMetaObject, "TksBarFontNameComboControl"},
        {&TksBarDateCombo::staticMetaObject, "TksBarDateComboControl"},
        {&TksBarTreeViewCombo::staticMetaObject, "TksBarTreeViewComboControl"},
    };
}

bool &Registered()
{
    static bool registered = false;
    return registered;
}

} // namespace

void RegisterExtItems()
{
    if (Registered())
        return;
    Registered() = true;
    RegisterPickerItemControls();
    for (const TExtItemRegistration &r : ExtItemRegistrations())
        RegisterBarItem(r.ItemClass, QString::fromLatin1(r.ControlClass), true);
}

void UnregisterExtItems()
{
    if (!Registered())
        return;
    Registered() = false;
    const QList<TExtItemRegistration> all = ExtItemRegistrations();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        UnregisterBarItem(it->ItemClass);
}
