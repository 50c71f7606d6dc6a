// The life of a tax invoice as a person lives it in the windows: written as a draft, issued by
// its first PDF, then kept (read-only, never deleted), cancelled with a reason, cancelled and
// replaced, and put right after the sale by credit and debit notes written in the same editor.
// Every case ends by reading the documents and their lines back from the database.

#include "app/main_window.h"
#include "data/data_module.h"
#include "data/server_database.h"
#include "invoice/invoice_window.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/print_preview_window.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using testing::rowsOf;

namespace {

// An invoice of 1,400.00 before VAT (a chair of 1,000.00 with 7% VAT, two bags of rice
// without) and 70.00 VAT, still a draft.
const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, tax_id, format_price, format_qty, format_date, vat_rate, "
    "invoice_prefix, startinvoice_no, customer_prefix, startcustomer_no, product_prefix, startproduct_no, "
    "creditnote_prefix, startcreditnote_no, debitnote_prefix, startdebitnote_no) VALUES ('Test Co', "
    "'0105559876543', '#,##0.00', '#0', 'dd/mm/yyyy', 7, 'INV-', '0000001', 'CUS-', '0000001', 'PRD-', "
    "'0000001', 'CN-', '0000001', 'DN-', '0000001')",
    "INSERT INTO tcustomer (customer_id, customer_name, customer_person, customer_discount, "
    "customer_payment) "
    "VALUES ('CUS-0000002', 'Baimai Shop', 'Malee', 0, 'CASH')",
    "INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, product_price, product_uom, "
    "product_taxable) VALUES ('PRD-0000001', 'Teak chair', '', 600, 1000, 'piece', TRUE), "
    "('PRD-0000002', 'Rice 5 kg', '', 150, 200, 'bag', FALSE)",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, method_shipping, "
    "method_payment, total_before_discount, total_discount, total_after_discount, total_shipping, "
    "total_tax, total_invoice, contact_name) VALUES ('INV-0000001', '2024-03-01', '2024-03-31', "
    "'CUS-0000002', 'TRUCK', 'CASH', 1400, 0, 1400, 0, 70, 1470, 'Malee')",
    "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
    "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_uom, "
    "item_total, item_discountpercent) VALUES "
    "('PRD-0000001', 'INV-0000001', 'Teak chair', 1, 1000, 0, 1000, 1000, 0, TRUE, 70, 'piece', 1070, 0), "
    "('PRD-0000002', 'INV-0000001', 'Rice 5 kg', 2, 200, 0, 200, 400, 0, FALSE, 0, 'bag', 400, 0)",
};

// Every document as stored: what it is, where it stands and what it refers to.
const char* const kDocuments =
    "SELECT invoice_id, doc_type, doc_state, customer_id, total_invoice, total_tax, "
    "coalesce(cancel_reason, ''), coalesce(replaces_invoice_id, ''), coalesce(ref_invoice_id, ''), "
    "coalesce(ref_original_value, -1), coalesce(ref_correct_value, -1), coalesce(note_reason, ''), "
    "CASE WHEN issued_at IS NULL THEN 'never issued' ELSE 'issued at' END, "
    "CASE WHEN cancelled_at IS NULL THEN '' ELSE 'cancelled at' END "
    "FROM tinvoice_master ORDER BY invoice_id";
const char* const kLines =
    "SELECT invoice_id, item_id, item_qty, item_total, item_vatamt FROM tinvoice_detail "
    "ORDER BY invoice_id, item_id";

const QString kInvoiceLines[] = {"INV-0000001|PRD-0000001|1|1070|70", "INV-0000001|PRD-0000002|2|400|0"};

// In a run on the server the file names the server, and the program works there.
void linkToServerInServerRuns(const QString& path)
{
    const QString server = testing::connectionStringFor(path, QString());
    if (!server.isEmpty())
        data::writeServerLink(path, server.mid(data::serverConnectionString(QString()).size()));
}

bool waitUntilActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::MouseFocusReason);
    button->click();
}

