// Navigator buttons and their navigator: the roles' names, the enabling rules over a memory
// dataset's states, the one-button-per-role rule, clicks acting on the dataset, and bound items.

#include "baritems/ksBarDBNav.h"
#include "bars/model/ksBar.h"
#include "memdata/MemData.h"
#include "platform/Application.h"

#include <QtTest>
#include <memory>

namespace {

// Builds a form that owns a bar manager, a memory dataset with one integer field "N", a data
// source on that dataset, one button for each of the ksbnCount roles, and a navigator bound to the
// source and the manager. The buttons are created before the navigator, yet oneButtonPerRole
// expects the navigator to list every one of them. Everything is parented to Form, so destroying
// Form destroys the whole set.
struct TNavForm
{
    TNavForm()
    {
        Form = std::make_unique<QWidget>();
        Manager = new TksBarManager(Form.get());
        Data = new TksMemData(Form.get());
        // Setting the name and the dataset attaches the field to Data. Fill and FieldByName later
        // look it up by that name.
        TField *f = CreateField(ftInteger, Data);
        f->SetFieldName(QStringLiteral("N"));
        f->SetDataSet(Data);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        for (int k = 0; k < ksbnCount; ++k) {
            Buttons[k] = new TksBarDBNavButton(Form.get());
            // Casting the loop index makes Buttons[k] hold role k. Enabled's role order and the
            // tests' indexing by ksbn values both rely on this.
            Buttons[k]->SetNavButton(TksBarDBNavButtonType(k));
        }
        Navigator = new TksBarDBNavigator(Form.get());
        Navigator->SetDataSource(Source);
        Navigator->SetBarManager(Manager);
    }
    // The dataset must already be open. Each Append/SetAsInteger/Post round adds one record, so
    // Fill(3) adds records whose N is 0, 1 and 2.
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            Data->Append();
            Data->FieldByName("N")->SetAsInteger(i);
            Data->Post();
        }
    }
    // The enabled roles as a string of ten 0/1 characters in role order.
    QString Enabled() const
    {
        QString s;
        // For example, with the cursor on the first of three records this yields "0011111001".
        for (auto *b : Buttons)
            s += b->Enabled() ? u'1' : u'0';
        return s;
    }
    std::unique_ptr<QWidget> Form;
    TksBarManager *Manager;
    TksMemData *Data;
    TDataSource *Source;
    TksBarDBNavigator *Navigator = nullptr;
    // Indexed by role value. The brace initializer starts every slot at nullptr.
    TksBarDBNavButton *Buttons[ksbnCount] {};
};

} // namespace

class tst_TksBarDBNavButton : public QObject
{
    Q_OBJECT

private slots:
    // A role's name, caption and hint come from the role alone. Here no navigator is attached and
    // the glyph stays null, unlike the button that takes a role on the fixture's form in
    // oneButtonPerRole.
    void roleWithoutNavigator()
    {
        QWidget form;
        new TksBarManager(&form);
        auto *b = new TksBarDBNavButton(&form);
        b->SetNavButton(ksbnPrior);
        // The name is fixed per role and is not derived from the caption: ksbnPrior gives
        // "ksBarBDBNavPrev" but the caption "Prior".
        QCOMPARE(b->Name(), QStringLiteral("ksBarBDBNavPrev"));
        QCOMPARE(b->Caption(), QStringLiteral("Prior"));
        QCOMPARE(b->Hint(), QStringLiteral("Prior"));
        QVERIFY(b->Glyph().isNull());
        QVERIFY(!b->Navigator());
    }

    void enablingRules_data()
    {
        // Roles: First Prior Next Last Insert Delete Edit Post Cancel Refresh.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("closed") << "closed"
                                << "0000000000";
        // Open but empty: only Insert, Edit and Refresh are on, so Edit is expected to be enabled
        // even with no records.
        QTest::newRow("open and empty") << "empty"
                                        << "0000101001";
        // On the first record, First and Prior are off. Next, Last, Insert, Delete, Edit and
        // Refresh are on.
        QTest::newRow("on the first of three") << "first"
                                               << "0011111001";
        // The mirror case: Next and Last are off at the end.
        QTest::newRow("on the last of three") << "last"
                                              << "1100111001";
        // While editing, Edit is off and Post and Cancel come on. All the moves stay on because
        // the cursor is in the middle.
        QTest::newRow("editing in the middle") << "editing"
                                               << "1111110111";
        // A read-only dataset keeps the moves and Refresh but disables every modifying role.
        QTest::newRow("read-only, in the middle") << "readonly"
                                                  << "1111000001";
    }

    void enablingRules()
    {
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        TNavForm f;
        // The "closed" row never opens the dataset, so every role is expected off.
        if (state != "closed") {
            f.Data->Open();
            if (state != "empty")
                f.Fill(3);
            if (state == "first")
                f.Data->First();
            else if (state == "last")
                f.Data->Last();
            else if (state == "editing" || state == "readonly") {
                // First then Next puts the cursor on the second of three records, away from both
                // ends, so all four move roles can be enabled.
                f.Data->First();
                f.Data->Next();
                if (state == "editing")
                    f.Data->Edit();
                else
                    f.Data->SetReadOnly(true);
                // Only these two rows ask the navigator to recompute its buttons before comparing.
                // The other rows compare without this call.
                f.Navigator->RefreshAll();
            }
        }
        QCOMPARE(f.Enabled(), enabled);
    }

