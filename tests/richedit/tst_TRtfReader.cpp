// The RTF reader: a table of small documents for each thing it reads, and the damaged input
// it must load what it can of without crashing, hanging or growing without bound.

#include "RichTextDump.h"
#include "richedit/RtfReader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <future>

namespace {

// A document with two fonts and three colours, around Body; a body that is a whole document
// already is taken as it is.
QByteArray Doc(const QByteArray &Body)
{
    // Colour entry 0 is empty (automatic), 1 is red, 2 blue and 3 green at 128. So \cf2,
    // \highlight1 and \chcbpat3 in the rows below pick those colours.
    if (Body.startsWith("{\\rtf"))
        return Body;
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\n"
        + Body + "}";
}

// Paragraphs are joined with \n in the plain text.
QString Text(const QTextDocument &D)
{
    return D.toPlainText();
}

// Lowercase hex, the form in which a \pict group carries its data as text.
QByteArray Hex(const QByteArray &Bytes)
{
    return Bytes.toHex();
}

// A W by H image filled with Color and encoded in Format, PNG by default or "jpeg" for the lossy
// case.
QByteArray Png(int W, int H, QColor Color, const char *Format = "png")
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

// A 24-bit device-independent bitmap, bottom-up, as a \dibitmap holds it.
QByteArray Dib(int W, int H, QColor Color)
{
    QByteArray dib;
    auto u32 = [&](quint32 v) {
        for (int s = 0; s < 32; s += 8)
            dib.append(char((v >> s) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        dib.append(char(v & 0xFF));
        dib.append(char(v >> 8));
    };
    // Each row of 3-byte pixels is padded to a multiple of 4 bytes: W = 3 gives (72 + 31) / 32 = 3
    // words, so 12 bytes, of which 9 are pixels and 3 padding.
    const int stride = ((W * 24 + 31) / 32) * 4;
    // The header holds its own size of 40, the width, a positive height (rows bottom-up), 1 plane,
    // 24 bits, no compression, the size of the pixel data, 2835 pixels per metre both ways and
    // zero colour counts, all little-endian.
    u32(40);
    u32(quint32(W));
    u32(quint32(H));
    u16(1);
    u16(24);
    u32(0);
    u32(quint32(stride * H));
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < H; ++y) {
        QByteArray row;
        for (int x = 0; x < W; ++x)
            row.append(char(Color.blue())).append(char(Color.green())).append(char(Color.red()));
        row.resize(stride, '\0');
        dib.append(row);
    }
    return dib;
}

QTextCharFormat FormatAt(const QTextDocument &D, int Pos)
{
    // QTextCursor takes a non-const document; the cursor only reads. Pos + 1 reads the character
    // at Pos, because charFormat is that of the character before the cursor.
    QTextCursor c(const_cast<QTextDocument *>(&D));
    c.setPosition(Pos + 1);
    return c.charFormat();
}

QList<QTextImageFormat> Images(const QTextDocument &D)
{
    QList<QTextImageFormat> images;
    // Adds one entry per image character, so a fragment of three image characters adds three.
    for (QTextBlock b = D.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    images << it.fragment().charFormat().toImageFormat();
    return images;
}

QImage ImageOf(const QTextDocument &D, const QTextImageFormat &F)
{
    // Looks the picture up by the name in its image format, as the reader stored it.
    return D.resource(QTextDocument::ImageResource, QUrl(F.name())).value<QImage>();
}

} // namespace

// Each slot reads into a new QTextDocument. Most are data-driven, with one row for each case.
class tst_TRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void characterFormats_data();
    void characterFormats();
    void characters_data();
    void characters();
    void paragraphs_data();
    void paragraphs();
    void lists_data();
    void lists();
    void tables_data();
    void tables();
    void pictures_data();
    void pictures();
    void picturesAheadBelongToTheirBytes();
    void destinations_data();
    void destinations();
    void hyperlinkKeepsItsAddress();
    void damagedInput_data();
    void damagedInput();
    void deepNestingStaysBounded();
    void notRichText();
    void insertContinuesTheCursorsParagraph();
    void documentsOfOtherWordProcessors_data();
    void documentsOfOtherWordProcessors();
};

// [SECTION] Character formats

void tst_TRtfReader::characterFormats_data()
{
    // Each row gives an RTF body for Doc, the expected plain text, a position, and the CharFormat
    // dump expected at that position.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("format");

    QTest::newRow("plain text in the default font") << QByteArray("Hello") << "Hello" << 0 << "Arial 12pt";
    QTest::newRow("bold in its group") << QByteArray("a{\\b b}c") << "abc" << 1 << "Arial 12pt b";
    QTest::newRow("bold ends with its group") << QByteArray("a{\\b b}c") << "abc" << 2 << "Arial 12pt";
    QTest::newRow("toggle off with 0") << QByteArray("\\b x\\b0 y") << "xy" << 1 << "Arial 12pt";
    QTest::newRow("italic") << QByteArray("\\i x") << "x" << 0 << "Arial 12pt i";
    QTest::newRow("underline") << QByteArray("\\ul x") << "x" << 0 << "Arial 12pt u1";
    QTest::newRow("dotted underline") << QByteArray("\\uld x") << "x" << 0 << "Arial 12pt u3";
    QTest::newRow("wave underline") << QByteArray("\\ulwave x") << "x" << 0 << "Arial 12pt u6";
    QTest::newRow("underline off") << QByteArray("\\ul a\\ulnone b") << "ab" << 1 << "Arial 12pt";
    QTest::newRow("strike") << QByteArray("\\strike x") << "x" << 0 << "Arial 12pt s";
    QTest::newRow("superscript") << QByteArray("\\super x") << "x" << 0 << "Arial 12pt sup";
    QTest::newRow("subscript") << QByteArray("\\sub x") << "x" << 0 << "Arial 12pt sub";
    QTest::newRow("raised by \\up") << QByteArray("\\up6 x") << "x" << 0 << "Arial 12pt sup";
    QTest::newRow("nosupersub") << QByteArray("\\super a\\nosupersub b") << "ab" << 1 << "Arial 12pt";
    QTest::newRow("font from the table") << QByteArray("\\f1 x") << "x" << 0 << "Courier New 12pt";
    // \fs counts half points: 41 gives 20.5pt.
    QTest::newRow("size in half points") << QByteArray("\\fs41 x") << "x" << 0 << "Arial 20.5pt";
    QTest::newRow("colour") << QByteArray("\\cf1 x") << "x" << 0 << "Arial 12pt fg#ff0000";
    // \cf0 picks the empty entry, automatic, so b has no colour.
    QTest::newRow("automatic colour") << QByteArray("\\cf1 a\\cf0 b") << "ab" << 1 << "Arial 12pt";
    QTest::newRow("highlight") << QByteArray("\\highlight2 x") << "x" << 0 << "Arial 12pt bg#0000ff";
    QTest::newRow("shading") << QByteArray("\\chcbpat3 x") << "x" << 0 << "Arial 12pt bg#008000";
    // Indexes past the colour table or missing from the font table leave the default colour and
    // font.
    QTest::newRow("colour past the table") << QByteArray("\\cf99 x") << "x" << 0 << "Arial 12pt";
    QTest::newRow("font not in the table") << QByteArray("\\f99 x") << "x" << 0 << "Arial 12pt";
    QTest::newRow("plain resets") << QByteArray("\\b\\i\\fs40\\cf1 a\\plain b") << "ab" << 1 << "Arial 12pt";
    QTest::newRow("all caps") << QByteArray("\\caps x") << "x" << 0 << "Arial 12pt caps";
    QTest::newRow("small caps") << QByteArray("\\scaps x") << "x" << 0 << "Arial 12pt scaps";
    QTest::newRow("protected") << QByteArray("\\protect x") << "x" << 0 << "Arial 12pt prot";
    // Hidden text (\v) is left out of the document.
    QTest::newRow("hidden text is left out") << QByteArray("a{\\v hidden}b") << "ab" << 1 << "Arial 12pt";
    // \deff1 makes the second font the default. The row is a whole document, so Doc passes it
    // unchanged.
    QTest::newRow("default font of the document")
        << QByteArray("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Georgia;}}x}") << "x" << 0
        << "Georgia 12pt";
    // Font table entries without braces, each ended by a semicolon.
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\froman Times;\\f1\\fswiss Helvetica;}\\f1 x}") << "x" << 0
        << "Helvetica 12pt";
    QTest::newRow("everything at once") << QByteArray("{\\f1\\fs28\\b\\i\\ul\\strike\\cf2\\highlight1 x}")
                                        << "x" << 0 << "Courier New 14pt b i u1 s fg#0000ff bg#ff0000";
}

