// The RTF writer: documents of every kind are written and read back to the same document, and
// what is written is plain 7-bit RTF that other readers take.

#include "RichTextDump.h"
#include "richedit/RtfReader.h"
#include "richedit/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <functional>

using TBuild = std::function<void(QTextDocument &)>;
// Registers the builder type with Qt's meta-type system, so QTest::addColumn<TBuild> and QFETCH
// can carry a std::function through the data rows of roundTrip.
Q_DECLARE_METATYPE(TBuild)

namespace {

// Returns a character format that holds only a family and a point size. The family is set as the
// one-entry FontFamilies list rather than as a single family.
QTextCharFormat Font(const QString &Family, double Points)
{
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontFamilies, QStringList(Family));
    f.setFontPointSize(Points);
    return f;
}

// Saves the image into a QByteArray through a QBuffer in the named format, so a test can hold the
// exact encoded bytes. The buffer must be open for writing before QImage::save can write to it.
QByteArray Encode(const QImage &Image, const char *Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format);
    return bytes;
}

// Writes one run per character attribute, each a copy of the same base format with a single
// change, so a lost or misread attribute shows up on the word that names it.
void CharacterFormats(QTextDocument &D)
{
    QTextCursor c(&D);
    QTextCharFormat base = Font("Arial", 11);
    c.insertText("plain ", base);
    // Copies base before applying the change, so changes never pile up from one run to the next.
    // The cursor is captured by reference and keeps appending at the end.
    auto run = [&](const QString &text, const std::function<void(QTextCharFormat &)> &change) {
        QTextCharFormat f = base;
        change(f);
        c.insertText(text, f);
    };
    run("bold ", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    run("italic ", [](QTextCharFormat &f) { f.setFontItalic(true); });
    run("under ", [](QTextCharFormat &f) { f.setFontUnderline(true); });
    run("dashed ", [](QTextCharFormat &f) { f.setUnderlineStyle(QTextCharFormat::DashUnderline); });
    run("wave ", [](QTextCharFormat &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); });
    run("strike ", [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    run("up ", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run("down ", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run("red ", [](QTextCharFormat &f) { f.setForeground(QColor(200, 10, 20)); });
    run("marked ", [](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); });
    run("caps ", [](QTextCharFormat &f) { f.setFontCapitalization(QFont::AllUppercase); });
    run("small ", [](QTextCharFormat &f) { f.setFontCapitalization(QFont::SmallCaps); });
    // A property of this program's own rich text, not a Qt one; the round trip must keep it on
    // this word like any built-in attribute.
    run("kept ", [](QTextCharFormat &f) { f.setProperty(RichText::ProtectedProperty, true); });
    // A fractional size: RTF gives sizes in half-points, so 27.5 points is written as 55 and must
    // come back as 27.5, not rounded.
    run("big ", [](QTextCharFormat &f) { f.setFontPointSize(27.5); });
    run("mono ",
        [](QTextCharFormat &f) { f.setProperty(QTextFormat::FontFamilies, QStringList("Courier New")); });
    // Braces and the semicolon are RTF syntax, and in the font table a semicolon ends a font name.
    // Here they appear both in the text and in a family name that also has a non-ASCII letter.
    run("named {brace}; ", [](QTextCharFormat &f) {
        f.setProperty(QTextFormat::FontFamilies, QStringList(QString::fromUtf8("Sémi;Font")));
    });
    // The href holds double quotes, which must survive being written inside the link and read back
    // unchanged.
    run("link", [](QTextCharFormat &f) {
        f.setAnchor(true);
        f.setAnchorHref("https://example.org/?q=\"x\"");
    });
    // Replaces the whole format with an empty one, so the last run has no family, size or other
    // property of its own.
    run(" unformatted", [](QTextCharFormat &f) { f = QTextCharFormat(); });
}

void ParagraphFormats(QTextDocument &D)
{
    QTextCursor c(&D);
    const QTextCharFormat font = Font("Georgia", 12);
    // first marks the opening paragraph. A new document already holds one empty block, so that
    // call sets its format instead of inserting a block, which would leave an empty paragraph at
    // the top.
    auto paragraph = [&](const QString &text, const std::function<void(QTextBlockFormat &)> &change,
                         bool first = false) {
        QTextBlockFormat f;
        change(f);
        if (first)
            c.setBlockFormat(f);
        else
            c.insertBlock(f);
        c.insertText(text, font);
    };
    paragraph(
        "centred", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignHCenter); }, true);
    paragraph("right", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignRight); });
    paragraph("justified", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignJustify); });
    paragraph("indented", [](QTextBlockFormat &f) {
        f.setLeftMargin(48);
        f.setRightMargin(24);
        f.setTextIndent(-12);
    });
    paragraph("spaced", [](QTextBlockFormat &f) {
        f.setTopMargin(16);
        f.setBottomMargin(8);
    });
    paragraph("one and a half",
        [](QTextBlockFormat &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
    // Fixed and minimum heights are both used. In RTF the two modes differ only by the sign of the
    // line-spacing value, so a sign mix-up would swap them.
    paragraph("exactly", [](QTextBlockFormat &f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); });
    paragraph("at least", [](QTextBlockFormat &f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); });
    // The text holds real tab characters, and the three stops differ in both position and kind.
    paragraph("tabs\tand\tmore", [](QTextBlockFormat &f) {
        f.setTabPositions({QTextOption::Tab(48, QTextOption::LeftTab),
            QTextOption::Tab(192, QTextOption::RightTab), QTextOption::Tab(240, QTextOption::CenterTab)});
    });
    paragraph(
        "new page", [](QTextBlockFormat &f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); });
    paragraph("", [](QTextBlockFormat &) {});
    paragraph("after an empty one", [](QTextBlockFormat &) {});
}

