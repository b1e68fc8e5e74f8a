// The browser page against a bare QWebEngineView, in the demo's main window as main() builds
// it:
//   load    from the page's Navigate until its document-complete handler has run, against a
//           bare view's load() until loadFinished, on the same shipped pages, in turns;
//   switch  the main window switching from the welcome page to the browser page (created
//           before) and painting, against the same switch to the editor page, which holds no
//           engine.
// Prints medians and best times and the ratios ours / peer.

#include "shell/Main.h"
#include "app/DemoStartup.h"
#include "examples/IEExample.h"
#include "platform/Application.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

struct TStats
{
    double Median = 0;
    double Best = 0;
};

TStats Stats(QList<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return {Values.at(Values.size() / 2), Values.first()};
}

// Runs the loop until the work calls Done; -1 when it did not within 20 s.
double TimeUntilDone(const std::function<void(const std::function<void()> &Done)> &Start)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double ms = -1;
    timer.start();
    Start([&] {
        ms = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    if (ms < 0) {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ms;
}

double OurLoad(TfrmIE *Page, const QString &Address)
{
    TksWebBrowser *browser = Page->Browser();
    const TNotifyEvent pageHandler = browser->OnDocumentComplete;
    const double ms = TimeUntilDone([&](const std::function<void()> &Done) {
        browser->OnDocumentComplete = [&pageHandler, Done](QObject *Sender) {
            pageHandler(Sender);
            Done();
        };
        Page->Navigate(Address);
    });
    browser->OnDocumentComplete = pageHandler;
    return ms;
}

double PeerLoad(QWebEngineView &View, const QString &Address)
{
    QMetaObject::Connection finished;
    const double ms = TimeUntilDone([&](const std::function<void()> &Done) {
        finished = QObject::connect(&View, &QWebEngineView::loadFinished, [Done](bool) { Done(); });
        View.load(QUrl(Address));
    });
    QObject::disconnect(finished);
    return ms;
}

// Shows the page and paints the window, layouts included.
double Switch(TfrmMain *Form, int FrameID)
{
    QElapsedTimer timer;
    timer.start();
    Form->SelectFrame(FrameID);
    QCoreApplication::sendPostedEvents();
    Form->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark loads only the pages shipped with the program, so as root it may run the
    // engine without Chromium's sandbox, which refuses root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplicationHost app(argc, argv);
    TDemoProgram program;
    TfrmMain *form = program.MainForm();
    form->resize(1024, 700);
    form->show();
    form->SelectFrame(IDInternetExplorer);
    auto *page = qobject_cast<TfrmIE *>(FrameManager()->ActiveFrame());
    if (!page || !page->Browser()) {
        std::fprintf(stderr, "the browser page did not open\n");
        return 1;
    }
    QWebEngineView bare;
    bare.resize(page->Browser()->size());
    bare.show();

    const QStringList files = {"products.html", "downloads.html", "forum.html", "index.html"};
    const int runs = 20;
    QList<double> ours, peer;
    // The first rounds start the engine's processes for both sides and are not counted.
    for (int i = -4; i < runs; ++i) {
        const QString address = TfrmIE::ShippedPageAddress(files.at((i + 4) % files.size()));
        const double o = OurLoad(page, address);
        const double p = PeerLoad(bare, address);
        if (o < 0 || p < 0) {
            std::fprintf(stderr, "a load of %s did not finish\n", qPrintable(address));
            return 1;
        }
        if (i >= 0) {
            ours.append(o);
            peer.append(p);
        }
    }
    if (page->History().size() != runs + 4) {
        std::fprintf(stderr, "the page's history holds %d entries, expected %d\n",
            int(page->History().size()), runs + 4);
        return 1;
    }

    // The editor page is created before timing, as the browser page was.
    form->SelectFrame(IDEditorExample);
    QList<double> toBrowser, toEditor;
    for (int i = 0; i < runs; ++i) {
        Switch(form, IDWelcome);
        toBrowser.append(Switch(form, IDInternetExplorer));
        Switch(form, IDWelcome);
        toEditor.append(Switch(form, IDEditorExample));
    }

    std::printf("browser page vs bare QWebEngineView, %d runs in turns, times in ms\n", runs);
    std::printf(
        "%-44s %9s %9s %9s %9s %7s\n", "work", "ours med", "ours best", "peer med", "peer best", "ratio");
    const TStats lo = Stats(ours), lp = Stats(peer);
    std::printf("%-44s %9.2f %9.2f %9.2f %9.2f %7.2f\n", "navigate to document-complete, shipped page",
        lo.Median, lo.Best, lp.Median, lp.Best, lo.Median / lp.Median);
    const TStats sb = Stats(toBrowser), se = Stats(toEditor);
    std::printf("%-44s %9.2f %9.2f %9.2f %9.2f %7.2f\n", "switch to the page and paint (peer: editor)",
        sb.Median, sb.Best, se.Median, se.Best, sb.Median / se.Median);
    std::printf("goals: load ratio <= 1.10 (%s); switch to the browser page < 16.7 ms (%s)\n",
        lo.Median / lp.Median <= 1.10 ? "met" : "missed", sb.Median < 16.7 ? "met" : "missed");
    return 0;
}
