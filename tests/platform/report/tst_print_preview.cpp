// The print preview and the document outputs: what the preview shows, prints and
// exports is the same set of pages, and every print lays the document out again.

#include "platform/report/document_output.h"
#include "platform/report/paged_document.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A document of numbered pages; counts how often it was laid out.
class NumberedPages : public report::PagedDocument
{
public:
    // The counter is borrowed from the test and bumped on each layout. The page count is fixed, so
    // laying out again changes nothing but the count.
    explicit NumberedPages(int pages, int* generations) : m_pages(pages), m_generations(generations) {}

    QString title() const override { return QStringLiteral("Numbered pages"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
    void generate() override { ++*m_generations; }
    int pageCount() const override { return m_pages; }
    // pageIndex is zero-based while the painted label is one-based, so index 0 paints "Page 1".
    void paintPage(int pageIndex, QPainter& painter) const override
    {
        // One inch in from the paper's corner, in report units.
        painter.drawText(QPointF(96, 96), QStringLiteral("Page %1").arg(pageIndex + 1));
    }

private:
    int m_pages;
    int* m_generations;
};

// Runs pdftotext with "-layout", writing to standard output ("-"). waitForFinished without an
// argument waits at most 30 seconds, and a tool that never ran gives empty text, which fails the
// checks that follow.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Tests call this only after checking the file itself, so a missing tool skips the text checks but
// not the file checks.
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void thePreviewPagesThroughItsDocument()
    {
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(3, &generations));
        // Making the window lays the document out once, before any command is triggered.
        QCOMPARE(generations, 1);
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
        QCOMPARE(preview.currentPage(), 2);
        preview.findChild<QAction*>(QStringLiteral("actLastPage"))->trigger();
        QCOMPARE(preview.currentPage(), 3);
        // 99 is past the last of three pages, and the test expects the current page to stay at 3.
        preview.showPage(99);
        QCOMPARE(preview.currentPage(), 3);
        preview.findChild<QAction*>(QStringLiteral("actFirstPage"))->trigger();
        QCOMPARE(preview.currentPage(), 1);
        // Zooming does not lay the document out again.
        preview.zoomPercent(150);
        preview.zoomPageWidth();
        preview.zoomWholePage();
        QCOMPARE(generations, 1);
    }

    void exportWritesEveryPageAndGeneratesAgain()
    {
        testing::ScriptedMessages messages;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages")); // ".pdf" is added
        messages.fileNames << path;
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(2, &generations));
        preview.findChild<QAction*>(QStringLiteral("actExportPdf"))->trigger();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
        // One layout for the preview plus one more for the export gives 2.
        QCOMPARE(generations, 2);
        QVERIFY(QFile::exists(path + ".pdf"));
        if (!havePdfToText())
            QSKIP("pdftotext is not installed");
        const QString text = pdfText(path + ".pdf");
        QVERIFY2(text.contains("Page 1") && text.contains("Page 2"), qPrintable(text));
        // pdftotext ends every page with a form feed, so two form feeds mean exactly two pages
        // were written.
        QCOMPARE(text.count(QChar('\f')), 2);
    }

    void aCancelledExportWritesNothing()
    {
        testing::ScriptedMessages messages; // no file name: the chooser is cancelled
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(1, &generations));
        preview.exportPdfWithDialog();
        // A cancelled chooser lays nothing out again: the count stays at the preview's 1, and no
        // message appears.
        QCOMPARE(generations, 1);
        QVERIFY(messages.texts().isEmpty());
    }

    void anUnwritableExportSaysSoAndLeavesNoFile()
    {
        testing::ScriptedMessages messages;
        // The folder does not exist, so the file cannot be opened for writing.
        messages.fileNames << QStringLiteral("/nonexistent-folder/out.pdf");
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(1, &generations));
        preview.findChild<QAction*>(QStringLiteral("actExportPdf"))->trigger();
        QCOMPARE(messages.texts(QStringLiteral("error")).size(), 1);
        // The single error must name the path that could not be written.
        QVERIFY(messages.texts(QStringLiteral("error")).first().contains("/nonexistent-folder/out.pdf"));
        QVERIFY(!QFile::exists(QStringLiteral("/nonexistent-folder/out.pdf")));
    }

    void printingHonoursThePageRangeAndGeneratesAgain()
    {
        testing::ScriptedMessages messages;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        messages.onModal = [&](QDialog* dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(dialog);
            if (!printDialog)
                return int(QDialog::Rejected);
            QPrinter* printer = printDialog->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            // QPrinter page numbers start at 1, so 2 to 3 asks for the two middle pages of four.
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(2, 3);
            return int(QDialog::Accepted);
        };
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(4, &generations));
        preview.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
        // The preview's layout plus one more for the print gives 2.
        QCOMPARE(generations, 2);
        if (!havePdfToText())
            QSKIP("pdftotext is not installed");
        const QString text = pdfText(path);
        // Both ends of the range are checked: pages 1 and 4 are absent, pages 2 and 3 present.
        QVERIFY2(!text.contains("Page 1") && text.contains("Page 2") && text.contains("Page 3") &&
                     !text.contains("Page 4"),
                 qPrintable(text));
    }

    void aRejectedPrintDialogPrintsNothing()
    {
        testing::ScriptedMessages messages; // the print dialog is rejected
        int generations = 0;
        report::PrintPreviewWindow preview(std::make_unique<NumberedPages>(1, &generations));
        preview.printWithDialog();
        // The count stays at the preview's single layout, because a rejected dialog lays nothing
        // out again.
        QCOMPARE(generations, 1);
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
