// Stored bar layouts in the settings store are outside data: its file may be edited or cut
// short. The store's text is read whole, then the layout under the manager's key is read into
// checked values (glyphs decoded as bitmaps). Neither may crash, hang or grow beyond what the
// input holds.

#include "../common/BarLayoutChecks.h"
#include "bars/model/ksBarStore.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    TRegistry reg {QString()};
    reg.LoadFromText(text);
    CheckStoredBarLayout(
        ksBarStore::ReadRegistryLayout(reg.Data(), QStringLiteral("Software/Corvane/Bars")), size);
    return 0;
}
