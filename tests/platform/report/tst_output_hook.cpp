// A document hears when it leaves the program: once per print confirmed and PDF
// written, never for a preview, a cancelled file chooser or a rejected print
// dialog; and a document that refuses to leave is neither printed nor written.

#include "platform/db/errors.h"
#include "platform/report/paged_document.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A one-page A4 document whose beforeOutput either counts an output into the test's counter or
// throws a DbError. Each row can then see how many outputs were heard and whether a refusal held
// the output back.
class CountedOutput : public report::PagedDocument
{
public:
    // The counter is borrowed. It points at a local of the test that is declared before the
    // preview owning this document, so it outlives that preview.
    CountedOutput(int* outputs, bool refuse) : m_outputs(outputs), m_refuse(refuse) {}
    QString title() const override { return QStringLiteral("Counted"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
    void generate() override {}
    int pageCount() const override { return 1; }
    void paintPage(int, QPainter& painter) const override { painter.drawText(QPointF(96, 96), "Page"); }
    void beforeOutput() override
    {
        // The refusal throws before the count grows, which is why the refused rows expect zero
        // outputs heard as well as no file.
        if (m_refuse)
            throw db::DbError(QStringLiteral("This document may not leave."));
        ++*m_outputs;
    }

private:
    int* m_outputs;
    bool m_refuse;
};

} // namespace

class TestOutputHook : public QObject
{
    Q_OBJECT

private slots:
    void eachOutputIsHeardOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answered"); // a file named, the print dialog confirmed
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<bool>("written");
        // Both actions end in the same file: the export writes to the queued name, and an accepted
        // print dialog is pointed at that name. So `written` is checked the same way for every
        // row.
        QTest::newRow("a PDF written") << "actExportPdf" << true << false << 1 << true;
        QTest::newRow("no file named: nothing leaves") << "actExportPdf" << false << false << 0 << false;
        QTest::newRow("a PDF refused: no file") << "actExportPdf" << true << true << 0 << false;
        QTest::newRow("a print confirmed") << "actPrint" << true << false << 1 << true;
        QTest::newRow("the print dialog rejected") << "actPrint" << false << false << 0 << false;
        QTest::newRow("a print refused: nothing printed") << "actPrint" << true << true << 0 << false;
    }
    void eachOutputIsHeardOnce()
    {
        QFETCH(QString, action);
        QFETCH(bool, answered);
        QFETCH(bool, refuse);
        QFETCH(int, outputs);
        QFETCH(bool, written);
        testing::ScriptedMessages messages;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        // A row that does not answer queues no name, which the scripted chooser treats as a
        // cancel, as the "no file named" row expects.
        if (answered)
            messages.fileNames << path;
        // Every modal dialog goes through this handler instead of being shown. Only a print dialog
        // in an answered row is accepted, after its printer is set to write a PDF at the test
        // path; anything else is rejected.
        messages.onModal = [&](QDialog* dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(dialog);
            if (!printDialog || !answered)
                return int(QDialog::Rejected);
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(path);
            return int(QDialog::Accepted);
        };
        int heard = 0;
        report::PrintPreviewWindow preview(std::make_unique<CountedOutput>(&heard, refuse));
        QCOMPARE(heard, 0); // the preview itself is no output
        // The action is found by its object name, so each row's action string must match the name
        // the preview gives it.
        preview.findChild<QAction*>(action)->trigger();
        QCOMPARE(heard, outputs);
        QCOMPARE(QFile::exists(path), written);
        // A refused output must report the DbError's text as the one error message; any other row
        // must report no error at all.
        QCOMPARE(messages.texts("error"),
                 refuse ? QStringList{"This document may not leave."} : QStringList{});
    }
};

QTEST_MAIN(TestOutputHook)
#include "tst_output_hook.moc"