void tst_TRtfReader::characterFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(QString, format);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(Text(doc), text);
    QCOMPARE(RichTextDump::CharFormat(&doc, FormatAt(doc, pos)), format);
}

// [SECTION] Characters and code pages

void tst_TRtfReader::characters_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Each row gives an RTF body and the plain text it must read as.
    QTest::newRow("tab") << QByteArray("a\\tab b") << "a\tb";
    QTest::newRow("line break") << QByteArray("a\\line b") << QString("a\nb");
    // Plain text shows the no-break space as a space.
    QTest::newRow("no-break space") << QByteArray("a\\~b") << "a b";
    QTest::newRow("escaped braces and backslash") << QByteArray("\\{\\}\\\\") << "{}\\";
    QTest::newRow("typographic symbols")
        << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote")
        << QString::fromUtf8("—–•‘’“”");
    QTest::newRow("windows-1252 escapes") << QByteArray("caf\\'e9 \\'80") << QString::fromUtf8("café €");
    QTest::newRow("8-bit bytes in the text") << QByteArray("caf\xe9") << QString::fromUtf8("café");
    QTest::newRow("unicode with a fallback") << QByteArray("\\uc1\\u945?\\u946?") << QString::fromUtf8("αβ");
    QTest::newRow("unicode without fallback")
        << QByteArray("\\uc0\\u945\\u946 x") << QString::fromUtf8("αβx");
    QTest::newRow("fallback of two escapes")
        << QByteArray("\\uc2\\u945\\'3f\\'3fx") << QString::fromUtf8("αx");
    QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << QString::fromUtf8("😀");
    QTest::newRow("document code page 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
        << QString::fromUtf8("Привет");
    // A font's \fcharset sets the code page for escapes written in that font.
    QTest::newRow("font character set 204")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}")
        << QString::fromUtf8("При");
    // In a double-byte code page, two escapes make one character.
    QTest::newRow("double-byte code page 932")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}") << QString::fromUtf8("あい");
    QTest::newRow("font code page") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1253 X;}}\\f0 \\'e1}")
                                    << QString::fromUtf8("α");
    QTest::newRow("Macintosh text") << QByteArray("{\\rtf1\\mac caf\\'8e}") << QString::fromUtf8("café");
    QTest::newRow("unknown code page reads as windows-1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 caf\\'e9}") << QString::fromUtf8("café");
    QTest::newRow("symbol font bullet")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'b7}") << QString::fromUtf8("•");
    QTest::newRow("control characters are dropped") << QByteArray("a\\u10?\\u13?\\'00b") << "ab";
    // Raw line breaks in the file are not text, but a backslash before a line feed is a paragraph
    // mark.
    QTest::newRow("line feeds in the file are not text") << QByteArray("a\r\nb") << "ab";
    QTest::newRow("a backslash before a line feed is a paragraph") << QByteArray("a\\\nb") << "a\nb";
}

