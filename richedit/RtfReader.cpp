/*
 * Reads rich text bytes into a QTextDocument through a cursor. Run splits the input into braces,
 * control words and text runs; each brace pushes or pops a copy of TState, so formatting set in a
 * group ends with it, and closing a group runs the action its Kind records (commit a font, insert
 * a picture, store a list level). Control words go through WordTable and Word, which change the
 * state or the reader's tables; text goes through TextRun, Bytes and Characters, which route it by
 * the group's destination. Document text gathers in FPending under one character state and is
 * inserted by Flush with a cached format; paragraph, cell and row marks set flags that EnsureBlock
 * acts on when the next content arrives, while FinalizeBlock gives each finished paragraph its
 * block format and list. Tables open on \intbl content and get widths, borders and merges in
 * CloseTable. Pictures may be decoded before reading through a mutex-guarded store that
 * DecodePicturesAhead fills and InsertPicture takes from.
 */
#include "richedit/RtfReader.h"

#include "richedit/RichTextFormat.h"
#include "richedit/RtfCodePage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <future>
#include <list>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// [SECTION] Limits
// Groups nested deeper than this share the state of the deepest kept one, so that memory stays
// bounded however deep the input nests.
constexpr int kMaxDepth = 1024;
// Word's own limit on cells per row; further cells continue the last one.
constexpr int kMaxColumns = 63;
// Caps in UTF-16 units on a field instruction, a font name and a list level's text; Characters
// drops whatever would go beyond them.
constexpr int kMaxFieldInstruction = 4096;
constexpr int kMaxFontName = 256;
constexpr int kMaxLevelText = 64;
// Pictures beyond this many pixels are dropped rather than decoded.
constexpr qint64 kMaxPicturePixels = qint64(64) * 1024 * 1024;
// Lengths in twips are kept within 22 inches, font sizes within 1638 points, so that no value
// read asks the layout for absurd sizes.
constexpr int kMaxTwips = 22 * 1440;
constexpr int kMaxHalfPoints = 3276;

// Takes the upper bound first and the lower bound last, so with Low above High it yields Low
// rather than failing.
int Clamp(int Value, int Low, int High)
{
    return std::max(Low, std::min(High, Value));
}

// [SECTION] Control words

enum TWord : uint8_t {
    wUnknown,
    // Destinations
    wRtf,
    wFontTable,
    wColorTable,
    wPict,
    wField,
    wFldInst,
    wFldRslt,
    wListTable,
    wList,
    wListLevel,
    wLevelText,
    wListOverrideTable,
    wListOverride,
    wPn,
    wShpPict,
    wObject,
    wResult,
    wShp,
    wShpRslt,
    wSkipDestination, // a destination that holds nothing shown
    // Document
    wAnsi,
    wMac,
    wPc,
    wPca,
    wAnsiCpg,
    wDeff,
    wUc,
    wU,
    wBin,
    // Font table
    wF,
    wFCharset,
    wCpg,
    // Colour table
    wRed,
    wGreen,
    wBlue,
    // Character formats
    wPlain,
    wFs,
    wB,
    wI,
    wUl,
    wUlNone,
    wUlD,
    wUlDash,
    wUlDashD,
    wUlDashDD,
    wUlWave,
    wStrike,
    wStrikeD,
    wSuper,
    wSub,
    wNoSuperSub,
    wUp,
    wDn,
    wCf,
    wCb,
    wHighlight,
    wChCbPat,
    wCaps,
    wScaps,
    wProtect,
    wV,
    // Paragraph formats
    wPard,
    wQl,
    wQc,
    wQr,
    wQj,
    wLi,
    wRi,
    wFi,
    wSb,
    wSa,
    wSl,
    wSlMult,
    wInTbl,
    wLs,
    wIlvl,
    wPageBb,
    wTx,
    wTqr,
    wTqc,
    wTqDec,
    // Old-style paragraph numbering
    wPnLvlBlt,
    wPnLvlBody,
    wPnLvl,
    wPnDec,
    wPnUcLtr,
    wPnLcLtr,
    wPnUcRm,
    wPnLcRm,
    // List table
    wLevelNfc,
    wListId,
    // Tables
    wTrowd,
    wTrGaph,
    wTrQc,
    wTrQr,
    wTrQl,
    wCellX,
    wClMgf,
    wClMrg,
    wClVmgf,
    wClVmrg,
    wClCbPat,
    wBrdrW,
    wBrdrNone,
    wBrdrKind,
    wCell,
    wRow,
    wNestCell,
    wNestRow,
    // Pictures
    wPngBlip,
    wJpegBlip,
    wDibitmap,
    wOtherPicture,
    wPicW,
    wPicH,
    wPicWGoal,
    wPicHGoal,
    wPicScaleX,
    wPicScaleY,
    // Special characters
    wPar,
    wSect,
    wPage,
    wLine,
    wTab,
    wEmDash,
    wEnDash,
    wEmSpace,
    wEnSpace,
    wBullet,
    wLQuote,
    wRQuote,
    wLDblQuote,
    wRDblQuote,
    wZwj,
    wZwnj,
};

// Built once on first use as a function-local static. The keys are string_views into string
// literals, which live for the whole program, so the map never refers to freed text.
const std::unordered_map<std::string_view, TWord> &WordTable()
{
    static const std::unordered_map<std::string_view, TWord> table = [] {
        std::unordered_map<std::string_view, TWord> t = {
            {"rtf", wRtf},
            {"fonttbl", wFontTable},
            {"colortbl", wColorTable},
            {"pict", wPict},
            {"field", wField},
            {"fldinst", wFldInst},
            {"fldrslt", wFldRslt},
            {"listtable", wListTable},
            {"list", wList},
            {"listlevel", wListLevel},
            {"leveltext", wLevelText},
            {"listoverridetable", wListOverrideTable},
            {"listoverride", wListOverride},
            {"pn", wPn},
            {"shppict", wShpPict},
            {"object", wObject},
            {"result", wResult},
            {"shp", wShp},
            {"shprslt", wShpRslt},
            {"ansi", wAnsi},
            {"mac", wMac},
            {"pc", wPc},
            {"pca", wPca},
            {"ansicpg", wAnsiCpg},
            {"deff", wDeff},
            {"uc", wUc},
            {"u", wU},
            {"bin", wBin},
            {"f", wF},
            {"fcharset", wFCharset},
            {"cpg", wCpg},
            {"red", wRed},
            {"green", wGreen},
            {"blue", wBlue},
            {"plain", wPlain},
            {"fs", wFs},
            {"b", wB},
            {"i", wI},
            {"ul", wUl},
            {"ulnone", wUlNone},
            {"uld", wUlD},
            {"uldash", wUlDash},
            {"uldashd", wUlDashD},
            {"uldashdd", wUlDashDD},
            {"ulwave", wUlWave},
            {"ulw", wUl},
            {"uldb", wUl},
            {"ulth", wUl},
            {"strike", wStrike},
            {"striked", wStrikeD},
            {"super", wSuper},
            {"sub", wSub},
            {"nosupersub", wNoSuperSub},
            {"up", wUp},
            {"dn", wDn},
            {"cf", wCf},
            {"cb", wCb},
            {"highlight", wHighlight},
            {"chcbpat", wChCbPat},
            {"caps", wCaps},
            {"scaps", wScaps},
            {"protect", wProtect},
            {"v", wV},
            {"pard", wPard},
            {"ql", wQl},
            {"qc", wQc},
            {"qr", wQr},
            {"qj", wQj},
            {"li", wLi},
            {"lin", wLi},
            {"ri", wRi},
            {"rin", wRi},
            {"fi", wFi},
            {"sb", wSb},
            {"sa", wSa},
            {"sl", wSl},
            {"slmult", wSlMult},
            {"intbl", wInTbl},
            {"ls", wLs},
            {"ilvl", wIlvl},
            {"pagebb", wPageBb},
            {"tx", wTx},
            {"tqr", wTqr},
            {"tqc", wTqc},
            {"tqdec", wTqDec},
            {"pnlvlblt", wPnLvlBlt},
            {"pnlvlbody", wPnLvlBody},
            {"pnlvl", wPnLvl},
            {"pndec", wPnDec},
            {"pnucltr", wPnUcLtr},
            {"pnlcltr", wPnLcLtr},
            {"pnucrm", wPnUcRm},
            {"pnlcrm", wPnLcRm},
            {"levelnfc", wLevelNfc},
            {"levelnfcn", wLevelNfc},
            {"listid", wListId},
            {"trowd", wTrowd},
            {"trgaph", wTrGaph},
            {"trqc", wTrQc},
            {"trqr", wTrQr},
            {"trql", wTrQl},
            {"cellx", wCellX},
            {"clmgf", wClMgf},
            {"clmrg", wClMrg},
            {"clvmgf", wClVmgf},
            {"clvmrg", wClVmrg},
            {"clcbpat", wClCbPat},
            {"brdrw", wBrdrW},
            {"brdrnone", wBrdrNone},
            {"brdrs", wBrdrKind},
            {"brdrth", wBrdrKind},
            {"brdrsh", wBrdrKind},
            {"brdrdb", wBrdrKind},
            {"brdrdot", wBrdrKind},
            {"brdrdash", wBrdrKind},
            {"brdrhair", wBrdrKind},
            {"cell", wCell},
            {"row", wRow},
            {"nestcell", wNestCell},
            {"nestrow", wNestRow},
            {"pngblip", wPngBlip},
            {"jpegblip", wJpegBlip},
            {"dibitmap", wDibitmap},
            {"wbitmap", wOtherPicture},
            {"emfblip", wOtherPicture},
            {"wmetafile", wOtherPicture},
            {"macpict", wOtherPicture},
            {"pmmetafile", wOtherPicture},
            {"picw", wPicW},
            {"pich", wPicH},
            {"picwgoal", wPicWGoal},
            {"pichgoal", wPicHGoal},
            {"picscalex", wPicScaleX},
            {"picscaley", wPicScaleY},
            {"par", wPar},
            {"sect", wSect},
            {"page", wPage},
            {"line", wLine},
            {"tab", wTab},
            {"emdash", wEmDash},
            {"endash", wEnDash},
            {"emspace", wEmSpace},
            {"enspace", wEnSpace},
            {"bullet", wBullet},
            {"lquote", wLQuote},
            {"rquote", wRQuote},
            {"ldblquote", wLDblQuote},
            {"rdblquote", wRDblQuote},
            {"zwj", wZwj},
            {"zwnj", wZwnj},
        };
        // Destinations whose contents are never shown.
        for (std::string_view skip : {"info", "stylesheet", "header", "headerl", "headerr", "headerf",
                 "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
                 "pntext", "listtext", "pntxta", "pntxtb", "nonshppict", "listname", "levelnumbers",
                 "filetbl", "revtbl", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping",
                 "latentstyles", "datastore", "generator", "userprops", "docvar", "bkmkstart", "bkmkend",
                 "pgdsctbl", "listpicture", "author", "operator", "title", "subject", "keywords", "comment",
                 "doccomm", "objdata", "objclass", "shpinst", "shptxt", "fldtype", "private", "template",
                 "txe", "xe", "tc", "rxe", "bkmkcolf", "bkmkcoll", "pnseclvl", "mmathPr", "defchp", "defpap",
                 "panose", "falt", "fontemb", "fontfile", "blipuid", "picprop", "nesttableprops"})
            t.emplace(skip, wSkipDestination);
        return t;
    }();
    return table;
}

