#pragma once
// Code pages of rich text: the 8-bit text of a document (\'hh escapes and plain bytes) is in
// the document's ANSI code page or in the code page of the current font's character set.
// Windows-1252, by far the most common, is decoded and encoded from a table of our own; every
// other code page goes through Qt's converters (ICU) when the system has them. An unknown or
// unavailable code page is read as windows-1252, so the text stays readable.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <map>
#include <memory>

namespace RtfCodePage {

constexpr int Ansi = 1252;
constexpr int Symbol = 42;

// The code page a font character set (\fcharset) implies; 0 for "use the document's".
int OfCharset(int Charset);

// The Unicode character of a windows-1252 byte.
char16_t FromAnsi(unsigned char Byte);
// The windows-1252 byte of a character, or 0 when the code page has none (NUL is never text).
unsigned char ToAnsi(char16_t Char);

// Decoders by code page, made once per reading.
class TDecoders
{
public:
    // Appends the text of Bytes in CodePage to Out.
    void Decode(int CodePage, QByteArrayView Bytes, QString &Out);

private:
    QStringDecoder *Decoder(int CodePage);
    std::map<int, std::unique_ptr<QStringDecoder>> FDecoders;
};

} // namespace RtfCodePage
