// The text editor example in the main window: the state pushed into the items, new, open and
// save with the save question, the recently used files, clearing and formatting, find and
// replace by the page's rules, the status bar and the window caption.

#include "baritems/ksBarStaticItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarItemControls.h"
#include "examples/EditorExample.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "platform/FormReader.h"
#include "printing/ksPrinting.h"
#include "richedit/FindDialogs.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

// Outside the anonymous namespace: the macro declares the resource's initialiser where it stands.
static void InitShellImages()
{
    // Registers the shell_images resource bundle so that the ":/corvane/shell/..." path read in
    // ReadComponents resolves; ReadComponents calls this before reading the form.
    Q_INIT_RESOURCE(shell_images);
}

namespace {

// Wraps an RTF body in a minimal header whose font table has Arial as font 0, then closes the
// outer group, so Body must be balanced RTF on its own.
QByteArray Doc(const QByteArray &Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Body + "}";
}

// The demo's bars and items, and stand-ins for the items whose classes another library
// brings, while it has not brought them.
void ReadComponents(TfrmMain *Form)
{
    InitShellImages();
    // Builds the bars and items described in the JSON into the form's bar manager; the checks
    // below then create any of the named items the JSON did not, so the tests' Item() lookups find
    // something for each of those names.
    TFormReader::ReadFile(Form->ksBarManager, QStringLiteral(":/corvane/shell/forms/MainBars.json"));
    // True when the form has no item of that name yet.
    auto missing = [Form](const char *Name) { return !Form->FindItem(QString::fromLatin1(Name)); };
    // Sets the name and hands the item back, so a new item can be created and named in one
    // expression.
    auto named = [](TksBarItem *Item, const char *Name) {
        Item->SetName(QString::fromLatin1(Name));
        return Item;
    };
    if (missing("biFormatFontSize"))
        named(new TksBarEdit(Form), "biFormatFontSize");
    if (missing("biFileMRU"))
        named(new TksBarListItem(Form), "biFileMRU");
    // The two status items get the same treatment, each created as a button only if absent.
    for (const char *name : {"biStatusDocumentPosition", "biStatusDocumentStatus"})
        if (missing(name))
            named(new TksBarButton(Form), name);
}

// A click on a checked button as its control makes it: the button goes down (or up again
// when it can), then the item is clicked.
void Press(TksBarButton *Button)
{
    // Worked cases: a free button (GroupIndex 0) that is down goes up, and one that is up goes
    // down; a grouped button with AllowAllUp false gives !Down || true, so it stays down; a
    // grouped one with AllowAllUp true toggles like a free one.
    Button->SetDown(!Button->Down() || (Button->GroupIndex() != 0 && !Button->AllowAllUp()));
    // Click comes after SetDown so that the click's handler already sees the new Down state.
    Button->Click();
}

// Replaces the application's message box handler while it lives. Each box is recorded as "Caption:
// Text", and each is answered with the next queued answer, or mrOk once the queue is empty. The
// destructor sets an empty handler rather than restoring an earlier one, so only one TMessages
// should exist at a time.
struct TMessages
{
    TMessages()
    {
        Application().SetMessageBoxHandler(
            [this](const QString &Text, const QString &Caption, TMsgDlgType, int) {
                Shown << Caption + ": " + Text;
                // Answers are consumed front first, one per box shown.
                return Answers.isEmpty() ? int(mrOk) : Answers.takeFirst();
            });
    }
    ~TMessages() { Application().SetMessageBoxHandler({}); }
    QStringList Shown;
    QList<int> Answers;
};

} // namespace

// Each test gets a new main window with the editor page selected, built in init and torn down in
// cleanup.
class tst_TfrmEditorExample : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithTheWelcomeDocument();
    void stateFollowsTheSelection();
    void formatBarFollowsTheCaret_data();
    void formatBarFollowsTheCaret();
    void newClearsAndResets();
    void saveQuestion_data();
    void saveQuestion();
    void savingAnUntitledDocumentAsksForAName();
    void aFileThatFailsToLoadKeepsTheDocumentsName();
    void recentFiles();
    void clearSelectionOrEverything();
    void formattingWithoutSelectionAppliesToNewText();
    void fontSizeThatIsNotANumber();
    void findFromTheSelectionsEnd();
    void replaceAll_data();
    void replaceAll();
    void replaceOneAndFindTheNext();
    void statusBarShowsTheCaret();
    void captionFollowsThePage();
    void popupMenuHoldsTheEditCommands();

