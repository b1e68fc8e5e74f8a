/*
 * Turns a QTextDocument into a list of text lines, one per paragraph plus the head, cell labels
 * and end of each table. Dump starts at the root frame. Frame walks its children in document
 * order, handing tables to Table, other frames back to itself and each paragraph to Block. Block
 * writes the paragraph format inside P[...] and then the fragments, naming a character format
 * through CharFormat only when it changes, and printing each image character through Image. Table
 * and Frame call each other, so Frame is declared ahead of Table. FirstDifference reports the
 * first line where two dumps part.
 */
#pragma once
// A text picture of a QTextDocument: one line per paragraph with its effective formats, tables
// with their spans and cell backgrounds, pictures with their size and pixels. Two documents
// that hold the same text in the same formats give the same picture, however their formats
// are stored (a family set on the text or inherited from the document's default font), so the
// round-trip tests and the RTF fuzz target compare pictures. Shared by tests/richedit and
// fuzz/rtf.

#include "richedit/RichTextFormat.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace RichTextDump {

// Rounds to two decimals and prints without trailing zeros: 13.3333 gives qRound(1333.33) = 1333,
// then 13.33; 20.0 prints as "20" and 20.5 as "20.5".
inline QString Number(double Value)
{
    return QString::number(qRound(Value * 100) / 100.0);
}

inline QString CharFormat(const QTextDocument *Doc, const QTextCharFormat &F)
{
    QStringList p;
    const QStringList families = F.property(QTextFormat::FontFamilies).toStringList();
    // Uses the first family set on the format, or the default font's family when none is set, so
    // text that names the default family prints the same as text that inherits it.
    p << (families.value(0).isEmpty() ? Doc->defaultFont().family() : families.value(0));
    const double size = RichText::EffectivePointSize(F, Doc->defaultFont());
    // Rounded to the nearest half point before printing: 20.4 doubles to 40.8, rounds to 41 and
    // prints as "20.5pt".
    p << Number(qRound(size * 2) / 2.0) + "pt";
    // Any weight from DemiBold up prints as "b", so a 600 weight and a 700 weight give the same
    // picture.
    if (F.fontWeight() >= QFont::DemiBold)
        p << "b";
    if (F.fontItalic())
        p << "i";
    // An underline turned on only through fontUnderline, with no style, counts as a single
    // underline. The style prints as its enum number, so single prints "u1", dotted "u3" and wave
    // "u6".
    QTextCharFormat::UnderlineStyle u = F.underlineStyle();
    if (u == QTextCharFormat::NoUnderline && F.fontUnderline())
        u = QTextCharFormat::SingleUnderline;
    // The spell-check underline is left out along with no underline.
    if (u != QTextCharFormat::NoUnderline && u != QTextCharFormat::SpellCheckUnderline)
        p << "u" + QString::number(int(u));
    if (F.fontStrikeOut())
        p << "s";
    if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p << "sup";
    else if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p << "sub";
    // A colour prints only when the property is present and its brush has a style. QColor::name
    // gives #rrggbb, so any alpha is dropped.
    if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
        p << "fg" + F.foreground().color().name();
    if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush)
        p << "bg" + F.background().color().name();
    if (F.fontCapitalization() == QFont::AllUppercase)
        p << "caps";
    else if (F.fontCapitalization() == QFont::SmallCaps)
        p << "scaps";
    if (F.boolProperty(RichText::ProtectedProperty))
        p << "prot";
    // An anchor with an empty address prints nothing.
    if (F.isAnchor() && !F.anchorHref().isEmpty())
        p << "href=" + F.anchorHref();
    return p.join(' ');
}

inline QString Image(const QTextDocument *Doc, const QTextImageFormat &F)
{
    // The picture is looked up by the image format's name. A QImage or a QPixmap resource is
    // accepted; anything else leaves a null image, which prints with 0x0 pixels.
    const QVariant r = Doc->resource(QTextDocument::ImageResource, QUrl(F.name()));
    QImage image;
    if (r.userType() == QMetaType::QImage)
        image = r.value<QImage>();
    else if (r.userType() == QMetaType::QPixmap)
        image = r.value<QPixmap>().toImage();
    // Converting to one pixel format makes the same pixels hash the same, whatever format the
    // resource was stored in.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The line holds the shown size, then the pixel size, then the first eight hex digits of the
    // MD5 of the converted pixel bytes.
    QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    // A picture without a size of its own shows at its pixel size.
    return QStringLiteral("[img %1x%2 %3x%4 %5]")
        .arg(Number(F.width() > 0 ? F.width() : image.width()),
            Number(F.height() > 0 ? F.height() : image.height()))
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(QCryptographicHash::hash(pixels, QCryptographicHash::Md5).toHex().left(8)));
}

// Style and level; numbered lists add the item's number, so that a list that restarts shows.
inline QString ListItem(const QTextList *List, const QTextBlock &B)
{
    // Qt's list styles are negative numbers, so a decimal list at indent 1 starts "-4/1".
    // itemNumber counts from zero, so the second item adds "#2". Disc, circle and square lists
    // carry no number.
    const QTextListFormat::Style style = List->format().style();
    QString text = QString::number(int(style)) + "/" + QString::number(List->format().indent());
    if (style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle
        && style != QTextListFormat::ListSquare)
        text += "#" + QString::number(List->itemNumber(B) + 1);
    return text;
}

