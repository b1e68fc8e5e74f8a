/*
 * Reads and writes the AVI clips that the animation control plays. TAviReader keeps the whole file
 * and walks its RIFF chunks once: it finds the first video stream's header and picture format, and
 * it records where each frame's data and the palette-change chunks before it lie, without decoding
 * anything. Frame then decodes forward on a single canvas, applying palette changes and drawing
 * each uncompressed or RLE8 frame over the previous one; asking for an earlier frame restarts from
 * the first. WriteAvi8 builds a one-stream 8-bit clip, raw or RLE8 through EncodeRle8, with an
 * idx1 index.
 */
#include "controls/ksAviFile.h"

#include <QtEndian>
#include <cstring>

namespace {

// Largest width or height a format may declare, whichever way up its rows are stored.
constexpr int MaxSide = 4096;
// Nesting of lists that a clip uses: hdrl > strl, movi > rec.
constexpr int MaxDepth = 4;
// The most pixels a byte of the file may stand for. RLE8 repeats a pixel up to 255 times for
// two bytes, and a clip may repeat its first frame, so a real clip stays far below this.
constexpr qint64 PixelsPerFileByte = 256;

// Callers must have checked that four bytes lie at At; nothing here checks the bounds.
quint32 U32(const QByteArray &D, qsizetype At)
{
    return qFromLittleEndian<quint32>(D.constData() + At);
}

quint16 U16(const QByteArray &D, qsizetype At)
{
    return qFromLittleEndian<quint16>(D.constData() + At);
}

bool IdIs(const QByteArray &D, qsizetype At, const char *Id)
{
    return std::memcmp(D.constData() + At, Id, 4) == 0;
}

[[noreturn]] void Fail(const char *Reason)
{
    throw EAviError(QStringLiteral("The animation file cannot be played: %1.").arg(QLatin1String(Reason)));
}

// The stream a movie chunk belongs to, from its two leading digits; -1 when they are not digits.
int ChunkStream(const QByteArray &D, qsizetype At)
{
    const char a = D.at(At), b = D.at(At + 1);
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    // Example: the digits 0 and 1 give stream 1.
    return (a - '0') * 10 + (b - '0');
}

int RowStride(int Width, int BitCount)
{
    // Rows are padded to whole 32-bit words: width 10 at 8 bits is 10 bytes, rounded to 12; width
    // 3 at 24 bits is 9 bytes, also rounded to 12.
    return int(((qint64(Width) * BitCount + 31) / 32) * 4);
}

} // namespace

TAviReader::TAviReader(QByteArray Data)
    : FData(std::move(Data))
{
    if (FData.size() < 12 || !IdIs(FData, 0, "RIFF") || !IdIs(FData, 8, "AVI "))
        Fail("it is not an AVI file");
    // The RIFF size counts from byte 8. A size past the data is cut to the file, so a truncated
    // file still yields what it holds.
    const qsizetype end = qMin<qsizetype>(FData.size(), 8 + qsizetype(U32(FData, 4)));
    int videoStream = -1, streamCount = 0;
    // The walk fills the format, the intervals and FFrames as it goes; the checks below decide
    // whether what it found can play.
    ParseList(12, end, 0, videoStream, streamCount);
    if (videoStream < 0 || !FHaveFormat)
        Fail("it holds no video stream");
    if (FFrames.isEmpty())
        Fail("it holds no frames");
    // The stream header's rate wins. Otherwise the main header's microseconds per frame apply:
    // 66667 gives 66 ms. With neither, 100 ms.
    if (FFrameIntervalMs <= 0)
        FFrameIntervalMs = FMainMicroSeconds ? int(qBound<quint32>(1, FMainMicroSeconds / 1000, 10000)) : 100;
    // FDecoded becomes -1, so the first Frame call decodes from the clip's first frame.
    Restart();
}

