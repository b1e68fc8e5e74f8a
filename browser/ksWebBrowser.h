#pragma once
// The web browser control of the browser example, as the page sees it: navigate, refresh,
// stop, the search page, the busy flag and the ready state, and five events. The page talks
// to this interface only, so its history rules can be tested with a scripted browser;
// TksWebEngineBrowser (ksWebEngineBrowser.h) is the real one, over Qt WebEngine.

#include "platform/Events.h"

#include <QWidget>
#include <functional>

namespace ksWebBrowser {
Q_NAMESPACE
// Where the current document stands: nothing loaded yet, a load running, the load ended
// (whether the document arrived or the engine shows its error page instead).
enum TksWebReadyState { wrsUninitialized, wrsLoading, wrsComplete };
Q_ENUM_NS(TksWebReadyState)
} // namespace ksWebBrowser

using enum ksWebBrowser::TksWebReadyState;
using TksWebReadyState = ksWebBrowser::TksWebReadyState;

class TksWebBrowser : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Busy READ Busy)
    Q_PROPERTY(ksWebBrowser::TksWebReadyState ReadyState READ ReadyState)
    Q_PROPERTY(QString SearchAddress READ SearchAddress WRITE SetSearchAddress)

public:
    explicit TksWebBrowser(QWidget *AParent = nullptr);

    // Starts loading the address: a web address, a file path or what a user types into an
    // address bar ("example.org"). An address that is no address at all only sets the status
    // text.
    virtual void Navigate(const QString &Address) = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    // Goes to SearchAddress.
    virtual void GoSearch();

    // True while a document is loading.
    virtual bool Busy() const = 0;
    virtual TksWebReadyState ReadyState() const = 0;

    QString SearchAddress() const { return FSearchAddress; }
    void SetSearchAddress(const QString &Value) { FSearchAddress = Value; }

    // Before the main document goes to another address: a link, a form, Navigate, the
    // engine's own back and forward. Reloads and server redirects do not count.
    std::function<void(QObject *Sender, const QString &Address)> OnBeforeNavigate;
    // The load has ended; ReadyState is wrsComplete.
    TNotifyEvent OnDocumentComplete;
    // Progress of the running load, 0 to ProgressMax.
    std::function<void(QObject *Sender, int Progress, int ProgressMax)> OnProgressChange;
    // What the browser would show in a status bar; empty when it has nothing to say.
    std::function<void(QObject *Sender, const QString &Text)> OnStatusTextChange;
    // The document's title.
    std::function<void(QObject *Sender, const QString &Text)> OnTitleChange;

protected:
    void DoBeforeNavigate(const QString &Address) { Fire(OnBeforeNavigate, this, Address); }
    void DoDocumentComplete() { Fire(OnDocumentComplete, this); }
    void DoProgressChange(int Progress, int ProgressMax)
    {
        Fire(OnProgressChange, this, Progress, ProgressMax);
    }
    void DoStatusTextChange(const QString &Text) { Fire(OnStatusTextChange, this, Text); }
    void DoTitleChange(const QString &Text) { Fire(OnTitleChange, this, Text); }

private:
    QString FSearchAddress;
};
