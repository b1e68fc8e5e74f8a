// A generated document of about 5 MB of RTF (mixed character formats, bullet and numbered
// lists, a table, pictures) loaded and saved as RTF by our reader and writer and as HTML by
// QTextDocument::setHtml / toHtml, and every occurrence of a word found by the rich edit's
// ranged search and by QTextDocument::find, in one run. Ratios are ours / Qt's; goals: load and
// save at most 1.5, find at most 1.0.

#include "../common/Timing.h"
#include "richedit/RichEdit.h"
#include "richedit/RtfReader.h"
#include "richedit/RtfWriter.h"

#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <cstdio>

namespace {

// Generate builds a QTextDocument from a fixed-seed generator, so the same paragraph count always
// yields the same content. main grows that count until our writer's RTF reaches 5,000,000 bytes.
// The RTF and the document's HTML are then loaded into two documents and saved again, each pair
// timed in turns. The find test loads the RTF into a TRichEdit and counts whole-word matches with
// both searches. The list holds accented and Greek words, so both formats must carry non-ASCII
// text.
const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
    "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna", "aliqua",
    "harbour", "tally", "quarter", "ledger", "crème", "brûlée", "Ωmega"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Deterministic, so that every run measures the same document.
quint32 Next(quint32 &Seed)
{
    // One linear congruential step modulo 2^32, done through unsigned overflow. The low 8 bits,
    // which have the shortest period in such a generator, are dropped from the result.
    Seed = Seed * 1664525u + 1013904223u;
    return Seed >> 8;
}

void Generate(QTextDocument &Doc, int Paragraphs)
{
    // Seed 7 restarts the sequence on every call. A larger count therefore keeps the same opening
    // paragraphs and only adds more.
    quint32 seed = 7;
    QTextCursor c(&Doc);
    c.beginEditBlock();
    QImage picture(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 5, (x * y) % 256));
    // Registers eight rotations of one 48x48 picture as mem:picture0 to mem:picture7. The image
    // formats below name them.
    for (int i = 0; i < 8; ++i)
        Doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:picture%1").arg(i)),
            picture.transformed(QTransform().rotate(90 * i)));
    const QStringList families = {"Arial", "Georgia", "Courier New", "Verdana"};
    QTextList *bullets = nullptr;
    QTextList *numbers = nullptr;
    for (int p = 0; p < Paragraphs; ++p) {
        QTextBlockFormat block;
        if (p % 17 == 0)
            block.setAlignment(Qt::AlignHCenter);
        if (p % 23 == 0)
            block.setTopMargin(8);
        // The cursor starts in the document's one empty block, so the first paragraph reuses that
        // block and each later paragraph inserts a new one.
        if (p > 0)
            c.insertBlock(block);
        else
            c.setBlockFormat(block);
        // Paragraphs ending in 3 or 4 join the bullet list, and those ending in 7 join the
        // numbered list. The first such paragraph creates its list, so each kind forms a single
        // list across the document.
        if (p % 10 == 3 || p % 10 == 4) {
            if (!bullets) {
                QTextListFormat f;
                f.setStyle(QTextListFormat::ListDisc);
                bullets = c.createList(f);
            } else {
                bullets->add(c.block());
            }
        } else if (p % 10 == 7) {
            if (!numbers) {
                QTextListFormat f;
                f.setStyle(QTextListFormat::ListDecimal);
                numbers = c.createList(f);
            } else {
                numbers->add(c.block());
            }
        }
        // Each paragraph gets 3 to 8 runs, each with a size of 10 to 18 points and style bits: 1
        // bold, 2 italic, 4 coloured. For example, style 5 gives bold coloured text.
        const int runs = 3 + int(Next(seed) % 6);
        for (int r = 0; r < runs; ++r) {
            QTextCharFormat f;
            f.setProperty(QTextFormat::FontFamilies, QStringList(families[int(Next(seed) % 4)]));
            f.setFontPointSize(10 + int(Next(seed) % 5) * 2);
            const quint32 style = Next(seed) % 8;
            if (style & 1)
                f.setFontWeight(QFont::Bold);
            if (style & 2)
                f.setFontItalic(true);
            if (style & 4)
                f.setForeground(QColor::fromHsv(int(Next(seed) % 360), 200, 160));
            QString text;
            const int words = 4 + int(Next(seed) % 10);
            for (int w = 0; w < words; ++w)
                text += QString::fromUtf8(kWords[Next(seed) % kWordCount]) + u' ';
            c.insertText(text, f);
        }
        // Paragraphs 200, 600, 1000, ... get a picture. Paragraph 1000 gives (1000 / 400) % 8 = 2,
        // so it uses mem:picture2.
        if (p % 400 == 200) {
            QTextImageFormat image;
            image.setName(QStringLiteral("mem:picture%1").arg((p / 400) % 8));
            image.setWidth(48);
            image.setHeight(48);
            c.insertImage(image);
        }
        if (p == Paragraphs / 2) {
            QTextTableFormat tf;
            tf.setBorder(1);
            QTextTable *table = c.insertTable(60, 4, tf);
            for (int r = 0; r < 60; ++r)
                for (int col = 0; col < 4; ++col)
                    table->cellAt(r, col).firstCursorPosition().insertText(
                        QStringLiteral("%1 %2")
                            .arg(QString::fromUtf8(kWords[(r + col) % kWordCount]))
                            .arg(r * 4 + col));
            // insertTable leaves the cursor in the table's first cell, so the cursor moves to the
            // end before the next paragraph.
            c.movePosition(QTextCursor::End);
        }
    }
    c.endEditBlock();
}

