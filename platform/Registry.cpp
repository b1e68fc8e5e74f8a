/*
 * Keeps a tree of keys with typed values in memory, converts it to and from a line-based text
 * form, and stores that text in one file. TRegistry's constructor maps or reads the file and hands
 * the bytes to TRegistryData::FromText. Later calls resolve paths against the open key, cache a
 * pointer to that key and set FModified on every change. Flush, CloseKey and the destructor write
 * ToText's output through QSaveFile. Keys are allocated from the tree's pool and freed without
 * recursion, so Clear must destroy every key before the pool releases its memory.
 */
#include "platform/Registry.h"

#include "platform/CaseInsensitiveName.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <vector>

// [SECTION] Text form
//
//   # Corvane registry 1
//   [Software/Corvane/SideBar1]
//   GroupCount=i:2
//   Caption=s:First line\nsecond line
//   Data=b:00ff10
//
// Names and strings escape '\', line breaks and (names only) '='; a key line names the full
// path. Unknown or malformed lines are skipped one by one.

namespace {
// ToText writes this as its first line, and FromText skips it like any other line that starts with
// '#'.
const char kHeader[] = "# Corvane registry 1";

// Every character escaped is ASCII, so escaping works on the UTF-8 bytes directly.
void AppendEscaped(QByteArray &Out, const QString &Text, bool IsName)
{
    // UTF-8 continuation and lead bytes are all 0x80 or above, so they never match a case below
    // and pass through unchanged. Example: the name "a=b" becomes a\eb, while the value "a=b"
    // stays as it is.
    const QByteArray utf8 = Text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        switch (c) {
        case '\\':
            Out += "\\\\";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '=':
            Out += IsName ? "\\e" : "=";
            break;
        case '[':
            // A line that starts with '[' is read as a key line, so '[' is escaped only as the
            // first byte of a name.
            Out += IsName && i == 0 ? "\\o" : "[";
            break;
        case ']':
            Out += IsName ? "\\c" : "]";
            break;
        default:
            Out += c;
        }
    }
}

// With no backslash, the bytes are decoded directly. A trailing lone backslash or an unknown
// escape letter returns false, and the caller then skips the line. Example: a\eb gives "a=b".
bool Unescape(QByteArrayView Text, QString &Out)
{
    if (!Text.contains('\\')) {
        Out = Utf8ToString(Text);
        return true;
    }
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i >= Text.size())
            return false;
        switch (Text[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 'e':
            bytes += '=';
            break;
        case 'o':
            bytes += '[';
            break;
        case 'c':
            bytes += ']';
            break;
        default:
            return false;
        }
    }
    Out = Utf8ToString(bytes);
    return true;
}

// The position of the first '=' that is not escaped.
qsizetype FindSeparator(QByteArrayView Line)
{
    // The byte after a backslash is skipped, so an escape pair is never read as the separator.
    // Example: in a\eb=i:1 the result is 4.
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (Line[i] == '\\')
            ++i;
        else if (Line[i] == '=')
            return i;
    }
    return -1;
}

// The position of the last '/' of a key line's path, or -1.
qsizetype LastSlash(QByteArrayView Path)
{
    // The search runs on raw bytes. Callers use it only on paths with no backslash, so each '/' is
    // a real separator.
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (Path[i] == '/')
            return i;
    return -1;
}

