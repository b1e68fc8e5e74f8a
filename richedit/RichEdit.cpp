/*
 * Extends QTextEdit with character and paragraph attribute objects, text protection, a cached line
 * index and RTF or plain-text loading and saving. TTextAttributes reads and merges character
 * formats either for the selection or for a kept default format, and TParaAttributes does the same
 * with the block formats of the paragraphs under the selection. Every path that edits text (keys,
 * input method, paste, cut, selection replacement) first asks CanChange, which lets
 * OnProtectChange allow changes to protected runs. FLineStarts caches the first visual line of
 * each block; CountLines fills it lazily and ForgetLines truncates it on edits, relayout, resizing
 * and font changes, while FRawText caches the raw text until the next textChanged.
 */
#include "richedit/RichEdit.h"

#include "platform/Format.h"
#include "richedit/RichTextFormat.h"
#include "richedit/RtfReader.h"
#include "richedit/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <memory>

namespace {

// Tried in this order on paste; the first entry is also the type written when copying.
const char *const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

// Falls back to the default font's family when the format names no family or an empty one.
QString FamilyOf(const QTextCharFormat &Format, const QFont &Default)
{
    const QStringList families = Format.property(QTextFormat::FontFamilies).toStringList();
    return families.isEmpty() || families.first().isEmpty() ? Default.family() : families.first();
}

// Points come from the format, else from the default font; a font sized only in pixels converts at
// 0.75 points per pixel, so 16 px gives 12 points.
double PointsOf(const QTextCharFormat &Format, const QFont &Default)
{
    if (Format.fontPointSize() > 0)
        return Format.fontPointSize();
    if (Default.pointSizeF() > 0)
        return Default.pointSizeF();
    return Default.pixelSize() * 0.75;
}

// Combining marks count as word characters, so an accented letter does not split a word for
// whole-word search.
bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C.isMark() || C == u'_';
}

} // namespace

// [SECTION] Text attributes

TTextAttributes::TTextAttributes(TRichEdit *Owner, TAttributeType Type)
    : QObject(Owner)
    , FOwner(Owner)
    , FType(Type)
{ }

// With atSelected and a selection, reads the first selected character; with atDefaultText and a
// selection, the kept default format; otherwise the typing format at the caret.
QTextCharFormat TTextAttributes::Format() const
{
    QTextCursor cursor = FOwner->textCursor();
    if (FType == atSelected && cursor.hasSelection()) {
        // The first selected character speaks for the selection.
        QTextCursor first(FOwner->document());
        // A cursor's charFormat is that of the character before its position, so selectionStart +
        // 1 reads the first selected one: a selection from 10 to 15 reads character 10.
        first.setPosition(cursor.selectionStart() + 1);
        return first.charFormat();
    }
    if (FType == atDefaultText && cursor.hasSelection())
        return FOwner->FDefaultFormat;
    return FOwner->currentCharFormat();
}

// Default-text attributes always update FDefaultFormat, but they reach the typing format only when
// nothing is selected, so they never restyle selected text.
void TTextAttributes::Merge(const QTextCharFormat &Modifier)
{
    QTextCursor cursor = FOwner->textCursor();
    if (FType == atDefaultText) {
        FOwner->FDefaultFormat.merge(Modifier);
        if (cursor.hasSelection())
            return;
    }
    FOwner->mergeCurrentCharFormat(Modifier);
}

QString TTextAttributes::Name() const
{
    return FamilyOf(Format(), FOwner->document()->defaultFont());
}

void TTextAttributes::SetName(const QString &Value)
{
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontFamilies, QStringList(Value));
    Merge(f);
}

int TTextAttributes::Size() const
{
    return qRound(PointsOf(Format(), FOwner->document()->defaultFont()));
}

