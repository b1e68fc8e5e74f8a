/*
 * Saves and restores a bar manager's layout, either in registry keys or in INI sections. The
 * readers turn stored data into a TksStoredBarLayout of optional fields, where a missing or
 * damaged value becomes nullopt and a damaged one also adds to Corrections. ApplyStoredLayout then
 * sets only the fields that are present, while the manager's updates are locked. The writers erase
 * the previous layout and write every bar, every named sub item and every link with an item. The
 * registry reader stops a key's required values at the first bad one, while the INI reader falls
 * back to defaults per value. The manager methods at the end read and then apply, or write and
 * then flush.
 */
#include "bars/model/ksBarStore.h"

#include "bars/model/ksBar.h"
#include "platform/CaseInsensitiveName.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QScopeGuard>
#include <QStandardPaths>
#include <algorithm>

// [SECTION] Damaged layouts
//
// A stored layout is outside data: a file the user or a crash may have cut short or edited.
// Read literally, some rules would lose the user's bars, so the readers keep what the user
// had instead (the formats stay as they are):
//  - a bar or sub item whose ItemLinkCount is missing, of the wrong type or negative keeps
//    its links (literally it would be emptied);
//  - a bar whose INI section lost Visible, or a bar below BarCount whose section or key is
//    missing altogether, keeps the visibility it had before the layout was applied (literally
//    it would be hidden); a negative BarCount is no BarCount (literally every bar would be
//    hidden with none to show again);
//  - a registry bar whose Caption is missing keeps its caption;
//  - counts are followed only as far as the keys or sections present, in increasing order of
//    their numbers: a BarCount of 2^31-1 with three bar sections visits three;
//  - a stored bar beyond the manager's bars is appended as one new bar, whatever its number
//    (literally a gap in the numbers would index past the bars that exist);
//  - ordinals out of their enumeration, float sizes outside 0..30000 and undecodable glyphs
//    are left out as if missing; positions are bounded, rows are limited to the number of
//    bars, and a floating bar off every screen comes back into the work area nearest the form;
//  - a manager value of the wrong type in the registry is ignored, not an error that would
//    abort the whole layout.
// Since nothing is lost when reading, the save when the form goes writes it all back.

namespace ksBarStore {

namespace {

// Value names, lower-cased as the registry keys them.
const QString vMenusShowRecentItemsFirst = QStringLiteral("MenusShowRecentItemsFirst");
const QString vShowFullMenusAfterDelay = QStringLiteral("ShowFullMenusAfterDelay");
const QString vLargeIcons = QStringLiteral("LargeIcons");
const QString vMenuAnimations = QStringLiteral("MenuAnimations");
const QString vShowHint = QStringLiteral("ShowHint");
const QString vShowShortCutInHint = QStringLiteral("ShowShortCutInHint");
const QString vBarCount = QStringLiteral("BarCount");
const QString vCaption = QStringLiteral("Caption");
const QString vDockedDockControl = QStringLiteral("DockedDockControl");
const QString vDockedDockingStyle = QStringLiteral("DockedDockingStyle");
const QString vDockedLeft = QStringLiteral("DockedLeft");
const QString vDockedTop = QStringLiteral("DockedTop");
const QString vOneOnRow = QStringLiteral("OneOnRow");
const QString vRow = QStringLiteral("Row");
const QString vFloatLeft = QStringLiteral("FloatLeft");
const QString vFloatTop = QStringLiteral("FloatTop");
const QString vFloatClientWidth = QStringLiteral("FloatClientWidth");
const QString vFloatClientHeight = QStringLiteral("FloatClientHeight");
const QString vDockControl = QStringLiteral("DockControl");
const QString vDockingStyle = QStringLiteral("DockingStyle");
const QString vVisible = QStringLiteral("Visible");
const QString vItemLinkCount = QStringLiteral("ItemLinkCount");
const QString vItemName = QStringLiteral("ItemName");
const QString vBeginGroup = QStringLiteral("BeginGroup");
const QString vUserDefine = QStringLiteral("UserDefine");
const QString vUserCaption = QStringLiteral("UserCaption");
const QString vUserGlyph = QStringLiteral("UserGlyph");
const QString vUserPaintStyle = QStringLiteral("UserPaintStyle");
const QString vUserWidth = QStringLiteral("UserWidth");
const QString vUseCount = QStringLiteral("UseCount");
const QString vRecentIndex = QStringLiteral("RecentIndex");

// Name parts of the layout. Registry keys are "Bar<n>", "Bar<n>/ItemLink<m>" and "SubItem_<name>";
// INI sections are "<prefix>Main", "<prefix>Bar<n>" and "<prefix>Bar<n>.ItemLink<m>".
const QString kBar = QStringLiteral("Bar");
const QString kItemLink = QStringLiteral("ItemLink");
const QString kSubItem = QStringLiteral("SubItem_");
const QString kMain = QStringLiteral("Main");
const QString kDotItemLink = QStringLiteral(".ItemLink");

// The four user-define flags a link stores. Any other bit found in stored data is dropped and
// counted as a correction.
constexpr int UserDefineBits = udCaption | udGlyph | udPaintStyle | udWidth;

// The number after Prefix when Name is exactly Prefix and a number as the writers write it
// (no sign, no leading zeros); -1 otherwise.
int NumberAfter(QStringView Name, const QString &Prefix)
{
    // Examples with Prefix "Bar": "Bar12" gives 12, "bar7" gives 7 (the prefix ignores case),
    // while "Bar", "Bar012" and "Bar+1" each give -1.
    if (Name.size() <= Prefix.size() || !Name.startsWith(Prefix, Qt::CaseInsensitive))
        return -1;
    const QStringView digits = Name.mid(Prefix.size());
    // Ten digits still fit a qint64 without overflow, so the int limit can be checked afterwards:
    // "Bar4294967295" gives -1.
    if (digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    qint64 n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= std::numeric_limits<int>::max() ? int(n) : -1;
}

bool InRange(int Value, int Low, int High)
{
    return Value >= Low && Value <= High;
}

// An out-of-range value becomes nullopt, so applying leaves the property alone. Example:
// Checked(7, 0, 4) gives nullopt and adds one correction.
std::optional<int> Checked(std::optional<int> Value, int Low, int High, int &Corrections)
{
    if (Value && !InRange(*Value, Low, High)) {
        ++Corrections;
        return std::nullopt;
    }
    return Value;
}

// Unlike Checked, this keeps the value clamped to the range. Example: Bounded(-5, 0, 30000) gives
// 0 and adds one correction.
std::optional<int> Bounded(std::optional<int> Value, int Low, int High, int &Corrections)
{
    if (Value && !InRange(*Value, Low, High)) {
        ++Corrections;
        return std::clamp(*Value, Low, High);
    }
    return Value;
}

// A stored glyph: a bitmap file image no larger than a glyph.
std::optional<QImage> DecodeGlyph(const QByteArray &Data)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // The size comes from the header before decoding, so an oversized image is never read. An
    // unreadable header gives an invalid size and no glyph.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxUserGlyphSize || size.height() > MaxUserGlyphSize)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

// Written as BMP bytes, the form DecodeGlyph reads back.
QByteArray EncodeGlyph(const QPixmap &Glyph)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Glyph.toImage().save(&buffer, "BMP");
    return data;
}

// [SECTION] Registry reading

// Reads the values of one key in order: the first value missing or of the wrong type where
// one is required stops the reading (Error), and every later read gives nothing.
class TKeyReader
{
public:
    // With a null key every Find gives nullptr, so the first required read sets Error.
    explicit TKeyReader(const TRegistryData::Key *AKey)
        : FKey(AKey)
    { }
    // Public, so a caller can stop the remaining reads after a value that reads but fails a later
    // check, as a bad glyph does.
    bool Error = false;

