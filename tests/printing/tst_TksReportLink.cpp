// Report links: the page layout and the header and footer fields, printing a rich edit to a
// PDF file with no printer installed (the file has the pages the link counts, and their text),
// page ranges, styles, the preview and device errors.

#include "printing/ksPrinting.h"
#include "richedit/RichEdit.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

namespace {

// A document of Paragraphs numbered paragraphs, a bullet list and a small table.
void Fill(TRichEdit &Edit, int Paragraphs)
{
    // The cursor starts in the empty document's only block, so the first paragraph fills that
    // block and only later ones insert a block.
    QTextCursor c(Edit.document());
    for (int i = 1; i <= Paragraphs; ++i) {
        if (i > 1)
            c.insertBlock();
        c.insertText(
            QStringLiteral("Paragraph %1 of the test document, with some words to fill the line.").arg(i));
    }
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText("A bulleted item");
    // A default block format ends the bullet list, so the table is not part of the list.
    c.insertBlock(QTextBlockFormat());
    QTextTable *table = c.insertTable(2, 2);
    // The bottom-right cell of the 2 by 2 table.
    table->cellAt(1, 1).firstCursorPosition().insertText("Cell text");
    // Moving to End leaves the table and reaches the block that follows it.
    c.movePosition(QTextCursor::End);
    c.insertText("The last line");
}

QString Run(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    // A timeout, a failed start or a non-zero exit all give an empty string, so the callers then
    // report -1 pages or find no text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString &File)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {File}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfText(const QString &File)
{
    // -layout keeps the page layout, and "-" sends the text to standard output.
    return Run("pdftotext", {"-layout", File, "-"});
}

} // namespace

class tst_TksReportLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageLayout_data();
    void pageLayout();
    void printFields_data();
    void printFields();
    void printsARichEditToPdf();
    void printsThePrintersPageRange();
    void stylesShapeThePages();
    void previewShowsThePages();
    void linksByComponentClass();
    void anUnwritableFileIsADeviceError();

private:
    // Set once in initTestCase; the PDF tests skip when either tool is missing.
    bool FHavePoppler = false;
};

void tst_TksReportLink::initTestCase()
{
    // Called before any test creates a link by name or looks up a link class.
    RegisterPrintingLinks();
    FHavePoppler = !QStandardPaths::findExecutable("pdfinfo").isEmpty()
        && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

void tst_TksReportLink::pageLayout_data()
{
    QTest::addColumn<QRectF>("page");
    QTest::addColumn<qreal>("header");
    QTest::addColumn<qreal>("footer");
    QTest::addColumn<QRectF>("body");

    // With a gap of 50, the header takes 100 + 50, so the body starts at 150. The footer takes 80
    // + 50, so the body ends at 2000 - 130 = 1870 and its height is 1720.
    QTest::newRow("header and footer")
        << QRectF(0, 0, 1000, 2000) << qreal(100) << qreal(80) << QRectF(0, 150, 1000, 1720);
    QTest::newRow("no header") << QRectF(0, 0, 1000, 2000) << qreal(0) << qreal(80)
                               << QRectF(0, 0, 1000, 1870);
    QTest::newRow("neither") << QRectF(10, 20, 1000, 2000) << qreal(0) << qreal(0)
                             << QRectF(10, 20, 1000, 2000);
    // The header and gap put the body top at 130, past the 100-high page, yet the body keeps a
    // height of 1.
    QTest::newRow("a page too small keeps a body")
        << QRectF(0, 0, 100, 100) << qreal(80) << qreal(80) << QRectF(0, 130, 100, 1);
}

void tst_TksReportLink::pageLayout()
{
    QFETCH(QRectF, page);
    QFETCH(qreal, header);
    QFETCH(qreal, footer);
    QFETCH(QRectF, body);
    const TksPageLayout layout = ComputePageLayout(page, header, footer, 50);
    QCOMPARE(layout.Body, body);
    QCOMPARE(layout.Header.height(), header);
    QCOMPARE(layout.Footer.bottom(), page.bottom());
    QCOMPARE(layout.Footer.height(), footer);
}

void tst_TksReportLink::printFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The date and time come from the default locale's short formats, so the expected text holds
    // in any locale.
    const QLocale locale;
    const QDateTime printed(QDate(2024, 3, 5), QTime(14, 30));
    const QString date = locale.toString(printed.date(), QLocale::ShortFormat);
    const QString time = locale.toString(printed.time(), QLocale::ShortFormat);
    QTest::newRow("page of pages") << "[Page # of Pages #]"
                                   << "Page 3 of 12";
    QTest::newRow("page and pages") << "[Page #]/[Pages #]"
                                    << "3/12";
    QTest::newRow("user") << "Printed By [User Name]"
                          << "Printed By someone";
    QTest::newRow("date and time") << "[Date & Time Printed]" << date + " " + time;
    QTest::newRow("date") << "on [Date Printed] at [Time Printed]"
                          << "on " + date + " at " + time;
    QTest::newRow("title") << "[Title]"
                           << "The Report";
    // Bracketed text that is not a known field is left as it is.
    QTest::newRow("no fields") << "plain [text]"
                               << "plain [text]";
}

