// Stored bar layouts in INI files are outside data: a file the user may edit, or a crash may
// cut short. The INI file is read whole, then the manager's sections are read into checked
// values. Neither may crash, hang or grow beyond what the input holds, and an INI file that
// nothing changed must write back exactly as it was read (its other sections belong to others).

#include "../common/BarLayoutChecks.h"
#include "bars/model/ksBarStore.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    TMemIniFile ini;
    ini.SetText(text);
    if (ini.Text() != text)
        std::abort();
    CheckStoredBarLayout(ksBarStore::ReadIniLayout(ini, QStringLiteral("frmMain.ksBarManager.")), size);
    // Erasing the manager's sections and writing one keeps the rest, and reads back.
    ini.EraseSectionsWithPrefix(QStringLiteral("frmMain.ksBarManager."), Qt::CaseSensitive);
    ini.WriteString(QStringLiteral("frmMain.ksBarManager.Main"), QStringLiteral("Caption"),
        QString::fromUtf8(text.left(64)));
    TMemIniFile again;
    again.SetText(ini.Text());
    if (again.ReadString(QStringLiteral("frmMain.ksBarManager.Main"), QStringLiteral("Caption"), QString())
        != QString::fromUtf8(text.left(64)))
        std::abort();
    return 0;
}