void tst_TRtfReader::characters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(Text(doc), text);
}

// [SECTION] Paragraphs

void tst_TRtfReader::paragraphs_data()
{
    // Each row gives an RTF body and the whole dump of the document it must read as.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("dump");

    QTest::newRow("alignment") << QByteArray("\\qc a\\par\\pard\\qr b\\par\\pard\\qj c\\par\\pard d")
                               << QStringList {"P[c]{Arial 12pt}a", "P[r]{Arial 12pt}b", "P[j]{Arial 12pt}c",
                                      "P[l]{Arial 12pt}d"};
    // Paragraph properties carry over each \par until \pard resets them.
    QTest::newRow("properties last until \\pard")
        << QByteArray("\\qc a\\par b\\par\\pard c")
        << QStringList {"P[c]{Arial 12pt}a", "P[c]{Arial 12pt}b", "P[l]{Arial 12pt}c"};
    // The dump shows twips divided by 15: 720 gives 48, -360 gives -24 and 360 gives 24.
    QTest::newRow("indents in twips")
        << QByteArray("\\li720\\ri360\\fi-360 a") << QStringList {"P[l li=48 fi=-24 ri=24]{Arial 12pt}a"};
    QTest::newRow("spacing") << QByteArray("\\sb240\\sa120 a")
                             << QStringList {"P[l sb=16 sa=8]{Arial 12pt}a"};
    // \slmult1 makes \sl a multiple of single spacing, 240 twips: 360 / 240 = 150%, proportional
    // type 1.
    QTest::newRow("line spacing, multiple")
        << QByteArray("\\sl360\\slmult1 a") << QStringList {"P[l lh=1:150]{Arial 12pt}a"};
    // A negative \sl means exactly that height: 300 / 15 = 20, fixed type 2. A positive \sl
    // without \slmult1, in the next row, means at least that height, type 3.
    QTest::newRow("line spacing, exact")
        << QByteArray("\\sl-300\\slmult0 a") << QStringList {"P[l lh=2:20]{Arial 12pt}a"};
    QTest::newRow("line spacing, at least")
        << QByteArray("\\sl300 a") << QStringList {"P[l lh=3:20]{Arial 12pt}a"};
    // \tqr makes the next stop right-aligned (type 1) at 2880 / 15 = 192; the first stop is
    // left-aligned (type 0) at 48.
    QTest::newRow("tab stops") << QByteArray("\\tx720\\tqr\\tx2880 a")
                               << QStringList {"P[l tab=0:48 tab=1:192]{Arial 12pt}a"};
    // \page puts the break on the paragraph after it.
    QTest::newRow("page break") << QByteArray("a\\page b")
                                << QStringList {"P[l]{Arial 12pt}a", "P[l break]{Arial 12pt}b"};
    QTest::newRow("page break before") << QByteArray("\\pagebb a") << QStringList {"P[l break]{Arial 12pt}a"};
    QTest::newRow("a last paragraph mark adds no paragraph")
        << QByteArray("a\\par b\\par") << QStringList {"P[l]{Arial 12pt}a", "P[l]{Arial 12pt}b"};
    QTest::newRow("an empty last paragraph")
        << QByteArray("a\\par\\par") << QStringList {"P[l]{Arial 12pt}a", "P[l]"};
    QTest::newRow("section ends a paragraph")
        << QByteArray("a\\sect b") << QStringList {"P[l]{Arial 12pt}a", "P[l]{Arial 12pt}b"};
    // The closing brace restores the paragraph properties the group changed, so "b" is
    // left-aligned again.
    QTest::newRow("properties of a group's paragraph")
        << QByteArray("{\\qc a\\par}b") << QStringList {"P[c]{Arial 12pt}a", "P[l]{Arial 12pt}b"};
}

void tst_TRtfReader::paragraphs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, dump);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(RichTextDump::Dump(&doc), dump);
}

// [SECTION] Lists

