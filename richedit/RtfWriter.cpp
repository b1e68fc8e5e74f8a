/*
 * Turns a QTextDocument into RTF bytes in one pass. TWriter walks the root frame's paragraphs and
 * tables and appends them to FBody. On the way it hands out font, colour and list numbers on first
 * use. Run then writes the header, font table, colour table and list tables ahead of that body,
 * because the body's \f, \cf, \cb and \ls numbers refer to those tables. Character and paragraph
 * property strings are built once per format index and reused for every later run with that index.
 * Pictures are found in a separate resource document when one is given, else in the document
 * itself.
 */
#include "richedit/RtfWriter.h"

#include "richedit/RichTextFormat.h"
#include "richedit/RtfCodePage.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// The width of the text on a letter page with one-inch margins, for tables whose columns have
// no fixed width.
constexpr int kTextWidthTwips = 9360;

// Converts pixels to twips at 15 per pixel, which is 1440 twips per inch at 96 pixels per inch;
// 24.0 pixels gives 360, and 0.5 pixels gives 7.5, which rounds to 8.
int Twips(qreal Pixels)
{
    return qRound(Pixels * 15.0);
}

// Appends a control word with its decimal parameter and no delimiter, so a negative value keeps
// its sign: ("\\sl", -300) gives "\\sl-300". A caller that writes text next must end the word
// itself with a space or a backslash.
void AppendNumber(QByteArray &Out, const char *Word, long long Value)
{
    Out.append(Word);
    Out.append(QByteArray::number(Value));
}

// Each writer serves one Run: FBody and the font, colour and list tables only grow, so a second
// Run would write everything twice.
class TWriter
{
public:
    // With no resource document, pictures are looked up in the document being written. The reserve
    // is only a size hint: one byte per character, a quarter more for escapes, and 1024 bytes for
    // control words.
    TWriter(const QTextDocument *Document, const QTextDocument *Resources)
        : FDocument(Document)
        , FResources(Resources ? Resources : Document)
        , FDefaultFont(Document->defaultFont())
    {
        FBody.reserve(Document->characterCount() + Document->characterCount() / 4 + 1024);
    }

    QByteArray Run();

private:
    void WriteFrame(const QTextFrame *Frame, bool InTable);
    void WriteTable(const QTextTable *Table);
    void WriteBlock(const QTextBlock &Block, bool InTable, const char *Terminator);
    void WritePicture(const QTextImageFormat &Format);
    void WriteText(QStringView Text, QByteArray &Out);
    const QByteArray &CharProps(int Index, const QTextCharFormat &Format);
    const QByteArray &BlockProps(int Index, const QTextBlockFormat &Format);
    int FontIndex(const QString &Family);
    int ColorIndex(const QColor &Color);
    int ListIndex(const QTextList *List);
    QByteArray ListTable() const;

    const QTextDocument *FDocument;
    const QTextDocument *FResources;
    QFont FDefaultFont;
    QByteArray FBody;
    // Position in this list is the \f number written to the font table; FFontIndexes maps a name
    // back to it.
    QStringList FFonts;
    std::map<QString, int> FFontIndexes;
    // FColors[i] is written as colour table entry i + 1, because entry 0 is the automatic colour.
    std::vector<QColor> FColors;
    std::map<QRgb, int> FColorIndexes;
    // FLists[i] is written as list \ls i + 1 and as list id 1000 + i + 1 in ListTable.
    std::vector<const QTextList *> FLists;
    std::map<const QTextList *, int> FListIndexes;
    // Keyed by the document's format index, since every fragment that shares an index shares the
    // same format.
    std::unordered_map<int, QByteArray> FCharProps;
    std::unordered_map<int, QByteArray> FBlockProps;
};

