/*
 * Holds the bar manager's user-visible texts as inline QString constants, so each including file
 * shares one definition of each. An ampersand marks the mnemonic letter, as in Qt widget labels.
 * Texts containing '%s' are templates whose placeholder must be filled with a name before display.
 */
#pragma once
// The bar manager's own texts, as the user sees them. Numbers in comments are the string
// table entries that stored layouts and the documentation refer to.

#include <QString>

namespace ksBarStrs {
inline const QString sksBarManagerBadOwner
    = QStringLiteral("TksBarManager should have as its Owner - TForm (TCustomForm)"); // 39004
inline const QString sksBarManagerMoreThenOne
    = QStringLiteral("A Form should contain only a single TksBarManager"); // 39003
// The '%s' slot takes the toolbar's name. It is not Qt's '%1' marker, so QString::arg alone leaves
// it untouched and the caller must replace it another way.
inline const QString sksResetBar
    = QStringLiteral("Are you sure you want to reset the changes made to the '%s' toolbar?"); // 39001
// The three spaces before the question are part of the text, so editing the string changes the
// dialog's spacing as well as its words.
inline const QString sksResetUsageData = QStringLiteral(
    "This will delete the record of the commands you've used in this application and restore the "
    "default set of visible commands to the menus and toolbars. It will not undo any explicit "
    "customizations.   Are you sure you want to proceed?"); // 39002
inline const QString sksRecursiveSubItems = QStringLiteral("You cannot create recursive subitems"); // 39009
inline const QString sksRecursiveGroups = QStringLiteral("You cannot create recursive groups"); // 39012
// Stored layouts keep no categories, only item names for links, so changing this text does not
// break layouts already saved.
inline const QString sksDefaultCategory = QStringLiteral("Default"); // 39101
inline const QString sksCustomize = QStringLiteral("&Customize..."); // 39300
// This text, like most of the customizing form's texts below, has no string table entry beside it,
// so no stored layout or documentation refers to it by number.
inline const QString sksMoreButtons = QStringLiteral("More Buttons");

// Naming dialog
inline const QString sksToolbarExists
    = QStringLiteral("A toolbar named '%s' already exists. Type another name."); // 39011
// These two button texts keep their own entries, separate from sksClose and the other form
// buttons.
inline const QString sksOK = QStringLiteral("OK"); // 39210
inline const QString sksCancel = QStringLiteral("Cancel"); // 39211
inline const QString sksSubMenuEditorCaption = QStringLiteral("Corvane SubMenu Editor"); // 39214
inline const QString sksAddCategory = QStringLiteral("Add Category"); // 39314
inline const QString sksInsertCategory = QStringLiteral("Insert Category"); // 39315
inline const QString sksRenameCategory = QStringLiteral("Rename Category"); // 39316
// The trailing space is part of the text, so anything appended to it follows after a space.
inline const QString sksCustomBar = QStringLiteral("Custom "); // 39317
inline const QString sksRenameToolbar = QStringLiteral("Rename Toolbar"); // 39318
inline const QString sksCategoryName = QStringLiteral("&Category name:"); // 39324
inline const QString sksToolbarName = QStringLiteral("&Toolbar name:"); // 39325

// Customizing form
inline const QString sksCustomizeCaption = QStringLiteral("Customize");
// The spaces around each tab name are part of the label and widen the tab, so trimming them
// changes the form's look.
inline const QString sksToolbarsTab = QStringLiteral(" Toolbars ");
inline const QString sksCommandsTab = QStringLiteral(" Commands ");
inline const QString sksOptionsTab = QStringLiteral(" Options ");
inline const QString sksToolbarsLabel = QStringLiteral("Toolb&ars:");
inline const QString sksBarNew = QStringLiteral("&New...");
inline const QString sksBarRename = QStringLiteral("R&ename...");
inline const QString sksBarDelete = QStringLiteral("&Delete");
inline const QString sksBarReset = QStringLiteral("&Reset...");
inline const QString sksCategoriesLabel = QStringLiteral("Cate&gories:");
inline const QString sksCommandsLabel = QStringLiteral("Comman&ds:");
// The trailing spaces here, in sksPersonalizedGroup and in sksOtherGroup belong to the texts and
// must be kept when they are edited.
inline const QString sksDescriptionLabel = QStringLiteral("Description  ");
inline const QString sksLargeIcons = QStringLiteral("&Large icons");
inline const QString sksShowToolTips = QStringLiteral("Show Tool&Tips on toolbars");
inline const QString sksShowShortCutsInToolTips = QStringLiteral("Show s&hortcut keys in ToolTips");
// The four animation choices below are in the same order as the ordinals maNone, maRandom,
// maUnfold and maSlide of TksBarMenuAnimations. Reordering them breaks that match.
inline const QString sksMenuAnimationsLabel = QStringLiteral("&Menu animations:");
inline const QString sksMenuAnimationNone = QStringLiteral("(None)");
inline const QString sksMenuAnimationRandom = QStringLiteral("Random");
inline const QString sksMenuAnimationUnfold = QStringLiteral("Unfold");
inline const QString sksMenuAnimationSlide = QStringLiteral("Slide");
inline const QString sksPersonalizedGroup = QStringLiteral("Personalized Menus and Toolbars  ");
inline const QString sksRecentItemsFirst = QStringLiteral("Me&nus show recently used commands first");
inline const QString sksFullMenusAfterDelay = QStringLiteral("Show f&ull menus after a short delay");
inline const QString sksResetUsageDataButton = QStringLiteral("&Reset my usage data");
inline const QString sksOtherGroup = QStringLiteral("Other  ");
inline const QString sksClose = QStringLiteral("Close");
inline const QString sksHelp = QStringLiteral("&Help");
// Like sksResetBar, this uses a '%s' slot for the toolbar's name that a caller must fill itself.
inline const QString sksDeleteBar = QStringLiteral("Are you sure you want to delete the '%s' toolbar?");

// Customizing popup of a link
inline const QString sksPopupReset = QStringLiteral("&Reset");
// The text is the same as sksBarDelete's, but the two are separate constants, so changing one
// leaves the other as it was.
inline const QString sksPopupDelete = QStringLiteral("&Delete");
inline const QString sksPopupName = QStringLiteral("&Name:");
inline const QString sksPopupDefaultStyle = QStringLiteral("Defa&ult style");
inline const QString sksPopupTextOnlyAlways = QStringLiteral("&Text Only (Always)");
inline const QString sksPopupTextOnlyInMenus = QStringLiteral("Text &Only (in Menus)");
inline const QString sksPopupImageAndText = QStringLiteral("Image &and Text");
// These labels are independent constants, not tied to the BeginGroup and Visible values a stored
// link keeps.
inline const QString sksPopupBeginGroup = QStringLiteral("Begin a &Group");
inline const QString sksPopupVisible = QStringLiteral("&Visible");
inline const QString sksPopupMostRecentlyUsed = QStringLiteral("&Most recently used");
inline const QString sksBlankName = QStringLiteral("A command name cannot be blank. Please enter a name.");

// Quick customization
inline const QString sksAddRemoveButtons = QStringLiteral("&Add or Remove Buttons");
inline const QString sksResetToolbar = QStringLiteral("&Reset Toolbar");

// Design-time editors
inline const QString sksAddItemCaption = QStringLiteral("Add New Corvane Item");
// The item dialog's labels each end in a colon, while sksNewItemCaption is plain text without one.
inline const QString sksAddItemType = QStringLiteral("Type:");
inline const QString sksAddItemCategory = QStringLiteral("Category:");
inline const QString sksAddItemName = QStringLiteral("Name:");
inline const QString sksAddItemItemCaption = QStringLiteral("Caption:");
inline const QString sksNewItemCaption = QStringLiteral("New Item");
inline const QString sksAddGroupItemsCaption = QStringLiteral("Add Group Items");
inline const QString sksGroupsHeader = QStringLiteral("~< Groups >");
} // namespace ksBarStrs
