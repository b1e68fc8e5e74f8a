#pragma once
// The browser example's web browser control over Qt WebEngine. Each event comes from one
// engine signal:
//
//   before-navigate     QWebEnginePage::acceptNavigationRequest of the main frame (links,
//                       forms, Navigate, the engine's back and forward; not reloads or
//                       server redirects)
//   progress-change     loadProgress, 0 to 100
//   document-complete   loadFinished, also when the load failed or was stopped (the engine
//                       then shows its error page)
//   status-text-change  linkHovered, and the load's start, end and failure
//   title-change        titleChanged
//
// Busy is true from loadStarted to loadFinished, when ReadyState turns wrsComplete.
//
// Chromium refuses to start as root with its sandbox on and ends the process. Where that would
// happen the control shows why instead of creating the engine; nothing here turns the sandbox
// off, which is left to whoever starts the program (QTWEBENGINE_DISABLE_SANDBOX=1, as the tests
// do).

#include "browser/ksWebBrowser.h"

class QLabel;
class QUrl;
class QWebEngineLoadingInfo;
class QWebEngineView;

class TksWebEngineBrowser : public TksWebBrowser
{
    Q_OBJECT

public:
    explicit TksWebEngineBrowser(QWidget *AParent = nullptr);
    ~TksWebEngineBrowser() override;

    void Navigate(const QString &Address) override;
    void Refresh() override;
    void Stop() override;
    bool Busy() const override { return FBusy; }
    TksWebReadyState ReadyState() const override { return FReadyState; }

    // The engine's view; null when the engine cannot run here.
    QWebEngineView *View() const { return FView; }
    // Why the engine cannot run in this process (as root with the sandbox on), or empty.
    static QString EngineUnavailableReason();
    // What Navigate makes of an address: the engine's reading of typed text.
    static QUrl AddressToUrl(const QString &Address);

private:
    friend class TksWebEnginePage;
    void NavigationRequested(const QUrl &Url);
    void LinkHovered(const QString &Url);
    void LoadStarted();
    void LoadProgress(int Progress);
    void LoadFinished(bool Ok);
    void LoadingChanged(const QWebEngineLoadingInfo &Info);

    QWebEngineView *FView = nullptr;
    QLabel *FUnavailable = nullptr;
    bool FBusy = false;
    TksWebReadyState FReadyState = wrsUninitialized;
    // What the status says about the running load, and about the load that failed.
    QString FLoadStatus;
    QString FLoadError;
    QString FHoveredLink;
};