// Registering the default family first makes it font 0, which \deff0 in the header names as the
// default font.
QByteArray TWriter::Run()
{
    FontIndex(FDefaultFont.family());
    // The body is written before the header because writing it fills the font, colour and list
    // tables that the header lists.
    WriteFrame(FDocument->rootFrame(), false);

    QByteArray out;
    out.reserve(FBody.size() + 4096);
    // ansicpg1252 names the code page of the \' escapes that WriteText writes for characters
    // outside ASCII.
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\n{\\fonttbl");
    for (int i = 0; i < FFonts.size(); ++i) {
        AppendNumber(out, "{\\f", i);
        out.append("\\fnil\\fcharset0 ");
        // A semicolon ends the name unless escaped.
        QByteArray name;
        // WriteText escapes backslashes and braces first, so the backslash that the semicolon
        // escape adds is not escaped a second time.
        WriteText(FFonts[i], name);
        name.replace(";", "\\'3b");
        out.append(name);
        out.append(";}");
    }
    // The lone semicolon is entry 0, the automatic colour, so FColors[0] lands at index 1, which
    // matches ColorIndex.
    out.append("}\n{\\colortbl ;");
    for (const QColor &c : FColors) {
        AppendNumber(out, "\\red", c.red());
        AppendNumber(out, "\\green", c.green());
        AppendNumber(out, "\\blue", c.blue());
        out.append(';');
    }
    out.append("}\n");
    out.append(ListTable());
    out.append("{\\*\\generator Corvane;}\\viewkind4\\uc1\n");
    out.append(FBody);
    // This closes the group that "{\\rtf1" opened.
    out.append("}\n");
    return out;
}

int TWriter::FontIndex(const QString &Family)
{
    // An empty family falls back to the default family, so a format without families shares entry
    // 0. Names are compared exactly: "Arial" and "arial" get separate entries.
    const QString name = Family.isEmpty() ? FDefaultFont.family() : Family;
    auto found = FFontIndexes.find(name);
    if (found != FFontIndexes.end())
        return found->second;
    FFonts.append(name);
    FFontIndexes.emplace(name, int(FFonts.size()) - 1);
    return int(FFonts.size()) - 1;
}

int TWriter::ColorIndex(const QColor &Color)
{
    // QColor::rgb() always gives an opaque value, so colours that differ only in alpha share one
    // table entry and are written without transparency.
    const QRgb rgb = Color.rgb();
    auto found = FColorIndexes.find(rgb);
    if (found != FColorIndexes.end())
        return found->second;
    FColors.push_back(QColor::fromRgb(rgb));
    // Entry 0 of the table is the automatic colour.
    FColorIndexes.emplace(rgb, int(FColors.size()));
    return int(FColors.size());
}

int TWriter::ListIndex(const QTextList *List)
{
    // Numbers start at 1, and the same QTextList pointer always gets the same number, so every
    // item of one list is written with one \ls value.
    auto found = FListIndexes.find(List);
    if (found != FListIndexes.end())
        return found->second;
    FLists.push_back(List);
    FListIndexes.emplace(List, int(FLists.size()));
    return int(FLists.size());
}

// [SECTION] Formats

const QByteArray &TWriter::CharProps(int Index, const QTextCharFormat &Format)
{
    // The returned reference stays valid while more formats are added, because an unordered_map
    // rehash moves no elements.
    auto found = FCharProps.find(Index);
    if (found != FCharProps.end())
        return found->second;
    // \plain resets all character properties, so each run states its whole format and nothing
    // carries over from the run before.
    QByteArray p("\\plain");
    const QStringList families = Format.property(QTextFormat::FontFamilies).toStringList();
    // Only the first family is written. With none, value(0) is empty and FontIndex gives the
    // default font.
    AppendNumber(p, "\\f", FontIndex(families.value(0)));
    const double points = RichText::EffectivePointSize(Format, FDefaultFont);
    // \fs counts half points: 10.5 points gives 21. The floor of 2 keeps a zero or tiny size at
    // one point.
    AppendNumber(p, "\\fs", std::max(2, int(qRound(points * 2))));
    // Weights from DemiBold up become bold; Medium and lighter are written as regular.
    if (Format.fontWeight() >= QFont::DemiBold)
        p.append("\\b");
    if (Format.fontItalic())
        p.append("\\i");
    QTextCharFormat::UnderlineStyle underline = Format.underlineStyle();
    // A format that sets only the older underline flag gets the single underline.
    if (underline == QTextCharFormat::NoUnderline && Format.fontUnderline())
        underline = QTextCharFormat::SingleUnderline;
    switch (underline) {
    case QTextCharFormat::SingleUnderline:
        p.append("\\ul");
        break;
    case QTextCharFormat::DashUnderline:
        p.append("\\uldash");
        break;
    case QTextCharFormat::DotLine:
        p.append("\\uld");
        break;
    case QTextCharFormat::DashDotLine:
        p.append("\\uldashd");
        break;
    case QTextCharFormat::DashDotDotLine:
        p.append("\\uldashdd");
        break;
    case QTextCharFormat::WaveUnderline:
        p.append("\\ulwave");
        break;
    // Other underline styles, such as the spell-check line, are not written.
    default:
        break;
    }
    if (Format.fontStrikeOut())
        p.append("\\strike");
    if (Format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p.append("\\super");
    else if (Format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p.append("\\sub");
    if (Format.hasProperty(QTextFormat::ForegroundBrush) && Format.foreground().style() != Qt::NoBrush)
        AppendNumber(p, "\\cf", ColorIndex(Format.foreground().color()));
    if (Format.hasProperty(QTextFormat::BackgroundBrush) && Format.background().style() != Qt::NoBrush) {
        // One colour index is written as \highlight, \cb and \chcbpat, three RTF words for a run's
        // background.
        const int back = ColorIndex(Format.background().color());
        AppendNumber(p, "\\highlight", back);
        AppendNumber(p, "\\cb", back);
        AppendNumber(p, "\\chcbpat", back);
    }
    if (Format.fontCapitalization() == QFont::AllUppercase)
        p.append("\\caps");
    else if (Format.fontCapitalization() == QFont::SmallCaps)
        p.append("\\scaps");
    if (Format.boolProperty(RichText::ProtectedProperty))
        p.append("\\protect");
    // The space ends the last control word so that the run's text is not read as part of it;
    // readers do not take it as text.
    p.append(' ');
    return FCharProps.emplace(Index, std::move(p)).first->second;
}

const QByteArray &TWriter::BlockProps(int Index, const QTextBlockFormat &Format)
{
    // The string is empty when every paragraph property has its default. WriteBlock's own space or
    // list group then ends \pard.
    auto found = FBlockProps.find(Index);
    if (found != FBlockProps.end())
        return found->second;
    QByteArray p;
    const Qt::Alignment align = Format.alignment();
    // AlignHCenter is tested before Justify and Right. Left alignment writes nothing, because
    // \pard has already reset to left.
    if (align & Qt::AlignHCenter)
        p.append("\\qc");
    else if (align & Qt::AlignJustify)
        p.append("\\qj");
    else if (align & Qt::AlignRight)
        p.append("\\qr");
    // Margins of zero are left out because \pard already reset them. \fi may be negative, which
    // gives a hanging first line.
    if (Format.leftMargin() != 0)
        AppendNumber(p, "\\li", Twips(Format.leftMargin()));
    if (Format.textIndent() != 0)
        AppendNumber(p, "\\fi", Twips(Format.textIndent()));
    if (Format.rightMargin() != 0)
        AppendNumber(p, "\\ri", Twips(Format.rightMargin()));
    if (Format.topMargin() != 0)
        AppendNumber(p, "\\sb", Twips(Format.topMargin()));
    if (Format.bottomMargin() != 0)
        AppendNumber(p, "\\sa", Twips(Format.bottomMargin()));
    switch (Format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A proportional height is a percentage, and 240 is single spacing under \slmult1: 150%
        // gives \sl360.
        AppendNumber(p, "\\sl", qRound(Format.lineHeight() * 240.0 / 100.0));
        p.append("\\slmult1");
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl means an exact line height: 20 pixels gives \sl-300.
        AppendNumber(p, "\\sl", -Twips(Format.lineHeight()));
        p.append("\\slmult0");
        break;
    case QTextBlockFormat::MinimumHeight:
        // A positive \sl with \slmult0 is an "at least" height.
        AppendNumber(p, "\\sl", Twips(Format.lineHeight()));
        p.append("\\slmult0");
        break;
    default:
        break;
    }
    for (const QTextOption::Tab &tab : Format.tabPositions()) {
        // The kind of tab stop must come before the \tx it applies to. Left tabs write only \tx,
        // since left is the default.
        if (tab.type == QTextOption::RightTab)
            p.append("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            p.append("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            p.append("\\tqdec");
        AppendNumber(p, "\\tx", Twips(tab.position));
    }
    // Only a break before the paragraph is written; PageBreak_AlwaysAfter is not.
    if (Format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p.append("\\pagebb");
    return FBlockProps.emplace(Index, std::move(p)).first->second;
}

// [SECTION] Text

void TWriter::WriteText(QStringView Text, QByteArray &Out)
{
    static const char hex[] = "0123456789abcdef";
    for (QChar qc : Text) {
        const char16_t c = qc.unicode();
        // Printable ASCII is copied as it is, with only the three characters that have a meaning
        // in RTF escaped.
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                Out.append('\\');
            Out.append(char(c));
            continue;
        }
        switch (c) {
        case u'\t':
            Out.append("\\tab ");
            continue;
        // U+2028, the line separator Qt uses for a manual line break, becomes \line inside the
        // paragraph.
        case 0x2028:
            Out.append("\\line ");
            continue;
        // The no-break space, soft hyphen and non-breaking hyphen have their own RTF symbols.
        case 0x00A0:
            Out.append("\\~");
            continue;
        case 0x00AD:
            Out.append("\\-");
            continue;
        case 0x2011:
            Out.append("\\_");
            continue;
        default:
            break;
        }
        // Control characters, U+FFFC (where a picture sits in the text, written by WritePicture
        // instead), the paragraph separator and these two units are dropped.
        if (c < 0x20 || c == 0xFFFC || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            continue;
        // A character that the code page has is written as a two-digit hex escape: byte 0xE9
        // becomes "\\'e9".
        if (const unsigned char ansi = RtfCodePage::ToAnsi(c)) {
            Out.append("\\'");
            Out.append(hex[ansi >> 4]);
            Out.append(hex[ansi & 15]);
            continue;
        }
        AppendNumber(Out, "\\u", c > 0x7FFF ? int(c) - 65536 : int(c));
        Out.append('?');
    }
}

// [SECTION] Structure

void TWriter::WriteFrame(const QTextFrame *Frame, bool InTable)
{
    // Children come in document order. A table is written as a table only when it is not already
    // inside one; any other frame is entered, and its paragraphs are written like the root's.
    for (auto it = Frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child); table && !InTable)
                WriteTable(table);
            else
                WriteFrame(child, InTable);
        } else if (it.currentBlock().isValid()) {
            WriteBlock(it.currentBlock(), InTable, "\\par\n");
        }
    }
}

void TWriter::WriteTable(const QTextTable *Table)
{
    const QTextTableFormat format = Table->format();
    const int rows = Table->rows();
    const int columns = Table->columns();

    // Cell boundaries in twips: fixed widths as they are, percentages of the text width, and
    // what remains shared by the columns without a width.
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // Fixed widths are converted to twips, and percentages are taken of kTextWidthTwips, each at
    // least 1 twip. Any other kind, including a column past the end of the constraint list, which
    // value() returns as variable, counts as open.
    std::vector<int> widths(size_t(columns), 0);
    int fixed = 0, open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = constraints.value(c);
        if (length.type() == QTextLength::FixedLength)
            widths[size_t(c)] = std::max(1, Twips(length.rawValue()));
        else if (length.type() == QTextLength::PercentageLength)
            widths[size_t(c)] = std::max(1, qRound(length.rawValue() * kTextWidthTwips / 100.0));
        else
            ++open;
        fixed += widths[size_t(c)];
    }
    // Open columns share what is left, at least 360 twips each. Three columns, one fixed at 100
    // pixels (1500 twips) and two open, give 3930 for each open one. If fixed widths fill the text
    // width, each open column gets 360.
    for (int c = 0; c < columns; ++c)
        if (widths[size_t(c)] == 0)
            widths[size_t(c)] = std::max(360, (kTextWidthTwips - fixed) / std::max(1, open));

    // Borders are written only for a positive width with a drawn style; a width below one twip is
    // raised to 1.
    const bool border = format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const int borderWidth = std::max(1, Twips(format.border()));
    // One row definition serves every row: \trgaph from the cell padding, the row at the left
    // edge, and centre or right alignment when the table format asks for it.
    QByteArray rowDef("\\trowd");
    AppendNumber(rowDef, "\\trgaph", Twips(format.cellPadding()));
    rowDef.append("\\trleft0");
    if (format.alignment() & Qt::AlignHCenter)
        rowDef.append("\\trqc");
    else if (format.alignment() & Qt::AlignRight)
        rowDef.append("\\trqr");

    for (int r = 0; r < rows; ++r) {
        // RTF has no table-wide cell definition, so every row repeats \trowd and lists its cell
        // definitions again.
        FBody.append(rowDef);
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = Table->cellAt(r, c);
            // A merge's top-left cell gets \clmgf for a horizontal span and \clvmgf for a vertical
            // one. A covered position gets \clvmrg when it lies below the origin and \clmrg when
            // it lies to its right. A 2x2 span at (0,0) writes \clmgf\clvmgf, \clmrg, \clvmrg, and
            // \clvmrg\clmrg.
            if (cell.row() == r && cell.column() == c) {
                if (cell.columnSpan() > 1)
                    FBody.append("\\clmgf");
                if (cell.rowSpan() > 1)
                    FBody.append("\\clvmgf");
            } else {
                if (cell.row() < r)
                    FBody.append("\\clvmrg");
                if (cell.column() < c)
                    FBody.append("\\clmrg");
            }
            // cellAt returns the spanning cell for covered positions, so these repeat the origin's
            // background.
            const QTextCharFormat cellFormat = cell.format();
            if (cellFormat.hasProperty(QTextFormat::BackgroundBrush)
                && cellFormat.background().style() != Qt::NoBrush)
                AppendNumber(FBody, "\\clcbpat", ColorIndex(cellFormat.background().color()));
            if (border)
                for (const char *side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
                    FBody.append(side);
                    AppendNumber(FBody, "\\brdrs\\brdrw", borderWidth);
                }
            // \cellx is a cell's right edge measured from the row's left, so it accumulates:
            // widths 3000 and 3000 give 3000 and 6000.
            right += widths[size_t(c)];
            AppendNumber(FBody, "\\cellx", right);
        }
        FBody.append('\n');
        // Readers pair the cell definitions with the cells in order, so every column of the row
        // gets exactly one \cell, and covered positions get an empty one.
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = Table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                FBody.append("\\pard\\intbl\\cell\n");
                continue;
            }
            std::vector<QTextBlock> blocks;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (const QTextFrame *nested = it.currentFrame()) {
                    // A table inside a cell is written as the paragraphs of its cells.
                    for (QTextBlock b = nested->firstCursorPosition().block();
                         b.isValid() && b.position() < nested->lastPosition(); b = b.next())
                        blocks.push_back(b);
                } else if (it.currentBlock().isValid()) {
                    blocks.push_back(it.currentBlock());
                }
            }
            // A cell with no paragraphs still needs its \cell to keep the count per row.
            if (blocks.empty()) {
                FBody.append("\\pard\\intbl\\cell\n");
                continue;
            }
            // Only the last paragraph ends with \cell; the ones before it end with \par within the
            // same cell.
            for (size_t i = 0; i < blocks.size(); ++i)
                WriteBlock(blocks[i], true, i + 1 == blocks.size() ? "\\cell\n" : "\\par\n");
        }
        FBody.append("\\row\n");
    }
}

