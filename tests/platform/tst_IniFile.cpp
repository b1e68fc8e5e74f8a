/*
 * Tests TMemIniFile, an INI file held in memory and loaded by SetText or from a file name. Names
 * of sections and keys match without regard to case, and Text gives back every line read byte for
 * byte, with writes and erasures made in place. When a section or a key appears twice, the first
 * is read, and erasing that section makes the next one of its name read. Written values come back
 * unchanged, whatever they contain. UpdateFile saves to disk and raises EIniFileException when it
 * fails, as the constructor does for a path it cannot read.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    // Test mode keeps any standard location used during these tests apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void readsSectionsAndKeysWithoutRegardToCase()
    {
        TMemIniFile ini;
        // The comment line and the blank line are skipped, and the blanks around "  BarCount = 3 "
        // are trimmed, so it reads as 3.
        ini.SetText("; comment\n[Main]\n  BarCount = 3 \nShowHint=1\n\n[frm.Bar0]\nCaption=Standard Bar\n"
                    "Row=-5\nVisible=true\nWide=99999999999\n");
        QCOMPARE(ini.Sections(), (QStringList {"Main", "frm.Bar0"}));
        // "FRM.bar0" finds the section frm.Bar0, whose keys come back in file order.
        QCOMPARE(ini.SectionKeys("FRM.bar0"), (QStringList {"Caption", "Row", "Visible", "Wide"}));
        QCOMPARE(ini.ReadInteger("main", "barcount", -1), 3);
        QCOMPARE(ini.ReadString("frm.Bar0", "Caption", "x"), QStringLiteral("Standard Bar"));
        QCOMPARE(ini.ReadInteger("frm.Bar0", "Row", 0), -5);
        // Both "true" and "1" read as true.
        QCOMPARE(ini.ReadBool("frm.Bar0", "Visible", false), true);
        QCOMPARE(ini.ReadBool("Main", "ShowHint", false), true);
        // Not an integer of 32 bits, a missing key or section: the default.
        QCOMPARE(ini.ReadInteger("frm.Bar0", "Wide", 7), 7);
        QCOMPARE(ini.ReadInteger("frm.Bar0", "Caption", 7), 7);
        QCOMPARE(ini.ReadInteger("frm.Bar0", "Missing", 7), 7);
        QCOMPARE(ini.ReadString("Nowhere", "Caption", "d"), QStringLiteral("d"));
        QVERIFY(!ini.ValueExists("Main", "Caption"));
    }

    // The forms a file may take, each read the same by name and by section index, and written
    // back exactly as read.
    void lineForms_data()
    {
        // Each row gives a text, the section and key to look up, and the expected value.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // a null string: no such value
        // The lower-case "s" and "b" find S and B, and the CRLF endings are not part of the value.
        QTest::newRow("CRLF") << QByteArray("[S]\r\nA = 1 \r\nB=2\r\n") << "s"
                              << "b"
                              << "2";
        QTest::newRow("no line ending at the end") << QByteArray("[S]\nA=1\nB=last") << "S"
                                                   << "B"
                                                   << "last";
        QTest::newRow("a key met twice: the first") << QByteArray("[S]\nA=1\na=2\n") << "S"
                                                    << "A"
                                                    << "1";
        QTest::newRow("a section met twice: the first")
            << QByteArray("[S]\nA=1\n[T]\nB=2\n[s]\nA=3\nC=4\n") << "S"
            << "A"
            << "1";
        // The keys of the second [s] are not read at all: C is missing.
        QTest::newRow("...and only the first") << QByteArray("[S]\nA=1\n[s]\nC=4\n") << "S"
                                               << "C" << QString();
        QTest::newRow("an empty value") << QByteArray("[S]\nA=\nB=2\n") << "S"
                                        << "A"
                                        << "";
        QTest::newRow("'=' in a value") << QByteArray("[S]\nA=b=c\n") << "S"
                                        << "A"
                                        << "b=c";
        QTest::newRow("comments are no keys") << QByteArray("[S]\n;A=1\n# A=2\nA=3\n") << "S"
                                              << "A"
                                              << "3";
        QTest::newRow("a line without '='") << QByteArray("[S]\nA\nA=4\n") << "S"
                                            << "A"
                                            << "4";
        // The line "=1" gives no key with an empty name.
        QTest::newRow("a key without a name") << QByteArray("[S]\n=1\n") << "S"
                                              << "" << QString();
        // Leading blanks and text after the closing bracket are allowed, and " S " is trimmed to
        // S.
        QTest::newRow("text after the header") << QByteArray("  [ S ] ; x\nA=1\n") << "S"
                                               << "A"
                                               << "1";
        // "[T" is no header, so the second A=2 stays in S, where the first A wins.
        QTest::newRow("no closing bracket: not a section") << QByteArray("[S]\nA=1\n[T\nA=2\n") << "S"
                                                           << "A"
                                                           << "1";
        // The quotes are removed and \n becomes a line break, while \t stays as a backslash and a
        // t.
        QTest::newRow("a quoted value") << QByteArray("[S]\nA=\" a\\tb\\n\"\n") << "S"
                                        << "A"
                                        << " a\\tb\n";
        QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << "S"
                                           << "A"
                                           << "1";
        // A=1 comes before any header, so it belongs to no section.
        QTest::newRow("keys before any section") << QByteArray("A=1\n[S]\nB=2\n") << "S"
                                                 << "A" << QString();
        // The Kelvin sign's lower case is 'k': a name of ASCII letters and one that is not can
        // still be the same name.
        QTest::newRow("equal only in lower case")
            << QByteArray("[Key]\nA=1\n") << QStringLiteral("\u212aEY") << "a"
            << "1";
        // The text is UTF-8, and the section name matches with an accented letter in another case.
        QTest::newRow("not ASCII") << QByteArray("[F\xC3\xA9]\nCl\xC3\xA9=\xE2\x86\x92\n")
                                   << QStringLiteral("f\u00e9") << QStringLiteral("Cl\u00e9")
                                   << QStringLiteral("\u2192");
    }
    void lineForms()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TMemIniFile ini;
        ini.SetText(text);
        // Text returns exactly the bytes that were set.
        QCOMPARE(ini.Text(), text);
        // SectionIndex is negative only when the section is missing, and lookups by index agree
        // with lookups by name.
        const int index = ini.SectionIndex(section);
        QCOMPARE(index >= 0, ini.SectionExists(section));
        QCOMPARE(ini.ValueExists(section, key), !value.isNull());
        QCOMPARE(ini.ValueExists(index, key), !value.isNull());
        QCOMPARE(ini.ReadString(section, key, "default"), value.isNull() ? "default" : value);
        QCOMPARE(ini.ReadString(index, key, "default"), value.isNull() ? "default" : value);
        // Writing to another section keeps every line that was read.
        ini.WriteString("Added", "K", "v");
        QVERIFY(ini.Text().startsWith(text));
    }

    void theTextReadStaysWithTheIniFile()
    {
        // The lines read refer to the text: they must not depend on the caller's copy of it,
        // and copies of the INI file outlive the original.
        QByteArray text("[S]\nA=first\nB=2\n");
        auto ini = std::make_unique<TMemIniFile>();
        // fromRawData shares text's buffer without copying it, so the overwrite below would show
        // in the INI file if it kept only that buffer.
        ini->SetText(QByteArray::fromRawData(text.constData(), text.size()));
        text.fill('x');
        text.clear();
        // The copy must hold its own text, because the original is destroyed on the next line.
        TMemIniFile copy = *ini;
        ini.reset();
        QCOMPARE(copy.ReadString("S", "A", QString()), QStringLiteral("first"));
        QCOMPARE(copy.Text(), QByteArray("[S]\nA=first\nB=2\n"));
        // A file read from disk likewise.
        QTemporaryDir dir;
        QFile file(dir.filePath("a.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[S]\r\nA=1\r\n");
        file.close();
        // Read from disk and then moved; the line written afterwards takes the file's CRLF ending.
        TMemIniFile read(file.fileName());
        TMemIniFile moved = std::move(read);
        moved.WriteString("S", "B", "2");
        QCOMPARE(moved.Text(), QByteArray("[S]\r\nA=1\r\nB=2\r\n"));
    }

    void erasingTheSectionThatIsReadMakesTheNextOfItsNameRead()
    {
        TMemIniFile ini;
        // Three headers give two indexes: the repeated name counts once here.
        ini.SetText("[frm.M.Main]\na=1\n[Other]\nb=2\n[FRM.M.Main]\na=3\n");
        QCOMPARE(ini.SectionIndexes().size(), 2);
        QCOMPARE(ini.ReadString("frm.m.main", "a", QString()), QStringLiteral("1"));
        // The case-sensitive prefix erases only the first spelling, so FRM.M.Main becomes the one
        // read.
        ini.EraseSectionsWithPrefix("frm.M.", Qt::CaseSensitive);
        QCOMPARE(ini.ReadString("frm.m.main", "a", QString()), QStringLiteral("3"));
        QCOMPARE(ini.Sections(), (QStringList {"Other", "FRM.M.Main"}));
        const QList<int> indexes = ini.SectionIndexes();
        QCOMPARE(indexes.size(), 2);
        QCOMPARE(ini.SectionName(indexes.at(1)), QStringLiteral("FRM.M.Main"));
        // The key "A" is found under its lower-case name a.
        QCOMPARE(ini.ReadString(indexes.at(1), u"A", QString()), QStringLiteral("3"));
        // A section written now is a new one after the erased: its values are read.
        ini.WriteString("frm.M.Bar0", "c", "4");
        QCOMPARE(ini.ReadString(ini.SectionIndex("FRM.m.bar0"), u"C", QString()), QStringLiteral("4"));
    }

    void valuesSurviveAWriteAndARead_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Standard Bar";
        QTest::newRow("empty") << "";
        QTest::newRow("surrounding blanks") << "  padded  ";
        // Written and read back, this value must not become a header or a key: Sections still
        // lists one section.
        QTest::newRow("line breaks cannot make sections") << "a\n[frm.Main]\r\nBarCount=9";
        QTest::newRow("quotes and backslashes") << "\"quoted\" C:\\new\\\\x\"";
        QTest::newRow("equals signs and semicolons") << "a=b; c";
        QTest::newRow("not ASCII") << QStringLiteral("Fen\u00eatre \u2192 \u65e5\u672c");
        // The bytes of U+FEFF look like a byte order mark; inside a value they are text.
        QTest::newRow("starts with U+FEFF") << QStringLiteral("\ufeff\ufeffBar");
    }
    void valuesSurviveAWriteAndARead()
    {
        QFETCH(QString, value);
        TMemIniFile ini;
        ini.WriteString("frm.Bar0", "Caption", value);
        TMemIniFile again;
        again.SetText(ini.Text());
        QCOMPARE(again.Sections(), QStringList {"frm.Bar0"});
        QCOMPARE(again.ReadString("frm.Bar0", "Caption", "default"), value);
    }

    void otherSectionsAreKeptByteForByte()
    {
        // The hand-written comment, the semicolon inside a value and the line without '=' must all
        // survive unchanged.
        const QByteArray others = "; written by hand\r\n[Other.Form]\r\nKey = Value ; not a comment\r\n"
                                  "garbage line without equals\r\n\r\n";
        const QByteArray ours = "[frm.ksBarManager.Bar0]\r\nCaption=Old\r\n\r\n";
        const QByteArray tail = "[Zeta]\r\nz=1";
        TMemIniFile ini;
        ini.SetText(others + ours + tail);
        // Returns how many sections it erased: one here.
        QCOMPARE(ini.EraseSectionsWithPrefix("frm.ksBarManager.", Qt::CaseSensitive), 1);
        ini.WriteString("frm.ksBarManager.Main", "BarCount", "1");
        ini.WriteString("Zeta", "y", "2");
        const QByteArray text = ini.Text();
        // Untouched lines are as they were, line endings included; new lines take the file's.
        QVERIFY2(text.startsWith(others), text.constData());
        QVERIFY(text.contains("[Zeta]\r\nz=1\r\ny=2\r\n"));
        // The new section's lines use CRLF like the rest of the file.
        QVERIFY(text.contains("\r\n[frm.ksBarManager.Main]\r\nBarCount=1\r\n"));
        QVERIFY(!text.contains("Old"));
        // Saving again does not pile up blank lines.
        TMemIniFile again;
        again.SetText(text);
        again.EraseSectionsWithPrefix("frm.ksBarManager.", Qt::CaseSensitive);
        again.WriteString("frm.ksBarManager.Main", "BarCount", "1");
        // Repeating the erase and the write over the saved text gives the same bytes, so blank
        // lines do not accumulate.
        QCOMPARE(again.Text(), text);
    }

    void erasingByPrefixIsCaseSensitive()
    {
        TMemIniFile ini;
        ini.SetText("[frm.M.Main]\na=1\n[FRM.M.Main2]\nb=2\n[frm.M.Bar0]\nc=3\n[frm.N.Main]\nd=4\n");
        // FRM.M.Main2 differs from the prefix in case and frm.N.Main in letters, so both stay.
        QCOMPARE(ini.EraseSectionsWithPrefix("frm.M.", Qt::CaseSensitive), 2);
        QCOMPARE(ini.Sections(), (QStringList {"FRM.M.Main2", "frm.N.Main"}));
        // EraseSection takes the name without regard to case.
        ini.EraseSection("frm.n.main");
        QCOMPARE(ini.Sections(), QStringList {"FRM.M.Main2"});
    }

    void aWriteToAKeyReplacesItsLine()
    {
        TMemIniFile ini;
        ini.SetText("[S]\nA=1\n; keep\nB=2\n\n[T]\nC=3\n");
        // The b line replaces B=2 with the key as written, the comment stays, D goes after the
        // last key of S before the blank line, and true is written as 1.
        ini.WriteInteger("s", "b", 5);
        ini.WriteBool("S", "D", true);
        QCOMPARE(ini.Text(), QByteArray("[S]\nA=1\n; keep\nb=5\nD=1\n\n[T]\nC=3\n"));
    }

    void aMissingFileIsEmptyAndTheSaveIsAtomic()
    {
        QTemporaryDir dir;
        // The folder sub does not exist; the save creates it, as the read below shows.
        const QString name = dir.filePath("sub/bars.ini");
        TMemIniFile ini(name);
        QVERIFY(ini.Sections().isEmpty());
        ini.WriteString("S", "K", "v");
        ini.UpdateFile();
        // A successful save clears Modified.
        QVERIFY(!ini.Modified());
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[S]\nK=v\n"));
        file.close();
        // A file where its folder should be: the save fails, says so, and writes nothing.
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        TMemIniFile blocked(dir.filePath("plain/bars.ini"));
        blocked.WriteString("S", "K", "v");
        // The path cannot be created, so UpdateFile raises, and the plain file stays empty.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, blocked.UpdateFile());
        QCOMPARE(QFileInfo(dir.filePath("plain")).size(), 0);
    }

    void aFileThatCannotBeReadIsNotTakenForAnEmptyOne()
    {
        // Saving over it would lose what it holds: opening it raises instead.
        QTemporaryDir dir;
        // A folder named bars.ini stands where the file should be, so it cannot be read as one.
        QVERIFY(QDir(dir.path()).mkdir("bars.ini"));
        QVERIFY_THROWS_EXCEPTION(EIniFileException, TMemIniFile {dir.filePath("bars.ini")});
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