void tst_TRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("dump");

    // List 7 has two bullet levels with indents and list 8 has two numbered levels. Override \ls1
    // points at list 7 and \ls2 at list 8.
    const QByteArray table
        = "{\\*\\listtable"
          "{\\list\\listtemplateid7{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}\\fi-360\\li720}"
          "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9642 ?;}\\fi-360\\li1440}\\listid7}"
          "{\\list\\listtemplateid8{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
          "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid8}}"
          "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
          "{\\listoverride\\listid8\\listoverridecount0\\ls2}}";
    // The \listtext groups hold the drawn bullet and add nothing to the text. Level 0 of list 7
    // reads as a disc (-1).
    QTest::newRow("bullets from the list table")
        << table + "\\pard\\ls1\\ilvl0{\\listtext\\'b7\\tab}one\\par{\\listtext\\'b7\\tab}two\\par"
        << QStringList {"P[l list=-1/1]{Arial 12pt}one", "P[l list=-1/1]{Arial 12pt}two"};
    QTest::newRow("a second level of squares")
        << table + "\\pard\\ls1\\ilvl1 sub\\par" << QStringList {"P[l list=-3/2]{Arial 12pt}sub"};
    // Numbering goes on past a paragraph outside the list: #1, then #2.
    QTest::newRow("numbers continue past another paragraph")
        << table + "\\pard\\ls2 one\\par\\pard between\\par\\pard\\ls2 two\\par"
        << QStringList {"P[l list=-4/1#1]{Arial 12pt}one", "P[l]{Arial 12pt}between",
               "P[l list=-4/1#2]{Arial 12pt}two"};
    QTest::newRow("lower letters on the second level")
        << table + "\\pard\\ls2\\ilvl1 a\\par" << QStringList {"P[l list=-5/2#1]{Arial 12pt}a"};
    // \ls3 has no override and no list table, and still gives a bullet list.
    QTest::newRow("a list number with no list table is a bullet")
        << QByteArray("\\pard\\ls3 x\\par") << QStringList {"P[l list=-1/1]{Arial 12pt}x"};
    // Older \pn paragraph numbering; \pnlvlblt gives bullets, and \pard ends the list.
    QTest::newRow("older bullets") << QByteArray(
        "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 one\\par"
        "{\\pntext\\f0\\'b7\\tab}two\\par\\pard three")
                                   << QStringList {"P[l list=-1/1]{Arial 12pt}one",
                                          "P[l list=-1/1]{Arial 12pt}two", "P[l]{Arial 12pt}three"};
    // After a paragraph without numbering, \pnucrm starts a new upper-roman list (-8) at #1.
    QTest::newRow("older numbers restart after a paragraph without")
        << QByteArray(
               "{\\*\\pn\\pnlvlbody\\pndec}a\\par b\\par\\pard c\\par{\\*\\pn\\pnlvlbody\\pnucrm}d\\par")
        << QStringList {"P[l list=-4/1#1]{Arial 12pt}a", "P[l list=-4/1#2]{Arial 12pt}b", "P[l]{Arial 12pt}c",
               "P[l list=-8/1#1]{Arial 12pt}d"};
}

void tst_TRtfReader::lists()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, dump);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(RichTextDump::Dump(&doc), dump);
}

// [SECTION] Tables

void tst_TRtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("dump");

    // The two-space indent that Table gives paragraphs inside cells.
    const QString cell = "  P[l]{Arial 12pt}";
    // A table at the start of the document still has an empty paragraph before it. The text after
    // the last \row goes into the paragraph after the table.
    QTest::newRow("two by two, then a paragraph")
        << QByteArray("\\trowd\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx1440\\cellx2880\\pard\\intbl c\\cell d\\cell\\row\\pard after")
        << QStringList {"P[l]", "T[2x2]", "cell 0,0", cell + "a", "cell 0,1", cell + "b", "cell 1,0",
               cell + "c", "cell 1,1", cell + "d", "T-end", "P[l]{Arial 12pt}after"};
    QTest::newRow("after a paragraph")
        << QByteArray("before\\par\\trowd\\cellx1440\\pard\\intbl a\\cell\\row")
        << QStringList {"P[l]{Arial 12pt}before", "T[1x1]", "cell 0,0", cell + "a", "T-end", "P[l]"};
    // \par inside a cell makes a second paragraph in the same cell.
    QTest::newRow("a cell of two paragraphs")
        << QByteArray("\\trowd\\cellx1440\\pard\\intbl a\\par b\\cell\\row")
        << QStringList {"P[l]", "T[1x1]", "cell 0,0", cell + "a", cell + "b", "T-end", "P[l]"};
    // \clmgf starts a horizontal merge and \clmrg joins the next cell to it, so the first two
    // cells become one cell spanning 1x2. The merged cell's \cell adds nothing, and "c" lands in
    // column 2.
    QTest::newRow("merged across") << QByteArray(
        "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\cellx4320\\pard\\intbl ab\\cell\\cell c\\cell\\row")
                                   << QStringList {"P[l]", "T[1x3]", "cell 0,0 span 1x2", cell + "ab",
                                          "cell 0,2", cell + "c", "T-end", "P[l]"};
    // \clvmrg joins cell 1,0 to the cell above, so 0,0 spans 2x1 and 1,0 is not listed.
    QTest::newRow("merged down") << QByteArray(
        "\\trowd\\clvmgf\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\cell\\row"
        "\\trowd\\clvmrg\\cellx1440\\cellx2880\\pard\\intbl\\cell d\\cell\\row")
                                 << QStringList {"P[l]", "T[2x2]", "cell 0,0 span 2x1", cell + "a",
                                        "cell 0,1", cell + "b", "cell 1,1", cell + "d", "T-end", "P[l]"};
    // \clcbpat1 is the red background. A 15-twip border prints as 15 / 15 = 1.
    QTest::newRow("cell background and borders") << QByteArray(
        "\\trowd\\clcbpat1\\clbrdrt\\brdrs\\brdrw15\\cellx1440\\cellx2880\\pard\\intbl a\\cell b\\cell\\row")
                                                 << QStringList {"P[l]", "T[1x2 border=1]",
                                                        "cell 0,0 bg#ff0000", cell + "a", "cell 0,1",
                                                        cell + "b", "T-end", "P[l]"};
    // Cells beyond the \cellx marks still add columns: two \cell marks give two columns.
    QTest::newRow("more cells than the row defines")
        << QByteArray("\\trowd\\cellx1440\\pard\\intbl a\\cell b\\cell\\row")
        << QStringList {"P[l]", "T[1x2]", "cell 0,0", cell + "a", "cell 0,1", cell + "b", "T-end", "P[l]"};
    // A row definition that comes after its cells still shapes the row.
    QTest::newRow("the row defined at its end")
        << QByteArray("\\pard\\intbl a\\cell b\\cell{\\trowd\\cellx1440\\cellx2880\\row}\\pard c")
        << QStringList {"P[l]", "T[1x2]", "cell 0,0", cell + "a", "cell 0,1", cell + "b", "T-end",
               "P[l]{Arial 12pt}c"};
    // The text before the mark was not in a table: it stays before it.
    QTest::newRow("a cell mark without a table opens one")
        << QByteArray("a\\cell b")
        << QStringList {
               "P[l]{Arial 12pt}a", "T[1x2]", "cell 0,0", "  P[l]", "cell 0,1", cell + "b", "T-end", "P[l]"};
    // \row with no table is dropped, and the space after it only ends the control word.
    QTest::newRow("a row mark without a table does nothing")
        << QByteArray("a\\row b") << QStringList {"P[l]{Arial 12pt}ab"};
}

