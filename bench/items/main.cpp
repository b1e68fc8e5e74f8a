// The picker items' drop-downs against Qt's own on the same work, in one run:
//   calendar   the date combo's calendar dropped from a toolbar and painted, 1,000 times,
//              against the QCalendarWidget popup of a QDateEdit (Alt+Down), painted
//   fonts      the font-name combo's list dropped and painted, with every installed family
//              and with 2,000 generated names, against QFontComboBox's popup
// Each open is timed from the request to the first paint of the window; the table shows the
// mean and the slowest open of each side and the ratio of the means, ours / Qt's.

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarExtItems.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bench/common/Offscreen.h"
#include "bench/common/Timing.h"
#include "platform/Fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QStringListModel>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using BenchTiming::Millis;

void FirstPaint(QWidget *W)
{
    QImage canvas(W->size(), QImage::Format_ARGB32_Premultiplied);
    W->render(&canvas);
}

struct TStats
{
    double Total = 0, Max = 0;
    int Count = 0;
    void Add(double Ms)
    {
        Total += Ms;
        Max = std::max(Max, Ms);
        ++Count;
    }
    double Mean() const { return Count ? Total / Count : 0; }
};

// A form with one toolbar holding the item under test.
struct TBarForm
{
    TBarForm()
    {
        RegisterExtItems();
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
        manager = new TksBarManager(form.get());
        manager->SetUseSystemFont(false);
        manager->SetFont(MakeFont(QStringLiteral("Tahoma"), 11));
        TksBarPresentation::Install(manager);
        bar = manager->Bars()->Add();
    }
    void Show()
    {
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        form->show();
        QCoreApplication::processEvents();
    }
    TCustomksBarComboControl *Control() const
    {
        return dynamic_cast<TCustomksBarComboControl *>(bar->ItemLinks()->Items(0)->Control());
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBar *bar;
};

void PrintRow(const char *Work, int Size, const TStats &Ours, const TStats &Peer)
{
    std::printf("%-10s %6d %10.3f %10.3f %10.3f %10.3f %8.2f\n", Work, Size, Ours.Mean(), Ours.Max,
        Peer.Mean(), Peer.Max, Ours.Mean() / Peer.Mean());
}

void Calendar(int Opens)
{
    TBarForm ours;
    auto *combo = new TksBarDateCombo(ours.form.get());
    combo->SetWidth(124);
    ours.bar->ItemLinks()->Add()->SetItem(combo);
    ours.Show();
    TCustomksBarComboControl *control = ours.Control();

    QDateEdit peer(QDate::currentDate());
    peer.setCalendarPopup(true);
    peer.setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    peer.show();
    QCoreApplication::processEvents();
    auto peerOpen = [&] {
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::sendEvent(&peer, &altDown);
        QCalendarWidget *popup = peer.calendarWidget();
        FirstPaint(popup->window());
    };
    auto peerClose = [&] { peer.calendarWidget()->window()->hide(); };

    TStats o, p;
    for (int i = 0; i < Opens; ++i) {
        // Each open a different day, so neither side can keep last time's picture.
        combo->SetDateValue(QDate(2024, 1, 1).addDays(i * 7));
        peer.setDate(QDate(2024, 1, 1).addDays(i * 7));
        o.Add(Millis([&] {
            control->DropDown();
            FirstPaint(combo->Calendar());
        }));
        control->CloseUp();
        QCoreApplication::processEvents();
        p.Add(Millis(peerOpen));
        peerClose();
        QCoreApplication::processEvents();
    }
    PrintRow("calendar", Opens, o, p);
}

void Fonts(const QStringList &Names, const char *Work, int Opens)
{
    TBarForm ours;
    auto *combo = new TksBarFontNameCombo(ours.form.get());
    ours.bar->ItemLinks()->Add()->SetItem(combo);
    combo->SetItems(Names);
    combo->SetText(Names.value(Names.size() / 2));
    ours.Show();
    TCustomksBarComboControl *control = ours.Control();

    QFontComboBox peer;
    if (Names != QFontDatabase::families())
        peer.setModel(new QStringListModel(Names, &peer));
    peer.setCurrentIndex(int(Names.size() / 2));
    peer.show();
    QCoreApplication::processEvents();

    TStats o, p;
    for (int i = 0; i < Opens; ++i) {
        o.Add(Millis([&] {
            control->DropDown();
            FirstPaint(control->Window());
        }));
        control->CloseUp();
        QCoreApplication::processEvents();
        p.Add(Millis([&] {
            peer.showPopup();
            FirstPaint(peer.view()->window());
        }));
        peer.hidePopup();
        QCoreApplication::processEvents();
    }
    PrintRow(Work, int(Names.size()), o, p);
}

} // namespace

int main(int argc, char **argv)
{
    BenchOffscreen::Use();
    QApplication app(argc, argv);
    EnsureDemoFonts();
    std::printf("%-10s %6s %10s %10s %10s %10s %8s\n", "work", "size", "ours ms", "ours max", "Qt ms",
        "Qt max", "ratio");
    Calendar(1000);
    const QStringList families = QFontDatabase::families();
    Fonts(families, "fonts", 200);
    QStringList generated;
    for (int i = 0; i < 2000; ++i)
        generated.append(QStringLiteral("Generated Sans %1").arg(i, 4, 10, QLatin1Char('0')));
    Fonts(generated, "generated", 200);
    return 0;
}
