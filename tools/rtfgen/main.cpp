// rtfgen <file>: writes the welcome page's document, "What's New.RTF", with our RTF writer.
// The text says what the suite offers; the picture is drawn here.

#include "richedit/RtfWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <cstdio>
#include <iterator>

namespace {

// The three colours are reused through Text(): kTitle for the document title, kHeading for every
// section heading, and kAccent for highlighted words and the closing "Tip:" label.
const QColor kTitle(31, 73, 125);
const QColor kHeading(54, 95, 145);
const QColor kAccent(192, 80, 77);

// Every run in the document gets its format here, so the family is set on each run as well as
// through the document's default font. With the defaults, Text() gives 10-point regular text. An
// invalid, default-constructed QColor leaves the foreground unset rather than making it black.
QTextCharFormat Text(double Points = 10, bool Bold = false, const QColor &Color = QColor())
{
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontFamilies, QStringList(QStringLiteral("Tahoma")));
    f.setFontPointSize(Points);
    if (Bold)
        f.setFontWeight(QFont::Bold);
    if (Color.isValid())
        f.setForeground(Color);
    return f;
}

// A toolbar in the flat look with a menu dropped from it, in the suite's colours.
QImage Picture()
{
    // The 420x170 size must match the width and height that Write() gives the image format, or the
    // picture would be scaled when the document lays it out.
    QImage image(420, 170, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 252));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs vertically from y=10 to y=44, which is the toolbar strip's top and bottom
    // (10 + 34). The bar therefore shades from light at its top edge to darker at its bottom.
    QLinearGradient bar(0, 10, 0, 44);
    bar.setColorAt(0, QColor(246, 246, 240));
    bar.setColorAt(1, QColor(222, 222, 212));
    p.fillRect(QRect(10, 10, 400, 34), bar);
    p.setPen(QColor(166, 166, 160));
    // A drawRect stroked with a pen covers one pixel more than the rectangle's width and height.
    // The outline is given 399x33 against the fill's 400x34 so that it ends on the fill's last
    // column and row.
    p.drawRect(QRect(10, 10, 399, 33));
    const QColor glyphs[] = {QColor(70, 130, 180), QColor(60, 160, 90), QColor(220, 150, 40),
        QColor(190, 70, 70), QColor(120, 90, 170), QColor(80, 80, 80)};
    for (int i = 0; i < 6; ++i) {
        // Buttons are 30 pixels apart from x=20, and from the fourth one on they shift 12 more to
        // leave a gap. For example, i=2 gives x=80 and ends at 104, and i=3 gives 20+90+12=122.
        // The separator line at x=107 falls inside that gap.
        const QRect button(20 + i * 30 + (i >= 3 ? 12 : 0), 15, 24, 24);
        // Only the second button is drawn highlighted; it is the one the menu below hangs from.
        if (i == 1) {
            p.fillRect(button, QColor(182, 189, 210));
            p.setPen(QColor(10, 36, 106));
            p.drawRect(button.adjusted(0, 0, -1, -1));
        }
        // The pen is cleared before each glyph so that the highlighted button's outline colour
        // does not also stroke the glyph.
        p.setPen(Qt::NoPen);
        p.setBrush(glyphs[i]);
        // Each glyph is the button inset 5 pixels on every side, which gives a 14x14 rounded
        // square.
        p.drawRoundedRect(button.adjusted(5, 5, -5, -5), 3, 3);
    }
    p.setPen(QColor(166, 166, 160));
    p.drawLine(107, 16, 107, 38);
    // The menu dropped from the second button.
    const QRect menu(50, 44, 190, 112);
    // The shadow is a translucent black copy of the menu, offset 3 pixels right and down. It is
    // painted first, so the menu covers all of it except a strip along its right and bottom edges.
    p.fillRect(menu.translated(3, 3), QColor(0, 0, 0, 40));
    p.fillRect(menu, Qt::white);
    // A 26-pixel strip on the menu's left holds the entry glyphs. They are drawn at row.left()+5 =
    // 57, inside this strip.
    p.fillRect(QRect(menu.left(), menu.top(), 26, menu.height()), QColor(236, 233, 216));
    p.setPen(QColor(102, 102, 102));
    p.drawRect(menu.adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    p.setFont(font);
    const char *entries[] = {"New", "Open...", "Save", "Print Preview..."};
    for (int i = 0; i < 4; ++i) {
        // Rows are 24 pixels high on a 26-pixel pitch, starting 4 pixels below the menu top. The
        // fourth row ends at 44+4+78+24 = 150, inside the menu, whose bottom is at 156.
        const QRect row(menu.left() + 2, menu.top() + 4 + i * 26, menu.width() - 4, 24);
        // The third entry gets the same fill and outline as the highlighted toolbar button.
        if (i == 2) {
            p.fillRect(row, QColor(182, 189, 210));
            p.setPen(QColor(10, 36, 106));
            p.drawRect(row.adjusted(0, 0, -1, -1));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(glyphs[i]);
        p.drawRoundedRect(QRect(row.left() + 5, row.top() + 5, 14, 14), 2, 2);
        p.setPen(Qt::black);
        // Entry text starts 32 pixels into the row, past the glyph strip.
        p.drawText(row.adjusted(32, 0, 0, 0), Qt::AlignVCenter, QString::fromLatin1(entries[i]));
    }
    // A floating toolbar with its caption.
    const QRect floating(262, 62, 140, 70);
    p.fillRect(floating, QColor(128, 128, 128));
    // The grey outer rectangle stays visible as a 3-pixel frame, with an 18-pixel caption strip
    // above the lighter client area.
    p.fillRect(floating.adjusted(3, 18, -3, -3), QColor(240, 240, 234));
    p.setPen(Qt::white);
    font.setBold(true);
    p.setFont(font);
    // drawText at a point places the text's baseline there, not its top. The caption's baseline
    // therefore sits at (268, 76), 13 pixels below the frame's top plus one.
    p.drawText(floating.adjusted(6, 1, 0, 0).topLeft() + QPoint(0, 13), QStringLiteral("Format"));
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        // The floating bar's glyphs reuse the toolbar colours starting from the third, wrapping
        // with % 6. i = 0..3 gives indices 2, 3, 4 and 5.
        p.setBrush(glyphs[(i + 2) % 6]);
        p.drawRoundedRect(QRect(floating.left() + 10 + i * 31, floating.top() + 30, 18, 18), 3, 3);
    }
    return image;
}