// Both letter cases are accepted, although ToText writes lowercase only.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value is one type letter, a ':' and a body. "i:" is read as 64 bits and range-checked, so
// i:3000000000 is rejected rather than truncated, and an empty body fails. b:00ff10 gives the
// three bytes 00, ff and 10. b: and s: give empty values.
bool ParseValue(QByteArrayView Text, TRegValue &Value)
{
    if (Text.size() < 2 || Text[1] != ':')
        return false;
    const QByteArrayView body = Text.sliced(2);
    switch (Text[0]) {
    case 'i': {
        bool ok = false;
        // fromRawData wraps the view without copying it, which lets toLongLong run on it.
        const qlonglong v = QByteArray::fromRawData(body.data(), body.size()).toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return false;
        Value.Type = rdInteger;
        Value.Integer = qint32(v);
        return true;
    }
    case 's':
        Value.Type = rdString;
        return Unescape(body, Value.String);
    case 'b': {
        if (body.size() % 2 != 0)
            return false;
        // Every byte is either filled by the loop or the function returns false, so the bytes may
        // start uninitialized.
        QByteArray bytes(body.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int high = HexDigit(body[2 * i]), low = HexDigit(body[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes[i] = char(high << 4 | low);
        }
        Value.Type = rdBinary;
        Value.Binary = std::move(bytes);
        return true;
    }
    default:
        return false;
    }
}

// Calls Visit for each segment of a path, either separator accepted, empty segments skipped;
// stops and returns false as soon as Visit does.
template<typename F> bool ForEachSegment(QStringView Path, F Visit)
{
    // i runs up to Path.size() inclusive, so the final segment is visited too. Example: a//b\c
    // visits a, b and c.
    qsizetype from = 0;
    for (qsizetype i = 0; i <= Path.size(); ++i) {
        if (i < Path.size() && Path[i] != u'/' && Path[i] != u'\\')
            continue;
        if (i > from && !Visit(Path.mid(from, i - from)))
            return false;
        from = i + 1;
    }
    return true;
}

// Value names repeat from key to key: the reader keeps one string per distinct raw name.
// Keys of one kind list the same names in the same order, so the name after the one found last
// is tried first.
class TNameCache
{
public:
    // The search goes round the list starting at FNext, and a hit moves FNext past the match.
    // Example: with names A, B and C, after B is found the next search starts at C. The pointer
    // returned is valid only until the next Add, which may reallocate the vector.
    const QString *Find(QByteArrayView Raw)
    {
        const size_t n = FNames.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (FNext + k) % n;
            if (FNames[i].first == Raw) {
                FNext = i + 1;
                return &FNames[i].second;
            }
        }
        return nullptr;
    }
    void Add(QByteArrayView Raw, const QString &Name)
    {
        // Past 64 entries, names are no longer cached and are unescaped again each time they
        // occur.
        if (FNames.size() < 64)
            FNames.push_back({Raw.toByteArray(), Name});
        FNext = FNames.size();
    }

private:
    std::vector<std::pair<QByteArray, QString>> FNames;
    // This may equal the list size; Find's modulo then wraps it to 0.
    size_t FNext = 0;
};

// The number of value lines from From to the next key line: what the key read there will hold.
qsizetype ValueLinesAhead(const QByteArray &Text, qsizetype From)
{
    // The result is only a capacity hint, so a count that is too high only reserves extra room.
    // Blank lines, comments and lines that start with '\r' are not counted, and a last line
    // without a newline counts as one.
    qsizetype n = 0;
    while (From < Text.size() && Text.at(From) != '[') {
        const qsizetype end = Text.indexOf('\n', From);
        if (end < 0)
            return n + 1;
        n += end > From && Text.at(From) != '#' && Text.at(From) != '\r';
        From = end + 1;
    }
    return n;
}

} // namespace

// [SECTION] TRegistryData::Key