QString labelText(QWidget* parent, const char* name)
{
    auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class TestTaxDocumentWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void draftIsIssuedByItsPdfThenKeptAndCancelled();
    void cancelAndReplaceOpensTheNewDraft();
    void creditAndDebitNotesAgainstTheInvoice();
    void creditNoteAboveTheValueLeftIsRefused();
    void refusedBeforeAnythingIsAsked_data();
    void refusedBeforeAnythingIsAsked();
    void emptyReasonIsRefused_data();
    void emptyReasonIsRefused();
    void browserShowsTypeAndStateAndCountsOnlySales();
    void theEditorOfAnIssuedInvoiceCancelsAndAdjustsIt();

private:
    void focusInvoice(const QString& invoiceId);
    void trigger(const QString& actionName);
    // Prints the focused invoice from the browser and writes its PDF, as a person does in the preview.
    void exportFocusedInvoice();
    void setDocumentState(const QString& id, const QString& state);
    // The modal windows, each answered by its own script: the reason dialog, the editor and
    // the editor's line dialog.
    void onWindows(std::function<void(QDialog*)> reason, std::function<void(QDialog*)> editor = {},
                   std::function<void(QDialog*)> line = {});

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_modalsShown;
};

void TestTaxDocumentWindows::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestTaxDocumentWindows::init()
{
    m_db = std::make_unique<testing::TempDatabase>();
    m_messages = std::make_unique<testing::ScriptedMessages>();
    m_modalsShown.clear();
    m_db->exec(kFixture);
    linkToServerInServerRuns(m_db->path());
    m_window = testing::startProgram(m_db->folder(), m_module);
    QVERIFY(m_window->startupSucceeded());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(testData().lineSummary->isOpen());
}

void TestTaxDocumentWindows::cleanup()
{
    m_window.reset();
    m_module.reset();
    m_messages.reset();
    m_db.reset();
}

void TestTaxDocumentWindows::focusInvoice(const QString& invoiceId)
{
    grid::DataGrid* grid = m_window->invoiceGrid();
    const grid::GridModel* model = grid->model();
    int group = -1;
    for (int g = 0; g < model->groupCount(); ++g)
        if (model->groupKey(g) == invoiceId)
            group = g;
    QVERIFY2(group >= 0, qPrintable(invoiceId));
    // Back at the browser after the windows it opened, as a person is.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(model->groupIndex(group));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), invoiceId);
}

void TestTaxDocumentWindows::trigger(const QString& actionName)
{
    auto* action = m_window->findChild<QAction*>(actionName);
    QVERIFY2(action, qPrintable(actionName));
    action->trigger();
}

void TestTaxDocumentWindows::exportFocusedInvoice()
{
    const QString pdf = m_db->folder() + QStringLiteral("/printed.pdf");
    QFile::remove(pdf);
    m_messages->fileNames << pdf;
    m_messages->onShowAndWait = [](QWidget* window) {
        auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
        QVERIFY(preview);
        preview->findChild<QAction*>("actExportPdf")->trigger();
    };
    trigger("printInvoiceAction");
    m_messages->onShowAndWait = {};
    QVERIFY2(QFile::exists(pdf), qPrintable(m_messages->texts().join('\n')));
}

void TestTaxDocumentWindows::setDocumentState(const QString& id, const QString& state)
{
    m_db->exec({QStringLiteral("UPDATE tinvoice_master SET doc_state = '%1', issued_at = CASE WHEN '%1' = "
                               "'draft' THEN NULL ELSE '2024-03-02T10:00:00Z' END, issued_total = CASE WHEN "
                               "'%1' = 'draft' THEN NULL ELSE total_invoice END WHERE invoice_id = '%2'")
                    .arg(state, id)});
    m_window->refreshInvoiceGrid();
}

void TestTaxDocumentWindows::onWindows(std::function<void(QDialog*)> reason,
                                       std::function<void(QDialog*)> editor,
                                       std::function<void(QDialog*)> line)
{
    m_modalsShown.clear();
    m_messages->onModal = [=, this](QDialog* dialog) {
        m_modalsShown << dialog->objectName();
        const auto& script = dialog->objectName() == QLatin1String("DocumentReasonDialog") ? reason
                             : dialog->objectName() == QLatin1String("InvoiceWindow")      ? editor
                             : dialog->objectName() == QLatin1String("InvoiceLineDialog")  ? line
                                                                                           : nullptr;
        if (!script || !waitUntilActive(dialog)) {
            dialog->reject();
            return int(QDialog::Rejected);
        }
        script(dialog);
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    };
}

