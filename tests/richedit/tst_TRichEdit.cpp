// The rich edit control: attributes of the selection and of new text, paragraphs, the ranged
// search, lines on screen, protected text, loading and saving.

#include "RichTextDump.h"
#include "richedit/RichEdit.h"
#include "richedit/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>

namespace {

// Font 0, Arial, is the default and font 1 is Courier New. Colour entry 0 is empty, which means
// automatic, and entry 1 is red. So \f1 in a body picks Courier New and \cf1 picks red.
QByteArray Doc(const QByteArray &Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl "
           ";\\red255\\green0\\blue0;}"
        + Body + "}";
}

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor goes
// one place past Pos. For Pos 4 the cursor sits at 5 and reads the character at index 4.
QTextCharFormat FormatAt(TRichEdit &E, int Pos)
{
    QTextCursor c(E.document());
    c.setPosition(Pos + 1);
    return c.charFormat();
}

void Select(TRichEdit &E, int Start, int Length)
{
    // The start is set before the length, so the length counts from the new start.
    E.SetSelStart(Start);
    E.SetSelLength(Length);
}

} // namespace

// Each slot works on the control that init builds. QtTest calls init before each test function and
// before each of its data rows, so no test sees another's text, attributes or handlers.
class tst_TRichEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void selectionAttributesReadTheFirstSelectedCharacter();
    void selectionAttributesFormatTheSelection_data();
    void selectionAttributesFormatTheSelection();
    void defaultAttributesApplyToTypedText();
    void automaticColourTakesTheColourOff();
    void attributesFromAFont();
    void paragraphAlignment();
    void bulletsOnTheSelectedParagraphs();
    void findText_data();
    void findText();
    void linesOnScreen();
    void linesWithoutWrapping();
    void protectedTextRefusesTheUser_data();
    void protectedTextRefusesTheUser();
    void protectedTextAllowedByTheHandler();
    void protectedTextRefusesPasteAndClear();
    void saveAndLoadKeepTheDocument();
    void failedSaveLeavesTheOldFile();
    void loadingFailures();
    void loadingPlainText_data();
    void loadingPlainText();
    void changeAndSelectionEvents();
    void copyAndPasteKeepFormats();

private:
    // Owned by the test object. Each init replaces it, which destroys the previous control.
    std::unique_ptr<TRichEdit> FEdit;
};

void tst_TRichEdit::init()
{
    FEdit = std::make_unique<TRichEdit>();
    FEdit->resize(400, 300);
    // Shown and waited on until exposed, so that the key clicks and the line layout work on a
    // window that is on screen.
    FEdit->show();
    QVERIFY(QTest::qWaitForWindowExposed(FEdit.get()));
}

// [SECTION] Attributes

void tst_TRichEdit::selectionAttributesReadTheFirstSelectedCharacter()
{
    TRichEdit &e = *FEdit;
    // "bold" (0 to 3) is bold Courier New at 14 points (\fs28 counts half points) and red. "plain"
    // (4 to 8) is italic and protected in the default font.
    e.LoadFromBytes(Doc("{\\b\\f1\\fs28\\cf1 bold}{\\i\\protect plain}"));
    Select(e, 0, 4);
    QCOMPARE(e.SelAttributes()->Style(), TFontStyles(fsBold));
    QCOMPARE(e.SelAttributes()->Name(), "Courier New");
    QCOMPARE(e.SelAttributes()->Size(), 14);
    QCOMPARE(e.SelAttributes()->Color(), clRed);
    QVERIFY(!e.SelAttributes()->Protected());
    // Characters 3 to 5 cross the boundary between the two runs. The attributes come from
    // character 3, which is bold.
    Select(e, 3, 3);
    QCOMPARE(e.SelAttributes()->Style(), TFontStyles(fsBold));
    Select(e, 4, 5);
    QCOMPARE(e.SelAttributes()->Style(), TFontStyles(fsItalic));
    QCOMPARE(e.SelAttributes()->Name(), "Arial");
    // Text with no colour of its own reads back as clWindowText.
    QCOMPARE(e.SelAttributes()->Color(), clWindowText);
    QVERIFY(e.SelAttributes()->Protected());
}

