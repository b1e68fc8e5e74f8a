#pragma once
// The AVI files an animation control plays: one video stream of uncompressed frames (8 bits
// per pixel with a palette, or 24 / 32 bits) or RLE8-compressed frames, with optional palette
// changes between frames. Audio and other streams are skipped.
//
// The reader keeps the file's bytes and an index of its frames, and decodes frames one at a
// time onto a single canvas: RLE8 frames may change only part of the previous picture, so
// frame N is decoded by continuing from frame N - 1 or, going back, by starting over. A file
// is never trusted beyond its own bytes: counts come from the chunks present, sizes are
// checked against the data that holds them, and the canvas is refused when the file is far
// too small to describe a picture that large.

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QVector>

CORVANE_DECLARE_EXCEPTION(EAviError, Exception)

class TAviReader
{
public:
    // Parses the headers and indexes the frames; raises EAviError naming what is wrong when the
    // data is not a clip this reader can play.
    explicit TAviReader(QByteArray Data);

    QSize FrameSize() const { return FFrameSize; }
    int FrameCount() const { return int(FFrames.size()); }
    // The time one frame is shown, from the stream's rate (or the main header), in 1..10000 ms.
    int FrameIntervalMs() const { return FFrameIntervalMs; }
    int BitCount() const { return FBitCount; }
    bool IsRle8() const { return FRle8; }

    // Frame Index (0-based) as a 32-bit image; a null image for an index out of range. A frame
    // whose data is damaged leaves the picture as the frames before it drew it.
    QImage Frame(int Index);

private:
    struct TChunkRef
    {
        qsizetype Offset = 0;
        qsizetype Size = 0;
    };
    struct TFrameRef
    {
        QList<TChunkRef> PaletteChanges; // applied before the frame is drawn
        TChunkRef Data; // empty: the frame repeats the picture before it
    };

    void ParseList(qsizetype Begin, qsizetype End, int Depth, int &VideoStream, int &StreamCount);
    void ParseStreamHeader(qsizetype Offset, qsizetype Size, int StreamIndex, int &VideoStream);
    void ParseStreamFormat(qsizetype Offset, qsizetype Size);
    void IndexMovie(qsizetype Begin, qsizetype End, int Depth, int VideoStream);
    void Restart();
    void DecodeNext();
    void ApplyPaletteChange(const TChunkRef &Chunk);
    void DrawUncompressed(const TChunkRef &Chunk);
    void DrawRle8(const TChunkRef &Chunk);
    QImage Picture() const;

    QByteArray FData;
    QSize FFrameSize;
    int FBitCount = 0;
    bool FRle8 = false;
    bool FTopDown = false;
    int FFrameIntervalMs = 100;
    quint32 FMainMicroSeconds = 0;
    bool FHaveFormat = false;
    QVector<QRgb> FStartPalette;
    QVector<QRgb> FPalette;
    QList<TFrameRef> FFrames;
    QList<TChunkRef> FPendingPaletteChanges;
    // The canvas: palette indexes for 8-bit clips, pixels for the others.
    QImage FCanvas;
    int FDecoded = -1;
};

// Writes a clip of 8-bit frames sharing one palette, RLE8-compressed or uncompressed. The
// frames must all have the size of the first and the Indexed8 format.
QByteArray WriteAvi8(
    const QList<QImage> &Frames, const QVector<QRgb> &Palette, int FrameIntervalMs, bool Rle8);

// The RLE8 encoding of one picture (bottom row first, each row ended, the picture ended).
QByteArray EncodeRle8(const QImage &Indexed8);
