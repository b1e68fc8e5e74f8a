#pragma once
// The bar manager's own texts, as the user sees them. Numbers in comments are the string
// table entries that stored layouts and the documentation refer to.

#include <QString>

namespace ksBarStrs {
inline const QString sksBarManagerBadOwner
    = QStringLiteral("TksBarManager should have as its Owner - TForm (TCustomForm)"); // 39004
inline const QString sksBarManagerMoreThenOne
    = QStringLiteral("A Form should contain only a single TksBarManager"); // 39003
inline const QString sksResetBar
    = QStringLiteral("Are you sure you want to reset the changes made to the '%s' toolbar?"); // 39001
inline const QString sksResetUsageData = QStringLiteral(
    "This will delete the record of the commands you've used and show the menus and toolbars with "
    "their original set of commands again. Your own changes to them are kept. Do you want to "
    "continue?"); // 39002
inline const QString sksRecursiveSubItems = QStringLiteral("You cannot create recursive subitems"); // 39009
inline const QString sksRecursiveGroups = QStringLiteral("You cannot create recursive groups"); // 39012
inline const QString sksDefaultCategory = QStringLiteral("Default"); // 39101
inline const QString sksCustomize = QStringLiteral("&Customize..."); // 39300
inline const QString sksMoreButtons = QStringLiteral("More Buttons");
} // namespace ksBarStrs