inline QString Block(const QTextDocument *Doc, const QTextBlock &B)
{
    const QTextBlockFormat f = B.blockFormat();
    QStringList p;
    const Qt::Alignment a = f.alignment();
    // Tested in this order: centre, justify, right. Anything else, the default included, prints
    // "l".
    p << (a & Qt::AlignHCenter ? "c" : a & Qt::AlignJustify ? "j" : a & Qt::AlignRight ? "r" : "l");
    // A list item prints its list style and indent instead of its left margin and first-line
    // indent.
    if (B.textList()) {
        p << "list=" + ListItem(B.textList(), B);
    } else {
        // Zero values are left out, so a margin set to 0 prints the same as no margin.
        if (f.leftMargin())
            p << "li=" + Number(f.leftMargin());
        if (f.textIndent())
            p << "fi=" + Number(f.textIndent());
    }
    if (f.rightMargin())
        p << "ri=" + Number(f.rightMargin());
    if (f.topMargin())
        p << "sb=" + Number(f.topMargin());
    if (f.bottomMargin())
        p << "sa=" + Number(f.bottomMargin());
    // Single height and 100% proportional height both mean ordinary spacing and are left out.
    // Anything else prints as type:height, for example proportional 150 as "lh=1:150" and fixed 20
    // as "lh=2:20".
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight
        && !(
            f.lineHeightType() == QTextBlockFormat::ProportionalHeight && qFuzzyCompare(f.lineHeight(), 100)))
        p << "lh=" + QString::number(f.lineHeightType()) + ":" + Number(f.lineHeight());
    // Each tab stop prints as its type number and position, in stored order; a left tab at 48
    // gives "tab=0:48".
    for (const QTextOption::Tab &t : f.tabPositions())
        p << "tab=" + QString::number(int(t.type)) + ":" + Number(t.position);
    // Only a break before the paragraph is printed.
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p << "break";
    QString line = "P[" + p.join(' ') + "]";
    QString lastFormat;
    for (auto it = B.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        // One image fragment can hold several object-replacement characters sharing one format, so
        // each character gets its own [img].
        if (cf.isImageFormat()) {
            for (int i = 0; i < fragment.length(); ++i)
                line += Image(Doc, cf.toImageFormat());
            // Clearing the remembered format makes the text after a picture name its format again,
            // even when that format matches the text before the picture.
            lastFormat.clear();
            continue;
        }
        const QString format = CharFormat(Doc, cf);
        // Adjacent pieces in the same effective format read as one.
        if (format != lastFormat)
            line += "{" + format + "}";
        // Comparing the printed strings rather than the formats merges pieces that differ only in
        // ways CharFormat ignores.
        lastFormat = format;
        line += fragment.text();
    }
    return line;
}

// Table needs Frame for frames inside its cells, and Frame needs Table, so this declaration comes
// before both.
inline void Frame(const QTextDocument *Doc, const QTextFrame *Frame, QStringList &Out);

inline void Table(const QTextDocument *Doc, const QTextTable *T, QStringList &Out)
{
    const QTextTableFormat f = T->format();
    QString head = QStringLiteral("T[%1x%2").arg(T->rows()).arg(T->columns());
    // A border prints only when it is wider than zero and has a style.
    if (f.border() > 0 && f.borderStyle() != QTextFrameFormat::BorderStyle_None)
        head += " border=" + Number(f.border());
    head += "]";
    Out << head;
    for (int r = 0; r < T->rows(); ++r) {
        for (int c = 0; c < T->columns(); ++c) {
            // cellAt returns a merged cell at every grid position it covers. Only the position
            // that equals the cell's own row and column prints it, so a 1x2 span at 0,0 prints
            // once and is skipped at 0,1.
            const QTextTableCell cell = T->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QString label = QStringLiteral("cell %1,%2").arg(r).arg(c);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                label += QStringLiteral(" span %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
            const QTextCharFormat cf = cell.format();
            // The cell background is read from the cell's character format, with the same rule as
            // a text background.
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                label += " bg" + cf.background().color().name();
            Out << label;
            // Paragraphs in a cell get two spaces of indent, which keeps them apart from the cell
            // labels. Frames inside the cell go through Frame instead.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    Frame(Doc, it.currentFrame(), Out);
                else
                    Out << "  " + Block(Doc, it.currentBlock());
            }
        }
    }
    // The end marker keeps two tables in a row, or a table followed by a paragraph, from reading
    // as one run of lines.
    Out << "T-end";
}

inline void Frame(const QTextDocument *Doc, const QTextFrame *F, QStringList &Out)
{
    // Children come in document order: tables go to Table, other frames recurse, and valid blocks
    // go to Block.
    for (auto it = F->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                Table(Doc, table, Out);
            else
                Frame(Doc, child, Out);
        } else if (it.currentBlock().isValid()) {
            Out << Block(Doc, it.currentBlock());
        }
    }
}

inline QStringList Dump(const QTextDocument *Doc)
{
    QStringList out;
    // A document always has at least one block, so even an empty document gives one line.
    Frame(Doc, Doc->rootFrame(), out);
    return out;
}

// Empty when the pictures match, else the first line that differs, in full (QtTest shortens
// what QCOMPARE shows).
inline QString FirstDifference(const QStringList &Actual, const QStringList &Expected)
{
    // Runs to the longer list. value(i) gives an empty string past the end, so a line that one
    // list lacks shows as empty against the other. The reported line number counts from 0.
    for (qsizetype i = 0; i < std::max(Actual.size(), Expected.size()); ++i)
        if (Actual.value(i) != Expected.value(i))
            return QStringLiteral("line %1\n  actual:   %2\n  expected: %3")
                .arg(i)
                .arg(Actual.value(i), Expected.value(i));
    return {};
}

} // namespace RichTextDump
