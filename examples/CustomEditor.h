#pragma once
// The text editor's logic: a rich edit filling the page, driven by the main window's File, Edit
// and Format items. New, open, save and save as with a list of recently used files, the save
// question, undo and the clipboard, find and replace, character and paragraph formats. After
// every change of the text or the selection the page pushes the editor's state back into the
// items (enabled, down, the font name, size and colour); the formatting handlers ignore the
// broadcasts that causes (see the update depth).
//
// "Document1.rtf" names an untitled document. The main window's caption shows the document's
// name while the page is shown.

#include "richedit/FindDialogs.h"
#include "shell/ksFrame.h"

#include <QPointer>
#include <functional>

class QFileDialog;
class QFontDialog;

class TRichEdit;
class TTextAttributes;
class TksBarItem;
class TksBarPopupMenu;

// The editor's operation numbers.
enum TksEditorOperation {
    koFileNew = 3,
    koFileOpen = 4,
    koFileSave = 5,
    koFileSaveAs = 6,
    koFileMRU = 7,
    koEditEdit = 13,
    koEditUndo = 14,
    koEditCut = 15,
    koEditCopy = 16,
    koEditPaste = 17,
    koEditClear = 18,
    koEditSelectAll = 19,
    koEditFind = 20,
    koEditReplace = 21,
    koFormat = 22,
    koFormatFont = 23,
    koFormatFontName = 24,
    koFormatFontSize = 25,
    koFormatFontColor = 26,
    koFormatFontBold = 27,
    koFormatFontItalic = 28,
    koFormatFontUnderline = 29,
    koFormatAlignLeft = 30,
    koFormatAlignCenter = 31,
    koFormatAlignRight = 32,
    koFormatBullets = 33,
    koFormatProtected = 34,
    koStatusDocumentPosition = 35,
    koStatusDocumentStatus = 36,
    koPages = 45,
    koProducts = 46,
};

class TfrmCustomEditor : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmCustomEditor(QWidget *AOwner = nullptr);
    ~TfrmCustomEditor() override;

    static const char *const UntitledName; // "Document1.rtf"

    TRichEdit *Editor = nullptr;
    TksBarPopupMenu *pmEditor = nullptr;

    // The document's full name; setting it sets the main window's caption.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &Value);

    QObject *PrintableComponent() const override;
    QString ReportLinkName() const override;
    void SetFrameVisible(bool Value) override;

    // [SECTION] Commands, as the items run them
    void New();
    void Open();
    bool Save(bool SaveAs);
    // Asks whether to save the changes: Yes saves (and is the save's result), No goes on
    // without saving, Cancel stops.
    bool SaveQuestion();
    void LoadFile(const QString &Name);
    void OpenRecent();
    void Clear();
    void ResetFormat();
    void Find();
    void Replace();
    void FontDialogClick();

    // The search and the replacement of the find and replace dialogs.
    void Search(TFindDialog *Dialog);
    void Replacement(TReplaceDialog *Dialog);
    TFindDialog *FindDialog() const { return FFindDialog; }
    TReplaceDialog *ReplaceDialog() const { return FReplaceDialog; }

    // The selection's attributes when at least one character is selected, else the default
    // attributes.
    TTextAttributes *CurrentAttributes() const;

    // Run the dialogs the page sets up; tests replace them so that nothing waits for a person.
    // The file dialog's gives the chosen file, empty when cancelled; the font dialog's its
    // result (QDialog::Accepted when confirmed).
    static std::function<QString(QFileDialog *Dialog)> RunFileDialog;
    static std::function<int(QFontDialog *Dialog)> RunFontDialog;
    // The open and save dialogs as the page sets them up.
    QFileDialog *CreateFileDialog(bool ForSave);

protected:
    void CreateOperations() override;
    void FillPopupMenus() override;
    void CreateBars() override;
    void Activate() override;
    // Called at the end of every state refresh.
    virtual void UpdateStatusBar() { }

    TksBarItem *ItemOf(int Operation) const;
    void EditorChange();
    void EditorSelectionChange();

private:
    void Refresh();
    void Format(int Operation);
    void SetEnabled(int Operation, bool Value);
    void SetDown(int Operation, bool Value);
    void AddToRecentFiles(const QString &Name);

    QString FFileName;
    QString FSavedFileName;
    int FUpdateDepth = 0;
    int FReplaceAllDepth = 0;
    bool FLastSearchFound = false;
    QPointer<TFindDialog> FFindDialog;
    QPointer<TReplaceDialog> FReplaceDialog;
};
