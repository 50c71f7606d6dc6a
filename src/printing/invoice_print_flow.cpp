#include "printing/invoice_print_flow.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "platform/db/errors.h"
#include "platform/report/print_preview_window.h"
#include "platform/ui/message_service.h"
#include "printing/invoice_report.h"

#include <QComboBox>

namespace printing {

namespace {

// The last choice of original and copy, offered again at the next print while
// the program runs.
InvoiceCopies g_lastCopies = InvoiceCopies::Original;

void previewInvoice(DataModule& data, const QString& invoiceId, QWidget* parent)
{
    checkSellerSettings(g_settings);
    std::unique_ptr<InvoiceDocument> form = prepareInvoiceReport(data, invoiceId);
    form->setCopies(g_lastCopies);
    InvoiceDocument* document = form.get();
    // The preview owns the form and lays it out once at its creation; when that
    // fails the error box says why and no preview is shown.
    auto preview = std::make_unique<report::PrintPreviewWindow>(std::move(form), parent);
    preview->setWindowModality(Qt::NonModal);

    // Original, the seller's copy, or both in one go, each page marked.
    auto* copies = new QComboBox(preview.get());
    copies->setObjectName(QStringLiteral("copiesChoice"));
    copies->addItem(QObject::tr("Original"), int(InvoiceCopies::Original));
    copies->addItem(QObject::tr("Copy"), int(InvoiceCopies::Copy));
    copies->addItem(QObject::tr("Original and copy"), int(InvoiceCopies::OriginalAndCopy));
    copies->setCurrentIndex(copies->findData(int(g_lastCopies)));
    report::PrintPreviewWindow* window = preview.get();
    QObject::connect(copies, &QComboBox::currentIndexChanged, window, [=] {
        const auto chosen = InvoiceCopies(copies->currentData().toInt());
        g_lastCopies = chosen;
        document->setCopies(chosen);
        ui::runCommand([&] { window->regenerate(); });
    });
    preview->addToolBarChoice(QObject::tr("&Pages:"), copies);
    ui::messages().showAndWait(preview.get());
}

} // namespace

void printInvoice(DataModule& data, const QString& invoiceId, QWidget* parent)
{
    ui::runCommand([&] {
        if (invoiceId.isEmpty())
            return;
        if (!data.locateInvoice(invoiceId))
            throw db::DbError(
                QStringLiteral("Invoice %1 no longer exists; there is nothing to print.").arg(invoiceId));
        previewInvoice(data, invoiceId, parent);
    });
}

void printCurrentInvoice(DataModule& data, QWidget* parent)
{
    ui::runCommand([&] {
        db::DataSet* invoices = data.invoices;
        if (!invoices->isOpen() || (!invoices->isEditing() && invoices->currentRow() < 0))
            return;
        previewInvoice(data, invoices->asString("invoice_id"), parent);
    });
}

} // namespace printing
