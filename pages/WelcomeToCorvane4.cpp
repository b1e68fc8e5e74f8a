/*
 * Builds the welcome page: the constructor fills the client area with a read-only, vertically
 * scrolling rich edit and loads the file named by DocumentFileName into it. PrepareDocument can
 * read that file ahead on a worker thread so its pictures are already decoded when the page is
 * built, and ForgetPreparedDocument throws that work away. CreateOperations and CreateBars add the
 * page's operations and bars, and SetFrameVisible hides the pages bar each time the page is shown.
 */
#include "pages/WelcomeToCorvane4.h"

#include "bars/model/ksBar.h"
#include "platform/Application.h"
#include "richedit/RichEdit.h"
#include "richedit/RtfReader.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace {
// Bar numbers of the bars the page shows.
constexpr int kbStatusBar = 8;
constexpr int kbComponentPalette = 9;
constexpr int kbPages = 10;
} // namespace

TfrmWelcomeToCorvane4::TfrmWelcomeToCorvane4(QWidget *AOwner)
    : TksFrame(AOwner)
{
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new TRichEdit(ClientArea());
    Editor->setObjectName("Editor");
    Editor->SetReadOnly(true);
    Editor->SetScrollBars(ssVertical);
    layout->addWidget(Editor);
    Editor->LoadFromFile(DocumentFileName());
}

namespace {
// A function-local static, so the folder exists before any caller first uses it; it stays empty
// until SetDocumentFolder sets it, and empty means the executable's folder.
QString &DocumentFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString TfrmWelcomeToCorvane4::DocumentFileName()
{
    const QString folder = DocumentFolder().isEmpty() ? Application().ExeDir() : DocumentFolder();
    return QDir(folder).filePath(QStringLiteral("What's New.RTF"));
}

void TfrmWelcomeToCorvane4::SetDocumentFolder(const QString &Folder)
{
    DocumentFolder() = Folder;
}

std::future<void> TfrmWelcomeToCorvane4::PrepareDocument()
{
    // The file name is captured by value before the thread starts, so a later SetDocumentFolder
    // does not change which file this task reads.
    return std::async(std::launch::async, [fileName = DocumentFileName()] {
        // Only the pictures: a missing or damaged file is the page's to report.
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            TRtfReader::DecodePicturesAhead(file.readAll());
    });
}

void TfrmWelcomeToCorvane4::ForgetPreparedDocument()
{
    TRtfReader::ForgetPicturesAhead();
}

void TfrmWelcomeToCorvane4::CreateOperations()
{
    // The status bar's sample items, then the palette's: shown with the page, no handlers.
    for (int operation : {38, 39, 37, 40, 41, 42, 43, 44})
        Operations()->Add(operation, true);
    for (int operation = 45; operation <= 53; ++operation)
        Operations()->Add(operation, true);
}

void TfrmWelcomeToCorvane4::CreateBars()
{
    TksFrame::CreateBars();
    for (int bar : {kbStatusBar, kbComponentPalette, kbPages})
        BarList()->Add(bar);
}

void TfrmWelcomeToCorvane4::SetFrameVisible(bool Value)
{
    TksFrame::SetFrameVisible(Value);
    if (!Value)
        return;
    // The bar is looked up only after the base class has shown the frame; a missing bar entry or
    // bar object leaves nothing to hide.
    if (TksBarInfo *pages = BarList()->Items(kbPages))
        if (TksBar *bar = pages->Bar())
            bar->SetVisible(false);
}

void RegisterWelcomeToCorvane4Page()
{
    RegisterFrameOnce(
        IDWelcome, &TfrmWelcomeToCorvane4::staticMetaObject, "What's new in version 4", 0, sbgFeatures);
}