// Names are matched exactly and case-sensitively, so an uppercase spelling of a known word reads
// as wUnknown and is ignored.
TWord Lookup(std::string_view Name)
{
    const auto &table = WordTable();
    auto found = table.find(Name);
    return found == table.end() ? wUnknown : found->second;
}

// [SECTION] State
// Every field is a 32-bit integer, so that the character state can be compared and hashed as
// bytes when it picks the text's format.

struct TCharState
{
    int32_t Font = -1; // \f number; -1 is the document's default font
    int32_t Size = 24; // half points
    int32_t Color = 0; // colour table index; 0 is automatic
    int32_t Back = 0; // colour table index; 0 is none
    int32_t Link = -1; // index of a hyperlink address
    // Toggles hold 0 or 1, taken from the `on` value that Word computes.
    int32_t Bold = 0, Italic = 0, Strike = 0, Protect = 0, Hidden = 0, Caps = 0, SmallCaps = 0;
    // Enum values stored as plain integers so that the struct stays all int32_t with no padding;
    // FormatOf casts them back.
    int32_t Underline = QTextCharFormat::NoUnderline;
    int32_t VAlign = QTextCharFormat::AlignNormal;
};

// lkNone means no numbering. ListOf negates the other kinds to key old-style lists, which keeps
// their keys apart from \ls keys, which are always positive.
enum TListKind : int32_t {
    lkNone,
    lkBullet,
    lkDecimal,
    lkUpperAlpha,
    lkLowerAlpha,
    lkUpperRoman,
    lkLowerRoman
};

struct TParaState
{
    int32_t Align = 0; // 0 left, 1 centre, 2 right, 3 justified
    // Lengths in twips as Word clamps them; BlockFormatOf divides by 15, so 1440 twips (an inch)
    // become 96 layout units.
    int32_t Li = 0, Ri = 0, Fi = 0, Sb = 0, Sa = 0, Sl = 0, SlMult = 0;
    int32_t Tabs = 0; // index into the reader's tab sets; 0 is none
    int32_t PageBreakBefore = 0;
    int32_t InTable = 0;
    int32_t Ls = 0, Ilvl = 0; // list table numbering
    int32_t PnKind = lkNone, PnLevel = 0; // older paragraph numbering
};

// Where the text of a group goes: dText into the document, font, colour, field instruction and
// level text into the reader's buffers, dPict into the picture's bytes, dDrop nowhere. A pushed
// group inherits its parent's, so the groups inside a dropped destination stay dropped until a
// word such as \result sets dText again.
enum TDestination : uint8_t { dText, dFontTable, dColorTable, dPict, dFieldInst, dLevelText, dDrop };

// What the group itself opened, acted on when the group closes.
enum TGroupKind : uint8_t { gkNone, gkFont, gkPict, gkList, gkListLevel, gkLevelText, gkListOverride, gkPn };

struct TState
{
    TCharState Char;
    TParaState Para;
    TDestination Dest = dText;
    TGroupKind Kind = gkNone;
    int32_t Uc = 1;
};

// Hashes the raw bytes of the value. This relies on T having no padding, so that equal values also
// have equal bytes, which TCharState keeps by holding only int32_t fields.
template<class T> struct TBytesHash
{
    size_t operator()(const T &Value) const
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char *>(&Value), sizeof(T)));
    }
};
// Must agree with TBytesHash; Emit compares the pending key the same way, with memcmp.
template<class T> struct TBytesEqual
{
    bool operator()(const T &A, const T &B) const { return std::memcmp(&A, &B, sizeof(T)) == 0; }
};

// CodePage 0 means the entry gave neither \cpg nor a charset with a known code page, and
// CodePage() then uses the document's ANSI code page.
struct TFont
{
    QString Name;
    int CodePage = 0;
};

// Kind stays decimal when no \levelnfc is read. Text is the \leveltext content, whose first unit
// holds its length and whose second is the bullet mark that ListOf reads.
struct TListLevel
{
    TListKind Kind = lkDecimal;
    QString Text;
};

// Right is the cell's right edge in twips, counted from the row's left; CloseTable turns
// consecutive edges into widths. BorderWidth is in twips, 0 to 300.
struct TCellDef
{
    int Right = 0;
    int Back = 0;
    bool MergeFirst = false, Merged = false, VMergeFirst = false, VMerged = false;
    bool Border = false;
    int BorderWidth = 0;
};

// Gaph -1 means the row gave no \trgaph, which leaves the table's padding as it is; Align is 0
// left, 1 centre, 2 right.
struct TRowDef
{
    std::vector<TCellDef> Cells;
    int Gaph = -1;
    int Align = 0;
};

enum TPictureKind { pkNone, pkPng, pkJpeg, pkDib, pkOther };

// Nibble holds a high hex digit waiting for its partner (-1 for none), so a byte split across two
// text runs still pairs up. W and H come from \picw and \pich, the goals are twips, the scales
// percent.
struct TPicture
{
    TPictureKind Kind = pkNone;
    QByteArray Data;
    int Nibble = -1;
    int W = 0, H = 0, WGoal = 0, HGoal = 0, ScaleX = 100, ScaleY = 100;
};

bool IsHex(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Callers check IsHex first; any other character gives a meaningless value.
int HexValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return C - 'A' + 10;
}

// A BMP file around a device-independent bitmap (header and bits as a \pict holds them), or an
// empty array when the header is not one.
QByteArray BmpFromDib(const QByteArray &Dib)
{
    // Little-endian field readers. Each call lies within a size that was checked before it: 12
    // bytes for the first fields, then the whole header.
    auto u32 = [&](int at) {
        return quint32(uchar(Dib[at])) | quint32(uchar(Dib[at + 1])) << 8 | quint32(uchar(Dib[at + 2])) << 16
            | quint32(uchar(Dib[at + 3])) << 24;
    };
    auto u16 = [&](int at) { return quint32(uchar(Dib[at])) | quint32(uchar(Dib[at + 1])) << 8; };
    if (Dib.size() < 12)
        return {};
    // A DIB starts with the size of its own header; only the sizes listed are accepted, and the
    // whole header must be present.
    const quint32 headerSize = u32(0);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108
        && headerSize != 124)
        return {};
    if (Dib.size() < qsizetype(headerSize))
        return {};
    quint32 bits = 0, colorsUsed = 0, compression = 0;
    qint64 width = 0, height = 0;
    // The 12-byte header keeps width, height and bit count as 16-bit fields; the larger headers
    // keep 32-bit ones and add compression and the count of colours used.
    if (headerSize == 12) {
        width = u16(4);
        height = u16(6);
        bits = u16(10);
    } else {
        // Read as signed because a negative height marks a bitmap stored top-down; std::abs below
        // keeps only the size for the checks.
        width = qint32(u32(4));
        height = qint32(u32(8));
        bits = u16(14);
        compression = u32(16);
        colorsUsed = u32(32);
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    width = std::abs(width);
    height = std::abs(height);
    // The pixel limit is 64 Mi: 8192 × 8192 = 67,108,864 passes, while 8193 × 8192 is refused.
    if (width == 0 || height == 0 || width * height > kMaxPicturePixels)
        return {};
    if (colorsUsed > 256)
        return {};
    // Palette entries take 3 bytes after the 12-byte header and 4 after the others.
    const quint32 entrySize = headerSize == 12 ? 3 : 4;
    // With no count given, up to 8 bits per pixel imply a full palette, so 8 bits give 256
    // entries; deeper bitmaps have none.
    quint32 colors = colorsUsed ? colorsUsed : (bits <= 8 ? 1u << bits : 0);
    // Where the pixels start in the BMP file: 14 bytes of file header, the DIB header, then the
    // palette. With a 40-byte header, 8 bits and no count: 14 + 40 + 256 × 4 = 1078.
    quint32 offset = 14 + headerSize + colors * entrySize;
    // Compression 3 with the 40-byte header puts three 4-byte colour masks between header and
    // pixels.
    if (headerSize == 40 && compression == 3)
        offset += 12;
    // The pixels may not start beyond the end of the DIB.
    if (qint64(offset) - 14 > Dib.size())
        return {};
    if (compression == 0) {
        // Rows are padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 × 4 = 32 bytes per
        // row. Uncompressed pixels must fit in what follows the palette; compressed ones are left
        // to the image reader.
        const qint64 stride = ((width * bits + 31) / 32) * 4;
        if (stride * height > Dib.size() - (offset - 14))
            return {};
    }
    QByteArray bmp;
    bmp.reserve(Dib.size() + 14);
    // The file header is 'BM', the file size, two reserved 16-bit fields written together as one
    // zero, and the pixel offset, each little-endian.
    const quint32 fileSize = quint32(Dib.size() + 14);
    bmp.append("BM", 2);
    for (quint32 value : {fileSize, 0u, offset})
        for (int shift = 0; shift < 32; shift += 8)
            bmp.append(char((value >> shift) & 0xFF));
    bmp.append(Dib);
    return bmp;
}

// [SECTION] The reader

class TReader
{
public:
    // Data starts just after the document's opening brace (Insert slices it), so the state pushed
    // here stands for the document group. Tab set 0 is the empty list that TParaState.Tabs 0
    // refers to.
    TReader(QByteArrayView Data, QTextCursor &Cursor)
        : FBegin(Data.data())
        , FEnd(Data.data() + Data.size())
        , FP(Data.data())
        , FCursor(Cursor)
        , FDocument(Cursor.document())
    {
        FStates.reserve(64);
        FStates.emplace_back();
        FTabSets.emplace_back();
    }

    void Run();

private:
    // Never empty: Pop refuses to remove the document group's state.
    TState &State() { return FStates.back(); }

    // Groups
    void Push();
    void Pop();
    void SkipGroup();

    // Tokens
    void ControlWord();
    void ControlSymbol(char Symbol);
    void Word(TWord Word, std::string_view Name, bool HasParam, int Param);
    void Destination(TWord Word, std::string_view Name);
    void TextRun(const char *Begin, const char *End);
    void HexByte();
    void Characters(QStringView Text);
    void Bytes(QByteArrayView Bytes);
    int CodePage();

    // The document
    void Emit(QStringView Text);
    void Flush();
    void EnsureBlock();
    void FinalizeBlock();
    void EndParagraph();
    void EndCell();
    void EndRow();
    void OpenTable();
    void CloseTable();
    void AppendRow();
    void AppendColumns(int Count);
    void ClearCellFormats(int FirstRow, int FirstColumn);
    void MoveToCell();
    void InsertPicture();
    QTextCharFormat FormatOf(const TCharState &Key);
    QTextBlockFormat BlockFormatOf(const TParaState &Para);
    QTextList *ListOf(const TParaState &Para, QTextListFormat &Format);
    QString HyperlinkOf(const QString &Instruction) const;
    void CommitFont();
    void CommitColor();

