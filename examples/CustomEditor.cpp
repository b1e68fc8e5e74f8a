/*
 * Runs a rich-text editing page. A TRichEdit fills the client area, and the frame's operations map
 * File, Edit and Format items onto the editor, the file dialogs and the find and replace dialogs.
 * Every editor change, selection change and activation goes through Refresh, which pushes enabled,
 * down, font name, size and colour states back into the items while FUpdateDepth is raised.
 * Format, ResetFormat and the font operation return at once while that depth is above zero, so
 * those pushes are not taken for user choices. Files go through CreateFileDialog and the
 * replaceable RunFileDialog, and each save that completes puts the name at the head of the
 * recent-files list. Find and Replace share Search; a replace-all raises FReplaceAllDepth so that
 * Search stays silent.
 */
#include "examples/CustomEditor.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Format.h"
#include "richedit/FindDialogs.h"
#include "richedit/RichEdit.h"
#include "shell/ksOperations.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The editor's texts.
const char *const kSaveQuestion = "Do you want to save the changes you made to \"%s\"?";
const char *const kNotFound = "The search text is not found.";
const char *const kReplaced = "Replaced %d occurances.";
const char *const kInformation = "Information";
const char *const kFileFilter = "Rich Text Files (*.RTF *.rtf)";
const char *const kResetFontName = "Times New roman";

constexpr int kbStandard = 2;
constexpr int kbStatusBar = 8;

// Raises the update depth for a scope, lowering it again also when an exception passes.
class TUpdating
{
public:
    // Nested guards stack: two give a depth of 2, and leaving the inner one returns it to 1.
    explicit TUpdating(int &Depth)
        : FDepth(Depth)
    {
        ++FDepth;
    }
    ~TUpdating() { --FDepth; }

private:
    // Refers to the owner's counter, which therefore must outlive the guard.
    int &FDepth;
};

// Whether the item is being clicked where it shows as a button: a combo on a vertical bar
// that rotates its items.
bool ClickedAsButton(TksBarItem *Item)
{
    // No item, or no link for the current click, counts as not clicked as a button.
    TksBarItemLink *link = Item ? Item->ClickItemLink() : nullptr;
    return link && dynamic_cast<TksBarButtonControl *>(link->Control()) != nullptr;
}

} // namespace

const char *const TfrmCustomEditor::UntitledName = "Document1.rtf";

// Shows the dialog modally and gives the first selected file on acceptance. A rejected dialog, or
// an accepted one with no selection, gives an empty string, which callers read as a cancel.
std::function<QString(QFileDialog *)> TfrmCustomEditor::RunFileDialog = [](QFileDialog *Dialog) {
    return Dialog->exec() == QDialog::Accepted ? Dialog->selectedFiles().value(0) : QString();
};
// Gives the exec result unchanged; callers compare it with QDialog::Accepted.
std::function<int(QFontDialog *)> TfrmCustomEditor::RunFontDialog
    = [](QFontDialog *Dialog) { return Dialog->exec(); };

TfrmCustomEditor::TfrmCustomEditor(QWidget *AOwner)
    : TksFrame(AOwner)
{
    auto *layout = new QVBoxLayout(ClientArea());
    // Zero margins let the editor fill the client area edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new TRichEdit(ClientArea());
    Editor->setObjectName("Editor");
    Editor->SetScrollBars(ssVertical);
    // Both handlers end in Refresh, so the item states follow each edit and each caret move.
    Editor->OnChange = [this](QObject *) { EditorChange(); };
    Editor->OnSelectionChange = [this](QObject *) { EditorSelectionChange(); };
    layout->addWidget(Editor);

    // The popup menu belongs to the main window's bar manager; without one (a page made on its
    // own) there is no menu and filling it does nothing.
    if (TksBarItem *item = OperationManager()->ItemOfOperation(koEditUndo); item && item->BarManager()) {
        pmEditor = new TksBarPopupMenu(this);
        pmEditor->SetName("pmEditor");
        pmEditor->SetBarManager(item->BarManager());
    }

    SetFileName(QString::fromLatin1(UntitledName));
    const QString whatsNew = QDir(Application().ExeDir()).filePath(QStringLiteral("What's New.RTF"));
    SetFileName(whatsNew);
    // A missing file leaves the editor empty. The modified flag is cleared either way, so the
    // first New or Open asks no save question.
    if (QFileInfo::exists(whatsNew))
        Editor->LoadFromFile(whatsNew);
    Editor->SetModified(false);
    // Brings the items in line with the loaded or empty document.
    Refresh();
}

