/*
 * Hosts a browser control in the page and ties it to the bar items that the page's operations own.
 * Browser events arrive through the callbacks set in the constructor: BrowserBeforeNavigate writes
 * the address combo, adds typed addresses to its list and updates the page's history, while
 * progress, status and title events update their items. Operation handlers go through Navigate,
 * which stores the address and passes it on unless FNavigating shows the page is inside a
 * navigation event. Handlers set FHistoryMove and FTyped before navigating; the next
 * BeforeNavigate reads and resets them, and FEnterDown tells a typed address from other combo
 * changes.
 */
#include "examples/IEExample.h"

#include "bars/model/ksBarItems.h"
#include "browser/ksWebEngineBrowser.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Bars the page shows, by bar number.
constexpr int kbStatusBar = 8;
constexpr int kbInternet = 12;
constexpr int kbAddress = 13;
constexpr int kbLinks = 14;

TfrmIE::TBrowserFactory &BrowserFactory()
{
    // One factory for all pages, made on first use; a page reads it only in its constructor.
    static TfrmIE::TBrowserFactory factory;
    return factory;
}

} // namespace

void TfrmIE::SetBrowserFactory(TBrowserFactory Factory)
{
    BrowserFactory() = std::move(Factory);
}

TfrmIE::TfrmIE(QWidget *AOwner)
    : TksFrame(AOwner)
{
    const TBrowserFactory &factory = BrowserFactory();
    // An empty factory falls back to the engine browser; either way the control is a child of the
    // client area.
    FBrowser = factory ? factory(ClientArea()) : new TksWebEngineBrowser(ClientArea());
    FBrowser->setObjectName(QStringLiteral("Browser"));
    FBrowser->SetSearchAddress(SearchPageAddress());
    FBrowser->OnBeforeNavigate
        = [this](QObject *Sender, const QString &Address) { BrowserBeforeNavigate(Sender, Address); };
    FBrowser->OnDocumentComplete = [this](QObject *Sender) { BrowserDocumentComplete(Sender); };
    FBrowser->OnProgressChange
        = [this](QObject *Sender, int Progress, int Max) { BrowserProgressChange(Sender, Progress, Max); };
    FBrowser->OnStatusTextChange
        = [this](QObject *Sender, const QString &Text) { BrowserStatusTextChange(Sender, Text); };
    FBrowser->OnTitleChange
        = [this](QObject *Sender, const QString &Text) { BrowserTitleChange(Sender, Text); };

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    FHistoryIndex = -1;
}

TfrmIE::~TfrmIE()
{
    // The address combo outlives the page in the main window's bar manager, and the browser
    // may report a last load while it goes: neither may call back into a page half gone.
    if (auto *address = qobject_cast<TksBarWindowItem *>(ItemOf(koIEAddress))) {
        address->OnKeyDown = nullptr;
        address->OnKeyUp = nullptr;
    }
    FBrowser->OnBeforeNavigate = nullptr;
    FBrowser->OnDocumentComplete = nullptr;
    FBrowser->OnProgressChange = nullptr;
    FBrowser->OnStatusTextChange = nullptr;
    FBrowser->OnTitleChange = nullptr;
    // Deleted here, while the history and other members still exist, rather than later along with
    // the client area.
    delete FBrowser;
}

QString TfrmIE::ShippedPageAddress(const QString &FileName)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    // For "products.html" this is the file URL of web/products.html inside the executable's
    // folder.
    return QUrl::fromLocalFile(dir.filePath(QStringLiteral("web/") + FileName)).toString();
}

QString TfrmIE::LinkAddress(int Operation)
{
    switch (Operation) {
    case koIEProducts:
        return ShippedPageAddress(QStringLiteral("products.html"));
    case koIEDownloads:
        return ShippedPageAddress(QStringLiteral("downloads.html"));
    case koIEForum:
        return ShippedPageAddress(QStringLiteral("forum.html"));
    default:
        return {};
    }
}