    const char *FBegin;
    const char *FEnd;
    const char *FP;
    QTextCursor &FCursor;
    QTextDocument *FDocument;

    // The front entry is the document group; a brace closing it ends the reading.
    std::vector<TState> FStates;
    int FPhantomDepth = 0; // groups beyond kMaxDepth
    bool FIgnorable = false; // the last token was \*
    bool FDone = false;
    int FUcSkip = 0;

    // Document-wide settings and tables
    int FAnsiCodePage = RtfCodePage::Ansi;
    int FDefaultFont = -1;
    std::map<int, TFont> FFonts;
    // The font entry being read: its number (-1 when none), the name gathered so far, its
    // \fcharset and \cpg. CommitFont stores them and resets each.
    int FFontNumber = -1;
    QString FFontName;
    int FFontCharset = -1, FFontCodePage = 0;
    std::vector<QColor> FColors;
    // Components of the colour entry being read; -1 means not given, and an entry with none at all
    // is the automatic colour.
    int FRed = -1, FGreen = -1, FBlue = -1;
    // Distinct tab lists, so that TParaState refers to one by an index and stays plain integers.
    std::vector<QList<QTextOption::Tab>> FTabSets;
    QList<QTextOption::Tab> FTabs; // tab stops of the paragraph being defined
    // The kind for the next \tx, which resets it to left.
    QTextOption::TabType FTabType = QTextOption::LeftTab;
    // Hyperlink addresses by TCharState.Link; entries are only added during a reading, so every
    // index stays valid.
    std::vector<QString> FLinks;
    QString FFieldInstruction;
    RtfCodePage::TDecoders FDecoders;

    // Lists: the list table, its overrides, and the lists made in the document
    std::map<int, std::vector<TListLevel>> FListDefs; // by \listid
    std::vector<TListLevel> FListLevels; // levels of the list being read
    int FListId = 0;
    TListLevel FLevel;
    std::map<int, int> FOverrides; // \ls -> \listid
    int FOverrideList = 0, FOverrideLs = 0;
    // The list made for each (\ls, level) or (negated old kind, level). QPointer turns a list that
    // the document deletes into null, which ListOf treats as no list.
    std::map<std::pair<int, int>, QPointer<QTextList>> FLists;
    TParaState FPn; // numbering read by a \pn group

    // Text waiting for insertion, all in one format
    QString FPending;
    // The character state FPending was emitted in; Emit flushes the run when the state changes.
    TCharState FPendingKey;
    // Formats by character state, so each distinct state builds its QTextCharFormat once per
    // reading.
    std::unordered_map<TCharState, QTextCharFormat, TBytesHash<TCharState>, TBytesEqual<TCharState>> FFormats;
    bool FNeedBlock = false; // a paragraph ended; the next content opens a new block
    bool FBlockUsed = false; // the current block has content not finalized yet
    bool FBreakBefore = false; // \page: the next block starts a page
    QString FText; // level text being read
    // Reused for ASCII runs, so they need no new string per run.
    QString FScratch;

    // Tables
    QPointer<QTextTable> FTable;
    TRowDef FRowDef;
    TCellDef FCellDef;
    bool FCellBorder = false; // the border words that follow describe a cell or row border
    std::vector<TRowDef> FRows; // the definition of each finished row
    // FRow and FColumn are the cell the cursor is in; FCellAdvance counts \cell marks since then,
    // applied when content next arrives.
    int FRow = 0, FColumn = 0, FCellAdvance = 0;
    // Set by \row: the next table content opens a new row rather than a cell of this one.
    bool FRowEnded = false;

    // Pictures
    TPicture FPicture;
};

// Bare CR and LF in the source carry no meaning and are skipped; a text run stops at any byte that
// may start another token, so the switch sees each brace and backslash.
void TReader::Run()
{
    // "{\rtf" was checked; the first brace opens the document group.
    while (FP < FEnd && !FDone) {
        const char c = *FP;
        switch (c) {
        case '{':
            ++FP;
            Push();
            break;
        case '}':
            ++FP;
            Pop();
            break;
        case '\\':
            ++FP;
            ControlWord();
            break;
        case '\r':
        case '\n':
            ++FP;
            break;
        default: {
            const char *start = FP;
            while (FP < FEnd && *FP != '{' && *FP != '}' && *FP != '\\' && *FP != '\r' && *FP != '\n')
                ++FP;
            TextRun(start, FP);
            break;
        }
        }
    }
    // A truncated document: the last paragraph keeps the properties it was written with; then
    // the groups still open close, which inserts a picture cut short.
    Flush();
    // The last paragraph is finalized before the groups close, while the state it was written in
    // is still current.
    if (FBlockUsed)
        FinalizeBlock();
    // Closing each open group runs its close action, such as inserting a picture cut short; the
    // loop stops at the document group.
    while (FStates.size() > 1 || FPhantomDepth > 0)
        Pop();
    // The pops may have added a picture or left text pending, so flush and finalize once more.
    Flush();
    if (FBlockUsed)
        FinalizeBlock();
    // A table still open gets its widths, merges and the cursor placed after it.
    if (FTable)
        CloseTable();
}

void TReader::Push()
{
    FIgnorable = false;
    FUcSkip = 0;
    if (int(FStates.size()) > kMaxDepth) {
        ++FPhantomDepth;
        return;
    }
    // The child starts as a copy of its parent, with no close action of its own.
    FStates.push_back(FStates.back());
    FStates.back().Kind = gkNone;
}

void TReader::Pop()
{
    FIgnorable = false;
    FUcSkip = 0;
    // Phantom groups close first and have no state to restore.
    if (FPhantomDepth > 0) {
        --FPhantomDepth;
        return;
    }
    // The document group closes: anything after it is not part of the document.
    if (FStates.size() <= 1) {
        FDone = true;
        return;
    }
    // Copied before pop_back destroys it; the close action then runs with the parent's state
    // current, which is what InsertPicture checks for dText.
    const TState closing = FStates.back();
    FStates.pop_back();
    switch (closing.Kind) {
    case gkFont:
        CommitFont();
        break;
    case gkPict:
        InsertPicture();
        break;
    // The \leveltext's text becomes the level's; the level itself joins its list when the
    // \listlevel group closes.
    case gkLevelText:
        FLevel.Text = FText;
        break;
    case gkListLevel:
        FListLevels.push_back(FLevel);
        FLevel = TListLevel();
        break;
    case gkList:
        // A list without \listid is dropped; the buffers reset either way for the next one.
        if (FListId != 0)
            FListDefs[FListId] = FListLevels;
        FListLevels.clear();
        FListId = 0;
        break;
    case gkListOverride:
        if (FOverrideLs != 0)
            FOverrides[FOverrideLs] = FOverrideList;
        break;
    case gkPn:
        // Hands the \pn numbering to the group around \pn, so it holds until \pard or that group
        // closes.
        if (!FStates.empty()) {
            State().Para.PnKind = FPn.PnKind;
            State().Para.PnLevel = FPn.PnLevel;
        }
        break;
    case gkNone:
        break;
    }
}

void TReader::SkipGroup()
{
    // The group's state was pushed when its brace was read; skip to its closing brace without
    // reading what is inside, minding escaped braces and binary data.
    int depth = 1;
    while (FP < FEnd) {
        const char c = *FP++;
        if (c == '\\') {
            if (FP >= FEnd)
                break;
            // \binN is followed by N raw bytes that may hold braces or backslashes. The length
            // saturates at 2^40 and is capped at what remains, and the single space after the
            // number is consumed: in \bin3 {}} the three bytes after the space are skipped.
            if (*FP == 'b' && FEnd - FP > 3 && FP[1] == 'i' && FP[2] == 'n'
                && (FP[3] == '-' || isdigit(uchar(FP[3])))) {
                FP += 3;
                qint64 length = 0;
                bool negative = false;
                if (*FP == '-') {
                    negative = true;
                    ++FP;
                }
                while (FP < FEnd && isdigit(uchar(*FP))) {
                    length = std::min<qint64>(length * 10 + (*FP - '0'), qint64(1) << 40);
                    ++FP;
                }
                if (FP < FEnd && *FP == ' ')
                    ++FP;
                if (!negative)
                    FP += std::min<qint64>(length, FEnd - FP);
            } else {
                ++FP;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The group's own closing brace ends the skip; nested ones only change the depth.
            if (--depth == 0)
                break;
        }
    }
    // Pops the state pushed by the group's brace, running its close action if it has one.
    Pop();
}

void TReader::ControlWord()
{
    if (FP >= FEnd)
        return;
    const char first = *FP;
    // A backslash followed by anything but an ASCII letter is a control symbol of one byte.
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
        ++FP;
        ControlSymbol(first);
        return;
    }
    const char *nameStart = FP;
    while (FP < FEnd && ((*FP >= 'a' && *FP <= 'z') || (*FP >= 'A' && *FP <= 'Z')))
        ++FP;
    std::string_view name(nameStart, size_t(FP - nameStart));
    bool hasParam = false;
    qint64 value = 0;
    bool negative = false;
    // A '-' belongs to the word only when a digit follows; otherwise it stays text.
    if (FP < FEnd && *FP == '-' && FP + 1 < FEnd && isdigit(uchar(FP[1]))) {
        negative = true;
        ++FP;
    }
    while (FP < FEnd && isdigit(uchar(*FP))) {
        hasParam = true;
        // Saturate: a parameter of a million digits is still one number.
        if (value < (qint64(1) << 32))
            value = value * 10 + (*FP - '0');
        ++FP;
    }
    if (FP < FEnd && *FP == ' ')
        ++FP;
    if (negative)
        value = -value;
    // The saturated value clamps to int: a parameter of many digits ends as INT_MAX, and Word's
    // own clamps then bound it.
    const int param
        = int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    // Names longer than 32 letters match nothing in the table, so the lookup is skipped.
    const TWord word = name.size() > 32 ? wUnknown : Lookup(name);
    if (word != wU && word != wUc)
        FUcSkip = 0;
    // \* applies to the next word only; a known destination after it is read normally.
    if (FIgnorable) {
        FIgnorable = false;
        // An ignorable destination we do not know: skip its group.
        if (word == wUnknown || word == wSkipDestination) {
            SkipGroup();
            return;
        }
    }
    Word(word, name, hasParam, param);
}

void TReader::ControlSymbol(char Symbol)
{
    switch (Symbol) {
    case '*':
        FIgnorable = true;
        return;
    case '\'':
        HexByte();
        return;
    case '\\':
    case '{':
    case '}': {
        const char16_t c = char16_t(Symbol);
        Characters(QStringView(&c, 1));
        return;
    }
    case '~': {
        const char16_t c = 0x00A0;
        Characters(QStringView(&c, 1));
        return;
    }
    case '-': {
        const char16_t c = 0x00AD;
        Characters(QStringView(&c, 1));
        return;
    }
    case '_': {
        const char16_t c = 0x2011;
        Characters(QStringView(&c, 1));
        return;
    }
    case '\r':
    case '\n':
        // A backslash before a line break is a paragraph mark.
        Word(wPar, "par", false, 0);
        return;
    case '\t': {
        const char16_t c = u'\t';
        Characters(QStringView(&c, 1));
        return;
    }
    // Other control symbols are ignored.
    default:
        return;
    }
}

