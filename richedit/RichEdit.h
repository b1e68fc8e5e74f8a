#pragma once
// The suite's rich edit control: a QTextEdit that loads and saves rich text (RTF) with our own
// reader and writer, and offers what editors built on it use: the attributes of the selection
// and of new text, paragraph alignment and bullets, the modified flag, a search over a range of
// the text, the line of a character and the first character of a line, and protected text
// that the user cannot change.
//
// Positions are the document's: one per character, one per paragraph end, and the marks of
// tables and pictures. Lines are the lines on screen, so that a wrapped paragraph has several.
//
// Default attributes are those of new text: what typing at the caret inserts when nothing is
// selected, and what an emptied document starts with. Selection attributes are those of the
// selected text, or of the text typed at the caret when the selection is empty.

#include "platform/Alignment.h"
#include "platform/Colors.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"

#include <QFlags>
#include <QFont>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>
#include <vector>

namespace ksRichEdit {
Q_NAMESPACE
// Sets are flags, one bit per value in declaration order.
enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)
enum TAttributeType { atSelected, atDefaultText };
Q_ENUM_NS(TAttributeType)
enum TNumberingStyle { nsNone, nsBullet };
Q_ENUM_NS(TNumberingStyle)
enum TSearchType { stWholeWord = 0x1, stMatchCase = 0x2 };
Q_DECLARE_FLAGS(TSearchTypes, TSearchType)
Q_FLAG_NS(TSearchTypes)
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)
} // namespace ksRichEdit

Q_DECLARE_OPERATORS_FOR_FLAGS(ksRichEdit::TFontStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(ksRichEdit::TSearchTypes)

using ksRichEdit::TAttributeType;
using ksRichEdit::TFontStyle;
using ksRichEdit::TFontStyles;
using ksRichEdit::TNumberingStyle;
using ksRichEdit::TScrollStyle;
using ksRichEdit::TSearchType;
using ksRichEdit::TSearchTypes;
using enum ksRichEdit::TFontStyle;
using enum ksRichEdit::TAttributeType;
using enum ksRichEdit::TNumberingStyle;
using enum ksRichEdit::TSearchType;
using enum ksRichEdit::TScrollStyle;

CORVANE_DECLARE_EXCEPTION(ERichEditError, Exception)

class TRichEdit;

// The character attributes of a rich edit, either of its selection or of its new text.
class TTextAttributes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(ksRichEdit::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Protected READ Protected WRITE SetProtected)

public:
    TTextAttributes(TRichEdit *Owner, TAttributeType Type);

    TAttributeType Type() const { return FType; }

    QString Name() const;
    void SetName(const QString &Value);
    // In points.
    int Size() const;
    void SetSize(int Value);
    // clWindowText is the automatic colour: text in it follows the editor's palette.
    TColor Color() const;
    void SetColor(TColor Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);
    bool Protected() const;
    void SetProtected(bool Value);

    // Name, size and style as a font, and back.
    QFont Font() const;
    void Assign(const QFont &Font);
    void Assign(const TTextAttributes *Source);

    // The attributes as the editor's document holds them.
    QTextCharFormat Format() const;

private:
    void Merge(const QTextCharFormat &Modifier);

    TRichEdit *FOwner;
    TAttributeType FType;
};

// The paragraph attributes of the paragraphs the selection touches (read from the first).
class TParaAttributes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(ksRichEdit::TNumberingStyle Numbering READ Numbering WRITE SetNumbering)
    Q_PROPERTY(int FirstIndent READ FirstIndent WRITE SetFirstIndent)
    Q_PROPERTY(int LeftIndent READ LeftIndent WRITE SetLeftIndent)
    Q_PROPERTY(int RightIndent READ RightIndent WRITE SetRightIndent)

public:
    explicit TParaAttributes(TRichEdit *Owner);

    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    TNumberingStyle Numbering() const;
    void SetNumbering(TNumberingStyle Value);
    // Indents in pixels: the first line's, relative to the left one, and the two margins.
    int FirstIndent() const;
    void SetFirstIndent(int Value);
    int LeftIndent() const;
    void SetLeftIndent(int Value);
    int RightIndent() const;
    void SetRightIndent(int Value);

private:
    TRichEdit *FOwner;
};

// Whether a change of protected text may go ahead; it does not unless the handler allows it.
using TRichEditProtectChange
    = std::function<void(QObject *Sender, int StartPos, int EndPos, bool &AllowChange)>;

class TRichEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified)
    Q_PROPERTY(bool PlainText READ PlainText WRITE SetPlainText)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(ksRichEdit::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TRichEdit(QWidget *AParent = nullptr);
    ~TRichEdit() override;

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }
    bool Modified() const;
    void SetModified(bool Value);
    // Loads and saves plain text instead of rich text.
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool Value) { FPlainText = Value; }
    bool WordWrap() const;
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);

    // The selection: its start, its length, its text. Setting the start collapses the
    // selection there; setting the length selects from the start on.
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    QString SelText() const;
    void SetSelText(const QString &Value);
    // Replaces the selection (or inserts at the caret) unless that changes protected text the
    // handler does not allow; whether it did.
    bool ReplaceSelection(const QString &Value);
    // The whole text, paragraphs separated by line feeds.
    QString Text() const;
    void SetText(const QString &Value);
    // The number of positions in the document, the final paragraph end not counted.
    int TextLength() const;

    TTextAttributes *SelAttributes() const { return FSelAttributes; }
    TTextAttributes *DefAttributes() const { return FDefAttributes; }
    TParaAttributes *Paragraph() const { return FParagraph; }

    // The position of the first match of SearchStr lying wholly within Length positions from
    // StartPos (to the end when Length is negative), or -1. A whole word has no letter, digit or
    // underscore on either side.
    int FindText(const QString &SearchStr, int StartPos, int Length, TSearchTypes Options) const;
    // The line on screen of a position (0-based), and the first position of a line (-1 for the
    // caret's line); LineIndex is -1 for a line past the last.
    int LineFromChar(int Pos) const;
    int LineIndex(int Line) const;
    int LineCount() const;

    // Whether any character in [StartPos, EndPos) is protected; an empty range is protected
    // when the characters on both sides of it are.
    bool IsProtected(int StartPos, int EndPos) const;

    // Loading replaces the document and clears the modified flag. A file that is not rich text
    // loads as plain text when it is text, else raises ERichEditError; a file that cannot be
    // read raises EFileError. Saving is atomic: a failed save leaves the old file as it was and
    // raises EFileError.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;
    void LoadFromBytes(const QByteArray &Data);
    QByteArray SaveToBytes() const;

    void Clear();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo() const;
    void ClearUndo();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;
    TRichEditProtectChange OnProtectChange;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *Source) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TTextAttributes;
    friend class TParaAttributes;

    // Asks OnProtectChange when the range is protected; beeps when the change is refused.
    bool CanChange(int StartPos, int EndPos);
    void SelectionMoved();
    const QString &RawText() const;
    void FollowDocument();
    // The first line of each block, counted as far as asked.
    void CountLines(int UpToBlock) const;
    void ForgetLines(int FromBlock) const;

    TTextAttributes *FSelAttributes;
    TTextAttributes *FDefAttributes;
    TParaAttributes *FParagraph;
    QTextCharFormat FDefaultFormat;
    bool FPlainText = false;
    TScrollStyle FScrollBars = ssBoth;
    int FLastSelStart = -1, FLastSelLength = -1;
    mutable QString FRawText;
    mutable bool FRawTextValid = false;
    mutable std::vector<int> FLineStarts;
    mutable int FNextLine = 0; // the first line after the blocks counted
};
