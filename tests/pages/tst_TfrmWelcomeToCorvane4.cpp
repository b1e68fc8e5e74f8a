// The welcome page: the document beside the executable in a read-only rich edit, the bars it
// shows and hides, and a missing document failing the page's creation until it is there.

#include "bars/model/ksBar.h"
#include "examples/ExamplePages.h"
#include "pages/FeaturePages.h"
#include "pages/WelcomeToCorvane4.h"
#include "platform/Exceptions.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

class tst_TfrmWelcomeToCorvane4 : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It deletes the current frame, operation and style managers, registers
    // the feature and example pages again, and resets the document folder to an empty path, which
    // aMissingDocumentFailsTheCreation shows lets the page load its document.
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        RegisterFeaturePages();
        RegisterExamplePages();
        TfrmWelcomeToCorvane4::SetDocumentFolder(QString());
    }

    void showsTheDocument()
    {
        // Showing the main form makes the welcome page its active frame, so the test takes the
        // page from the frame manager.
        TfrmMain form;
        form.show();
        auto *page = qobject_cast<TfrmWelcomeToCorvane4 *>(FrameManager()->ActiveFrame());
        QVERIFY(page);
        QVERIFY(page->Editor->ReadOnly());
        QCOMPARE(page->Editor->ScrollBars(), ssVertical);
        QCOMPARE(page->Editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(page->Editor->Text().startsWith("What's new in Corvane 4"));
        QVERIFY(!page->Editor->Modified());
        // Headings, lists, colours, a table and the picture all came through.
        int lists = 0, pictures = 0, coloured = 0;
        for (QTextBlock b = page->Editor->document()->begin(); b.isValid(); b = b.next()) {
            lists += b.textList() ? 1 : 0;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                pictures += it.fragment().charFormat().isImageFormat() ? 1 : 0;
                coloured += it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush) ? 1 : 0;
            }
        }
        // The lists and coloured counts are lower bounds, while pictures must be exactly one. The
        // root frame must have exactly one child frame, the table.
        QVERIFY(lists >= 9);
        QCOMPARE(pictures, 1);
        QVERIFY(coloured >= 5);
        QVERIFY(page->Editor->document()->rootFrame()->childFrames().size() == 1);
    }

    void barsFollowThePage()
    {
        TfrmMain form;
        form.show();
        // The status bar and component palette show on the welcome page and hide on the side bar
        // page. The Pages bar, made visible here, is hidden by switching away and comes back
        // neither visible nor hidden.
        TksBar *status = form.ksBarManager->BarByName("StatusBar");
        TksBar *palette = form.ksBarManager->BarByName("ComponentPalette");
        TksBar *pages = form.ksBarManager->BarByName("Pages");
        QVERIFY(status && palette && pages);
        QVERIFY(status->Visible() && palette->Visible());
        // Listed among the toolbars, but not shown.
        QVERIFY(!pages->Visible());
        QVERIFY(!pages->Hidden());
        pages->SetVisible(true);

        form.SelectFrame(IDSideBar);
        QVERIFY(!status->Visible() && !palette->Visible() && !pages->Visible());
        QVERIFY(pages->Hidden());

        form.SelectFrame(IDWelcome);
        QVERIFY(status->Visible() && palette->Visible());
        QVERIFY(!pages->Visible());
        QVERIFY(!pages->Hidden());
    }

    void aMissingDocumentFailsTheCreation()
    {
        QTemporaryDir empty;
        TfrmWelcomeToCorvane4::SetDocumentFolder(empty.path());
        QWidget parent;
        // ShowFrame must throw an EFileError whose message names the document; reaching QFAIL
        // means the page was built without it.
        try {
            FrameManager()->ShowFrame(IDWelcome, &parent);
            QFAIL("the page was created");
        } catch (const EFileError &error) {
            QVERIFY(error.Message().contains("What's New.RTF"));
        }
        // After the failure no frame is active and the welcome entry holds no frame, so the next
        // ShowFrame builds the page again.
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        QCOMPARE(FrameManager()->FindFrameInfo(IDWelcome)->Frame, nullptr);
        // Choosing the page again tries again.
        TfrmWelcomeToCorvane4::SetDocumentFolder(QString());
        FrameManager()->ShowFrame(IDWelcome, &parent);
        QVERIFY(FrameManager()->ActiveFrame());
    }
};

QTEST_MAIN(tst_TfrmWelcomeToCorvane4)
#include "tst_TfrmWelcomeToCorvane4.moc"