private:
    // Destroyed in cleanup; FPage points into it and is cleared first.
    std::unique_ptr<TfrmMain> FForm;
    // Non-owning; read by the file dialog hook, which falls back to an empty file name while it is
    // null.
    TfrmEditorExample *FPage = nullptr;
    // Lives as long as the test object, so files written by one test remain for the next;
    // saveQuestion removes its file first for that reason.
    QTemporaryDir FDir;
    // What the hooked file dialog returns; an empty string stands for a cancelled dialog.
    QString FChosenFile;
    // Number of file dialogs run since init.
    int FFileDialogs = 0;
    // Stays true only while every dialog so far was set up as required; it is checked in cleanup,
    // because the hook itself returns a QString and cannot use QVERIFY.
    bool FDialogSetUp = true;
    // Returns null for an unknown name, and callers dereference the result directly.
    TksBarItem *Item(const char *Name) const { return FForm->FindItem(QString::fromLatin1(Name)); }
    TRichEdit *Editor() const { return FPage->Editor; }
};

void tst_TfrmEditorExample::init()
{
    // Deletes the current frame, operation and style managers before the pages are registered and
    // the form is built, so each test starts without the previous form's managers.
    delete AccessFrameManager(arCurrent);
    delete AccessOperationManager(arCurrent);
    delete AccessgdStyleManager(arCurrent);
    RegisterFeaturePages();
    RegisterExamplePages();
    // This title appears in the window caption checks and as the caption of the save question.
    Application().SetTitle("Corvane Features Demo");
    FFileDialogs = 0;
    FChosenFile.clear();
    // Replaces running the dialog: it is never shown. The hook checks its setup and returns
    // FChosenFile.
    TfrmCustomEditor::RunFileDialog = [this](QFileDialog *Dialog) {
        ++FFileDialogs;
        // Set up as the page's rules say: in the executable's folder, unless a save dialog starts
        // from a document that already has a folder of its own.
        const QFileInfo current(FPage ? FPage->FileName() : QString());
        // Worked cases: an untitled "Document1.rtf" is not absolute, so its dialog must start in
        // the executable's folder; a save dialog for "/tmp/x/one.rtf" must start in "/tmp/x". Open
        // dialogs always start in the executable's folder.
        const bool ownFolder = Dialog->acceptMode() == QFileDialog::AcceptSave && current.isAbsolute();
        const QString folder = ownFolder ? current.absolutePath() : Application().ExeDir();
        // The checks are combined with the earlier value, so one bad dialog keeps the flag false
        // for the rest of the test.
        FDialogSetUp = FDialogSetUp && Dialog->defaultSuffix() == "rtf"
            && Dialog->nameFilters() == QStringList({"Rich Text Files (*.RTF *.rtf)"})
            && QDir(Dialog->directory()).absolutePath() == QDir(folder).absolutePath()
            && !Dialog->testOption(QFileDialog::DontConfirmOverwrite);
        return FChosenFile;
    };
    // ReadComponents is passed to the form as the callback that creates its bar items.
    FForm = std::make_unique<TfrmMain>(nullptr, ReadComponents);
    FForm->resize(1000, 700);
    FForm->show();
    FForm->SelectFrame(IDEditorExample);
    // The active frame after selecting the editor page is taken as the page; the QVERIFY fails the
    // test here if it is some other class.
    FPage = qobject_cast<TfrmEditorExample *>(FrameManager()->ActiveFrame());
    QVERIFY(FPage);
}

void tst_TfrmEditorExample::cleanup()
{
    // The flag is read, then reset for the next test, before anything else. The QVERIFY comes
    // last, so the hook is restored even when it fails and returns early.
    const bool setUp = FDialogSetUp;
    FDialogSetUp = true;
    FPage = nullptr;
    // The page pointer is cleared before the form is destroyed, so a dialog run during destruction
    // does not read the page.
    FForm.reset();
    // Restores a hook that runs the dialog modally and returns its first selected file, or an
    // empty string when it is not accepted.
    TfrmCustomEditor::RunFileDialog = [](QFileDialog *Dialog) {
        return Dialog->exec() == QDialog::Accepted ? Dialog->selectedFiles().value(0) : QString();
    };
    QVERIFY2(setUp, "the file dialogs are set up as the page's rules say");
}

void tst_TfrmEditorExample::startsWithTheWelcomeDocument()
{
    // The page opens this welcome file by itself when it is first shown.
    QVERIFY(FPage->FileName().endsWith("/What's New.RTF"));
    QVERIFY(Editor()->Text().startsWith("What's new in Corvane 4"));
    QVERIFY(!Editor()->Modified());
    QCOMPARE(FForm->windowTitle(), "Corvane Features Demo - " + FPage->FileName());
    QCOMPARE(FPage->PrintableComponent(), Editor());
    // The form's printer link must be bound to this page's editor, not only report it as
    // printable.
    QCOMPARE(FForm->ksComponentPrinter->CurrentLink()->Component(), Editor());
    // The page's bars.
    for (const char *bar : {"Standard", "Format", "StatusBar"})
        QVERIFY2(FForm->ksBarManager->BarByName(bar)->Visible(), bar);
}

