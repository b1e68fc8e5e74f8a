// Scenes of the rich text pages: the welcome page, the text editor with a formatted document,
// its find dialog, and the editor's document in the print preview.

#include "examples/EditorExample.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "printing/ksPrinting.h"
#include "richedit/FindDialogs.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QPainter>
#include <QPrintPreviewDialog>

namespace {

// An RTF letter with a Georgia heading, Tahoma body and a bulleted list carrying colour, underline
// and strike-through runs, so the editor holds mixed formatting.
const QByteArray kLetter
    = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Georgia;}{\\f1 Tahoma;}}"
      "{\\colortbl ;\\red31\\green73\\blue125;\\red128\\green0\\blue0;}"
      "\\pard\\qc\\sa120\\f0\\fs40\\cf1\\b Harbour Street Bakery\\par"
      "\\pard\\plain\\qc\\sa240\\f1\\fs20\\i Opening hours and the week's specials\\par"
      "\\pard\\plain\\sa120\\f1\\fs22 We open at {\\b seven} every morning and close when the "
      "bread runs out. This week the oven turns out:\\par"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
      "\\pard\\plain\\ls1\\f1\\fs22 rye loaves with {\\cf2 caraway}\\par"
      "\\ls1 cardamom buns on {\\ul Saturday}\\par"
      "\\ls1 a {\\strike sourdough} spelt sourdough, by order\\par"
      "\\pard\\plain\\sb120\\qr\\f1\\i\\fs20 The bakers\\par}";

// The main window at a size that shows a page's document, the page with this ID shown.
TfrmMain *DemoWindow(int Page)
{
    RegisterFeaturePages();
    RegisterExamplePages();
    Application().SetTitle("Corvane Features Demo");
    // The data module is made once per process and never deleted, so every scene using this
    // function shares it; the form is heap-allocated and the caller owns it.
    static TdmMain *dataModule = new TdmMain;
    (void)dataModule;
    auto *form = new TfrmMain;
    form->resize(1000, 680);
    form->show();
    form->SelectFrame(Page);
    return form;
}

TfrmEditorExample *EditorPage(TfrmMain *Form)
{
    // The page is the frame manager's active frame, so this is called only after
    // DemoWindow(IDEditorExample); any other page would make the cast null.
    auto *page = qobject_cast<TfrmEditorExample *>(FrameManager()->ActiveFrame());
    page->Editor->LoadFromBytes(kLetter);
    page->SetFileName(QStringLiteral("/home/user/Documents/Bakery.rtf"));
    // The caret in the first list item, "caraway" selected.
    const int at = page->Editor->Text().indexOf(QStringLiteral("caraway"));
    page->Editor->SetSelStart(at);
    page->Editor->SetSelLength(7);
    page->Editor->setFocus();
    (void)Form;
    return page;
}

} // namespace

CORVANE_SCENE(welcomePage, "welcome-page", "The main window showing the welcome page's document")
{
    std::unique_ptr<TfrmMain> form(DemoWindow(IDWelcome));
    return GrabWindow(form.get());
}

CORVANE_SCENE(editorPage, "editor-page",
    "The text editor with a formatted document, the Format bar showing the selection's attributes")
{
    std::unique_ptr<TfrmMain> form(DemoWindow(IDEditorExample));
    EditorPage(form.get());
    return GrabWindow(form.get());
}

CORVANE_SCENE(editorFind, "editor-find", "The text editor's find dialog over the document, a match selected")
{
    std::unique_ptr<TfrmMain> form(DemoWindow(IDEditorExample));
    TfrmEditorExample *page = EditorPage(form.get());
    // The selection is moved to offset 0 so the search for "sourdough" starts at the top of the
    // document.
    page->Editor->SetSelStart(0);
    page->Find();
    TFindDialog *dialog = page->FindDialog();
    dialog->SetFindText(QStringLiteral("sourdough"));
    dialog->move(form->mapToGlobal(QPoint(560, 300)));
    dialog->FindNext();
    QImage window = GrabWindow(form.get());
    // The dialog is a window of its own: drawn where it stands over the main window.
    const QImage tool = GrabWindow(dialog);
    QPainter p(&window);
    // The dialog's offset from the main window plus 4 pixels each way: a form at (100, 50) and a
    // dialog at (660, 350) draw it at (564, 304).
    const QPoint at = dialog->pos() - form->pos() + QPoint(4, 4);
    p.drawImage(at, tool);
    return window;
}

CORVANE_SCENE(
    printPreview, "print-preview", "The editor's document in the print preview, in the Standard style")
{
    std::unique_ptr<TfrmMain> form(DemoWindow(IDEditorExample));
    EditorPage(form.get());
    // The preview comes from the form's current report link, parented to the form and owned here
    // until the grab is done.
    TksReportLink *link = form->CurrentReportLink();
    std::unique_ptr<QPrintPreviewDialog> preview(link->CreatePreview(form.get()));
    preview->resize(900, 700);
    return GrabWindow(preview.get());
}
