// The application's message box: the button Enter presses, and handlers that replace the box.

#include "platform/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the buttons shown as combined flags, the button named as the default (0 for
    // none) and the result that pressing Enter must give.
    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        // With mbYes | mbNo offered and mbNo named, Enter answers mrNo rather than the first
        // button.
        QTest::newRow("No named as the default") << (mbYes | mbNo) << int(mbNo) << int(mrNo);
        QTest::newRow("Cancel named as the default") << (mbOK | mbCancel) << int(mbCancel) << int(mrCancel);
        QTest::newRow("Yes named as the default") << (mbYes | mbNo) << int(mbYes) << int(mrYes);
        // With no default named, Enter answers mrOk, the accepting button, and not mrCancel.
        QTest::newRow("no default named: the first accepting button") << (mbOK | mbCancel) << 0 << int(mrOk);
        // A default that is not among the buttons leaves the choice to the box.
        QTest::newRow("default not offered") << (mbOK | mbCancel) << int(mbNo) << int(mrOk);
    }
    // MessageBox blocks in the box's modal loop, so the key press is queued first on a zero timer
    // that runs inside that loop and presses Return on the active modal box.
    void enterPressesTheDefaultButton()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        const int result = Application().MessageBox("Proceed?", "Title", mtWarning, buttons, defaultButton);
        // seen proves that a real box appeared and took the key, rather than MessageBox answering
        // without one.
        QVERIFY(seen);
        QCOMPARE(result, expected);
    }

    // A handler replaces the box: MessageBox returns the handler's answer, and the named default
    // button reaches it as the last argument.
    void handlersSeeTheDefaultButton()
    {
        int seenDefault = -1;
        Application().SetMessageBoxHandler(
            [&](const QString &, const QString &, TMsgDlgType, int, int DefaultButton) {
                seenDefault = DefaultButton;
                return int(mrNo);
            });
        QCOMPARE(Application().MessageBox("Sure?", "T", mtWarning, mbYes | mbNo, mbNo), int(mrNo));
        QCOMPARE(seenDefault, int(mbNo));
        // A handler written without the default button still answers.
        QString seenText;
        // This handler takes only four parameters, without the default button, and MessageBox
        // still uses its answer.
        Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType, int) {
            seenText = Text;
            return int(mrYes);
        });
        QCOMPARE(Application().MessageBox("Go?", "T", mtWarning, mbYes | mbNo, mbNo), int(mrYes));
        QCOMPARE(seenText, QStringLiteral("Go?"));
        // An empty handler is set at the end so that the replacement does not carry over past this
        // test.
        Application().SetMessageBoxHandler({});
    }
};

QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