void tst_TRichEdit::selectionAttributesFormatTheSelection_data()
{
    // Each row names a property of SelAttributes, the value to set and the CharFormat dump
    // expected on the selected characters.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");

    QTest::newRow("name") << "Name" << QVariant("Courier New") << "Courier New 12pt";
    QTest::newRow("size") << "Size" << QVariant(20) << "Arial 20pt";
    QTest::newRow("colour") << "Color" << QVariant(int(clRed)) << "Arial 12pt fg#ff0000";
    QTest::newRow("style") << "Style" << QVariant::fromValue(TFontStyles(fsBold | fsUnderline))
                           << "Arial 12pt b u1";
    QTest::newRow("protected") << "Protected" << QVariant(true) << "Arial 12pt prot";
}

void tst_TRichEdit::selectionAttributesFormatTheSelection()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("one two three"));
    // Selects "two" (4 to 6) in "one two three".
    Select(e, 4, 3);
    // Sets the attribute by name through Qt's property system. setProperty returns true only when
    // the object declares the property and accepts the value.
    QVERIFY(e.SelAttributes()->setProperty(qPrintable(property), value));
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 4)), format);
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 6)), format);
    // The spaces on either side, at 3 and 7, must keep the plain format: the change stays inside
    // the selection.
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 3)), "Arial 12pt");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 7)), "Arial 12pt");
    // Style is read back through its getter as TFontStyles. The other attributes are read back
    // through the same property name they were set with.
    if (property == "Style")
        QCOMPARE(e.SelAttributes()->Style(), value.value<TFontStyles>());
    else
        QCOMPARE(e.SelAttributes()->property(qPrintable(property)), value);
}

void tst_TRichEdit::defaultAttributesApplyToTypedText()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("ab"));
    // Puts the caret between "a" and "b" with nothing selected, so the default attributes describe
    // the next typed text.
    e.SetSelStart(1);
    e.DefAttributes()->SetStyle(fsBold);
    e.DefAttributes()->SetName("Courier New");
    e.DefAttributes()->SetSize(20);
    e.DefAttributes()->SetColor(clRed);
    // With no selection, the selection's attributes are those of the text typed next.
    QCOMPARE(e.SelAttributes()->Style(), TFontStyles(fsBold));
    // Default attributes keep what was set, even with no text yet in that format.
    QCOMPARE(e.DefAttributes()->Size(), 20);
    // "xy" goes in at the caret, giving "axyb". x (1) and y (2) take the defaults, while a (0) and
    // b (3) keep the loaded format.
    QTest::keyClicks(&e, "xy");
    QCOMPARE(e.Text(), "axyb");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 1)), "Courier New 20pt b fg#ff0000");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 2)), "Courier New 20pt b fg#ff0000");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 0)), "Arial 12pt");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 3)), "Arial 12pt");

    // An emptied document starts with the default attributes.
    e.Clear();
    // After Clear, typed text still takes the default attributes set above.
    QTest::keyClicks(&e, "z");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 0)), "Courier New 20pt b fg#ff0000");

    // With a selection, the default attributes leave the selected text alone.
    e.LoadFromBytes(Doc("abc"));
    // With "ab" selected, changing the defaults leaves character 0 in its loaded format.
    Select(e, 0, 2);
    e.DefAttributes()->SetStyle(fsItalic);
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 0)), "Arial 12pt");
}

void tst_TRichEdit::automaticColourTakesTheColourOff()
{
    TRichEdit &e = *FEdit;
    // "red" (0 to 2) is red, and "bold" (3 to 6) is red and bold.
    e.LoadFromBytes(Doc("{\\cf1 red}{\\cf1\\b bold}"));
    // Selects 1 to 5, "ed" and "bol". Setting clWindowText takes the colour off those characters
    // only: 0 and 6 stay red, and the bold at 4 stays bold.
    Select(e, 1, 5);
    e.SelAttributes()->SetColor(clWindowText);
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 0)), "Arial 12pt fg#ff0000");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 1)), "Arial 12pt");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 4)), "Arial 12pt b");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 6)), "Arial 12pt b fg#ff0000");
    QCOMPARE(e.SelAttributes()->Color(), clWindowText);

    // Typing after red text: red unless the default colour is set back to automatic.
    e.SetSelStart(1);
    // Text typed after the red "r" at 0 would take red. Setting the default colour back to
    // automatic makes the new "x" colourless.
    e.DefAttributes()->SetColor(clWindowText);
    QTest::keyClicks(&e, "x");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 1)), "Arial 12pt");
}