void tst_TfrmEditorExample::stateFollowsTheSelection()
{
    // Plain text is "bold plain" and then "item" in a bulleted, left-aligned paragraph. "bold"
    // spans 0–3 and is bold; " plain" follows from 4, centred.
    Editor()->LoadFromBytes(Doc("\\qc {\\b bold} plain\\par\\pard{\\*\\pn\\pnlvlblt}item"));
    auto enabled = [this](const char *Name) { return Item(Name)->Enabled(); };
    auto down = [this](const char *Name) { return static_cast<TksBarButton *>(Item(Name))->Down(); };
    Editor()->SetSelStart(0);
    Editor()->SetSelLength(4);
    QVERIFY(down("biFormatFontBold"));
    QVERIFY(down("biFormatAlignCenter"));
    QVERIFY(!down("biFormatAlignLeft"));
    QVERIFY(enabled("biEditCopy") && enabled("biEditCut"));
    // Save is off because nothing has changed since the load.
    QVERIFY(!enabled("biFileSave"));
    // Offsets 6..8 are "lai", inside the plain word.
    Editor()->SetSelStart(6);
    Editor()->SetSelLength(3);
    QVERIFY(!down("biFormatFontBold"));
    QVERIFY(enabled("biEditCopy"));
    // The caret at the end sits in the bullet paragraph with no selection, so copying is off.
    Editor()->SetSelStart(Editor()->TextLength());
    QVERIFY(down("biFormatBullets"));
    QVERIFY(down("biFormatAlignLeft"));
    QVERIFY(!enabled("biEditCopy"));
    // Typing modifies the document, which enables Save and Undo.
    QTest::keyClicks(Editor(), "x");
    QVERIFY(enabled("biFileSave"));
    QVERIFY(enabled("biEditUndo"));
    // Read-only must disable pasting, clearing and the format buttons.
    Editor()->SetReadOnly(true);
    Editor()->SetSelStart(0);
    QVERIFY(!enabled("biEditPaste") && !enabled("biFormatFontBold") && !enabled("biEditClear"));
}

// A small document of distinct formats: a centred bold serif title, a paragraph of italic sans
// text with a red and an underlined word, a right-aligned plain line and a bullet.
const QByteArray kFormats = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Serif;}{\\f1 DejaVu Sans;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red192\\green80\\blue77;}"
                            "\\pard\\qc\\plain\\f0\\fs28\\b Title\\par"
                            "\\pard\\plain\\f1\\fs20\\i italic {\\cf1 red} {\\ul under} {\\cf2 rose}\\par"
                            "\\pard\\qr\\plain\\f1\\fs24 right\\par"
                            "\\pard{\\*\\pn\\pnlvlblt}\\plain\\f0\\fs22 item}";

void tst_TfrmEditorExample::formatBarFollowsTheCaret_data()
{
    // Columns hold one expected state per Format bar item. The word's second character is found
    // with indexOf, so each word must be unique in kFormats.
    QTest::addColumn<QString>("word"); // the caret goes after its second character
    QTest::addColumn<int>("length"); // selected from there
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("styles"); // the buttons down among B, I, U
    QTest::addColumn<QString>("alignment"); // L, C or R
    QTest::addColumn<bool>("bullets");
    // Title is \fs28; \fs counts half points, so the size shown is 14. By the same rule 20 gives
    // 10, 24 gives 12 and 22 gives 11.
    QTest::newRow("caret in the title") << "Title" << 0 << "DejaVu Serif"
                                        << "14" << int(clWindowText) << "B"
                                        << "C" << false;
    QTest::newRow("caret in italic text") << "italic" << 0 << "DejaVu Sans"
                                          << "10" << int(clWindowText) << "I"
                                          << "L" << false;
    QTest::newRow("caret in a red word") << "red" << 0 << "DejaVu Sans"
                                         << "10" << int(clRed) << "I"
                                         << "L" << false;
    QTest::newRow("underlined word selected") << "under" << 3 << "DejaVu Sans"
                                              << "10" << int(clWindowText) << "IU"
                                              << "L" << false;
    // Colour table entry 2 is red 192, green 80, blue 77. Packed with red in the lowest byte, that
    // is 0x4D50C0.
    QTest::newRow("a colour of no entry") << "rose" << 0 << "DejaVu Sans"
                                          << "10" << int(0x4D50C0) << "I"
                                          << "L" << false;
    QTest::newRow("plain right-aligned") << "right" << 0 << "DejaVu Sans"
                                         << "12" << int(clWindowText) << ""
                                         << "R" << false;
    QTest::newRow("bullet") << "item" << 0 << "DejaVu Serif"
                            << "11" << int(clWindowText) << ""
                            << "L" << true;
    // Starting after "Ti", the 8 characters "tle", the paragraph break and "itali" cross into the
    // italic paragraph, yet the expected state is still the title's.
    QTest::newRow("selection across paragraphs") << "Title" << 8 << "DejaVu Serif"
                                                 << "14" << int(clWindowText) << "B"
                                                 << "C" << false;
}

