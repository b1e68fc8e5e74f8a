// bench-layout: saving and restoring the layout of 50 bars with their links and usage data, in
// the settings store and in an INI file, against Qt's own way of keeping a window's bars: a
// QMainWindow of 50 QToolBars with as many actions, QMainWindow::saveState / restoreState, and
// a QSettings INI file holding as many values as our INI layout holds.
//
// Both sides work on shown windows and write to and read from disk. Our bars include floating
// and hidden ones; Qt's toolbars are docked or hidden (QToolBar cannot be floated from code).
// A save is the whole operation up to the file on disk; a restore reads the file, applies it
// and lets the window lay itself out again. Each size runs ours and the peer in turns and
// keeps the best of each; the ratio is ours over Qt's (below 1 is faster). 1,000 and 10,000
// links show how cost grows.

#include "../common/Timing.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarDock.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdio>
#include <memory>

namespace {

constexpr int Bars = 50;
constexpr int Runs = 5;

void Flush(QWidget *W)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (W->layout())
        W->layout()->activate();
}

// The user's arrangement: some bars floating, some hidden, some on the left, and a use count
// on every third link so that the recently-used order has something to keep.
struct Ours
{
    explicit Ours(int Links)
    {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmMain"));
        form->resize(1200, 800);
        manager = new TksBarManager(form.get());
        manager->SetName(QStringLiteral("ksBarManager"));
        manager->SetStyle(bmsEnhanced);
        TksBarPresentation::Install(manager);
        QList<TksBarItem *> items;
        for (int i = 0; i < Links; ++i) {
            auto *button = new TksBarButton(form.get());
            button->SetName(QStringLiteral("biCommand%1").arg(i));
            button->SetCaption(QStringLiteral("Command %1").arg(i));
            items.append(button);
        }
        form->show();
        Flush(form.get());
        const int perBar = Links / Bars;
        manager->SetLockUpdate(true);
        for (int b = 0; b < Bars; ++b) {
            TksBar *bar = manager->Bars()->Add();
            bar->SetCaption(QStringLiteral("Bar %1").arg(b));
            bar->SetRow(b / 5);
            for (int k = 0; k < perBar; ++k) {
                TksBarItemLink *link = bar->ItemLinks()->Add();
                link->SetItem(items.at(b * perBar + k));
                link->SetBeginGroup(k % 10 == 0);
                if (k % 3 == 0)
                    link->MarkUsed(true);
            }
            if (b % 10 == 9) {
                bar->SetFloatLeft(100 + b * 5);
                bar->SetFloatTop(100 + b * 5);
                bar->SetDockingStyle(dsNone);
            } else {
                bar->SetDockingStyle(b % 5 == 4 ? dsLeft : dsTop);
            }
            bar->SetVisible(b % 7 != 6);
        }
        manager->SetLockUpdate(false);
        Flush(form.get());
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
};

struct Peer
{
    Peer(int Links, int Values)
        : values(Values)
    {
        window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);
        window->setCentralWidget(new QWidget);
        const int perBar = Links / Bars;
        for (int b = 0; b < Bars; ++b) {
            auto *bar = new QToolBar(QStringLiteral("Bar %1").arg(b), window.get());
            bar->setObjectName(QStringLiteral("Bar%1").arg(b));
            for (int k = 0; k < perBar; ++k) {
                if (k % 10 == 0 && k > 0)
                    bar->addSeparator();
                bar->addAction(new QAction(QStringLiteral("Command %1").arg(b * perBar + k), bar));
            }
            if (b % 5 == 0 && b > 0)
                window->addToolBarBreak();
            window->addToolBar(b % 5 == 4 ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
            bar->setVisible(b % 7 != 6);
        }
        window->show();
        Flush(window.get());
    }
    // The state and as many values as our layout holds, in groups shaped like ours: one per
    // bar, one per link.
    void Save(const QString &File) const
    {
        QSettings s(File, QSettings::IniFormat);
        s.clear();
        s.setValue(QStringLiteral("State"), window->saveState());
        int written = 1;
        for (int n = 0; written < values; ++n) {
            s.beginGroup(QStringLiteral("Bar%1.ItemLink%2").arg(n % Bars).arg(n / Bars));
            s.setValue(QStringLiteral("ItemName"), QStringLiteral("biCommand%1").arg(n));
            s.setValue(QStringLiteral("BeginGroup"), n % 10 == 0);
            s.setValue(QStringLiteral("UserDefine"), 0);
            s.setValue(QStringLiteral("Visible"), true);
            s.setValue(QStringLiteral("UseCount"), n % 3 == 0 ? 20 : 0);
            s.setValue(QStringLiteral("RecentIndex"), n);
            s.endGroup();
            written += 6;
        }
        s.sync();
    }
    // Reads every value back (as a restore must, to use them) and restores the state.
    int Restore(const QString &File) const
    {
        QSettings s(File, QSettings::IniFormat);
        int read = 0;
        for (const QString &key : s.allKeys())
            read += s.value(key).isValid();
        window->restoreState(s.value(QStringLiteral("State")).toByteArray());
        Flush(window.get());
        return read;
    }
    std::unique_ptr<QMainWindow> window;
    int values;
};

// Values of an INI file: its lines that hold a key.
int IniValues(const QString &File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        n += line.contains('=') && !line.startsWith('[');
    return n;
}

void Report(int Links, const char *What, double OurMs, double PeerMs)
{
    std::printf("%-7d %-34s %10.2f %10.2f %7.2f\n", Links, What, OurMs, PeerMs, OurMs / PeerMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // The settings store lives in the configuration folder: keep it away from the user's.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench-layout"));
    const QString iniFile = home.filePath(QStringLiteral("layout.ini"));
    const QString peerFile = home.filePath(QStringLiteral("peer.ini"));
    const QString registryPath = QStringLiteral("Software/Corvane/BenchLayout");

    std::printf(
        "bench-layout: %d bars (ratio = ours / QMainWindow state + QSettings; below 1 is faster)\n", Bars);
    std::printf("%-7s %-34s %10s %10s %7s\n", "links", "step", "ours ms", "Qt ms", "ratio");
    for (int links : {1000, 10000}) {
        Ours ours(links);
        ours.manager->SaveToIniFile(iniFile);
        const int values = IniValues(iniFile);
        Peer peer(links, values);
        peer.Save(peerFile);
        const int peerValues = peer.Restore(peerFile);
        const int storedLinks = [&] {
            int n = 0;
            for (int b = 0; b < Bars; ++b)
                n += ours.manager->Bars()->Items(b)->ItemLinks()->Count();
            return n;
        }();

        double saveOurs, savePeer, loadOurs, loadPeer;
        BenchTiming::BestInTurns(
            Runs, saveOurs, savePeer, [&] { ours.manager->SaveToIniFile(iniFile); },
            [&] { peer.Save(peerFile); });
        BenchTiming::BestInTurns(
            Runs, loadOurs, loadPeer,
            [&] {
                ours.manager->LoadFromIniFile(iniFile);
                Flush(ours.form.get());
            },
            [&] { peer.Restore(peerFile); });
        Report(links, "INI file: save", saveOurs, savePeer);
        Report(links, "INI file: restore", loadOurs, loadPeer);

        BenchTiming::BestInTurns(
            Runs, saveOurs, savePeer, [&] { ours.manager->SaveToRegistry(registryPath); },
            [&] { peer.Save(peerFile); });
        BenchTiming::BestInTurns(
            Runs, loadOurs, loadPeer,
            [&] {
                ours.manager->LoadFromRegistry(registryPath);
                Flush(ours.form.get());
            },
            [&] { peer.Restore(peerFile); });
        Report(links, "settings store: save", saveOurs, savePeer);
        Report(links, "settings store: restore", loadOurs, loadPeer);

        // What was restored is what was there: the same links, read back from both stores.
        int restoredLinks = 0;
        for (int b = 0; b < Bars; ++b)
            restoredLinks += ours.manager->Bars()->Items(b)->ItemLinks()->Count();
        std::printf("        values: ours %d in the INI file, Qt %d read back; links %d before, %d after\n",
            values, peerValues, storedLinks, restoredLinks);
        if (restoredLinks != storedLinks || peerValues < values) {
            std::fprintf(stderr, "bench-layout: the layouts did not come back whole\n");
            return 1;
        }
    }
    return 0;
}