void TTextAttributes::SetSize(int Value)
{
    // Zero and negative sizes are ignored; larger ones are capped at 1638 points.
    if (Value <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(std::min(Value, 1638));
    Merge(f);
}

TColor TTextAttributes::Color() const
{
    const QTextCharFormat f = Format();
    // No foreground, or a brush with no style, reads as clWindowText, the value SetColor takes for
    // the automatic colour.
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
        return clWindowText;
    return QColorToColor(f.foreground().color());
}

void TTextAttributes::SetColor(TColor Value)
{
    if (Value != clWindowText && Value != clDefault) {
        QTextCharFormat f;
        f.setForeground(ColorToQColor(Value));
        Merge(f);
        return;
    }
    // The automatic colour is the absence of a colour of the text's own, which a merge cannot
    // express: the colour is taken off each piece of the selection, or off the typing format.
    if (FType == atDefaultText)
        FOwner->FDefaultFormat.clearForeground();
    QTextCursor cursor = FOwner->textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = FOwner->currentCharFormat();
        typing.clearForeground();
        FOwner->setCurrentCharFormat(typing);
        return;
    }
    // Default-text attributes never recolour the selected text.
    if (FType == atDefaultText)
        return;
    const int selStart = cursor.selectionStart();
    const int selEnd = cursor.selectionEnd();
    // One edit block, so a single undo restores the colour of every piece.
    cursor.beginEditBlock();
    // Each fragment overlapping the selection is clipped to it and given its own format minus the
    // foreground; setCharFormat replaces rather than merges, which is what drops the colour. A
    // fragment from 5 to 20 under a selection from 10 to 15 is changed only from 10 to 15.
    for (QTextBlock b = FOwner->document()->findBlock(selStart); b.isValid() && b.position() < selEnd;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), selStart);
            const int end = std::min(fragment.position() + fragment.length(), selEnd);
            if (start >= end)
                continue;
            QTextCursor part(FOwner->document());
            part.setPosition(start);
            part.setPosition(end, QTextCursor::KeepAnchor);
            QTextCharFormat cleared = fragment.charFormat();
            cleared.clearForeground();
            part.setCharFormat(cleared);
        }
    }
    cursor.endEditBlock();
}

TFontStyles TTextAttributes::Style() const
{
    const QTextCharFormat f = Format();
    TFontStyles style;
    // Any weight from DemiBold up reads as bold.
    if (f.fontWeight() >= QFont::DemiBold)
        style |= fsBold;
    if (f.fontItalic())
        style |= fsItalic;
    if (f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline)
        style |= fsUnderline;
    if (f.fontStrikeOut())
        style |= fsStrikeOut;
    return style;
}

void TTextAttributes::SetStyle(TFontStyles Value)
{
    QTextCharFormat f;
    // All four styles are set, so a style absent from Value is switched off rather than left as it
    // was.
    f.setFontWeight(Value & fsBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Value.testFlag(fsItalic));
    f.setFontUnderline(Value.testFlag(fsUnderline));
    f.setFontStrikeOut(Value.testFlag(fsStrikeOut));
    Merge(f);
}

bool TTextAttributes::Protected() const
{
    return Format().boolProperty(RichText::ProtectedProperty);
}

void TTextAttributes::SetProtected(bool Value)
{
    QTextCharFormat f;
    f.setProperty(RichText::ProtectedProperty, Value);
    Merge(f);
}

QFont TTextAttributes::Font() const
{
    QFont font(Name());
    // QFont rejects point sizes below 1, and Size rounds anything under half a point to 0.
    font.setPointSize(std::max(1, Size()));
    const TFontStyles style = Style();
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

void TTextAttributes::Assign(const QFont &Font)
{
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontFamilies, QStringList(Font.family()));
    // Same fallback as PointsOf: a pixel-sized font converts at 0.75 points per pixel, and with
    // neither size set the size is left out of the merge.
    const double points = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 0.75;
    if (points > 0)
        f.setFontPointSize(std::min(points, 1638.0));
    f.setFontWeight(Font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Font.italic());
    f.setFontUnderline(Font.underline());
    f.setFontStrikeOut(Font.strikeOut());
    Merge(f);
}

void TTextAttributes::Assign(const TTextAttributes *Source)
{
    // Null and self-assignment are no-ops.
    if (!Source || Source == this)
        return;
    // Font first, then colour and protection, each through this object's Merge rules: Source's
    // type decides what is read, this object's type what is changed.
    Assign(Source->Font());
    SetColor(Source->Color());
    SetProtected(Source->Protected());
}

// [SECTION] Paragraph attributes

TParaAttributes::TParaAttributes(TRichEdit *Owner)
    : QObject(Owner)
    , FOwner(Owner)
{ }

// The paragraph the selection starts in: a selection made backwards, or dragged down into the
// next paragraph, keeps its cursor in the last one.
static QTextCursor FirstParagraph(const TRichEdit *Owner)
{
    QTextCursor cursor = Owner->textCursor();
    cursor.setPosition(cursor.selectionStart());
    return cursor;
}

