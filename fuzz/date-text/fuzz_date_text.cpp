// Feeds arbitrary text to the date combo's reading of a date. The first byte picks the locale,
// the rest is the text (UTF-8). Nothing may escape, and a text that reads as a date must read as
// the same date again once the combo has written it in its own form.
#include "baritems/ksBarDateText.h"

#include <QLocale>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<QLocale> locales {QLocale::c(), QLocale(QStringLiteral("en_US")),
        QLocale(QStringLiteral("de_DE")), QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("ja_JP")),
        QLocale(QStringLiteral("ko_KR")), QLocale(QStringLiteral("nl_NL")), QLocale(QStringLiteral("ar_EG"))};
    if (size == 0)
        return 0;
    const QLocale &locale = locales.at(data[0] % locales.size());
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QDate date = ksBarDate::TextToDate(text, locale);
    if (!date.isValid())
        return 0;
    const QString written = ksBarDate::DateToText(date, locale);
    if (written.isEmpty() || ksBarDate::TextToDate(written, locale) != date)
        std::abort();
    if (ksBarDate::ToQDate(ksBarDate::FromQDate(date)) != date)
        std::abort();
    return 0;
}