// Every item of the Format bar shows the attributes at the caret, or of the selection, and
// showing them changes nothing in the document.
void tst_TfrmEditorExample::formatBarFollowsTheCaret()
{
    QFETCH(QString, word);
    QFETCH(int, length);
    QFETCH(QString, font);
    QFETCH(QString, size);
    QFETCH(int, color);
    QFETCH(QString, styles);
    QFETCH(QString, alignment);
    QFETCH(bool, bullets);
    Editor()->LoadFromBytes(kFormats);
    // Kept to prove that showing the attributes writes nothing back into the document.
    const QByteArray before = Editor()->SaveToBytes();
    // From elsewhere first, so that every item has something to change.
    Editor()->SetSelStart(Editor()->Text().indexOf(word == "Title" ? "item" : "Title") + 2);
    Editor()->SetSelStart(Editor()->Text().indexOf(word) + 2);
    Editor()->SetSelLength(length);
    auto down = [this](const char *Name) { return static_cast<TksBarButton *>(Item(Name))->Down(); };
    // Letters are collected in B, I, U order to match the styles column.
    QString shown;
    for (const auto &[name, letter] : {std::pair("biFormatFontBold", 'B'),
             std::pair("biFormatFontItalic", 'I'), std::pair("biFormatFontUnderline", 'U')})
        if (down(name))
            shown += QChar::fromLatin1(letter);
    QString aligned;
    for (const auto &[name, letter] : {std::pair("biFormatAlignLeft", 'L'),
             std::pair("biFormatAlignCenter", 'C'), std::pair("biFormatAlignRight", 'R')})
        if (down(name))
            aligned += QChar::fromLatin1(letter);
    // One line per state, so that a failure shows every item at once.
    const QString actual
        = QStringList({qobject_cast<TksBarWindowItem *>(Item("biFormatFontName"))->Text(),
                          qobject_cast<TksBarWindowItem *>(Item("biFormatFontSize"))->Text(),
                          QString::number(Item("biFormatFontColor")->property("Color").toInt(), 16), shown,
                          aligned, down("biFormatBullets") ? "bullets" : "-"})
              .join(" | ");
    const QString expected
        = QStringList({font, size, QString::number(color, 16), styles, alignment, bullets ? "bullets" : "-"})
              .join(" | ");
    QCOMPARE(actual, expected);
    QVERIFY(!Editor()->Modified());
    QCOMPARE(Editor()->SaveToBytes(), before);
}

void tst_TfrmEditorExample::newClearsAndResets()
{
    FPage->New();
    QCOMPARE(FPage->FileName(), "Document1.rtf");
    QCOMPARE(FForm->windowTitle(), "Corvane Features Demo - Document1.rtf");
    QCOMPARE(Editor()->Text(), "");
    // The font name is compared with exactly this casing.
    QCOMPARE(Editor()->DefAttributes()->Name(), "Times New roman");
    QCOMPARE(Editor()->DefAttributes()->Size(), 12);
    // Clearing an empty, unmodified document has nothing to do, so New is disabled.
    QVERIFY(!Item("biFileNew")->Enabled()); // nothing to clear
}

void tst_TfrmEditorExample::saveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("saved");
    // Yes with a chosen name saves and then clears. Yes with a cancelled dialog does neither. No
    // clears without saving. Cancel leaves everything as it was.
    QTest::newRow("yes, and a name is chosen") << int(mrYes) << true << true << true;
    QTest::newRow("yes, but the save dialog is cancelled") << int(mrYes) << false << false << false;
    QTest::newRow("no") << int(mrNo) << false << true << false;
    QTest::newRow("cancel") << int(mrCancel) << false << false << false;
}

