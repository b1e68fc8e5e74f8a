/*
 * Extends the custom editor page with the Format bar, status bar panels for the caret position and
 * the modified state, and a popup menu link for the rich edit. CreateOperations and CreateBars
 * each let the base class fill its lists first and then add to them. SetFrameVisible binds the
 * editor's popup menu once, on the first show where pmEditor exists. UpdateStatusBar measures
 * captions in the font their panel paints with (PanelFont) and sizes each panel through
 * PanelWidth, so the position panel keeps a steady width as the caret moves.
 */
#include "examples/EditorExample.h"

#include "baritems/ksBarStaticItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/Format.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"

#include <QApplication>
#include <QFontMetrics>

namespace {
constexpr int kbFormat = 3;
// Both numbers are padded to four places; the caption for 9999, 9999 serves as the widest position
// the panel must hold.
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
    // Adds every operation from koPages through 53 inclusive, each enabled.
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
    // FPopupLinked makes a later show add no second link; a hide, or a page without pmEditor,
    // links nothing.
    if (!Value || FPopupLinked || !pmEditor)
        return;
    FPopupLinked = true;
    TksBarPopupMenuLink *link = pmEditor->BarManager()->PopupMenuLinks()->Add();
    link->SetControl(Editor);
    link->SetPopupMenu(pmEditor);
}

void TfrmEditorExample::UpdateStatusBar()
{
    // Either panel may be absent from the bars, so each is checked before use.
    TksBarItem *position = ItemOf(koStatusDocumentPosition);
    TksBarItem *status = ItemOf(koStatusDocumentStatus);
    if (status)
        status->SetCaption(Editor->Modified() ? QString::fromLatin1(kModified) : QString());
    if (!position)
        return;
    // Measured in the font the panel paints with: the application's font may be wider or
    // narrower than the bars'.
    const QFontMetrics metrics(PanelFont(position));
    const int positionWidth = metrics.horizontalAdvance(::Format(kPosition, {9999, 9999}));
    const int space = std::max(1, metrics.horizontalAdvance(u' '));
    const int start = Editor->SelStart();
    const int line = Editor->LineFromChar(start);
    // Both are 1-based: with the caret at offset 25 on a line that starts at offset 20, the column
    // is 25 - 20 + 1 = 6.
    const int column = start - Editor->LineIndex(line) + 1;
    QString text = ::Format(kPosition, {line + 1, column});
    // With positionWidth 140, a caption 120 wide and a space 4 wide, (140 - 120) / 4 + 4 = 9
    // spaces are appended.
    text += QString(std::max(0, (positionWidth - metrics.horizontalAdvance(text)) / space + 4), u' ');
    // The padding takes a caption up to four spaces past the largest position; the panel
    // holds that, or a caption wider still, whole.
    const int captionWidth = std::max(positionWidth + 4 * space, int(metrics.horizontalAdvance(text)));
    position->setProperty("Width", PanelWidth(position, captionWidth));
    if (status)
        status->setProperty(
            "Width", PanelWidth(status, metrics.horizontalAdvance(QString::fromLatin1(kModified))));
    position->SetCaption(text);
}

QFont TfrmEditorExample::PanelFont(TksBarItem *Item)
{
    // The first link whose control sits on a bar control gives that bar's font; otherwise the
    // manager's font, then the application's.
    for (int i = 0; i < Item->LinkCount(); ++i)
        if (auto *control = dynamic_cast<TksBarItemControl *>(Item->Links(i)->Control());
            control && control->ParentBarControl())
            return control->ParentBarControl()->BarFont();
    return Item->BarManager() ? Item->BarManager()->Font() : QApplication::font();
}

int TfrmEditorExample::PanelWidth(TksBarItem *Item, int CaptionWidth)
{
    // A panel that is not a static item takes the caption width as it is; a static one adds its
    // border, indents and the caption margin on both sides.
    auto *panel = qobject_cast<TksBarStatic *>(Item);
    if (!panel)
        return CaptionWidth;
    return ksBarExtLayout::StaticWidth(panel->BorderStyle(), panel->LeftIndent(), panel->RightIndent(),
        QSize(), CaptionWidth + 2 * ksBarExtLayout::StaticCaptionMargin, 0);
}

void RegisterEditorExamplePage()
{
    RegisterFrameOnce(IDEditorExample, &TfrmEditorExample::staticMetaObject, "WordPad", 4, sbgUsageExamples);
}
