// Feeds arbitrary text to the memory dataset's text-form reader. A value a field cannot
// take raises its conversion error; nothing else may escape, and what loads must save and
// read back unchanged.
#include "memdata/MemData.h"

#include <QTemporaryFile>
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
            {ftLargeint, "L", 0}};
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