TfrmCustomEditor::~TfrmCustomEditor()
{
    // The dialogs are parented to the main window, not to the page, so the page deletes them
    // itself. QPointer reads null if they were already destroyed, and deleting null does nothing.
    delete FFindDialog;
    delete FReplaceDialog;
}

void TfrmCustomEditor::SetFileName(const QString &Value)
{
    FFileName = Value;
    const QString title = Application().Title();
    // An empty name shows the bare application title; otherwise the caption is "Title - name".
    window()->setWindowTitle(Value.isEmpty() ? title : title + QStringLiteral(" - ") + Value);
}

QObject *TfrmCustomEditor::PrintableComponent() const
{
    return Editor;
}

QString TfrmCustomEditor::ReportLinkName() const
{
    return QStringLiteral("rlRichEdit");
}

void TfrmCustomEditor::SetFrameVisible(bool Value)
{
    // Hiding keeps the name in FSavedFileName and shows the bare title. Showing restores the saved
    // name, or the current one if none was saved yet.
    TksFrame::SetFrameVisible(Value);
    if (Value) {
        SetFileName(FSavedFileName.isEmpty() ? FFileName : FSavedFileName);
    } else {
        FSavedFileName = FFileName;
        SetFileName(QString());
    }
}

// [SECTION] Operations

void TfrmCustomEditor::CreateOperations()
{
    // Each Add binds an operation number to a handler. The int passed to the handler is the
    // operation number, which only the format handlers use.
    TksOperations *ops = Operations();
    ops->Add(koFileNew, true, [this](int) { New(); });
    ops->Add(koFileOpen, true, [this](int) { Open(); });
    ops->Add(koFileSave, true, [this](int) { Save(false); });
    ops->Add(koFileSaveAs, true, [this](int) { Save(true); });
    ops->Add(koFileMRU, true, [this](int) { OpenRecent(); });
    // Printing is the main window's; the page only shows the items.
    for (int operation = 8; operation <= koEditEdit; ++operation)
        ops->Add(operation, true);
    ops->Add(koEditUndo, true, [this](int) { Editor->Undo(); });
    ops->Add(koEditCut, true, [this](int) { Editor->CutToClipboard(); });
    ops->Add(koEditCopy, true, [this](int) { Editor->CopyToClipboard(); });
    ops->Add(koEditPaste, true, [this](int) { Editor->PasteFromClipboard(); });
    ops->Add(koEditClear, true, [this](int) { Clear(); });
    ops->Add(koEditSelectAll, true, [this](int) { Editor->selectAll(); });
    ops->Add(koEditFind, true, [this](int) { Find(); });
    ops->Add(koEditReplace, true, [this](int) { Replace(); });
    ops->Add(koFormat, true);
    // The font operation opens the dialog only outside a refresh, so item updates made by Refresh
    // cannot pop it up.
    ops->Add(koFormatFont, true, [this](int) {
        if (FUpdateDepth == 0)
            FontDialogClick();
    });
    // Font name through Protected all go to Format, which tells them apart by the number it is
    // passed.
    for (int operation = koFormatFontName; operation <= koFormatProtected; ++operation)
        ops->Add(operation, true, [this](int Operation) { Format(Operation); });
    ops->Add(koPages, true);
    ops->Add(koProducts, true);
}

void TfrmCustomEditor::FillPopupMenus()
{
    TksOperations *ops = Operations();
    // The popup lists undo, the clipboard items, select all, clear, font and bullets. pmEditor is
    // null when the constructor found no bar manager.
    ops->AddToPopupMenu(koEditUndo, pmEditor, false);
    ops->AddToPopupMenu(koEditCut, pmEditor, true);
    ops->AddToPopupMenu(koEditCopy, pmEditor, false);
    ops->AddToPopupMenu(koEditPaste, pmEditor, false);
    ops->AddToPopupMenu(koEditSelectAll, pmEditor, true);
    ops->AddToPopupMenu(koEditClear, pmEditor, false);
    ops->AddToPopupMenu(koFormatFont, pmEditor, true);
    ops->AddToPopupMenu(koFormatBullets, pmEditor, false);
}

void TfrmCustomEditor::CreateBars()
{
    TksFrame::CreateBars();
    // These bars are added after whatever the base frame adds.
    BarList()->Add(kbStandard);
    BarList()->Add(kbStatusBar);
}

