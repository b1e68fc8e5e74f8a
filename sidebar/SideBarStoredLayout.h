#pragma once
// The registry form of a side bar's groups and items, read into plain values before it is
// applied to a side bar, so the reader of outside data stands alone (and is fuzzed alone).
//
//   <path>                 GroupCount
//   <path>/Group<n>        Caption, IconType (0 large, 1 small), ItemCount
//   <path>/Group<n>/Item<m> Caption, CustomData, Hint, IsDefault, LargeImage, SmallImage, Tag,
//                          StoredItem (the template's name, only when bound)
//
// Values that are missing or of another type are left unset, so the reader keeps defaults.
// Counts are trusted only as far as the keys present: the reader visits the group and item
// keys that exist below the stored count, in the order of their numbers, and a number with
// no key gives no group or item. Absurd counts and numbers therefore cost nothing.

#include <QList>
#include <QString>
#include <optional>

class TRegistry;

struct TSideBarStoredItem
{
    std::optional<QString> StoredItem, Caption, CustomData, Hint;
    std::optional<bool> IsDefault;
    std::optional<int> LargeImage, SmallImage, Tag;
};

struct TSideBarStoredGroup
{
    int Index = 0; // n of Group<n>
    bool KeyFound = false;
    std::optional<QString> Caption;
    std::optional<int> IconType;
    QList<TSideBarStoredItem> Items;
};

struct TSideBarStoredLayout
{
    bool Found = false; // the key exists
    int GroupCount = 0; // as stored (0 when missing or not an integer)
    QList<TSideBarStoredGroup> Groups;
};

TSideBarStoredLayout ReadSideBarLayout(TRegistry &Registry, const QString &Path);
