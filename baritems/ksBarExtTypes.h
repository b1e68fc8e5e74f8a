#pragma once
// Enumerations and texts of the extended bar items. The enumerations live in the ksBarExt
// namespace for the meta-object system and are brought to global scope, so that sbsLowered
// and glTop read unqualified as the bar manager's own values do.

#include <QObject>
#include <QString>

namespace ksBarExt {
Q_NAMESPACE

// The frame of a static item (and of a progress item).
enum TksBarStaticBorderStyle { sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump };
Q_ENUM_NS(TksBarStaticBorderStyle)

// Where a large button's image sits relative to its caption.
enum TksBarLargeButtonGlyphLayout { glLeft, glRight, glTop, glBottom };
Q_ENUM_NS(TksBarLargeButtonGlyphLayout)

enum TksBarSpinEditValueType { svtInteger, svtFloat };
Q_ENUM_NS(TksBarSpinEditValueType)

enum TksBarSpinEditPrefixPlace { ppStart, ppEnd };
Q_ENUM_NS(TksBarSpinEditPrefixPlace)

// The button of a spin edit that changed its value (OnButtonClick).
enum TksBarSpinEditButton { sbUp, sbDown };
Q_ENUM_NS(TksBarSpinEditButton)

} // namespace ksBarExt

using ksBarExt::TksBarLargeButtonGlyphLayout;
using ksBarExt::TksBarSpinEditButton;
using ksBarExt::TksBarSpinEditPrefixPlace;
using ksBarExt::TksBarSpinEditValueType;
using ksBarExt::TksBarStaticBorderStyle;
using enum ksBarExt::TksBarLargeButtonGlyphLayout;
using enum ksBarExt::TksBarSpinEditButton;
using enum ksBarExt::TksBarSpinEditPrefixPlace;
using enum ksBarExt::TksBarSpinEditValueType;
using enum ksBarExt::TksBarStaticBorderStyle;

namespace ksBarExtStrs {
inline const QString sksCannotAssignControl
    = QStringLiteral("You cannot assign the same control to more than one TksBarControlContainerItem.");
// The placeholder of a control container with no window to show, followed by the control's name.
inline const QString sksPlaceForControl = QStringLiteral("The place for the ");
} // namespace ksBarExtStrs