    void oneButtonPerRole()
    {
        TNavForm f;
        auto *extra = new TksBarDBNavButton(f.Form.get());
        // The refresh slot is already held by the fixture's button, so a second claim throws. The
        // slot keeps its holder and the extra button stays unnamed.
        QVERIFY_THROWS_EXCEPTION(Exception, extra->SetNavButton(ksbnRefresh));
        QCOMPARE(f.Navigator->Button(ksbnRefresh), f.Buttons[ksbnRefresh]);
        QCOMPARE(extra->Name(), QString());
        // ButtonSet is a bit mask with bit k set for role k. With all ten roles held it is (1 <<
        // 10) - 1 = 1023.
        QCOMPARE(f.Navigator->ButtonSet(), (1 << ksbnCount) - 1);
        // A button that goes leaves its slot, which another button may then take.
        delete f.Buttons[ksbnFirst];
        // Clears the fixture's pointer to the deleted button so nothing later touches it.
        f.Buttons[ksbnFirst] = nullptr;
        QVERIFY(!f.Navigator->Button(ksbnFirst));
        // Bit 0 is ksbnFirst, which clears once its button is gone.
        QCOMPARE(f.Navigator->ButtonSet() & 1, 0);
        extra->SetNavButton(ksbnFirst);
        QCOMPARE(f.Navigator->Button(ksbnFirst), extra);
        QCOMPARE(f.Navigator->ButtonSet(), (1 << ksbnCount) - 1);
        // The glyph appears once the button takes a role on a form with a navigator.
        QVERIFY(!extra->Glyph().isNull());
    }

    void clicksActOnTheDataSet()
    {
        TNavForm f;
        f.Data->Open();
        f.Fill(3);
        f.Buttons[ksbnFirst]->Click();
        // RecNo counts from 1, so First gives 1 and Next gives 2.
        QCOMPARE(f.Data->RecNo(), 1);
        f.Buttons[ksbnNext]->Click();
        QCOMPARE(f.Data->RecNo(), 2);
        f.Buttons[ksbnEdit]->Click();
        QCOMPARE(f.Data->State(), dsEdit);
        QVERIFY(f.Buttons[ksbnPost]->Enabled());
        f.Buttons[ksbnCancel]->Click();
        QCOMPARE(f.Data->State(), dsBrowse);

        // Delete asks first; only Yes deletes.
        QStringList asked;
        // The handler captures answer by reference, so changing it below changes the reply to the
        // next question.
        int answer = mrNo;
        // The handler stands in for the message box: it records each question's text and returns
        // answer as the user's choice.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType, int) {
            asked << Text;
            return answer;
        });
        f.Buttons[ksbnDelete]->Click();
        // Answering mrNo leaves all three records in place.
        QCOMPARE(f.Data->RecordCount(), 3);
        answer = mrYes;
        f.Buttons[ksbnDelete]->Click();
        QCOMPARE(f.Data->RecordCount(), 2);
        QCOMPARE(asked, QStringList(2, QStringLiteral("Do you want to delete the current record?")));
        // With confirmation off, Delete removes the record at once without asking. The count drops
        // to 1 while asked stays at 2.
        f.Navigator->SetConfirmDelete(false);
        f.Buttons[ksbnDelete]->Click();
        QCOMPARE(f.Data->RecordCount(), 1);
        QCOMPARE(asked.size(), 2);
        // Clears the handler before asked and answer, which the lambda captures by reference, go
        // out of scope.
        Application().SetMessageBoxHandler({});
    }

    void boundItems()
    {
        TNavForm f;
        auto *save = new TksBarButton(f.Form.get());
        auto *more = new TksBarButton(f.Form.get());
        // Each link binds an ordinary bar item to a set of conditions combined with |. The test
        // expects the item to be enabled only while every condition holds.
        auto *link = f.Navigator->DBCheckLinks()->Add();
        link->SetItem(save);
        link->SetEnableTypes(dbcCanModify | dbcEditing);
        link = f.Navigator->DBCheckLinks()->Add();
        link->SetItem(more);
        link->SetEnableTypes(dbcNotAtEnd | dbcHasRecords);
        // With the dataset closed, neither item's conditions hold.
        QVERIFY(!save->Enabled());
        QVERIFY(!more->Enabled());
        f.Data->Open();
        f.Fill(2);
        f.Data->First();
        // Browsing on the first of two records: NotAtEnd and HasRecords both hold, so more is
        // enabled. save needs Editing too, so it stays off.
        QVERIFY(!save->Enabled());
        QVERIFY(more->Enabled());
        f.Data->Edit();
        QVERIFY(save->Enabled());
        // Cancel returns to browsing before Last, so only the at-end condition changes for more.
        f.Data->Cancel();
        f.Data->Last();
        QVERIFY(!more->Enabled());
    }
};

QTEST_MAIN(tst_TksBarDBNavButton)
#include "tst_TksBarDBNavButton.moc"
