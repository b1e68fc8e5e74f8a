/*
 * Checks the demo data generators in two ways. Filling a contacts table twice from the same
 * arguments must give byte-identical saved images. When a binary directory is configured, the
 * products and contacts files there must load into tables built by the matching field-creation
 * helpers and hold values within the ranges the generator uses. Each test creates the fields
 * first, opens the dataset, and only then fills or loads it.
 */
#include "tools/datagen/DemoData.h"

#include <QSet>
#include <QTest>

class tst_DemoData : public QObject
{
    Q_OBJECT

private slots:
    void generationIsDeterministic()
    {
        // The image is built in a fresh dataset on each call, so the comparison fails if the saved
        // bytes depend on anything besides the fixed arguments given to FillContacts.
        auto image = [] {
            TksMemData d;
            CreateContactFields(&d);
            d.Open();
            FillContacts(&d, 50, 99);
            return d.SaveToBuffer();
        };
        QCOMPARE(image(), image());
    }

#ifdef CORVANE_BIN_DIR
    void productsFileLoads()
    {
        TksMemData products;
        CreateProductFields(&products);
        products.Open();
        products.LoadFromBinaryFile(QStringLiteral(CORVANE_BIN_DIR "/products.dat"));
        // The count must match ProductCount exactly, and the set of IDs collected below must reach
        // the same size, which rules out repeated IDs.
        QCOMPARE(products.RecordCount(), ProductCount());
        QSet<int> ids;
        for (products.First(); !products.Eof(); products.Next()) {
            ids.insert(products.FieldByName("ID")->AsInteger());
            QVERIFY(!products.FieldByName("NAME")->AsString().isEmpty());
            QVERIFY(!products.FieldByName("Description")->AsString().isEmpty());
        }
        QCOMPARE(ids.size(), ProductCount());
    }

    void contactsFileLoads()
    {
        TksMemData contacts;
        CreateContactFields(&contacts);
        contacts.Open();
        contacts.LoadFromBinaryFile(QStringLiteral(CORVANE_BIN_DIR "/contacts.dat"));
        // Only a lower bound is checked, so the file may hold more contacts than this.
        QVERIFY(contacts.RecordCount() >= 300);
        // Each state maps to the cities it may appear with. A contact's city must be in its
        // state's list, and by the end every state here must have been seen at least once.
        const QHash<QString, QStringList> tree = {
            {"CA", {"Homesville", "Kingsville", "Los Angeles", "San Francisco"}}, {"NJ", {"Hillsville"}},
            {"NY", {"Johnsonville", "New York"}}, {"IL", {"Chicago"}}, {"GA", {"Atlanta", "Cartersville"}},
            {"OK", {"Newman"}}, {"OH", {"Cleveland"}}, {"CT", {"Bridgeford"}}, {"MI", {"Lansing"}}};
        const QStringList payments = {"CASH", "VISA", "MASTER", "AMEX"};
        QSet<QString> statesSeen, paymentsSeen;
        int previousId = 0;
        for (contacts.First(); !contacts.Eof(); contacts.Next()) {
            const QString state = contacts.FieldByName("State")->AsString();
            // QHash::value on a state missing from the map returns an empty list, so an unexpected
            // state also fails here, and the state is printed as the message.
            QVERIFY2(tree.value(state).contains(contacts.FieldByName("City")->AsString()), qPrintable(state));
            statesSeen.insert(state);
            const QString payment = contacts.FieldByName("PaymentType")->AsString();
            QVERIFY(payments.contains(payment));
            paymentsSeen.insert(payment);
            const int product = contacts.FieldByName("ProductID")->AsInteger();
            QVERIFY(product >= 1 && product <= ProductCount());
            QVERIFY(contacts.FieldByName("PurchaseDate")->AsDateTime().date().isValid());
            TBcd amount, low, high;
            // The amount text must parse as a decimal and lie in the half-open range from 10 up to
            // but not including 2510. BcdCompare results are used as signs: >= 0 against the low
            // bound and < 0 against the high one.
            QVERIFY(TryStrToBcd(contacts.FieldByName("PaymentAmount")->AsString(), amount));
            TryStrToBcd("10", low);
            TryStrToBcd("2510", high);
            QVERIFY(BcdCompare(amount, low) >= 0 && BcdCompare(amount, high) < 0);
            const int id = contacts.FieldByName("ID")->AsInteger();
            // IDs must rise strictly in file order, which also rules out duplicates.
            QVERIFY(id > previousId);
            previousId = id;
        }
        // Every seen value was already checked against its allowed list, so matching set sizes
        // mean each state and each payment type occurs at least once.
        QCOMPARE(statesSeen.size(), tree.size());
        QCOMPARE(paymentsSeen.size(), payments.size());
    }
#endif
};

QTEST_GUILESS_MAIN(tst_DemoData)
#include "tst_DemoData.moc"
