/*
 * Reads a side bar's saved groups and items from the registry into plain values. ReadSideBarLayout
 * opens the root key, reads GroupCount and visits only the Group<n> subkeys that NumberedKeys
 * finds below that count, then does the same inside each group for Item<m> with ItemCount. String
 * and Integer give a value only when the stored type matches, so wrong types stay unset. The
 * registry has one current key, so after each subkey the reader reopens its parent and finishes on
 * the root.
 */
#include "sidebar/SideBarStoredLayout.h"

#include "platform/Registry.h"

#include <algorithm>

namespace {
// The subkeys "<Prefix><n>" of the current key with n below Count, by increasing n. Only the
// keys that exist are visited: a count of 2^31-1 with one key numbered 3474836 costs one
// visit, not 3.5 million.
QList<QPair<int, QString>> NumberedKeys(const TRegistry &Reg, const QString &Prefix, int Count)
{
    QList<QPair<int, QString>> keys;
    if (Count <= 0)
        return keys;
    // Names are matched to the prefix case-insensitively.
    for (const QString &name : Reg.GetKeyNames()) {
        if (!name.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(name).mid(Prefix.size());
        bool ok = !digits.isEmpty();
        // Only ASCII digits pass, since QChar::isDigit alone also accepts digits of other scripts.
        for (QChar c : digits)
            ok = ok && c.isDigit() && c.unicode() < 128;
        // toInt fails on overflow, so a number too large for int is skipped rather than wrapped.
        const int n = ok ? digits.toInt(&ok) : -1;
        if (ok && n >= 0 && n < Count)
            keys.append({n, name});
    }
    // Sorting by number gives the visiting order; unique then keeps one key per number, so Group7
    // and Group07 yield a single group.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    keys.erase(std::unique(
                   keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
        keys.end());
    return keys;
}

std::optional<QString> String(const TRegistry &Reg, const char *Name)
{
    const QString n = QString::fromLatin1(Name);
    if (Reg.GetDataType(n) != rdString)
        return std::nullopt;
    return Reg.ReadString(n);
}

std::optional<int> Integer(const TRegistry &Reg, const char *Name)
{
    const QString n = QString::fromLatin1(Name);
    if (Reg.GetDataType(n) != rdInteger)
        return std::nullopt;
    return Reg.ReadInteger(n);
}
} // namespace

TSideBarStoredLayout ReadSideBarLayout(TRegistry &Reg, const QString &Path)
{
    TSideBarStoredLayout layout;
    const QString root = u'/' + TRegistryData::Normalize(Path);
    // A missing root returns a layout with Found false and no groups.
    if (!Reg.OpenKey(root, false))
        return layout;
    layout.Found = true;
    // A missing or non-integer GroupCount counts as 0, so no groups are read.
    layout.GroupCount = Integer(Reg, "GroupCount").value_or(0);
    for (const auto &[n, name] : NumberedKeys(Reg, QStringLiteral("Group"), layout.GroupCount)) {
        TSideBarStoredGroup group;
        group.Index = n;
        const QString gkey = root + u'/' + name;
        // A group key that fails to open is left out of Groups.
        if (!Reg.OpenKey(gkey, false))
            continue;
        group.KeyFound = true;
        group.Caption = String(Reg, "Caption");
        group.IconType = Integer(Reg, "IconType");
        for (const auto &[m, item] :
            NumberedKeys(Reg, QStringLiteral("Item"), Integer(Reg, "ItemCount").value_or(0))) {
            if (!Reg.OpenKey(gkey + u'/' + item, false))
                continue;
            TSideBarStoredItem stored;
            stored.StoredItem = String(Reg, "StoredItem");
            stored.Caption = String(Reg, "Caption");
            stored.CustomData = String(Reg, "CustomData");
            stored.Hint = String(Reg, "Hint");
            // IsDefault is true for any nonzero integer and stays unset when the value is not an
            // integer.
            if (const auto v = Integer(Reg, "IsDefault"))
                stored.IsDefault = *v != 0;
            stored.LargeImage = Integer(Reg, "LargeImage");
            stored.SmallImage = Integer(Reg, "SmallImage");
            stored.Tag = Integer(Reg, "Tag");
            group.Items.append(stored);
            Reg.OpenKey(gkey, false);
        }
        layout.Groups.append(group);
        Reg.OpenKey(root, false);
    }
    // The reader ends on the root key whatever the last group did.
    Reg.OpenKey(root, false);
    return layout;
}