void tst_TRtfReader::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, dump);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(RichTextDump::Dump(&doc), dump);
}

// [SECTION] Pictures

void tst_TRtfReader::pictures_data()
{
    // Each row gives the RTF around one picture, the size it is shown at, its pixel size, the
    // colour of its top-left pixel and how many pictures DecodePicturesAhead keeps for it.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSize>("shown"); // in pixels; empty when no picture loads
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("ahead"); // pictures DecodePicturesAhead finds

    const QByteArray png = Hex(Png(4, 3, Qt::red));
    const QByteArray jpeg = Hex(Png(8, 8, Qt::blue, "jpeg"));
    // The goal size is in twips: 600 / 15 = 40 and 450 / 15 = 30. The pixel size stays 4x3.
    QTest::newRow("PNG with its size on paper")
        << "{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\n" + png + "}" << QSize(40, 30)
        << QSize(4, 3) << QColor(Qt::red) << 1;
    QTest::newRow("PNG at its pixel size")
        << "{\\pict\\pngblip " + png + "}" << QSize(4, 3) << QSize(4, 3) << QColor(Qt::red) << 1;
    // Scaling is in percent of the goal size: 600 × 50% = 300 twips gives 20, and 450 × 200% = 900
    // twips gives 60.
    QTest::newRow("scaled") << "{\\pict\\pngblip\\picwgoal600\\pichgoal450\\picscalex50\\picscaley200 " + png
            + "}" << QSize(20, 60)
                            << QSize(4, 3) << QColor(Qt::red) << 1;
    // The \*\blipuid group is skipped, and hex split by a line break still joins into one picture.
    QTest::newRow("PNG with a nested group and split hex")
        << "{\\pict{\\*\\blipuid 0123456789abcdef}\\pngblip " + png.left(7) + "\r\n" + png.mid(7) + "}"
        << QSize(4, 3) << QSize(4, 3) << QColor(Qt::red) << 1;
    QTest::newRow("JPEG") << "{\\pict\\jpegblip " + jpeg + "}" << QSize(8, 8) << QSize(8, 8)
                          << QColor(Qt::blue) << 1;
    QTest::newRow("device-independent bitmap")
        << "{\\pict\\dibitmap0\\wbmbitspixel24 " + Hex(Dib(3, 2, Qt::green)) + "}" << QSize(3, 2)
        << QSize(3, 2) << QColor(Qt::green) << 0;
    // \bin gives the number of raw bytes that follow its delimiting space. No picture in this form
    // is decoded ahead.
    QTest::newRow("binary data") << "{\\pict\\pngblip\\bin" + QByteArray::number(Png(4, 3, Qt::red).size())
            + " " + Png(4, 3, Qt::red) + "}"
                                 << QSize(4, 3) << QSize(4, 3) << QColor(Qt::red) << 0;
    // The \shppict picture is used and the \nonshppict copy is skipped.
    QTest::newRow("the picture for new readers, not the old one")
        << "{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 0100090000}}"
        << QSize(4, 3) << QSize(4, 3) << QColor(Qt::red) << 1;
    QTest::newRow("metafiles are not shown")
        << QByteArray("{\\pict\\wmetafile8\\picw100\\pich100 010009000003}") << QSize() << QSize() << QColor()
        << 0;
    // Bytes that do not decode still count as one picture ahead, but none is shown.
    QTest::newRow("data that is not an image")
        << QByteArray("{\\pict\\pngblip 0011223344556677}") << QSize() << QSize() << QColor() << 1;
    // Hex characters 8 to 15 are the header's width field; "ffff0000" read little-endian makes the
    // width 65535, far more than the data holds, and no picture is shown.
    QTest::newRow("a bitmap header that lies about its size")
        << "{\\pict\\dibitmap0 " + Hex(Dib(3, 2, Qt::green)).replace(8, 8, "ffff0000") + "}" << QSize()
        << QSize() << QColor() << 0;
    // Only the first half of the PNG's hex.
    QTest::newRow("a truncated PNG") << "{\\pict\\pngblip " + png.left(png.size() / 2) + "}" << QSize()
                                     << QSize() << QColor() << 1;
}