void tst_TfrmEditorExample::saveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(bool, cleared);
    QFETCH(bool, saved);
    // FDir is shared by all rows, so a file left by an earlier row is removed first.
    QFile::remove(FDir.filePath("answered.rtf"));
    // The first New gives the untitled "Document1.rtf"; typing then marks it modified, so the
    // second New has to ask.
    FPage->New();
    QTest::keyClicks(Editor(), "unsaved");
    if (chooseFile)
        FChosenFile = FDir.filePath("answered.rtf");
    // Created after the typing, so Shown holds only the question raised by the second New.
    TMessages messages;
    messages.Answers << answer;
    FPage->New();
    QCOMPARE(messages.Shown,
        QStringList(
            {"Corvane Features Demo: Do you want to save the changes you made to \"Document1.rtf\"?"}));
    QCOMPARE(Editor()->Text().isEmpty(), cleared);
    QCOMPARE(QFile::exists(FDir.filePath("answered.rtf")), saved);
    // Only Yes runs the save dialog, because the untitled name gives Save no file to write to.
    QCOMPARE(FFileDialogs, answer == mrYes ? 1 : 0);
}

void tst_TfrmEditorExample::savingAnUntitledDocumentAsksForAName()
{
    FPage->New();
    QTest::keyClicks(Editor(), "text");
    // These folders do not exist in FDir; the test expects Save to create them, since the file
    // must exist afterwards.
    FChosenFile = FDir.filePath("sub/folder/named.rtf");
    QVERIFY(FPage->Save(false));
    QCOMPARE(FFileDialogs, 1);
    QCOMPARE(FPage->FileName(), FChosenFile);
    QVERIFY(QFile::exists(FChosenFile));
    QVERIFY(!Editor()->Modified());
    // A named document is written without a dialog; "Save As" asks again.
    QTest::keyClicks(Editor(), " more");
    // The document now has a name, so this save runs no dialog and the count stays 1.
    QVERIFY(FPage->Save(false));
    QCOMPARE(FFileDialogs, 1);
    // A separate editor reads the file back, so the check sees what was written to disk rather
    // than the page's own text.
    TRichEdit check;
    check.LoadFromFile(FChosenFile);
    QCOMPARE(check.Text(), "text more");
    FChosenFile.clear();
    // Save As with an empty choice counts as cancelled: it returns false after a second dialog.
    QVERIFY(!FPage->Save(true));
    QCOMPARE(FFileDialogs, 2);
}

void tst_TfrmEditorExample::aFileThatFailsToLoadKeepsTheDocumentsName()
{
    const QString bad = FDir.filePath("bad.rtf");
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The explicit length of 9 keeps the leading NUL byte; three control bytes plus "binary"
        // make up the 9 bytes.
        f.write(QByteArray("\0\1\2binary", 9));
    }
    const QString before = FPage->FileName();
    // A failed load throws, yet it must keep the previous name and leave the file itself unchanged
    // at 9 bytes.
    QVERIFY_THROWS_EXCEPTION(ERichEditError, FPage->LoadFile(bad));
    QCOMPARE(FPage->FileName(), before);
    QCOMPARE(QFile(bad).size(), 9);
}

void tst_TfrmEditorExample::recentFiles()
{
    // The cast requires the recent files item to be a list item, whichever way it was created.
    auto *mru = qobject_cast<TksBarListItem *>(Item("biFileMRU"));
    QVERIFY(mru);
    FPage->New();
    QTest::keyClicks(Editor(), "one");
    FChosenFile = FDir.filePath("one.rtf");
    QVERIFY(FPage->Save(true));
    QTest::keyClicks(Editor(), " two");
    FChosenFile = FDir.filePath("two.rtf");
    QVERIFY(FPage->Save(true));
    // The most recent save comes first. one.rtf holds "one" and two.rtf holds "one two".
    QCOMPARE(mru->Items().mid(0, 2), QStringList({FDir.filePath("two.rtf"), FDir.filePath("one.rtf")}));
    // Opening from the list asks nothing, even with changes.
    QTest::keyClicks(Editor(), " three");
    // Created after the unsaved edit, so any save question would be recorded.
    TMessages messages;
    mru->SetItemIndex(1);
    OperationManager()->Execute(koFileMRU);
    QCOMPARE(FPage->FileName(), FDir.filePath("one.rtf"));
    // The unsaved " three" is dropped without a question, and the text is exactly what one.rtf
    // holds.
    QCOMPARE(Editor()->Text(), "one");
    QVERIFY(messages.Shown.isEmpty());
    // A file that is gone leaves the list.
    QVERIFY(QFile::remove(FDir.filePath("two.rtf")));
    // Opening the first entry after two.rtf is deleted must leave one.rtf open and drop two.rtf
    // from the list.
    mru->SetItemIndex(0);
    OperationManager()->Execute(koFileMRU);
    QCOMPARE(FPage->FileName(), FDir.filePath("one.rtf"));
    QVERIFY(!mru->Items().contains(FDir.filePath("two.rtf")));
}