// Covers each way text must be encoded: characters in code page 1252 (the euro sign, ÿ, ß);
// characters outside it but within 16 bits (Greek, Japanese); a character beyond 16 bits that
// needs a surrogate pair (the emoji); RTF's own special characters (backslash, braces, tab); and
// the no-break space, soft hyphen and non-breaking hyphen, for which RTF has control words.
void Unicode(QTextDocument &D)
{
    QTextCursor c(&D);
    c.insertText(QString::fromUtf8("Ελληνικά, 日本語, emoji 😀, € ÿ ß, no\u00A0break, soft\u00ADhyphen, "
                                   "non\u2011breaking, tab\there, back\\slash {braces}"),
        Font("Arial", 10));
    c.insertText(QString(QChar(QChar::LineSeparator)) + "after a line break", Font("Arial", 10));
}

void Lists(QTextDocument &D)
{
    QTextCursor c(&D);
    const QTextCharFormat font = Font("Arial", 10);
    c.insertText("intro", font);
    // Adds one paragraph to the list held in the referenced pointer. While that pointer is null,
    // the paragraph starts a new list of the given style and indent, and the pointer keeps it, so
    // later calls with the same variable join that list.
    auto item = [&](const QString &text, QTextList *&list, QTextListFormat::Style style, int indent) {
        // insertBlock without a format copies the previous block's format, list membership
        // included. The branch below then moves the block into the list it belongs to.
        c.insertBlock();
        c.insertText(text, font);
        if (list) {
            list->add(c.block());
        } else {
            QTextListFormat f;
            f.setStyle(style);
            f.setIndent(indent);
            list = c.createList(f);
        }
    };
    QTextList *discs = nullptr, *circles = nullptr, *squares = nullptr, *numbers = nullptr,
              *letters = nullptr, *romans = nullptr, *again = nullptr, *upper = nullptr,
              *lowerRoman = nullptr;
    // The lists are interleaved. After the circle and square items at indents 2 and 3, the second
    // disc item returns to the first list, which then holds two items with other lists between
    // them; the decimal list does the same around its letter and roman items.
    item("disc one", discs, QTextListFormat::ListDisc, 1);
    item("circle", circles, QTextListFormat::ListCircle, 2);
    item("square", squares, QTextListFormat::ListSquare, 3);
    item("disc two", discs, QTextListFormat::ListDisc, 1);
    item("number one", numbers, QTextListFormat::ListDecimal, 1);
    item("letter", letters, QTextListFormat::ListLowerAlpha, 2);
    item("roman", romans, QTextListFormat::ListUpperRoman, 3);
    item("number two", numbers, QTextListFormat::ListDecimal, 1);
    // An explicit empty block format takes this paragraph out of every list.
    c.insertBlock(QTextBlockFormat());
    c.insertText("between", font);
    // again is a fresh pointer, so this decimal list is new and its numbering starts at 1 instead
    // of continuing the earlier decimal list at 3.
    item("a new list", again, QTextListFormat::ListDecimal, 1);
    item("upper", upper, QTextListFormat::ListUpperAlpha, 1);
    item("lower roman", lowerRoman, QTextListFormat::ListLowerRoman, 1);
}

