#pragma once
// The web browser example: a browser control filling the page, driven from the main window's
// "Internet", "Address" and "Links" bars, the "Go To" and "&Favorites" menus and the status
// bar. The page keeps a history of its own, which the Back and Forward buttons and their
// drop-down lists walk, and which differs from the engine's: a history move finds the first
// occurrence of an address, and a new address always goes to the end, so an entry ahead of
// the current one is never dropped.
//
// The home page and the Products, Downloads, Forum and search pages are shipped beside the
// executable (web/), so the example works without a network.

#include "browser/ksWebBrowser.h"
#include "shell/ksFrame.h"

#include <QStringList>
#include <functional>

class TksBarItem;

// The page's operations; koIEHome (93) is in the shell's table, since the main window's
// "Kestrune on the Web" executes it.
enum TksIEOperation {
    koIEBack = 89,
    koIEForward = 90,
    koIEStop = 91,
    koIERefresh = 92,
    koIESearch = 94,
    koIEAddress = 95,
    koIELinks = 96,
    koIEProducts = 97,
    koIEDownloads = 98,
    koIEForum = 99,
    koIEProgress = 100,
    koIEStatus = 101,
    koIEHistoryBack = 102,
    koIEHistoryForward = 103,
    koIEGoTo = 104,
    koIEFavorites = 105,
};

class TfrmIE : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmIE(QWidget *AOwner = nullptr);
    ~TfrmIE() override;

    // Makes the browser control of pages created from now on; an empty factory goes back to
    // the engine (TksWebEngineBrowser). Tests install a scripted browser here.
    using TBrowserFactory = std::function<TksWebBrowser *(QWidget *Parent)>;
    static void SetBrowserFactory(TBrowserFactory Factory);

    // Remembers the address as the requested one; tells the browser to go there unless the
    // page is updating its bars from a navigation event.
    void Navigate(const QString &Address);

    TksWebBrowser *Browser() const { return FBrowser; }
    QString RequestedAddress() const { return FRequestedAddress; }
    const QStringList &History() const { return FHistory; }
    // The current page's position in History; -1 before the first navigation.
    int HistoryIndex() const { return FHistoryIndex; }

    // The shipped pages, as addresses (file URLs into web/ beside the executable).
    static QString ShippedPageAddress(const QString &FileName);
    static QString HomeAddress() { return ShippedPageAddress(QStringLiteral("index.html")); }
    static QString SearchPageAddress() { return ShippedPageAddress(QStringLiteral("search.html")); }
    // The address of the Products, Downloads or Forum button; empty for another operation.
    static QString LinkAddress(int Operation);

protected:
    void CreateOperations() override;
    void CreateBars() override;

private:
    // [SECTION] Browser events
    void BrowserBeforeNavigate(QObject *Sender, const QString &Address);
    void BrowserDocumentComplete(QObject *Sender);
    void BrowserProgressChange(QObject *Sender, int Progress, int ProgressMax);
    void BrowserStatusTextChange(QObject *Sender, const QString &Text);
    void BrowserTitleChange(QObject *Sender, const QString &Text);

    // [SECTION] Operation handlers
    void Back(int Operation);
    void Forward(int Operation);
    void StopLoading(int Operation);
    void Reload(int Operation);
    void Home(int Operation);
    void Search(int Operation);
    void Address(int Operation);
    void Link(int Operation);
    void HistoryList(int Operation);

    TksBarItem *ItemOf(int Operation) const;
    void HistoryMoveTo(int Index);
    void UpdateHistoryItems();

    QString FRequestedAddress;
    bool FTyped = false;
    // False while a move through the history (back, forward, a history list) is pending.
    bool FHistoryMove = true;
    // Set while the page writes the address combo from a navigation event, so that the
    // combo's change does not navigate again.
    bool FNavigating = false;
    int FHistoryIndex = -1;
    QStringList FHistory;
    TksWebBrowser *FBrowser = nullptr;
    // Enter counts as down while its own key press is being handled: the address combo
    // stores its text and reports the change from inside that press.
    bool FEnterDown = false;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterIEExamplePage();
