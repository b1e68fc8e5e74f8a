/*
 * Tests the AVI reader against clips from WriteAvi8 and against files patched or assembled by
 * hand. Pattern builds indexed frames over a gray palette, and Expected gives the RGB32 image the
 * reader must return for each. Put32, Chunk and WithMovie assemble RIFF chunks so that a movie
 * list of chosen frame data can replace the writer's own. The tests cover round trips in both
 * encodings, each RLE8 escape, palette changes inside the movie, and damaged files, which must
 * either play with a known frame count or throw EAviError with the fixed message.
 */
#include "controls/ksAviFile.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Spreads N entries evenly from black to white, so N = 4 gives the levels 0, 85, 170 and 255; qMax
// keeps N = 1 from dividing by zero.
QVector<QRgb> Grays(int N)
{
    QVector<QRgb> colors;
    for (int i = 0; i < N; ++i)
        colors.append(qRgb(i * 255 / qMax(1, N - 1), i * 255 / qMax(1, N - 1), i * 255 / qMax(1, N - 1)));
    return colors;
}

// Seed shifts every index, so each of the five frames differs from the frame before it.
QImage Pattern(QSize Size, int Seed, int Colors)
{
    QImage image(Size, QImage::Format_Indexed8);
    image.setColorTable(Grays(Colors));
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            // Long runs and busy stretches, so both RLE8 modes occur.
            image.setPixel(
                x, y, uint(x < Size.width() / 2 ? (y + Seed) % Colors : (x * 7 + y * 3 + Seed) % Colors));
    return image;
}

QImage Expected(const QImage &Indexed)
{
    return Indexed.convertToFormat(QImage::Format_RGB32);
}

// RIFF size fields are 32-bit little-endian values.
void Put32(QByteArray &B, quint32 V)
{
    char b[4];
    qToLittleEndian(V, b);
    B.append(b, 4);
}

// Writes the id, the body size without padding, the body, and one zero byte after an odd-sized
// body, because RIFF chunks start on even offsets. A 3-byte body therefore takes 12 bytes in all.
QByteArray Chunk(const char *Id, const QByteArray &Body)
{
    QByteArray c(Id, 4);
    Put32(c, quint32(Body.size()));
    c += Body;
    if (Body.size() & 1)
        c.append('\0');
    return c;
}

// A clip written by the writer with its movie list replaced by Movie (chunks of stream 00).
QByteArray WithMovie(QSize Size, const QByteArray &Movie, bool Rle8 = true)
{
    QImage first(Size, QImage::Format_Indexed8);
    first.fill(0);
    QByteArray file = WriteAvi8({first}, Grays(4), 50, Rle8);
    // The LIST header starts 8 bytes before its "movi" tag (4 bytes for "LIST" and 4 for the
    // size); everything from there to the end of the file is dropped and replaced.
    const qsizetype movi = file.indexOf("movi") - 8;
    const QByteArray list = Chunk("LIST", QByteArray("movi") + Movie);
    file = file.left(movi) + list;
    // The RIFF size at offset 4 counts everything after the first 8 bytes, so it has to be
    // rewritten for the new length.
    qToLittleEndian(quint32(file.size() - 8), file.data() + 4);
    return file;
}

// Each value is cut down to a char, so 255 becomes the byte 0xFF.
QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray b;
    for (int v : Values)
        b.append(char(v));
    return b;
}

} // namespace

