#pragma once
// The open memory dataset the memory dataset fuzz targets feed: one field per kind asked
// for, in that order. Each kind always gets the same name and size, since the corpus files
// name their fields.
#include "memdata/MemData.h"

#include <initializer_list>

namespace FuzzFixture {

struct TFuzzField
{
    TFieldType Type;
    const char *Name;
    int Size; // 0 keeps the kind's own
};

inline constexpr TFuzzField FuzzFields[] = {{ftString, "S", 10}, {ftWideString, "W", 8}, {ftInteger, "I", 0},
    {ftSmallint, "SI", 0}, {ftWord, "WO", 0}, {ftBoolean, "B", 0}, {ftFloat, "F", 0}, {ftCurrency, "C", 0},
    {ftBCD, "BCD", 4}, {ftDate, "D", 0}, {ftTime, "T", 0}, {ftDateTime, "DT", 0}, {ftAutoInc, "A", 0},
    {ftBlob, "BL", 0}, {ftMemo, "M", 0}, {ftLargeint, "L", 0}};

// A new dataset (never freed: the targets keep it for every input) with the fields of
// Kinds, opened.
inline TksMemData *OpenTable(std::initializer_list<TFieldType> Kinds)
{
    auto *d = new TksMemData;
    for (const TFieldType kind : Kinds) {
        for (const TFuzzField &shape : FuzzFields) {
            if (shape.Type != kind)
                continue;
            TField *field = CreateField(shape.Type, d);
            field->SetFieldName(QString::fromLatin1(shape.Name));
            if (shape.Size)
                field->SetSize(shape.Size);
            field->SetDataSet(d);
        }
    }
    d->Open();
    return d;
}

} // namespace FuzzFixture