// Walks the chunks between Begin and End. Lists are entered up to MaxDepth.
void TAviReader::ParseList(qsizetype Begin, qsizetype End, int Depth, int &VideoStream, int &StreamCount)
{
    qsizetype at = Begin;
    // Each chunk is a 4-byte id, a 32-bit size and a body padded to even length; the loop needs
    // the 8-byte head to fit.
    while (at + 8 <= End) {
        qsizetype size = U32(FData, at + 4);
        const qsizetype body = at + 8;
        if (size > End - body) {
            // A list cut short keeps what it still holds; a cut chunk ends the walk.
            if (!IdIs(FData, at, "LIST"))
                break;
            size = End - body;
        }
        // A list body begins with its 4-byte type, hence size >= 4. Lists deeper than MaxDepth are
        // skipped whole.
        if (IdIs(FData, at, "LIST") && size >= 4 && Depth < MaxDepth) {
            if (IdIs(FData, body, "movi")) {
                // A movie list is indexed only when the video format is already known, so the
                // header list must come before it; a movie list that comes first adds no frames.
                if (VideoStream >= 0 && FHaveFormat)
                    IndexMovie(body + 4, body + size, Depth + 1, VideoStream);
            } else if (IdIs(FData, body, "strl")) {
                // Each stream list holds its header and format; note which is the video one.
                const int index = StreamCount++;
                // before tells whether this strl's own strh made it the video stream, so only that
                // list's strf is read, and only once.
                const int before = VideoStream;
                qsizetype sub = body + 4;
                while (sub + 8 <= body + size) {
                    const qsizetype subSize = U32(FData, sub + 4);
                    // A sub-chunk that runs past its list ends that stream list only; the outer
                    // walk goes on.
                    if (subSize > body + size - (sub + 8))
                        break;
                    if (IdIs(FData, sub, "strh"))
                        ParseStreamHeader(sub + 8, subSize, index, VideoStream);
                    else if (IdIs(FData, sub, "strf") && VideoStream == index && before != index
                        && !FHaveFormat)
                        ParseStreamFormat(sub + 8, subSize);
                    sub += 8 + subSize + (subSize & 1);
                }
            } else {
                // Other lists, such as hdrl, are walked with the same stream numbering.
                ParseList(body + 4, body + size, Depth + 1, VideoStream, StreamCount);
            }
        } else if (IdIs(FData, at, "avih") && size >= 40) {
            // The first field of avih is microseconds per frame, used only when the stream header
            // gives no rate.
            FMainMicroSeconds = U32(FData, body);
        }
        // An odd size is followed by one pad byte: a 5-byte body takes 6.
        at = body + size + (size & 1);
    }
}

void TAviReader::ParseStreamHeader(qsizetype Offset, qsizetype Size, int StreamIndex, int &VideoStream)
{
    // Only the first stream of type vids becomes the video stream; later ones are ignored.
    if (Size < 36 || VideoStream >= 0 || !IdIs(FData, Offset, "vids"))
        return;
    VideoStream = StreamIndex;
    // The interval is scale/rate seconds: scale 1 and rate 15 give 66 ms, bounded to 1..10000. A
    // zero scale or rate sets 0, which leaves the choice to the main header.
    const quint32 scale = U32(FData, Offset + 20), rate = U32(FData, Offset + 24);
    if (scale && rate)
        FFrameIntervalMs = int(qBound<quint64>(1, quint64(scale) * 1000 / rate, 10000));
    else
        FFrameIntervalMs = 0;
}