void tst_TRichEdit::attributesFromAFont()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("text"));
    Select(e, 0, 4);
    // Family, size, italic and strike-out come from the QFont. Font() reads the same values back,
    // and bold stays off because the font has none.
    QFont font("Courier New");
    font.setPointSize(15);
    font.setItalic(true);
    font.setStrikeOut(true);
    e.SelAttributes()->Assign(font);
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 0)), "Courier New 15pt i s");
    const QFont back = e.SelAttributes()->Font();
    QCOMPARE(back.family(), "Courier New");
    QCOMPARE(back.pointSize(), 15);
    QVERIFY(back.italic() && back.strikeOut() && !back.bold());
}

void tst_TRichEdit::paragraphAlignment()
{
    TRichEdit &e = *FEdit;
    // The centred "one" is 0 to 2, the mark is at 3 and "two" starts at 4. The first check reads
    // the caret's paragraph right after loading.
    e.LoadFromBytes(Doc("\\qc one\\par\\pard two"));
    QCOMPARE(e.Paragraph()->Alignment(), taCenter);
    // A caret in "two" reads the second paragraph, which \pard set back to left.
    e.SetSelStart(5);
    QCOMPARE(e.Paragraph()->Alignment(), taLeftJustify);
    e.Paragraph()->SetAlignment(taRightJustify);
    QCOMPARE(e.Paragraph()->Alignment(), taRightJustify);
    // Only the caret's paragraph changes: the last block is right-aligned and the first stays
    // centred.
    QVERIFY(e.document()->lastBlock().blockFormat().alignment() & Qt::AlignRight);
    QVERIFY(e.document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
}

void tst_TRichEdit::bulletsOnTheSelectedParagraphs()
{
    TRichEdit &e = *FEdit;
    // Text "one\ntwo\nthree": "one" is 0 to 2, "two" 4 to 6, "three" 8 to 12.
    e.LoadFromBytes(Doc("one\\par two\\par three"));
    // Selects 2 to 5, which touches "one" and "two" but not "three". Both touched paragraphs join
    // one bulleted list.
    Select(e, 2, 4);
    QCOMPARE(e.Paragraph()->Numbering(), nsNone);
    e.Paragraph()->SetNumbering(nsBullet);
    QCOMPARE(e.Paragraph()->Numbering(), nsBullet);
    const QTextBlock one = e.document()->findBlockByNumber(0);
    const QTextBlock two = e.document()->findBlockByNumber(1);
    const QTextBlock three = e.document()->findBlockByNumber(2);
    QVERIFY(one.textList() && one.textList() == two.textList());
    QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDisc);
    QVERIFY(!three.textList());
    e.SetSelStart(one.position());
    // With the caret in the first paragraph, only that paragraph leaves the list; the second keeps
    // its bullet.
    e.Paragraph()->SetNumbering(nsNone);
    QVERIFY(!e.document()->findBlockByNumber(0).textList());
    QVERIFY(e.document()->findBlockByNumber(1).textList());
}

// [SECTION] Search

void tst_TRichEdit::findText_data()
{
    // Each row gives the search, a start, a length (-1 runs to the end), the search options as an
    // int and the expected position, or -1 for no match.
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("found");

    // "The cat scattered the Cats; cat." with positions 0..31
    QTest::newRow("first match") << "cat" << 0 << -1 << 0 << 4;
    // Starting at 5 passes the "cat" at 4 and finds the one inside "scattered" at 9.
    QTest::newRow("from a start") << "cat" << 5 << -1 << 0 << 9;
    QTest::newRow("ignoring case") << "CATS" << 0 << -1 << 0 << 22;
    QTest::newRow("matching case") << "Cat" << 0 << -1 << int(stMatchCase) << 22;
    // Whole-word search from 5 passes 9 (inside "scattered") and 22 ("Cats", where an s follows),
    // and finds 28.
    QTest::newRow("whole word") << "cat" << 5 << -1 << int(stWholeWord) << 28;
    // A semicolon after "Cats" still ends a word.
    QTest::newRow("whole word, punctuation around") << "cats" << 0 << -1 << int(stWholeWord) << 22;
    QTest::newRow("whole word and case") << "cat" << 0 << -1 << int(stWholeWord | stMatchCase) << 4;
    // The range 5 to 10 holds only the start of the "cat" at 9, which runs to 11.
    QTest::newRow("not in the range") << "cat" << 5 << 6 << 0 << -1;
    // "scat" covers 8 to 11, one past the range 0 to 10. With length 12 (0 to 11) it is found at
    // 8.
    QTest::newRow("a match must end in the range") << "scat" << 0 << 11 << 0 << -1;
    QTest::newRow("a match that ends at the range's end") << "scat" << 0 << 12 << 0 << 8;
    QTest::newRow("not there") << "dog" << 0 << -1 << 0 << -1;
    QTest::newRow("empty search") << "" << 0 << -1 << 0 << -1;
    QTest::newRow("start past the end") << "cat" << 999 << -1 << 0 << -1;
    // A negative start still finds the match at 0.
    QTest::newRow("negative start") << "The" << -5 << -1 << int(stMatchCase) << 0;
    // Searching for "cat." includes the closing dot, at 28 to 31.
    QTest::newRow("the last word") << "cat." << 0 << -1 << 0 << 28;
}

