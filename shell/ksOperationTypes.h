#pragma once
// The two listener interfaces that tie the main window and the pages to the shell's managers,
// and the numbering of operations and bars shared by the main window and every page.
//
// Listeners are registered by raw pointer; an object removes itself from both managers in its
// destructor, so the managers never own or reference-count them.

#include <QString>

class IksOperationListener
{
public:
    virtual ~IksOperationListener() = default;
    // Called for every operation the operation manager broadcasts, whoever handles it.
    virtual void ExecuteOperation(int Operation) = 0;
};

class IksStyleListener
{
public:
    virtual ~IksStyleListener() = default;
    // Style: 0 standard, 1 enhanced, 2 flat.
    virtual void StyleChanged(int Style) = 0;
};

// Operation numbers are 8-bit; the pages' tables hold entries 0 to ksMaxOperation.
constexpr int ksMaxOperation = 105;
// Bar numbers run from 0 to ksMaxBarNumber.
constexpr int ksMaxBarNumber = 14;

// Demo looks, as the style manager holds them and the "Style" list shows them.
enum TksgdStyle { gdsStandard = 0, gdsEnhanced = 1, gdsFlat = 2 };

// The operation numbers the main window acts on itself; pages name theirs through the same
// table (OperationItemName) when they register entries.
enum TksMainOperation {
    koExit = 1,
    koFilePrint = 8,
    koFilePageSetup = 9,
    koFilePrintStyles = 10,
    koFileDefinePrintStyles = 11,
    koFilePrintPreview = 12,
    koPage1 = 47,
    koPage5 = 51,
    koViews = 54,
    koStyleList = 63,
    koKestrune = 88,
    koIEHome = 93,
};

// The bar item bound to an operation number, by component name ("biExit" for 1), or an empty
// string for a number that no item is bound to (0, 2, 86, 87 and anything above 105).
QString OperationItemName(int Operation);

// The bar bound to a bar number, by the bar's Name ("MainMenu" for 0), or an empty string for
// 6, 7 and numbers out of range.
QString BarNameOfNumber(int BarNumber);
// The bar numbers in the order the main window binds them.
const int *BarBindingOrder(int *Count);