int TRegistryData::NameLess::Compare(QStringView A, QStringView B)
{
    // While both characters are ASCII, they are lowered and compared one by one. At the first
    // non-ASCII character on either side, the whole comparison falls back to Qt's case-insensitive
    // compare. Example: "Abc" against "abd" gives -1, and "ab" sorts before "abc".
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        if ((a | b) >= 0x80)
            return A.compare(B, Qt::CaseInsensitive);
        a = TCaseInsensitiveName::AsciiLower(a);
        b = TCaseInsensitiveName::AsciiLower(b);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

// The walk stops below the root, which has no Parent, so the root's path is empty.
QString TRegistryData::Key::Path() const
{
    QStringList parts;
    for (const Key *k = this; k && k->Parent; k = k->Parent)
        parts.prepend(k->Name);
    return parts.join(u'/');
}

const TRegValue *TRegistryData::Key::Find(QStringView Name) const
{
    // This relies on Values staying sorted by NameLess. The lower bound is a match only if Name
    // does not sort before it.
    const auto it = std::lower_bound(Values.cbegin(), Values.cend(), Name,
        [](const NamedValue &V, QStringView N) { return NameLess()(V.Name, N); });
    return it != Values.cend() && !NameLess()(Name, it->Name) ? &it->Value : nullptr;
}

TRegValue &TRegistryData::Key::Set(const QString &Name)
{
    // A reader appends in stored order, so the end is the usual place.
    if (Values.isEmpty() || NameLess()(Values.constLast().Name, Name)) {
        // Appending here keeps the sort order, because Name sorts after the current last name.
        Values.append({Name, TRegValue()});
        return Values.last().Value;
    }
    // An existing name returns its value and keeps the spelling it was stored with.
    const auto it = std::lower_bound(Values.begin(), Values.end(), Name,
        [](const NamedValue &V, QStringView N) { return NameLess()(V.Name, N); });
    if (it != Values.end() && !NameLess()(Name, it->Name))
        return it->Value;
    return Values.insert(it, {Name, TRegValue()})->Value;
}

bool TRegistryData::Key::Remove(QStringView Name)
{
    const auto it = std::lower_bound(Values.begin(), Values.end(), Name,
        [](const NamedValue &V, QStringView N) { return NameLess()(V.Name, N); });
    if (it == Values.end() || NameLess()(Name, it->Name))
        return false;
    Values.erase(it);
    return true;
}

QStringList TRegistryData::Key::ValueNames() const
{
    QStringList names;
    names.reserve(Values.size());
    for (const NamedValue &v : Values)
        names.append(v.Name);
    return names;
}

// [SECTION] TRegistryData

void TRegistryData::KeyDeleter::operator()(Key *K) const
{
    // This matches SubKey's placement new: the destructor runs first, then the memory goes back to
    // the pool it came from.
    K->~Key();
    Pool->deallocate(K, sizeof(Key), alignof(Key));
}

TRegistryData::TRegistryData()
    : FRoot(&FPool)
{ }

TRegistryData::~TRegistryData()
{
    // Clear frees the subtrees without recursion. If FRoot's map were simply destroyed, each level
    // would destroy the next recursively.
    Clear();
}

void TRegistryData::Release(KeyPtr Subtree)
{
    // A popped key's subkeys are moved onto the stack before that key is destroyed at the end of
    // the iteration. Its map then holds only empty pointers, so no destructor recurses.
    std::vector<KeyPtr> pending;
    pending.push_back(std::move(Subtree));
    while (!pending.empty()) {
        KeyPtr key = std::move(pending.back());
        pending.pop_back();
        for (auto &[name, sub] : key->SubKeys)
            pending.push_back(std::move(sub));
    }
}

void TRegistryData::Clear()
{
    // The map is cleared before FPool.release(), so no key or map node is in use when the pool
    // frees its blocks.
    for (auto &[name, sub] : FRoot.SubKeys)
        Release(std::move(sub));
    FRoot.SubKeys.clear();
    FRoot.Values.clear();
    FRootExists = false;
    FPool.release();
}

QString TRegistryData::Normalize(const QString &Path)
{
    QStringList parts;
    ForEachSegment(Path, [&](QStringView s) {
        parts.append(s.toString());
        return true;
    });
    return parts.join(u'/');
}

TRegistryData::Key *TRegistryData::FindKey(QStringView Path)
{
    // The const overload does the lookup; this one only removes const from its result.
    return const_cast<Key *>(std::as_const(*this).FindKey(Path));
}

const TRegistryData::Key *TRegistryData::FindKey(QStringView Path) const
{
    // While the root is absent, every path gives null, even the empty one. Once the root exists,
    // the empty path gives the root.
    if (!FRootExists)
        return nullptr;
    const Key *key = &FRoot;
    const bool found = ForEachSegment(Path, [&](QStringView s) {
        const auto it = key->SubKeys.find(s);
        if (it == key->SubKeys.end())
            return false;
        key = it->second.get();
        return true;
    });
    return found ? key : nullptr;
}

TRegistryData::Key &TRegistryData::SubKey(Key &Parent, QStringView Name, QString *Owned)
{
    auto &subs = Parent.SubKeys;
    // The text form lists subkeys in order, so a reader mostly adds after the last one.
    auto at = subs.end();
    if (subs.empty() || NameLess()(std::prev(subs.end())->first, Name)) {
        at = subs.end();
    } else {
        at = subs.lower_bound(Name);
        if (at != subs.end() && !NameLess()(Name, at->first))
            return *at->second;
    }
    std::pmr::memory_resource *pool = subs.get_allocator().resource();
    KeyPtr sub(new (pool->allocate(sizeof(Key), alignof(Key))) Key(pool), KeyDeleter {pool});
    sub->Name = Owned ? std::move(*Owned) : Name.toString();
    sub->Parent = &Parent;
    QString name = sub->Name;
    // The map key is a copy of the name as created, so a later lookup in a different case still
    // finds the key while its stored spelling is kept.
    return *subs.emplace_hint(at, std::move(name), std::move(sub))->second;
}

TRegistryData::Key &TRegistryData::CreateKey(QStringView Path)
{
    // This marks the root as existing even for an empty path. Example: "a/b" creates a under the
    // root, then b under a.
    FRootExists = true;
    Key *key = &FRoot;
    ForEachSegment(Path, [&](QStringView s) {
        key = &SubKey(*key, s);
        return true;
    });
    return *key;
}

bool TRegistryData::DeleteKey(QStringView Path)
{
    Key *key = FindKey(Path);
    if (!key)
        return false;
    // Only the root has no Parent. Deleting it clears the whole tree and marks the root absent
    // again.
    if (!key->Parent) {
        Clear();
        return true;
    }
    auto &siblings = key->Parent->SubKeys;
    const auto it = siblings.find(QStringView(key->Name));
    // The subtree is moved out before the erase, so that erasing the map entry does not destroy it
    // recursively; Release frees it instead.
    KeyPtr owned = std::move(it->second);
    siblings.erase(it);
    Release(std::move(owned));
    return true;
}

QStringList TRegistryData::SubKeyNames(QStringView Path) const
{
    QStringList names;
    if (const Key *key = FindKey(Path)) {
        names.reserve(qsizetype(key->SubKeys.size()));
        for (const auto &[name, sub] : key->SubKeys)
            names.append(name);
    }
    return names;
}

QByteArray TRegistryData::ToText() const
{
    QByteArray text(kHeader);
    text += '\n';
    // Without a root only the header is written. The root itself is written as a "[]" line, and
    // FromText reads that back as the empty path, which creates the root again.
    if (!FRootExists)
        return text;
    // Depth first, parents before their subkeys, without recursing once per level.
    struct Frame
    {
        const Key *Owner;
        decltype(Key::SubKeys)::const_iterator Next;
        QByteArray Path; // escaped
    };
    // Values are written in their sorted order; a value of type rdUnknown gets no type tag.
    const auto writeKey = [&text](const Key &K, const QByteArray &Path) {
        text += '[';
        text += Path;
        text += "]\n";
        for (const NamedValue &v : K.Values) {
            AppendEscaped(text, v.Name, true);
            text += '=';
            switch (v.Value.Type) {
            case rdInteger:
                text += "i:";
                text += QByteArray::number(v.Value.Integer);
                break;
            case rdString:
                text += "s:";
                AppendEscaped(text, v.Value.String, false);
                break;
            case rdBinary:
                text += "b:";
                text += v.Value.Binary.toHex();
                break;
            case rdUnknown:
                break;
            }
            text += '\n';
        }
    };
    writeKey(FRoot, QByteArray());
    // Keys are written parent first, with siblings in sorted order. Each frame keeps its escaped
    // path, so a child only appends its own segment. top is not used after push_back, which may
    // reallocate the vector.
    std::vector<Frame> stack;
    stack.push_back({&FRoot, FRoot.SubKeys.cbegin(), QByteArray()});
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.Next == top.Owner->SubKeys.cend()) {
            stack.pop_back();
            continue;
        }
        const Key &sub = *(top.Next++)->second;
        QByteArray path = top.Path;
        if (!path.isEmpty())
            path += '/';
        // Escaped as a name, but only the path's first character may open a key line.
        QByteArray segment;
        AppendEscaped(segment, sub.Name, true);
        // Example: a subkey "[x" directly under the root is written as \ox, but under "a" it is
        // written as a/[x.
        if (!path.isEmpty() && segment.startsWith("\\o"))
            segment.replace(0, 2, "[");
        path += segment;
        writeKey(sub, path);
        stack.push_back({&sub, sub.SubKeys.cbegin(), path});
    }
    return text;
}