void tst_TRichEdit::findText()
{
    QFETCH(QString, search);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, options);
    QFETCH(int, found);
    TRichEdit &e = *FEdit;
    // The bold "Cats" tests that a change of format inside the text does not split a match.
    e.LoadFromBytes(Doc("The cat scattered the {\\b Cats}; cat."));
    QCOMPARE(e.FindText(search, start, length, TSearchTypes(options)), found);
}

// [SECTION] Lines

void tst_TRichEdit::linesOnScreen()
{
    TRichEdit &e = *FEdit;
    // At 200 pixels wide the 200-character paragraph has to wrap over several lines.
    e.resize(200, 300);
    const QString words = QString("word ").repeated(40);
    e.LoadFromBytes(Doc("first\\par " + words.toLatin1() + "\\par last"));
    // "first" is 0 to 4 with its mark at 5, so the second paragraph starts at 6. The third starts
    // at 6 + 200 + 1 = 207.
    const int second = 6;
    const int third = second + int(words.size()) + 1;
    QCOMPARE(e.LineFromChar(0), 0);
    QCOMPARE(e.LineFromChar(5), 0);
    QCOMPARE(e.LineFromChar(second), 1);
    // "last" fits on one line, so its line number plus one is the line count.
    const int lastLine = e.LineFromChar(third);
    QVERIFY2(lastLine > 2, "the long paragraph wraps");
    QCOMPARE(e.LineCount(), lastLine + 1);
    // Every position lies between the start of its line and the start of the next.
    for (int pos = 0; pos < e.TextLength(); pos += 7) {
        // Sampled every seventh position. LineIndex past the last line is -1, which the check
        // allows.
        const int line = e.LineFromChar(pos);
        QVERIFY(e.LineIndex(line) <= pos);
        const int next = e.LineIndex(line + 1);
        QVERIFY(next == -1 || next > pos);
    }
    QCOMPARE(e.LineIndex(1), second);
    QCOMPARE(e.LineIndex(lastLine), third);
    QCOMPARE(e.LineIndex(lastLine + 1), -1);
    QVERIFY(e.LineIndex(2) > second && e.LineIndex(2) < third);
    // With the caret at 209, LineIndex(-1) gives the start of the caret's line.
    e.SetSelStart(third + 2);
    QCOMPARE(e.LineIndex(-1), third);
    // Lines follow the width.
    e.resize(600, 300);
    // A wider control wraps less, so "last" moves up to an earlier line.
    QVERIFY(e.LineFromChar(third) < lastLine);
}

void tst_TRichEdit::linesWithoutWrapping()
{
    TRichEdit &e = *FEdit;
    // Without wrapping, the wide first paragraph stays one line, so three paragraphs give three
    // lines.
    e.SetWordWrap(false);
    e.resize(100, 100);
    e.LoadFromBytes(Doc("a long first line that is wider than the control\\par b\\par c"));
    QCOMPARE(e.LineCount(), 3);
    // The position just after the last character still belongs to the last line.
    QCOMPARE(e.LineFromChar(e.TextLength()), 2);
    QCOMPARE(e.LineIndex(2), e.TextLength() - 1);
}

// [SECTION] Protected text

