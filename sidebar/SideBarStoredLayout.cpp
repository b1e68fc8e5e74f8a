#include "sidebar/SideBarStoredLayout.h"

#include "platform/Registry.h"

namespace {
// The number of subkeys "<Prefix><n>" worth visiting for a stored count.
int EffectiveCount(const TRegistry &Reg, const QString &Prefix, int Count)
{
    if (Count <= 0)
        return 0;
    int last = -1;
    for (const QString &name : Reg.GetKeyNames()) {
        if (!name.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = name.mid(Prefix.size()).toInt(&ok);
        if (ok && n >= 0 && n < Count)
            last = std::max(last, n);
    }
    return last + 1;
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
    if (!Reg.OpenKey(root, false))
        return layout;
    layout.Found = true;
    layout.GroupCount = Integer(Reg, "GroupCount").value_or(0);
    const int groups = EffectiveCount(Reg, QStringLiteral("Group"), layout.GroupCount);
    for (int n = 0; n < groups; ++n) {
        TSideBarStoredGroup group;
        const QString gkey = root + QStringLiteral("/Group") + QString::number(n);
        if (Reg.OpenKey(gkey, false)) {
            group.KeyFound = true;
            group.Caption = String(Reg, "Caption");
            group.IconType = Integer(Reg, "IconType");
            const int items
                = EffectiveCount(Reg, QStringLiteral("Item"), Integer(Reg, "ItemCount").value_or(0));
            for (int m = 0; m < items; ++m) {
                if (!Reg.OpenKey(gkey + QStringLiteral("/Item") + QString::number(m), false))
                    continue;
                TSideBarStoredItem item;
                item.StoredItem = String(Reg, "StoredItem");
                item.Caption = String(Reg, "Caption");
                item.CustomData = String(Reg, "CustomData");
                item.Hint = String(Reg, "Hint");
                if (const auto v = Integer(Reg, "IsDefault"))
                    item.IsDefault = *v != 0;
                item.LargeImage = Integer(Reg, "LargeImage");
                item.SmallImage = Integer(Reg, "SmallImage");
                item.Tag = Integer(Reg, "Tag");
                group.Items.append(item);
            }
        }
        layout.Groups.append(group);
    }
    Reg.OpenKey(root, false);
    return layout;
}
