// The demo's start-up and its page switches, against a plain Qt window of the same shape: a
// QMainWindow with a QMenuBar, a QToolBar, a QListWidget side list and a QStackedWidget of as
// many pages as the demo registers.
//   start-up  from what main() does first (registrations, fonts, data module, main window)
//             to the window's first paint, warm: the first run of each side is not counted;
//   switch    every ordered pair of pages, once each page exists: showing the page and
//             painting the window, against the stacked widget's switch and paint.
// Prints medians, best and worst times and the ratios ours / peer.

#include "shell/Main.h"
#include "app/DemoStartup.h"
#include "platform/Application.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr double kFrame = 16.7;

struct TStats
{
    double Median = 0;
    double Best = 0;
    double Worst = 0;
};

TStats Stats(QList<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return {Values.at(Values.size() / 2), Values.first(), Values.last()};
}

// Notes the first paint a window or any widget in it receives.
class TFirstPaint : public QObject
{
public:
    bool Painted = false;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

// Runs Start (which builds and shows a window) and the event loop until that window's first
// paint; the milliseconds from the start.
double UntilFirstPaint(const std::function<QWidget *()> &Start)
{
    TFirstPaint watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    Start();
    while (!watch.Painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = timer.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watch);
    return watch.Painted ? ms : -1;
}

// The demo's singletons go with the program, as they do when its process ends.
void ForgetDemoSingletons()
{
    delete AccessFrameManager(arCurrent);
    delete AccessOperationManager(arCurrent);
    delete AccessgdStyleManager(arCurrent);
}

// The peer: the same parts as the demo's window, in plain Qt.
class TPeerWindow : public QMainWindow
{
public:
    explicit TPeerWindow(int Pages)
    {
        setWindowTitle("Peer");
        for (const char *menu : {"&File", "&Edit", "&View", "&Format", "&Go", "&Favorites", "About"}) {
            QMenu *m = menuBar()->addMenu(QString::fromLatin1(menu));
            for (int i = 0; i < 8; ++i)
                m->addAction(QString("Command %1").arg(i));
        }
        QToolBar *tools = addToolBar("Standard");
        for (int i = 0; i < 10; ++i) {
            QPixmap glyph(16, 16);
            glyph.fill(QColor::fromHsv(i * 36, 160, 200));
            tools->addAction(QIcon(glyph), QString("Tool %1").arg(i));
        }
        auto *splitter = new QSplitter(this);
        List = new QListWidget(splitter);
        List->setViewMode(QListView::IconMode);
        List->setIconSize(QSize(32, 32));
        List->setFixedWidth(157);
        Stack = new QStackedWidget(splitter);
        for (int i = 0; i < Pages; ++i) {
            QPixmap image(32, 32);
            image.fill(QColor::fromHsv(i * 50, 120, 220));
            List->addItem(new QListWidgetItem(QIcon(image), QString("Page %1").arg(i)));
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new QLabel(QString("Page %1").arg(i)));
            layout->addWidget(new QTextEdit(QString("The text of page %1.").arg(i)));
            Stack->addWidget(page);
        }
        QObject::connect(List, &QListWidget::currentRowChanged, Stack, &QStackedWidget::setCurrentIndex);
        setCentralWidget(splitter);
    }

    QListWidget *List = nullptr;
    QStackedWidget *Stack = nullptr;
};

double TimeSwitch(QWidget *Window, const std::function<void()> &Switch)
{
    QElapsedTimer timer;
    timer.start();
    Switch();
    QCoreApplication::sendPostedEvents();
    Window->repaint();
    return timer.nsecsElapsed() / 1e6;
}

void Report(const char *What, const TStats &Ours, const TStats &Peer)
{
    std::printf("%-10s ours median %7.2f ms (best %7.2f, worst %7.2f)   peer median %7.2f ms (best %7.2f, "
                "worst %7.2f)   ratio %.2f\n",
        What, Ours.Median, Ours.Best, Ours.Worst, Peer.Median, Peer.Best, Peer.Worst,
        Peer.Median > 0 ? Ours.Median / Peer.Median : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplicationHost app(argc, argv);
    const QSize size(1024, 700);
    const int runs = 12;

    // [SECTION] Start-up
    QList<double> ours, peer;
    int pageCount = 0;
    for (int i = -1; i < runs; ++i) {
        std::unique_ptr<TDemoProgram> program;
        const double o = UntilFirstPaint([&] {
            program = std::make_unique<TDemoProgram>();
            program->MainForm()->resize(size);
            program->MainForm()->show();
            return program->MainForm();
        });
        pageCount = FrameManager()->Count();
        program.reset();
        ForgetDemoSingletons();
        std::unique_ptr<TPeerWindow> window;
        const double p = UntilFirstPaint([&] {
            window = std::make_unique<TPeerWindow>(pageCount);
            window->resize(size);
            window->show();
            return window.get();
        });
        window.reset();
        if (o < 0 || p < 0) {
            std::fprintf(stderr, "a window was never painted\n");
            return 1;
        }
        if (i >= 0) {
            ours << o;
            peer << p;
        }
    }
    const TStats startOurs = Stats(ours), startPeer = Stats(peer);
    std::printf(
        "%d pages, %d warm runs each, window %d x %d\n", pageCount, runs, size.width(), size.height());
    Report("start-up", startOurs, startPeer);

    // [SECTION] Page switches
    TDemoProgram program;
    TfrmMain *form = program.MainForm();
    form->resize(size);
    form->show();
    QCoreApplication::processEvents();
    QList<int> ids;
    for (int i = 0; i < FrameManager()->Count(); ++i)
        ids << FrameManager()->Items(i)->FrameID;
    for (int id : ids) // every page exists before any switch is timed
        form->SelectFrame(id);
    TPeerWindow window(int(ids.size()));
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();

    QList<double> switchOurs, switchPeer;
    QString worstPair;
    double worst = 0;
    for (int from = 0; from < ids.size(); ++from) {
        for (int to = 0; to < ids.size(); ++to) {
            if (from == to)
                continue;
            TimeSwitch(form, [&] { form->SelectFrame(ids[from]); });
            const double o = TimeSwitch(form, [&] { form->SelectFrame(ids[to]); });
            TimeSwitch(&window, [&] { window.List->setCurrentRow(from); });
            const double p = TimeSwitch(&window, [&] { window.List->setCurrentRow(to); });
            switchOurs << o;
            switchPeer << p;
            if (o > worst) {
                worst = o;
                worstPair
                    = QString("%1 -> %2")
                          .arg(FrameManager()->Items(from)->Caption, FrameManager()->Items(to)->Caption);
            }
        }
    }
    Report("switch", Stats(switchOurs), Stats(switchPeer));
    std::printf("slowest switch: %s, %.2f ms\n", qPrintable(worstPair), worst);

    const bool startOk = startOurs.Median <= 1.5 * startPeer.Median && startOurs.Median < 300;
    const bool switchOk = worst < kFrame;
    std::printf("goal start-up <= 1.5 x peer and < 300 ms: %s\n", startOk ? "met" : "missed");
    std::printf("goal every switch < %.1f ms: %s\n", kFrame, switchOk ? "met" : "missed");
    return 0;
}
