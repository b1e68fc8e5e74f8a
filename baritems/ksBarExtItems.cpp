/*
 * Registers the extended bar items. It installs the control factories and a
 * QVariantList-to-QList<int> converter, then pairs each item class with the name of the control
 * class that shows it, in the fixed order of ExtItemRegistrations. One function-local flag is
 * shared by RegisterExtItems and UnregisterExtItems, so a repeated call of either returns at once
 * until the other has run. Unregistering walks the same list backwards and removes only the item
 * classes; the factories and the converter stay registered.
 */
#include "baritems/ksBarExtItems.h"

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarControlContainer.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarImageCombo.h"
#include "baritems/ksBarListItems.h"
#include "baritems/ksBarPickers.h"
#include "baritems/ksBarSpinEdit.h"
#include "baritems/ksBarStaticItems.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"

#include <QMetaType>

namespace {

// Pairs an item's meta-object with its control class, given by name: the same string a factory is
// registered under with RegisterItemControlClass.
struct TExtItemRegistration
{
    const QMetaObject *ItemClass;
    const char *ControlClass;
};

// In the order the customizing form lists the kinds; unregistered in reverse. Each item unit
// of the folder adds its classes here, at its place in the list.
QList<TExtItemRegistration> ExtItemRegistrations()
{
    // A fresh list is built on each call, so registering and unregistering walk the same entries
    // in the same order.
    return {
        {&TksBarStatic::staticMetaObject, "TksBarStaticControl"},
        {&TksBarLargeButton::staticMetaObject, "TksBarLargeButtonControl"},
        {&TksBarColorCombo::staticMetaObject, "TksBarColorComboControl"},
        {&TksBarFontNameCombo::staticMetaObject, "TksBarFontNameComboControl"},
        {&TksBarDateCombo::staticMetaObject, "TksBarDateComboControl"},
        {&TksBarTreeViewCombo::staticMetaObject, "TksBarTreeViewComboControl"},
        {&TksBarImageCombo::staticMetaObject, "TksBarImageComboControl"},
        {&TksBarToolbarsListItem::staticMetaObject, "TksBarToolbarsListItemControl"},
        {&TksBarSpinEdit::staticMetaObject, "TksBarSpinEditControl"},
        {&TksBarControlContainerItem::staticMetaObject, "TksBarControlContainerControl"},
        {&TksBarProgressItem::staticMetaObject, "TksBarProgressControl"},
        {&TksBarMRUListItem::staticMetaObject, "TksBarContainerItemControl"},
        {&TksBarInPlaceSubItem::staticMetaObject, "TksBarInPlaceSubItemControl"},
    };
}

// Turns a control class into a factory. The lambda captures nothing, constructs T with the link
// and parent bar control it is handed, and returns the new control to the caller.
template<class T> TksItemControlFactory Make()
{
    return [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
        return new T(Link, Parent);
    };
}

// Factories keyed by control class name; the item registrations below refer to these same names.
void RegisterItemControls()
{
    RegisterItemControlClass(QStringLiteral("TksBarStaticControl"), Make<TksBarStaticControl>());
    RegisterItemControlClass(QStringLiteral("TksBarLargeButtonControl"), Make<TksBarLargeButtonControl>());
    RegisterItemControlClass(QStringLiteral("TksBarImageComboControl"), Make<TksBarImageComboControl>());
    RegisterItemControlClass(
        QStringLiteral("TksBarToolbarsListItemControl"), Make<TksBarToolbarsListItemControl>());
    RegisterItemControlClass(QStringLiteral("TksBarSpinEditControl"), Make<TksBarSpinEditControl>());
    RegisterItemControlClass(
        QStringLiteral("TksBarControlContainerControl"), Make<TksBarControlContainerControl>());
    RegisterItemControlClass(QStringLiteral("TksBarProgressControl"), Make<TksBarProgressControl>());
    // In a menu the in-place sub item is a band that opens in place; on a toolbar it opens its
    // links as a container item does.
    RegisterItemControlClass(QStringLiteral("TksBarInPlaceSubItemControl"),
        [](TksBarItemLink *Link, TCustomksBarControl *Parent) -> TksBarItemControl * {
            // Chosen per parent when the control is created; a null Parent falls through to the
            // in-place control.
            if (Parent && Parent->IsToolbar())
                return new TksBarContainerItemControl(Link, Parent);
            return new TksBarInPlaceSubItemControl(Link, Parent);
        });
}

// One flag for the whole process, shared by register and unregister; returning a reference lets
// both read and set it.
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
    // The flag is set before any work is done, so a second call returns at once.
    Registered() = true;
    // Order: picker controls, then the converter, then this file's control factories, and last the
    // item classes, so each item is registered after the factories named here.
    RegisterPickerItemControls();
    // Definitions write lists of numbers ("ImageIndexes") as JSON arrays.
    if (!QMetaType::hasRegisteredConverterFunction<QVariantList, QList<int>>())
        QMetaType::registerConverter<QVariantList, QList<int>>([](const QVariantList &List) {
            // Each element is converted with toInt, so a definition's [3, -1, 0] becomes {3, -1,
            // 0}; an element toInt cannot read becomes 0.
            QList<int> out;
            out.reserve(List.size());
            for (const QVariant &v : List)
                out.append(v.toInt());
            return out;
        });
    RegisterItemControls();
    for (const TExtItemRegistration &r : ExtItemRegistrations())
        RegisterBarItem(r.ItemClass, QString::fromLatin1(r.ControlClass), true);
}

void UnregisterExtItems()
{
    if (!Registered())
        return;
    Registered() = false;
    // Rebuilds the same list and removes its item classes last to first, the reverse of
    // registration; control factories and the converter are left in place.
    const QList<TExtItemRegistration> all = ExtItemRegistrations();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        UnregisterBarItem(it->ItemClass);
}