void tst_TfrmEditorExample::clearSelectionOrEverything()
{
    // Text is "keep gone", with "keep" (0–3) bold. The selection from 4 of length 5 is " gone".
    Editor()->LoadFromBytes(Doc("{\\b keep} gone"));
    Editor()->SetSelStart(4);
    Editor()->SetSelLength(5);
    OperationManager()->Execute(koEditClear);
    QCOMPARE(Editor()->Text(), "keep");
    // With no selection left, Clear empties the whole document.
    OperationManager()->Execute(koEditClear);
    QCOMPARE(Editor()->Text(), "");
    QTest::keyClicks(Editor(), "new");
    // Text typed after clearing takes the default font, not the bold of the removed "keep".
    QCOMPARE(Editor()->SelAttributes()->Name(), "Times New roman");
    QCOMPARE(Editor()->SelAttributes()->Style(), TFontStyles());
}

void tst_TfrmEditorExample::formattingWithoutSelectionAppliesToNewText()
{
    Editor()->LoadFromBytes(Doc("ab"));
    // The caret sits between "a" and "b" with nothing selected.
    Editor()->SetSelStart(1);
    auto *bold = static_cast<TksBarButton *>(Item("biFormatFontBold"));
    Press(bold);
    QVERIFY(bold->Down());
    QTest::keyClicks(Editor(), "X");
    QCOMPARE(Editor()->Text(), "aXb");
    QTextCursor c(Editor()->document());
    // A QTextCursor reports the format of the character before its position. Position 2 therefore
    // reads the inserted "X" and position 1 reads "a".
    c.setPosition(2);
    QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
    c.setPosition(1);
    QVERIFY(c.charFormat().fontWeight() < QFont::Bold);
    // With a selection, the selection.
    Editor()->SetSelStart(0);
    Editor()->SetSelLength(1);
    // Selecting the plain "a" raises the bold button, because the bar follows the selection.
    QVERIFY(!bold->Down());
    Press(static_cast<TksBarButton *>(Item("biFormatFontItalic")));
    c.setPosition(1);
    QVERIFY(c.charFormat().fontItalic());
    // The alignment button applies to the paragraph holding the selection, here the first block.
    Press(static_cast<TksBarButton *>(Item("biFormatAlignRight")));
    QVERIFY(Editor()->document()->firstBlock().blockFormat().alignment() & Qt::AlignRight);
}

void tst_TfrmEditorExample::fontSizeThatIsNotANumber()
{
    auto *size = qobject_cast<TksBarWindowItem *>(Item("biFormatFontSize"));
    QVERIFY(size);
    // \fs28 is 14 points, as the first check shows.
    Editor()->LoadFromBytes(Doc("\\fs28 text"));
    Editor()->SetSelStart(0);
    Editor()->SetSelLength(4);
    QCOMPARE(size->Text(), "14");
    size->SetText("20");
    QCOMPARE(Editor()->SelAttributes()->Size(), 20);
    // Text that is not a number changes nothing, and the box shows the size in use again.
    size->SetText("big");
    QCOMPARE(Editor()->SelAttributes()->Size(), 20);
    QCOMPARE(size->Text(), "20");
}

void tst_TfrmEditorExample::findFromTheSelectionsEnd()
{
    // "cat" sits at 0, 8 and 12 (as "Cat"), and "dog" at 4. The selection from 2 of length 3 is "t
    // d".
    Editor()->LoadFromBytes(Doc("cat dog cat Cat"));
    Editor()->SetSelStart(2);
    Editor()->SetSelLength(3);
    OperationManager()->Execute(koEditFind);
    TFindDialog *dialog = FPage->FindDialog();
    QVERIFY(dialog && dialog->isVisible());
    // Opening the dialog leaves the caret at the selection's start, so the search begins at 2 and
    // passes over the "cat" at 0.
    QCOMPARE(Editor()->SelLength(), 0);
    QCOMPARE(Editor()->SelStart(), 2);
    dialog->SetFindText("cat");
    TMessages messages;
    dialog->FindNext();
    QCOMPARE(Editor()->SelStart(), 8);
    QCOMPARE(Editor()->SelLength(), 3);
    dialog->FindNext();
    QCOMPARE(Editor()->SelStart(), 12); // match case is off
    dialog->FindNext();
    QCOMPARE(messages.Shown, QStringList({"Information: The search text is not found."}));
    // After the last match is reported as not found, the selection returns to the start of the
    // text.
    QCOMPARE(Editor()->SelStart(), 0);
    QCOMPARE(Editor()->SelLength(), 0);
    dialog->SetOptions(dialog->Options() | frMatchCase | frWholeWord);
    // From 0, with case and whole words, the first "cat" is found again.
    dialog->FindNext();
    QCOMPARE(Editor()->SelStart(), 0);
    QCOMPARE(Editor()->SelLength(), 3);
}