void TWriter::WriteBlock(const QTextBlock &Block, bool InTable, const char *Terminator)
{
    // \pard resets paragraph properties, so each paragraph carries its own; \intbl marks
    // paragraphs that belong to a table cell.
    FBody.append("\\pard");
    if (InTable)
        FBody.append("\\intbl");
    FBody.append(BlockProps(Block.blockFormatIndex(), Block.blockFormat()));
    if (const QTextList *list = Block.textList()) {
        // Level is the list's indent minus one, clamped to the nine levels that ListTable writes:
        // indent 1 gives level 0, and indent 0 or 12 gives 0 or 8.
        const int level = std::clamp(list->format().indent() - 1, 0, 8);
        AppendNumber(FBody, "\\ls", ListIndex(list));
        AppendNumber(FBody, "\\ilvl", level);
        // Each level indents 720 twips, with a 360-twip hanging first line: level 1 gives
        // \fi-360\li1440. These come after BlockProps' indents, so a reader that applies words in
        // order ends with these values.
        AppendNumber(FBody, "\\fi-360\\li", 720 * (level + 1));
        // The item's mark as text, for readers that know no lists. The group ends the control
        // words before it, so no space follows it that would be text.
        FBody.append("{\\listtext\\plain ");
        const QTextListFormat::Style style = list->format().style();
        // All bullet styles show U+2022 here; numbered styles show Qt's item text for the block,
        // such as "3.".
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare)
            FBody.append("\\u8226?");
        else
            WriteText(list->itemText(Block), FBody);
        FBody.append("\\tab}");
    } else {
        // Without a list group, a space ends the last control word before the text.
        FBody.append(' ');
    }

    // -1 forces the first fragment to write its properties. It is reset whenever a link group
    // opens or closes, because properties set inside a group end with it.
    int lastFormat = -1;
    QString link;
    auto closeLink = [&] {
        if (!link.isEmpty()) {
            // The three braces close the \fldrslt text group, the \fldrslt group and the \field
            // group that the link opened.
            FBody.append("}}}");
            link.clear();
            lastFormat = -1;
        }
    };
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        // Pictures are always written outside hyperlink fields. One fragment can hold several
        // identical pictures, one per character, so each character gets its own \pict.
        if (format.isImageFormat()) {
            closeLink();
            const QTextImageFormat image = format.toImageFormat();
            for (int i = 0; i < fragment.length(); ++i)
                WritePicture(image);
            continue;
        }
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        // A change of target, including to or from no link, closes the open field before a new one
        // starts, so consecutive links to different addresses stay separate.
        if (href != link) {
            closeLink();
            if (!href.isEmpty()) {
                FBody.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                // Field arguments escape quotes and backslashes with a backslash.
                QString target = href;
                target.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
                // A backslash is escaped twice: once for the field argument and once for RTF.
                // "a\\b" in the address becomes four backslashes in the file.
                WriteText(target, FBody);
                FBody.append("\"}}{\\fldrslt{");
                link = href;
                lastFormat = -1;
            }
        }
        // Properties are written only when the format index changes, so consecutive fragments with
        // one format share a \plain sequence.
        if (fragment.charFormatIndex() != lastFormat) {
            lastFormat = fragment.charFormatIndex();
            FBody.append(CharProps(lastFormat, format));
        }
        WriteText(fragment.text(), FBody);
    }
    closeLink();
    // The caller chooses \par or \cell, depending on where the paragraph sits in a table cell.
    FBody.append(Terminator);
}