class tst_TAviReader : public QObject
{
    Q_OBJECT

private slots:
    void writtenClipsReadBackFrameByFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("rle8");
        QTest::newRow("rle8 32x32") << QSize(32, 32) << true;
        QTest::newRow("rle8 odd width 7x5") << QSize(7, 5) << true;
        QTest::newRow("rle8 row longer than a run 600x2") << QSize(600, 2) << true;
        QTest::newRow("uncompressed padded rows 7x5") << QSize(7, 5) << false;
    }
    // Five frames of 16 grays at 40 ms, tried in both encodings. The 600-wide case has rows longer
    // than one run can cover, because an RLE8 count byte holds at most 255.
    void writtenClipsReadBackFrameByFrame()
    {
        QFETCH(QSize, size);
        QFETCH(bool, rle8);
        QList<QImage> frames;
        for (int i = 0; i < 5; ++i)
            frames.append(Pattern(size, i, 16));
        TAviReader reader(WriteAvi8(frames, Grays(16), 40, rle8));
        QCOMPARE(reader.FrameSize(), size);
        QCOMPARE(reader.FrameCount(), 5);
        QCOMPARE(reader.FrameIntervalMs(), 40);
        QCOMPARE(reader.IsRle8(), rle8);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(reader.Frame(i), Expected(frames[i]));
        // Going back starts over and gives the same picture.
        QCOMPARE(reader.Frame(1), Expected(frames[1]));
        // An index outside 0..FrameCount-1 gives a null image rather than an exception.
        QVERIFY(reader.Frame(5).isNull());
        QVERIFY(reader.Frame(-1).isNull());
    }

    // RLE8 fills rows from the bottom up, so the first row the data decodes is the second expected
    // row. In the first case, 2,1 and 2,2 give 1,1,2,2 at the bottom; 0,0 ends the line; 4,3 fills
    // the top row with 3; and 0,1 ends the picture.
    void rle8Escapes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QByteArray>>("rows"); // top row first, one index per byte
        // 4 x 2 picture; the previous picture is all 0.
        QTest::newRow("runs, end of line, end of picture") << Bytes(
            {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}) << QList<QByteArray> {Bytes({3, 3, 3, 3}), Bytes({1, 1, 2, 2})};
        // 0,3 introduces three literal indices 1,2,3 followed by a pad byte to keep the count
        // even, then 1,1 adds one pixel of 1, so the bottom row reads 1,2,3,1.
        QTest::newRow("literal run of three, padded") << Bytes(
            {0, 3, 1, 2, 3, 0, 1, 1, 0, 1}) << QList<QByteArray> {Bytes({0, 0, 0, 0}), Bytes({1, 2, 3, 1})};
        // 1,2 puts index 2 at x 0 of the bottom row; the delta 0,2,2,1 then moves 2 right and 1 up
        // to x 3 of the top row, where 1,3 puts index 3.
        QTest::newRow("delta skips right and up") << Bytes(
            {1, 2, 0, 2, 2, 1, 1, 3, 0, 1}) << QList<QByteArray> {Bytes({0, 0, 0, 3}), Bytes({2, 0, 0, 0})};
        QTest::newRow("run past the row is clipped") << Bytes(
            {9, 1, 0, 0, 1, 2, 0, 1}) << QList<QByteArray> {Bytes({2, 0, 0, 0}), Bytes({1, 1, 1, 1})};
        // Three ends of line move past the two rows, so the run 4,1 that follows lands nowhere.
        QTest::newRow("rows past the picture are ignored") << Bytes(
            {0, 0, 0, 0, 0, 0, 4, 1, 0, 1}) << QList<QByteArray> {Bytes({0, 0, 0, 0}), Bytes({0, 0, 0, 0})};
        // The literal announces 5 indices but only one byte follows, so decoding stops after the
        // bottom row of 2s.
        QTest::newRow("truncated literal stops the picture")
            << Bytes({4, 2, 0, 5, 1}) << QList<QByteArray> {Bytes({0, 0, 0, 0}), Bytes({2, 2, 2, 2})};
    }
    void rle8Escapes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, rows);
        // The data becomes the only frame of a 4 x 2 clip with the Grays(4) palette, so each
        // expected index maps to a gray through that same palette.
        TAviReader reader(WithMovie(QSize(4, 2), Chunk("00dc", data)));
        const QImage frame = reader.Frame(0);
        const QVector<QRgb> grays = Grays(4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(frame.pixel(x, y), grays[rows[y].at(x)]);
    }

    void paletteChangesApplyFromTheirFrame()
    {
        // The four palette-entry bytes that follow are read as red, green, blue and a flag byte.
        QByteArray change = Bytes({1, 1, 0, 0}); // first entry 1, one entry
        change += Bytes({255, 0, 0, 0}); // red
        // Frame 0 paints every pixel with index 1 (a run of 4, end of line, another run of 4, end
        // of picture). Palette entry 1 then turns red, and an empty frame follows. The 00pc chunk
        // is not counted as a frame, which leaves two.
        const QByteArray movie = Chunk("00dc", Bytes({4, 1, 0, 0, 4, 1, 0, 1})) + Chunk("00pc", change)
            + Chunk("00dc", QByteArray());
        TAviReader reader(WithMovie(QSize(4, 2), movie));
        QCOMPARE(reader.FrameCount(), 2);
        QCOMPARE(reader.Frame(0).pixel(0, 0), Grays(4)[1]);
        // An empty frame repeats the picture, now with the changed palette.
        QCOMPARE(reader.Frame(1).pixel(0, 0), qRgb(255, 0, 0));
        // Going back to frame 0 must bring back the palette that was in force at that frame, not
        // the changed one.
        QCOMPARE(reader.Frame(0).pixel(0, 0), Grays(4)[1]);
    }

    // Each row patches one field of a good three-frame 8 x 8 clip; "plays" says whether the reader
    // must accept the file, and "frames" how many frames it must then report.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<int>("frames");
        QImage one(8, 8, QImage::Format_Indexed8);
        one.fill(1);
        const QByteArray good = WriteAvi8({one, one, one}, Grays(4), 50, true);
        QTest::newRow("not a RIFF file") << QByteArray("hello, world") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("cut inside the header") << good.left(100) << false << 0;
        // The cut falls 10 bytes after the second 00dc tag, so that chunk's size field is whole
        // but only 2 bytes of its data remain; only the first frame is expected to survive.
        QTest::newRow("cut inside the second frame")
            << good.left(good.indexOf("00dc", good.indexOf("00dc") + 4) + 10) << true << 1;
        QByteArray huge = good;
        // strf's body starts 8 bytes after its tag and holds the standard bitmap header, so +12 is
        // the width, +16 the height, +24 the compression and +40 the number of colours used.
        qToLittleEndian(quint32(4000), huge.data() + huge.indexOf("strf") + 12);
        qToLittleEndian(quint32(4000), huge.data() + huge.indexOf("strf") + 16);
        QTest::newRow("frame size far larger than the file") << huge << false << 0;
        QByteArray zero = good;
        qToLittleEndian(quint32(0), zero.data() + zero.indexOf("strf") + 12);
        QTest::newRow("zero width") << zero << false << 0;
        QByteArray compressed = good;
        qToLittleEndian(quint32(2), compressed.data() + compressed.indexOf("strf") + 24);
        QTest::newRow("RLE4 is refused") << compressed << false << 0;
        QByteArray colors = good;
        qToLittleEndian(quint32(0xFFFFFFFF), colors.data() + colors.indexOf("strf") + 40);
        // A colour count far beyond the data is expected to be tolerated, and the clip still plays
        // its three frames.
        QTest::newRow("palette count past the data") << colors << true << 3;
        QByteArray chunk = good;
        // The size field of the first frame chunk sits 4 bytes after its tag.
        qToLittleEndian(quint32(0x7FFFFFF0), chunk.data() + chunk.indexOf("00dc") + 4);
        QTest::newRow("first frame's size past the end") << chunk << false << 0;
        QTest::newRow("movie without frames") << WithMovie(QSize(4, 4), QByteArray()) << false << 0;
    }
    // A file marked to play must not throw, and each of its frames must come back at the declared
    // size; one marked not to play must throw EAviError with the fixed prefix. A playable file
    // that throws fails inside the catch, with the reader's message shown.
    void damagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, plays);
        QFETCH(int, frames);
        try {
            TAviReader reader(file);
            QVERIFY2(plays, "a damaged file was taken for a clip");
            QCOMPARE(reader.FrameCount(), frames);
            for (int i = 0; i < reader.FrameCount(); ++i)
                QCOMPARE(reader.Frame(i).size(), reader.FrameSize());
        } catch (const EAviError &e) {
            QVERIFY2(!plays, qPrintable(e.Message()));
            QVERIFY(e.Message().startsWith("The animation file cannot be played: "));
        }
    }
};

QTEST_MAIN(tst_TAviReader)
#include "tst_TAviReader.moc"