void TAviReader::ParseStreamFormat(qsizetype Offset, qsizetype Size)
{
    if (Size < 40)
        Fail("its picture format is truncated");
    // The offsets follow the 40-byte bitmap info header; a negative height marks rows stored
    // top-down.
    const quint32 headerSize = U32(FData, Offset);
    const qint32 width = qint32(U32(FData, Offset + 4));
    const qint32 height = qint32(U32(FData, Offset + 8));
    const int bitCount = U16(FData, Offset + 14);
    const quint32 compression = U32(FData, Offset + 16);
    const quint32 colorsUsed = U32(FData, Offset + 32);
    // Height may be negative, so its range is checked on both sides; width must be positive.
    if (width <= 0 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide)
        Fail("its frame size is out of range");
    FTopDown = height < 0;
    FFrameSize = QSize(width, FTopDown ? -height : height);
    const qint64 pixels = qint64(FFrameSize.width()) * FFrameSize.height();
    // Example: a 10000-byte file may declare at most 2560000 pixels, so 2000 by 2000 fails. This
    // bounds the canvas that a small file can make the reader allocate.
    if (pixels > qint64(FData.size()) * PixelsPerFileByte)
        Fail("its frame size is larger than the file can describe");
    // Compression 1 at 8 bits is RLE8; compression 0 at 8, 24 or 32 bits is uncompressed; any
    // other combination fails.
    if (compression == 1 && bitCount == 8) {
        FRle8 = true;
        // RLE8 pictures are stored bottom-up only.
        if (FTopDown)
            Fail("its compressed frames are upside down");
    } else if (compression != 0 || (bitCount != 8 && bitCount != 24 && bitCount != 32)) {
        Fail("its frames are neither uncompressed nor RLE8");
    }
    FBitCount = bitCount;
    if (bitCount == 8) {
        // The palette follows the header, whose own size says where it ends. A header size that
        // reaches past the chunk leaves no room, and n falls to 0.
        const qsizetype paletteAt = Offset + qsizetype(qMin<quint32>(headerSize, quint32(Size)));
        const qsizetype available = (Offset + Size - paletteAt) / 4;
        // colorsUsed 0 asks for a full 256-entry table; entries the chunk lacks stay black.
        const qsizetype wanted = colorsUsed ? qMin<quint32>(colorsUsed, 256) : 256;
        const qsizetype n = qMax<qsizetype>(0, qMin(available, wanted));
        FStartPalette.fill(qRgb(0, 0, 0), 256);
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype p = paletteAt + i * 4;
            // Table entries are stored blue, green, red, then an unused byte.
            FStartPalette[i] = qRgb(uchar(FData.at(p + 2)), uchar(FData.at(p + 1)), uchar(FData.at(p)));
        }
    }
    FHaveFormat = true;
}

void TAviReader::IndexMovie(qsizetype Begin, qsizetype End, int Depth, int VideoStream)
{
    qsizetype at = Begin;
    while (at + 8 <= End) {
        qsizetype size = U32(FData, at + 4);
        const qsizetype body = at + 8;
        if (size > End - body) {
            // A list cut short keeps what it still holds; a cut chunk ends the walk.
            if (!IdIs(FData, at, "LIST"))
                break;
            size = End - body;
        }
        // Lists inside the movie, such as rec, are entered; the two stream digits then pick out
        // the video chunks.
        if (IdIs(FData, at, "LIST")) {
            if (size >= 4 && Depth < MaxDepth)
                IndexMovie(body + 4, body + size, Depth + 1, VideoStream);
        } else if (ChunkStream(FData, at) == VideoStream) {
            // After the digits, pc marks a palette change, db an uncompressed frame and dc a
            // compressed one; other chunk kinds are skipped.
            const char c0 = FData.at(at + 2), c1 = FData.at(at + 3);
            if (c0 == 'p' && c1 == 'c') {
                // Palette changes wait for the next frame, which applies them before it draws.
                FPendingPaletteChanges.append({body, size});
            } else if (c0 == 'd' && (c1 == 'b' || c1 == 'c')) {
                FFrames.append({FPendingPaletteChanges, {body, size}});
                FPendingPaletteChanges.clear();
            }
        }
        at = body + size + (size & 1);
    }
}

void TAviReader::Restart()
{
    FPalette = FStartPalette;
    if (FBitCount == 8) {
        // The canvas persists between frames because an RLE8 frame may redraw only part of the
        // picture. The 8-bit canvas holds indexes and gets its colours in Picture.
        FCanvas = QImage(FFrameSize, QImage::Format_Indexed8);
        FCanvas.fill(0);
    } else {
        FCanvas = QImage(FFrameSize, QImage::Format_RGB32);
        FCanvas.fill(Qt::black);
    }
    // -1 means nothing is drawn yet, so Frame(0) decodes exactly one chunk.
    FDecoded = -1;
}

