#include "platform/Registry.h"

#include "platform/Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>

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
const char kHeader[] = "# Corvane registry 1";

QString Escape(const QString &Text, bool IsName)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '=':
            if (IsName)
                out += QLatin1String("\\e");
            else
                out += c;
            break;
        case '[':
            if (IsName && out.isEmpty())
                out += QLatin1String("\\o");
            else
                out += c;
            break;
        case ']':
            if (IsName)
                out += QLatin1String("\\c");
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool Unescape(QStringView Text, QString &Out)
{
    Out.clear();
    Out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != u'\\') {
            Out += c;
            continue;
        }
        if (++i >= Text.size())
            return false;
        switch (Text[i].unicode()) {
        case '\\':
            Out += u'\\';
            break;
        case 'n':
            Out += u'\n';
            break;
        case 'r':
            Out += u'\r';
            break;
        case 'e':
            Out += u'=';
            break;
        case 'o':
            Out += u'[';
            break;
        case 'c':
            Out += u']';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The position of the first '=' that is not escaped.
qsizetype FindSeparator(QStringView Line)
{
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (Line[i] == u'\\')
            ++i;
        else if (Line[i] == u'=')
            return i;
    }
    return -1;
}

bool ParseValue(QStringView Text, TRegValue &Value)
{
    if (Text.size() < 2 || Text[1] != u':')
        return false;
    const QStringView body = Text.mid(2);
    switch (Text[0].unicode()) {
    case 'i': {
        bool ok = false;
        const qlonglong v = body.toLongLong(&ok);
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
        for (QChar c : body)
            if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
                return false;
        Value.Type = rdBinary;
        Value.Binary = QByteArray::fromHex(body.toLatin1());
        return true;
    }
    default:
        return false;
    }
}

QString ParentPath(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash);
}
} // namespace

// [SECTION] TRegistryData

QString TRegistryData::Normalize(const QString &Path)
{
    QString p = Path;
    p.replace(u'\\', u'/');
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    return parts.join(u'/');
}

bool TRegistryData::KeyExists(const QString &Path) const
{
    return FindKey(Path) != nullptr;
}

TRegistryData::Key *TRegistryData::FindKey(const QString &Path)
{
    auto it = FKeys.find(Normalize(Path).toLower());
    return it == FKeys.end() ? nullptr : &it.value();
}

const TRegistryData::Key *TRegistryData::FindKey(const QString &Path) const
{
    auto it = FKeys.constFind(Normalize(Path).toLower());
    return it == FKeys.constEnd() ? nullptr : &it.value();
}

TRegistryData::Key &TRegistryData::CreateKey(const QString &Path)
{
    const QString path = Normalize(Path);
    const QString lower = path.toLower();
    auto it = FKeys.find(lower);
    if (it != FKeys.end())
        return it.value();
    if (!path.isEmpty())
        CreateKey(ParentPath(path));
    Key key;
    key.Path = path;
    return FKeys.insert(lower, key).value();
}

bool TRegistryData::DeleteKey(const QString &Path)
{
    const QString lower = Normalize(Path).toLower();
    if (!FKeys.contains(lower))
        return false;
    if (lower.isEmpty()) {
        FKeys.clear();
        return true;
    }
    const QString prefix = lower + u'/';
    auto it = FKeys.lowerBound(prefix);
    while (it != FKeys.end() && it.key().startsWith(prefix))
        it = FKeys.erase(it);
    FKeys.remove(lower);
    return true;
}

QStringList TRegistryData::SubKeyNames(const QString &Path) const
{
    const QString lower = Normalize(Path).toLower();
    const QString prefix = lower.isEmpty() ? QString() : lower + u'/';
    QStringList names;
    for (auto it = FKeys.lowerBound(prefix); it != FKeys.end() && it.key().startsWith(prefix); ++it) {
        if (it.key().isEmpty())
            continue;
        const QStringView rest = QStringView(it.key()).mid(prefix.size());
        if (rest.contains(u'/'))
            continue; // deeper key; its parent is listed by itself
        names << it.value().Path.mid(it.value().Path.size() - rest.size());
    }
    return names;
}

QByteArray TRegistryData::ToText() const
{
    QString text = QLatin1String(kHeader) + u'\n';
    for (const Key &key : FKeys) {
        text += u'[' + Escape(key.Path, true) + QLatin1String("]\n");
        for (auto it = key.Values.constBegin(); it != key.Values.constEnd(); ++it) {
            text += Escape(key.ValueNames.value(it.key()), true) + u'=';
            const TRegValue &v = it.value();
            switch (v.Type) {
            case rdInteger:
                text += QLatin1String("i:") + QString::number(v.Integer);
                break;
            case rdString:
                text += QLatin1String("s:") + Escape(v.String, false);
                break;
            case rdBinary:
                text += QLatin1String("b:") + QString::fromLatin1(v.Binary.toHex());
                break;
            case rdUnknown:
                break;
            }
            text += u'\n';
        }
    }
    return text.toUtf8();
}