TAlignment TParaAttributes::Alignment() const
{
    // Only centre and right are told apart; justified or unset alignment reads as left.
    const Qt::Alignment a = FirstParagraph(FOwner).blockFormat().alignment();
    if (a & Qt::AlignHCenter)
        return taCenter;
    if (a & Qt::AlignRight)
        return taRightJustify;
    return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment Value)
{
    QTextBlockFormat f;
    f.setAlignment(Value == taCenter  ? Qt::AlignHCenter
            : Value == taRightJustify ? Qt::AlignRight
                                      : Qt::AlignLeft);
    QTextCursor cursor = FOwner->textCursor();
    // Merging through the live cursor changes every paragraph the selection touches.
    cursor.mergeBlockFormat(f);
}

TNumberingStyle TParaAttributes::Numbering() const
{
    // Any list, whatever its style, reads as nsBullet.
    return FirstParagraph(FOwner).currentList() ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value)
{
    QTextCursor cursor = FOwner->textCursor();
    QTextDocument *doc = FOwner->document();
    // A selection ending at a paragraph's start still includes that paragraph, since
    // findBlock(selectionEnd) returns it.
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    if (Value == nsBullet) {
        QTextList *list = nullptr;
        // Walks from the first paragraph to the last inclusive. A paragraph already in a disc list
        // keeps it, and that list becomes the one the following paragraphs join. Any other
        // paragraph leaves its list and joins the current disc list, or starts a new one with
        // indent 1. With paragraphs 1 and 3 already bulleted and 2 plain, paragraph 2 joins the
        // list of 1 while 3 keeps its own.
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            if (b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc) {
                list = b.textList();
            } else {
                if (QTextList *other = b.textList())
                    other->remove(b);
                if (list) {
                    list->add(b);
                } else {
                    QTextCursor at(b);
                    QTextListFormat format;
                    format.setStyle(QTextListFormat::ListDisc);
                    format.setIndent(1);
                    list = at.createList(format);
                }
            }
            if (b == last)
                break;
        }
    } else {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            if (QTextList *list = b.textList()) {
                // The block's indent is then set to 0, putting the paragraph back at the margin.
                list->remove(b);
                QTextCursor at(b);
                QTextBlockFormat format = b.blockFormat();
                format.setIndent(0);
                at.setBlockFormat(format);
            }
            if (b == last)
                break;
        }
    }
    cursor.endEditBlock();
}

int TParaAttributes::FirstIndent() const
{
    // Indents are read from the first paragraph and rounded; the setters below merge into every
    // paragraph the selection touches.
    return qRound(FirstParagraph(FOwner).blockFormat().textIndent());
}

void TParaAttributes::SetFirstIndent(int Value)
{
    QTextBlockFormat f;
    f.setTextIndent(Value);
    FOwner->textCursor().mergeBlockFormat(f);
}

int TParaAttributes::LeftIndent() const
{
    return qRound(FirstParagraph(FOwner).blockFormat().leftMargin());
}

void TParaAttributes::SetLeftIndent(int Value)
{
    QTextBlockFormat f;
    f.setLeftMargin(Value);
    FOwner->textCursor().mergeBlockFormat(f);
}

int TParaAttributes::RightIndent() const
{
    return qRound(FirstParagraph(FOwner).blockFormat().rightMargin());
}

void TParaAttributes::SetRightIndent(int Value)
{
    QTextBlockFormat f;
    f.setRightMargin(Value);
    FOwner->textCursor().mergeBlockFormat(f);
}

// [SECTION] The control

TRichEdit::TRichEdit(QWidget *AParent)
    : QTextEdit(AParent)
    , FSelAttributes(new TTextAttributes(this, atSelected))
    , FDefAttributes(new TTextAttributes(this, atDefaultText))
    , FParagraph(new TParaAttributes(this))
{
    setAcceptRichText(true);
    // A text change invalidates the raw-text cache before OnChange runs, so a handler calling
    // FindText sees the new text.
    connect(this, &QTextEdit::textChanged, this, [this] {
        FRawTextValid = false;
        Fire(OnChange, this);
    });
    // Both signals can fire for one move; SelectionMoved drops the repeat.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRichEdit::SelectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &TRichEdit::SelectionMoved);
    FollowDocument();
}

