// Feeds arbitrary bytes to the animation file reader: it either refuses the file or decodes
// its first frames, forwards and back, at the size the file declared.
#include "controls/ksAviFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        TAviReader reader(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        const int count = reader.FrameCount();
        if (count <= 0 || qsizetype(count) > qsizetype(size) / 8)
            std::abort();
        // Enough frames to exercise delta decoding and palette changes, few enough that a
        // small file claiming a large picture stays quick.
        for (int i = 0; i < qMin(count, 32); ++i)
            if (reader.Frame(i).size() != reader.FrameSize())
                std::abort();
        if (count > 1 && reader.Frame(0).size() != reader.FrameSize())
            std::abort();
    } catch (const EAviError &) { }
    return 0;
}
