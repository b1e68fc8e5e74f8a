// The control container: a control hosted on a toolbar at its item's place, sized from the
// control, the same control refused for a second item, a control destroyed elsewhere
// forgotten, the control given back when released (or freed when its home has gone), and the
// placeholder while customizing.

#include "Fixture.h"
#include "baritems/ksBarControlContainer.h"
#include "baritems/ksBarExtTypes.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Exceptions.h"

#include <QLabel>
#include <QtTest>

class tst_TksBarControlContainerItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void hostsTheControlAtTheItem()
    {
        ExtForm f;
        auto *home = new QWidget(f.form.get());
        auto *label = new QLabel(QStringLiteral("hosted"), home);
        label->setObjectName("Label");
        label->resize(90, 24);
        f.Add<TksBarButton>("Before");
        auto *item = f.Add<TksBarControlContainerItem>("Label");
        item->SetControl(label);
        f.Show();
        auto *c = f.Control<TksBarControlContainerControl>(1);
        QVERIFY(c && c->Hosting());
        const QRect r = f.bar->ItemLinks()->Items(1)->ItemRect;
        QCOMPARE(r.width(), 90);
        QCOMPARE(r.height(), 24);
        QVERIFY(c->Host());
        QCOMPARE(label->parentWidget(), c->Host());
        QCOMPARE(c->Host()->geometry(), r);
        QVERIFY(label->isVisible());
        QCOMPARE(c->Host()->palette().color(QPalette::Window), f.BarControl()->BackgroundColor());

        // The control growing by itself grows the item.
        label->resize(120, 24);
        f.Settle();
        QCOMPARE(f.bar->ItemLinks()->Items(1)->ItemRect.width(), 120);

        // Released, it goes back to where it came from, hidden.
        item->SetControl(nullptr);
        f.Settle();
        QCOMPARE(label->parentWidget(), home);
        QVERIFY(!label->isVisible());
        QVERIFY(!c->Hosting());
    }

    void theSameControlTwiceIsRefused()
    {
        ExtForm f;
        QLabel label(f.form.get());
        auto *first = f.Add<TksBarControlContainerItem>("First");
        auto *second = f.Add<TksBarControlContainerItem>("Second");
        first->SetControl(&label);
        try {
            second->SetControl(&label);
            QFAIL("no exception");
        } catch (const EComponentError &e) {
            QCOMPARE(e.Message(), ksBarExtStrs::sksCannotAssignControl);
        }
        QVERIFY(!second->Control());
        QCOMPARE(first->Control(), &label);
        first->SetControl(nullptr);
    }

    void aControlDestroyedElsewhereIsForgotten()
    {
        ExtForm f;
        auto *label = new QLabel(QStringLiteral("gone soon"), f.form.get());
        label->resize(80, 22);
        auto *item = f.Add<TksBarControlContainerItem>("Gone");
        item->SetControl(label);
        f.Show();
        QVERIFY(f.Control<TksBarControlContainerControl>(0)->Hosting());
        delete label;
        f.Settle();
        QVERIFY(!item->Control());
        auto *c = f.Control<TksBarControlContainerControl>(0);
        QVERIFY(!c->Hosting());
        QCOMPARE(c->PlaceholderText(), QStringLiteral("The place for the Gone"));
        // Painting and laying out without it is safe.
        QVERIFY(!f.Shot().isNull());
    }

    void theControlOutlivesItsBar()
    {
        ExtForm f;
        auto *label = new QLabel(QStringLiteral("stays"), f.form.get());
        label->resize(80, 22);
        auto *item = f.Add<TksBarControlContainerItem>("Stays");
        item->SetControl(label);
        f.Show();
        QVERIFY(label->parentWidget() != f.form.get());
        f.bar->SetVisible(false);
        f.Settle();
        QCOMPARE(label->parentWidget(), f.form.get());
        delete item;
        QCOMPARE(label->parentWidget(), f.form.get());
    }

    // A form that frees the control's panel before its bars: the hosted control cannot go back
    // and must not be left without a parent. One without a home parent stays a window of its own.
    void aControlWhoseHomeWentGoesWithItsBar()
    {
        ExtForm f;
        auto *panel = new QWidget(f.form.get());
        QPointer<QLabel> homed = new QLabel(QStringLiteral("homed"), panel);
        homed->resize(80, 22);
        auto *homeless = new QLabel(QStringLiteral("homeless"));
        homeless->resize(80, 22);
        auto *first = f.Add<TksBarControlContainerItem>("Homed");
        first->SetControl(homed);
        auto *second = f.Add<TksBarControlContainerItem>("Homeless");
        second->SetControl(homeless);
        f.Show();
        QVERIFY(homed->parentWidget() != panel);
        delete panel;
        QVERIFY(homed);
        f.bar->SetVisible(false);
        f.Settle();
        QVERIFY(!homed);
        QVERIFY(!first->Control());
        QCOMPARE(homeless->parentWidget(), nullptr);
        delete second;
        QCOMPARE(homeless->parentWidget(), nullptr);
        delete homeless;
    }

    void customizingShowsThePlaceholder()
    {
        ExtForm f(bmsStandard);
        auto *label = new QLabel(QStringLiteral("x"), f.form.get());
        label->setObjectName("pcProducts");
        label->resize(100, 24);
        auto *item = f.Add<TksBarControlContainerItem>("Components");
        item->SetControl(label);
        f.Show();
        f.manager->SetCustomizing(true);
        f.Settle();
        auto *c = f.Control<TksBarControlContainerControl>(0);
        QVERIFY(c && !c->Hosting());
        QVERIFY(!label->isVisible());
        QCOMPARE(c->PlaceholderText(), QStringLiteral("The place for the pcProducts"));
        // Framed in the shadow colour.
        const QRect r = f.bar->ItemLinks()->Items(0)->ItemRect;
        QCOMPARE(f.Shot().pixel(r.left(), r.center().y()), ksBarPainter::Sys(clBtnShadow).rgb());
        f.manager->SetCustomizing(false);
        f.Settle();
        QVERIFY(f.Control<TksBarControlContainerControl>(0)->Hosting());
        QVERIFY(label->isVisible());
    }
};

QTEST_MAIN(tst_TksBarControlContainerItem)
#include "tst_TksBarControlContainerItem.moc"