void TRichEdit::FollowDocument()
{
    // Lines are counted once and kept: a change forgets the blocks from the changed one on, a
    // new layout (another width, another font) all of them.
    QTextDocument *doc = document();
    // Position is where the change starts, so its block is the first one whose lines may differ.
    connect(doc, &QTextDocument::contentsChange, this,
        [this, doc](int Position, int, int) { ForgetLines(doc->findBlock(Position).blockNumber()); });
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { ForgetLines(0); });
}

void TRichEdit::resizeEvent(QResizeEvent *Event)
{
    QTextEdit::resizeEvent(Event);
    // A new width rewraps every block, so all cached line starts are dropped.
    ForgetLines(0);
}

void TRichEdit::changeEvent(QEvent *Event)
{
    QTextEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        ForgetLines(0);
}

TRichEdit::~TRichEdit() = default;

bool TRichEdit::Modified() const
{
    return document()->isModified();
}

void TRichEdit::SetModified(bool Value)
{
    document()->setModified(Value);
}

bool TRichEdit::WordWrap() const
{
    return lineWrapMode() != QTextEdit::NoWrap;
}

void TRichEdit::SetWordWrap(bool Value)
{
    setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Switching wrapping changes the line count of every block.
    ForgetLines(0);
}

void TRichEdit::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool horizontal = Value == ssHorizontal || Value == ssBoth;
    const bool vertical = Value == ssVertical || Value == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int TRichEdit::TextLength() const
{
    // characterCount includes the final paragraph separator, so an empty document has count 1 and
    // length 0.
    return std::max(0, document()->characterCount() - 1);
}

int TRichEdit::SelStart() const
{
    return textCursor().selectionStart();
}

