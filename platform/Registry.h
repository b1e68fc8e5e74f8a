#pragma once
// A per-user hierarchical store of typed values, standing in for the registry hive of the
// current user. Keys are paths ("Software/Corvane/SideBar1/Group0"; '\' is accepted as a
// separator too) compared without regard to case; each key holds named values of type
// integer, string or binary. Booleans are kept as the integers 0 and 1, as the layouts that
// use them expect.
//
// One text file per application lives under QStandardPaths::AppConfigLocation. It is read
// whole when a TRegistry opens and written whole, atomically, when a changed TRegistry
// closes its key, is flushed or is destroyed. Every line of the file stands alone, so a
// damaged file still yields every line that can be read.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

CORVANE_DECLARE_EXCEPTION(ERegistryException, Exception)

enum TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

struct TRegValue
{
    TRegDataType Type = rdUnknown;
    qint32 Integer = 0;
    QString String;
    QByteArray Binary;
};

// The whole tree in memory, with its text form. Paths are normalised ('/' separators, no
// empty segments); lookups ignore case but names keep the case they were created with.
class TRegistryData
{
public:
    struct Key
    {
        QString Path; // as created
        QMap<QString, QString> ValueNames; // lower-case name -> name as written
        QMap<QString, TRegValue> Values; // lower-case name -> value
    };

    static QString Normalize(const QString &Path);

    bool KeyExists(const QString &Path) const;
    Key *FindKey(const QString &Path);
    const Key *FindKey(const QString &Path) const;
    // Creates the key and every missing ancestor; returns the key.
    Key &CreateKey(const QString &Path);
    // Removes the key with all keys below it; false when it did not exist.
    bool DeleteKey(const QString &Path);
    // Names of the direct subkeys, in sorted order.
    QStringList SubKeyNames(const QString &Path) const;

    QByteArray ToText() const;
    // Reads the text form; lines that cannot be read are skipped. Returns the number of
    // lines skipped, so a caller can tell that the file was damaged.
    int FromText(const QByteArray &Text);
    void Clear() { FKeys.clear(); }

private:
    QMap<QString, Key> FKeys; // lower-case normalised path -> key
};

class TRegistry
{
public:
    // The application's own file under QStandardPaths::AppConfigLocation.
    TRegistry();
    // A store in a given file (tests, tools).
    explicit TRegistry(const QString &FileName);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    static QString DefaultFileName();
    QString FileName() const { return FFileName; }
    // Lines of the file that could not be read when it was loaded.
    int DamagedLines() const { return FDamagedLines; }

    // A key that starts with a separator is absolute; any other is relative to the
    // current key. OpenKey makes the key current; false when it does not exist and
    // CanCreate is false.
    bool OpenKey(const QString &Key, bool CanCreate);
    bool OpenKeyReadOnly(const QString &Key) { return OpenKey(Key, false); }
    // Returns to the root and writes the file when something changed.
    void CloseKey();
    QString CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const QString &Key) const;
    bool CreateKey(const QString &Key);
    bool DeleteKey(const QString &Key);
    QStringList GetKeyNames() const;
    bool HasSubKeys() const { return !GetKeyNames().isEmpty(); }

    QStringList GetValueNames() const;
    bool ValueExists(const QString &Name) const;
    TRegDataType GetDataType(const QString &Name) const;
    bool DeleteValue(const QString &Name);

    // Readers raise ERegistryException when the value is missing or of another type.
    qint32 ReadInteger(const QString &Name) const;
    QString ReadString(const QString &Name) const;
    bool ReadBool(const QString &Name) const;
    QByteArray ReadBinaryData(const QString &Name) const;

    // Writers raise ERegistryException when no key is open.
    void WriteInteger(const QString &Name, qint32 Value);
    void WriteString(const QString &Name, const QString &Value);
    void WriteBool(const QString &Name, bool Value);
    void WriteBinaryData(const QString &Name, const QByteArray &Value);

    // Writes the file now when something changed; raises ERegistryException when the
    // file cannot be written (the previous file is then left as it was).
    void Flush();

    // Direct access to the tree, for readers of stored layouts that are handed their data
    // rather than a file (fuzz targets, imports).
    TRegistryData &Data() { return FData; }
    // Replaces the tree by a text form; returns the number of lines skipped.
    int LoadFromText(const QByteArray &Text);

private:
    QString Resolve(const QString &Key) const;
    const TRegistryData::Key *CurrentKey() const;
    TRegistryData::Key &WritableKey();
    // The value Name of the current key, reset to an empty value of Type.
    TRegValue &NewValue(const QString &Name, TRegDataType Type);
    const TRegValue &Value(const QString &Name, TRegDataType Type) const;

    QString FFileName;
    QString FCurrentPath;
    bool FKeyOpen = false;
    bool FModified = false;
    int FDamagedLines = 0;
    TRegistryData FData;
};
