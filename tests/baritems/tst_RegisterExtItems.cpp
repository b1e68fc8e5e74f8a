// The extended items register with the bar manager in the order the customizing form lists
// them, once, with their item controls, and go again in reverse order.

#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarStaticItems.h"
#include "bars/model/ksBar.h"
#include "platform/FormReader.h"

#include <QtTest>

namespace {

QStringList Listed()
{
    QStringList out;
    for (int i = 0; i < ListedBarItemCount(); ++i)
        out << QString::fromLatin1(ListedBarItem(i)->className());
    return out;
}

} // namespace

class tst_RegisterExtItems : public QObject
{
    Q_OBJECT

private slots:
    void registersInTheTablesOrder()
    {
        const QStringList before = Listed();
        RegisterExtItems();
        RegisterExtItems();
        const QStringList after = Listed();
        const QStringList added = after.mid(before.size());
        QCOMPARE(added,
            (QStringList {"TksBarStatic", "TksBarLargeButton", "TksBarColorCombo", "TksBarFontNameCombo",
                "TksBarDateCombo", "TksBarTreeViewCombo", "TksBarImageCombo", "TksBarToolbarsListItem",
                "TksBarSpinEdit", "TksBarControlContainerItem", "TksBarProgressItem", "TksBarMRUListItem",
                "TksBarInPlaceSubItem"}));
        QCOMPARE(BarItemControlClass(&TksBarStatic::staticMetaObject), QStringLiteral("TksBarStaticControl"));
        QCOMPARE(BarItemControlClass(ListedBarItem(after.indexOf("TksBarMRUListItem"))),
            QStringLiteral("TksBarContainerItemControl"));
        // Registered with the form reader too.
        QVERIFY(FindComponentFactory(QStringLiteral("TksBarSpinEdit")));

        UnregisterExtItems();
        QCOMPARE(Listed(), before);
        QVERIFY(BarItemControlClass(&TksBarStatic::staticMetaObject).isEmpty());
        RegisterExtItems();
        QCOMPARE(Listed(), after);
    }
};

QTEST_MAIN(tst_RegisterExtItems)
#include "tst_RegisterExtItems.moc"