void Report(const char *What, double Ours, double Peer, const char *PeerName, double Goal)
{
    std::printf("%-8s ours %9.1f ms   %-22s %9.1f ms   ratio %.2f (goal <= %.1f)\n", What, Ours, PeerName,
        Peer, Ours / Peer, Goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Grow the document until its RTF is about 5 MB.
    QTextDocument source;
    int paragraphs = 4000;
    QByteArray rtf;
    for (;;) {
        source.clear();
        Generate(source, paragraphs);
        rtf = TRtfWriter::Write(&source);
        if (rtf.size() >= 5 * 1000 * 1000)
            break;
        // Scales the count by 5.2e6 over the size reached, aiming above the threshold. For
        // example, 4000 paragraphs that give 2.6 MB become 4000 * 2 + 1 = 8001.
        paragraphs = int(paragraphs * (5.2e6 / rtf.size())) + 1;
    }
    const QString html = source.toHtml();
    std::printf("document: %d paragraphs, %d characters; RTF %.2f MB, HTML %.2f MB\n", source.blockCount(),
        source.characterCount(), rtf.size() / 1e6, html.toUtf8().size() / 1e6);

    const int runs = 3;
    QTextDocument ours, peer;
    double load = 0, loadPeer = 0;
    BenchTiming::BestInTurns(
        runs, load, loadPeer, [&] { TRtfReader::Read(rtf, &ours); }, [&] { peer.setHtml(html); });
    Report("load", load, loadPeer, "QTextDocument::setHtml", 1.5);
    if (ours.characterCount() != peer.characterCount())
        std::printf("  note: %d characters read from RTF, %d from HTML\n", ours.characterCount(),
            peer.characterCount());

    double save = 0, savePeer = 0;
    QByteArray written;
    QString writtenHtml;
    BenchTiming::BestInTurns(
        runs, save, savePeer, [&] { written = TRtfWriter::Write(&ours); },
        [&] { writtenHtml = peer.toHtml(); });
    Report("save", save, savePeer, "QTextDocument::toHtml", 1.5);

    // Every whole-word, case-sensitive occurrence of a word, in the same document.
    TRichEdit edit;
    edit.LoadFromBytes(rtf);
    QTextDocument *doc = edit.document();
    const QString word = QStringLiteral("harbour");
    int found = 0, foundPeer = 0;
    double find = 0, findPeer = 0;
    BenchTiming::BestInTurns(
        runs, find, findPeer,
        [&] {
            found = 0;
            // Each search resumes just past the previous match, and a negative result ends the
            // loop.
            for (int at = edit.FindText(word, 0, -1, stWholeWord | stMatchCase); at >= 0;
                 at = edit.FindText(word, at + int(word.size()), -1, stWholeWord | stMatchCase))
                ++found;
        },
        [&] {
            foundPeer = 0;
            QTextCursor at(doc);
            const auto flags = QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively;
            // Each find starts from the previous match's cursor and stops at a null cursor.
            for (at = doc->find(word, at, flags); !at.isNull(); at = doc->find(word, at, flags))
                ++foundPeer;
        });
    Report("find", find, findPeer, "QTextDocument::find", 1.0);
    // The search keeps the document's text until the next change; the first search after one
    // takes it from the document.
    edit.SetSelStart(0);
    // The inserted space is the change. The pass below is therefore one cold measurement, not a
    // best of runs.
    edit.SetSelText(QStringLiteral(" "));
    const double cold = BenchTiming::Millis([&] {
        for (int at = edit.FindText(word, 0, -1, stWholeWord | stMatchCase); at >= 0;
             at = edit.FindText(word, at + int(word.size()), -1, stWholeWord | stMatchCase))
            ;
    });
    std::printf("  the first search after a change: %.1f ms\n", cold);
    std::printf("  %d occurrences found by ours, %d by QTextDocument::find\n", found, foundPeer);
    // A disagreement between the counts is the only case that gives exit status 1.
    if (found != foundPeer) {
        std::printf("the two searches disagree\n");
        return 1;
    }
    return 0;
}