void TRichEdit::SetSelStart(int Value)
{
    QTextCursor cursor = textCursor();
    // Collapses any selection to a caret, clamped to the text.
    cursor.setPosition(std::clamp(Value, 0, TextLength()));
    setTextCursor(cursor);
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEdit::SetSelLength(int Value)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // The anchor stays at the selection start and a negative length counts as 0: start 5 and Value
    // 3 select 5 to 8, cut short at the end of the text.
    cursor.setPosition(std::clamp(start + std::max(0, Value), 0, TextLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TRichEdit::SelText() const
{
    QString text = textCursor().selectedText();
    // selectedText marks paragraph and line breaks with the Unicode separators; both come back as
    // newlines.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void TRichEdit::SetSelText(const QString &Value)
{
    ReplaceSelection(Value);
}

bool TRichEdit::ReplaceSelection(const QString &Value)
{
    QTextCursor cursor = textCursor();
    // Returns false and leaves the text as it was when the selection touches protected text and
    // OnProtectChange does not allow the change.
    if (!CanChange(cursor.selectionStart(), cursor.selectionEnd()))
        return false;
    cursor.insertText(Value);
    setTextCursor(cursor);
    return true;
}

QString TRichEdit::Text() const
{
    return toPlainText();
}

void TRichEdit::SetText(const QString &Value)
{
    setPlainText(Value);
}

const QString &TRichEdit::RawText() const
{
    // Built once per change; textChanged and loading reset FRawTextValid.
    if (!FRawTextValid) {
        FRawText = document()->toRawText();
        FRawTextValid = true;
    }
    return FRawText;
}

int TRichEdit::FindText(const QString &SearchStr, int StartPos, int Length, TSearchTypes Options) const
{
    // An empty search string never matches.
    if (SearchStr.isEmpty())
        return -1;
    const QString &text = RawText();
    const int size = std::min(int(text.size()), TextLength());
    const int start = std::clamp(StartPos, 0, size);
    // A negative Length searches to the end; the sum is taken in 64 bits, so a large Length cannot
    // overflow. Start 10, Length 5 and size 100 give end 15, and a match must end by 15.
    const int end = Length < 0 ? size : int(std::clamp<qint64>(qint64(start) + Length, start, size));
    // Case is ignored unless stMatchCase is set; the search always runs forward from start.
    const Qt::CaseSensitivity cs = Options & stMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringView range = QStringView(text).left(end);
    for (qsizetype at = range.indexOf(SearchStr, start, cs); at >= 0 && at + SearchStr.size() <= end;
         at = range.indexOf(SearchStr, at + 1, cs)) {
        if (Options & stWholeWord) {
            const qsizetype after = at + SearchStr.size();
            // A match counts as a whole word when neither neighbour is a word character; a
            // rejected match resumes one character later, so searching "concat cat" for cat skips
            // position 3, preceded by n, and returns 7.
            if ((at > 0 && IsWordChar(text[at - 1])) || (after < size && IsWordChar(text[after])))
                continue;
        }
        return int(at);
    }
    return -1;
}

void TRichEdit::ForgetLines(int FromBlock) const
{
    // Only a block inside the cache matters: FNextLine is rewound to that block's first line and
    // the cache cut before it, so CountLines resumes there. With ten blocks cached and a change in
    // block 4, blocks 0 to 3 stay.
    if (FromBlock < int(FLineStarts.size())) {
        FNextLine = FLineStarts[size_t(std::max(0, FromBlock))];
        FLineStarts.resize(size_t(std::max(0, FromBlock)));
    }
}

void TRichEdit::CountLines(int UpToBlock) const
{
    // Already counted up to this block.
    if (UpToBlock < int(FLineStarts.size()))
        return;
    // The document is laid out lazily; asking for a block's rectangle lays out it and every
    // block before it.
    QTextDocument *doc = document();
    const QTextBlock target = doc->findBlockByNumber(UpToBlock);
    if (target.isValid())
        doc->documentLayout()->blockBoundingRect(target);
    if (FLineStarts.empty())
        FNextLine = 0;
    for (QTextBlock b = doc->findBlockByNumber(int(FLineStarts.size()));
         b.isValid() && b.blockNumber() <= UpToBlock; b = b.next()) {
        FLineStarts.push_back(FNextLine);
        const QTextLayout *layout = b.layout();
        // Each block counts at least one line, even when empty or not laid out, so the starts
        // strictly increase and FNextLine holds the line after the last cached block.
        FNextLine += std::max(1, layout ? layout->lineCount() : 1);
    }
}

int TRichEdit::LineFromChar(int Pos) const
{
    const int pos = std::clamp(Pos, 0, TextLength());
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid())
        return 0;
    // Fills the cache up to this block, so the index below is in range.
    CountLines(block.blockNumber());
    int line = FLineStarts[size_t(block.blockNumber())];
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(pos - block.position());
        // A position the layout places on no line is put on the block's last line.
        line += textLine.isValid() ? textLine.lineNumber() : layout->lineCount() - 1;
    }
    return line;
}

int TRichEdit::LineCount() const
{
    // Counts every block; FNextLine is then the total, 1 for an empty document.
    CountLines(document()->blockCount() - 1);
    return FNextLine;
}

int TRichEdit::LineIndex(int Line) const
{
    // A negative Line means the caret's line.
    if (Line < 0)
        Line = LineFromChar(SelStart());
    if (Line >= LineCount())
        return -1;
    // The last block whose first line is at or before Line.
    const auto after = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), Line);
    const int number = int(after - FLineStarts.begin()) - 1;
    const QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return -1;
    const QTextLayout *layout = block.layout();
    const int inBlock = Line - FLineStarts[size_t(number)];
    if (layout && inBlock > 0 && inBlock < layout->lineCount())
        return block.position() + layout->lineAt(inBlock).textStart();
    return block.position();
}

bool TRichEdit::IsProtected(int StartPos, int EndPos) const
{
    QTextDocument *doc = document();
    // Finds the fragment holding the character at pos; a paragraph separator lies in no fragment
    // and reads as unprotected.
    auto protectedAt = [doc](int pos) {
        const QTextBlock block = doc->findBlock(pos);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (pos >= f.position() && pos < f.position() + f.length())
                return f.charFormat().boolProperty(RichText::ProtectedProperty);
        }
        return false;
    };
    const int size = TextLength();
    // An empty range is protected only when the characters on both sides are, so typing at the
    // edge of a protected run, or at either end of the text, goes through.
    if (StartPos >= EndPos)
        return StartPos > 0 && StartPos < size && protectedAt(StartPos - 1) && protectedAt(StartPos);
    // A range is protected when any fragment overlapping it is.
    for (QTextBlock b = doc->findBlock(StartPos); b.isValid() && b.position() < EndPos; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= StartPos || f.position() >= EndPos)
                continue;
            if (f.charFormat().boolProperty(RichText::ProtectedProperty))
                return true;
        }
    }
    return false;
}

bool TRichEdit::CanChange(int StartPos, int EndPos)
{
    if (!IsProtected(StartPos, EndPos))
        return true;
    bool allow = false;
    // The handler may set allow to let the change through; otherwise the change is refused with a
    // beep.
    Fire(OnProtectChange, this, StartPos, EndPos, allow);
    if (!allow)
        QApplication::beep();
    return allow;
}

