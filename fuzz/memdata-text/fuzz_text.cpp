// Feeds arbitrary text to the memory dataset's text-form reader. A value a field cannot
// take raises its conversion error; nothing else may escape, and what loads must save and
// read back unchanged.
#include "../common/MemDataFixture.h"

#include <QTemporaryFile>
#include <cstdint>
#include <cstdlib>

namespace {

TksMemData *Table()
{
    static TksMemData *data = FuzzFixture::OpenTable({ftString, ftWideString, ftInteger, ftSmallint, ftWord,
        ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftAutoInc, ftLargeint});
    return data;
}

QStringList Texts(TksMemData *d)
{
    QStringList all;
    for (d->First(); !d->Eof(); d->Next())
        for (TField *f : d->FieldList())
            all.append(f->Text());
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TksMemData *d = Table();
    try {
        d->LoadFromText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const EConvertError &) {
        d->Cancel();
        return 0;
    } catch (const EDatabaseError &) {
        // Range errors of the numeric fields.
        d->Cancel();
        return 0;
    }
    const QStringList before = Texts(d);
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.close();
    d->SaveToTextFile(file.fileName());
    d->LoadFromTextFile(file.fileName());
    if (Texts(d) != before)
        std::abort();
    return 0;
}