QImage TAviReader::Frame(int Index)
{
    // Decoding runs forward only: asking for frame 2 after frame 5 restarts and decodes 0, 1 and 2
    // again.
    if (Index < 0 || Index >= FrameCount())
        return {};
    if (Index < FDecoded)
        Restart();
    // The canvas stays null when QImage cannot create it; then no frame is returned.
    if (FCanvas.isNull())
        return {};
    while (FDecoded < Index)
        DecodeNext();
    return Picture();
}

void TAviReader::DecodeNext()
{
    const TFrameRef &frame = FFrames.at(++FDecoded);
    for (const TChunkRef &change : frame.PaletteChanges)
        ApplyPaletteChange(change);
    // An empty frame chunk only applies its palette changes, so the previous picture shows again.
    if (frame.Data.Size == 0)
        return;
    if (FRle8)
        DrawRle8(frame.Data);
    else
        DrawUncompressed(frame.Data);
}

void TAviReader::ApplyPaletteChange(const TChunkRef &Chunk)
{
    if (FBitCount != 8 || Chunk.Size < 4)
        return;
    // The chunk holds the first entry, a count (0 means 256), two skipped bytes, then red, green,
    // blue and one more byte per entry. The count is cut to what the chunk holds and to the
    // table's end: first 250 with count 10 writes only entries 250 to 255.
    const int first = uchar(FData.at(Chunk.Offset));
    int count = uchar(FData.at(Chunk.Offset + 1));
    if (count == 0)
        count = 256;
    count = int(qMin<qsizetype>(count, (Chunk.Size - 4) / 4));
    for (int i = 0; i < count && first + i < 256; ++i) {
        const qsizetype p = Chunk.Offset + 4 + qsizetype(i) * 4;
        FPalette[first + i] = qRgb(uchar(FData.at(p)), uchar(FData.at(p + 1)), uchar(FData.at(p + 2)));
    }
}

void TAviReader::DrawUncompressed(const TChunkRef &Chunk)
{
    const int w = FFrameSize.width(), h = FFrameSize.height();
    // Each row is padded to RowStride, so a whole frame needs stride times height bytes.
    const int stride = RowStride(w, FBitCount);
    if (Chunk.Size < qsizetype(stride) * h)
        return; // a short frame would leave half a picture: keep the last whole one
    for (int row = 0; row < h; ++row) {
        const char *src = FData.constData() + Chunk.Offset + qsizetype(stride) * row;
        // In bottom-up storage the first stored row is the picture's last.
        const int y = FTopDown ? row : h - 1 - row;
        if (FBitCount == 8) {
            // An 8-bit row copies indexes as they are; the palette colours them later.
            std::memcpy(FCanvas.scanLine(y), src, size_t(w));
            continue;
        }
        auto *dst = reinterpret_cast<QRgb *>(FCanvas.scanLine(y));
        // 24-bit pixels step 3 bytes and 32-bit pixels 4, each stored blue, green, red; the fourth
        // byte of a 32-bit pixel is not used.
        const int step = FBitCount / 8;
        for (int x = 0; x < w; ++x) {
            const auto *p = reinterpret_cast<const uchar *>(src + x * step);
            dst[x] = qRgb(p[2], p[1], p[0]);
        }
    }
}