void TReader::HexByte()
{
    // Consecutive \'hh escapes are decoded together: a double-byte code page splits a character
    // over two of them.
    QByteArray bytes;
    for (;;) {
        if (FEnd - FP >= 2 && IsHex(FP[0]) && IsHex(FP[1])) {
            bytes.append(char(HexValue(FP[0]) * 16 + HexValue(FP[1])));
            FP += 2;
        } else {
            // One digit and no second: the escape was cut short; drop it.
            if (FP < FEnd && IsHex(FP[0]) && (FEnd - FP == 1 || !IsHex(FP[1])))
                ++FP;
            break;
        }
        // Goes on only when another complete \'hh follows at once; stepping over its two marker
        // bytes leaves FP on the digits.
        if (FEnd - FP >= 4 && FP[0] == '\\' && FP[1] == '\'' && IsHex(FP[2]) && IsHex(FP[3]))
            FP += 2;
        else
            break;
    }
    if (FUcSkip > 0) {
        const int skipped = int(std::min<qsizetype>(FUcSkip, bytes.size()));
        FUcSkip -= skipped;
        bytes.remove(0, skipped);
    }
    if (!bytes.isEmpty())
        Bytes(bytes);
}

// The current font, or \deff's for text with no \f, decides; a font with code page 0 or missing
// from the table uses the document's \ansicpg.
int TReader::CodePage()
{
    const TCharState &c = State().Char;
    const int font = c.Font >= 0 ? c.Font : FDefaultFont;
    auto found = FFonts.find(font);
    if (found != FFonts.end() && found->second.CodePage != 0)
        return found->second.CodePage;
    return FAnsiCodePage;
}

void TReader::TextRun(const char *Begin, const char *End)
{
    // A fallback may be plain characters: each byte skipped counts as one unit.
    if (FUcSkip > 0) {
        const qsizetype skipped = std::min<qsizetype>(FUcSkip, End - Begin);
        FUcSkip -= int(skipped);
        Begin += skipped;
    }
    if (Begin == End)
        return;
    const TDestination dest = State().Dest;
    if (dest == dDrop)
        return;
    // Picture data keeps hex digits only, pairing them across runs through Nibble; spaces and
    // other bytes are ignored.
    if (dest == dPict) {
        TPicture &p = FPicture;
        for (const char *c = Begin; c < End; ++c) {
            if (!IsHex(*c))
                continue;
            if (p.Nibble < 0) {
                p.Nibble = HexValue(*c);
            } else {
                p.Data.append(char(p.Nibble * 16 + HexValue(*c)));
                p.Nibble = -1;
            }
        }
        return;
    }
    // Plain text in a colour table matters only at ';', which ends an entry.
    if (dest == dColorTable) {
        for (const char *c = Begin; c < End; ++c)
            if (*c == ';')
                CommitColor();
        return;
    }
    if (dest == dFontTable) {
        // Names end at ';'; a table without groups lists several fonts in one run.
        const char *c = Begin;
        while (c < End) {
            const char *semicolon = static_cast<const char *>(std::memchr(c, ';', size_t(End - c)));
            const char *stop = semicolon ? semicolon : End;
            Bytes(QByteArrayView(c, stop - c));
            if (!semicolon)
                break;
            // Committing at each ';' gives the same table whether entries are grouped or not; in a
            // group, the second commit at its close finds no font number and stores nothing.
            CommitFont();
            c = semicolon + 1;
        }
        return;
    }
    Bytes(QByteArrayView(Begin, End - Begin));
}

void TReader::Bytes(QByteArrayView Data)
{
    // Plain ASCII needs no code page.
    bool ascii = true;
    for (char c : Data)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Bytes below 0x80 are taken as Latin-1 without a decoder.
    if (ascii) {
        FScratch.clear();
        FScratch.append(QLatin1StringView(Data.data(), Data.size()));
        Characters(FScratch);
        return;
    }
    QString text;
    // The whole span is decoded in one call, so a double-byte character whose two bytes both lie
    // in it stays whole.
    FDecoders.Decode(CodePage(), Data, text);
    Characters(text);
}

void TReader::Characters(QStringView Text)
{
    switch (State().Dest) {
    case dText:
        // Hidden (\v) text never reaches the document.
        if (!State().Char.Hidden)
            Emit(Text);
        break;
    case dFontTable:
        // Names are cut at kMaxFontName units: with 250 gathered, only 6 units of a 10-unit run
        // are kept.
        if (FFontName.size() < kMaxFontName)
            FFontName.append(Text.left(kMaxFontName - FFontName.size()));
        break;
    case dFieldInst:
        // Control characters are no part of an instruction (nor of the address it names).
        for (QChar c : Text)
            if (c.unicode() >= 0x20 && FFieldInstruction.size() < kMaxFieldInstruction)
                FFieldInstruction.append(c);
        break;
    case dLevelText:
        if (FText.size() < kMaxLevelText)
            FText.append(Text.left(kMaxLevelText - FText.size()));
        break;
    case dColorTable:
        for (QChar c : Text)
            if (c == u';')
                CommitColor();
        break;
    case dPict:
    case dDrop:
        break;
    }
}

// Stores the entry when it has a number; a repeated number replaces the earlier entry. \cpg wins
// over \fcharset, and a charset with no known code page leaves 0.
void TReader::CommitFont()
{
    if (FFontNumber >= 0) {
        TFont &font = FFonts[FFontNumber];
        // Control characters are no part of a name.
        FFontName.removeIf([](QChar c) { return c.unicode() < 0x20; });
        font.Name = FFontName.trimmed();
        int codePage = FFontCodePage;
        if (codePage == 0 && FFontCharset >= 0)
            codePage = RtfCodePage::OfCharset(FFontCharset);
        font.CodePage = codePage;
    }
    FFontNumber = -1;
    FFontName.clear();
    FFontCharset = -1;
    FFontCodePage = 0;
}

void TReader::CommitColor()
{
    // The entry with no component at all is an invalid QColor, which FormatOf treats as automatic.
    // A missing component of a partly given entry clamps from -1 to 0, so \red255; gives red 255,
    // green 0, blue 0.
    if (FRed < 0 && FGreen < 0 && FBlue < 0)
        FColors.emplace_back();
    else
        FColors.emplace_back(Clamp(FRed, 0, 255), Clamp(FGreen, 0, 255), Clamp(FBlue, 0, 255));
    FRed = FGreen = FBlue = -1;
}

void TReader::Destination(TWord Word, std::string_view Name)
{
    TState &s = State();
    switch (Word) {
    case wFontTable:
        s.Dest = dFontTable;
        FFontNumber = -1;
        FFontName.clear();
        break;
    case wColorTable:
        s.Dest = dColorTable;
        // A new colour table replaces the old one, so colour indexes count from its first entry.
        FColors.clear();
        FRed = FGreen = FBlue = -1;
        break;
    case wPict:
        s.Dest = dPict;
        s.Kind = gkPict;
        FPicture = TPicture();
        break;
    // The instruction is cleared at \field, so a field without \fldinst never takes the link of
    // the field before it.
    case wField:
        FFieldInstruction.clear();
        break;
    case wFldInst:
        s.Dest = dFieldInst;
        FFieldInstruction.clear();
        break;
    // The link index lives in the group's state, so the text of the result stays linked until the
    // \fldrslt group closes.
    case wFldRslt: {
        s.Dest = dText;
        const QString link = HyperlinkOf(FFieldInstruction);
        if (!link.isEmpty()) {
            FLinks.push_back(link);
            s.Char.Link = int(FLinks.size()) - 1;
        }
        break;
    }
    // The tables hold only definitions; their words fill the list buffers and their text is
    // dropped.
    case wListTable:
    case wListOverrideTable:
        s.Dest = dDrop;
        break;
    case wList:
        s.Dest = dDrop;
        s.Kind = gkList;
        FListLevels.clear();
        FListId = 0;
        break;
    case wListLevel:
        s.Dest = dDrop;
        s.Kind = gkListLevel;
        FLevel = TListLevel();
        break;
    case wLevelText:
        s.Dest = dLevelText;
        s.Kind = gkLevelText;
        FText.clear();
        break;
    case wListOverride:
        s.Dest = dDrop;
        s.Kind = gkListOverride;
        FOverrideList = FOverrideLs = 0;
        break;
    case wPn:
        s.Dest = dDrop;
        s.Kind = gkPn;
        FPn = TParaState();
        // A \pn group means decimal unless a word inside it, such as \pnlvlblt, says otherwise.
        FPn.PnKind = lkDecimal;
        break;
    case wObject:
    case wShp:
        // Only their results are shown.
        s.Dest = dDrop;
        break;
    // These show their content even inside a dropped \object or \shp.
    case wResult:
    case wShpRslt:
    case wShpPict:
        s.Dest = dText;
        break;
    default:
        Q_UNUSED(Name);
        break;
    }
}