void tst_TRichEdit::protectedTextRefusesTheUser_data()
{
    // Each row gives a caret position, one key, and the text expected after it.
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text"); // after the key

    // "free locked free": "locked" (5 to 10) is protected.
    QTest::newRow("typing inside") << 7 << int(Qt::Key_X) << "free locked free";
    // "free locked free": free is 0 to 3, locked 5 to 10, and the spaces are at 4 and 11.
    // Backspace at 11 would delete the protected "d" at 10.
    QTest::newRow("backspace at its end") << 11 << int(Qt::Key_Backspace) << "free locked free";
    QTest::newRow("delete at its start") << 5 << int(Qt::Key_Delete) << "free locked free";
    QTest::newRow("return inside") << 8 << int(Qt::Key_Return) << "free locked free";
    // Typing next to the protected run is allowed; only changes to its own characters are refused.
    QTest::newRow("typing just after it") << 11 << int(Qt::Key_X) << "free lockedx free";
    QTest::newRow("typing just before it") << 5 << int(Qt::Key_X) << "free xlocked free";
    // Backspace at 5 deletes the free space at 4, and Delete at 11 deletes the free space at 11.
    QTest::newRow("backspace before it") << 5 << int(Qt::Key_Backspace) << "freelocked free";
    QTest::newRow("delete after it") << 11 << int(Qt::Key_Delete) << "free lockedfree";
}

void tst_TRichEdit::protectedTextRefusesTheUser()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, text);
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("free {\\protect locked} free"));
    e.SetSelStart(caret);
    QTest::keyClick(&e, Qt::Key(key), Qt::NoModifier);
    // Any paragraph break the key made reads as a space, so a Return that split the text shows up
    // as a difference.
    QCOMPARE(e.Text().replace(u'\n', u' '), text);
}

void tst_TRichEdit::protectedTextAllowedByTheHandler()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("free {\\protect locked} free"));
    int asked = 0, askedStart = -1, askedEnd = -1;
    bool allow = false;
    // The handler records the sender and the range it is asked about, and answers with the current
    // value of allow.
    e.OnProtectChange = [&](QObject *Sender, int Start, int End, bool &Allow) {
        QCOMPARE(Sender, &e);
        ++asked;
        askedStart = Start;
        askedEnd = End;
        Allow = allow;
    };
    // Selects 3 to 6, "e lo", which reaches into the protected run. The handler is asked about 3
    // to 7, the end being one past the last selected character.
    Select(e, 3, 4);
    QTest::keyClick(&e, Qt::Key_X);
    QCOMPARE(e.Text(), "free locked free");
    QCOMPARE(asked, 1);
    QCOMPARE(askedStart, 3);
    QCOMPARE(askedEnd, 7);
    allow = true;
    // Allowed now, the x replaces 3 to 6: "fre" + "x" + "cked free".
    QTest::keyClick(&e, Qt::Key_X);
    QCOMPARE(e.Text(), "frexcked free");
    QCOMPARE(asked, 2);
}

void tst_TRichEdit::protectedTextRefusesPasteAndClear()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("free {\\protect locked} free"));
    QApplication::clipboard()->setText("pasted");
    // Selects 4 to 6, " lo", partly protected. Paste, clear and cut are all refused, and the
    // clipboard still holds "pasted" because the cut put nothing there.
    Select(e, 4, 3);
    e.PasteFromClipboard();
    e.ClearSelection();
    e.CutToClipboard();
    QCOMPARE(e.Text(), "free locked free");
    QCOMPARE(QApplication::clipboard()->text(), "pasted");
    Select(e, 0, 4);
    // "free" (0 to 3) has no protected character, so clearing it goes through.
    e.ClearSelection();
    QCOMPARE(e.Text(), " locked free");
}

// [SECTION] Loading and saving

