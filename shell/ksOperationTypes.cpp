/*
 * Maps operation and bar numbers to the component names of the bar items and bars bound to them.
 * It uses two tables indexed by number, plus a fixed binding order. A null slot marks a number
 * with no binding; the lookups return an empty string for such a slot and for any number out of
 * range.
 */
#include "shell/ksOperationTypes.h"

#include <array>
#include <iterator>

namespace {

// Index = operation number; nullptr where no item is bound.
constexpr std::array<const char *, ksMaxOperation + 1> OperationItems = {
    nullptr, // 0
    "biExit",
    nullptr, // 2
    "biFileNew", "biFileOpen", "biFileSave", "biFileSaveAs", "biFileMRU", "biFilePrint", "biFilePageSetup",
    "biFilePrintStyles", // 10
    "biFileDefinePrintStyles", "biFilePrintPreview", "biEditEdit", "biEditUndo", "biEditCut", "biEditCopy",
    "biEditPaste", "biEditClear", "biEditSelectAll",
    "biEditFind", // 20
    "biEditReplace", "biFormat", "biFormatFont", "biFormatFontName", "biFormatFontSize", "biFormatFontColor",
    "biFormatFontBold", "biFormatFontItalic", "biFormatFontUnderline",
    "biFormatAlignLeft", // 30
    "biFormatAlignCenter", "biFormatAlignRight", "biFormatBullets", "biFormatProtected",
    "biStatusDocumentPosition", "biStatusDocumentStatus", "biStatusDocumentProgress",
    "biStatusComponentButton", "biStatusBarEdit",
    "biStatusStatic1", // 40
    "biStatusStatic2", "biStatusStatic3", "biStatusStatic4", "biStatusStatic5", "biPages", "biProducts",
    "biPage1", "biPage2", "biPage3",
    "biPage4", // 50
    "biPage5", "biAnimate", "biComponents", "biViews", "biFirst", "biPrior", "biNext", "biLast", "biInsert",
    "biDelete", // 60
    "biEdit", "biRefresh", "biStyleList", "biGrouping", "biCustomization", "biAutoWidth", "biBestFit",
    "biFilterCity", "biFilterProducts",
    "biFilterDate", // 70
    "biFilterPaymentType", "biFilterClear", "biSortAsc", "biSortDesc", "biGroupBy", "biAlignment",
    "biAlignLeft", "biAlignRight", "biAlignCenter",
    "biSum", // 80
    "biMin", "biMax", "biCount", "biAvg", "biNone",
    nullptr, // 86
    nullptr, // 87
    "biKestrune", "biIEBack",
    "biIEForward", // 90
    "biIEStop", "biIERefresh", "biIEHome", "biIESearch", "biIEAddress", "biIELinks", "biIEProducts",
    "biIEDownloads", "biIEForum",
    "biIEProgress", // 100
    "biIEStatus", "biIEHistoryBack", "biIEHistoryForward", "biIEGoTo",
    "biIEFavorites", // 105
};

// The array size follows ksMaxBarNumber + 1, so a new bar number needs that constant raised along
// with a name here.
constexpr std::array<const char *, ksMaxBarNumber + 1> BarNames = {
    "MainMenu",
    "GridFormat",
    "Standard",
    "Format",
    "SummaryKinds",
    "DBNavigator",
    nullptr,
    nullptr,
    "StatusBar",
    "ComponentPalette",
    "Pages",
    "Filter",
    "Internet",
    "Address",
    "Links",
};

// The main window binds its bars in this order; it is not the numeric order.
constexpr int BarOrder[] = {0, 1, 2, 3, 5, 8, 4, 9, 10, 11, 12, 13, 14};

} // namespace

QString OperationItemName(int Operation)
{
    // The range check must come before the null check, because indexing past the array is
    // undefined. Example: 87 is in range but null and gives an empty string, while 3 gives
    // "biFileNew".
    if (Operation < 0 || Operation > ksMaxOperation || !OperationItems[Operation])
        return QString();
    return QString::fromLatin1(OperationItems[Operation]);
}

QString BarNameOfNumber(int BarNumber)
{
    // Example: 6 gives an empty string and 8 gives "StatusBar".
    if (BarNumber < 0 || BarNumber > ksMaxBarNumber || !BarNames[BarNumber])
        return QString();
    return QString::fromLatin1(BarNames[BarNumber]);
}

// Count receives 13, covering 0 to 14 without 6 and 7, with 5 and 8 ahead of 4. Count must not be
// null.
const int *BarBindingOrder(int *Count)
{
    *Count = int(std::size(BarOrder));
    // The array is static, so the returned pointer stays valid for the program's life.
    return BarOrder;
}