void TReader::Word(TWord Word, std::string_view Name, bool HasParam, int Param)
{
    TState &s = State();
    TCharState &c = s.Char;
    TParaState &p = s.Para;
    // A toggle without parameter, or with any but 0, switches on.
    const int on = !HasParam || Param != 0;
    switch (Word) {
    case wUnknown:
    case wRtf:
        break;
    // Reached when a skipped destination comes without \*.
    case wSkipDestination:
        SkipGroup();
        break;
    case wFontTable:
    case wColorTable:
    case wPict:
    case wField:
    case wFldInst:
    case wFldRslt:
    case wListTable:
    case wList:
    case wListLevel:
    case wLevelText:
    case wListOverrideTable:
    case wListOverride:
    case wPn:
    case wShpPict:
    case wObject:
    case wResult:
    case wShp:
    case wShpRslt:
        Destination(Word, Name);
        break;

    // Document
    case wAnsi:
        FAnsiCodePage = RtfCodePage::Ansi;
        break;
    case wMac:
        FAnsiCodePage = 10000;
        break;
    case wPc:
        FAnsiCodePage = 437;
        break;
    case wPca:
        FAnsiCodePage = 850;
        break;
    case wAnsiCpg:
        if (HasParam && Param > 0)
            FAnsiCodePage = Param;
        break;
    case wDeff:
        FDefaultFont = Param;
        break;
    case wUc:
        s.Uc = Clamp(Param, 0, 16);
        break;
    case wU: {
        const char16_t unit = char16_t(Param < 0 ? Param + 65536 : Param);
        Characters(QStringView(&unit, 1));
        FUcSkip = s.Uc;
        break;
    }
    case wBin: {
        // Capped at what remains; the bytes join the picture only in a \pict group and are skipped
        // elsewhere.
        const qsizetype length = HasParam && Param > 0 ? std::min<qsizetype>(Param, FEnd - FP) : 0;
        if (s.Dest == dPict)
            FPicture.Data.append(FP, length);
        FP += length;
        break;
    }

    // Font table
    case wF:
        // In the font table \fN starts an entry, committing the previous one if it already has a
        // name; elsewhere it selects the font of the text.
        if (s.Dest == dFontTable) {
            if (FFontNumber >= 0 && !FFontName.trimmed().isEmpty())
                CommitFont();
            FFontNumber = Param;
            // Marks the entry's group, so that its closing brace commits the entry.
            s.Kind = gkFont;
        } else {
            c.Font = Param;
        }
        break;
    case wFCharset:
        FFontCharset = Param;
        break;
    case wCpg:
        FFontCodePage = Param;
        break;

    // Colour table
    case wRed:
        FRed = Param;
        break;
    case wGreen:
        FGreen = Param;
        break;
    case wBlue:
        FBlue = Param;
        break;

    // Character formats
    case wPlain: {
        // Resets character formatting but keeps the link, so a field's result stays linked after a
        // \plain inside it.
        const int link = c.Link;
        c = TCharState();
        c.Link = link;
        break;
    }
    case wFs:
        // Without a number \fs means 12 points; values clamp to 1 to 1638 points, so \fs5000
        // becomes 3276 half points.
        c.Size = HasParam ? Clamp(Param, 2, kMaxHalfPoints) : 24;
        break;
    case wB:
        c.Bold = on;
        break;
    case wI:
        c.Italic = on;
        break;
    case wUl:
        c.Underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case wUlNone:
        c.Underline = QTextCharFormat::NoUnderline;
        break;
    case wUlD:
        c.Underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        break;
    case wUlDash:
        c.Underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        break;
    case wUlDashD:
        c.Underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline;
        break;
    case wUlDashDD:
        c.Underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline;
        break;
    case wUlWave:
        c.Underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        break;
    case wStrike:
    case wStrikeD:
        c.Strike = on;
        break;
    case wSuper:
        c.VAlign = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case wSub:
        c.VAlign = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case wNoSuperSub:
        c.VAlign = QTextCharFormat::AlignNormal;
        break;
    case wUp:
        c.VAlign = HasParam && Param == 0 ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSuperScript;
        break;
    case wDn:
        c.VAlign = HasParam && Param == 0 ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignSubScript;
        break;
    case wCf:
        // A negative index becomes 0, the automatic colour.
        c.Color = std::max(0, Param);
        break;
    case wCb:
    case wHighlight:
    case wChCbPat:
        c.Back = std::max(0, Param);
        break;
    case wCaps:
        c.Caps = on;
        break;
    case wScaps:
        c.SmallCaps = on;
        break;
    case wProtect:
        c.Protect = on;
        break;
    case wV:
        c.Hidden = on;
        break;

    // Paragraph formats
    case wPard:
        // Also resets the tab stops being defined; tab sets already made stay in FTabSets for
        // paragraphs that use them.
        p = TParaState();
        FTabs.clear();
        FTabType = QTextOption::LeftTab;
        break;
    case wQl:
        p.Align = 0;
        break;
    case wQc:
        p.Align = 1;
        break;
    case wQr:
        p.Align = 2;
        break;
    case wQj:
        p.Align = 3;
        break;
    case wLi:
        p.Li = Clamp(Param, -kMaxTwips, kMaxTwips);
        break;
    case wRi:
        p.Ri = Clamp(Param, -kMaxTwips, kMaxTwips);
        break;
    case wFi:
        p.Fi = Clamp(Param, -kMaxTwips, kMaxTwips);
        break;
    case wSb:
        p.Sb = Clamp(Param, 0, kMaxTwips);
        break;
    case wSa:
        p.Sa = Clamp(Param, 0, kMaxTwips);
        break;
    case wSl:
        p.Sl = Clamp(Param, -kMaxTwips, kMaxTwips);
        break;
    case wSlMult:
        p.SlMult = on;
        break;
    case wInTbl:
        p.InTable = on;
        break;
    case wLs:
        // Inside a \listoverride, \ls names the override; elsewhere it puts the paragraph in that
        // list.
        if (s.Kind == gkListOverride)
            FOverrideLs = Param;
        else
            p.Ls = std::max(0, Param);
        break;
    case wIlvl:
        p.Ilvl = Clamp(Param, 0, 8);
        break;
    case wPageBb:
        p.PageBreakBefore = on;
        break;
    case wTqr:
        FTabType = QTextOption::RightTab;
        break;
    case wTqc:
        FTabType = QTextOption::CenterTab;
        break;
    case wTqDec:
        FTabType = QTextOption::DelimiterTab;
        break;
    case wTx:
        // Tab stops are kept as sets shared by the paragraphs that use them; a document cannot
        // grow the tab list of one paragraph without bound.
        if (FTabs.size() < 64) {
            // Positions in twips become layout units: \tx1440 gives 96. A decimal tab aligns on
            // '.'.
            QTextOption::Tab tab(Clamp(Param, 0, kMaxTwips) / 15.0, FTabType,
                FTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            FTabs.append(tab);
            // The paragraph's whole tab list so far is looked up, so paragraphs with equal stops
            // share one index.
            auto same = std::find(FTabSets.begin(), FTabSets.end(), FTabs);
            if (same == FTabSets.end()) {
                FTabSets.push_back(FTabs);
                p.Tabs = int(FTabSets.size()) - 1;
            } else {
                p.Tabs = int(same - FTabSets.begin());
            }
        }
        FTabType = QTextOption::LeftTab;
        break;

    // Older paragraph numbering
    case wPnLvlBlt:
        FPn.PnKind = lkBullet;
        FPn.PnLevel = 0;
        break;
    case wPnLvlBody:
        FPn.PnLevel = 0;
        break;
    case wPnLvl:
        // \pnlvlN counts from 1; levels are kept from 0.
        FPn.PnLevel = Clamp(Param - 1, 0, 8);
        break;
    case wPnDec:
        FPn.PnKind = lkDecimal;
        break;
    case wPnUcLtr:
        FPn.PnKind = lkUpperAlpha;
        break;
    case wPnLcLtr:
        FPn.PnKind = lkLowerAlpha;
        break;
    case wPnUcRm:
        FPn.PnKind = lkUpperRoman;
        break;
    case wPnLcRm:
        FPn.PnKind = lkLowerRoman;
        break;

    // List table
    case wLevelNfc:
        // Any value not listed reads as decimal.
        switch (Param) {
        case 1:
            FLevel.Kind = lkUpperRoman;
            break;
        case 2:
            FLevel.Kind = lkLowerRoman;
            break;
        case 3:
            FLevel.Kind = lkUpperAlpha;
            break;
        case 4:
            FLevel.Kind = lkLowerAlpha;
            break;
        case 23:
        case 255:
            FLevel.Kind = lkBullet;
            break;
        default:
            FLevel.Kind = lkDecimal;
            break;
        }
        break;
    case wListId:
        // Inside a \listoverride it names the list the override refers to; elsewhere it is the id
        // of the list being defined.
        if (s.Kind == gkListOverride)
            FOverrideList = Param;
        else
            FListId = Param;
        break;

    // Tables
    case wTrowd:
        // A new row definition; rows already ended keep theirs in FRows.
        FRowDef = TRowDef();
        FCellDef = TCellDef();
        FCellBorder = false;
        break;
    case wTrGaph:
        FRowDef.Gaph = Clamp(Param, 0, 1440);
        break;
    case wTrQc:
        FRowDef.Align = 1;
        break;
    case wTrQr:
        FRowDef.Align = 2;
        break;
    case wTrQl:
        FRowDef.Align = 0;
        break;
    case wCellX:
        // Cells beyond kMaxColumns get no definition, though their \cellx still resets the cell
        // being defined.
        if (int(FRowDef.Cells.size()) < kMaxColumns) {
            FCellDef.Right = Clamp(Param, 0, kMaxTwips);
            FRowDef.Cells.push_back(FCellDef);
        }
        FCellDef = TCellDef();
        FCellBorder = false;
        break;
    case wClMgf:
        FCellDef.MergeFirst = true;
        break;
    case wClMrg:
        FCellDef.Merged = true;
        break;
    case wClVmgf:
        FCellDef.VMergeFirst = true;
        break;
    case wClVmrg:
        FCellDef.VMerged = true;
        break;
    case wClCbPat:
        FCellDef.Back = std::max(0, Param);
        break;
    case wBrdrKind:
        FCellDef.Border = true;
        // A border kind without a width gets 15 twips, one layout unit; \brdrw before or after the
        // kind sets its own.
        if (FCellDef.BorderWidth == 0)
            FCellDef.BorderWidth = 15;
        break;
    case wBrdrW:
        FCellDef.BorderWidth = Clamp(Param, 0, 300);
        break;
    case wBrdrNone:
        FCellDef.Border = false;
        break;
    case wCell:
        EndCell();
        break;
    case wRow:
        EndRow();
        break;
    // Nested tables are flattened: a nested cell becomes a tab and a nested row ends a paragraph.
    case wNestCell: {
        const char16_t tab = u'\t';
        Characters(QStringView(&tab, 1));
        break;
    }
    case wNestRow:
        EndParagraph();
        break;

    // Pictures
    case wPngBlip:
        FPicture.Kind = pkPng;
        break;
    case wJpegBlip:
        FPicture.Kind = pkJpeg;
        break;
    case wDibitmap:
        FPicture.Kind = pkDib;
        break;
    case wOtherPicture:
        FPicture.Kind = pkOther;
        break;
    case wPicW:
        FPicture.W = Clamp(Param, 0, 1 << 16);
        break;
    case wPicH:
        FPicture.H = Clamp(Param, 0, 1 << 16);
        break;
    case wPicWGoal:
        FPicture.WGoal = Clamp(Param, 0, kMaxTwips);
        break;
    case wPicHGoal:
        FPicture.HGoal = Clamp(Param, 0, kMaxTwips);
        break;
    case wPicScaleX:
        FPicture.ScaleX = Clamp(Param, 1, 1000);
        break;
    case wPicScaleY:
        FPicture.ScaleY = Clamp(Param, 1, 1000);
        break;

    // Special characters
    case wPar:
    case wSect:
        // \sect ends a paragraph like \par; marks outside document text, such as in a font table,
        // are ignored.
        if (s.Dest == dText)
            EndParagraph();
        break;
    case wPage:
        if (s.Dest == dText) {
            EndParagraph();
            // The break belongs to the next paragraph; FinalizeBlock applies it and clears the
            // flag.
            FBreakBefore = true;
        }
        break;
    case wLine: {
        // U+2028 breaks the line within the paragraph instead of starting a block.
        const char16_t c16 = 0x2028;
        Characters(QStringView(&c16, 1));
        break;
    }
    case wTab: {
        const char16_t c16 = u'\t';
        Characters(QStringView(&c16, 1));
        break;
    }
    case wEmDash:
    case wEnDash:
    case wEmSpace:
    case wEnSpace:
    case wBullet:
    case wLQuote:
    case wRQuote:
    case wLDblQuote:
    case wRDblQuote:
    case wZwj:
    case wZwnj: {
        static const std::map<TWord, char16_t> chars = {{wEmDash, 0x2014}, {wEnDash, 0x2013},
            {wEmSpace, 0x2003}, {wEnSpace, 0x2002}, {wBullet, 0x2022}, {wLQuote, 0x2018}, {wRQuote, 0x2019},
            {wLDblQuote, 0x201C}, {wRDblQuote, 0x201D}, {wZwj, 0x200D}, {wZwnj, 0x200C}};
        const char16_t c16 = chars.at(Word);
        Characters(QStringView(&c16, 1));
        break;
    }
    }
}

// [SECTION] Building the document

QString TReader::HyperlinkOf(const QString &Instruction) const
{
    // HYPERLINK "address" [\l "place"] [other switches]; inside quotes a backslash takes the
    // next character as it is.
    QStringView rest = QStringView(Instruction).trimmed();
    // HYPERLINK "a" \l "b" gives "a#b"; any instruction not starting with HYPERLINK gives an empty
    // string, which means no link.
    if (!rest.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    // Skips the keyword's nine letters.
    rest = rest.mid(9).trimmed();
    auto argument = [&rest]() {
        QString value;
        if (rest.startsWith(u'"')) {
            qsizetype i = 1;
            for (; i < rest.size() && rest[i] != u'"'; ++i) {
                if (rest[i] == u'\\' && i + 1 < rest.size())
                    ++i;
                value.append(rest[i]);
            }
            // An unclosed quote takes the rest of the instruction.
            rest = rest.mid(std::min(i + 1, rest.size())).trimmed();
        } else {
            qsizetype i = 0;
            while (i < rest.size() && !rest[i].isSpace())
                ++i;
            value = rest.left(i).toString();
            rest = rest.mid(i).trimmed();
        }
        return value;
    };
    QString target, place;
    while (!rest.isEmpty()) {
        // A switch takes only a quoted argument, and only \l's is kept as the place.
        if (rest.startsWith(u'\\')) {
            const QChar name = rest.size() > 1 ? rest[1] : QChar();
            rest = rest.mid(2).trimmed();
            const QString value = rest.startsWith(u'"') ? argument() : QString();
            if (name == u'l')
                place = value;
            continue;
        }
        // Each argument that follows no switch replaces the target, so the last one wins.
        target = argument();
    }
    if (!place.isEmpty())
        target += u'#' + place;
    return target;
}

// Builds a format from the font and colour tables as they stand at the first use of the state,
// then serves it from the cache.
QTextCharFormat TReader::FormatOf(const TCharState &Key)
{
    auto cached = FFormats.find(Key);
    if (cached != FFormats.end())
        return cached->second;
    QTextCharFormat f;
    // A font missing from the table is the document's default font.
    auto font = FFonts.find(Key.Font >= 0 ? Key.Font : FDefaultFont);
    if (font == FFonts.end())
        font = FFonts.find(FDefaultFont);
    if (font != FFonts.end() && !font->second.Name.isEmpty())
        f.setProperty(QTextFormat::FontFamilies, QStringList(font->second.Name));
    // Half points to points: 24 gives 12.
    f.setFontPointSize(Key.Size / 2.0);
    if (Key.Bold)
        f.setFontWeight(QFont::Bold);
    if (Key.Italic)
        f.setFontItalic(true);
    if (Key.Underline != QTextCharFormat::NoUnderline)
        f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(Key.Underline));
    if (Key.Strike)
        f.setFontStrikeOut(true);
    if (Key.VAlign != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(Key.VAlign));
    // Index 0 and automatic entries set no colour, so such text takes the editor's own.
    if (Key.Color > 0 && Key.Color < int(FColors.size()) && FColors[Key.Color].isValid())
        f.setForeground(FColors[Key.Color]);
    if (Key.Back > 0 && Key.Back < int(FColors.size()) && FColors[Key.Back].isValid())
        f.setBackground(FColors[Key.Back]);
    // Small caps wins when both are set.
    if (Key.SmallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    else if (Key.Caps)
        f.setFontCapitalization(QFont::AllUppercase);
    // Protected text carries RichText::ProtectedProperty, the property RichTextFormat.h defines
    // for text the user may not change.
    if (Key.Protect)
        f.setProperty(RichText::ProtectedProperty, true);
    if (Key.Link >= 0 && Key.Link < int(FLinks.size())) {
        f.setAnchor(true);
        f.setAnchorHref(FLinks[Key.Link]);
    }
    FFormats.emplace(Key, f);
    return f;
}

QTextBlockFormat TReader::BlockFormatOf(const TParaState &Para)
{
    QTextBlockFormat b;
    switch (Para.Align) {
    case 1:
        b.setAlignment(Qt::AlignHCenter);
        break;
    case 2:
        b.setAlignment(Qt::AlignRight);
        break;
    case 3:
        b.setAlignment(Qt::AlignJustify);
        break;
    default:
        break;
    }
    const bool list = Para.Ls > 0 || Para.PnKind != lkNone;
    // A list indents its items itself.
    if (!list) {
        if (Para.Li)
            b.setLeftMargin(Para.Li / 15.0);
        if (Para.Fi)
            b.setTextIndent(Para.Fi / 15.0);
    }
    if (Para.Ri)
        b.setRightMargin(Para.Ri / 15.0);
    if (Para.Sb)
        b.setTopMargin(Para.Sb / 15.0);
    if (Para.Sa)
        b.setBottomMargin(Para.Sa / 15.0);
    // With \slmult the value is in 240ths of single spacing: 360 gives 150%, and 240 leaves the
    // default. Without it a positive value is a minimum and a negative one exact: \sl-300 gives a
    // fixed 20.
    if (Para.Sl != 0) {
        if (Para.SlMult) {
            if (Para.Sl > 0 && Para.Sl != 240)
                b.setLineHeight(Para.Sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        } else if (Para.Sl > 0) {
            b.setLineHeight(Para.Sl / 15.0, QTextBlockFormat::MinimumHeight);
        } else {
            b.setLineHeight(-Para.Sl / 15.0, QTextBlockFormat::FixedHeight);
        }
    }
    // Index 0 is the empty set, so a paragraph without \tx sets no tab stops.
    if (Para.Tabs > 0 && Para.Tabs < int(FTabSets.size()))
        b.setTabPositions(FTabSets[Para.Tabs]);
    if (Para.PageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return b;
}

// Works out the paragraph's list style into Format. Returns the list already made for its key when
// that list has the same style; null with the style set means a new list is needed, null with the
// style undefined means no list.
QTextList *TReader::ListOf(const TParaState &Para, QTextListFormat &Format)
{
    TListKind kind = lkNone;
    int level = 0;
    std::pair<int, int> key;
    // An override maps \ls to a \listid; with none, the \ls number itself is tried as the list id.
    // A list missing from the table reads as bullets.
    if (Para.Ls > 0) {
        level = Para.Ilvl;
        key = {Para.Ls, level};
        kind = lkBullet;
        auto override = FOverrides.find(Para.Ls);
        const int listId = override != FOverrides.end() ? override->second : Para.Ls;
        auto def = FListDefs.find(listId);
        if (def != FListDefs.end() && !def->second.empty()) {
            // Levels beyond the definition use its last level.
            const TListLevel &l = def->second[std::min<size_t>(size_t(level), def->second.size() - 1)];
            kind = l.Kind;
            if (kind == lkBullet) {
                // The level text is its length, then the mark.
                const QChar mark = l.Text.size() > 1 ? l.Text[1] : QChar(0x2022);
                if (mark == u'o' || mark == QChar(0x25CB) || mark == QChar(0x25E6))
                    Format.setStyle(QTextListFormat::ListCircle);
                else if (mark == QChar(0x25A0) || mark == QChar(0x25AA) || mark == QChar(0xF0A7))
                    Format.setStyle(QTextListFormat::ListSquare);
            }
        }
    } else if (Para.PnKind != lkNone) {
        kind = TListKind(Para.PnKind);
        level = Para.PnLevel;
        // Old-style keys use the negated kind, so they never meet \ls keys.
        key = {-Para.PnKind, level};
    } else {
        return nullptr;
    }
    if (Format.style() == QTextListFormat::ListStyleUndefined) {
        switch (kind) {
        case lkDecimal:
            Format.setStyle(QTextListFormat::ListDecimal);
            break;
        case lkUpperAlpha:
            Format.setStyle(QTextListFormat::ListUpperAlpha);
            break;
        case lkLowerAlpha:
            Format.setStyle(QTextListFormat::ListLowerAlpha);
            break;
        case lkUpperRoman:
            Format.setStyle(QTextListFormat::ListUpperRoman);
            break;
        case lkLowerRoman:
            Format.setStyle(QTextListFormat::ListLowerRoman);
            break;
        default:
            Format.setStyle(QTextListFormat::ListDisc);
            break;
        }
    }
    // The list format's indent counts from 1: level 0 gives indent 1.
    Format.setIndent(level + 1);
    auto found = FLists.find(key);
    // A list with another style under the same key is not joined; FinalizeBlock then makes a new
    // one and puts it in its place.
    if (found != FLists.end() && found->second && found->second->format().style() == Format.style())
        return found->second;
    return nullptr;
}

void TReader::Emit(QStringView Text)
{
    // Characters the document keeps for its own structure (paragraph and frame marks, object
    // places) and control characters other than the tab never enter it as text.
    auto special = [](char16_t c) {
        return (c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC
            || c == 0xFFFE || c == 0xFFFF;
    };
    const auto bad = std::find_if(Text.begin(), Text.end(), [&](QChar c) { return special(c.unicode()); });
    // The cleaned copy holds no special characters, so the recursive call goes only one level.
    if (bad != Text.end()) {
        QString clean;
        clean.reserve(Text.size());
        for (QChar c : Text) {
            // A paragraph separator becomes a line separator and an object replacement character
            // becomes U+FFFD, so text never makes blocks or objects of its own.
            if (c.unicode() == 0x2029)
                clean.append(QChar(0x2028));
            else if (c.unicode() == 0xFFFC)
                clean.append(QChar(0xFFFD));
            else if (!special(c.unicode()))
                clean.append(c);
        }
        if (!clean.isEmpty())
            Emit(clean);
        return;
    }
    if (Text.isEmpty())
        return;
    const TCharState &key = State().Char;
    // The whole state is compared, so a change of any field, the link included, starts a new run.
    if (!FPending.isEmpty() && std::memcmp(&key, &FPendingKey, sizeof(TCharState)) != 0)
        Flush();
    // The first text of a run makes sure a block or table cell is ready before the run's state is
    // taken.
    if (FPending.isEmpty()) {
        EnsureBlock();
        FPendingKey = key;
    }
    FPending.append(Text);
}

// Every flush marks the block as having content, so the paragraph's end finalizes it.
void TReader::Flush()
{
    if (FPending.isEmpty())
        return;
    FCursor.insertText(FPending, FormatOf(FPendingKey));
    FPending.clear();
    FBlockUsed = true;
}

// Places the cursor for the next content, acting on the flags the last paragraph, cell or row mark
// left. Content without \intbl first closes an open table. In a table, the first content opens it,
// content after \row appends a row, content after \cell marks moves that many columns right, and
// content after a paragraph mark within a cell adds a block.
void TReader::EnsureBlock()
{
    const bool inTable = State().Para.InTable;
    if (FTable && !inTable)
        CloseTable();
    if (inTable) {
        if (!FTable) {
            OpenTable();
        } else if (FRowEnded) {
            AppendRow();
            ++FRow;
            FColumn = 0;
            FCellAdvance = 0;
            FRowEnded = false;
            MoveToCell();
        } else if (FCellAdvance > 0) {
            FColumn += FCellAdvance;
            FCellAdvance = 0;
            MoveToCell();
        } else if (FNeedBlock) {
            // The new block starts with empty formats; FinalizeBlock gives it the paragraph's
            // format when the paragraph ends.
            FCursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            FNeedBlock = false;
        }
    } else if (FNeedBlock) {
        FCursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        FNeedBlock = false;
    }
    FBlockUsed = true;
}

// Uses the paragraph state current at the paragraph's end, since properties may be set anywhere
// before the mark.
void TReader::FinalizeBlock()
{
    const TParaState &para = State().Para;
    QTextBlockFormat format = BlockFormatOf(para);
    if (FBreakBefore) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        FBreakBefore = false;
    }
    FCursor.setBlockFormat(format);
    QTextListFormat listFormat;
    // Joins the matching list, makes a new one when ListOf set a style but found none, or for a
    // paragraph outside any list forgets old-style lists so their numbering restarts.
    if (QTextList *list = ListOf(para, listFormat)) {
        list->add(FCursor.block());
    } else if (listFormat.style() != QTextListFormat::ListStyleUndefined) {
        const std::pair<int, int> key = para.Ls > 0 ? std::pair<int, int>(para.Ls, para.Ilvl)
                                                    : std::pair<int, int>(-para.PnKind, para.PnLevel);
        // createList also makes the current block the list's first item.
        FLists[key] = FCursor.createList(listFormat);
    } else {
        // Older numbering restarts after a paragraph without it.
        for (auto it = FLists.begin(); it != FLists.end();)
            it = it->first.first < 0 ? FLists.erase(it) : std::next(it);
    }
    FBlockUsed = false;
}

void TReader::EndParagraph()
{
    // EnsureBlock comes before FinalizeBlock, so an empty paragraph still gets its own block:
    // \par\par leaves an empty block between them.
    Flush();
    EnsureBlock();
    FinalizeBlock();
    FNeedBlock = true;
}

void TReader::EndCell()
{
    Flush();
    // A cell mark is table content even where the paragraph forgot \intbl.
    State().Para.InTable = 1;
    EnsureBlock();
    FinalizeBlock();
    // The cell's paragraph is finished; the next content moves to another cell instead of opening
    // a block.
    FNeedBlock = false;
    // Counted rather than moved now: several \cell marks without text skip cells, and a \row may
    // still follow.
    ++FCellAdvance;
}

void TReader::EndRow()
{
    Flush();
    // Without an open table a \row does nothing.
    if (!FTable)
        return;
    // The row's definition may come at its end; it then widens the table.
    const int defined = int(FRowDef.Cells.size());
    if (defined > FTable->columns())
        AppendColumns(defined - FTable->columns());
    // The definition is kept per row so CloseTable can read backgrounds and merges for each.
    FRows.resize(size_t(FRow + 1));
    FRows[size_t(FRow)] = FRowDef;
    FRowEnded = true;
    FCellAdvance = 0;
    FNeedBlock = false;
}

void TReader::ClearCellFormats(int FirstRow, int FirstColumn)
{
    // New cells take the paragraph format of their neighbours, a list's membership included;
    // they get their own when their paragraphs end.
    for (int r = FirstRow; r < FTable->rows(); ++r)
        for (int c = FirstColumn; c < FTable->columns(); ++c) {
            QTextCursor cell = FTable->cellAt(r, c).firstCursorPosition();
            cell.setBlockFormat(QTextBlockFormat());
        }
}

void TReader::AppendRow()
{
    FTable->appendRows(1);
    ClearCellFormats(FTable->rows() - 1, 0);
}

void TReader::AppendColumns(int Count)
{
    const int first = FTable->columns();
    FTable->appendColumns(Count);
    ClearCellFormats(0, first);
}

// Columns come from the row definition read so far, at least one; a definition that comes at the
// row's end widens the table in EndRow. Cells have no spacing and collapsed borders.
void TReader::OpenTable()
{
    const int columns = std::max(1, int(FRowDef.Cells.size()));
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    FTable = FCursor.insertTable(1, columns, format);
    FRows.clear();
    FRow = FColumn = FCellAdvance = 0;
    FRowEnded = false;
    FNeedBlock = false;
    MoveToCell();
}

void TReader::MoveToCell()
{
    // With FColumn 70 in 10 columns, min(70, 62) - 10 + 1 = 53 columns are appended to reach 63;
    // since 70 is still past them, the text goes to column 62 as a new paragraph.
    if (FColumn >= FTable->columns()) {
        if (FTable->columns() < kMaxColumns) {
            AppendColumns(std::min(FColumn, kMaxColumns - 1) - FTable->columns() + 1);
        }
        if (FColumn >= FTable->columns()) {
            // Beyond the limit the last cell takes the text, one paragraph per cell.
            FColumn = FTable->columns() - 1;
            FCursor = FTable->cellAt(FRow, FColumn).lastCursorPosition();
            FCursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            return;
        }
    }
    FCursor = FTable->cellAt(FRow, FColumn).firstCursorPosition();
}

void TReader::CloseTable()
{
    // Cleared first, so a later \intbl opens a new table.
    QTextTable *table = FTable;
    FTable = nullptr;
    if (!table)
        return;
    // A row that ended without \row still gets a definition, the last one read.
    if (!FRowEnded || FRows.empty()) {
        FRows.resize(size_t(FRow + 1));
        FRows[size_t(FRow)] = FRowDef;
    }
    const int rows = table->rows();
    const int columns = table->columns();

    // The first row's definition gives the widths, borders, padding and alignment.
    const TRowDef &first = FRows.front();
    QTextTableFormat format = table->format();
    if (!first.Cells.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (const TCellDef &cell : first.Cells) {
            // Widths come from successive right edges: \cellx2000\cellx5000 gives 2000 and 3000
            // twips, 133.3 and 200 units; an edge not past the one before gives 1 twip.
            widths.append(QTextLength(QTextLength::FixedLength, std::max(1, cell.Right - left) / 15.0));
            left = std::max(left, cell.Right);
        }
        // Columns beyond the definition get no width constraint, and definitions beyond the
        // columns are cut.
        while (widths.size() < columns)
            widths.append(QTextLength());
        widths.resize(columns);
        format.setColumnWidthConstraints(widths);
        // The widest border among the first row's cells becomes the table's; with none, the table
        // has no border.
        int border = 0;
        for (const TCellDef &cell : first.Cells)
            if (cell.Border)
                border = std::max(border, cell.BorderWidth);
        format.setBorder(border / 15.0);
        format.setBorderStyle(
            border ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    } else {
        format.setBorder(0);
    }
    if (first.Gaph >= 0)
        format.setCellPadding(first.Gaph / 15.0);
    format.setAlignment(first.Align == 1 ? Qt::AlignHCenter
            : first.Align == 2           ? Qt::AlignRight
                                         : Qt::AlignLeft);
    table->setFormat(format);

    // Cell backgrounds, then merged cells where their rectangles do not overlap.
    std::vector<char> covered(size_t(rows) * size_t(columns), 0);
    // Null for a cell beyond its row's definition, which then has no background and starts no
    // merge.
    auto def = [&](int r, int c) -> const TCellDef * {
        if (r >= int(FRows.size()) || c >= int(FRows[size_t(r)].Cells.size()))
            return nullptr;
        return &FRows[size_t(r)].Cells[size_t(c)];
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const TCellDef *cell = def(r, c);
            if (cell && cell->Back > 0 && cell->Back < int(FColors.size())
                && FColors[size_t(cell->Back)].isValid()) {
                QTextTableCellFormat cellFormat;
                cellFormat.setBackground(FColors[size_t(cell->Back)]);
                table->cellAt(r, c).setFormat(cellFormat);
            }
        }
    }
    // Removing an empty merged cell hands its paragraph format to the paragraph before it in
    // the document, the last of another cell; every cell's paragraphs get their own back after
    // the merges.
    auto blocksOf = [](const QTextTableCell &Cell) {
        std::vector<QTextBlock> blocks;
        const int end = Cell.lastCursorPosition().position();
        for (QTextBlock b = Cell.firstCursorPosition().block(); b.isValid() && b.position() <= end;
             b = b.next())
            blocks.push_back(b);
        return blocks;
    };
    // Indexed by row × columns + column, saved before any merge changes the cells.
    std::vector<std::vector<QTextBlockFormat>> formats(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (const QTextBlock &b : blocksOf(table->cellAt(r, c)))
                formats[size_t(r * columns + c)].push_back(b.blockFormat());
    bool merged = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const TCellDef *cell = def(r, c);
            if (!cell || covered[size_t(r * columns + c)] || !(cell->MergeFirst || cell->VMergeFirst))
                continue;
            // A horizontal span is \clmgf followed by \clmrg cells; a vertical one is \clvmgf
            // followed by \clvmrg cells in the rows below.
            int spanColumns = 1, spanRows = 1;
            if (cell->MergeFirst)
                while (
                    c + spanColumns < columns && def(r, c + spanColumns) && def(r, c + spanColumns)->Merged)
                    ++spanColumns;
            if (cell->VMergeFirst)
                while (r + spanRows < rows && def(r + spanRows, c) && def(r + spanRows, c)->VMerged)
                    ++spanRows;
            bool free = true;
            for (int rr = r; rr < r + spanRows && free; ++rr)
                for (int cc = c; cc < c + spanColumns; ++cc)
                    if (covered[size_t(rr * columns + cc)])
                        free = false;
            // Spans that overlap a merge already made, and spans of one cell, are skipped.
            if (!free || (spanRows == 1 && spanColumns == 1))
                continue;
            for (int rr = r; rr < r + spanRows; ++rr)
                for (int cc = c; cc < c + spanColumns; ++cc)
                    covered[size_t(rr * columns + cc)] = 1;
            // Merging into an empty cell would put the first merged cell's paragraph in its
            // place; a character held in it for the merge keeps its own paragraph first, and
            // empty merged cells go.
            QTextCursor hold = table->cellAt(r, c).firstCursorPosition();
            hold.insertText(QStringLiteral("x"));
            table->mergeCells(r, c, spanRows, spanColumns);
            // mergeCells changes the cell, so its first position is looked up again before the
            // held character is deleted.
            hold = table->cellAt(r, c).firstCursorPosition();
            hold.deleteChar();
            merged = true;
        }
    }
    // Only the top-left cell of each span is restored; its blocks pair with the saved formats in
    // order.
    for (int r = 0; merged && r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const std::vector<QTextBlockFormat> &saved = formats[size_t(r * columns + c)];
            const std::vector<QTextBlock> blocks = blocksOf(cell);
            for (size_t i = 0; i < std::min(saved.size(), blocks.size()); ++i)
                if (blocks[i].blockFormat() != saved[i])
                    QTextCursor(blocks[i]).setBlockFormat(saved[i]);
        }
    // The cursor goes to the block after the table, where any text that follows continues.
    FCursor = table->lastCursorPosition();
    FCursor.movePosition(QTextCursor::NextBlock);
    FNeedBlock = false;
    FRowEnded = false;
    FRows.clear();
}

// [SECTION] Pictures decoded ahead

// A PNG or JPEG picture decoded as the reader does: null when the bytes are no image or the
// image is too large.
QImage DecodePicture(const QByteArray &Decodable, const char *Format)
{
    // QBuffer needs a QByteArray of its own to point at; the copy shares its data with Decodable.
    QByteArray bytes = Decodable;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    // The size is read from the header, so an oversized picture is refused before any pixels are
    // decoded: 10000 × 10000 is above kMaxPicturePixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// The pictures decoded ahead, by their encoded bytes, oldest first.
struct TAheadStore
{
    // DecodePicturesAhead drops the oldest entry beyond this many.
    static constexpr int Capacity = 8;
    QMutex Mutex;
    std::list<std::pair<QByteArray, std::shared_future<QImage>>> Entries;
};

TAheadStore &AheadStore()
{
    // A function-local static: one store for the whole process, shared by every reading.
    static TAheadStore store;
    return store;
}

// The picture decoded ahead from exactly these bytes, removed from the store; invalid when
// none was.
std::shared_future<QImage> TakeAhead(const QByteArray &Encoded)
{
    // Matches on the full encoded bytes; the entry taken is removed, so each picture decoded ahead
    // serves one insertion.
    TAheadStore &store = AheadStore();
    QMutexLocker lock(&store.Mutex);
    for (auto it = store.Entries.begin(); it != store.Entries.end(); ++it) {
        if (it->first == Encoded) {
            std::shared_future<QImage> image = std::move(it->second);
            store.Entries.erase(it);
            return image;
        }
    }
    return {};
}

struct TAheadPicture
{
    QByteArray Encoded;
    // Points to a string literal, "png" or "jpeg".
    const char *Format;
};

// The PNG and JPEG pictures of Data, found without reading the document: each \pict group's
// hexadecimal data at its own level, nested groups and control words skipped. A picture with
// binary data (\bin) is left out. A picture found here that the reader does not insert is
// only decoded in vain.
std::vector<TAheadPicture> FindPictures(QByteArrayView Data)
{
    std::vector<TAheadPicture> found;
    const char *const end = Data.data() + Data.size();
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const char *p = Data.data(); p < end;) {
        const char *hit = static_cast<const char *>(std::memchr(p, '\\', size_t(end - p)));
        if (!hit)
            break;
        p = hit + 1;
        // A longer word that starts with pict is passed over.
        if (end - p < 4 || std::memcmp(p, "pict", 4) != 0 || (end - p > 4 && isLetter(p[4])))
            continue;
        p += 4;
        const char *format = nullptr;
        bool binary = false;
        QByteArray bytes;
        int nibble = -1;
        int depth = 0;
        // Walks the \pict group until a closing brace takes the depth below 0.
        while (p < end && depth >= 0) {
            const char c = *p;
            if (c == '{') {
                ++depth;
                ++p;
            } else if (c == '}') {
                --depth;
                ++p;
            } else if (c == '\\') {
                const char *word = ++p;
                while (p < end && isLetter(*p))
                    ++p;
                const std::string_view name(word, size_t(p - word));
                if (p < end && *p == '-')
                    ++p;
                while (p < end && *p >= '0' && *p <= '9')
                    ++p;
                // A control symbol's character is skipped with it, so \{ and \} do not change the
                // depth.
                if (name.empty()) {
                    if (p < end)
                        ++p; // a control symbol
                } else if (p < end && *p == ' ') {
                    ++p;
                }
                // Only words and hex digits at the \pict group's own level count; nested groups
                // hold other data.
                if (depth == 0) {
                    if (name == "pngblip")
                        format = "png";
                    else if (name == "jpegblip")
                        format = "jpeg";
                    else if (name == "bin")
                        binary = true;
                }
            } else {
                if (depth == 0 && IsHex(c)) {
                    if (nibble < 0) {
                        nibble = HexValue(c);
                    } else {
                        bytes.append(char(nibble * 16 + HexValue(c)));
                        nibble = -1;
                    }
                }
                ++p;
            }
        }
        if (format && !binary && !bytes.isEmpty())
            found.push_back({bytes, format});
    }
    return found;
}

// Runs when a \pict group closes; the picture is moved out first so FPicture is empty for the next
// one.
void TReader::InsertPicture()
{
    TPicture picture = std::move(FPicture);
    FPicture = TPicture();
    // Nothing is inserted when the group held no data or its parent does not take text, such as a
    // picture directly in a dropped \object.
    if (picture.Data.isEmpty() || State().Dest != dText)
        return;
    QByteArray encoded;
    QByteArray decodable;
    const char *format = nullptr;
    switch (picture.Kind) {
    case pkPng:
        // PNG and JPEG keep their bytes as read; a DIB is wrapped as BMP for decoding only and
        // keeps no encoded bytes.
        encoded = decodable = picture.Data;
        format = "png";
        break;
    case pkJpeg:
        encoded = decodable = picture.Data;
        format = "jpeg";
        break;
    case pkDib:
        decodable = BmpFromDib(picture.Data);
        format = "bmp";
        break;
    // Other kinds are not inserted.
    default:
        return;
    }
    if (decodable.isEmpty())
        return;
    // Only PNG and JPEG bytes can be in the store, as FindPictures looks for nothing else.
    const std::shared_future<QImage> ahead
        = encoded.isEmpty() ? std::shared_future<QImage>() : TakeAhead(encoded);
    // get() waits until the ahead decoding has finished; without one the picture is decoded here.
    const QImage image = ahead.valid() ? ahead.get() : DecodePicture(decodable, format);
    if (image.isNull())
        return;

    // Sizes in whole twips, as they are written back.
    const qint64 wTwips = picture.WGoal > 0 ? picture.WGoal : qint64(image.width()) * 15;
    const qint64 hTwips = picture.HGoal > 0 ? picture.HGoal : qint64(image.height()) * 15;
    const double width = std::max<qint64>(15, (wTwips * picture.ScaleX + 50) / 100) / 15.0;
    const double height = std::max<qint64>(15, (hTwips * picture.ScaleY + 50) / 100) / 15.0;

    // Names unique in the document, also when a paste adds pictures to it.
    const int number = FDocument->property("corvaneImageCount").toInt() + 1;
    FDocument->setProperty("corvaneImageCount", number);
    const QString name = QStringLiteral("%1:%2").arg(QLatin1String(RichText::ImageScheme)).arg(number);
    const QUrl url(name);
    // The decoded image serves layout; the encoded bytes go under their own URL, because a
    // document keeps one resource per name.
    FDocument->addResource(QTextDocument::ImageResource, url, image);
    if (!encoded.isEmpty())
        FDocument->addResource(RichText::EncodedImageResource, RichText::EncodedImageUrl(url), encoded);

    // Pending text is inserted first, so the picture follows it.
    Flush();
    EnsureBlock();
    QTextImageFormat imageFormat;
    imageFormat.setName(name);
    imageFormat.setWidth(width);
    imageFormat.setHeight(height);
    FCursor.insertImage(imageFormat);
    FBlockUsed = true;
}

} // namespace

// [SECTION] Entry points

bool TRtfReader::IsRtf(QByteArrayView Data)
{
    // Leading whitespace is allowed; the match is case-sensitive.
    qsizetype i = 0;
    while (i < Data.size() && (Data[i] == ' ' || Data[i] == '\t' || Data[i] == '\r' || Data[i] == '\n'))
        ++i;
    return Data.sliced(i).startsWith("{\\rtf");
}

void TRtfReader::Insert(QByteArrayView Data, QTextCursor &Cursor)
{
    if (!IsRtf(Data))
        throw ERtfError("The text is not in rich text format.");
    // The first '{' is the one IsRtf found after the whitespace; the reader starts just inside it.
    qsizetype start = Data.indexOf('{');
    // One edit block, so the whole insertion is one undo step; it is ended also when reading
    // throws.
    Cursor.beginEditBlock();
    try {
        TReader reader(Data.sliced(start + 1), Cursor);
        reader.Run();
    } catch (...) {
        Cursor.endEditBlock();
        throw;
    }
    Cursor.endEditBlock();
}

void TRtfReader::DecodePicturesAhead(QByteArrayView Data)
{
    if (!IsRtf(Data))
        return;
    // Every picture is announced before any is decoded, so that a reader reaching one early
    // waits for it instead of decoding it a second time.
    std::vector<TAheadPicture> pictures = FindPictures(Data);
    std::vector<std::promise<QImage>> promises(pictures.size());
    {
        TAheadStore &store = AheadStore();
        QMutexLocker lock(&store.Mutex);
        for (size_t i = 0; i < pictures.size(); ++i) {
            store.Entries.emplace_back(pictures[i].Encoded, promises[i].get_future().share());
            // Beyond Capacity the oldest entry goes, which may be one this call has just
            // announced.
            if (store.Entries.size() > size_t(TAheadStore::Capacity))
                store.Entries.pop_front();
        }
    }
    // Decoding runs outside the lock and in order; a reader that takes a picture waits only until
    // its own promise is set.
    for (size_t i = 0; i < pictures.size(); ++i)
        promises[i].set_value(DecodePicture(pictures[i].Encoded, pictures[i].Format));
}

int TRtfReader::PicturesAhead()
{
    TAheadStore &store = AheadStore();
    QMutexLocker lock(&store.Mutex);
    // Counts entries whether decoded or still pending.
    return int(store.Entries.size());
}

void TRtfReader::ForgetPicturesAhead()
{
    TAheadStore &store = AheadStore();
    QMutexLocker lock(&store.Mutex);
    // Futures already taken stay valid; only the store forgets them.
    store.Entries.clear();
}

void TRtfReader::Read(QByteArrayView Data, QTextDocument *Document)
{
    if (!IsRtf(Data))
        throw ERtfError("The text is not in rich text format.");
    // Undo is off while reading, so the load adds no undo steps; the setting is restored even when
    // reading throws.
    const bool undo = Document->isUndoRedoEnabled();
    Document->setUndoRedoEnabled(false);
    Document->clear();
    QTextCursor cursor(Document);
    try {
        Insert(Data, cursor);
    } catch (...) {
        Document->setUndoRedoEnabled(undo);
        throw;
    }
    Document->setUndoRedoEnabled(undo);
}
