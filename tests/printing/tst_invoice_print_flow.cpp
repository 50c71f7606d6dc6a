// The print flows: each print gets its own report form and preview, shows the
// invoice it was started for, and stops with the error box (no preview) when the
// invoice is gone or the logo cannot be read.

#include "data/app_settings.h"
#include "invoice_fixture.h"
#include "platform/report/document_output.h"
#include "platform/report/print_preview_window.h"
#include "printing/invoice_print_flow.h"
#include "printing/invoice_report.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QtTest>

namespace {

// What a preview showed: the invoice number and the contact on its first page.
QString shown(report::PrintPreviewWindow* preview, const QString& element)
{
    // A preview holds its document as the platform's base type. The cast holds only because every
    // preview in these tests comes from the print flow, which builds an InvoiceDocument.
    auto& form = static_cast<InvoiceDocument&>(preview->document());
    // Only the first page of the banded report is searched. An element that appears only on a
    // later page reads as absent here.
    const report::PlacedItem* item = testing::itemNamed(form.bandedReport.pages().first(), element);
    return item ? item->text : QStringLiteral("<none>");
}

} // namespace

class TestInvoicePrintFlow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new fixture for each test function, so every test starts from the same two invoices
        // and nothing else.
        m_fixture = std::make_unique<testing::InvoiceFixture>();
        // The last argument is 2 here and 1 for the second invoice. The first preview's
        // expectedLineCount is later checked to be 2 for this number.
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 2);
        m_fixture->addInvoice("INV-0000002", "CUS-0000002", 1);
        // The tables are opened after both rows are added, so the datasets see both invoices.
        m_fixture->openTables();
        // The seller a tax invoice names: the built-in samples are no company's data.
        g_settings.company_name = QStringLiteral("บริษัท บริมเวล จำกัด");
        // With both the company name and the tax id filled, the seller check passes in every test
        // except the one that blanks them on purpose.
        g_settings.tax_id = QStringLiteral("0105559876543");
        // The test object lives across test functions, so previews recorded by an earlier test are
        // dropped here.
        m_previews.clear();
        // The fixture calls this hook where the flow would show a window and wait for it.
        // Returning from the hook stands for the user closing the preview.
        m_fixture->messages.onShowAndWait = [this](QWidget* window) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
            // QVERIFY inside the lambda returns only from the lambda; QtTest still records the
            // failure for the running test.
            QVERIFY(preview);
            QVERIFY(preview->windowModality() == Qt::NonModal);
            // Each preview is held through a QPointer, which reads null once the preview is
            // destroyed. The tests use that to check that a print's window and report form are
            // gone.
            m_previews.append(preview);
            if (m_whilePreviewOpen) {
                // std::exchange clears the action before it runs. A print started from inside the
                // action then finds no action, and its preview closes at once, so the action runs
                // for the first preview only.
                auto action = std::exchange(m_whilePreviewOpen, nullptr);
                action(preview);
            }
        };
    }
    void cleanup() { m_fixture.reset(); }

    // The datasets' cursors are moved to the last rows first, so the checks below show that
    // printing by number moved both datasets to the named invoice and to that invoice's customer.
    void theMainWindowFlowPrintsTheNamedInvoice()
    {
        testData().invoices->last();
        testData().customers->last();
        printing::printInvoice(testData(), "INV-0000001", nullptr);
        // On failure, QVERIFY2 prints every message text that was shown.
        QVERIFY2(m_fixture->messages.texts().isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
        QCOMPARE(m_previews.size(), 1);
        // The preview and its report form are gone once the preview was closed.
        QVERIFY(m_previews.first().isNull());
        // The invoice and its customer stay current.
        QCOMPARE(testData().invoices->asString("invoice_id"), QStringLiteral("INV-0000001"));
        QCOMPARE(testData().customers->asString("customer_id"), QStringLiteral("CUS-0000001"));
    }

    void aTaxInvoiceWithoutItsSellerIsNotPrinted_data()
    {
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<QString>("taxId");
        QTest::addColumn<QString>("said");

        // This is the shared middle of each expected text. Each row adds which field or fields are
        // missing and "it" or "them".
        const QString where = " not entered in the settings (Settings..., tab \"Company\"). A tax invoice "
                              "cannot be printed without ";
        QTest::newRow("no company name")
            << ""
            << "0105559876543"
            << "The company's \"Company Name\" is" + where + "it; nothing was printed.";
        // A tax id of a single blank counts as missing, just like the empty company name in the
        // row above.
        QTest::newRow("no TAX ID") << "Acme"
                                   << " "
                                   << "The company's \"TAX ID\" is" + where + "it; nothing was printed.";
        // A first run that was cancelled prints with the built-in texts, which are only samples.
        QTest::newRow("the built-in samples")
            << "Your Company Name"
            << "Your TAX ID"
            << "The company's \"Company Name\" and \"TAX ID\" are" + where + "them; nothing was printed.";
    }

    void aTaxInvoiceWithoutItsSellerIsNotPrinted()
    {
        QFETCH(QString, companyName);
        QFETCH(QString, taxId);
        QFETCH(QString, said);
        g_settings.company_name = companyName;
        g_settings.tax_id = taxId;
        // Both entry points are tried under the same settings: by number, as from the browser, and
        // for the invoice being edited. Each must refuse with the same text.
        printing::printInvoice(testData(), "INV-0000001", nullptr);
        // printCurrentInvoice prints the invoice in edit, so the dataset is put into edit first.
        // The edit is cancelled afterwards so nothing is stored.
        testData().invoices->edit();
        printing::printCurrentInvoice(testData(), nullptr);
        testData().invoices->cancel();
        // The same message twice: once from each flow, in the order they ran.
        QCOMPARE(m_fixture->messages.texts("error"), QStringList({said, said}));
        QVERIFY(m_previews.isEmpty());
    }

    void nothingToPrint_data()
    {
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("error"); // the start of the error box's text; empty: no message

        QTest::newRow("no invoice row in the browser") << ""
                                                       << ""
                                                       << "";
        QTest::newRow("invoice gone") << "INV-0000009"
                                      << ""
                                      << "Invoice INV-0000009 no longer exists";
        QTest::newRow("unreadable logo") << "INV-0000001"
                                         << "logo.bmp"
                                         << "Cannot load the picture";
    }

    void nothingToPrint()
    {
        QFETCH(QString, invoiceId);
        QFETCH(QString, logo);
        QFETCH(QString, error);
        // Only the logo row writes a file. The other rows keep the fixture's logo setting.
        if (!logo.isEmpty()) {
            QFile file(m_fixture->db.folder() + "/" + logo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file has a .bmp name but holds only a few bytes of text, so loading it as a
            // picture fails.
            file.write("BM damaged");
            g_settings.invoice_logo = file.fileName();
        }
        // An invoice is made current first, so the empty-number row shows that an empty id prints
        // nothing even while a row is current.
        testData().invoices->first();
        printing::printInvoice(testData(), invoiceId, nullptr);
        QCOMPARE(m_previews.size(), 0);
        const QStringList errors = m_fixture->messages.texts(QStringLiteral("error"));
        // An error row expects exactly one error box. The empty-number row expects no error box at
        // all.
        QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
        // The total count equals the error count, so no box of another kind appeared.
        QCOMPARE(m_fixture->messages.texts().size(), errors.size());
    }

    void aSecondPrintGetsItsOwnPreviewAndTheFirstStillPrintsItsInvoice()
    {
        // This runs while the first preview is open. A second print is started from here, before
        // the first print's wait returns.
        m_whilePreviewOpen = [this](report::PrintPreviewWindow* first) {
            QCOMPARE(shown(first, "invoice_id"), QStringLiteral("INV-0000001"));
            printing::printInvoice(testData(), "INV-0000002", nullptr);
            QCOMPARE(m_previews.size(), 2);
            // The second print's hook found no action left, so its preview closed before
            // printInvoice returned. The first preview is still held open by this action.
            QVERIFY(m_previews[1].isNull()); // the second closed, the first is still open
            QVERIFY(!m_previews[0].isNull());
            // The second print moved the invoice cursor, yet the checks below show that the first
            // preview keeps its own invoice.
            QCOMPARE(testData().invoices->asString("invoice_id"), QStringLiteral("INV-0000002"));
            // Printing from the first preview lays it out again: still its own invoice.
            const QString pdf = m_fixture->db.folder() + "/again.pdf";
            // Exporting lays out the first preview's document again, after the dataset has moved
            // to the other invoice.
            report::exportPdf(first->document(), pdf);
            QCOMPARE(shown(first, "invoice_id"), QStringLiteral("INV-0000001"));
            QCOMPARE(shown(first, "customer_name"), QStringLiteral("Siam Office Solutions"));
            // Two is the line count the fixture gave INV-0000001 in init.
            QCOMPARE(static_cast<InvoiceDocument&>(first->document()).expectedLineCount, 2);
        };
        printing::printInvoice(testData(), "INV-0000001", nullptr);
        QVERIFY2(m_fixture->messages.texts().isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
        // Two previews: the first one, and the one started inside its hook.
        QCOMPARE(m_previews.size(), 2);
    }

    void theEditorFlowShowsUnsavedHeaderChanges()
    {
        // locate returns false when the number is absent, which would make the rest of the test
        // meaningless.
        QVERIFY(testData().invoices->locate("invoice_id", "INV-0000002"));
        testData().invoices->edit();
        // This header change stays in the edit buffer and is never posted.
        testData().invoices->setValue("contact_name", "Khun Malee");
        m_whilePreviewOpen = [](report::PrintPreviewWindow* preview) {
            QCOMPARE(shown(preview, "contact_name"), QStringLiteral("Khun Malee"));
            QCOMPARE(shown(preview, "customer_name"), QStringLiteral("ร้านสมใจ"));
        };
        // The editor flow takes the header from the dataset as it is being edited, so the preview
        // shows the unposted contact.
        printing::printCurrentInvoice(testData(), nullptr);
        QCOMPARE(m_previews.size(), 1);
        // Printing stores nothing and leaves the edit as it was.
        QVERIFY(testData().invoices->isEditing());
        // The stored row still holds the contact from before the edit.
        QCOMPARE(testing::rowsOf("SELECT contact_name FROM tinvoice_master WHERE invoice_id = 'INV-0000002'"),
                 QStringList({"Somchai"}));
    }

    void aNewInvoiceWithoutTotalsPrintsWithoutWords()
    {
        // insert gives the new row an invoice number at once, which is checked below. No lines are
        // added, so there are no totals.
        testData().invoices->insert();
        testData().invoices->setValue("customer_id", "CUS-0000002");
        const QString number = testData().invoices->asString("invoice_id");
        QVERIFY(!number.isEmpty());
        m_whilePreviewOpen = [&](report::PrintPreviewWindow* preview) {
            QCOMPARE(shown(preview, "invoice_id"), number);
            QCOMPARE(shown(preview, "customer_name"), QStringLiteral("ร้านสมใจ"));
            QCOMPARE(shown(preview, "total_invoice"), QString());
            QCOMPARE(shown(preview, "amountInWordsText"), QString());
            // An invoice without lines fits on one page.
            QCOMPARE(preview->pageCount(), 1);
        };
        printing::printCurrentInvoice(testData(), nullptr);
        QVERIFY2(m_fixture->messages.texts().isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
        QCOMPARE(m_previews.size(), 1);
        // Printing neither posts nor cancels the pending insert.
        QCOMPARE(testData().invoices->state(), db::DataSetState::Insert);
    }

    // Original and copy in one go, chosen in the preview with the keyboard and
    // offered again at the next print; Export PDF offers the invoice number.
    void theOriginalAndACopyInOneGo()
    {
        m_whilePreviewOpen = [this](report::PrintPreviewWindow* preview) {
            auto* copies = preview->findChild<QComboBox*>("copiesChoice");
            QVERIFY(copies);
            QCOMPARE(copies->currentText(), QStringLiteral("Original"));
            QCOMPARE(preview->pageCount(), 1);
            copies->setFocus();
            // Key_End on a focused combo box selects its last item. The preview then lays out one
            // page for each copy.
            QTest::keyClick(copies, Qt::Key_End); // the last choice: "Original and copy"
            QCOMPARE(copies->currentText(), QStringLiteral("Original and copy"));
            QCOMPARE(preview->pageCount(), 2);
            auto& form = static_cast<InvoiceDocument&>(preview->document());
            QCOMPARE(testing::itemNamed(form.pages()[0], "copyMarkText")->text,
                     QStringLiteral("ต้นฉบับ / Original"));
            QCOMPARE(testing::itemNamed(form.pages()[1], "copyMarkText")->text,
                     QStringLiteral("สำเนา / Copy"));
            // The copy page repeats the same invoice.
            QCOMPARE(testing::itemNamed(form.pages()[1], "invoice_id")->text, QStringLiteral("INV-0000001"));

            const QString pdf = m_fixture->db.folder() + "/both.pdf";
            // The fixture's save dialog answers with this queued path instead of asking.
            m_fixture->messages.fileNames << pdf;
            preview->exportPdfWithDialog();
            // The fixture records the name each save dialog offered: the invoice number plus
            // ".pdf".
            QCOMPARE(m_fixture->messages.suggestedNames, QStringList{"INV-0000001.pdf"});
            QVERIFY(QFile::exists(pdf));
        };
        printing::printInvoice(testData(), "INV-0000001", nullptr);
        QVERIFY2(m_fixture->messages.texts().isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
        // The next print offers the same choice.
        m_whilePreviewOpen = [](report::PrintPreviewWindow* preview) {
            QCOMPARE(preview->findChild<QComboBox*>("copiesChoice")->currentText(),
                     QStringLiteral("Original and copy"));
            QCOMPARE(preview->pageCount(), 2);
            // Back to the original only, for the tests that follow.
            QTest::keyClick(preview->findChild<QComboBox*>("copiesChoice"), Qt::Key_Home);
            QCOMPARE(preview->pageCount(), 1);
        };
        printing::printInvoice(testData(), "INV-0000002", nullptr);
        // Two previews in total: one for each print, each closed when its hook returned.
        QCOMPARE(m_previews.size(), 2);
    }

private:
    std::unique_ptr<testing::InvoiceFixture> m_fixture;
    // Entries turn null when their preview is destroyed. That is how tests tell a closed preview
    // from an open one.
    QList<QPointer<report::PrintPreviewWindow>> m_previews;
    // A one-shot action, set by a test before it prints and cleared by the hook just before it
    // runs.
    std::function<void(report::PrintPreviewWindow*)> m_whilePreviewOpen;
};

QTEST_MAIN(TestInvoicePrintFlow)
#include "tst_invoice_print_flow.moc"