namespace {

// Types the reason as a person does and presses Return (OK is the default button).
std::function<void(QDialog*)> giveReason(const QString& reason)
{
    return [reason](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("reasonEdit");
        QVERIFY(edit);
        QCOMPARE(QApplication::focusWidget(), edit);
        testing::typeText(edit, reason);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Closes the editor with Escape, as a person does once done.
void closeEditor(QDialog* editor)
{
    QTest::keyClick(editor, Qt::Key_Escape);
}

} // namespace

// Draft -> the first PDF issues it -> the editor shows it read-only and says why -> Delete
// Invoice keeps it -> Cancel Invoice... stamps it cancelled with the reason typed, keeping its
// number and lines.
void TestTaxDocumentWindows::draftIsIssuedByItsPdfThenKeptAndCancelled()
{
    QCOMPARE(rowsOf(kDocuments),
             QStringList{"INV-0000001|INV|draft|CUS-0000002|1470|70||||-1|-1||never issued|"});
    focusInvoice("INV-0000001");
    exportFocusedInvoice();
    QCOMPARE(rowsOf(kDocuments),
             QStringList{"INV-0000001|INV|issued|CUS-0000002|1470|70||||-1|-1||issued at|"});
    QCOMPARE(rowsOf("SELECT issued_total, issued_line_count FROM tinvoice_master"), QStringList{"1470|2"});

    // Return on the line opens the editor: read-only, saying why and what to do instead.
    QString title;
    QString mark;
    bool saveEnabled = true;
    onWindows({}, [&](QDialog* editor) {
        QTest::qWait(20); // the message comes once the editor is on screen
        title = editor->windowTitle();
        mark = labelText(editor, "documentMark");
        saveEnabled = editor->findChild<QAbstractButton*>("saveInvoiceButton")->isEnabled();
        closeEditor(editor);
    });
    focusInvoice("INV-0000001");
    QTest::keyClick(m_window->invoiceGrid()->view(), Qt::Key_Return);
    QCOMPARE(title, QStringLiteral("Tax invoice INV-0000001 (issued, read-only)"));
    QCOMPARE(mark, QStringLiteral("Issued"));
    QVERIFY(!saveEnabled);
    QCOMPARE(
        m_messages->texts("warning"),
        QStringList{"This document has been issued and cannot be changed. Cancel it, or write a credit or "
                    "debit note against it."});
    m_messages->shown.clear();

    // Delete Invoice keeps it, without asking.
    m_messages->confirmAnswers = {true};
    trigger("deleteInvoicePopupAction");
    QCOMPARE(m_messages->texts(),
             QStringList{"An issued document is kept and cannot be deleted. Cancel it instead."});
    m_messages->shown.clear();

    onWindows(giveReason(QStringLiteral("ลูกค้าขอยกเลิก wrong address")));
    trigger("cancelInvoiceAction");
    QCOMPARE(m_modalsShown, QStringList{"DocumentReasonDialog"});
    QCOMPARE(m_messages->texts(), QStringList{"Tax invoice INV-0000001 is cancelled."});
    QCOMPARE(rowsOf(kDocuments), QStringList{"INV-0000001|INV|cancelled|CUS-0000002|1470|70|"
                                             "ลูกค้าขอยกเลิก wrong address|||-1|-1||issued at|cancelled at"});
    QCOMPARE(rowsOf(kLines), QStringList(std::begin(kInvoiceLines), std::end(kInvoiceLines)));
    // Still in the browser, with its lines.
    focusInvoice("INV-0000001");
}

// Cancel and Replace... cancels the issued invoice and opens its replacement, a draft copying
// it under the next invoice number, in the editor.
void TestTaxDocumentWindows::cancelAndReplaceOpensTheNewDraft()
{
    setDocumentState("INV-0000001", "issued");
    focusInvoice("INV-0000001");
    QString number;
    QString mark;
    bool saveEnabled = false;
    onWindows(giveReason(QStringLiteral("Wrong customer")), [&](QDialog* editor) {
        number = editor->findChild<QLineEdit*>("invoiceNo")->text();
        mark = labelText(editor, "documentMark");
        saveEnabled = editor->findChild<QAbstractButton*>("saveInvoiceButton")->isEnabled();
        closeEditor(editor);
    });
    trigger("cancelAndReplacePopupAction");

    QCOMPARE(m_modalsShown, QStringList({"DocumentReasonDialog", "InvoiceWindow"}));
    QCOMPARE(m_messages->texts(),
             QStringList{"Tax invoice INV-0000001 is cancelled. Its replacement INV-0000002 "
                         "is a new draft: check it, then print it to issue it."});
    QCOMPARE(number, QStringLiteral("INV-0000002"));
    QCOMPARE(mark, QStringLiteral("Draft"));
    QVERIFY(saveEnabled);
    QCOMPARE(rowsOf(kDocuments),
             QStringList({"INV-0000001|INV|cancelled|CUS-0000002|1470|70|Wrong customer|||-1|-1||issued at|"
                          "cancelled at",
                          "INV-0000002|INV|draft|CUS-0000002|1470|70||INV-0000001||-1|-1||never issued|"}));
    QCOMPARE(rowsOf(kLines),
             QStringList({kInvoiceLines[0], kInvoiceLines[1], "INV-0000002|PRD-0000001|1|1070|70",
                          "INV-0000002|PRD-0000002|2|400|0"}));
    // The replacement is issued as any invoice is: by its first PDF.
    focusInvoice("INV-0000002");
    exportFocusedInvoice();
    QCOMPARE(rowsOf("SELECT doc_state FROM tinvoice_master WHERE invoice_id = 'INV-0000002'"),
             QStringList{"issued"});
}

// A credit note for the chair returned and a debit note for rice delivered on top, each written
// in the editor and its line dialog against the issued invoice, then issued by its PDF.
void TestTaxDocumentWindows::creditAndDebitNotesAgainstTheInvoice()
{
    setDocumentState("INV-0000001", "issued");
    focusInvoice("INV-0000001");
    QStringList reference;
    QString title;
    bool customerLocked = false;
    auto writeNote = [&](const QString& product, const QString& qty) {
        return [&, product, qty](QDialog* editor) {
            title = labelText(editor, "titleLabel");
            QVERIFY(editor->findChild<QGroupBox*>("noteReferenceBox")->isVisible());
            customerLocked = !editor->findChild<QAbstractButton*>("newCustomerButton")->isEnabled();
            click(editor, "newLineButton");
            reference.clear();
            for (const char* name : {"noteInvoice", "noteInvoiceDate", "noteOriginalValue",
                                     "noteCorrectValue", "noteDifference", "noteVat", "noteReason"})
                reference << labelText(editor, name);
            closeEditor(editor);
            Q_UNUSED(product);
            Q_UNUSED(qty);
        };
    };
    auto enterLine = [](const QString& product, const QString& qty) {
        return [product, qty](QDialog* dialog) {
            testing::retype(dialog->findChild<QWidget*>("productLookup"), product);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            testing::retype(dialog->findChild<QWidget*>("productQty"), qty);
            click(dialog, "saveButton");
        };
    };

    onWindows(giveReason(QStringLiteral("Chair returned")), writeNote("Teak", "1"), enterLine("Teak", "1"));
    trigger("newCreditNoteAction");
    QCOMPARE(m_modalsShown, QStringList({"DocumentReasonDialog", "InvoiceWindow", "InvoiceLineDialog"}));
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(title, QStringLiteral("Credit note"));
    QVERIFY(customerLocked);
    // Value 1,400.00 before the note; the chair of 1,000.00 (VAT 70.00) leaves 400.00.
    QCOMPARE(reference, QStringList({"INV-0000001", "01/03/2024", "1,400.00", "400.00", "1,000.00", "70.00",
                                     "Chair returned"}));

    focusInvoice("INV-0000001");
    onWindows(giveReason(QStringLiteral("ข้าวส่งเพิ่ม")), writeNote("Rice", "3"), enterLine("Rice", "3"));
    trigger("newDebitNotePopupAction");
    QCOMPARE(m_modalsShown, QStringList({"DocumentReasonDialog", "InvoiceWindow", "InvoiceLineDialog"}));
    QCOMPARE(title, QStringLiteral("Debit note"));
    // The credit note is a draft still: the value before it is the invoice's own.
    QCOMPARE(reference, QStringList({"INV-0000001", "01/03/2024", "1,400.00", "2,000.00", "600.00", "0.00",
                                     "ข้าวส่งเพิ่ม"}));

    QCOMPARE(
        rowsOf(kDocuments),
        QStringList({"CN-0000001|CN|draft|CUS-0000002|1070|70|||INV-0000001|1400|1400|Chair returned|never "
                     "issued|",
                     "DN-0000001|DN|draft|CUS-0000002|600|0|||INV-0000001|1400|1400|ข้าวส่งเพิ่ม|never issued|",
                     "INV-0000001|INV|issued|CUS-0000002|1470|70||||-1|-1||issued at|"}));
    QCOMPARE(rowsOf(kLines),
             QStringList({"CN-0000001|PRD-0000001|1|1070|70", "DN-0000001|PRD-0000002|3|600|0",
                          kInvoiceLines[0], kInvoiceLines[1]}));

    // Issued by their PDFs, in turn: the figures are those of the value at issue.
    focusInvoice("CN-0000001");
    exportFocusedInvoice();
    focusInvoice("DN-0000001");
    exportFocusedInvoice();
    QCOMPARE(
        rowsOf("SELECT invoice_id, doc_state, ref_original_value, ref_correct_value FROM tinvoice_master "
               "WHERE doc_type <> 'INV' ORDER BY invoice_id"),
        QStringList({"CN-0000001|issued|1400|400", "DN-0000001|issued|400|1000"}));
    // Notes are cancelled as invoices are.
    focusInvoice("CN-0000001");
    onWindows(giveReason(QStringLiteral("Chair kept after all")));
    trigger("cancelInvoicePopupAction");
    QCOMPARE(rowsOf("SELECT doc_state, cancel_reason FROM tinvoice_master WHERE invoice_id = 'CN-0000001'"),
             QStringList{"cancelled|Chair kept after all"});
}

// A credit note cannot take more than is left of the invoice: the line that would go past it is
// refused in the line dialog, and a note left without lines is not kept.
void TestTaxDocumentWindows::creditNoteAboveTheValueLeftIsRefused()
{
    setDocumentState("INV-0000001", "issued");
    focusInvoice("INV-0000001");
    QStringList errorsInDialog;
    onWindows(
        giveReason(QStringLiteral("Price reduced")),
        [](QDialog* editor) {
            click(editor, "newLineButton");
            closeEditor(editor);
        },
        [&](QDialog* dialog) {
            testing::retype(dialog->findChild<QWidget*>("productLookup"), "Teak");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            testing::retype(dialog->findChild<QWidget*>("productQty"), "2");
            click(dialog, "saveButton");
            errorsInDialog = m_messages->texts("error");
            QVERIFY(dialog->isVisible()); // the typing stays on screen
            click(dialog, "cancelButton");
        });
    trigger("newCreditNoteAction");
    QCOMPARE(errorsInDialog, QStringList{"A credit note cannot take more than the value left on the invoice: "
                                         "1400.00 is left, the note takes 2000.00."});
    QCOMPARE(m_messages->texts("warning"),
             QStringList{"Credit note CN-0000001 has no lines, so it changes nothing and was not kept."});
    QCOMPARE(rowsOf(kDocuments),
             QStringList{"INV-0000001|INV|issued|CUS-0000002|1470|70||||-1|-1||issued at|"});
    QCOMPARE(rowsOf(kLines), QStringList(std::begin(kInvoiceLines), std::end(kInvoiceLines)));
}

// Commands that cannot be done on the document say why before anything is asked, and change
// nothing.
void TestTaxDocumentWindows::refusedBeforeAnythingIsAsked_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    const QString draft =
        "This document is a draft: it has not been issued, so delete it instead of cancelling it.";
    QTest::newRow("a draft is deleted, not cancelled") << "draft"
                                                       << "cancelInvoiceAction" << draft;
    QTest::newRow("nor replaced") << "draft"
                                  << "cancelAndReplacePopupAction" << draft;
    QTest::newRow("a draft is changed, not noted") << "draft"
                                                   << "newCreditNoteAction"
                                                   << "A credit or debit note is written against an issued "
                                                      "invoice. This invoice is still a draft: change "
                                                      "it instead.";
    QTest::newRow("cancelled once is enough") << "cancelled"
                                              << "cancelInvoicePopupAction"
                                              << "This document has already been cancelled.";
    QTest::newRow("no note on a cancelled invoice")
        << "cancelled"
        << "newDebitNotePopupAction"
        << "This invoice has been cancelled: no note can be written against it.";
    QTest::newRow("an issued invoice is never deleted")
        << "issued"
        << "deleteInvoiceAction"
        << "An issued document is kept and cannot be deleted. Cancel it instead.";
}

void TestTaxDocumentWindows::refusedBeforeAnythingIsAsked()
{
    QFETCH(QString, state);
    QFETCH(QString, action);
    QFETCH(QString, message);
    setDocumentState("INV-0000001", state);
    const QStringList documents = rowsOf(kDocuments);
    focusInvoice("INV-0000001");
    onWindows(giveReason(QStringLiteral("never asked")));
    m_messages->confirmAnswers = {true};
    trigger(action);
    QCOMPARE(m_messages->texts("error"), QStringList{message});
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(m_modalsShown, QStringList{});
    QCOMPARE(rowsOf(kDocuments), documents);
    QCOMPARE(rowsOf(kLines), QStringList(std::begin(kInvoiceLines), std::end(kInvoiceLines)));
}

// The reason is stored and printed: OK without one says so and keeps the dialog open; Escape
// then leaves everything as it was.
void TestTaxDocumentWindows::emptyReasonIsRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancel, nothing typed") << "cancelInvoiceAction"
                                           << ""
                                           << "Enter the reason for the cancellation.";
    QTest::newRow("replace, blanks only") << "cancelAndReplaceAction"
                                          << "   "
                                          << "Enter the reason for the cancellation.";
    QTest::newRow("credit note") << "newCreditNotePopupAction"
                                 << ""
                                 << "Enter the reason for the note.";
    QTest::newRow("debit note") << "newDebitNoteAction"
                                << " "
                                << "Enter the reason for the note.";
}

