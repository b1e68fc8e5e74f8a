// RTF is outside data: a document of a word processor, a file the editor opens, the clipboard.
// Reading it may not crash, hang or grow beyond what the input holds; and what was read,
// written and read again must be the same document, as must a read that takes pictures
// decoded ahead.

#include "richedit/RtfReader.h"
#include "richedit/RtfWriter.h"
#include "tests/richedit/RichTextDump.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void EnsureApplication()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz-rtf";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApplication();
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    try {
        TRtfReader::Read(rtf, &doc);
    } catch (const ERtfError &) {
        return 0;
    }
    // Every paragraph stands for at least one byte of the input.
    if (doc.blockCount() > qsizetype(size) + 2)
        std::abort();
    // Pictures decoded ahead change nothing of what is read.
    TRtfReader::DecodePicturesAhead(rtf);
    QTextDocument ahead;
    TRtfReader::Read(rtf, &ahead);
    TRtfReader::ForgetPicturesAhead();
    const QString aheadDifference
        = RichTextDump::FirstDifference(RichTextDump::Dump(&ahead), RichTextDump::Dump(&doc));
    if (!aheadDifference.isEmpty()) {
        std::fprintf(stderr, "read with pictures decoded ahead differs: %s\n", qPrintable(aheadDifference));
        std::abort();
    }
    const QByteArray written = TRtfWriter::Write(&doc);
    QTextDocument again;
    TRtfReader::Read(written, &again);
    const QString difference
        = RichTextDump::FirstDifference(RichTextDump::Dump(&again), RichTextDump::Dump(&doc));
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "written and read back differs: %s\nread:\n%s\nread back:\n%s\nwritten:\n%s\n",
            qPrintable(difference), qPrintable(RichTextDump::Dump(&doc).join('\n')),
            qPrintable(RichTextDump::Dump(&again).join('\n')), written.constData());
        std::abort();
    }
    return 0;
}