// Each picture reads the same whether the reader decodes it or takes it decoded ahead on
// another thread; a picture decoded ahead is taken once, by the read of the same bytes.
void tst_TRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, shown);
    QFETCH(QSize, pixels);
    QFETCH(QColor, color);
    QFETCH(int, ahead);
    // Text on both sides checks that a picture, loaded or not, leaves the surrounding text intact.
    const QByteArray data = Doc("before " + rtf + " after");
    for (const bool decodeAhead : {false, true}) {
        // Emptied at the start of each pass, so the read without decoding ahead finds nothing left
        // from an earlier row.
        TRtfReader::ForgetPicturesAhead();
        if (decodeAhead) {
            // The pictures are decoded on another thread, and the count is read after that thread
            // has finished.
            std::async(std::launch::async, [&] { TRtfReader::DecodePicturesAhead(data); }).wait();
            QCOMPARE(TRtfReader::PicturesAhead(), ahead);
        }
        QTextDocument doc;
        TRtfReader::Read(data, &doc);
        // After the read, no picture ahead remains, whether or not one had been decoded.
        QCOMPARE(TRtfReader::PicturesAhead(), 0);
        QVERIFY(Text(doc).startsWith("before "));
        QVERIFY(Text(doc).endsWith(" after"));
        const QList<QTextImageFormat> images = Images(doc);
        if (shown.isEmpty()) {
            QCOMPARE(images.size(), 0);
            continue;
        }
        QCOMPARE(images.size(), 1);
        // The shown size is the image format's width and height, compared as QSizeF.
        QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(shown));
        const QImage image = ImageOf(doc, images[0]);
        QCOMPARE(image.size(), pixels);
        const QColor corner = image.pixelColor(0, 0);
        // JPEG is lossy: near enough.
        QVERIFY2(std::abs(corner.red() - color.red()) < 8 && std::abs(corner.green() - color.green()) < 8
                && std::abs(corner.blue() - color.blue()) < 8,
            qPrintable(corner.name()));
    }
}

// A picture decoded ahead waits for the read of its own bytes: another document's read
// leaves it, and only the latest eight are kept.
void tst_TRtfReader::picturesAheadBelongToTheirBytes()
{
    // Starts with nothing decoded ahead, then decodes one red picture.
    TRtfReader::ForgetPicturesAhead();
    TRtfReader::DecodePicturesAhead(Doc("{\\pict\\pngblip " + Hex(Png(4, 3, Qt::red)) + "}"));
    QCOMPARE(TRtfReader::PicturesAhead(), 1);
    QTextDocument other;
    // A document with other bytes, a blue picture, leaves the red picture waiting and shows its
    // own blue one.
    TRtfReader::Read(Doc("{\\pict\\pngblip " + Hex(Png(4, 3, Qt::blue)) + "}"), &other);
    QCOMPARE(TRtfReader::PicturesAhead(), 1);
    QCOMPARE(ImageOf(other, Images(other).value(0)).pixelColor(0, 0), QColor(Qt::blue));
    QByteArray many;
    // Ten pictures of different widths, and so different bytes; only eight stay decoded ahead.
    for (int i = 0; i < 10; ++i)
        many += "{\\pict\\pngblip " + Hex(Png(1 + i, 1, Qt::green)) + "}";
    TRtfReader::DecodePicturesAhead(Doc(many));
    QCOMPARE(TRtfReader::PicturesAhead(), 8);
    TRtfReader::ForgetPicturesAhead();
    QCOMPARE(TRtfReader::PicturesAhead(), 0);
}

// [SECTION] Destinations and fields

void tst_TRtfReader::destinations_data()
{
    // Each row gives an RTF body and the plain text it must read as, with the destination's own
    // text left out or shown.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // A starred destination the reader does not know is skipped whole, nested groups included.
    QTest::newRow("unknown ignorable destination")
        << QByteArray("{\\*\\unknown secret {\\b text}}visible") << "visible";
    QTest::newRow("unknown destination without a star shows its text")
        << QByteArray("{\\foo shown}") << "shown";
    QTest::newRow("document information") << QByteArray("{\\info{\\title T}{\\author A}}x") << "x";
    QTest::newRow("style sheet") << QByteArray("{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}x") << "x";
    QTest::newRow("header and footer") << QByteArray("{\\header H}{\\footer F}x") << "x";
    QTest::newRow("footnote") << QByteArray("x{\\footnote note}y") << "xy";
    QTest::newRow("bookmarks") << QByteArray("{\\*\\bkmkstart m}x{\\*\\bkmkend m}") << "x";
    // A field shows its \fldrslt, never its \fldinst.
    QTest::newRow("field result, not its instruction")
        << QByteArray("{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}") << "3";
    QTest::newRow("field instruction in groups")
        << QByteArray("{\\field{\\*\\fldinst{\\b DATE \\\\@ \"d\"}}{\\fldrslt{\\b 5}}}") << "5";
    QTest::newRow("embedded object shows its result")
        << QByteArray("{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{R}}}") << "R";
    QTest::newRow("shape shows its result")
        << QByteArray("{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv b}}}{\\shprslt S}}") << "S";
    QTest::newRow("list text is not doubled") << QByteArray("{\\listtext 1.\\tab}x") << "x";
    // After \bin3 and its space, the three braces "}}}" are data, not group ends. The fourth
    // closes the skipped group, and "x" shows.
    QTest::newRow("binary data in a skipped group") << QByteArray("{\\*\\blob \\bin3 }}}}x") << "x";
}