void TfrmIE::CreateOperations()
{
    TksOperations *ops = Operations();
    ops->Add(koIEBack, true, [this](int Operation) { Back(Operation); });
    ops->Add(koIEForward, true, [this](int Operation) { Forward(Operation); });
    ops->Add(koIEStop, true, [this](int Operation) { StopLoading(Operation); });
    ops->Add(koIERefresh, true, [this](int Operation) { Reload(Operation); });
    ops->Add(koIEHome, true, [this](int Operation) { Home(Operation); });
    ops->Add(koIESearch, true, [this](int Operation) { Search(Operation); });
    ops->Add(koIEAddress, true, [this](int Operation) { Address(Operation); });
    // Added without a handler, like the progress, status, Go To and Favorites entries below.
    ops->Add(koIELinks, true);
    // The three link buttons share Link, which picks the address by the operation number it
    // receives.
    for (int link : {koIEProducts, koIEDownloads, koIEForum})
        ops->Add(link, true, [this](int Operation) { Link(Operation); });
    ops->Add(koIEProgress, true);
    ops->Add(koIEStatus, true);
    // Both drop-down lists share HistoryList, which reads the list item of the operation it is
    // given.
    ops->Add(koIEHistoryBack, true, [this](int Operation) { HistoryList(Operation); });
    ops->Add(koIEHistoryForward, true, [this](int Operation) { HistoryList(Operation); });
    ops->Add(koIEGoTo, true);
    ops->Add(koIEFavorites, true);

    // The link buttons lead to the shipped pages, wherever the program is installed: their
    // hints say where.
    for (int link : {koIEProducts, koIEDownloads, koIEForum})
        if (TksBarItem *item = ItemOf(link))
            item->SetHint(LinkAddress(link));

    if (auto *address = qobject_cast<TksBarWindowItem *>(ItemOf(koIEAddress))) {
        // The zero-delay timer clears FEnterDown once control returns to the event loop, so the
        // mark lasts only through this press even if the key-up never reaches the combo.
        address->OnKeyDown = [this](QObject *, int &Key, Qt::KeyboardModifiers) {
            if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
                return;
            FEnterDown = true;
            QTimer::singleShot(0, this, [this] { FEnterDown = false; });
        };
        address->OnKeyUp = [this](QObject *, int &Key, Qt::KeyboardModifiers) {
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
                FEnterDown = false;
        };
    }
}

void TfrmIE::CreateBars()
{
    TksFrame::CreateBars();
    for (int bar : {kbInternet, kbAddress, kbLinks, kbStatusBar})
        BarList()->Add(bar);
}

TksBarItem *TfrmIE::ItemOf(int Operation) const
{
    // Null before the operations exist, for an operation not registered, or for one without an
    // item.
    TksOperation *entry = Operations() ? Operations()->Items(Operation) : nullptr;
    return entry ? entry->Item() : nullptr;
}

void TfrmIE::Navigate(const QString &Address)
{
    FRequestedAddress = Address;
    if (!FNavigating)
        FBrowser->Navigate(Address);
}

// [SECTION] Browser events

void TfrmIE::BrowserBeforeNavigate(QObject *, const QString &Address)
{
    // While the browser is busy in any state but loading, the event changes neither the combo nor
    // the history.
    if (FBrowser->Busy() && FBrowser->ReadyState() != wrsLoading)
        return;
    FNavigating = true;
    // Runs on every exit, so a history move's FHistoryMove = false lasts for exactly one
    // navigation.
    const auto done = qScopeGuard([this] {
        FNavigating = false;
        FHistoryMove = true;
    });

    if (TksOperation *address = Operations()->Items(koIEAddress))
        address->SetText(Address);
    // Only a navigation typed into the combo adds its address to the combo's list, in front and
    // only once.
    if (FTyped) {
        FTyped = false;
        if (auto *combo = qobject_cast<TksBarCustomCombo *>(ItemOf(koIEAddress))) {
            QStringList items = combo->Items();
            if (!items.contains(Address)) {
                items.prepend(Address);
                combo->SetItems(items);
            }
        }
    }

    // With history [A,B,C] at index 2, Back to B finds index 1; a new address D is not looked up,
    // so it is appended and the history becomes [A,B,C,D] at index 3.
    FHistoryIndex = -1;
    if (!FHistoryMove)
        FHistoryIndex = int(FHistory.indexOf(Address));
    if (FHistoryIndex == -1) {
        FHistory.append(Address);
        FHistoryIndex = int(FHistory.size()) - 1;
    }
    UpdateHistoryItems();
}

