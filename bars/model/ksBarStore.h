#pragma once
// Stored layouts of a bar manager: the arrangement of its bars, their links and the links of
// its sub items, with the usage data behind the recently-used menus, in the settings store
// (registry layout) or an INI file (INI layout). Items, categories and groups are not stored:
// bars are matched by index, links by their item's name.
//
//   Registry, under a path P           INI file, sections of prefix Q = "<form>.<manager>."
//   P: manager values, BarCount        [Q Main]: manager values, BarCount
//   P/Bar<i>: bar values               [Q Bar<i>]: bar values
//   P/Bar<i>/ItemLink<n>: link values  [Q Bar<i>.ItemLink<n>]: link values
//   P/SubItem_<Name>: ItemLinkCount    [Q SubItem_<Name>]: ItemLinkCount
//   P/SubItem_<Name>/ItemLink<n>       [Q SubItem_<Name>.ItemLink<n>]
//
// Reading is in two steps. A reader turns the stored data into a TksStoredBarLayout, a plain
// value that holds only what the data holds, checked: values of the wrong type and ordinals
// out of range are left out, counts are trusted only as far as the keys or sections present,
// and positions are bounded. ApplyStoredLayout then applies that value to a manager. The
// readers of outside data therefore stand alone (the fuzz targets run them without a manager).
//
// Where the stored data is damaged, the reader keeps what the user had rather than what a
// literal reading would give (ksBarStore.cpp, [SECTION] Damaged layouts): a bar whose
// ItemLinkCount is lost keeps its links, one whose Visible is lost keeps its visibility, and
// stored bars beyond the manager's count are appended one by one, whatever their numbers.

#include "bars/model/ksBarTypes.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class TksBarManager;
class TMemIniFile;
class TRegistry;
class TRegistryData;

namespace ksBarStore {

// Largest float client size and the bound of stored positions; values beyond are damage.
constexpr int MaxFloatClientSize = 30000;
constexpr int MaxStoredCoordinate = 100000;
// A stored user glyph larger than this (in pixels, either way) is not a glyph.
constexpr int MaxUserGlyphSize = 256;

struct TksStoredLink
{
    int Index = 0; // n of ItemLink<n>
    QString ItemName;
    std::optional<bool> BeginGroup;
    std::optional<int> UserDefine; // udCaption .. udWidth bits
    std::optional<QString> UserCaption;
    std::optional<QImage> UserGlyph; // registry only
    std::optional<int> UserPaintStyle;
    std::optional<int> UserWidth;
    std::optional<bool> Visible;
    std::optional<int> UseCount;
    std::optional<int> RecentIndex;
};

struct TksStoredLinks
{
    // ItemLinkCount was found (and is not negative): only then are the links replaced.
    bool Found = false;
    int Count = 0;
    // The links whose keys or sections exist, below Count, in increasing order of Index.
    QList<TksStoredLink> Links;
};

struct TksStoredBar
{
    int Index = 0; // i of Bar<i>
    TksStoredLinks Links;
    // The registry reader met a value missing or of the wrong type: the values after it were
    // not read and the bar is made visible.
    bool Error = false;
    std::optional<QString> Caption;
    std::optional<QString> DockedDockControl;
    std::optional<int> DockedDockingStyle;
    std::optional<int> DockedLeft, DockedTop;
    std::optional<bool> OneOnRow;
    std::optional<int> Row;
    std::optional<int> FloatLeft, FloatTop, FloatClientWidth, FloatClientHeight;
    std::optional<QString> DockControl;
    std::optional<int> DockingStyle;
    std::optional<bool> Visible;
};

struct TksStoredSubItem
{
    QString Name;
    TksStoredLinks Links;
};

struct TksStoredBarLayout
{
    bool Found = false; // the registry key exists (an INI file always "exists")
    std::optional<bool> MenusShowRecentItemsFirst, ShowFullMenusAfterDelay;
    std::optional<bool> LargeIcons;
    std::optional<int> MenuAnimations;
    std::optional<bool> ShowHint, ShowShortCutInHint;
    std::optional<int> BarCount; // found and not negative
    QList<TksStoredBar> Bars; // stored bars below BarCount, in increasing order of Index
    QList<TksStoredSubItem> SubItems; // in the order found
    // Some value could not be read (wrong type, out of range, a count beyond the keys): the
    // layout was damaged. Nothing depends on it but tests and tools.
    int Corrections = 0;
};

// [SECTION] Readers
// Path is normalised as the registry layout says: a leading separator is added and one
// trailing separator dropped.
QString NormalizeRegistryPath(const QString &Path);
TksStoredBarLayout ReadRegistryLayout(const TRegistryData &Registry, const QString &Path);
// Prefix is "<form name>.<manager name>.".
TksStoredBarLayout ReadIniLayout(const TMemIniFile &Ini, const QString &Prefix);

// [SECTION] Applying
// Applies a layout read by either reader; Registry selects the registry's rules where the
// two differ (a bar value missing makes the bar visible; missing INI values keep the current
// ones). Floating bars that would end up off every screen are brought back.
void ApplyStoredLayout(TksBarManager *Manager, const TksStoredBarLayout &Layout, bool Registry);

// [SECTION] Writers
void WriteRegistryLayout(const TksBarManager *Manager, TRegistry &Registry, const QString &Path);
void WriteIniLayout(const TksBarManager *Manager, TMemIniFile &Ini, const QString &Prefix);

// The INI prefix of a manager: "<owner form name>.<manager name>.".
QString IniPrefix(const TksBarManager *Manager);
// Where an INI file named by IniFileName lives: a relative name is taken in the user's
// configuration folder, never in the current directory.
QString IniFilePath(const QString &FileName);

} // namespace ksBarStore