void tst_TRtfReader::destinations()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    TRtfReader::Read(Doc(rtf), &doc);
    QCOMPARE(Text(doc), text);
}

void tst_TRtfReader::hyperlinkKeepsItsAddress()
{
    QTextDocument doc;
    // The first HYPERLINK has its address inside a nested group. The second uses the \l switch,
    // which gives an address of "#top".
    TRtfReader::Read(Doc("see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\"}}"
                         "{\\fldrslt{\\ul\\cf2 the site}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}"
                         "{\\fldrslt up}}"),
        &doc);
    QCOMPARE(Text(doc), "see the site and up");
    // Text "see the site and up": "the site" is 4 to 11, "and" 13 to 15 and "up" 17 to 18.
    const QTextCharFormat link = FormatAt(doc, 4);
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), "https://example.org/a?b=1");
    // The link keeps the underline and the blue of its \fldrslt text.
    QCOMPARE(RichTextDump::CharFormat(&doc, link), "Arial 12pt u1 fg#0000ff href=https://example.org/a?b=1");
    QVERIFY(!FormatAt(doc, 13).isAnchor());
    QCOMPARE(FormatAt(doc, 17).anchorHref(), "#top");
}

// [SECTION] Damaged input

void tst_TRtfReader::damagedInput_data()
{
    // Unlike the other tables, these bodies are read as given, without Doc around them.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Everything after the brace that closes the document is ignored.
    QTest::newRow("closing braces too many") << QByteArray("{\\rtf1 Hello}}}} more") << "Hello";
    // Groups left open at the end still give their text.
    QTest::newRow("closing braces missing") << QByteArray("{\\rtf1 {\\b Hello {\\i world") << "Hello world";
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 Hello\\pa") << "Hello";
    QTest::newRow("truncated in an escape") << QByteArray("{\\rtf1 Hello\\'e") << "Hello";
    QTest::newRow("truncated after a backslash") << QByteArray("{\\rtf1 Hello\\") << "Hello";
    QTest::newRow("truncated in a picture")
        << QByteArray("{\\rtf1 Hello{\\pict\\pngblip 89504e470d0a") << "Hello";
    // Cut off inside the font table, the document has no text.
    QTest::newRow("truncated in the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "";
    // Numbers far too large for an int must not stop the text from loading.
    QTest::newRow("huge parameters") << QByteArray(
        "{\\rtf1 \\fs99999999999999999999999 Hello\\li-99999999999999 "
        "\\sb99999999999 \\cf4294967297 x}")
                                     << "Hellox";
    // The expected text keeps "qrstuvwxyz": the 16 letters "a" to "p" after α are skipped as
    // fallback.
    QTest::newRow("huge unicode fallback count")
        << QByteArray("{\\rtf1\\uc99999999\\u945 abcdefghijklmnopqrstuvwxyz}")
        << QString::fromUtf8("αqrstuvwxyz");
    QTest::newRow("huge unicode value") << QByteArray("{\\rtf1 \\u99999999999?x}") << "x";
    QTest::newRow("binary length past the end") << QByteArray("{\\rtf1 Hello\\bin999999999 abc") << "Hello";
    // A negative \bin length reads no bytes, and the "b" after it is text.
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("binary length past the end of a skipped group")
        << QByteArray("{\\rtf1 Hello{\\*\\x\\bin99999 }}") << "Hello";
    // A 5000-character control word is dropped, and the space after it only ends the word.
    QTest::newRow("a very long control word") << "{\\rtf1 a\\" + QByteArray(5000, 'x') + " b}"
                                              << "ab";
    QTest::newRow("a very long number") << "{\\rtf1 a\\fs" + QByteArray(100000, '9') + " b}"
                                        << "ab";
    // \' followed by non-hex gives no character, and "zz" reads as text.
    QTest::newRow("escape that is not hexadecimal") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    // The explicit length keeps the NUL in the byte array; the reader leaves it out of the text.
    QTest::newRow("NUL bytes in the text") << QByteArray("{\\rtf1 a\0b}", 11) << "ab";
    QTest::newRow("nested picture groups")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip{\\pict\\pngblip 00}11}b}") << "ab";
    QTest::newRow("list override of a missing list") << QByteArray(
        "{\\rtf1{\\*\\listoverridetable{\\listoverride"
        "\\listid5\\ls1}}\\ls1 x}") << "x";
    QTest::newRow("zero-width cells")
        << QByteArray("{\\rtf1\\trowd\\cellx0\\cellx0\\intbl a\\cell b\\cell\\row}") << "ab";
    QTest::newRow("more cells than any table has")
        << "{\\rtf1\\trowd\\intbl " + QByteArray("x\\cell ").repeated(200) + "\\row}"
        << QString("x").repeated(200);
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 in} out") << "in";
}

void tst_TRtfReader::damagedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    TRtfReader::Read(rtf, &doc);
    // What loads matters here, not how it is cut into paragraphs.
    QCOMPARE(Text(doc).remove(u'\n'), text);
}