void tst_TksReportLink::printFields()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TksPrintFieldValues values;
    values.Page = 3;
    values.Pages = 12;
    values.Printed = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    values.UserName = "someone";
    values.Title = "The Report";
    QCOMPARE(ExpandPrintFields(text, values), expected);
}

void tst_TksReportLink::printsARichEditToPdf()
{
    if (!FHavePoppler)
        QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
    TRichEdit edit;
    // 150 paragraphs give at least three pages, so the first, middle and last pages all differ.
    Fill(edit, 150);
    TksComponentPrinter printer;
    TksReportLink *link = printer.CreateLink("rlRichEdit", &TRichEdit::staticMetaObject);
    QVERIFY(link);
    link->SetComponent(&edit);
    link->SetReportTitleText(" Test Report");
    const int pages = link->PageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    link->PrintToPdf(file);
    // The PDF must hold exactly the number of pages the link counted before printing.
    QCOMPARE(PdfPages(file), pages);
    const QString text = PdfText(file);
    QVERIFY(text.contains("Test Report"));
    QVERIFY(text.contains("Paragraph 1 of the test document"));
    QVERIFY(text.contains("Paragraph 150 of the test document"));
    QVERIFY(text.contains("A bulleted item"));
    QVERIFY(text.contains("Cell text"));
    QVERIFY(text.contains("The last line"));
    // Without a style manager, the footer shows "Page n of total" on every page, from the first to
    // the last.
    QVERIFY(text.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    QVERIFY(text.contains("Printed By " + PrintingUserName()));
    // Each paragraph is printed once: none is cut between two pages and shown twice.
    QCOMPARE(text.count("Paragraph 77 of the test document"), 1);
}

void tst_TksReportLink::printsThePrintersPageRange()
{
    if (!FHavePoppler)
        QSKIP("pdfinfo (poppler-utils) is not installed");
    TRichEdit edit;
    Fill(edit, 150);
    TksComponentPrinter printer;
    TksReportLink *link = printer.CreateLink("rlRichEdit", &TRichEdit::staticMetaObject);
    link->SetComponent(&edit);
    const int pages = link->PageCount();
    QTemporaryDir dir;
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(dir.filePath("range.pdf"));
    // SetUpPrinter goes first so that the range set next is not replaced by the link's settings.
    link->SetUpPrinter(&device);
    device.setFromTo(2, 3);
    QVERIFY(link->RenderTo(&device));
    QCOMPARE(PdfPages(dir.filePath("range.pdf")), 2);
    const QString text = PdfText(dir.filePath("range.pdf"));
    // The page numbers count the whole document, not just the two pages printed.
    QVERIFY(text.contains(QStringLiteral("Page 2 of %1").arg(pages)));
    QVERIFY(!text.contains(QStringLiteral("Page 1 of %1").arg(pages)));
}

void tst_TksReportLink::stylesShapeThePages()
{
    if (!FHavePoppler)
        QSKIP("pdftotext (poppler-utils) is not installed");
    TRichEdit edit;
    Fill(edit, 150);
    TksPrintStyleManager styles;
    TksPrintStyle *standard = styles.Add("Standard");
    standard->SetFooterCenter("[Page # of Pages #]");
    TksPrintStyle *wide = styles.Add("Wide");
    // Landscape A4 with 10 mm margins is shorter, so the same text needs more pages.
    wide->SetPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    wide->SetSolidBands(true);
    wide->SetHeaderRight("[Title] banner");
    TksComponentPrinter printer;
    printer.SetStyleManager(&styles);
    TksReportLink *link = printer.CreateLink("rlRichEdit", &TRichEdit::staticMetaObject);
    link->SetComponent(&edit);
    link->SetReportTitleText("Styled");
    QCOMPARE(link->StyleNames(), QStringList({"Standard", "Wide"}));
    const int portrait = link->PageCount();
    // Changing the manager's current style changes the style the link prints with.
    styles.SetCurrentStyleIndex(1);
    QCOMPARE(link->PrintStyle(), wide);
    const int landscape = link->PageCount();
    QVERIFY2(landscape > portrait, "a landscape page holds fewer lines");
    QTemporaryDir dir;
    link->PrintToPdf(dir.filePath("wide.pdf"));
    const QString text = PdfText(dir.filePath("wide.pdf"));
    QVERIFY(text.contains("Styled banner"));
    // Wide sets no footer, so Standard's page footer must not appear.
    QVERIFY(!text.contains("Page 1 of"));
}

void tst_TksReportLink::previewShowsThePages()
{
    TRichEdit edit;
    Fill(edit, 150);
    TksComponentPrinter printer;
    TksReportLink *link = printer.CreateLink("rlRichEdit", &TRichEdit::staticMetaObject);
    link->SetComponent(&edit);
    link->SetReportTitleText(" WordPad");
    // The caller owns the returned dialog, and unique_ptr deletes it.
    std::unique_ptr<QPrintPreviewDialog> preview(link->CreatePreview());
    // The leading space of the title text is kept, so the caption reads "Print Preview - WordPad".
    QCOMPARE(preview->windowTitle(), "Print Preview - WordPad");
    preview->show();
    auto *widget = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(widget);
    // The preview widget fills its pages only after it is shown, so the count is polled until it
    // matches.
    QTRY_COMPARE(widget->pageCount(), link->PageCount());
}

void tst_TksReportLink::linksByComponentClass()
{
    TksComponentPrinter printer;
    // A rich edit is a QTextEdit; a plain widget has no link class.
    QCOMPARE(ReportLinkClassFor(&TRichEdit::staticMetaObject), &TksRichEditReportLink::staticMetaObject);
    QCOMPARE(ReportLinkClassFor(&QWidget::staticMetaObject), nullptr);
    // No link class is registered for that component class name, so no link is made.
    QCOMPARE(printer.CreateLink("rlksDBGrid", QStringLiteral("TksDBGrid")), nullptr);
    TksReportLink *link = printer.CreateLink("rlRichEdit", QStringLiteral("QTextEdit"));
    QVERIFY(link);
    // Links are found by name without regard to case.
    QCOMPARE(printer.FindLinkByName("RLRICHEDIT"), link);
    QCOMPARE(printer.LinkCount(), 1);
    QWidget notText;
    // A widget that is not a text edit is refused, and the component stays null.
    link->SetComponent(&notText);
    QCOMPARE(link->Component(), nullptr);
    printer.SetCurrentLink(link);
    QCOMPARE(printer.CurrentLink(), link);
    // Deleting a link removes it from the printer and clears the current link.
    delete link;
    QCOMPARE(printer.LinkCount(), 0);
    QCOMPARE(printer.CurrentLink(), nullptr);
}

void tst_TksReportLink::anUnwritableFileIsADeviceError()
{
    TRichEdit edit;
    Fill(edit, 3);
    TksComponentPrinter printer;
    int errors = 0;
    printer.OnPrintDeviceError = [&](QObject *Sender) {
        QCOMPARE(Sender, &printer);
        ++errors;
    };
    TksReportLink *link = printer.CreateLink("rlRichEdit", &TRichEdit::staticMetaObject);
    link->SetComponent(&edit);
    // The folder does not exist, so the PDF cannot be opened. The error is raised and
    // OnPrintDeviceError fires once, with the printer as sender.
    QVERIFY_THROWS_EXCEPTION(EksPrintingError, link->PrintToPdf("/nonexistent-folder/report.pdf"));
    QCOMPARE(errors, 1);
}

// The rich edit and the preview dialog are widgets, so a full QApplication is needed.
QTEST_MAIN(tst_TksReportLink)
#include "tst_TksReportLink.moc"