void TfrmIE::UpdateHistoryItems()
{
    if (auto *back = qobject_cast<TksBarListItem *>(ItemOf(koIEHistoryBack))) {
        QStringList entries;
        // The back list runs nearest first: at index 2 of [A,B,C,D] it holds [B,A], and the
        // forward list holds [D].
        for (int i = FHistoryIndex - 1; i >= 0; --i)
            entries.append(FHistory.at(i));
        back->SetItems(entries);
    }
    if (auto *forward = qobject_cast<TksBarListItem *>(ItemOf(koIEHistoryForward)))
        forward->SetItems(FHistory.mid(FHistoryIndex + 1));
    if (TksBarItem *back = ItemOf(koIEBack))
        back->SetEnabled(FHistoryIndex != 0);
    if (TksBarItem *forward = ItemOf(koIEForward))
        forward->SetEnabled(FHistoryIndex != FHistory.size() - 1);
}

void TfrmIE::BrowserDocumentComplete(QObject *)
{
    // Progress is reset only when the ready state is wrsComplete; other completions leave it as it
    // is.
    if (FBrowser->ReadyState() != wrsComplete)
        return;
    // The progress item's class comes with the extended items; its properties are set by
    // name, so the page works with whatever item the bars define.
    if (TksBarItem *progress = ItemOf(koIEProgress))
        progress->setProperty("Position", 0);
}

void TfrmIE::BrowserProgressChange(QObject *, int Progress, int ProgressMax)
{
    if (TksBarItem *progress = ItemOf(koIEProgress)) {
        progress->setProperty("Max", ProgressMax);
        progress->setProperty("Position", Progress);
    }
}

void TfrmIE::BrowserStatusTextChange(QObject *, const QString &Text)
{
    if (TksBarItem *status = ItemOf(koIEStatus))
        status->SetCaption(Text.isEmpty() ? QStringLiteral("Done") : Text);
}

void TfrmIE::BrowserTitleChange(QObject *, const QString &Text)
{
    SetCaption(Text);
}

// [SECTION] Operation handlers

void TfrmIE::HistoryMoveTo(int Index)
{
    // An index outside the history is ignored, so Forward from the last entry asks for index size
    // and does nothing.
    if (Index < 0 || Index >= FHistory.size())
        return;
    // Makes the next BeforeNavigate look the address up in the history instead of appending it.
    FHistoryMove = false;
    Navigate(FHistory.at(Index));
}

void TfrmIE::Back(int)
{
    if (FHistoryIndex > 0)
        HistoryMoveTo(FHistoryIndex - 1);
}

void TfrmIE::Forward(int)
{
    if (FHistoryIndex >= 0)
        HistoryMoveTo(FHistoryIndex + 1);
}

void TfrmIE::StopLoading(int)
{
    // Stop and Reload do nothing before the first navigation has set a history index.
    if (FHistoryIndex != -1)
        FBrowser->Stop();
}

void TfrmIE::Reload(int)
{
    if (FHistoryIndex != -1)
        FBrowser->Refresh();
}

void TfrmIE::Home(int)
{
    Navigate(HomeAddress());
}

void TfrmIE::Search(int)
{
    FBrowser->GoSearch();
}

void TfrmIE::Address(int)
{
    TksOperation *address = Operations()->Items(koIEAddress);
    if (!address)
        return;
    // Marked before navigating, since a browser may report the navigation from inside
    // Navigate; while the page itself writes the combo nothing is typed. A blank address
    // starts no navigation, so nothing would clear the mark before the next, untyped one.
    const QString text = address->Text();
    if (FEnterDown && !FNavigating && !text.trimmed().isEmpty())
        FTyped = true;
    Navigate(text);
}

void TfrmIE::Link(int Operation)
{
    Navigate(LinkAddress(Operation));
}

void TfrmIE::HistoryList(int Operation)
{
    auto *list = qobject_cast<TksBarListItem *>(ItemOf(Operation));
    // Nothing happens without a selection or with an index past the list's end.
    if (!list || list->ItemIndex() < 0 || list->ItemIndex() >= list->Items().size())
        return;
    // The chosen address is looked up in the history, as in HistoryMoveTo, instead of being
    // appended.
    FHistoryMove = false;
    Navigate(list->Items().at(list->ItemIndex()));
}

void RegisterIEExamplePage()
{
    // Registers the browser page once under IDInternetExplorer in the usage examples group.
    RegisterFrameOnce(
        IDInternetExplorer, &TfrmIE::staticMetaObject, "Internet Explorer", 5, sbgUsageExamples);
}