void tst_TfrmEditorExample::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("caretAfter");

    // Replace all covers the whole text, whatever the caret. With equal-length replacements the
    // caret keeps its offset, as the second row shows with 8.
    QTest::newRow("from the start") << "a cat, a Cat" << 0 << "cat"
                                    << "dog" << 0 << "a dog, a dog"
                                    << "Replaced 2 occurances." << 0;
    QTest::newRow("only before the caret") << "cat cat end" << 8 << "cat"
                                           << "cow" << 0 << "cow cow end"
                                           << "Replaced 2 occurances." << 8;
    // With no match the caret goes back to 0.
    QTest::newRow("no match") << "nothing here" << 5 << "cat"
                              << "dog" << 0 << "nothing here"
                              << "The search text is not found." << 0;
    // Only the exact-case "Cat" at 4 matches.
    QTest::newRow("match case") << "cat Cat CAT" << 0 << "Cat"
                                << "x" << int(frMatchCase) << "cat x CAT"
                                << "Replaced 1 occurances." << 0;
    QTest::newRow("whole words") << "cat scatter cat" << 0 << "cat"
                                 << "dog" << int(frWholeWord) << "dog scatter dog"
                                 << "Replaced 2 occurances." << 0;
    // Each occurrence once, though the replacement holds what is searched for.
    QTest::newRow("a replacement holding the text") << "a b a" << 2 << "a"
                                                    << "aa" << 0 << "aa b aa"
                                                    << "Replaced 2 occurances." << 3;
}

void tst_TfrmEditorExample::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(int, options);
    QFETCH(QString, result);
    QFETCH(QString, message);
    QFETCH(int, caretAfter);
    // The row's text is loaded as plain bytes, without an RTF header.
    Editor()->LoadFromBytes(text.toUtf8());
    Editor()->SetSelStart(caret);
    OperationManager()->Execute(koEditReplace);
    TReplaceDialog *dialog = FPage->ReplaceDialog();
    QVERIFY(dialog && dialog->isVisible());
    dialog->SetFindText(find);
    dialog->SetReplaceText(replace);
    // Every row searches downwards with the direction choice hidden, on top of its own options.
    dialog->SetOptions(TFindOptions(options) | frDown | frHideUpDown);
    TMessages messages;
    // True asks for every occurrence; the single-replace test passes false.
    dialog->Replace(true);
    QCOMPARE(Editor()->Text(), result);
    QCOMPARE(messages.Shown, QStringList({"Information: " + message}));
    QCOMPARE(Editor()->SelStart(), caretAfter);
}

void tst_TfrmEditorExample::replaceOneAndFindTheNext()
{
    // "two" sits at 4 and 12.
    Editor()->LoadFromBytes(QByteArray("one two one two"));
    OperationManager()->Execute(koEditReplace);
    TReplaceDialog *dialog = FPage->ReplaceDialog();
    dialog->SetFindText("two");
    dialog->SetReplaceText("2");
    dialog->FindNext();
    QCOMPARE(Editor()->SelStart(), 4);
    TMessages messages;
    dialog->Replace(false);
    QCOMPARE(Editor()->Text(), "one 2 one two");
    // The next match is selected, nothing reported.
    QCOMPARE(Editor()->SelStart(), 10);
    QCOMPARE(Editor()->SelLength(), 3);
    QVERIFY(messages.Shown.isEmpty());
    // The selection no longer the text searched for: nothing replaced, the search goes on.
    Editor()->SetSelStart(0);
    Editor()->SetSelLength(3);
    // The selected "one" is not the search text, so nothing is replaced and the search selects the
    // "two" at 10 again.
    dialog->Replace(false);
    QCOMPARE(Editor()->Text(), "one 2 one two");
    QCOMPARE(Editor()->SelStart(), 10);
}

