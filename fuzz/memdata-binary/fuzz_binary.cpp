// Feeds arbitrary bytes to the memory dataset's binary reader. Whatever loads must read back
// field by field and survive a write and a second read unchanged.
#include "../common/MemDataFixture.h"

#include <cstdint>
#include <cstdlib>

namespace {

TksMemData *Table()
{
    static TksMemData *data
        = FuzzFixture::OpenTable({ftString, ftWideString, ftInteger, ftSmallint, ftWord, ftBoolean, ftFloat,
            ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftAutoInc, ftBlob, ftMemo, ftLargeint});
    return data;
}

QStringList Texts(TksMemData *d)
{
    QStringList all;
    for (d->First(); !d->Eof(); d->Next())
        for (TField *f : d->FieldList())
            // The layout keeps no null flag for 8-bit strings: null and empty read alike.
            all.append(f->IsNull() && f->DataType() != ftString ? QStringLiteral("<null>")
                                                                : f->DisplayText() + u'|' + f->Text());
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TksMemData *d = Table();
    try {
        d->LoadFromBuffer(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const EDatabaseError &) {
        if (!d->Active() || d->RecordCount() != 0)
            std::abort();
        return 0;
    }
    const QStringList before = Texts(d);
    const QByteArray image = d->SaveToBuffer();
    d->LoadFromBuffer(image);
    if (Texts(d) != before)
        std::abort();
    return 0;
}