void TWriter::WritePicture(const QTextImageFormat &Format)
{
    // Only names with the rich-text image scheme can have encoded bytes stored beside the decoded
    // picture. That is how a picture read from RTF goes back out with the bytes it came with.
    const QUrl url(Format.name());
    QByteArray encoded;
    QImage image;
    if (url.scheme() == QLatin1String(RichText::ImageScheme))
        encoded = FResources->resource(RichText::EncodedImageResource, RichText::EncodedImageUrl(url))
                      .toByteArray();
    // PNG and JPEG are recognised by their leading signature bytes, and such bytes are written
    // unchanged.
    const bool png = encoded.startsWith("\x89PNG");
    const bool jpeg = encoded.startsWith("\xFF\xD8\xFF");
    // The decoded picture is used for the pixel size, and for re-encoding when the stored bytes
    // are not PNG or JPEG. The resource may be a QImage, a QPixmap or raw bytes.
    const QVariant resource = FResources->resource(QTextDocument::ImageResource, url);
    if (resource.userType() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    // Anything else is re-encoded as PNG from the decoded picture, or from the stored bytes when
    // no decoded picture exists. A picture that decodes from neither, or fails to encode, is left
    // out of the output.
    if (!png && !jpeg) {
        if (image.isNull() && !encoded.isEmpty())
            image.loadFromData(encoded);
        if (image.isNull())
            return;
        encoded.clear();
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image))
            return;
    }
    QSize pixels = image.size();
    // With PNG or JPEG bytes but no decoded picture, the size comes from the format's width and
    // height, at least 1 pixel each.
    if (pixels.isEmpty())
        pixels = QSize(std::max(1, qRound(Format.width())), std::max(1, qRound(Format.height())));
    // The shown size is the format's size when set, else the pixel size at 15 twips per pixel: a
    // 100x50 picture gives 1500x750.
    const int wGoal = Format.width() > 0 ? Twips(Format.width()) : pixels.width() * 15;
    const int hGoal = Format.height() > 0 ? Twips(Format.height()) : pixels.height() * 15;
    // Only bytes that began with the JPEG signature are tagged as JPEG; re-encoded pictures are
    // always PNG.
    FBody.append(jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip");
    AppendNumber(FBody, "\\picw", pixels.width());
    AppendNumber(FBody, "\\pich", pixels.height());
    AppendNumber(FBody, "\\picwgoal", wGoal);
    AppendNumber(FBody, "\\pichgoal", hGoal);
    FBody.append('\n');
    static const char hex[] = "0123456789abcdef";
    const qsizetype start = FBody.size();
    // The hex text is written straight into FBody: two characters per byte, a newline per 64
    // bytes, and one spare. 128 bytes reserve 259 and use 258. The buffer is then shrunk to the
    // real end.
    FBody.resize(start + encoded.size() * 2 + encoded.size() / 64 + 1);
    char *out = FBody.data() + start;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const uchar b = uchar(encoded[i]);
        *out++ = hex[b >> 4];
        *out++ = hex[b & 15];
        // A newline after each 64th byte keeps hex lines at 128 characters.
        if (i % 64 == 63)
            *out++ = '\n';
    }
    FBody.resize(out - FBody.data());
    FBody.append("}");
}