void tst_TfrmEditorExample::statusBarShowsTheCaret()
{
    // Without wrapping, each paragraph is one line, so line numbers follow the \par breaks.
    Editor()->SetWordWrap(false);
    Editor()->LoadFromBytes(Doc("first\\par second line"));
    Editor()->SetSelStart(9);
    const QString caption = Item("biStatusDocumentPosition")->Caption();
    QVERIFY2(caption.startsWith("Line:    2  Col:    4"), qPrintable(caption));
    QVERIFY(caption.endsWith("    "));
    QCOMPARE(Item("biStatusDocumentStatus")->Caption(), "");
    QTest::keyClicks(Editor(), "x");
    // Typing "x" at offset 9 moves the caret to column 5.
    QCOMPARE(Item("biStatusDocumentStatus")->Caption(), "Modified");
    QVERIFY(Item("biStatusDocumentPosition")->Caption().startsWith("Line:    2  Col:    5"));

    // Each panel, as the status bar places it, holds its whole caption, padding included, in
    // the font it paints with; the position panel also the largest position.
    QCoreApplication::processEvents();
    // Nine "wide " make 45 characters on the first line. The loop measures with the caret at 0, at
    // 40 and at the end.
    Editor()->LoadFromBytes(Doc(QByteArray("wide ").repeated(9) + "\\par last"));
    for (int at : {0, 40, Editor()->TextLength()}) {
        Editor()->SetSelStart(at);
        for (const char *name : {"biStatusDocumentPosition", "biStatusDocumentStatus"}) {
            auto *panel = qobject_cast<TksBarStatic *>(Item(name));
            QVERIFY(panel && panel->LinkCount() > 0);
            auto *control = dynamic_cast<TksBarItemControl *>(panel->Links(0)->Control());
            QVERIFY2(control && control->ParentBarControl(), name);
            const QFontMetrics metrics(control->ParentBarControl()->BarFont());
            // The panel's width must also cover both borders, both indents and both caption
            // margins.
            const int frame = 2 * ksBarExtLayout::StaticBorderWidth(panel->BorderStyle())
                + panel->LeftIndent() + panel->RightIndent() + 2 * ksBarExtLayout::StaticCaptionMargin;
            for (const QString &text :
                {panel->Caption(), QString("Line: 9999  Col: 9999"), QString("Modified")}) {
                // The position panel is measured against its own caption and the widest position
                // "Line: 9999  Col: 9999"; the status panel against its caption and "Modified".
                if (text.startsWith("Line") != QByteArray(name).endsWith("Position"))
                    continue;
                QVERIFY2(control->ItemRect().width() >= frame + metrics.horizontalAdvance(text),
                    qPrintable(QString("%1 (%2 px) does not hold \"%3\" (%4 px)")
                                   .arg(name)
                                   .arg(control->ItemRect().width())
                                   .arg(text)
                                   .arg(frame + metrics.horizontalAdvance(text))));
            }
        }
    }
}

void tst_TfrmEditorExample::captionFollowsThePage()
{
    const QString name = FPage->FileName();
    // On another page the caption is the application title alone; coming back restores the file
    // name without changing it.
    FForm->SelectFrame(IDSideBar);
    QCOMPARE(FForm->windowTitle(), "Corvane Features Demo");
    FForm->SelectFrame(IDEditorExample);
    QCOMPARE(FForm->windowTitle(), "Corvane Features Demo - " + name);
    QCOMPARE(FPage->FileName(), name);
}

void tst_TfrmEditorExample::popupMenuHoldsTheEditCommands()
{
    QVERIFY(FPage->pmEditor);
    QStringList items;
    QList<bool> groups;
    TksBarItemLinks *links = FPage->pmEditor->ItemLinks();
    for (int i = 0; i < links->Count(); ++i) {
        auto *link = static_cast<TksBarItemLink *>(links->Items(i));
        items << link->Item()->Name();
        // The group flags mark separators before Cut, Select All and Font.
        groups << link->BeginGroup();
    }
    QCOMPARE(items,
        QStringList({"biEditUndo", "biEditCut", "biEditCopy", "biEditPaste", "biEditSelectAll", "biEditClear",
            "biFormatFont", "biFormatBullets"}));
    QCOMPARE(groups, QList<bool>({false, true, false, false, true, false, true, false}));
    // Bound to the editor once, however often the page is shown.
    auto count = [this] {
        int n = 0;
        TksBarPopupMenuLinks *popups = FForm->ksBarManager->PopupMenuLinks();
        for (int i = 0; i < popups->Count(); ++i)
            n += static_cast<TksBarPopupMenuLink *>(popups->Items(i))->Control() == Editor() ? 1 : 0;
        return n;
    };
    QCOMPARE(count(), 1);
    FForm->SelectFrame(IDWelcome);
    FForm->SelectFrame(IDEditorExample);
    QCOMPARE(count(), 1);
}

QTEST_MAIN(tst_TfrmEditorExample)
#include "tst_TfrmEditorExample.moc"