// Clears the tree, then reads the text one line at a time, ignoring CRLF endings, blank lines and
// comments. Each key line sets the key that the value lines after it fill. A damaged key line sets
// current to null, so the values that follow are skipped too. The parent of the last key line and
// the decoded value names are cached, so sibling keys and repeated names are not parsed again.
int TRegistryData::FromText(const QByteArray &Text)
{
    Clear();
    int skipped = 0;
    Key *current = nullptr;
    TNameCache names;
    // Sibling keys follow each other: the parent of the last key line is looked up once.
    QString lastParentPath;
    QByteArrayView lastParentRaw; // as the file spells it, when it has no escapes
    Key *lastParent = nullptr;
    qsizetype from = 0;
    // "<=" lets a last line without a newline be read; the empty piece after a final newline is
    // skipped.
    while (from <= Text.size()) {
        qsizetype end = Text.indexOf('\n', from);
        if (end < 0)
            end = Text.size();
        // The line is a view into Text, which may wrap mapped file memory. Anything kept after
        // this call is copied.
        QByteArrayView line(Text.constData() + from, end - from);
        from = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Most key lines name a sibling of the last key, without escapes: only the last
            // segment is read.
            if (lastParent && !lastParentRaw.isNull() && line.size() > 2 && line.endsWith(']')) {
                const QByteArrayView body = line.sliced(1, line.size() - 2);
                const qsizetype slash = LastSlash(body);
                if (slash > 0 && slash < body.size() - 1 && !body.contains('\\')
                    && body.first(slash) == lastParentRaw) {
                    QString name = Utf8ToString(body.sliced(slash + 1));
                    current = &SubKey(*lastParent, name, &name);
                    if (current->Values.isEmpty())
                        current->Values.reserve(ValueLinesAhead(Text, from));
                    continue;
                }
            }
            QString path;
            if (!line.endsWith(']') || line.size() < 2 || !Unescape(line.sliced(1, line.size() - 2), path)) {
                current = nullptr; // values of an unreadable key must not land in another one
                ++skipped;
                continue;
            }
            const qsizetype slash = path.lastIndexOf(u'/');
            // A path with no inner slash or with a trailing slash goes through CreateKey. So does
            // a path with a backslash after unescaping, because ForEachSegment treats that
            // backslash as a separator and lastIndexOf('/') would not find the real last segment.
            if (slash <= 0 || slash == path.size() - 1 || path.contains(u'\\')) {
                current = &CreateKey(path);
            } else {
                const QStringView parent = QStringView(path).first(slash);
                // The comparison is exact. A parent spelled in another case calls CreateKey again,
                // which finds the same key.
                if (!lastParent || parent != lastParentPath) {
                    lastParentPath = parent.toString();
                    lastParent = &CreateKey(parent);
                    const QByteArrayView body = line.sliced(1, line.size() - 2);
                    // LastSlash works on the raw body. Without escapes the raw bytes equal the
                    // decoded path, so the slash found marks the same parent.
                    lastParentRaw = body.contains('\\') ? QByteArrayView() : body.first(LastSlash(body));
                }
                current = &SubKey(*lastParent, QStringView(path).sliced(slash + 1));
            }
            // Room for the values that follow, in one allocation rather than growing value by
            // value.
            if (current->Values.isEmpty())
                current->Values.reserve(ValueLinesAhead(Text, from));
            continue;
        }
        // A value line needs a readable current key, an unescaped '=', a readable value and a name
        // that can be unescaped; otherwise it counts as skipped.
        const qsizetype sep = FindSeparator(line);
        TRegValue value;
        if (!current || sep < 0 || !ParseValue(line.sliced(sep + 1), value)) {
            ++skipped;
            continue;
        }
        const QByteArrayView raw = line.first(sep);
        QString name;
        if (const QString *known = names.Find(raw)) {
            name = *known;
        } else {
            if (!Unescape(raw, name)) {
                ++skipped;
                continue;
            }
            names.Add(raw, name);
        }
        // A name met again in one key replaces the value but keeps its first spelling.
        current->Set(name) = std::move(value);
    }
    return skipped;
}

