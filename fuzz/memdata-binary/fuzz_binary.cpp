// Feeds arbitrary bytes to the memory dataset's binary reader. Whatever loads must read back
// field by field and survive a write and a second read unchanged.
#include "memdata/MemData.h"

#include <cstdint>
#include <cstdlib>

namespace {

TksMemData *Table()
{
    static TksMemData *data = [] {
        auto *d = new TksMemData;
        const struct
        {
            TFieldType Type;
            const char *Name;
            int Size;
        } fields[] = {{ftString, "S", 10}, {ftWideString, "W", 8}, {ftInteger, "I", 0}, {ftSmallint, "SI", 0},
            {ftWord, "WO", 0}, {ftBoolean, "B", 0}, {ftFloat, "F", 0}, {ftCurrency, "C", 0},
            {ftBCD, "BCD", 4}, {ftDate, "D", 0}, {ftTime, "T", 0}, {ftDateTime, "DT", 0}, {ftAutoInc, "A", 0},
            {ftBlob, "BL", 0}, {ftMemo, "M", 0}, {ftLargeint, "L", 0}};
        for (const auto &f : fields) {
            TField *field = CreateField(f.Type, d);
            field->SetFieldName(QString::fromLatin1(f.Name));
            if (f.Size)
                field->SetSize(f.Size);
            field->SetDataSet(d);
        }
        d->Open();
        return d;
    }();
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
