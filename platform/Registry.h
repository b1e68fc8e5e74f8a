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
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <memory>
#include <memory_resource>

CORVANE_DECLARE_EXCEPTION(ERegistryException, Exception)

enum TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

struct TRegValue
{
    TRegDataType Type = rdUnknown;
    qint32 Integer = 0;
    QString String;
    QByteArray Binary;
};

// The whole tree in memory, with its text form. Each key owns its subkeys, so a lookup walks
// short names instead of comparing whole paths, and a key's values sit in one small sorted
// list (a key holds a handful). Names are compared without regard to case but keep the case
// they were created with.
class TRegistryData
{
public:
    // Orders names without regard to case; looks up by view without building a string.
    struct NameLess
    {
        using is_transparent = void;
        bool operator()(QStringView A, QStringView B) const { return Compare(A, B) < 0; }
        // The order of QStringView::compare without regard to case; ASCII names (the usual
        // ones) are compared without folding each character.
        static int Compare(QStringView A, QStringView B);
    };

    struct NamedValue
    {
        QString Name; // as written
        TRegValue Value;
    };

    struct Key;
    // Keys live in their tree's pool: one allocation from it per key instead of one from the
    // heap, and a tree of thousands of keys frees its memory in a few blocks.
    struct KeyDeleter
    {
        std::pmr::memory_resource *Pool = nullptr;
        void operator()(Key *K) const;
    };
    using KeyPtr = std::unique_ptr<Key, KeyDeleter>;

    struct Key
    {
        explicit Key(std::pmr::memory_resource *Pool)
            : SubKeys(Pool)
        { }
        QString Name; // last path segment as created; empty for the root
        Key *Parent = nullptr;
        QList<NamedValue> Values; // sorted by NameLess
        std::pmr::map<QString, KeyPtr, NameLess> SubKeys;

        // The path as created, without a leading separator.
        QString Path() const;
        const TRegValue *Find(QStringView Name) const;
        // The value Name, created when missing (a new value keeps Name's case).
        TRegValue &Set(const QString &Name);
        bool Remove(QStringView Name);
        QStringList ValueNames() const;
    };

    TRegistryData();
    ~TRegistryData();
    TRegistryData(const TRegistryData &) = delete;
    TRegistryData &operator=(const TRegistryData &) = delete;

    static QString Normalize(const QString &Path);

    // Paths take either separator; empty segments are ignored.
    bool KeyExists(QStringView Path) const { return FindKey(Path) != nullptr; }
    Key *FindKey(QStringView Path);
    const Key *FindKey(QStringView Path) const;
    // Creates the key and every missing ancestor; returns the key.
    Key &CreateKey(QStringView Path);
    // Removes the key with all keys below it; false when it did not exist.
    bool DeleteKey(QStringView Path);
    // Names of the direct subkeys, in sorted order.
    QStringList SubKeyNames(QStringView Path) const;
    // Callers that name a key with a literal.
    bool KeyExists(const QString &Path) const { return KeyExists(QStringView(Path)); }
    Key *FindKey(const QString &Path) { return FindKey(QStringView(Path)); }
    const Key *FindKey(const QString &Path) const { return FindKey(QStringView(Path)); }
    Key &CreateKey(const QString &Path) { return CreateKey(QStringView(Path)); }
    bool DeleteKey(const QString &Path) { return DeleteKey(QStringView(Path)); }
    QStringList SubKeyNames(const QString &Path) const { return SubKeyNames(QStringView(Path)); }

    QByteArray ToText() const;
    // Reads the text form; lines that cannot be read are skipped. Returns the number of
    // lines skipped, so a caller can tell that the file was damaged.
    int FromText(const QByteArray &Text);
    void Clear();

private:
    // The subkey Name of Parent, created when missing.
    // Owned, when given, holds Name and is taken for the new key's name.
    static Key &SubKey(Key &Parent, QStringView Name, QString *Owned = nullptr);
    // Frees a subtree without recursing once per level (paths may be deep).
    static void Release(KeyPtr Subtree);

    std::pmr::unsynchronized_pool_resource FPool; // before every key
    Key FRoot;
    // The root exists only once created, as any other key.
    bool FRootExists = false;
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
    TRegistryData &Data()
    {
        FCurrentStale = true;
        return FData;
    }
    // Replaces the tree by a text form; returns the number of lines skipped.
    int LoadFromText(const QByteArray &Text);

private:
    QString Resolve(const QString &Key) const;
    TRegistryData::Key *CurrentKey() const;
    TRegistryData::Key &WritableKey();
    // The value Name of the current key, reset to an empty value of Type.
    TRegValue &NewValue(const QString &Name, TRegDataType Type);
    const TRegValue &Value(const QString &Name, TRegDataType Type) const;

    QString FFileName;
    QString FCurrentPath;
    // The open key, looked up again after the tree was handed out through Data().
    mutable TRegistryData::Key *FCurrentKey = nullptr;
    mutable bool FCurrentStale = false;
    bool FKeyOpen = false;
    bool FModified = false;
    int FDamagedLines = 0;
    TRegistryData FData;
};