// RLE8: pairs of (count, index) repeat an index; a zero count escapes to end of line (0), end
// of picture (1), a move right and up (2, dx, dy) or a literal run of n indexes padded to an
// even length. Rows count from the bottom. Runs that reach past a row are clipped to it, and
// the picture ends where the data or the rows do.
void TAviReader::DrawRle8(const TChunkRef &Chunk)
{
    const int w = FFrameSize.width(), h = FFrameSize.height();
    const auto *p = reinterpret_cast<const uchar *>(FData.constData() + Chunk.Offset);
    const auto *const end = p + Chunk.Size;
    int x = 0, row = 0;
    // put clips a run to the row and never moves x past w: x 6, count 5 and width 8 write 2 pixels
    // and leave x at 8.
    auto put = [&](int count, uchar index) {
        if (row < h && x < w)
            std::memset(FCanvas.scanLine(h - 1 - row) + x, index, size_t(qMin(count, w - x)));
        x = qMin(x + count, w);
    };
    while (end - p >= 2 && row < h) {
        const uchar count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            put(count, value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta or literal that the chunk cuts short stops drawing and keeps what is already
            // drawn.
            if (end - p < 2)
                break;
            // A delta moves right by its first byte and up by its second, because rows count from
            // the bottom.
            x = qMin(x + p[0], w);
            row += p[1];
            p += 2;
        } else {
            // Values 3 to 255 are literals of that many indexes, padded to even length: a 3-index
            // literal takes 4 bytes.
            const int n = value;
            if (end - p < n)
                break;
            for (int i = 0; i < n; ++i)
                put(1, p[i]);
            p += n + (n & 1);
        }
    }
}

QImage TAviReader::Picture() const
{
    if (FBitCount != 8)
        return FCanvas;
    // The indexed canvas keeps only indexes; each call colours a copy with the palette as it
    // stands after the last applied change.
    QImage indexed = FCanvas;
    indexed.setColorTable(FPalette);
    return indexed.convertToFormat(QImage::Format_RGB32);
}

// [SECTION] Writing

namespace {

void Put32(QByteArray &B, quint32 V)
{
    char b[4];
    qToLittleEndian(V, b);
    B.append(b, 4);
}

void Put16(QByteArray &B, quint16 V)
{
    char b[2];
    qToLittleEndian(V, b);
    B.append(b, 2);
}

// The size field excludes the pad byte that an odd body gets.
QByteArray Chunk(const char *Id, const QByteArray &Body)
{
    QByteArray c(Id, 4);
    Put32(c, quint32(Body.size()));
    c += Body;
    if (Body.size() & 1)
        c.append('\0');
    return c;
}

QByteArray List(const char *Type, const QByteArray &Body)
{
    // A list is a LIST chunk whose body begins with its four-character type.
    return Chunk("LIST", QByteArray(Type, 4) + Body);
}

} // namespace

// Rows are encoded bottom row first, the order DrawRle8 reads. Each row ends with 0,0 and the
// picture with 0,1. A run of 2 to 255 equal indexes becomes a count followed by the index.
QByteArray EncodeRle8(const QImage &Indexed8)
{
    QByteArray out;
    const int w = Indexed8.width(), h = Indexed8.height();
    for (int row = 0; row < h; ++row) {
        const uchar *line = Indexed8.constScanLine(h - 1 - row);
        int x = 0;
        while (x < w) {
            int run = 1;
            while (x + run < w && run < 255 && line[x + run] == line[x])
                ++run;
            if (run >= 2) {
                out.append(char(run)).append(char(line[x]));
                x += run;
                continue;
            }
            // A literal stretch until the next pair of equal indexes (at least three long, or
            // it is written as single runs).
            int lit = 1;
            // The literal stops before a pair of equal indexes so that the pair can start a run.
            // Example: 1 2 3 3 gives a literal of length 2, written as the single runs (1,1)(1,2),
            // and then the run (2,3).
            while (x + lit < w && lit < 255 && !(x + lit + 1 < w && line[x + lit] == line[x + lit + 1]))
                ++lit;
            // A literal needs at least 3 indexes, because a zero followed by 0, 1 or 2 means end
            // of line, end of picture or delta.
            if (lit >= 3) {
                out.append('\0').append(char(lit));
                out.append(reinterpret_cast<const char *>(line + x), lit);
                if (lit & 1)
                    out.append('\0');
            } else {
                for (int i = 0; i < lit; ++i)
                    out.append('\1').append(char(line[x + i]));
            }
            x += lit;
        }
        out.append('\0').append('\0');
    }
    out.append('\0').append('\1');
    return out;
}