// Every heading starts a new block, so it never joins the text before it. The 14-point top margin
// sets it off from the previous section.
void Heading(QTextCursor &C, const QString &Title)
{
    QTextBlockFormat b;
    b.setTopMargin(14);
    b.setBottomMargin(4);
    C.insertBlock(b);
    C.insertText(Title, Text(13, true, kHeading));
}

// Each pair is a text run with its own format, inserted in order into one new block. This lets a
// single sentence mix plain, bold and coloured words.
void Paragraph(QTextCursor &C, const QList<QPair<QString, QTextCharFormat>> &Runs)
{
    QTextBlockFormat b;
    b.setBottomMargin(6);
    C.insertBlock(b);
    for (const auto &run : Runs)
        C.insertText(run.first, run.second);
}

// On the first item, createList turns the current block into the list's first entry. Later blocks
// are added to that same list, so all Items share one bullet or numbering style. An empty Items
// inserts nothing at all.
void List(QTextCursor &C, QTextListFormat::Style Style, const QStringList &Items)
{
    QTextList *list = nullptr;
    for (const QString &item : Items) {
        QTextBlockFormat b;
        b.setBottomMargin(2);
        C.insertBlock(b);
        // Text up to and including the first colon is bold; "Docking: toolbars..." gives a bold
        // "Docking:" and a plain " toolbars...". With no colon (-1) or a colon at position 0, the
        // whole item stays plain.
        const int colon = item.indexOf(u':');
        if (colon > 0) {
            C.insertText(item.left(colon + 1), Text(10, true));
            C.insertText(item.mid(colon + 1), Text());
        } else {
            C.insertText(item, Text());
        }
        if (list) {
            list->add(C.block());
        } else {
            QTextListFormat f;
            f.setStyle(Style);
            list = C.createList(f);
        }
    }
}