TksBarItem *TfrmCustomEditor::ItemOf(int Operation) const
{
    // Null when the page has no operations yet or the number is not registered; callers check for
    // null.
    TksOperation *entry = Operations() ? Operations()->Items(Operation) : nullptr;
    return entry ? entry->Item() : nullptr;
}

void TfrmCustomEditor::SetEnabled(int Operation, bool Value)
{
    // Numbers that were never added are skipped silently.
    if (TksOperation *entry = Operations()->Items(Operation))
        entry->SetEnabled(Value);
}

void TfrmCustomEditor::SetDown(int Operation, bool Value)
{
    if (TksOperation *entry = Operations()->Items(Operation))
        entry->SetDown(Value);
}

// [SECTION] State

void TfrmCustomEditor::Activate()
{
    Refresh();
}

void TfrmCustomEditor::EditorChange()
{
    Refresh();
}

void TfrmCustomEditor::EditorSelectionChange()
{
    Refresh();
}

TTextAttributes *TfrmCustomEditor::CurrentAttributes() const
{
    return Editor->SelLength() > 0 ? Editor->SelAttributes() : Editor->DefAttributes();
}

void TfrmCustomEditor::Refresh()
{
    // Before the operations exist there are no items to update.
    if (!Operations())
        return;
    // From here to the end FUpdateDepth is above zero, so Format and ResetFormat ignore any
    // operation fired by the item changes below. The guard lowers the depth even if an update
    // throws.
    TUpdating updating(FUpdateDepth);
    const bool readOnly = Editor->ReadOnly();
    const bool empty = Editor->TextLength() == 0;
    const bool selected = Editor->SelLength() > 0;
    // New needs some text to discard and a writable editor; Save is enabled only while there are
    // unsaved changes.
    SetEnabled(koFileNew, !empty && !readOnly);
    SetEnabled(koFileOpen, !readOnly);
    SetEnabled(koEditPaste, !readOnly);
    for (int operation = koFormatFont; operation <= koFormatProtected; ++operation)
        SetEnabled(operation, !readOnly);
    SetEnabled(koFileSave, Editor->Modified());
    SetEnabled(koEditCopy, selected);
    SetEnabled(koEditCut, !readOnly && selected);
    SetEnabled(koEditClear, !readOnly && !empty);
    SetEnabled(koEditReplace, !readOnly && !empty);
    SetEnabled(koEditSelectAll, !empty);
    SetEnabled(koEditFind, !empty);
    SetEnabled(koEditUndo, Editor->CanUndo());

    // The toggles read SelAttributes even when nothing is selected, unlike the formatting
    // handlers, which use CurrentAttributes.
    TTextAttributes *attributes = Editor->SelAttributes();
    const TFontStyles style = attributes->Style();
    SetDown(koFormatFontBold, style & fsBold);
    SetDown(koFormatFontItalic, style & fsItalic);
    SetDown(koFormatFontUnderline, style & fsUnderline);
    if (auto *fontName = qobject_cast<TksBarCustomCombo *>(ItemOf(koFormatFontName))) {
        const QString name = attributes->Name();
        const QStringList names = fontName->Items();
        // Matches case-insensitively, so a document naming "arial" selects the list's "Arial". The
        // index stays -1 when no entry matches.
        const auto found = std::find_if(names.begin(), names.end(),
            [&name](const QString &Entry) { return Entry.compare(name, Qt::CaseInsensitive) == 0; });
        const int index = found == names.end() ? -1 : int(found - names.begin());
        // A family the document names but this machine lacks still shows: the text says what
        // the document asks for, though no entry of the list is selected.
        if (index >= 0)
            fontName->SetItemIndex(index);
        else
            fontName->TksBarCustomCombo::SetText(name);
    }
    // The size goes through the operation's text, which Format reads back for koFormatFontSize.
    if (TksOperation *size = Operations()->Items(koFormatFontSize))
        size->SetText(QString::number(attributes->Size()));
    if (TksBarItem *color = ItemOf(koFormatFontColor))
        color->setProperty("Color", int(attributes->Color()));
    SetDown(koFormatProtected, attributes->Protected());
    const TAlignment alignment = Editor->Paragraph()->Alignment();
    SetDown(koFormatAlignLeft, alignment == taLeftJustify);
    SetDown(koFormatAlignCenter, alignment == taCenter);
    SetDown(koFormatAlignRight, alignment == taRightJustify);
    // Bullets show as down for any numbering style other than none.
    SetDown(koFormatBullets, Editor->Paragraph()->Numbering() != nsNone);
    // Subclasses hook in here to update their status bar after each refresh.
    UpdateStatusBar();
}