QByteArray WriteAvi8(
    const QList<QImage> &Frames, const QVector<QRgb> &Palette, int FrameIntervalMs, bool Rle8)
{
    // No frames gives an empty array, not a file.
    if (Frames.isEmpty())
        return {};
    // All frames must share the first frame's size and be 8-bit indexed; the raw path copies width
    // bytes from each of their rows.
    const QSize size = Frames.first().size();
    const int stride = RowStride(size.width(), 8);
    // This goes into avih as microseconds per frame: 50 ms gives 50000.
    const quint32 microSeconds = quint32(qMax(1, FrameIntervalMs)) * 1000;

    QByteArray movie;
    quint32 largest = 0;
    for (const QImage &frame : Frames) {
        QByteArray data;
        if (Rle8) {
            data = EncodeRle8(frame);
        } else {
            // Raw frames are stored bottom-up, with each row padded to stride; the padding stays
            // zero.
            data.fill('\0', qsizetype(stride) * size.height());
            for (int row = 0; row < size.height(); ++row)
                std::memcpy(data.data() + qsizetype(stride) * row,
                    frame.constScanLine(size.height() - 1 - row), size_t(size.width()));
        }
        // largest becomes the suggested buffer size in both headers.
        largest = qMax(largest, quint32(data.size()));
        movie += Chunk(Rle8 ? "00dc" : "00db", data);
    }

    QByteArray avih;
    Put32(avih, microSeconds);
    Put32(avih, 0); // max bytes per second
    Put32(avih, 0); // padding granularity
    Put32(avih, 0x10); // has an index
    Put32(avih, quint32(Frames.size()));
    Put32(avih, 0); // initial frames
    Put32(avih, 1); // streams
    Put32(avih, largest);
    Put32(avih, quint32(size.width()));
    Put32(avih, quint32(size.height()));
    for (int i = 0; i < 4; ++i)
        Put32(avih, 0);

    QByteArray strh("vids", 4);
    strh += Rle8 ? QByteArray("mrle", 4) : QByteArray("DIB ", 4);
    Put32(strh, 0); // flags
    Put16(strh, 0); // priority
    Put16(strh, 0); // language
    Put32(strh, 0); // initial frames
    Put32(strh, quint32(FrameIntervalMs)); // scale: one frame every FrameIntervalMs ...
    Put32(strh, 1000); // ... of 1000 per second
    Put32(strh, 0); // start
    Put32(strh, quint32(Frames.size()));
    Put32(strh, largest);
    Put32(strh, 0xFFFFFFFF); // quality
    Put32(strh, 0); // sample size
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, quint16(size.width()));
    Put16(strh, quint16(size.height()));

    QByteArray strf;
    Put32(strf, 40);
    Put32(strf, quint32(size.width()));
    Put32(strf, quint32(size.height()));
    Put16(strf, 1);
    Put16(strf, 8);
    Put32(strf, Rle8 ? 1 : 0);
    // The image size field always holds the raw size, for RLE8 too.
    Put32(strf, quint32(stride * size.height()));
    Put32(strf, 0);
    Put32(strf, 0);
    // Colours used is the palette's length; the reader takes at most 256 entries of it.
    Put32(strf, quint32(Palette.size()));
    Put32(strf, 0);
    for (QRgb c : Palette) {
        strf.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }

    QByteArray index;
    // idx1 offsets count from the movi list's type field, so the first chunk lies at 4.
    quint32 offset = 4;
    for (qsizetype at = 0; at < movie.size();) {
        // Walks the chunks just built and reads their sizes back; each step skips head, body and
        // pad.
        const quint32 chunkSize = U32(movie, at + 4);
        index.append(movie.constData() + at, 4);
        Put32(index, 0x10); // key frame
        Put32(index, offset);
        Put32(index, chunkSize);
        const quint32 step = 8 + chunkSize + (chunkSize & 1);
        offset += step;
        at += step;
    }

    const QByteArray header
        = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    // The header list comes before the movie list, which the reader needs in order to index
    // frames.
    const QByteArray body = QByteArray("AVI ", 4) + header + List("movi", movie) + Chunk("idx1", index);
    QByteArray file("RIFF", 4);
    // The RIFF size covers everything after its own 8-byte head.
    Put32(file, quint32(body.size()));
    return file + body;
}