    const TRegValue *Find(const QString &Name) const { return FKey ? FKey->Find(Name) : nullptr; }
    // Required: missing or mistyped is an error.
    std::optional<int> Integer(const QString &Name)
    {
        if (Error)
            return std::nullopt;
        const TRegValue *v = Find(Name);
        if (!v || v->Type != rdInteger) {
            Error = true;
            return std::nullopt;
        }
        return v->Integer;
    }
    // Required like Integer: any nonzero integer reads true.
    std::optional<bool> Boolean(const QString &Name)
    {
        const std::optional<int> v = Integer(Name);
        return v ? std::optional<bool>(*v != 0) : std::nullopt;
    }
    // Present or not: only a value of the wrong type is an error.
    std::optional<int> OptionalInteger(const QString &Name)
    {
        if (Error)
            return std::nullopt;
        const TRegValue *v = Find(Name);
        if (!v)
            return std::nullopt;
        if (v->Type != rdInteger) {
            Error = true;
            return std::nullopt;
        }
        return v->Integer;
    }
    std::optional<bool> OptionalBoolean(const QString &Name)
    {
        const std::optional<int> v = OptionalInteger(Name);
        return v ? std::optional<bool>(*v != 0) : std::nullopt;
    }
    // A missing string reads as Missing (nullopt: leave the property as it is).
    std::optional<QString> String(const QString &Name, std::optional<QString> Missing)
    {
        if (Error)
            return std::nullopt;
        const TRegValue *v = Find(Name);
        if (!v)
            return Missing;
        if (v->Type != rdString) {
            Error = true;
            return std::nullopt;
        }
        return v->String;
    }
    // With Required false a missing value is not an error; a value of another type always is.
    std::optional<QByteArray> Binary(const QString &Name, bool Required)
    {
        if (Error)
            return std::nullopt;
        const TRegValue *v = Find(Name);
        if (!v) {
            Error = Required;
            return std::nullopt;
        }
        if (v->Type != rdBinary) {
            Error = true;
            return std::nullopt;
        }
        return v->Binary;
    }

private:
    const TRegistryData::Key *FKey;
};

// Subkeys "<Prefix><n>" of Key with n below Count, by increasing n.
QList<QPair<int, const TRegistryData::Key *>> NumberedSubKeys(
    const TRegistryData::Key *Key, const QString &Prefix, int Count)
{
    // Only names that NumberAfter accepts and that fall below Count are kept. A huge Count
    // therefore visits only the keys present: Count 2^31-1 with keys Bar0 and Bar4 gives two
    // entries, 0 then 4.
    QList<QPair<int, const TRegistryData::Key *>> keys;
    if (!Key)
        return keys;
    for (const auto &[name, sub] : Key->SubKeys) {
        const int n = NumberAfter(name, Prefix);
        if (n >= 0 && n < Count)
            keys.append({n, sub.get()});
    }
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Two names for one number ("Bar1", "bar1") cannot both be applied: the first stays.
    keys.erase(std::unique(
                   keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
        keys.end());
    return keys;
}

TksStoredLinks ReadRegistryLinks(const TRegistryData::Key *Key, bool ForBar, int &Corrections)
{
    TksStoredLinks links;
    TKeyReader key(Key);
    const TRegValue *count = key.Find(vItemLinkCount);
    // A missing count leaves Found false with no correction; a mistyped or negative one adds a
    // correction. Either way ApplyLinks leaves the existing links as they are.
    if (!count || count->Type != rdInteger || count->Integer < 0) {
        if (count)
            ++Corrections;
        return links;
    }
    links.Found = true;
    links.Count = count->Integer;
    // Only ItemLink subkeys numbered below the count are read.
    const auto keys = NumberedSubKeys(Key, kItemLink, links.Count);
    links.Links.reserve(keys.size());
    for (const auto &[n, sub] : keys) {
        TKeyReader r(sub);
        TksStoredLink link;
        link.Index = n;
        // A missing name reads as empty, which matches no item when the layout is applied, so that
        // link is dropped there.
        link.ItemName = r.String(vItemName, QString()).value_or(QString());
        // BeginGroup is required. Once it is missing, every later read for this link gives
        // nothing, but the link is still appended with what was read before.
        link.BeginGroup = r.Boolean(vBeginGroup);
        if (const auto ud = r.Binary(vUserDefine, false); ud && !ud->isEmpty()) {
            // Only the first byte holds the flags, as the registry writer stores them.
            const int bits = quint8(ud->at(0));
            if (bits & ~UserDefineBits)
                ++Corrections;
            link.UserDefine = bits & UserDefineBits;
        }
        const int ud = link.UserDefine.value_or(0);
        if (ud & udCaption)
            link.UserCaption = r.String(vUserCaption, QString());
        if (ud & udGlyph) {
            // A link marked with udGlyph must carry one. An undecodable glyph stops the rest of
            // this link's reads.
            if (const auto data = r.Binary(vUserGlyph, true)) {
                link.UserGlyph = DecodeGlyph(*data);
                if (!link.UserGlyph) {
                    ++Corrections;
                    r.Error = true;
                }
            }
        }
        if (ud & udPaintStyle)
            link.UserPaintStyle
                = Checked(r.Integer(vUserPaintStyle), psStandard, psCaptionGlyph, Corrections);
        if (ud & udWidth)
            link.UserWidth = r.Integer(vUserWidth);
        // Only bar links store Visible; sub item links have none.
        if (ForBar)
            link.Visible = r.OptionalBoolean(vVisible);
        link.UseCount = r.OptionalInteger(vUseCount);
        link.RecentIndex = r.OptionalInteger(vRecentIndex);
        // One correction per link whose reading stopped, whatever stopped it.
        if (r.Error)
            ++Corrections;
        links.Links.append(std::move(link));
    }
    return links;
}

// Each manager value is read on its own, so a mistyped one drops only itself and does not abort
// the others.
std::optional<bool> ManagerBoolean(const TKeyReader &Key, const QString &Name, int &Corrections)
{
    const TRegValue *v = Key.Find(Name);
    if (!v)
        return std::nullopt;
    if (v->Type != rdInteger) {
        ++Corrections;
        return std::nullopt;
    }
    return v->Integer != 0;
}

// [SECTION] INI reading

// A decimal number of at most nine digits with an optional minus sign: the form the writer
// gives every number. It reads in place, with the result that QString::toInt would give.
std::optional<int> ShortDecimal(QByteArrayView Raw)
{
    // Nine digits at most keep the value below 10^9, so it cannot overflow. Examples: "-42" gives
    // -42, "007" gives 7, while "", "-" and any ten-digit text fall through to nullopt.
    qsizetype i = !Raw.isEmpty() && Raw.front() == '-' ? 1 : 0;
    const qsizetype digits = Raw.size() - i;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    int v = 0;
    for (; i < Raw.size(); ++i) {
        const char c = Raw[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // Raw is nonempty here, because digits is at least 1.
    return Raw.front() == '-' ? -v : v;
}

// A missing value reads as no number, like one that does not read: one look does for both.
std::optional<int> IniInteger(const TMemIniFile &Ini, int Section, QStringView Ident)
{
    // One lookup answers both questions: whether the value exists and what its text is.
    const std::optional<QByteArrayView> raw = Ini.RawValue(Section, Ident);
    if (!raw)
        return std::nullopt;
    if (const std::optional<int> v = ShortDecimal(*raw))
        return v;
    bool ok = false;
    // The slow path handles a quoted number or any text that is not short plain decimal.
    const int v = TMemIniFile::Unquote(*raw).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<bool> IniBoolean(const TMemIniFile &Ini, int Section, QStringView Ident)
{
    // Two different defaults tell a value that reads from one that does not (or is missing).
    if (Ini.ReadBool(Section, Ident, false))
        return true;
    if (!Ini.ReadBool(Section, Ident, true))
        return false;
    return std::nullopt;
}

std::optional<QString> IniString(const TMemIniFile &Ini, int Section, QStringView Ident)
{
    const std::optional<QByteArrayView> raw = Ini.RawValue(Section, Ident);
    if (!raw)
        return std::nullopt;
    return TMemIniFile::Unquote(*raw);
}

// The sections of one collection (by their indexes in the INI file): its own and those of its
// links by number.
struct TIniCollection
{
    // The index stays -1 until the collection's own section is found. A collection with only link
    // sections keeps -1 and is skipped by the readers.
    int Section = -1;
    QList<QPair<int, int>> Links; // (link number, section), in the order found
    // Sorts Links by number; of two sections for one number the later one stays.
    void SortLinks()
    {
        // stable_sort keeps file order among equal numbers, and the loop then keeps the last of
        // each run. Example: [(2, s5), (0, s3), (2, s9)] becomes [(0, s3), (2, s9)].
        std::stable_sort(
            Links.begin(), Links.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        qsizetype out = 0;
        for (qsizetype i = 0; i < Links.size(); ++i) {
            if (i + 1 < Links.size() && Links.at(i + 1).first == Links.at(i).first)
                continue;
            Links[out++] = Links.at(i);
        }
        Links.resize(out);
    }
};

TksStoredLinks ReadIniLinks(const TMemIniFile &Ini, const TIniCollection &C, bool ForBar, int &Corrections)
{
    TksStoredLinks links;
    const std::optional<int> count = IniInteger(Ini, C.Section, vItemLinkCount);
    // As in the registry reader, a missing count gives no correction, while an unreadable or
    // negative one does; Found stays false either way.
    if (!count || *count < 0) {
        if (Ini.ValueExists(C.Section, vItemLinkCount))
            ++Corrections;
        return links;
    }
    links.Found = true;
    links.Count = *count;
    links.Links.reserve(C.Links.size());
    for (const auto &[number, s] : C.Links) {
        // Links are sorted, so the first number at or beyond the count ends the loop.
        if (number >= links.Count)
            break;
        TksStoredLink link;
        link.Index = number;
        link.ItemName = Ini.ReadString(s, vItemName, QString());
        // A link section without an item name is left out entirely.
        if (link.ItemName.isEmpty())
            continue;
        link.BeginGroup = IniBoolean(Ini, s, vBeginGroup).value_or(false);
        // INI stores the flags as an integer; only its low byte counts, matching the registry's
        // single byte.
        int ud = IniInteger(Ini, s, vUserDefine).value_or(0) & 0xFF;
        if (ud & ~UserDefineBits) {
            ++Corrections;
            ud &= UserDefineBits;
        }
        link.UserDefine = ud;
        if (ud & udCaption)
            link.UserCaption = IniString(Ini, s, vUserCaption).value_or(QString());
        // With the flag set but the value missing, the style defaults to psStandard. A value out
        // of range is dropped and counted.
        if (ud & udPaintStyle)
            link.UserPaintStyle = Checked(IniInteger(Ini, s, vUserPaintStyle).value_or(psStandard),
                psStandard, psCaptionGlyph, Corrections);
        if (ud & udWidth)
            link.UserWidth = IniInteger(Ini, s, vUserWidth).value_or(100);
        // INI defaults: a missing Visible reads true, UseCount 0, and RecentIndex -1, which is
        // what the writers store for a link outside the recent order.
        if (ForBar)
            link.Visible = IniBoolean(Ini, s, vVisible).value_or(true);
        link.UseCount = IniInteger(Ini, s, vUseCount).value_or(0);
        link.RecentIndex = IniInteger(Ini, s, vRecentIndex).value_or(-1);
        links.Links.append(std::move(link));
    }
    // All links beyond the count together add a single correction.
    if (!C.Links.isEmpty() && C.Links.constLast().first >= links.Count)
        ++Corrections;
    return links;
}

// [SECTION] Applying

// Items and sub items are found by name without regard to case.
using TNameKey = TCaseInsensitiveName;

// Names match without regard to case. Built-in dock controls never match, and an empty name gives
// nullptr.
TksDockControl *DockControlNamed(TksBarManager *Manager, const QString &Name)
{
    if (Name.isEmpty())
        return nullptr;
    for (int i = 0; i < Manager->DockControlCount(); ++i) {
        TksDockControl *dock = Manager->DockControls(i);
        if (dock && !dock->IsBuiltIn() && dock->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return dock;
    }
    return nullptr;
}

void ApplyLinks(TksBarManager *Manager, TksBarItemLinks *Links, const TksStoredLinks &Stored, bool ForBar,
    const QHash<TNameKey, TksBarItem *> &Items)
{
    // When no count was found the links stay exactly as they were.
    if (!Links || !Stored.Found)
        return;
    // The whole collection is rebuilt: its lists are refreshed once, not once per link.
    Links->BeginRefreshBatch();
    // If Clear or Add throws, the guard still ends the batch. On the normal path it is dismissed
    // and the batch ends explicitly before the pending data is applied.
    auto refresh = qScopeGuard([Links] { Links->EndRefreshBatch(); });
    Links->Clear();
    // Usage data is applied only in a non-standard style with recent items enabled, the same
    // condition the writer checks.
    const bool usage = Manager->Style() != bmsStandard && Links->UseRecentItems();
    for (const TksStoredLink &s : Stored.Links) {
        TksBarItem *item = Items.value(TNameKey {s.ItemName});
        if (!item)
            continue; // an item that no longer exists: no link
        TksBarItemLink *link = Links->Add();
        try {
            link->SetItem(item);
        } catch (const Exception &) {
            // A sub item that would contain itself: the link cannot exist.
            if (link->Item() != item)
                delete link;
            continue;
        }
        // Any error stays with this link, which keeps what was set before it.
        try {
            if (s.BeginGroup)
                link->SetBeginGroup(*s.BeginGroup);
            if (s.UserDefine)
                link->SetUserDefine(TksBarUserDefines(*s.UserDefine));
            if (s.UserCaption)
                link->SetUserCaption(*s.UserCaption);
            if (s.UserGlyph)
                link->SetUserGlyph(QPixmap::fromImage(*s.UserGlyph));
            if (s.UserPaintStyle)
                link->SetUserPaintStyle(TksBarPaintStyle(*s.UserPaintStyle));
            if (s.UserWidth)
                link->SetUserWidth(*s.UserWidth);
            // Visibility and usage go into pending fields. They take effect in ApplyPendingData,
            // after the batch has refreshed the lists.
            if (ForBar && s.Visible)
                link->PendingVisible = *s.Visible;
            if (usage) {
                if (s.UseCount)
                    link->PendingUseCount = *s.UseCount;
                if (s.RecentIndex)
                    link->PendingRecentIndex = *s.RecentIndex;
            }
        } catch (const Exception &) { }
    }
    refresh.dismiss();
    Links->EndRefreshBatch();
    Links->ApplyPendingData(true);
}

} // namespace

// [SECTION] Public readers

QString NormalizeRegistryPath(const QString &Path)
{
    // Examples: "Software\App\" becomes "\Software\App", and "" becomes "\". A lone "/" keeps its
    // separator because of the size check.
    QString p = Path;
    if (!p.startsWith(u'\\') && !p.startsWith(u'/'))
        p.prepend(u'\\');
    if (p.size() > 1 && (p.endsWith(u'\\') || p.endsWith(u'/')))
        p.chop(1);
    return p;
}

TksStoredBarLayout ReadRegistryLayout(const TRegistryData &Data, const QString &Path)
{
    TksStoredBarLayout layout;
    // The key is looked up only after both normalizations; a missing key leaves Found false, and
    // applying does nothing.
    const QString root = TRegistryData::Normalize(NormalizeRegistryPath(Path));
    const TRegistryData::Key *rootKey = Data.FindKey(root);
    if (!rootKey)
        return layout;
    layout.Found = true;
    // Every reader below adds its corrections to the layout's count through this alias.
    int &fixes = layout.Corrections;
    const TKeyReader main(rootKey);
    layout.MenusShowRecentItemsFirst = ManagerBoolean(main, vMenusShowRecentItemsFirst, fixes);
    layout.ShowFullMenusAfterDelay = ManagerBoolean(main, vShowFullMenusAfterDelay, fixes);
    layout.LargeIcons = ManagerBoolean(main, vLargeIcons, fixes);
    if (const TRegValue *v = main.Find(vMenuAnimations)) {
        // An animation ordinal outside maNone..maSlide is dropped and counted.
        if (v->Type == rdInteger && InRange(v->Integer, maNone, maSlide))
            layout.MenuAnimations = v->Integer;
        else
            ++fixes;
    }
    layout.ShowHint = ManagerBoolean(main, vShowHint, fixes);
    layout.ShowShortCutInHint = ManagerBoolean(main, vShowShortCutInHint, fixes);
    if (const TRegValue *v = main.Find(vBarCount)) {
        // A negative or mistyped BarCount is dropped, and then no bar is read or touched.
        if (v->Type == rdInteger && v->Integer >= 0)
            layout.BarCount = v->Integer;
        else
            ++fixes;
    }
    if (layout.BarCount) {
        for (const auto &[i, barKey] : NumberedSubKeys(rootKey, kBar, *layout.BarCount)) {
            TksStoredBar bar;
            bar.Index = i;
            // Links use their own reader, so their errors do not stop the bar's own values, and
            // the reverse is true as well.
            bar.Links = ReadRegistryLinks(barKey, true, fixes);
            TKeyReader r(barKey);
            // A missing caption gives nullopt, which leaves the caption as it is.
            bar.Caption = r.String(vCaption, std::nullopt);
            // A missing name reads as empty, and applying that clears the docked dock control.
            bar.DockedDockControl = r.String(vDockedDockControl, QString());
            // From here on every value is required except the strings. The first missing one ends
            // the reading and makes every later field nullopt.
            bar.DockedDockingStyle = Checked(r.Integer(vDockedDockingStyle), dsNone, dsBottom, fixes);
            bar.DockedLeft = Bounded(r.Integer(vDockedLeft), 0, MaxStoredCoordinate, fixes);
            bar.DockedTop = Bounded(r.Integer(vDockedTop), 0, MaxStoredCoordinate, fixes);
            bar.OneOnRow = r.Boolean(vOneOnRow);
            bar.Row = Bounded(r.Integer(vRow), 0, MaxStoredCoordinate, fixes);
            bar.FloatLeft = Bounded(r.Integer(vFloatLeft), -MaxStoredCoordinate, MaxStoredCoordinate, fixes);
            bar.FloatTop = Bounded(r.Integer(vFloatTop), -MaxStoredCoordinate, MaxStoredCoordinate, fixes);
            bar.FloatClientWidth = Checked(r.Integer(vFloatClientWidth), 0, MaxFloatClientSize, fixes);
            bar.FloatClientHeight = Checked(r.Integer(vFloatClientHeight), 0, MaxFloatClientSize, fixes);
            bar.DockControl = r.String(vDockControl, QString());
            bar.DockingStyle = Checked(r.Integer(vDockingStyle), dsNone, dsBottom, fixes);
            bar.Visible = r.Boolean(vVisible);
            // A bar whose reading stopped is shown when the layout is applied, so a damaged key
            // never hides a bar.
            bar.Error = r.Error;
            if (bar.Error)
                ++fixes;
            layout.Bars.append(std::move(bar));
        }
    }
    for (const auto &[name, subKey] : rootKey->SubKeys) {
        // "SubItem_" alone names no sub item. The rest of the key name is kept as stored.
        if (!name.startsWith(kSubItem, Qt::CaseInsensitive) || name.size() == kSubItem.size())
            continue;
        TksStoredSubItem sub;
        sub.Name = name.mid(kSubItem.size());
        sub.Links = ReadRegistryLinks(subKey.get(), false, fixes);
        layout.SubItems.append(std::move(sub));
    }
    return layout;
}

TksStoredBarLayout ReadIniLayout(const TMemIniFile &Ini, const QString &Prefix)
{
    TksStoredBarLayout layout;
    // An INI file always gives a layout; only the sections under Prefix count.
    layout.Found = true;
    int &fixes = layout.Corrections;

    // One pass over the sections sorts them into bars, sub items and their links; they are
    // read by index from then on.
    QMap<int, TIniCollection> bars;
    QMap<QString, TIniCollection> subItems; // lower-case name
    QHash<QString, QString> subItemNames;
    int m = -1;
    for (const int section : Ini.SectionIndexes()) {
        const QString name = Ini.SectionName(section);
        if (!name.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        const QStringView rest = QStringView(name).mid(Prefix.size());
        // The last ".ItemLink" is used. Example with prefix "F.M.": the section
        // "F.M.Bar3.ItemLink12" gives owner "Bar3" and link 12.
        const qsizetype dot = rest.lastIndexOf(kDotItemLink, -1, Qt::CaseInsensitive);
        const QStringView owner = dot >= 0 ? rest.left(dot) : rest;
        const int link = dot >= 0 ? NumberAfter(rest.mid(dot + 1), kItemLink) : -1;
        // A section named like a link but without a valid number is ignored.
        if (dot >= 0 && link < 0)
            continue;
        if (dot < 0 && owner.compare(kMain, Qt::CaseInsensitive) == 0) {
            m = section;
            continue;
        }
        // Owners named "Bar<n>" become bars and "SubItem_<name>" becomes a sub item keyed by its
        // lower-case name; any other name is ignored.
        if (const int bar = NumberAfter(owner, kBar); bar >= 0) {
            TIniCollection &c = bars[bar];
            if (dot >= 0)
                c.Links.append({link, section});
            else
                c.Section = section;
        } else if (owner.startsWith(kSubItem, Qt::CaseInsensitive) && owner.size() > kSubItem.size()) {
            const QString name = owner.mid(kSubItem.size()).toString();
            TIniCollection &c = subItems[name.toLower()];
            if (dot >= 0) {
                c.Links.append({link, section});
            } else {
                c.Section = section;
                // The spelling comes from the sub item's own section. Of two sections differing
                // only in case, the later one wins.
                subItemNames.insert(name.toLower(), name);
            }
        }
    }
    for (TIniCollection &c : bars)
        c.SortLinks();
    for (TIniCollection &c : subItems)
        c.SortLinks();

    if (m >= 0) {
        layout.MenusShowRecentItemsFirst = IniBoolean(Ini, m, vMenusShowRecentItemsFirst);
        layout.ShowFullMenusAfterDelay = IniBoolean(Ini, m, vShowFullMenusAfterDelay);
        layout.LargeIcons = IniBoolean(Ini, m, vLargeIcons);
        layout.MenuAnimations = Checked(IniInteger(Ini, m, vMenuAnimations), maNone, maSlide, fixes);
        layout.ShowHint = IniBoolean(Ini, m, vShowHint);
        layout.ShowShortCutInHint = IniBoolean(Ini, m, vShowShortCutInHint);
        if (const std::optional<int> count = IniInteger(Ini, m, vBarCount)) {
            // A BarCount of -1 counts as absent with no correction; any other negative value is
            // counted as damage.
            if (*count >= 0)
                layout.BarCount = *count;
            else if (*count != -1)
                ++fixes;
        }
    }
    if (layout.BarCount) {
        // QMap runs in increasing bar number, so the loop can stop at the first number at or
        // beyond BarCount.
        for (auto it = bars.constBegin(); it != bars.constEnd() && it.key() < *layout.BarCount; ++it) {
            const TIniCollection &c = it.value();
            const int s = c.Section;
            if (s < 0)
                continue;
            // A section counts only with a row that reads.
            const std::optional<int> row = IniInteger(Ini, s, vRow);
            // A bar section without a readable row, or with a row below -999, is skipped. A row
            // from -999 to -1 reads and is clamped to 0.
            if (!row || *row < -999)
                continue;
            TksStoredBar bar;
            bar.Index = it.key();
            bar.Links = ReadIniLinks(Ini, c, true, fixes);
            bar.Caption = IniString(Ini, s, vCaption);
            bar.DockedDockControl = IniString(Ini, s, vDockedDockControl).value_or(QString());
            bar.DockedDockingStyle
                = Checked(IniInteger(Ini, s, vDockedDockingStyle), dsNone, dsBottom, fixes);
            bar.DockedLeft = Bounded(IniInteger(Ini, s, vDockedLeft), 0, MaxStoredCoordinate, fixes);
            bar.DockedTop = Bounded(IniInteger(Ini, s, vDockedTop), 0, MaxStoredCoordinate, fixes);
            bar.OneOnRow = IniBoolean(Ini, s, vOneOnRow);
            bar.Row = Bounded(row, 0, MaxStoredCoordinate, fixes);
            bar.FloatLeft
                = Bounded(IniInteger(Ini, s, vFloatLeft), -MaxStoredCoordinate, MaxStoredCoordinate, fixes);
            bar.FloatTop
                = Bounded(IniInteger(Ini, s, vFloatTop), -MaxStoredCoordinate, MaxStoredCoordinate, fixes);
            bar.FloatClientWidth
                = Checked(IniInteger(Ini, s, vFloatClientWidth), 0, MaxFloatClientSize, fixes);
            bar.FloatClientHeight
                = Checked(IniInteger(Ini, s, vFloatClientHeight), 0, MaxFloatClientSize, fixes);
            bar.DockControl = IniString(Ini, s, vDockControl).value_or(QString());
            bar.DockingStyle = Checked(IniInteger(Ini, s, vDockingStyle), dsNone, dsBottom, fixes);
            bar.Visible = IniBoolean(Ini, s, vVisible);
            // A missing or unreadable Visible is counted. Applying then keeps the visibility the
            // bar had.
            if (!bar.Visible)
                ++fixes;
            layout.Bars.append(std::move(bar));
        }
        // All sections beyond BarCount together add one correction.
        if (!bars.isEmpty() && bars.lastKey() >= *layout.BarCount)
            ++fixes;
    }
    for (auto it = subItems.constBegin(); it != subItems.constEnd(); ++it) {
        // A sub item with only link sections has no count to follow and is skipped.
        if (it.value().Section < 0)
            continue;
        TksStoredSubItem sub;
        sub.Name = subItemNames.value(it.key());
        sub.Links = ReadIniLinks(Ini, it.value(), false, fixes);
        layout.SubItems.append(std::move(sub));
    }
    return layout;
}

// [SECTION] Applying a layout

void ApplyStoredLayout(TksBarManager *M, const TksStoredBarLayout &L, bool Registry)
{
    if (!M || !L.Found)
        return;
    // The manager's update lock is saved, then restored on both the normal and the exception path.
    const bool lock = M->LockUpdate();
    M->SetLockUpdate(true);
    try {
        // The recent-items settings apply only in a non-standard style, the condition under which
        // the writers store them.
        if (M->Style() != bmsStandard) {
            if (L.MenusShowRecentItemsFirst)
                M->SetMenusShowRecentItemsFirst(*L.MenusShowRecentItemsFirst);
            if (L.ShowFullMenusAfterDelay)
                M->SetShowFullMenusAfterDelay(*L.ShowFullMenusAfterDelay);
        }
        if (L.LargeIcons)
            M->SetLargeIcons(*L.LargeIcons);
        if (L.MenuAnimations)
            M->SetMenuAnimations(TksBarMenuAnimations(*L.MenuAnimations));
        if (L.ShowHint)
            M->SetShowHint(*L.ShowHint);
        if (L.ShowShortCutInHint)
            M->SetShowShortCutInHint(*L.ShowShortCutInHint);

        // Items by name, once: links find their item in constant time.
        QHash<TNameKey, TksBarItem *> items;
        items.reserve(M->ItemCount());
        // Iterating backwards lets an earlier item overwrite a later one: items "Open" at 0 and
        // "open" at 3 map to item 0.
        for (int i = M->ItemCount() - 1; i >= 0; --i) // the first of a name wins
            if (TksBarItem *item = M->Items(i)) {
                if (QString name = item->Name(); !name.isEmpty())
                    items.insert(TNameKey {std::move(name)}, item);
            }

        TksBars *bars = M->Bars();
        if (L.BarCount) {
            // Visibility is captured before every bar is hidden, so that lost or unreadable bars
            // can get it back.
            QList<bool> wasVisible;
            for (int i = 0; i < bars->Count(); ++i)
                wasVisible.append(bars->Items(i)->Visible());
            for (int i = 0; i < bars->Count(); ++i)
                bars->Items(i)->SetVisible(false);
            for (const TksStoredBar &s : L.Bars) {
                const bool existed = s.Index < bars->Count();
                // Any stored index past the existing bars appends exactly one bar: with 3 bars, a
                // stored Bar7 becomes bar 3.
                TksBar *bar = existed ? bars->Items(s.Index) : bars->Add();
                const bool barLock = bar->LockUpdate();
                bar->SetLockUpdate(true);
                // Until a stored value decides, an existing bar keeps its earlier visibility and a
                // new bar is hidden.
                bool visible = existed && s.Index < wasVisible.size() ? wasVisible.at(s.Index) : false;
                try {
                    ApplyLinks(M, bar->ItemLinks(), s.Links, true, items);
                    if (s.Caption)
                        bar->SetCaption(*s.Caption);
                    if (s.DockedDockControl)
                        bar->SetDockedDockControl(DockControlNamed(M, *s.DockedDockControl));
                    if (s.DockedDockingStyle)
                        bar->SetDockedDockingStyle(TksBarDockingStyle(*s.DockedDockingStyle));
                    if (s.DockedLeft)
                        bar->SetDockedLeft(*s.DockedLeft);
                    if (s.DockedTop)
                        bar->SetDockedTop(*s.DockedTop);
                    if (s.OneOnRow)
                        bar->SetOneOnRow(*s.OneOnRow);
                    // Rows hold at least one bar each: a row beyond the number of bars is
                    // damage (and empty rows up to it would be made while loading).
                    if (s.Row)
                        bar->SetRow(std::min(*s.Row, bars->Count()));
                    if (s.FloatLeft)
                        bar->SetFloatLeft(*s.FloatLeft);
                    if (s.FloatTop)
                        bar->SetFloatTop(*s.FloatTop);
                    if (s.FloatClientWidth)
                        bar->SetFloatClientWidth(*s.FloatClientWidth);
                    if (s.FloatClientHeight)
                        bar->SetFloatClientHeight(*s.FloatClientHeight);
                    // A named dock control that is not found, or an empty name, undocks a docked
                    // bar.
                    if (s.DockControl) {
                        if (TksDockControl *dock = DockControlNamed(M, *s.DockControl))
                            bar->SetDockControl(dock);
                        else if (bar->DockControl())
                            bar->SetDockControl(nullptr);
                    }
                    // The docking style is set directly only for a bar without a dock control.
                    if (s.DockingStyle && !bar->DockControl())
                        bar->SetDockingStyle(TksBarDockingStyle(*s.DockingStyle));
                    if (bar->DockingStyle() == dsNone)
                        M->KeepBarReachable(bar);
                    // Visibility order: a stopped reading shows the bar; a stored Visible decides;
                    // a missing one in the registry shows the bar, while in INI it keeps the
                    // earlier visibility. An exception while applying shows the bar.
                    if (s.Error)
                        visible = true;
                    else if (s.Visible)
                        visible = *s.Visible;
                    else if (Registry)
                        visible = true;
                } catch (const Exception &) {
                    visible = true;
                }
                const bool loading = bars->IsLoading();
                // IsLoading is held while visibility is set. It and the bar's lock are restored
                // even when SetVisible throws.
                bars->SetIsLoading(true);
                try {
                    bar->SetVisible(visible);
                } catch (...) {
                    bars->SetIsLoading(loading);
                    bar->SetLockUpdate(barLock);
                    throw;
                }
                bars->SetIsLoading(loading);
                bar->SetLockUpdate(barLock);
            }
            // A bar below BarCount with no section or key of its own lost it to damage (the
            // writers write every bar): it keeps the visibility it had.
            QList<bool> stored(wasVisible.size(), false);
            for (const TksStoredBar &s : L.Bars)
                if (s.Index < stored.size())
                    stored[s.Index] = true;
            // Example: 5 bars, BarCount 3, stored entries for bars 0 and 2. Bar 1 is shown again
            // if it was visible before, while bars 3 and 4 stay hidden.
            const int lost = std::min(int(wasVisible.size()), *L.BarCount);
            for (int i = 0; i < lost; ++i)
                if (!stored.at(i) && wasVisible.at(i)) {
                    const bool loading = bars->IsLoading();
                    bars->SetIsLoading(true);
                    bars->Items(i)->SetVisible(true);
                    bars->SetIsLoading(loading);
                }
        }

        QHash<TNameKey, const TksStoredSubItem *> subItems;
        // Names match without regard to case; of two stored sub items with one name, the later one
        // replaces the earlier.
        for (const TksStoredSubItem &s : L.SubItems)
            subItems.insert(TNameKey {s.Name}, &s);
        if (!subItems.isEmpty()) {
            const int count = M->ItemCount();
            // Both bounds are checked because applying links can change the number of items.
            for (int i = 0; i < count && i < M->ItemCount(); ++i) {
                auto *sub = qobject_cast<TCustomksBarSubItem *>(M->Items(i));
                // Unnamed and temporary sub items are skipped, as the writers skip them.
                if (!sub || sub->Name().isEmpty() || IsTemporaryItem(sub))
                    continue;
                if (const TksStoredSubItem *s = subItems.value(TNameKey {sub->Name()}))
                    ApplyLinks(M, sub->ItemLinks(), s->Links, false, items);
            }
        }
    } catch (...) {
        M->SetLockUpdate(lock);
        throw;
    }
    M->SetLockUpdate(lock);
}

// [SECTION] Writers

namespace {

QHash<const TksBarItemLink *, int> RecentPositions(const TksBarItemLinks *Links)
{
    QHash<const TksBarItemLink *, int> positions;
    // Each link maps to its place in the recent order; callers use -1 for links not in it.
    const QList<TksBarItemLink *> &order = Links->RecentOrder();
    positions.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        positions.insert(order.at(i), i);
    return positions;
}

// Both stores write the same link values in the same order.
void WriteLinkValues(const TksBarManager *M, const TksBarItemLinks *Links, const TksBarItemLink *Link,
    int Recent, bool Registry, TRegistry *Reg, TMemIniFile *Ini, const QString &Section)
{
    // A non-null Reg writes to the open registry key; otherwise the value goes into Section of
    // Ini.
    const auto integer = [&](const QString &Name, int Value) {
        if (Reg)
            Reg->WriteInteger(Name, Value);
        else
            Ini->WriteInteger(Section, Name, Value);
    };
    const auto boolean = [&](const QString &Name, bool Value) {
        if (Reg)
            Reg->WriteBool(Name, Value);
        else
            Ini->WriteBool(Section, Name, Value);
    };
    const auto string = [&](const QString &Name, const QString &Value) {
        if (Reg)
            Reg->WriteString(Name, Value);
        else
            Ini->WriteString(Section, Name, Value);
    };
    const TksBarUserDefines ud = Link->UserDefine();
    string(vItemName, Link->Item()->Name());
    // The flag as the user set it: the effective one moves the separator of a link hidden by
    // the recent subset onto the next shown link, and would be stored twice.
    boolean(vBeginGroup, Link->StoredBeginGroup());
    // The registry stores the flags as one byte and INI as an integer. Both are masked, so only
    // the four known bits are written.
    if (Reg)
        Reg->WriteBinaryData(vUserDefine, QByteArray(1, char(int(ud) & UserDefineBits)));
    else
        integer(vUserDefine, int(ud) & UserDefineBits);
    if (ud.testFlag(udCaption))
        string(vUserCaption, Link->UserCaption());
    // Glyphs are stored only in the registry; an INI layout carries none.
    if (Registry && ud.testFlag(udGlyph))
        Reg->WriteBinaryData(vUserGlyph, EncodeGlyph(Link->UserGlyph()));
    if (ud.testFlag(udPaintStyle))
        integer(vUserPaintStyle, int(Link->UserPaintStyle()));
    if (ud.testFlag(udWidth))
        integer(vUserWidth, Link->UserWidth());
    // Only bar links store Visible, matching the readers.
    if (Links->OwnerKind() == lokBar)
        boolean(vVisible, Link->Visible());
    // Usage data is stored only when ApplyLinks would read it back.
    if (M->Style() != bmsStandard && Links->UseRecentItems()) {
        integer(vUseCount, Link->UseCount);
        integer(vRecentIndex, Recent);
    }
}

} // namespace

void WriteRegistryLayout(const TksBarManager *M, TRegistry &Reg, const QString &Path)
{
    if (!M || Path.isEmpty())
        return;
    // The leading '/' makes the path absolute for OpenKey.
    const QString root = u'/' + TRegistryData::Normalize(NormalizeRegistryPath(Path));
    if (!Reg.OpenKey(root, true))
        return;
    // Deleting every subkey first means no bar, link or sub item of an older layout survives. The
    // root is opened again so the values that follow go to it.
    for (const QString &name : Reg.GetKeyNames())
        Reg.DeleteKey(root + u'/' + name);
    Reg.OpenKey(root, true);
    if (M->Style() != bmsStandard) {
        Reg.WriteBool(vMenusShowRecentItemsFirst, M->MenusShowRecentItemsFirst());
        Reg.WriteBool(vShowFullMenusAfterDelay, M->ShowFullMenusAfterDelay());
    }
    Reg.WriteBool(vLargeIcons, M->LargeIcons());
    Reg.WriteInteger(vMenuAnimations, int(M->MenuAnimations()));
    Reg.WriteBool(vShowHint, M->ShowHint());
    Reg.WriteBool(vShowShortCutInHint, M->ShowShortCutInHint());
    const TksBars *bars = M->Bars();
    Reg.WriteInteger(vBarCount, bars->Count());

    const auto writeLinks = [&](const TksBarItemLinks *Links, const QString &Key) {
        // The count covers every link, including those skipped below, so each number stays the
        // link's position and unnamed links leave gaps.
        Reg.WriteInteger(vItemLinkCount, Links->Count());
        const auto recent = RecentPositions(Links);
        for (int n = 0; n < Links->Count(); ++n) {
            const TksBarItemLink *link = Links->Items(n);
            if (!link->Item() || link->Item()->Name().isEmpty())
                continue;
            // The key is named by position n, which the reader uses as the link's index.
            if (!Reg.OpenKey(Key + u'/' + kItemLink + QString::number(n), true))
                continue;
            WriteLinkValues(M, Links, link, recent.value(link, -1), true, &Reg, nullptr, QString());
        }
    };
    for (int i = 0; i < bars->Count(); ++i) {
        const TksBar *bar = bars->Items(i);
        // OpenKey with the full path makes this bar's key current again after the previous bar's
        // link subkeys.
        const QString key = root + u'/' + kBar + QString::number(i);
        if (!Reg.OpenKey(key, true))
            continue;
        Reg.WriteString(vCaption, bar->Caption());
        if (bar->DockedDockControl())
            Reg.WriteString(vDockedDockControl, bar->DockedDockControl()->objectName());
        Reg.WriteInteger(vDockedDockingStyle, int(bar->DockedDockingStyle()));
        Reg.WriteInteger(vDockedLeft, bar->DockedLeft());
        Reg.WriteInteger(vDockedTop, bar->DockedTop());
        Reg.WriteBool(vOneOnRow, bar->OneOnRow());
        Reg.WriteInteger(vRow, bar->Row());
        Reg.WriteInteger(vFloatLeft, bar->FloatLeft());
        Reg.WriteInteger(vFloatTop, bar->FloatTop());
        Reg.WriteInteger(vFloatClientWidth, bar->FloatClientWidth());
        Reg.WriteInteger(vFloatClientHeight, bar->FloatClientHeight());
        if (bar->DockControl())
            Reg.WriteString(vDockControl, bar->DockControl()->objectName());
        Reg.WriteInteger(vDockingStyle, int(bar->DockingStyle()));
        Reg.WriteBool(vVisible, bar->Visible());
        // Written last, because it opens the link subkeys and the writes after it go there.
        writeLinks(bar->ItemLinks(), key);
    }
    for (int i = 0; i < M->ItemCount(); ++i) {
        auto *sub = qobject_cast<TCustomksBarSubItem *>(M->Items(i));
        if (!sub || sub->Name().isEmpty() || IsTemporaryItem(sub))
            continue;
        const QString key = root + u'/' + kSubItem + sub->Name();
        if (Reg.OpenKey(key, true))
            writeLinks(sub->ItemLinks(), key);
    }
    // One atomic write of the whole file: a failure leaves the previous layout in place.
    Reg.CloseKey();
}

void WriteIniLayout(const TksBarManager *M, TMemIniFile &Ini, const QString &Q)
{
    if (!M)
        return;
    // All sections under the prefix are dropped before writing. This match is case-sensitive,
    // while the reader matches the prefix without case.
    Ini.EraseSectionsWithPrefix(Q, Qt::CaseSensitive);
    const QString main = Q + kMain;
    if (M->Style() != bmsStandard) {
        Ini.WriteBool(main, vMenusShowRecentItemsFirst, M->MenusShowRecentItemsFirst());
        Ini.WriteBool(main, vShowFullMenusAfterDelay, M->ShowFullMenusAfterDelay());
    }
    Ini.WriteBool(main, vLargeIcons, M->LargeIcons());
    Ini.WriteInteger(main, vMenuAnimations, int(M->MenuAnimations()));
    Ini.WriteBool(main, vShowHint, M->ShowHint());
    Ini.WriteBool(main, vShowShortCutInHint, M->ShowShortCutInHint());
    const TksBars *bars = M->Bars();
    Ini.WriteInteger(main, vBarCount, bars->Count());

    const auto writeLinks = [&](const TksBarItemLinks *Links, const QString &Section) {
        const auto recent = RecentPositions(Links);
        for (int n = 0; n < Links->Count(); ++n) {
            const TksBarItemLink *link = Links->Items(n);
            if (!link->Item() || link->Item()->Name().isEmpty())
                continue;
            WriteLinkValues(M, Links, link, recent.value(link, -1), false, nullptr, &Ini,
                Section + kDotItemLink + QString::number(n));
        }
    };
    for (int i = 0; i < bars->Count(); ++i) {
        const TksBar *bar = bars->Items(i);
        const QString s = Q + kBar + QString::number(i);
        Ini.WriteString(s, vCaption, bar->Caption());
        if (bar->DockedDockControl())
            Ini.WriteString(s, vDockedDockControl, bar->DockedDockControl()->objectName());
        Ini.WriteInteger(s, vDockedDockingStyle, int(bar->DockedDockingStyle()));
        Ini.WriteInteger(s, vDockedLeft, bar->DockedLeft());
        Ini.WriteInteger(s, vDockedTop, bar->DockedTop());
        Ini.WriteBool(s, vOneOnRow, bar->OneOnRow());
        Ini.WriteInteger(s, vRow, bar->Row());
        Ini.WriteInteger(s, vFloatLeft, bar->FloatLeft());
        Ini.WriteInteger(s, vFloatTop, bar->FloatTop());
        Ini.WriteInteger(s, vFloatClientWidth, bar->FloatClientWidth());
        Ini.WriteInteger(s, vFloatClientHeight, bar->FloatClientHeight());
        if (bar->DockControl())
            Ini.WriteString(s, vDockControl, bar->DockControl()->objectName());
        Ini.WriteInteger(s, vDockingStyle, int(bar->DockingStyle()));
        Ini.WriteBool(s, vVisible, bar->Visible());
        // The count is written before the links, and it counts every link by position, as in the
        // registry.
        Ini.WriteInteger(s, vItemLinkCount, bar->ItemLinks()->Count());
        writeLinks(bar->ItemLinks(), s);
    }
    for (int i = 0; i < M->ItemCount(); ++i) {
        auto *sub = qobject_cast<TCustomksBarSubItem *>(M->Items(i));
        if (!sub || sub->Name().isEmpty() || IsTemporaryItem(sub))
            continue;
        const QString s = Q + kSubItem + sub->Name();
        Ini.WriteInteger(s, vItemLinkCount, sub->ItemLinks()->Count());
        writeLinks(sub->ItemLinks(), s);
    }
}

QString IniPrefix(const TksBarManager *Manager)
{
    const QWidget *form = Manager ? Manager->OwnerForm() : nullptr;
    // Example: form "MainForm" and manager "BarManager1" give "MainForm.BarManager1.". Without a
    // manager the prefix is "..".
    return (form ? form->objectName() : QString()) + u'.' + (Manager ? Manager->Name() : QString()) + u'.';
}

QString IniFilePath(const QString &FileName)
{
    // A relative name goes under the application's config location; an empty name stays empty.
    if (FileName.isEmpty() || QDir::isAbsolutePath(FileName))
        return FileName;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/' + FileName;
}

} // namespace ksBarStore

// [SECTION] The manager's operations

void TksBarManager::SaveToRegistry(const QString &Path)
{
    if (Path.isEmpty())
        return;
    TRegistry reg;
    // The writer opens and closes the keys itself; closing is what writes the layout out.
    ksBarStore::WriteRegistryLayout(this, reg, Path);
}

void TksBarManager::LoadFromRegistry(const QString &Path)
{
    if (Path.isEmpty())
        return;
    TRegistry reg;
    // The layout is read from the registry data as a whole, then applied with the registry's
    // visibility rule.
    ksBarStore::ApplyStoredLayout(this, ksBarStore::ReadRegistryLayout(reg.Data(), Path), true);
}

void TksBarManager::SaveToIniFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return;
    TMemIniFile ini(ksBarStore::IniFilePath(FileName));
    // Whatever was produced is written, also when something interrupted the writing.
    try {
        ksBarStore::WriteIniLayout(this, ini, ksBarStore::IniPrefix(this));
    } catch (...) {
        // The file is updated even when writing threw, and the exception is rethrown afterwards.
        ini.UpdateFile();
        throw;
    }
    ini.UpdateFile();
}

void TksBarManager::LoadFromIniFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return;
    std::optional<TMemIniFile> ini;
    try {
        ini.emplace(ksBarStore::IniFilePath(FileName));
    } catch (const EIniFileException &) {
        // Only a file that cannot be read is passed over; any other exception propagates.
        return; // a file that cannot be read holds no layout to apply
    }
    // false selects the INI rule: a missing Visible keeps the bar's earlier visibility.
    ksBarStore::ApplyStoredLayout(this, ksBarStore::ReadIniLayout(*ini, ksBarStore::IniPrefix(this)), false);
}
