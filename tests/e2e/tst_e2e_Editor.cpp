// A user writes in the text editor: starts a new document, types, formats a word from the
// Format bar, saves the document under a name of their own, starts another and opens the saved
// one again, on the real window system, through the real file dialogs.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "examples/EditorExample.h"
#include "richedit/RichEdit.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

namespace {

// Where a bar shows the item, in global coordinates; an empty rectangle when it does not.
QRect ItemOnBar(TfrmMain *Form, const QString &Bar, const QString &Item)
{
    TksBar *bar = Form->ksBarManager->BarByName(Bar);
    auto *control = bar ? dynamic_cast<QWidget *>(bar->Control()) : nullptr;
    if (!control || !control->isVisible())
        return {};
    for (TksBarItemLink *link : bar->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->objectName() == Item)
            return QRect(control->mapToGlobal(link->ItemRect.topLeft()), link->ItemRect.size());
    return {};
}

// Once a file dialog is up (in the modal loop the click started), types the file's full name
// into it and presses Enter.
void AnswerFileDialog(const QString &FileName, bool *Answered)
{
    auto *timer = new QTimer;
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [timer, FileName, Answered] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        e2e::Settle(200);
        e2e::Key(Qt::Key_A, Qt::ControlModifier);
        e2e::Type(FileName);
        e2e::Key(Qt::Key_Return);
        *Answered = true;
    });
    timer->start();
}

bool BoldAt(TRichEdit *Editor, int Pos)
{
    QTextCursor c(Editor->document());
    c.setPosition(Pos + 1);
    return c.charFormat().fontWeight() >= QFont::Bold;
}

// The global point a little right of the caret position Pos: a click there puts the caret at Pos.
QPoint AtPosition(TRichEdit *Editor, int Pos)
{
    QTextCursor c(Editor->document());
    c.setPosition(Pos);
    const QRect r = Editor->cursorRect(c);
    return Editor->viewport()->mapToGlobal(QPoint(r.left() + 2, r.center().y()));
}

} // namespace

class tst_e2e_Editor : public QObject
{
    Q_OBJECT

private slots:
    void writeFormatSaveAndReopen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("letter.rtf");
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        demo.Form()->SelectFrame(IDEditorExample);
        auto *page = qobject_cast<TfrmEditorExample *>(FrameManager()->ActiveFrame());
        QVERIFY(page);
        TRichEdit *editor = page->Editor;

        // New: the welcome document is not modified, so no question.
        QRect button;
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Standard", "biFileNew")).isValid());
        e2e::Click(button.center());
        QTRY_COMPARE(editor->Text(), QString());
        QCOMPARE(page->FileName(), QString("Document1.rtf"));

        // Type, select the last word with the keyboard, make it bold and centre the paragraph.
        e2e::Click(e2e::GlobalCenter(editor));
        e2e::Type("Hello world");
        QTRY_COMPARE(editor->Text(), QString("Hello world"));
        for (int i = 0; i < 5; ++i)
            e2e::Key(Qt::Key_Left, Qt::ShiftModifier);
        QTRY_COMPARE(editor->SelText(), QString("world"));
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Format", "biFormatFontBold")).isValid());
        e2e::Click(button.center());
        QTRY_VERIFY(BoldAt(editor, 6));
        QVERIFY(!BoldAt(editor, 0));
        QVERIFY(static_cast<TksBarButton *>(demo.Form()->FindItem("biFormatFontBold"))->Down());
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Format", "biFormatAlignCenter")).isValid());
        e2e::Click(button.center());
        QTRY_VERIFY(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(editor->Modified());

        // Save: an untitled document asks for a name in the save dialog.
        bool answered = false;
        AnswerFileDialog(file, &answered);
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Standard", "biFileSave")).isValid());
        e2e::Click(button.center());
        QTRY_VERIFY(answered);
        QTRY_COMPARE(page->FileName(), file);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!editor->Modified());
        QCOMPARE(demo.Form()->windowTitle(), "Corvane Features Demo - " + file);

        // Another new document, then the saved one opened again through the open dialog.
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Standard", "biFileNew")).isValid());
        e2e::Click(button.center());
        QTRY_COMPARE(editor->Text(), QString());
        answered = false;
        AnswerFileDialog(file, &answered);
        QTRY_VERIFY((button = ItemOnBar(demo.Form(), "Standard", "biFileOpen")).isValid());
        e2e::Click(button.center());
        QTRY_VERIFY(answered);
        QTRY_COMPARE(editor->Text(), QString("Hello world"));
        QCOMPARE(page->FileName(), file);
        QVERIFY(BoldAt(editor, 6));
        QVERIFY(!BoldAt(editor, 4));
        QVERIFY(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(!editor->Modified());

        // The Format bar follows the caret as the mouse moves it: into the plain word, then into
        // the bold one. Showing the state changes nothing in the document.
        auto *bold = static_cast<TksBarButton *>(demo.Form()->FindItem("biFormatFontBold"));
        auto *center = static_cast<TksBarButton *>(demo.Form()->FindItem("biFormatAlignCenter"));
        auto *fontName = qobject_cast<TksBarWindowItem *>(demo.Form()->FindItem("biFormatFontName"));
        TksBarItem *position = demo.Form()->FindItem("biStatusDocumentPosition");
        const QByteArray saved = editor->SaveToBytes();
        e2e::Click(AtPosition(editor, 2));
        QTRY_COMPARE(editor->SelStart(), 2);
        QTRY_VERIFY(!bold->Down());
        QVERIFY(center->Down());
        QCOMPARE(fontName->Text(), editor->SelAttributes()->Name());
        QVERIFY(!fontName->Text().isEmpty());
        QVERIFY2(position->Caption().startsWith("Line:    1  Col:    3"), qPrintable(position->Caption()));
        e2e::Click(AtPosition(editor, 8));
        QTRY_COMPARE(editor->SelStart(), 8);
        QTRY_VERIFY(bold->Down());
        QVERIFY(position->Caption().startsWith("Line:    1  Col:    9"));
        QVERIFY(!editor->Modified());
        QCOMPARE(editor->SaveToBytes(), saved);
    }
};

CORVANE_E2E_MAIN(tst_e2e_Editor)
#include "tst_e2e_Editor.moc"