void tst_TRtfReader::deepNestingStaysBounded()
{
    // Far deeper than the reader keeps states for; the text inside still loads in the format of
    // the deepest kept group, and the document closes cleanly when the braces balance again.
    const int depth = 200000;
    // With i == 10 the eleventh group turns bold, so "deep" is bold however deep it sits.
    QByteArray rtf = "{\\rtf1 a";
    for (int i = 0; i < depth; ++i)
        rtf += i == 10 ? "{\\b " : "{";
    rtf += "deep";
    rtf += QByteArray(depth, '}');
    rtf += "z}";
    QTextDocument doc;
    TRtfReader::Read(rtf, &doc);
    // "a" is at 0, "deep" at 1 to 4 and "z" at 5, after every brace has closed.
    QCOMPARE(Text(doc), "adeepz");
    QVERIFY(FormatAt(doc, 1).fontWeight() >= QFont::Bold);
    QVERIFY(FormatAt(doc, 5).fontWeight() < QFont::Bold);

    // Unbalanced: the braces never close.
    QByteArray open = "{\\rtf1 " + QByteArray(depth, '{') + "deep";
    // Reads into the same document: Read replaces what was there, so only "deep" is left.
    TRtfReader::Read(open, &doc);
    QCOMPARE(Text(doc), "deep");
}

void tst_TRtfReader::notRichText()
{
    QTextDocument doc;
    doc.setPlainText("kept");
    // Input that is not RTF, empty, or a cut-off header throws ERtfError and leaves the document
    // as it was.
    QVERIFY_THROWS_EXCEPTION(ERtfError, TRtfReader::Read("plain text", &doc));
    QVERIFY_THROWS_EXCEPTION(ERtfError, TRtfReader::Read("", &doc));
    QVERIFY_THROWS_EXCEPTION(ERtfError, TRtfReader::Read("{\\rt", &doc));
    QCOMPARE(doc.toPlainText(), "kept");
    // IsRtf accepts white space before the opening brace.
    QVERIFY(TRtfReader::IsRtf("\r\n  {\\rtf1}"));
}

void tst_TRtfReader::insertContinuesTheCursorsParagraph()
{
    QTextDocument doc;
    doc.setPlainText("start end");
    QTextCursor cursor(&doc);
    // The cursor sits between "start " and "end", at 6.
    cursor.setPosition(6);
    // The first RTF paragraph continues the cursor's paragraph, and the text after the last \par
    // joins the rest of it.
    TRtfReader::Insert(Doc("{\\b one}\\par two "), cursor);
    QCOMPARE(doc.toPlainText(), "start one\ntwo end");
    // The cursor ends after the inserted text: 6 + "one" (3) + the break (1) + "two " (4) = 14.
    QCOMPARE(cursor.position(), 14);
    QVERIFY(FormatAt(doc, 6).fontWeight() >= QFont::Bold);
}

// [SECTION] Documents as word processors write them

void tst_TRtfReader::documentsOfOtherWordProcessors_data()
{
    // Each row names a file in the test data folder and the dump it must read as.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("dump");

    QTest::newRow("a WordPad-style document")
        << "wordpad-style.rtf"
        << QStringList {"P[c sa=13.33]{Calibri 14pt b fg#1f497d}Shopping list",
               "P[l list=-1/1]{Calibri 11pt}Bread", "P[l list=-1/1]{Calibri 11pt}Caf\u00e9 au lait",
               "P[l]{Calibri 11pt}Call {Calibri 11pt i}M\u00fcller{Calibri 11pt} today."};
    QTest::newRow("a Word-style document")
        << "word-style.rtf"
        << QStringList {"P[l sb=8 sa=4]{Cambria 16pt b}Report",
               "P[j]{Calibri 11pt}Sales grew {Calibri 11pt b}12%{Calibri 11pt} in "
               "{Calibri 11pt u1 fg#0563c1 href=https://example.com/q3}Q3{Calibri 11pt}.",
               "P[l list=-4/1#1]{Calibri 11pt}North", "P[l list=-4/1#2]{Calibri 11pt}South", "P[l]",
               "T[2x2 border=0.33]", "cell 0,0 bg#d9d9d9", "  P[l]{Calibri 11pt b}Region",
               "cell 0,1 bg#d9d9d9", "  P[r]{Calibri 11pt b}Units", "cell 1,0", "  P[l]{Calibri 11pt}North",
               "cell 1,1", "  P[r]{Calibri 11pt}1\u00a0200", "T-end", "P[l]{Calibri 11pt}End."};
    // The truncated copy keeps everything up to where the file ends, partway through "South".
    QTest::newRow("a damaged copy of it loads what it can")
        << "word-style-truncated.rtf"
        << QStringList {"P[l sb=8 sa=4]{Cambria 16pt b}Report",
               "P[j]{Calibri 11pt}Sales grew {Calibri 11pt b}12%{Calibri 11pt} in "
               "{Calibri 11pt u1 fg#0563c1 href=https://example.com/q3}Q3{Calibri 11pt}.",
               "P[l list=-4/1#1]{Calibri 11pt}North", "P[l list=-4/1#2]{Calibri 11pt}So"};
}

void tst_TRtfReader::documentsOfOtherWordProcessors()
{
    QFETCH(QString, file);
    QFETCH(QStringList, dump);
    // The folder comes from a build definition, so the test finds its files wherever it runs.
    QFile f(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    TRtfReader::Read(f.readAll(), &doc);
    QCOMPARE(RichTextDump::Dump(&doc), dump);
}

QTEST_MAIN(tst_TRtfReader)
#include "tst_TRtfReader.moc"
