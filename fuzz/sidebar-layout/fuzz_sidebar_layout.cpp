// Stored side bar layouts are outside data: a registry file read whole, then the side bar's
// groups and items read from it. Neither may crash, hang or grow beyond what the input holds.

#include "platform/Registry.h"
#include "sidebar/SideBarStoredLayout.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    TRegistry reg {QString()};
    reg.LoadFromText(text);
    const TSideBarStoredLayout layout = ReadSideBarLayout(reg, QStringLiteral("Software/Corvane/SideBar"));
    // Every group and item stands for a key of the input, so their number is bounded by it.
    qsizetype items = 0;
    for (const TSideBarStoredGroup &g : layout.Groups)
        items += g.Items.size();
    if (layout.Groups.size() + items > qsizetype(size))
        std::abort();
    // The text form of what was read must read back to the same tree.
    TRegistry again {QString()};
    again.LoadFromText(reg.Data().ToText());
    if (again.Data().ToText() != reg.Data().ToText())
        std::abort();
    return 0;
}
