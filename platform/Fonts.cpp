/*
 * Registers bundled font files with the application font database once, and maps a requested
 * family to an installed one through a fixed table. SubstituteFontFamily calls EnsureDemoFonts
 * before it looks anything up, so registration always happens first. MakeFont goes through that
 * substitution and can then trade a bitmap-only face for a scalable one.
 */
#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
const char *const kFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
    "/usr/share/wine/fonts/marlett.ttf",
};

struct Substitute
{
    const char *family;
    const char *replacements[3];
};

// Tried in order when a family is not installed.
const Substitute kSubstitutes[] = {
    {"MS Sans Serif", {"Tahoma", "DejaVu Sans", nullptr}},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Verdana", {"DejaVu Sans", nullptr, nullptr}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
};
} // namespace

QStringList EnsureDemoFonts()
{
    // Statics keep the result across calls. done is set only once a QGuiApplication exists, so a
    // call made before then returns an empty list, and registration is tried again on a later
    // call.
    static QStringList loaded;
    static bool done = false;
    if (done || !qGuiApp)
        return loaded;
    done = true;
    for (const char *path : kFontFiles) {
        if (!QFile::exists(QString::fromLatin1(path)))
            continue;
        // A file that fails to load gives an id with an empty family list, so it adds nothing to
        // loaded.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!loaded.contains(family))
                loaded.append(family);
    }
    return loaded;
}

QString SubstituteFontFamily(const QString &Family)
{
    EnsureDemoFonts();
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(Family, Qt::CaseInsensitive))
        return Family;
    for (const Substitute &s : kSubstitutes) {
        if (Family.compare(QLatin1String(s.family), Qt::CaseInsensitive) != 0)
            continue;
        for (const char *r : s.replacements)
            if (r && installed.contains(QLatin1String(r), Qt::CaseInsensitive))
                return QString::fromLatin1(r);
    }
    return Family; // let fontconfig choose
}

QFont MakeFont(const QString &Family, int PixelSize, bool Bold)
{
    QString family = SubstituteFontFamily(Family);
    // "MS Sans Serif" from fonts-wine holds bitmap strikes only: a size it lacks or a bold
    // face would be drawn scaled or not bold at all, so Tahoma, drawn from outlines and
    // measuring alike, stands in for those.
    if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        && !QFontDatabase::isScalable(family)) {
        const QList<int> sizes = QFontDatabase::pointSizes(family);
        // An empty size list counts as having the size. Both the pixel size and its three-quarters
        // equivalent are accepted: for example, 11 px also matches an 8 in the list, because
        // 11*3/4 is 8 in integer arithmetic.
        const bool haveSize
            = sizes.isEmpty() || sizes.contains(PixelSize) || sizes.contains(PixelSize * 3 / 4);
        if (Bold || !haveSize)
            family = SubstituteFontFamily(QStringLiteral("Tahoma"));
    }
    QFont font(family);
    // A size of zero or less falls back to 11 pixels.
    font.setPixelSize(PixelSize > 0 ? PixelSize : 11);
    font.setBold(Bold);
    return font;
}
