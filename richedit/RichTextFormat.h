#pragma once
// Properties of the suite's rich text that QTextFormat has no place for, shared by the RTF
// reader and writer and the rich edit control.

#include <QFont>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

namespace RichText {

// A character format property (bool): the text is protected against editing by the user.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 0x5201;

// Picture names use a scheme of their own, so that the document never looks for them on disk.
constexpr const char *ImageScheme = "corvane-image";

// A picture read from a file keeps its encoded bytes (PNG or JPEG) as a resource of this type,
// so that saving writes the picture as it was read. A document keeps one resource per name
// whatever its type, hence a name of its own, under a scheme of its own.
constexpr int EncodedImageResource = QTextDocument::UserResource + 0x52;
inline QUrl EncodedImageUrl(const QUrl &Image)
{
    QUrl url(Image);
    url.setScheme(QStringLiteral("corvane-image-bytes"));
    return url;
}

// The size of a format's text in points: its own, or the default font's scaled by the format's
// size adjustment (HTML's font sizes), as the document lays the text out.
inline double EffectivePointSize(const QTextCharFormat &Format, const QFont &Default)
{
    if (Format.fontPointSize() > 0)
        return Format.fontPointSize();
    double points = Default.pointSizeF() > 0 ? Default.pointSizeF() : Default.pixelSize() * 0.75;
    if (points <= 0)
        points = 12;
    if (Format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static const double scale[7] = {0.7, 0.8, 1.0, 1.2, 1.5, 2, 2.4};
        points *= scale[qBound(0, Format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 6)];
    }
    return points;
}

} // namespace RichText
