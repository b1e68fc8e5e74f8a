/*
 * Converts the 8-bit text of rich text into Unicode: maps a font's \fcharset to a code page, a
 * code page to a converter name, and decodes bytes. Windows-1252 and the Symbol pseudo code page
 * use built-in tables. Every other code page goes through a QStringDecoder that TDecoders makes on
 * first use and keeps for the rest of the reading, null when none is available. Decode falls back
 * to the windows-1252 table for code page 0, for an unknown code page and for a code page the
 * system cannot convert.
 */
#include "richedit/RtfCodePage.h"

namespace RtfCodePage {

namespace {

// 0x80 to 0x9F of windows-1252; the five holes keep their C1 code points.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the names QStringDecoder is created with; nullptr for any code page not listed here,
// which Decoder then caches as unavailable.
const char *NameOf(int CodePage)
{
    switch (CodePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1200:
        return "UTF-16LE";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 1361:
        return "johab";
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    case 28592:
        return "ISO-8859-2";
    case 28595:
        return "ISO-8859-5";
    case 28597:
        return "ISO-8859-7";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// The Symbol font's bytes that documents use for list marks and the like; others stay Latin-1.
char16_t FromSymbol(unsigned char Byte)
{
    // Any byte not listed passes through as its Latin-1 character, so 0x41 still reads as U+0041.
    switch (Byte) {
    case 0xB7:
        return 0x2022;
    case 0xA7:
        return 0x2663;
    case 0xA8:
        return 0x2666;
    case 0xA9:
        return 0x2665;
    case 0xAA:
        return 0x2660;
    case 0xD7:
        return 0x22C5;
    default:
        return Byte;
    }
}

} // namespace

// A charset with no entry gives 0, so the font follows the document's ANSI code page; charset 2
// gives the Symbol pseudo code page, which Decode handles with FromSymbol rather than a converter.
int OfCharset(int Charset)
{
    switch (Charset) {
    case 0:
        return Ansi;
    case 2:
        return Symbol;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

char16_t FromAnsi(unsigned char Byte)
{
    // Only 0x80 to 0x9F need the table; every other byte equals its own Unicode code point.
    return Byte >= 0x80 && Byte < 0xA0 ? kAnsiHigh[Byte - 0x80] : char16_t(Byte);
}

unsigned char ToAnsi(char16_t Char)
{
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF))
        return static_cast<unsigned char>(Char);
    // A table entry at index i encodes as 0x80 + i. The Char > 0xFF test keeps the C1 code points
    // U+0080 to U+009F (the five holes included) from matching, so they fall through to 0, which
    // means no byte.
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == Char && Char > 0xFF)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

QStringDecoder *TDecoders::Decoder(int CodePage)
{
    auto found = FDecoders.find(CodePage);
    if (found != FDecoders.end())
        return found->second.get();
    std::unique_ptr<QStringDecoder> decoder;
    if (const char *name = NameOf(CodePage)) {
        // Stateless decoders carry nothing between calls, so a double-byte character must come
        // within one Bytes span; the reader's HexByte gathers consecutive escapes for that reason.
        decoder = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
    }
    QStringDecoder *result = decoder.get();
    // A null decoder is cached as well, so a code page that failed is never looked up again and
    // goes straight to the fallback table.
    FDecoders.emplace(CodePage, std::move(decoder));
    return result;
}

void TDecoders::Decode(int CodePage, QByteArrayView Bytes, QString &Out)
{
    if (CodePage == Symbol) {
        for (char byte : Bytes)
            Out.append(QChar(FromSymbol(static_cast<unsigned char>(byte))));
        return;
    }
    // Code page 0 and windows-1252 skip the converters and use the built-in table below.
    if (CodePage != Ansi && CodePage != 0) {
        if (QStringDecoder *decoder = Decoder(CodePage)) {
            Out.append(decoder->decode(Bytes));
            return;
        }
    }
    for (char byte : Bytes)
        Out.append(QChar(FromAnsi(static_cast<unsigned char>(byte))));
}

} // namespace RtfCodePage
