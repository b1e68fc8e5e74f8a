// The inspector's stored row order ("Data") comes from form definitions: outside data. Reading
// it may not crash, hang, nest without bound or hold more records than the bytes can carry,
// and what was read must write and read back to the same trees.

#include "inspector/ksInspct.h"

#include <cstdint>
#include <cstdlib>

namespace {
qsizetype CountTrees(const std::vector<TksStoredRowTree> &Roots, int &Depth)
{
    qsizetype count = 0;
    struct Frame
    {
        const std::vector<TksStoredRowTree> *List;
        int Level;
    };
    std::vector<Frame> stack {{&Roots, 1}};
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        Depth = std::max(Depth, f.Level);
        for (const TksStoredRowTree &t : *f.List) {
            ++count;
            if (!t.Children.empty())
                stack.push_back({&t.Children, f.Level + 1});
        }
    }
    return count;
}

bool SameTrees(const std::vector<TksStoredRowTree> &A, const std::vector<TksStoredRowTree> &B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name != B[i].Name || !SameTrees(A[i].Children, B[i].Children))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TksStoredRowOrder order = ReadInspectorRowOrder(bytes);
    int depth = 0;
    const qsizetype records = CountTrees(order.Roots, depth) + order.Expanded.size();
    // Every record takes at least 12 bytes of the input.
    if (records * 12 > qsizetype(size))
        std::abort();
    if (depth > 256)
        std::abort();
    const TksStoredRowOrder again = ReadInspectorRowOrder(WriteInspectorRowOrder(order));
    if (!again.Complete || !SameTrees(order.Roots, again.Roots) || again.Expanded != order.Expanded)
        std::abort();
    return 0;
}