// [SECTION] TRegistry

TRegistry::TRegistry()
    : TRegistry(DefaultFileName())
{ }

// An empty file name or a file that cannot be opened leaves an empty tree with no root and no
// damaged lines. A mapping that fails falls back to readAll. The mapping ends when the QFile is
// destroyed at the end of the constructor.
TRegistry::TRegistry(const QString &FileName)
    : FFileName(FileName)
{
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // Mapped rather than copied: the reader keeps copies of what it takes.
    if (const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        FDamagedLines
            = FData.FromText(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size()));
    else
        FDamagedLines = FData.FromText(file.readAll());
}

TRegistry::~TRegistry()
{
    // Only ERegistryException is caught here.
    try {
        Flush();
    } catch (const ERegistryException &) {
        // A destructor cannot report; callers that must know call Flush() or CloseKey().
    }
}

QString TRegistry::DefaultFileName()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir + QLatin1String("/registry.txt");
}

// Example: with "Software/Corvane" open, "SideBar1" resolves to Software/Corvane/SideBar1, and
// "/Other" resolves to Other.
QString TRegistry::Resolve(const QString &Key) const
{
    if (Key.startsWith(u'/') || Key.startsWith(u'\\') || !FKeyOpen)
        return TRegistryData::Normalize(Key);
    return TRegistryData::Normalize(FCurrentPath + u'/' + Key);
}