int TRegistryData::FromText(const QByteArray &Text)
{
    FKeys.clear();
    int skipped = 0;
    Key *current = nullptr;
    const QString text = QString::fromUtf8(Text);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            QString path;
            if (!line.endsWith(u']') || line.size() < 2 || !Unescape(line.mid(1, line.size() - 2), path)) {
                current = nullptr; // values of an unreadable key must not land in another one
                ++skipped;
                continue;
            }
            current = &CreateKey(path);
            continue;
        }
        const qsizetype sep = FindSeparator(line);
        QString name;
        TRegValue value;
        if (!current || sep < 0 || !Unescape(line.left(sep), name) || !ParseValue(line.mid(sep + 1), value)) {
            ++skipped;
            continue;
        }
        current->ValueNames.insert(name.toLower(), name);
        current->Values.insert(name.toLower(), value);
    }
    return skipped;
}

// [SECTION] TRegistry

TRegistry::TRegistry()
    : TRegistry(DefaultFileName())
{ }

TRegistry::TRegistry(const QString &FileName)
    : FFileName(FileName)
{
    QFile file(FFileName);
    if (!FFileName.isEmpty() && file.open(QIODevice::ReadOnly))
        FDamagedLines = FData.FromText(file.readAll());
}

TRegistry::~TRegistry()
{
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

QString TRegistry::Resolve(const QString &Key) const
{
    if (Key.startsWith(u'/') || Key.startsWith(u'\\') || !FKeyOpen)
        return TRegistryData::Normalize(Key);
    return TRegistryData::Normalize(FCurrentPath + u'/' + Key);
}

bool TRegistry::OpenKey(const QString &Key, bool CanCreate)
{
    const QString path = Resolve(Key);
    if (!FData.KeyExists(path)) {
        if (!CanCreate)
            return false;
        FData.CreateKey(path);
        FModified = true;
    }
    FCurrentPath = FData.FindKey(path)->Path;
    FKeyOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FKeyOpen = false;
    Flush();
}

bool TRegistry::KeyExists(const QString &Key) const
{
    return FData.KeyExists(Resolve(Key));
}

bool TRegistry::CreateKey(const QString &Key)
{
    const QString path = Resolve(Key);
    if (!FData.KeyExists(path)) {
        FData.CreateKey(path);
        FModified = true;
    }
    return true;
}

bool TRegistry::DeleteKey(const QString &Key)
{
    const QString path = Resolve(Key);
    if (!FData.DeleteKey(path))
        return false;
    FModified = true;
    if (FKeyOpen && !FData.KeyExists(FCurrentPath)) {
        FCurrentPath.clear();
        FKeyOpen = false;
    }
    return true;
}

QStringList TRegistry::GetKeyNames() const
{
    return FKeyOpen ? FData.SubKeyNames(FCurrentPath) : QStringList();
}

const TRegistryData::Key *TRegistry::CurrentKey() const
{
    return FKeyOpen ? FData.FindKey(FCurrentPath) : nullptr;
}

TRegistryData::Key &TRegistry::WritableKey()
{
    TRegistryData::Key *key = FKeyOpen ? FData.FindKey(FCurrentPath) : nullptr;
    if (!key)
        throw ERegistryException(QStringLiteral("No registry key is open"));
    FModified = true;
    return *key;
}

QStringList TRegistry::GetValueNames() const
{
    const TRegistryData::Key *key = CurrentKey();
    return key ? key->ValueNames.values() : QStringList();
}

bool TRegistry::ValueExists(const QString &Name) const
{
    const TRegistryData::Key *key = CurrentKey();
    return key && key->Values.contains(Name.toLower());
}

TRegDataType TRegistry::GetDataType(const QString &Name) const
{
    const TRegistryData::Key *key = CurrentKey();
    return key ? key->Values.value(Name.toLower()).Type : rdUnknown;
}

bool TRegistry::DeleteValue(const QString &Name)
{
    TRegistryData::Key *key = FKeyOpen ? FData.FindKey(FCurrentPath) : nullptr;
    if (!key || !key->Values.remove(Name.toLower()))
        return false;
    key->ValueNames.remove(Name.toLower());
    FModified = true;
    return true;
}

const TRegValue &TRegistry::Value(const QString &Name, TRegDataType Type) const
{
    const TRegistryData::Key *key = CurrentKey();
    if (!key || !key->Values.contains(Name.toLower()))
        throw ERegistryException(Format("Registry value '%s' does not exist", {Name}));
    const TRegValue &value = *key->Values.constFind(Name.toLower());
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
    return ReadInteger(Name) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString &Name) const
{
    return Value(Name, rdBinary).Binary;
}

TRegValue &TRegistry::NewValue(const QString &Name, TRegDataType Type)
{
    // Names are matched without regard to case but kept as first written.
    TRegistryData::Key &key = WritableKey();
    key.ValueNames.insert(Name.toLower(), Name);
    TRegValue &v = key.Values[Name.toLower()];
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

int TRegistry::LoadFromText(const QByteArray &Text)
{
    FCurrentPath.clear();
    FKeyOpen = false;
    FDamagedLines = FData.FromText(Text);
    FModified = true;
    return FDamagedLines;
}