void TRichEdit::keyPressEvent(QKeyEvent *Event)
{
    // Works out the range a key would change before QTextEdit acts on it, so a refused key edits
    // nothing.
    if (!isReadOnly()) {
        const QTextCursor cursor = textCursor();
        int start = cursor.selectionStart();
        int end = cursor.selectionEnd();
        bool edits = false;
        if (Event == QKeySequence::Cut || Event == QKeySequence::Paste) {
            edits = true;
        } else if (Event == QKeySequence::Delete || Event == QKeySequence::DeleteEndOfWord
            || Event == QKeySequence::DeleteEndOfLine) {
            edits = true;
            if (start == end) {
                QTextCursor moved = cursor;
                moved.movePosition(Event == QKeySequence::Delete ? QTextCursor::NextCharacter
                        : Event == QKeySequence::DeleteEndOfWord ? QTextCursor::NextWord
                                                                 : QTextCursor::EndOfBlock);
                // With no selection the range runs to where the key would move the caret but
                // covers at least one character, so Delete at a paragraph end still covers the
                // break: caret 7 gives 7 to 8.
                end = std::max(end + 1, moved.position());
            }
        } else if (Event->key() == Qt::Key_Backspace || Event == QKeySequence::DeleteStartOfWord) {
            edits = true;
            if (start == end) {
                QTextCursor moved = cursor;
                moved.movePosition(
                    Event->key() == Qt::Key_Backspace && !(Event->modifiers() & Qt::ControlModifier)
                        ? QTextCursor::PreviousCharacter
                        : QTextCursor::PreviousWord);
                start = std::min(start - 1, moved.position());
                start = std::max(0, start);
            }
        } else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter
            || (!Event->text().isEmpty() && Event->text().at(0).isPrint()
                && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            // Return, Enter and printable text without Ctrl or Alt replace the selection or insert
            // at the caret.
            edits = true;
        }
        if (edits && !CanChange(start, end)) {
            // Accepting the event swallows the key.
            Event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(Event);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent *Event)
{
    const QTextCursor cursor = textCursor();
    // Only committed text edits; pre-edit text passes through unchecked.
    if (!Event->commitString().isEmpty() && !CanChange(cursor.selectionStart(), cursor.selectionEnd())) {
        Event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(Event);
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    // Any listed RTF type makes data pasteable, besides the types QTextEdit accepts.
    for (const char *type : kRtfMimeTypes)
        if (Source->hasFormat(QLatin1String(type)))
            return true;
    return QTextEdit::canInsertFromMimeData(Source);
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    // QTextEdit's own mime data lists a fixed set of formats, so ours carries its text, its
    // HTML and the RTF.
    std::unique_ptr<QMimeData> base(QTextEdit::createMimeDataFromSelection());
    auto *data = new QMimeData;
    data->setText(base->text());
    if (base->hasHtml())
        data->setHtml(base->html());
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // The selection is copied into a document with the same default font, so the writer sees
        // its formats as they stand in the editor.
        QTextDocument selection;
        selection.setDefaultFont(document()->defaultFont());
        QTextCursor(&selection).insertFragment(cursor.selection());
        // Stored under text/rtf, the first listed type.
        data->setData(QLatin1String(kRtfMimeTypes[0]), TRtfWriter::Write(&selection, document()));
    }
    return data;
}

void TRichEdit::insertFromMimeData(const QMimeData *Source)
{
    QTextCursor cursor = textCursor();
    // Nothing is inserted when the editor is read-only or protection refuses the change.
    if (isReadOnly() || !CanChange(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    if (acceptRichText() && !FPlainText) {
        for (const char *type : kRtfMimeTypes) {
            const QByteArray rtf = Source->data(QLatin1String(type));
            // RTF types are tried in listed order; data under an RTF type that does not look like
            // RTF falls through to QTextEdit's own handling.
            if (!rtf.isEmpty() && TRtfReader::IsRtf(rtf)) {
                // Removing the selection and inserting in one edit block makes the paste a single
                // undo step.
                cursor.beginEditBlock();
                cursor.removeSelectedText();
                TRtfReader::Insert(rtf, cursor);
                cursor.endEditBlock();
                setTextCursor(cursor);
                ensureCursorVisible();
                return;
            }
        }
    }
    QTextEdit::insertFromMimeData(Source);
}

void TRichEdit::SelectionMoved()
{
    const int start = SelStart();
    const int length = SelLength();
    // OnSelectionChange fires only when start or length actually changed.
    if (start == FLastSelStart && length == FLastSelLength)
        return;
    FLastSelStart = start;
    FLastSelLength = length;
    Fire(OnSelectionChange, this);
}

// [SECTION] Loading and saving

void TRichEdit::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Format("Cannot open file \"%s\". %s", {FileName, file.errorString()}));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(Format("Cannot read file \"%s\". %s", {FileName, file.errorString()}));
    try {
        LoadFromBytes(data);
    } catch (const ERichEditError &) {
        // A content error is rethrown naming the file; open and read failures come out as
        // EFileError instead.
        throw ERichEditError(Format("\"%s\" is neither a rich text nor a plain text file.", {FileName}));
    }
}

void TRichEdit::LoadFromBytes(const QByteArray &Data)
{
    // Plain-text mode loads every input as text, RTF or not.
    const bool rtf = !FPlainText && TRtfReader::IsRtf(Data);
    QString text;
    if (!rtf) {
        // Text has no NUL bytes; it is UTF-8 when it decodes as such, else windows-1252.
        if (Data.left(8192).contains('\0'))
            throw ERichEditError("The document is neither rich text nor plain text.");
        // The whole buffer is decoded at once; any invalid sequence sets hasError and switches to
        // windows-1252, or Latin-1 when that codec is unavailable.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(Data);
        if (utf8.hasError()) {
            QStringDecoder ansi("windows-1252");
            text = ansi.isValid() ? ansi.decode(Data) : QString::fromLatin1(Data);
        }
        // A leading byte order mark is dropped.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    FRawTextValid = false;
    if (rtf) {
        TRtfReader::Read(Data, document());
    } else {
        // Undo is off while loading so the load cannot be undone, then set back to what it was.
        const bool undo = document()->isUndoRedoEnabled();
        document()->setUndoRedoEnabled(false);
        document()->clear();
        QTextCursor cursor(document());
        // Loaded plain text takes the default format set through the default attributes.
        cursor.insertText(text, FDefaultFormat);
        document()->setUndoRedoEnabled(undo);
    }
    QTextCursor start(document());
    setTextCursor(start);
    // After loading, the caret is at the start and the document counts as unmodified.
    document()->setModified(false);
    FRawTextValid = false;
}

QByteArray TRichEdit::SaveToBytes() const
{
    if (FPlainText)
        return toPlainText().toUtf8();
    return TRtfWriter::Write(document());
}

void TRichEdit::SaveToFile(const QString &FileName) const
{
    const QByteArray data = SaveToBytes();
    // QSaveFile writes aside and replaces the target only on commit, so a failed save leaves the
    // old file in place.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(Format("Cannot create file \"%s\". %s", {FileName, file.errorString()}));
    // A short write and a failed commit both raise EFileError.
    if (file.write(data) != data.size() || !file.commit())
        throw EFileError(Format("Cannot write file \"%s\". %s", {FileName, file.errorString()}));
}

// [SECTION] Editing

void TRichEdit::Clear()
{
    clear();
    FRawTextValid = false;
    // After clearing, the typing format goes back to the default format, when one has been set.
    if (!FDefaultFormat.properties().isEmpty())
        setCurrentCharFormat(FDefaultFormat);
}

void TRichEdit::ClearSelection()
{
    QTextCursor cursor = textCursor();
    // Does nothing without a selection, in read-only mode, or when protection refuses.
    if (!cursor.hasSelection() || isReadOnly() || !CanChange(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TRichEdit::CopyToClipboard()
{
    copy();
}

void TRichEdit::CutToClipboard()
{
    const QTextCursor cursor = textCursor();
    // Nothing is copied when the cut is refused.
    if (isReadOnly() || !cursor.hasSelection() || !CanChange(cursor.selectionStart(), cursor.selectionEnd()))
        return;
    cut();
}

void TRichEdit::PasteFromClipboard()
{
    // Goes through insertFromMimeData, which applies the protection check.
    paste();
}

void TRichEdit::Undo()
{
    undo();
}

bool TRichEdit::CanUndo() const
{
    return document()->isUndoAvailable();
}

void TRichEdit::ClearUndo()
{
    document()->clearUndoRedoStacks();
}
