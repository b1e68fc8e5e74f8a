// Scenes of the browser example: the main window on the browser page with the shipped home
// page loaded, the Back button's history list dropped down after a few pages, and the
// address combo's list dropped down.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarItemControls.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "browser/ksWebEngineBrowser.h"
#include "examples/ExamplePages.h"
#include "examples/IEExample.h"
#include "pages/FeaturePages.h"
#include "platform/Application.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/maindm.h"
#include "tools/snapshot/Scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <unistd.h>

namespace {

// The renderer shows only the pages shipped with the program, so as root it may run the
// engine without Chromium's sandbox, which refuses root.
void LetTheEngineRun()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Runs events until the condition holds, at most TimeoutMs.
template<class Condition> bool WaitFor(Condition Done, int TimeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done() && timer.elapsed() < TimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return Done();
}

// Lets the engine put the loaded document on screen.
void SettleFrames(int Ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    WaitFor([&timer, Ms] { return timer.elapsed() >= Ms; }, Ms + 100);
}

// The main window on the browser page after the pages at Addresses were visited in order.
struct TBrowserScene
{
    TBrowserScene()
    {
        LetTheEngineRun();
        RegisterFeaturePages();
        RegisterExamplePages();
        Application().SetTitle("Corvane Features Demo");
        DataModule = std::make_unique<TdmMain>();
        Form = std::make_unique<TfrmMain>();
        Form->resize(1024, 700);
        Form->show();
        Form->SelectFrame(IDInternetExplorer);
        Page = qobject_cast<TfrmIE *>(FrameManager()->ActiveFrame());
    }
    bool Visit(const QString &Address)
    {
        const int before = int(Page->History().size());
        Page->Navigate(Address);
        return WaitFor([&] {
            return Page->History().size() > before && !Page->Browser()->Busy()
                && Page->Browser()->ReadyState() == wrsComplete;
        });
    }
    std::unique_ptr<TdmMain> DataModule;
    std::unique_ptr<TfrmMain> Form;
    TfrmIE *Page = nullptr;
};

} // namespace

CORVANE_SCENE(browserPage, "browser-page",
    "The main window on the browser page, the shipped home page loaded, with the Internet, Address and "
    "Links bars and the status bar")
{
    TBrowserScene s;
    if (!s.Page)
        return {};
    // As "Kestrune on the Web" does.
    OperationManager()->Execute(koKestrune);
    WaitFor([&] { return !s.Page->History().isEmpty() && s.Page->Browser()->ReadyState() == wrsComplete; });
    SettleFrames();
    return GrabWindow(s.Form.get());
}

CORVANE_SCENE(browserHistory, "browser-history",
    "The browser page after four shipped pages, the Back button's history list dropped down below it")
{
    TBrowserScene s;
    if (!s.Page)
        return {};
    const QStringList pages {TfrmIE::HomeAddress(), TfrmIE::LinkAddress(koIEProducts),
        TfrmIE::LinkAddress(koIEDownloads), TfrmIE::LinkAddress(koIEForum)};
    for (const QString &address : pages)
        if (!s.Visit(address))
            return {};
    SettleFrames();
    TksBar *internet = s.Form->ksBarManager->BarByName(QStringLiteral("Internet"));
    auto *control = internet ? dynamic_cast<QWidget *>(internet->Control()) : nullptr;
    auto *popup = s.Form->findChild<TksBarPopupMenu *>(QStringLiteral("pmIEBack"));
    if (!control || !popup)
        return {};
    QRect back;
    for (TksBarItemLink *link : internet->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->objectName() == QLatin1String("biIEBack"))
            back = link->ItemRect;
    if (back.isEmpty())
        return {};
    // Dropped as the button's arrow drops it: below the button, left edges aligned.
    popup->IsDropDown = true;
    const QPoint at = control->mapToGlobal(back.bottomLeft() + QPoint(0, 1));
    popup->Popup(at.x(), at.y());
    auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
    if (!menu)
        return {};
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QImage image = GrabWidget(s.Form.get());
    {
        QPainter p(&image);
        p.drawImage(menu->geometry().topLeft() - s.Form->geometry().topLeft(), GrabWidget(menu));
    }
    popup->CloseUp();
    return image;
}

CORVANE_SCENE(browserAddressList, "browser-address-list",
    "The browser page with the address combo's list dropped down: the main window draws each row, a "
    "picture 3 pixels in and the address 7 pixels after it, the chosen row highlighted")
{
    TBrowserScene s;
    if (!s.Page)
        return {};
    // Typed addresses go to the top of the combo's list, above its two start addresses.
    auto *combo = qobject_cast<TksBarCombo *>(s.Form->FindItem("biIEAddress"));
    TksBar *bar = s.Form->ksBarManager->BarByName(QStringLiteral("Address"));
    if (!combo || !bar || !s.Visit(TfrmIE::HomeAddress()))
        return {};
    combo->SetItems(
        QStringList {TfrmIE::LinkAddress(koIEForum), TfrmIE::LinkAddress(koIEProducts)} + combo->Items());
    SettleFrames();
    TCustomksBarComboControl *control = nullptr;
    for (TksBarItemLink *link : bar->ItemLinks()->ShownLinks())
        if (link->Item() == combo)
            control = dynamic_cast<TCustomksBarComboControl *>(link->Control());
    if (!control || !control->DropDown())
        return {};
    TksBarDropDownListBox *list = combo->ListBox();
    // The pointer rests on the second row.
    list->SetItemIndex(1);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QImage image = ComposeWindows(s.Form.get(), {list});
    control->CloseUp();
    return image;
}