// [SECTION] Files

void TfrmCustomEditor::New()
{
    // Unsaved changes ask first. Cancel, or a Yes whose save dialog is cancelled, leaves the
    // document as it is.
    if (Editor->Modified() && !SaveQuestion())
        return;
    SetFileName(QString::fromLatin1(UntitledName));
    // Clearing first leaves nothing selected, so ResetFormat sets the default attributes used for
    // the new text.
    Editor->Clear();
    ResetFormat();
    Editor->SetModified(false);
    Refresh();
}

QFileDialog *TfrmCustomEditor::CreateFileDialog(bool ForSave)
{
    // The caller owns the dialog; Open and Save hold it in a unique_ptr.
    auto *dialog = new QFileDialog(this);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QString::fromLatin1(kFileFilter));
    // A name typed without an extension gets .rtf.
    dialog->setDefaultSuffix(QStringLiteral("rtf"));
    dialog->setDirectory(Application().ExeDir());
    if (ForSave) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Saving starts from the current name, e.g. Document1.rtf for an untitled document.
        dialog->selectFile(FFileName);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Opening accepts only files that already exist.
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

void TfrmCustomEditor::Open()
{
    // As in New, a declined save question stops before the dialog is shown.
    if (Editor->Modified() && !SaveQuestion())
        return;
    std::unique_ptr<QFileDialog> dialog(CreateFileDialog(false));
    const QString chosen = RunFileDialog(dialog.get());
    // An empty result means the dialog was cancelled, and the current document stays.
    if (!chosen.isEmpty())
        LoadFile(chosen);
}

void TfrmCustomEditor::LoadFile(const QString &Name)
{
    // The name becomes the document's only once the file has loaded: a file that fails keeps
    // the document under its own name, so that saving it cannot overwrite the failed file.
    Editor->LoadFromFile(Name);
    SetFileName(Name);
    Editor->setFocus();
    // The freshly loaded text counts as unchanged, so Save stays disabled until the first edit.
    Editor->SetModified(false);
    Refresh();
}

bool TfrmCustomEditor::Save(bool SaveAs)
{
    // The dialog comes up for Save As and for a document still under the untitled name. Any other
    // name is saved in place with no question.
    if (SaveAs || FFileName == QLatin1String(UntitledName)) {
        std::unique_ptr<QFileDialog> dialog(CreateFileDialog(true));
        const QString chosen = RunFileDialog(dialog.get());
        // Cancelling returns false with nothing written; SaveQuestion passes that on, so New or
        // Open stop.
        if (chosen.isEmpty())
            return false;
        SetFileName(chosen);
        // Creates the chosen folder when it does not exist yet, so the save below can write into
        // it.
        QDir().mkpath(QFileInfo(FFileName).absolutePath());
    }
    Editor->SaveToFile(FFileName);
    Editor->SetModified(false);
    Refresh();
    // Only a save that reaches this point is added to the recent files.
    AddToRecentFiles(FFileName);
    return true;
}