// Opening an existing key leaves FModified unchanged. FCurrentPath comes from the key itself, so
// it carries the stored case rather than the caller's.
bool TRegistry::OpenKey(const QString &Key, bool CanCreate)
{
    const QString path = Resolve(Key);
    if (!FData.KeyExists(path)) {
        if (!CanCreate)
            return false;
        FData.CreateKey(path);
        FModified = true;
    }
    FCurrentKey = FData.FindKey(path);
    FCurrentStale = false;
    FCurrentPath = FCurrentKey->Path();
    FKeyOpen = true;
    return true;
}

// The state is cleared before Flush, so the key is closed even if the write throws.
void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FCurrentKey = nullptr;
    FKeyOpen = false;
    Flush();
}

bool TRegistry::KeyExists(const QString &Key) const
{
    return FData.KeyExists(Resolve(Key));
}

// This returns true whether or not the key already existed, and the open key does not change.
bool TRegistry::CreateKey(const QString &Key)
{
    const QString path = Resolve(Key);
    if (!FData.KeyExists(path)) {
        FData.CreateKey(path);
        FModified = true;
    }
    return true;
}

// The open key may have been inside the deleted subtree. Looking it up again by path either
// refreshes the pointer or closes the key.
bool TRegistry::DeleteKey(const QString &Key)
{
    const QString path = Resolve(Key);
    if (!FData.DeleteKey(path))
        return false;
    FModified = true;
    FCurrentKey = FKeyOpen ? FData.FindKey(FCurrentPath) : nullptr;
    FCurrentStale = false;
    if (FKeyOpen && !FCurrentKey) {
        FCurrentPath.clear();
        FKeyOpen = false;
    }
    return true;
}

QStringList TRegistry::GetKeyNames() const
{
    return FKeyOpen ? FData.SubKeyNames(FCurrentPath) : QStringList();
}

