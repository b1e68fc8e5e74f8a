#pragma once
// The welcome page, "What's new in version 4": a read-only rich edit showing the document
// "What's New.RTF" from the executable's folder, with the status bar's sample items and the
// component palette bar. A missing or unreadable document makes the page's creation fail with
// the file error, which the application reports; choosing the page again tries again.

#include "shell/ksFrame.h"

#include <future>

class TRichEdit;

class TfrmWelcomeToCorvane4 : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmWelcomeToCorvane4(QWidget *AOwner = nullptr);

    // The document beside the executable, or in the folder tests name instead.
    static QString DocumentFileName();
    static void SetDocumentFolder(const QString &Folder);
    // Reads the document and decodes its pictures on a worker thread, for the page that is
    // created next; the future ends with that work. Nothing is left over when the page never
    // comes: ForgetPreparedDocument drops what it decoded.
    static std::future<void> PrepareDocument();
    static void ForgetPreparedDocument();

    // Shown, the page lists the "Pages" bar among the toolbars but hides it again.
    void SetFrameVisible(bool Value) override;

    TRichEdit *Editor = nullptr;

protected:
    void CreateOperations() override;
    void CreateBars() override;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterWelcomeToCorvane4Page();