void Write(QTextDocument &Doc)
{
    // The picture is registered under the same name that the image format below uses, because the
    // document finds images by name. The two strings must match.
    Doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("corvane-image:bars")), Picture());
    // A new cursor sits in the document's empty first block. The title is formatted there with
    // setBlockFormat, so the document does not start with an empty paragraph.
    QTextCursor c(&Doc);
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter);
    title.setBottomMargin(4);
    c.setBlockFormat(title);
    c.insertText(QStringLiteral("What's new in Corvane 4"), Text(20, true, kTitle));
    QTextBlockFormat subtitle;
    subtitle.setAlignment(Qt::AlignHCenter);
    subtitle.setBottomMargin(10);
    c.insertBlock(subtitle);
    // Text() has no italic parameter, so italic is set on the grey 10-point format afterwards.
    QTextCharFormat italic = Text(10, false, QColor(90, 90, 90));
    italic.setFontItalic(true);
    c.insertText(
        QStringLiteral("Toolbars, menus and the controls around them, for Qt Widgets on Linux"), italic);

    Paragraph(c,
        {{QStringLiteral(
              "Corvane is a suite of components for desktop programs. Every window of this demo is "
              "built from it, and every bar and menu you see belongs to one "),
             Text()},
            {QStringLiteral("bar manager"), Text(10, true)},
            {QStringLiteral(". Choose a page on the left to see each part at work; this page is a read-only "
                            "rich edit showing a document written in RTF."),
                Text()}});

    Heading(c, QStringLiteral("Bars and menus"));
    List(c, QTextListFormat::ListDisc,
        {QStringLiteral(
             "Three looks: standard, enhanced and flat, switched while the program runs (View, Style)."),
            QStringLiteral(
                "Docking: toolbars dock in rows on every side of a form or on dock controls of their "
                "own, float in tool windows and wrap onto several lines when space runs short."),
            QStringLiteral(
                "Menus that learn: the commands used most often come first, the full menu unfolds on "
                "request or after a moment."),
            QStringLiteral(
                "Customizing: commands are dragged into bars and out of them, and layouts are kept "
                "between runs.")});
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(8);
    centred.setBottomMargin(8);
    // The image gets a centred block of its own, so it stands between the list and the next
    // heading.
    c.insertBlock(centred);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("corvane-image:bars"));
    // The width and height equal Picture()'s size, so the image is shown at its own scale.
    picture.setWidth(420);
    picture.setHeight(170);
    c.insertImage(picture);

    Heading(c, QStringLiteral("New bar items"));
    Paragraph(c,
        {{QStringLiteral("Pickers for "), Text()}, {QStringLiteral("colours"), Text(10, true, kAccent)},
            {QStringLiteral(", fonts and dates, tree view and image combos, a spin edit, a progress bar, "
                            "any control hosted in a bar, and a list of recently used files. Each works in "
                            "toolbars and in menus alike."),
                Text()}});

    Heading(c, QStringLiteral("Beyond the bars"));
    List(c, QTextListFormat::ListDecimal,
        {QStringLiteral(
             "Side bar: groups of large or small icons, dragged, renamed and customized by the user."),
            QStringLiteral("Page control: tabs on any side, in one scrolling row or several rows."),
            QStringLiteral("Inspector: a property grid with in-place editors and an object inspector."),
            QStringLiteral("Memory dataset: a table held in memory, loaded from its own compact file."),
            QStringLiteral("Rich edit: RTF read and written by the suite itself, printed with headers and "
                           "footers.")});

    Heading(c, QStringLiteral("At a glance"));
    // The table is inserted from a new block with a default format, placed after the heading's
    // block.
    c.insertBlock(QTextBlockFormat());
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setCellPadding(4);
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 150), QTextLength(QTextLength::FixedLength, 330)});
    // Each row lists a part and where to see it. The first row is the header.
    const QStringList rows[] = {{QStringLiteral("Part"), QStringLiteral("Where to see it")},
        {QStringLiteral("Bar manager"),
            QStringLiteral("every page; \"Tavrelin and Quorrel\" switches its options")},
        {QStringLiteral("Bar items"), QStringLiteral("\"Corvane Items\", with a property inspector")},
        {QStringLiteral("Side bar"), QStringLiteral("the pages list on the left, and \"Pellisar\"")},
        {QStringLiteral("Rich edit"), QStringLiteral("this page, and \"WordPad\"")}};
    // The row count is taken from the array, so adding an entry to rows grows the table with no
    // other change.
    QTextTable *table = c.insertTable(int(std::size(rows)), 2, tf);
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int col = 0; col < 2; ++col) {
            QTextTableCell cell = table->cellAt(r, col);
            // Every cell is 9.5 points, and only header text (r == 0) is bold. firstCursorPosition
            // points into the empty cell that insertTable created.
            cell.firstCursorPosition().insertText(rows[r][col], Text(9.5, r == 0));
            if (r == 0) {
                // Only the header cells get the light blue background.
                QTextTableCellFormat head;
                head.setBackground(QColor(219, 229, 241));
                cell.setFormat(head);
            }
        }
    // After insertTable, the cursor is in the table's first cell. Moving to End puts it in the
    // block that follows the table, so the tip is placed outside the table.
    c.movePosition(QTextCursor::End);
    QTextBlockFormat closing;
    closing.setTopMargin(10);
    // setBlockFormat reuses that trailing block instead of inserting a new one, so no empty
    // paragraph comes between the table and the tip.
    c.setBlockFormat(closing);
    c.insertText(QStringLiteral("Tip: "), Text(10, true, kAccent));
    c.insertText(
        QStringLiteral("View, Style switches the look of every bar, menu and page at once."), Text());
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is created first, because Picture() draws text and the document lays
    // out fonts, and both need a QGuiApplication.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rtfgen <file>\n");
        return 2;
    }
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 10));
    Write(doc);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves any existing file as it was.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // The checks short-circuit: a failed open skips the write, and a failed write skips the
    // commit. Any write failure exits with 1, while a usage error exits with 2.
    if (!file.open(QIODevice::WriteOnly) || file.write(TRtfWriter::Write(&doc)) < 0 || !file.commit()) {
        std::fprintf(stderr, "rtfgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