void Tables(QTextDocument &D)
{
    QTextCursor c(&D);
    const QTextCharFormat font = Font("Arial", 10);
    c.insertText("before", font);
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setCellPadding(4);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
        QTextLength(QTextLength::FixedLength, 60), QTextLength(QTextLength::FixedLength, 80)});
    QTextTable *t = c.insertTable(3, 3, tf);
    // Cells are filled before the merges below. Cells (0,1) and (2,0) stay empty, so no text has
    // to be combined when they are merged away.
    auto put = [&](int r, int col, const QString &text) {
        t->cellAt(r, col).firstCursorPosition().insertText(text, font);
    };
    put(0, 0, "wide");
    put(0, 2, "c");
    put(1, 0, "tall");
    put(1, 1, "e");
    put(1, 2, "f");
    put(2, 1, "h");
    QTextCursor two = t->cellAt(2, 2).firstCursorPosition();
    two.insertText("first", font);
    two.insertBlock();
    two.insertText("second", font);
    // Row 0, columns 0 and 1 become one cell holding wide; rows 1 and 2 of column 0 become one
    // cell holding tall.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(1, 0, 2, 1);
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(220, 230, 240));
    t->cellAt(1, 2).setFormat(shaded);
    // After insertTable the cursor stands in the first cell; moving to the end puts after in the
    // block that follows the table.
    c.movePosition(QTextCursor::End);
    c.insertText("after", font);
}

// A table as the first thing in the document, with no border and its second cell left empty.
void TableFirst(QTextDocument &D)
{
    QTextCursor c(&D);
    QTextTableFormat tf;
    tf.setBorder(0);
    QTextTable *t = c.insertTable(1, 2, tf);
    t->cellAt(0, 0).firstCursorPosition().insertText("only", Font("Arial", 10));
}

void Pictures(QTextDocument &D)
{
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixelColor(1, 1, QColor(250, 0, 0));
    // The image lives as a document resource under this name, and the image formats below refer to
    // it by that name only.
    D.addResource(QTextDocument::ImageResource, QUrl("mem:picture"), picture);
    QTextCursor c(&D);
    c.insertText("a picture ", Font("Arial", 10));
    QTextImageFormat image;
    image.setName("mem:picture");
    // 60 by 40 is ten times the image's 6 by 4. The same format is inserted twice, so two
    // references share one resource; the third image below has no size and shows at 6 by 4.
    image.setWidth(60);
    image.setHeight(40);
    c.insertImage(image);
    c.insertImage(image);
    c.insertText(" and one at its own size ", Font("Arial", 10));
    QTextImageFormat natural;
    natural.setName("mem:picture");
    c.insertImage(natural);
}

void Empty(QTextDocument &) { }

// Leaves four blocks: the document's first block, still empty, then middle, then two empty ones.
// This covers empty paragraphs at both ends.
void EmptyParagraphs(QTextDocument &D)
{
    QTextCursor c(&D);
    c.insertBlock();
    c.insertText("middle", Font("Arial", 10));
    c.insertBlock();
    c.insertBlock();
}

// Brings in formats as Qt's HTML import sets them, among them a heading, a list nested in a list
// item, a cell spanning two columns, a cell background and a right-aligned paragraph.
void FromHtml(QTextDocument &D)
{
    D.setHtml("<h1>Title</h1><p>Some <b>bold</b>, <i>italic</i> and <a href='https://example.net'>linked</a> "
              "text.</p>"
              "<ul><li>one</li><li>two<ol><li>nested</li></ol></li></ul>"
              "<table border='1' cellpadding='3'><tr><td>a</td><td bgcolor='#ffeecc'>b</td></tr>"
              "<tr><td colspan='2'>both</td></tr></table><p align='right'>end</p>");
}

} // namespace

class tst_TRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void picturesKeepTheirBytes();
    void writesSevenBitRtf();
    void readsBackWhatOthersWrote_data();
    void readsBackWhatOthersWrote();
};

void tst_TRtfWriter::roundTrip_data()
{
    QTest::addColumn<TBuild>("build");
    QTest::newRow("character formats") << TBuild(CharacterFormats);
    QTest::newRow("paragraph formats") << TBuild(ParagraphFormats);
    QTest::newRow("unicode") << TBuild(Unicode);
    QTest::newRow("lists") << TBuild(Lists);
    QTest::newRow("tables") << TBuild(Tables);
    QTest::newRow("a table first") << TBuild(TableFirst);
    QTest::newRow("pictures") << TBuild(Pictures);
    QTest::newRow("empty document") << TBuild(Empty);
    QTest::newRow("empty paragraphs") << TBuild(EmptyParagraphs);
    QTest::newRow("a document from HTML") << TBuild(FromHtml);
}