bool TfrmCustomEditor::SaveQuestion()
{
    // Because Yes returns the save's own result, a cancelled Save As counts as Cancel. Any answer
    // other than Yes or No also returns false.
    switch (Application().MessageBox(::Format(kSaveQuestion, {FFileName}), Application().Title(),
        mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        return Save(false);
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TfrmCustomEditor::AddToRecentFiles(const QString &Name)
{
    auto *list = qobject_cast<TksBarListItem *>(ItemOf(koFileMRU));
    // Without a list item on the bars there is nothing to record.
    if (!list)
        return;
    QStringList items = list->Items();
    // Removing first keeps the list free of duplicates: saving b with [a, b, c] gives [b, a, c].
    items.removeAll(Name);
    items.prepend(Name);
    const QVariant max = list->property("MaxItemCount");
    // A missing or non-positive MaxItemCount falls back to 10. With 10 entries, saving a new name
    // drops the last, oldest one.
    const int limit = max.isValid() && max.toInt() > 0 ? max.toInt() : 10;
    while (items.size() > limit)
        items.removeLast();
    list->SetItems(items);
}

void TfrmCustomEditor::OpenRecent()
{
    auto *list = qobject_cast<TksBarListItem *>(ItemOf(koFileMRU));
    if (!list)
        return;
    const QStringList items = list->Items();
    const int index = list->ItemIndex();
    // No selected entry, or an index past the list, does nothing.
    if (index < 0 || index >= items.size())
        return;
    const QString entry = items[index];
    // Choosing the open document does not reload it, so its unsaved changes survive.
    if (entry == FFileName)
        return;
    // An entry whose file has gone is dropped from the list instead of being opened.
    if (QFileInfo::exists(entry)) {
        LoadFile(entry);
    } else {
        QStringList rest = items;
        rest.removeAt(index);
        list->SetItems(rest);
    }
}

// [SECTION] Editing and formats

void TfrmCustomEditor::Clear()
{
    // With a selection only the selected text goes; otherwise the whole text is cleared and the
    // default format restored.
    if (Editor->SelLength() > 0) {
        Editor->ClearSelection();
    } else {
        Editor->Clear();
        ResetFormat();
    }
}

void TfrmCustomEditor::ResetFormat()
{
    // Inside a refresh or another reset, the call returns without changing anything.
    if (FUpdateDepth > 0)
        return;
    // The raised depth makes any Format call reached by the attribute changes below return at
    // once.
    TUpdating updating(FUpdateDepth);
    // Applies to the selection when text is selected, else to the default attributes used for new
    // text.
    TTextAttributes *attributes = CurrentAttributes();
    attributes->SetColor(clWindowText);
    attributes->SetName(QString::fromLatin1(kResetFontName));
    attributes->SetProtected(false);
    attributes->SetSize(12);
    attributes->SetStyle({});
}

void TfrmCustomEditor::FontDialogClick()
{
    QFontDialog dialog(this);
    dialog.setOption(QFontDialog::ScalableFonts);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The dialog starts from the selection's font. The choice is applied through
    // CurrentAttributes, so with nothing selected it becomes the default for new text.
    dialog.setCurrentFont(Editor->SelAttributes()->Font());
    // Any result other than Accepted, such as a cancelled dialog, changes nothing.
    if (RunFontDialog(&dialog) != QDialog::Accepted)
        return;
    CurrentAttributes()->Assign(dialog.currentFont());
    // Refresh brings the toggles and the name, size and colour items in line with the new font.
    Refresh();
    Editor->setFocus();
}

void TfrmCustomEditor::Format(int Operation)
{
    // Calls fired while Refresh or ResetFormat update the items are not user choices and are
    // dropped.
    if (FUpdateDepth > 0)
        return;
    TksOperation *entry = Operations()->Items(Operation);
    // The handlers take the operation's down state as the new value; an unregistered number reads
    // as up.
    const bool down = entry && entry->Down();
    TksBarItem *item = ItemOf(Operation);
    // Opens the font dialog with the item's OnChange detached. It puts the saved handler back
    // whether the dialog returns normally or throws.
    auto fontDialogSuspendingChange = [this, item] {
        // The dialog changes the combo's value as it refreshes; that is no choice of the user's.
        auto *windowItem = qobject_cast<TksBarWindowItem *>(item);
        TNotifyEvent saved = windowItem ? windowItem->OnChange : TNotifyEvent();
        if (windowItem)
            windowItem->OnChange = nullptr;
        try {
            FontDialogClick();
        } catch (...) {
            if (windowItem)
                windowItem->OnChange = saved;
            throw;
        }
        if (windowItem)
            windowItem->OnChange = saved;
    };
    switch (Operation) {
    case koFormatFontBold:
    case koFormatFontItalic:
    case koFormatFontUnderline: {
        const TFontStyle bit = Operation == koFormatFontBold ? fsBold
            : Operation == koFormatFontItalic                ? fsItalic
                                                             : fsUnderline;
        TTextAttributes *attributes = CurrentAttributes();
        TFontStyles style = attributes->Style();
        // Only the chosen bit changes: pressing bold on italic text gives bold italic.
        style.setFlag(bit, down);
        attributes->SetStyle(style);
        break;
    }
    case koFormatAlignLeft:
        Editor->Paragraph()->SetAlignment(taLeftJustify);
        break;
    case koFormatAlignCenter:
        Editor->Paragraph()->SetAlignment(taCenter);
        break;
    case koFormatAlignRight:
        Editor->Paragraph()->SetAlignment(taRightJustify);
        break;
    case koFormatBullets:
        // Down turns bullets on; up removes any numbering.
        Editor->Paragraph()->SetNumbering(down ? nsBullet : nsNone);
        break;
    case koFormatProtected:
        Editor->SelAttributes()->SetProtected(down);
        break;
    case koFormatFontName:
        // A combo shown as a button opens the font dialog first. Afterwards the combo's text, if
        // not empty, is still applied as the font name.
        if (ClickedAsButton(item))
            fontDialogSuspendingChange();
        // An empty text is not a family name and is ignored.
        if (auto *combo = qobject_cast<TksBarWindowItem *>(item); combo && !combo->Text().isEmpty()) {
            CurrentAttributes()->SetName(combo->Text());
            Editor->setFocus();
        }
        break;
    case koFormatFontColor:
        if (ClickedAsButton(item))
            fontDialogSuspendingChange();
        if (item) {
            // Reads the colour from the item's Color property, as Refresh wrote it.
            const TColor color = TColor(item->property("Color").toInt());
            CurrentAttributes()->SetColor(QColorToColor(ColorToQColor(color)));
        }
        break;
    case koFormatFontSize:
        // Clicked as a button, the size combo only opens the font dialog; no text is applied
        // afterwards.
        if (ClickedAsButton(item)) {
            FontDialogClick();
            break;
        }
        if (entry) {
            bool number = false;
            // Surrounding spaces are allowed: " 14 " sets 14, while "abc", "0" or "-3" fail the
            // check below.
            const int size = entry->Text().trimmed().toInt(&number);
            if (number && size > 0) {
                CurrentAttributes()->SetSize(size);
            } else {
                // A bad entry reapplies the current size and refreshes, which writes the valid
                // size back into the item's text.
                CurrentAttributes()->SetSize(CurrentAttributes()->Size());
                Refresh();
            }
        }
        break;
    default:
        break;
    }
}

// [SECTION] Find and replace

void TfrmCustomEditor::Find()
{
    // Dropping the selection makes the first search start at the caret, since Search begins at the
    // end of the selection.
    Editor->SetSelLength(0);
    if (!FFindDialog) {
        // Created once on first use and parented to the main window; later calls reuse it with its
        // last text and options.
        FFindDialog = new TFindDialog(window());
        // Search only looks downward, so the direction choice is hidden.
        FFindDialog->SetOptions(frDown | frHideUpDown);
        FFindDialog->OnFind = [this](QObject *Sender) { Search(static_cast<TFindDialog *>(Sender)); };
    }
    FFindDialog->Execute();
}

void TfrmCustomEditor::Replace()
{
    Editor->SetSelLength(0);
    if (!FReplaceDialog) {
        FReplaceDialog = new TReplaceDialog(window());
        FReplaceDialog->SetOptions(frDown | frHideUpDown);
        // Find Next in the replace dialog runs the same Search as the find dialog.
        FReplaceDialog->OnFind = [this](QObject *Sender) { Search(static_cast<TFindDialog *>(Sender)); };
        FReplaceDialog->OnReplace
            = [this](QObject *Sender) { Replacement(static_cast<TReplaceDialog *>(Sender)); };
    }
    FReplaceDialog->Execute();
}

void TfrmCustomEditor::Search(TFindDialog *Dialog)
{
    // Always downward, from the end of the selection to the end of the text.
    const int start = Editor->SelStart() + Editor->SelLength();
    // Example: in a text of 100 characters with the selection at 40 and a length of 5, the search
    // runs from 45 with a length of 55. A start past the end gives a length of 0.
    const int length = std::max(0, Editor->TextLength() - start);
    // During a replace-all, Search shows no wait cursor or message, does not take the focus and
    // does not move the dialog.
    const bool replacingAll = FReplaceAllDepth > 0;
    const TFindOptions options = Dialog->Options();
    TSearchTypes types;
    if (options & frWholeWord)
        types |= stWholeWord;
    if (options & frMatchCase)
        types |= stMatchCase;
    if (!replacingAll)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the match's position, or a negative number when there is none.
    const int found = Editor->FindText(Dialog->FindText(), start, length, types);
    if (!replacingAll)
        QApplication::restoreOverrideCursor();
    if (found < 0) {
        if (!replacingAll)
            Application().MessageBox(
                QString::fromLatin1(kNotFound), QString::fromLatin1(kInformation), mtInformation, mbOK);
        // A miss puts the caret at the start, so the next search runs from the top; Replacement
        // reads FLastSearchFound to notice that wrap.
        Editor->SetSelStart(0);
        FLastSearchFound = false;
        return;
    }
    FLastSearchFound = true;
    if (!replacingAll)
        Editor->setFocus();
    Editor->SetSelStart(found);
    // Selecting the match makes the next search begin after it, and lets Replacement see the match
    // as the selection.
    Editor->SetSelLength(int(Dialog->FindText().size()));
    if (replacingAll)
        return;
    // Out of the way of the match: the dialog moves above or below a small box at the caret.
    const QRect cursor = Editor->cursorRect();
    // A 2 by 20 pixel box at the caret, in screen coordinates, stands for the match.
    const QRect caret(Editor->viewport()->mapToGlobal(cursor.topLeft()), QSize(2, 20));
    if (caret.intersects(Dialog->frameGeometry())) {
        const QRect screen = Dialog->screen() ? Dialog->screen()->geometry() : QRect();
        // With the caret in the upper half of the screen, the dialog's top moves 40 pixels below
        // the caret's top. Otherwise the dialog's bottom ends 20 pixels above the caret.
        if (caret.top() < screen.center().y())
            Dialog->move(Dialog->x(), caret.top() + 40);
        else
            Dialog->move(Dialog->x(), caret.top() - 20 - Dialog->frameGeometry().height());
    }
}

void TfrmCustomEditor::Replacement(TReplaceDialog *Dialog)
{
    // With Replace All the loop goes over every match; without it, at most one match is replaced
    // and the next one selected.
    const bool all = Dialog->Options() & frReplaceAll;
    const bool matchCase = Dialog->Options() & frMatchCase;
    const QString find = Dialog->FindText();
    const QString replace = Dialog->ReplaceText();
    // Where the replace-all began. Once the search has come round from the end of the text, a
    // match at or past it was seen before, and replacements before it move it.
    int start = Editor->SelStart();
    bool wrapped = false;
    int count = 0;
    if (all) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++FReplaceAllDepth;
    }
    auto finish = [&] {
        if (all) {
            --FReplaceAllDepth;
            QApplication::restoreOverrideCursor();
        }
    };
    try {
        for (;;) {
            // The selection is replaced only when it equals the search text, compared
            // case-insensitively unless Match Case is set. Replace empties the selection, so the
            // first click only finds.
            const QString selected = Editor->SelText();
            if (Editor->SelLength() > 0
                && (selected == find || (!matchCase && selected.toUpper() == find.toUpper()))) {
                // After the wrap, a match at or past the start was already handled, so the
                // replace-all ends.
                if (all && wrapped && Editor->SelStart() >= start)
                    break;
                if (Editor->ReplaceSelection(replace)) {
                    ++count;
                    // Only replacements before the start move it. With find "ab", replace "xyz"
                    // and a start of 10, a replacement at 3 after the wrap makes the start 11.
                    if (wrapped)
                        start += int(replace.size()) - int(find.size());
                }
            }
            // A match that starts where the caret stands leaves the start as it was but selects
            // the text, so the search has moved on when either changed.
            const int rememberedStart = Editor->SelStart();
            const int rememberedLength = Editor->SelLength();
            // Moves the selection to the next match, or to position 0 on a miss.
            Search(Dialog);
            if (!all)
                break;
            // The first miss means the end of the text was reached; Search put the caret at 0, so
            // the loop goes on from the top.
            if (!FLastSearchFound) {
                // The second time round the text there is nothing left to find.
                if (wrapped)
                    break;
                wrapped = true;
            }
            // An unchanged selection means no progress, which ends the loop rather than repeating
            // it forever.
            if (Editor->SelStart() == rememberedStart && Editor->SelLength() == rememberedLength)
                break;
        }
    } catch (...) {
        // Lowers the replace-all depth and restores the cursor even when an edit throws.
        finish();
        throw;
    }
    if (!all)
        return;
    finish();
    if (count > 0) {
        // Puts the caret back where the replace-all began, moved by any replacements made before
        // it.
        Editor->SetSelStart(start);
        Application().MessageBox(
            ::Format(kReplaced, {count}), QString::fromLatin1(kInformation), mtInformation, mbOK);
    } else {
        Application().MessageBox(
            QString::fromLatin1(kNotFound), QString::fromLatin1(kInformation), mtInformation, mbOK);
    }
}
