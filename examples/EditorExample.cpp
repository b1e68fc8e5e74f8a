#include "examples/EditorExample.h"

#include "bars/ksBar.h"
#include "bars/ksBarItems.h"
#include "bars/ksBarPopupMenu.h"
#include "platform/Format.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"

#include <QApplication>
#include <QFontMetrics>

namespace {
constexpr int kbFormat = 3;
const char *const kPosition = "Line: %4d  Col: %4d";
const char *const kModified = "Modified";
} // namespace

TfrmEditorExample::TfrmEditorExample(QWidget *AOwner)
    : TfrmCustomEditor(AOwner)
{ }

void TfrmEditorExample::CreateOperations()
{
    TfrmCustomEditor::CreateOperations();
    Operations()->Add(koStatusDocumentPosition, true);
    Operations()->Add(koStatusDocumentStatus, true);
    for (int operation = koPages; operation <= 53; ++operation)
        Operations()->Add(operation, true);
}

void TfrmEditorExample::CreateBars()
{
    TfrmCustomEditor::CreateBars();
    BarList()->Add(kbFormat);
}

void TfrmEditorExample::SetFrameVisible(bool Value)
{
    TfrmCustomEditor::SetFrameVisible(Value);
    if (!Value || FPopupLinked || !pmEditor)
        return;
    FPopupLinked = true;
    TksBarPopupMenuLink *link = pmEditor->BarManager()->PopupMenuLinks()->Add();
    link->SetControl(Editor);
    link->SetPopupMenu(pmEditor);
}

void TfrmEditorExample::UpdateStatusBar()
{
    TksBarItem *position = ItemOf(koStatusDocumentPosition);
    TksBarItem *status = ItemOf(koStatusDocumentStatus);
    if (status)
        status->SetCaption(Editor->Modified() ? QString::fromLatin1(kModified) : QString());
    if (!position)
        return;
    // Wide enough for the largest position, the text padded with spaces to fill it.
    const QFontMetrics metrics(QApplication::font());
    const int positionWidth = metrics.horizontalAdvance(::Format(kPosition, {9999, 9999}));
    position->setProperty("Width", positionWidth);
    if (status)
        status->setProperty("Width", metrics.horizontalAdvance(QString::fromLatin1(kModified)));
    const int start = Editor->SelStart();
    const int line = Editor->LineFromChar(start);
    const int column = start - Editor->LineIndex(line) + 1;
    QString text = ::Format(kPosition, {line + 1, column});
    const int space = std::max(1, metrics.horizontalAdvance(u' '));
    text += QString(std::max(0, (positionWidth - metrics.horizontalAdvance(text)) / space + 4), u' ');
    position->SetCaption(text);
}

void RegisterEditorExamplePage()
{
    RegisterFrameOnce(IDEditorExample, &TfrmEditorExample::staticMetaObject, "WordPad", 4, sbgUsageExamples);
}