void tst_TRtfWriter::roundTrip()
{
    QFETCH(TBuild, build);
    QTextDocument original;
    original.setDefaultFont(QFont("DejaVu Sans", 10));
    build(original);
    const QByteArray rtf = TRtfWriter::Write(&original);
    QTextDocument copy;
    // The copy starts from another default font, so what the comparison sees cannot come from a
    // default both documents share.
    copy.setDefaultFont(QFont("Some Other Font", 15));
    TRtfReader::Read(rtf, &copy);
    // FirstDifference gives an empty string when the dumps match. Otherwise it gives a
    // description, which QVERIFY2 shows as the failure message.
    const QString difference
        = RichTextDump::FirstDifference(RichTextDump::Dump(&copy), RichTextDump::Dump(&original));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // From then on the RTF stays the same, generation after generation.
    const QByteArray second = TRtfWriter::Write(&copy);
    // third takes copy's default font, so only the write and the read lie between second and the
    // output checked below. The first output, rtf, is never compared with second.
    QTextDocument third;
    third.setDefaultFont(copy.defaultFont());
    TRtfReader::Read(second, &third);
    // The bytes are compared as Latin-1 strings so a failure prints readable text. Since the
    // output is expected to be 7-bit, the conversion loses nothing.
    QCOMPARE(QString::fromLatin1(TRtfWriter::Write(&third)), QString::fromLatin1(second));
}

void tst_TRtfWriter::picturesKeepTheirBytes()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    const QByteArray jpeg = Encode(image, "jpeg");
    QTextDocument doc;
    // Hand-built RTF: a picture group marked as JPEG, with a goal width and height of 480 twips
    // each (a third of an inch at 1440 twips per inch), and the bytes given as lowercase hex from
    // toHex.
    TRtfReader::Read("{\\rtf1 {\\pict\\jpegblip\\picwgoal480\\pichgoal480 " + jpeg.toHex() + "}}", &doc);
    const QByteArray rtf = TRtfWriter::Write(&doc);
    QVERIFY(rtf.contains("\\jpegblip"));
    // rtf is const, so the newlines are removed from a copy, which lets the writer wrap its hex
    // over lines. The search is case-sensitive: the same bytes must come out, in lowercase hex,
    // without being encoded again.
    QVERIFY(QByteArray(rtf).replace('\n', "").contains(jpeg.toHex()));
    QVERIFY(rtf.contains("\\picwgoal480\\pichgoal480"));
}

void tst_TRtfWriter::writesSevenBitRtf()
{
    QTextDocument doc;
    // Both builders open their cursor at position 0, so the list paragraphs go in ahead of the
    // Unicode text. This test looks only at the bytes written.
    Unicode(doc);
    Lists(doc);
    const QByteArray rtf = TRtfWriter::Write(&doc);
    // The header must declare code page 1252, the page in which \' escapes are read.
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    int depth = 0;
    bool escaped = false;
    // Every byte must be below 0x80. The byte after a backslash is skipped, so escaped braces and
    // backslashes are not counted. Depth never drops below zero and ends at zero, so every group
    // opened is closed.
    for (char c : rtf) {
        QVERIFY2(uchar(c) < 0x80, "only 7-bit bytes");
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\')
            escaped = true;
        else if (c == '{')
            ++depth;
        else if (c == '}')
            QVERIFY(--depth >= 0);
    }
    QCOMPARE(depth, 0);
    // Windows-1252 characters as escapes, others as Unicode with a fallback.
    QVERIFY(rtf.contains("\\'80"));
    QVERIFY(rtf.contains("\\u26085?"));
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?"));
    // Readers that know no lists still see the marks.
    QVERIFY(rtf.contains("{\\listtext\\plain 2.\\tab}"));
}

void tst_TRtfWriter::readsBackWhatOthersWrote_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("WordPad style") << "wordpad-style.rtf";
    QTest::newRow("Word style") << "word-style.rtf";
}

// Reads a file from the test data directory, writes it, reads that output again and compares the
// two reads. The file's own bytes are never compared, so it may use constructs the writer never
// emits.
void tst_TRtfWriter::readsBackWhatOthersWrote()
{
    QFETCH(QString, file);
    QFile f(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument read;
    TRtfReader::Read(f.readAll(), &read);
    QTextDocument again;
    TRtfReader::Read(TRtfWriter::Write(&read), &again);
    const QString difference
        = RichTextDump::FirstDifference(RichTextDump::Dump(&again), RichTextDump::Dump(&read));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// QTEST_MAIN supplies main. The moc include below is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(tst_TRtfWriter)
#include "tst_TRtfWriter.moc"