void TestTaxDocumentWindows::emptyReasonIsRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    setDocumentState("INV-0000001", "issued");
    const QStringList documents = rowsOf(kDocuments);
    focusInvoice("INV-0000001");
    bool stayedOpen = false;
    onWindows([&](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("reasonEdit");
        testing::typeText(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        stayedOpen = dialog->isVisible() && QApplication::focusWidget() == edit;
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    trigger(action);
    QVERIFY(stayedOpen);
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_modalsShown, QStringList{"DocumentReasonDialog"});
    QCOMPARE(rowsOf(kDocuments), documents);
    QCOMPARE(rowsOf(kLines), QStringList(std::begin(kInvoiceLines), std::end(kInvoiceLines)));
}

// The browser says what each document is and where it stands; its grand footer counts sales
// only: a cancelled invoice adds nothing, a credit note takes its value off. Each invoice's own
// footer still shows its own lines.
void TestTaxDocumentWindows::browserShowsTypeAndStateAndCountsOnlySales()
{
    m_db->exec({
        "UPDATE tinvoice_master SET doc_state = 'issued', issued_at = '2024-03-02T10:00:00Z' WHERE "
        "invoice_id = "
        "'INV-0000001'",
        "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, total_tax, "
        "total_invoice, "
        "doc_type, doc_state, issued_at, cancelled_at, cancel_reason, ref_invoice_id, ref_invoice_date, "
        "note_reason) VALUES "
        "('INV-0000002', '2024-03-05', '2024-03-05', 'CUS-0000002', 7, 107, 'INV', 'cancelled', "
        "'2024-03-05T10:00:00Z', '2024-03-06T10:00:00Z', 'Wrong customer', NULL, NULL, NULL), "
        "('CN-0000001', '2024-03-10', '2024-03-10', 'CUS-0000002', 70, 1070, 'CN', 'issued', "
        "'2024-03-10T10:00:00Z', NULL, NULL, 'INV-0000001', '2024-03-01', 'Chair returned'), "
        "('DN-0000001', '2024-03-11', '2024-03-11', 'CUS-0000002', 0, 200, 'DN', 'draft', NULL, NULL, NULL, "
        "'INV-0000001', '2024-03-01', 'More rice')",
        "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, item_extended, "
        "item_shipping, item_vat, item_vatamt, item_total) VALUES "
        "('PRD-0000002', 'INV-0000002', 'Rice 5 kg', 1, 100, 100, 0, TRUE, 7, 107), "
        "('PRD-0000001', 'CN-0000001', 'Teak chair', 1, 1000, 1000, 0, TRUE, 70, 1070), "
        "('PRD-0000002', 'DN-0000001', 'Rice 5 kg', 1, 200, 200, 0, FALSE, 0, 200)",
    });
    m_window->refreshInvoiceGrid();
    const grid::GridModel* model = m_window->invoiceGrid()->model();
    const int total = model->columnOfField("item_total");
    QVERIFY(total >= 0);
    QStringList shown;
    for (int g = 0; g < model->groupCount(); ++g)
        shown << model->groupCaption(g) + " | " + model->groupFooterText(g, total);
    // Said beside each number, so that it reads with the invoices collapsed; a draft tax
    // invoice, the everyday case, says nothing more.
    QCOMPARE(shown, QStringList({"Invoice No. : CN-0000001  (Credit note, issued) | 1,070.00",
                                 "Invoice No. : DN-0000001  (Debit note, draft) | 200.00",
                                 "Invoice No. : INV-0000001  (Tax invoice, issued) | 1,470.00",
                                 "Invoice No. : INV-0000002  (Tax invoice, cancelled) | 107.00"}));
    // 1,470.00 + 200.00 - 1,070.00; the cancelled 107.00 is no sale.
    QCOMPARE(model->footerText(total), QStringLiteral("600.00"));
}

// The editor of an issued invoice offers what may be done with it instead of changing it: cancel
// it there and then, or write a note, which opens in an editor of its own once this one closes.
void TestTaxDocumentWindows::theEditorOfAnIssuedInvoiceCancelsAndAdjustsIt()
{
    setDocumentState("INV-0000001", "issued");
    int editors = 0;
    QStringList seen;
    onWindows(giveReason(QStringLiteral("Chair scratched")), [&](QDialog* editor) {
        QTest::qWait(20);
        auto* button = editor->findChild<QToolButton*>("documentCommandsButton");
        QVERIFY(button);
        if (++editors == 1) {
            QVERIFY(button->isVisible());
            QStringList shownActions;
            for (QAction* action : button->menu()->actions())
                if (action->isVisible())
                    shownActions << action->text();
            QCOMPARE(shownActions, QStringList({"Cancel Invoice...", "Cancel and Replace...",
                                                "New Credit Note...", "New Debit Note..."}));
            button->menu()->findChild<QAction*>("newCreditNoteAction")->trigger();
            seen << editor->windowTitle();
            return; // the editor closed itself
        }
        // The note's own editor: a draft, so nothing to cancel or adjust yet.
        seen << editor->windowTitle() << labelText(editor, "noteInvoice");
        QVERIFY(!button->isVisible());
        closeEditor(editor);
    });
    focusInvoice("INV-0000001");
    QTest::keyClick(m_window->invoiceGrid()->view(), Qt::Key_Return);
    QCOMPARE(m_modalsShown, QStringList({"InvoiceWindow", "DocumentReasonDialog", "InvoiceWindow"}));
    QCOMPARE(seen, QStringList({"Tax invoice INV-0000001 (issued, read-only)", "Credit note CN-0000001",
                                "INV-0000001"}));
    // Left without lines, the note is not kept.
    QCOMPARE(m_messages->texts("warning").last(),
             QStringLiteral("Credit note CN-0000001 has no lines, so it changes nothing and was not kept."));
    QCOMPARE(rowsOf(kDocuments),
             QStringList{"INV-0000001|INV|issued|CUS-0000002|1470|70||||-1|-1||issued at|"});

    // Cancelled from its editor, which then says so.
    m_messages->shown.clear();
    QString title;
    QString mark;
    bool buttonShown = true;
    onWindows(giveReason(QStringLiteral("Duplicate of INV-0000009")), [&](QDialog* editor) {
        QTest::qWait(20);
        auto* button = editor->findChild<QToolButton*>("documentCommandsButton");
        button->menu()->findChild<QAction*>("cancelDocumentAction")->trigger();
        title = editor->windowTitle();
        mark = labelText(editor, "documentMark");
        buttonShown = button->isVisible();
        closeEditor(editor);
    });
    focusInvoice("INV-0000001");
    QTest::keyClick(m_window->invoiceGrid()->view(), Qt::Key_Return);
    QCOMPARE(title, QStringLiteral("Tax invoice INV-0000001 (cancelled, read-only)"));
    QCOMPARE(mark, QStringLiteral("Cancelled"));
    QVERIFY(!buttonShown);
    QCOMPARE(rowsOf(kDocuments), QStringList{"INV-0000001|INV|cancelled|CUS-0000002|1470|70|Duplicate of "
                                             "INV-0000009|||-1|-1||issued at|cancelled at"});
    QCOMPARE(rowsOf(kLines), QStringList(std::begin(kInvoiceLines), std::end(kInvoiceLines)));
}

QTEST_MAIN(TestTaxDocumentWindows)
#include "tst_tax_document_windows.moc"