QByteArray TWriter::ListTable() const
{
    // Without lists, neither the list table nor the override table is written.
    if (FLists.empty())
        return {};
    QByteArray out("{\\*\\listtable\n");
    for (size_t i = 0; i < FLists.size(); ++i) {
        const QTextListFormat::Style style = FLists[i]->format().style();
        // These are RTF level number formats: 23 for a bullet, 1 and 2 for upper and lower Roman,
        // 3 and 4 for upper and lower letters. Any other style, decimal included, falls to 0.
        int nfc = 0;
        QByteArray mark;
        switch (style) {
        case QTextListFormat::ListDisc:
            nfc = 23;
            mark = "\\u8226?";
            break;
        case QTextListFormat::ListCircle:
            nfc = 23;
            mark = "\\u9702?";
            break;
        case QTextListFormat::ListSquare:
            nfc = 23;
            mark = "\\u9642?";
            break;
        case QTextListFormat::ListUpperRoman:
            nfc = 1;
            break;
        case QTextListFormat::ListLowerRoman:
            nfc = 2;
            break;
        case QTextListFormat::ListUpperAlpha:
            nfc = 3;
            break;
        case QTextListFormat::ListLowerAlpha:
            nfc = 4;
            break;
        default:
            nfc = 0;
            break;
        }
        // Ids run 1001, 1002 and so on, in ListIndex order, so the override table below can tie
        // \ls i + 1 to list id 1000 + i + 1.
        const int id = 1000 + int(i) + 1;
        AppendNumber(out, "{\\list\\listtemplateid", id);
        out.append('\n');
        // All nine levels get the same number format; only the level number in the text and the
        // indent differ.
        for (int level = 0; level < 9; ++level) {
            AppendNumber(out, "{\\listlevel\\levelnfc", nfc);
            AppendNumber(out, "\\levelnfcn", nfc);
            out.append("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0");
            if (nfc == 23) {
                // Bullet text is one character long, the mark, and has no number placeholder.
                out.append("{\\leveltext\\'01");
                out.append(mark);
                out.append(";}{\\levelnumbers;}");
            } else {
                // Numbered text is two characters: the placeholder for level N (\'0N, a single
                // digit because N < 9) and a period. \levelnumbers \'01 marks position 1 as the
                // placeholder, so level 2 gives "\\'02\\'02.".
                out.append("{\\leveltext\\'02\\'0");
                out.append(char('0' + level));
                out.append(".;}{\\levelnumbers\\'01;}");
            }
            // These indents match what WriteBlock writes on each item of the level.
            AppendNumber(out, "\\fi-360\\li", 720 * (level + 1));
            out.append("}\n");
        }
        AppendNumber(out, "{\\listname ;}\\listid", id);
        out.append("}\n");
    }
    out.append("}\n{\\*\\listoverridetable\n");
    for (size_t i = 0; i < FLists.size(); ++i) {
        AppendNumber(out, "{\\listoverride\\listid", 1000 + int(i) + 1);
        AppendNumber(out, "\\listoverridecount0\\ls", int(i) + 1);
        out.append("}\n");
    }
    out.append("}\n");
    return out;
}

} // namespace

QByteArray TRtfWriter::Write(const QTextDocument *Document, const QTextDocument *Resources)
{
    // A null document gives an empty byte array rather than an empty RTF file.
    if (!Document)
        return {};
    TWriter writer(Document, Resources);
    return writer.Run();
}
