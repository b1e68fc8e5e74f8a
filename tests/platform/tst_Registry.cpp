/*
 * Tests TRegistry, a store of keys and typed values that reads and writes a line-based text form.
 * Most tests build it with an empty file name and go through LoadFromText and Data().ToText(). The
 * file tests write in a temporary folder, let that registry go out of scope, then open a second
 * one on the same path and expect to read what the first wrote. Key paths match without regard to
 * case, take '/' or '\' as separator, and allow a leading separator. Reading a missing value or a
 * value of another type, writing with no open key, and a save that fails all raise
 * ERegistryException.
 */
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_Registry : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so the default-file check and any saves
    // stay out of the user's real configuration folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTripThroughFile()
    {
        QTemporaryDir dir;
        // The "sub" folder does not exist in a fresh QTemporaryDir, so reading the values back
        // proves that saving creates missing folders.
        const QString file = dir.filePath(QStringLiteral("sub/registry.txt"));
        {
            // The inner scope ends this registry's life before the second one opens the same file.
            TRegistry reg(file);
            QVERIFY(reg.OpenKey(QStringLiteral("Software\\Corvane\\SideBar1"), true));
            // Written as an expression because 2147483648 does not fit in an int; the smallest int
            // has to survive the text form.
            reg.WriteInteger(QStringLiteral("GroupCount"), -2147483647 - 1);
            // '=', backslash, newline, brackets, CR and a non-ASCII letter are all characters that
            // a line-based "[key]" and "name=value" format has to escape.
            reg.WriteString(QStringLiteral("Caption"), QStringLiteral("a=b\\c\n[d]\r\u00e9"));
            reg.WriteBool(QStringLiteral("IsDefault"), true);
            // Binary data with a zero byte and a 0xff byte, so nothing may stop at a null or treat
            // the data as text.
            reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x00\xff\x10", 3));
            // The value name itself looks like a key line and holds '=', and its value is empty.
            reg.WriteString(QStringLiteral("[odd=name]"), QString());
            // U+FEFF's bytes look like a byte order mark; in a name or a value they are text.
            reg.WriteString(QStringLiteral("\ufeffMarked"), QStringLiteral("\ufeffvalue"));
            // A path without a leading separator is relative to the open key, so this creates
            // SideBar1/Group0/Item0, which the read-back expects as SideBar1's only subkey.
            QVERIFY(reg.OpenKey(QStringLiteral("Group0/Item0"), true));
            reg.CloseKey();
        }
        TRegistry reg(file);
        // Zero damaged lines means every line the first registry wrote parsed back.
        QCOMPARE(reg.DamagedLines(), 0);
        // A leading separator and a different case still find the key written with backslashes.
        // CurrentPath reports the stored spelling with '/' and no leading separator.
        QVERIFY(reg.OpenKey(QStringLiteral("/software/corvane/SIDEBAR1"), false));
        QCOMPARE(reg.CurrentPath(), QStringLiteral("Software/Corvane/SideBar1"));
        QCOMPARE(reg.ReadInteger(QStringLiteral("groupcount")), -2147483647 - 1);
        QCOMPARE(reg.ReadString(QStringLiteral("Caption")), QStringLiteral("a=b\\c\n[d]\r\u00e9"));
        QCOMPARE(reg.ReadBool(QStringLiteral("IsDefault")), true);
        // A bool is stored as an integer value.
        QCOMPARE(reg.GetDataType(QStringLiteral("IsDefault")), rdInteger);
        QCOMPARE(reg.ReadBinaryData(QStringLiteral("Blob")), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(reg.ReadString(QStringLiteral("[odd=name]")), QString());
        QCOMPARE(reg.ReadString(QStringLiteral("\ufeffMarked")), QStringLiteral("\ufeffvalue"));
        QCOMPARE(reg.GetKeyNames(), QStringList {QStringLiteral("Group0")});
        QVERIFY(reg.KeyExists(QStringLiteral("Group0\\Item0")));
    }

    // Each row pairs a value name with the kind of read to try. The reader is kept as an int of
    // the rd enum so the switch can pick the call, and rdBinary falls to the default branch.
    void readingWrongTypeOrMissingValueRaises_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reader");
        QTest::newRow("string read as integer") << "S" << int(rdInteger);
        QTest::newRow("integer read as string") << "I" << int(rdString);
        QTest::newRow("integer read as binary") << "I" << int(rdBinary);
        QTest::newRow("missing value") << "Nothing" << int(rdInteger);
    }
    void readingWrongTypeOrMissingValueRaises()
    {
        QFETCH(QString, name);
        QFETCH(int, reader);
        // Braces, because TRegistry reg(QString()) would declare a function (the most vexing
        // parse).
        TRegistry reg {QString()};
        QVERIFY(reg.OpenKey(QStringLiteral("K"), true));
        reg.WriteString(QStringLiteral("S"), QStringLiteral("x"));
        reg.WriteInteger(QStringLiteral("I"), 5);
        switch (reader) {
        case rdInteger:
            QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadInteger(name));
            break;
        case rdString:
            QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadString(name));
            break;
        default:
            QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadBinaryData(name));
            break;
        }
    }

    void writingWithoutOpenKeyRaises()
    {
        TRegistry reg {QString()};
        // Opening a missing key without create fails, so no key is open and the write that follows
        // must raise.
        QVERIFY(!reg.OpenKey(QStringLiteral("Missing"), false));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteInteger(QStringLiteral("X"), 1));
    }

    void deleteKeyRemovesSubtreeOnly()
    {
        TRegistry reg {QString()};
        // "A/BB" starts with the text "A/B" but is not under it, so deleting A/B must remove only
        // the real subtree.
        for (const char *key : {"A/B/C", "A/B/D/E", "A/BB", "A/C"})
            QVERIFY(reg.CreateKey(QString::fromLatin1(key)));
        // A lower-case path deletes the key. The second delete returns false because the key is
        // gone.
        QVERIFY(reg.DeleteKey(QStringLiteral("a/b")));
        QVERIFY(!reg.DeleteKey(QStringLiteral("A/B")));
        QVERIFY(!reg.KeyExists(QStringLiteral("A/B/D/E")));
        QVERIFY(reg.OpenKey(QStringLiteral("A"), false));
        QCOMPARE(reg.GetKeyNames(), (QStringList {QStringLiteral("BB"), QStringLiteral("C")}));
    }

    // A hand-edited file lists keys in any order, spells a name twice in different cases and
    // reaches keys through both separators: each key is found once, by any spelling, and the
    // text written back reads back to itself.
    void keysInAnyOrderAndSpellingReadAsOneTree()
    {
        TRegistry reg {QString()};
        // The children come before their parents, z and Z are one name, and [/a//b/X] with its
        // leading and doubled separators is the same key as [A/b/x]. The later Z=i:4 replaces
        // z=i:3 but keeps the first spelling "z". LoadFromText returns the number of skipped
        // lines.
        QCOMPARE(reg.LoadFromText("[A/b/x]\nV=i:1\n[a/B/w]\n[A/a]\nz=i:3\nY=s:y\nZ=i:4\nm=b:0a\n"
                                  "[a/B]\nN=i:2\n[/a//b/X]\nW=i:5\n"),
            0);
        QVERIFY(reg.OpenKey(QStringLiteral("a/B"), false));
        QCOMPARE(reg.GetKeyNames(), (QStringList {QStringLiteral("w"), QStringLiteral("x")}));
        QCOMPARE(reg.ReadInteger(QStringLiteral("n")), 2);
        QVERIFY(reg.OpenKey(QStringLiteral("/A/A"), false));
        QCOMPARE(reg.GetValueNames(), (QStringList {"m", "Y", "z"}));
        QCOMPARE(reg.ReadInteger(QStringLiteral("Z")), 4);
        QVERIFY(reg.OpenKey(QStringLiteral("\\A\\B\\X"), false));
        QCOMPARE(reg.ReadInteger(QStringLiteral("v")), 1);
        QCOMPARE(reg.ReadInteger(QStringLiteral("w")), 5);

        // Text written, loaded again and written again must come out byte for byte the same, so
        // the output order is fixed.
        const QByteArray text = reg.Data().ToText();
        TRegistry again {QString()};
        QCOMPARE(again.LoadFromText(text), 0);
        QCOMPARE(again.Data().ToText(), text);
        // Deleting "/a" removes the whole tree, whichever spellings built it.
        QVERIFY(reg.DeleteKey(QStringLiteral("/a")));
        QVERIFY(!reg.KeyExists(QStringLiteral("/A/b/x")));
    }

    // Keys and values are kept in this order and written in it: the quick comparison of ASCII
    // names must order every pair as the comparison without regard to case does.
    void namesAreOrderedWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("case only") << "ItemLink"
                                   << "itemlink";
        QTest::newRow("a prefix") << "Bar1"
                                  << "bar10";
        QTest::newRow("digits") << "Bar9"
                                << "Bar10";
        // '_' sits between 'Z' and 'a' in ASCII, so its order against letters depends on whether
        // letters are folded to upper or lower case. '[' and '^' in the next rows test the same
        // thing.
        QTest::newRow("underscore against letters") << "SubItem_x"
                                                    << "SubItemA";
        QTest::newRow("a bracket against letters") << "A["
                                                   << "Ab";
        QTest::newRow("a caret against letters") << "a^"
                                                 << "AZ";
        QTest::newRow("empty") << ""
                               << "a";
        // Non-ASCII names, which the ASCII-only quick path must hand to the full case-insensitive
        // comparison.
        QTest::newRow("not ASCII") << QStringLiteral("\u00c9t\u00e9") << QStringLiteral("\u00e9T\u00c9");
        QTest::newRow("not ASCII against ASCII") << QStringLiteral("K") << QStringLiteral("\u212a");
        // The names differ already in their ASCII first character, so the quick path can decide
        // before it reaches the non-ASCII ones.
        QTest::newRow("not ASCII after a difference")
            << QStringLiteral("a\u00e9") << QStringLiteral("B\u00c9");
    }
    void namesAreOrderedWithoutRegardToCase()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Only the sign of the result matters. Both argument orders are checked, so the ordering
        // must also be antisymmetric.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        QCOMPARE(sign(TRegistryData::NameLess::Compare(a, b)),
            sign(QStringView(a).compare(b, Qt::CaseInsensitive)));
        QCOMPARE(sign(TRegistryData::NameLess::Compare(b, a)),
            sign(QStringView(b).compare(a, Qt::CaseInsensitive)));
    }

    // Key lines that follow each other under one parent, spelled alike or not, escaped or not,
    // land under that parent; deleting a key and making it again leaves no trace of the old one.
    void siblingKeyLinesShareTheirParent()
    {
        TRegistry reg {QString()};
        // [S/T\\e/d] and [S/T=/e] reach the same key, as the children of /S/T= show. The byte \xff
        // is not valid UTF-8 and reads as U+FFFD without counting as damage. The second [S/T/a]
        // adds W to the same key as the first.
        QCOMPARE(reg.LoadFromText("[S/T/a]\nV=i:1\n[S/T/b]\n[s/t/c]\n[S/T/\\e]\n[S/T\\e/d]\n[S/T=/e]\n"
                                  "[S/T/\xff]\n[S/T/a]\nW=i:2\n"),
            0);
        QVERIFY(reg.OpenKey(QStringLiteral("/S/T"), false));
        QCOMPARE(reg.GetKeyNames(), (QStringList {"=", "a", "b", "c", QStringLiteral("\ufffd")}));
        QVERIFY(reg.OpenKey(QStringLiteral("/S/T="), false));
        QCOMPARE(reg.GetKeyNames(), (QStringList {"d", "e"}));
        QVERIFY(reg.OpenKey(QStringLiteral("/s/t/A"), false));
        QCOMPARE(reg.GetValueNames(), (QStringList {"V", "W"}));
        // "S/T=" is a sibling of T under S, not a child of T, so deleting /S/T leaves it in place.
        QVERIFY(reg.DeleteKey(QStringLiteral("/S/T")));
        // The recreated key must start empty: neither V nor W nor the old sibling b may come back.
        QVERIFY(reg.OpenKey(QStringLiteral("/S/T/a"), true));
        QVERIFY(reg.GetValueNames().isEmpty());
        QVERIFY(!reg.KeyExists(QStringLiteral("/S/T/b")));
        reg.WriteInteger(QStringLiteral("X"), 3);
        TRegistry again {QString()};
        QCOMPARE(again.LoadFromText(reg.Data().ToText()), 0);
        QVERIFY(again.OpenKey(QStringLiteral("/S/T"), false));
        QCOMPARE(again.GetKeyNames(), QStringList {"a"});
        QVERIFY(again.OpenKey(QStringLiteral("a"), false));
        QCOMPARE(again.ReadInteger(QStringLiteral("X")), 3);
        QVERIFY(again.OpenKey(QStringLiteral("/S/T="), false));
        QCOMPARE(again.GetKeyNames(), (QStringList {"d", "e"}));
    }

    void damagedFileKeepsReadableLines()
    {
        QFile f(QStringLiteral(CORVANE_TEST_DATA_DIR "/registry-damaged.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        TRegistry reg {QString()};
        const int skipped = reg.LoadFromText(f.readAll());
        // Only a lower bound on skipped lines is checked. The readable keys and values around the
        // damage must still load.
        QVERIFY(skipped >= 6);
        QVERIFY(reg.OpenKey(QStringLiteral("Software/Corvane/Good"), false));
        QCOMPARE(reg.ReadInteger(QStringLiteral("Count")), 3);
        QCOMPARE(reg.ReadString(QStringLiteral("Caption")), QStringLiteral("kept"));
        // Values under an unreadable key line must not leak into the key before it.
        QVERIFY(!reg.ValueExists(QStringLiteral("Stray")));
        // These values must not end up under Good either.
        QVERIFY(!reg.ValueExists(QStringLiteral("TooBig")));
        QVERIFY(!reg.ValueExists(QStringLiteral("OddHex")));
        // A key after the damaged lines still loads with its values.
        QVERIFY(reg.OpenKey(QStringLiteral("/Software/Corvane/After"), false));
        QCOMPARE(reg.ReadString(QStringLiteral("Caption")), QStringLiteral("also kept"));
    }

    void unwritableFileRaisesAndKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("registry.txt"));
        {
            TRegistry reg(file);
            reg.OpenKey(QStringLiteral("K"), true);
            reg.WriteInteger(QStringLiteral("V"), 1);
            reg.CloseKey();
        }
        // Only the folder loses write permission and the file itself stays writable. Flush raising
        // therefore means a save must create a file in the folder rather than overwrite in place,
        // and the old value 1 must survive.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Some accounts, such as root, ignore folder permissions, which would make the test
        // meaningless.
        if (QFileInfo(dir.path()).isWritable())
            QSKIP("running with rights that ignore directory permissions");
        {
            TRegistry reg(file);
            reg.OpenKey(QStringLiteral("K"), false);
            reg.WriteInteger(QStringLiteral("V"), 2);
            QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.Flush());
        }
        // Restoring write permission lets QTemporaryDir remove the folder at the end.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TRegistry reg(file);
        reg.OpenKey(QStringLiteral("K"), false);
        QCOMPARE(reg.ReadInteger(QStringLiteral("V")), 1);
    }

    void fileInAPlaceThatCannotBeAFolderRaises()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
        blocker.close();
        // The path passes through a regular file as if it were a folder, so the folder can never
        // be created.
        TRegistry reg(dir.filePath(QStringLiteral("blocker/registry.txt")));
        reg.OpenKey(QStringLiteral("K"), true);
        reg.WriteInteger(QStringLiteral("V"), 1);
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.Flush());
        // The failed save must not have replaced or truncated the file in its way.
        QVERIFY(blocker.open(QIODevice::ReadOnly));
        QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
    }

    void defaultFileIsInTheApplicationsConfigFolder()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // With test mode on, this is the test location, not the user's real configuration folder.
        QVERIFY(TRegistry::DefaultFileName().startsWith(dir + u'/'));
    }
};

// The registry needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_Registry.moc"
