#pragma once
// The texts of the picker items (date, colour, font and tree view combos), as the user sees them.

#include <QString>

namespace ksBarPickerStrs {
inline const QString sksToday = QStringLiteral("Today");
inline const QString sksClear = QStringLiteral("Clear");
inline const QString sksSelectDate = QStringLiteral("Select the date");
inline const QString sksSelectItem = QStringLiteral("Select item");
inline const QString sksSelectValue = QStringLiteral("Select value");
inline const QString sksAutoColor = QStringLiteral("(automatic)");
inline const QString sksCustomColor = QStringLiteral("(custom)");
inline const QString sksOK = QStringLiteral("OK");
inline const QString sksCancel = QStringLiteral("Cancel");
} // namespace ksBarPickerStrs