// Data() may change the tree behind this object. The mutable cache is looked up again on the first
// use after that, even from const methods.
TRegistryData::Key *TRegistry::CurrentKey() const
{
    if (!FKeyOpen)
        return nullptr;
    if (FCurrentStale) {
        FCurrentKey = const_cast<TRegistryData &>(FData).FindKey(FCurrentPath);
        FCurrentStale = false;
    }
    return FCurrentKey;
}

// FModified is set even when the value written equals the stored one.
TRegistryData::Key &TRegistry::WritableKey()
{
    TRegistryData::Key *key = CurrentKey();
    if (!key)
        throw ERegistryException(QStringLiteral("No registry key is open"));
    FModified = true;
    return *key;
}

QStringList TRegistry::GetValueNames() const
{
    const TRegistryData::Key *key = CurrentKey();
    return key ? key->ValueNames() : QStringList();
}

bool TRegistry::ValueExists(const QString &Name) const
{
    const TRegistryData::Key *key = CurrentKey();
    return key && key->Find(Name);
}

TRegDataType TRegistry::GetDataType(const QString &Name) const
{
    const TRegistryData::Key *key = CurrentKey();
    const TRegValue *value = key ? key->Find(Name) : nullptr;
    return value ? value->Type : rdUnknown;
}

bool TRegistry::DeleteValue(const QString &Name)
{
    TRegistryData::Key *key = CurrentKey();
    if (!key || !key->Remove(Name))
        return false;
    FModified = true;
    return true;
}

// Example: a value written with WriteBool is an integer, so ReadString on it throws for the wrong
// type.
const TRegValue &TRegistry::Value(const QString &Name, TRegDataType Type) const
{
    const TRegistryData::Key *key = CurrentKey();
    const TRegValue *found = key ? key->Find(Name) : nullptr;
    if (!found)
        throw ERegistryException(Format("Registry value '%s' does not exist", {Name}));
    const TRegValue &value = *found;
    if (value.Type != Type)
        throw ERegistryException(Format("Invalid data type for '%s'", {Name}));
    return value;
}

qint32 TRegistry::ReadInteger(const QString &Name) const
{
    return Value(Name, rdInteger).Integer;
}

QString TRegistry::ReadString(const QString &Name) const
{
    return Value(Name, rdString).String;
}

bool TRegistry::ReadBool(const QString &Name) const
{
    // Any nonzero integer reads as true.
    return ReadInteger(Name) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString &Name) const
{
    return Value(Name, rdBinary).Binary;
}

// NewValue resets the whole value, so writing an integer over a string also drops the old string.
TRegValue &TRegistry::NewValue(const QString &Name, TRegDataType Type)
{
    // Names are matched without regard to case but kept as first written.
    TRegValue &v = WritableKey().Set(Name);
    v = TRegValue();
    v.Type = Type;
    return v;
}

void TRegistry::WriteInteger(const QString &Name, qint32 Value)
{
    NewValue(Name, rdInteger).Integer = Value;
}

void TRegistry::WriteString(const QString &Name, const QString &Value)
{
    NewValue(Name, rdString).String = Value;
}

void TRegistry::WriteBool(const QString &Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

void TRegistry::WriteBinaryData(const QString &Name, const QByteArray &Value)
{
    NewValue(Name, rdBinary).Binary = Value;
}

// The parent directory is created first. QSaveFile replaces the file only on commit. If this
// throws, FModified stays set, so a later Flush tries again.
void TRegistry::Flush()
{
    if (!FModified || FFileName.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ERegistryException(Format("Cannot write the registry file %s", {FFileName}));
    file.write(FData.ToText());
    if (!file.commit())
        throw ERegistryException(Format("Cannot write the registry file %s", {FFileName}));
    FModified = false;
}

// The key is closed first, because FromText's Clear frees every key that FCurrentKey could point
// to. FModified is set so that the next Flush writes the loaded tree to the file.
int TRegistry::LoadFromText(const QByteArray &Text)
{
    FCurrentPath.clear();
    FCurrentKey = nullptr;
    FKeyOpen = false;
    FDamagedLines = FData.FromText(Text);
    FModified = true;
    return FDamagedLines;
}