void tst_TRichEdit::saveAndLoadKeepTheDocument()
{
    // The temporary folder and everything in it is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("doc.rtf");
    TRichEdit &e = *FEdit;
    QFile fixture(QStringLiteral(CORVANE_TEST_DATA_DIR "/word-style.rtf"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    e.LoadFromBytes(fixture.readAll());
    // Loading leaves the control unmodified, and typing marks it modified.
    QVERIFY(!e.Modified());
    QTest::keyClicks(&e, "New ");
    QVERIFY(e.Modified());
    // The dump is taken before saving and compared with a second control that loads the saved
    // file. That control has nothing to undo and is unmodified.
    const QStringList before = RichTextDump::Dump(e.document());
    e.SaveToFile(file);
    TRichEdit other;
    other.LoadFromFile(file);
    QVERIFY(!other.Modified());
    QCOMPARE(RichTextDump::Dump(other.document()), before);
    QVERIFY(!other.CanUndo());
}

void tst_TRichEdit::failedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("new text"));
    // A folder in the file's place.
    QVERIFY(QDir(dir.path()).mkdir("taken.rtf"));
    // A folder standing where the file goes makes SaveToFile throw EFileError, and the folder is
    // still there afterwards.
    QVERIFY_THROWS_EXCEPTION(EFileError, e.SaveToFile(dir.filePath("taken.rtf")));
    QVERIFY(QFileInfo(dir.filePath("taken.rtf")).isDir());
    // A folder that is not there.
    QVERIFY_THROWS_EXCEPTION(EFileError, e.SaveToFile(dir.filePath("missing/doc.rtf")));
    QVERIFY(!QFile::exists(dir.filePath("missing/doc.rtf")));
    // The old file is replaced whole or not at all: no temporary file stays beside it.
    const QString file = dir.filePath("doc.rtf");
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    e.SaveToFile(file);
    // Only files are listed, so the taken.rtf folder does not count; doc.rtf must be the only file
    // left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"doc.rtf"});
}

void tst_TRichEdit::loadingFailures()
{
    QTemporaryDir dir;
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("kept"));
    // QFAIL runs only if LoadFromFile returns instead of throwing. The error message must name the
    // missing file.
    try {
        e.LoadFromFile(dir.filePath("missing.rtf"));
        QFAIL("no error");
    } catch (const EFileError &error) {
        QVERIFY(error.Message().contains("missing.rtf"));
    }
    const QString binary = dir.filePath("binary.rtf");
    {
        QFile f(binary);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Sixteen binary bytes, NULs among them, in a file with an .rtf name. Loading must throw
        // ERichEditError.
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    }
    QVERIFY_THROWS_EXCEPTION(ERichEditError, e.LoadFromFile(binary));
    // A failed load leaves the text that was there before.
    QCOMPARE(e.Text(), "kept");
}

void tst_TRichEdit::loadingPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Bytes that do not start as RTF load as plain text: UTF-8 when they decode as UTF-8, a
    // leading byte order mark is dropped, and otherwise windows-1252, as the third row's expected
    // text shows.
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\nline") << QString::fromUtf8("café\nline");
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbfx") << "x";
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QString::fromUtf8("café €");
}

void tst_TRichEdit::loadingPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    FEdit->LoadFromBytes(bytes);
    QCOMPARE(FEdit->Text(), text);
}

// [SECTION] Events and the clipboard

void tst_TRichEdit::changeAndSelectionEvents()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("abc"));
    int changes = 0, moves = 0;
    // OnChange counts edits and OnSelectionChange counts caret and selection moves.
    e.OnChange = [&](QObject *Sender) {
        QCOMPARE(Sender, &e);
        ++changes;
    };
    e.OnSelectionChange = [&](QObject *) { ++moves; };
    // Moving right is a selection change with no edit.
    QTest::keyClick(&e, Qt::Key_Right);
    QCOMPARE(moves, 1);
    QCOMPARE(changes, 0);
    QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(moves, 2);
    // Shift+Right selected "b", so the X replaces it, giving "axc" and one change.
    QTest::keyClick(&e, Qt::Key_X);
    QCOMPARE(changes, 1);
    QCOMPARE(e.Text(), "axc");
}

void tst_TRichEdit::copyAndPasteKeepFormats()
{
    TRichEdit &e = *FEdit;
    e.LoadFromBytes(Doc("plain {\\b\\cf1 bold} end"));
    // Selects "bold" (6 to 9). Copying puts text/rtf on the clipboard along with the text.
    Select(e, 6, 4);
    e.CopyToClipboard();
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
    e.SetSelStart(e.TextLength());
    // Pasting at the end, 14, adds "bold" at 14 to 17 in its own bold red format. The block count
    // of 1 shows the pasted RTF brings no paragraph mark.
    e.PasteFromClipboard();
    QCOMPARE(e.Text(), "plain bold endbold");
    QCOMPARE(RichTextDump::CharFormat(e.document(), FormatAt(e, 15)), "Arial 12pt b fg#ff0000");
    QCOMPARE(e.document()->blockCount(), 1);
}

// QTEST_MAIN makes the QApplication, which the widgets and the clipboard need, and runs every
// private slot.
QTEST_MAIN(tst_TRichEdit)
#include "tst_TRichEdit.moc"
