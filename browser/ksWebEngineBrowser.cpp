#include "browser/ksWebEngineBrowser.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

class TksWebEnginePage : public QWebEnginePage
{
public:
    TksWebEnginePage(TksWebEngineBrowser *Browser, QObject *AParent)
        : QWebEnginePage(AParent)
        , FBrowser(Browser)
    { }

    // Stops reporting to the control, which is going.
    void Detach() { FBrowser = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl &Url, NavigationType Type, bool IsMainFrame) override
    {
        // A reload stays on its address and a server redirect is part of the navigation that
        // led to it; neither is a navigation of its own for the page's history.
        if (FBrowser && IsMainFrame && Type != NavigationTypeReload && Type != NavigationTypeRedirect)
            FBrowser->NavigationRequested(Url);
        return true;
    }

    // The control has one view: a link that asks for a new window opens in it.
    QWebEnginePage *createWindow(WebWindowType) override { return this; }

private:
    TksWebEngineBrowser *FBrowser;
};

namespace {

bool SandboxSwitchedOff()
{
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (!disable.isEmpty() && disable != "0")
        return true;
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return true;
    return QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
}

} // namespace

QString TksWebEngineBrowser::EngineUnavailableReason()
{
    if (geteuid() == 0 && !SandboxSwitchedOff())
        return QStringLiteral("The web browser does not run as root with its sandbox on. Start the program "
                              "as an ordinary user, or with QTWEBENGINE_DISABLE_SANDBOX=1 to run the "
                              "browser without its sandbox.");
    return {};
}

QUrl TksWebEngineBrowser::AddressToUrl(const QString &Address)
{
    return QUrl::fromUserInput(Address.trimmed());
}

TksWebEngineBrowser::TksWebEngineBrowser(QWidget *AParent)
    : TksWebBrowser(AParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QString reason = EngineUnavailableReason(); !reason.isEmpty()) {
        FUnavailable = new QLabel(reason, this);
        FUnavailable->setWordWrap(true);
        FUnavailable->setAlignment(Qt::AlignCenter);
        FUnavailable->setMargin(24);
        layout->addWidget(FUnavailable);
        return;
    }
    FView = new QWebEngineView(this);
    auto *page = new TksWebEnginePage(this, FView);
    FView->setPage(page);
    layout->addWidget(FView);
    setFocusProxy(FView);

    connect(page, &QWebEnginePage::loadStarted, this, &TksWebEngineBrowser::LoadStarted);
    connect(page, &QWebEnginePage::loadProgress, this, &TksWebEngineBrowser::LoadProgress);
    connect(page, &QWebEnginePage::loadingChanged, this, &TksWebEngineBrowser::LoadingChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &TksWebEngineBrowser::LoadFinished);
    connect(
        page, &QWebEnginePage::titleChanged, this, [this](const QString &Title) { DoTitleChange(Title); });
    connect(page, &QWebEnginePage::linkHovered, this, &TksWebEngineBrowser::LinkHovered);
}

TksWebEngineBrowser::~TksWebEngineBrowser()
{
    // The view and its page go with the children, after this object's own part is gone: from
    // here on they must not call back into it.
    if (FView) {
        auto *page = static_cast<TksWebEnginePage *>(FView->page());
        page->Detach();
        page->disconnect(this);
    }
}

void TksWebEngineBrowser::Navigate(const QString &Address)
{
    const QUrl url = AddressToUrl(Address);
    if (!FView) {
        DoStatusTextChange(FUnavailable->text());
        return;
    }
    if (!url.isValid() || url.isEmpty()) {
        DoStatusTextChange(QStringLiteral("\"%1\" is not an address.").arg(Address.trimmed()));
        return;
    }
    FView->load(url);
}

void TksWebEngineBrowser::Refresh()
{
    if (FView)
        FView->reload();
}

void TksWebEngineBrowser::Stop()
{
    if (FView)
        FView->stop();
}

void TksWebEngineBrowser::NavigationRequested(const QUrl &Url)
{
    DoBeforeNavigate(Url.toString());
}

void TksWebEngineBrowser::LoadStarted()
{
    FBusy = true;
    FReadyState = wrsLoading;
    FLoadError.clear();
    FLoadStatus = QStringLiteral("Opening page %1...").arg(FView->page()->requestedUrl().toDisplayString());
    DoStatusTextChange(FLoadStatus);
    DoProgressChange(0, 100);
}

void TksWebEngineBrowser::LinkHovered(const QString &Url)
{
    // The engine also reports "no link" when nothing was hovered (a new document starting);
    // leaving a link brings back what the running load says.
    if (Url.isEmpty() && FHoveredLink.isEmpty())
        return;
    FHoveredLink = Url;
    DoStatusTextChange(!Url.isEmpty() ? Url : FBusy ? FLoadStatus : QString());
}

void TksWebEngineBrowser::LoadProgress(int Progress)
{
    if (FBusy)
        DoProgressChange(Progress, 100);
}

void TksWebEngineBrowser::LoadingChanged(const QWebEngineLoadingInfo &Info)
{
    QString error;
    if (Info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        error = QStringLiteral("Cannot open %1: %2").arg(Info.url().toDisplayString(), Info.errorString());
    else if (Info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        error = QStringLiteral("Stopped loading %1.").arg(Info.url().toDisplayString());
    else
        return;
    // The engine may tell why a load failed after it has said the load finished.
    FLoadError = error;
    if (!FBusy)
        DoStatusTextChange(FLoadError);
}

void TksWebEngineBrowser::LoadFinished(bool Ok)
{
    FBusy = false;
    FReadyState = wrsComplete;
    if (Ok)
        DoStatusTextChange(QString());
    else if (!FLoadError.isEmpty())
        DoStatusTextChange(FLoadError);
    DoDocumentComplete();
}
