#include "printing/invoice_print_flow.h"

#include "data/data_module.h"
#include "platform/db/errors.h"
#include "platform/report/print_preview_window.h"
#include "platform/ui/message_service.h"
#include "printing/invoice_report.h"

namespace printing {

namespace {

void PreviewInvoice(const QString& invoiceId, QWidget* parent)
{
    std::unique_ptr<TFInvoice1> form = PrepareInvoiceReport(invoiceId);
    // The preview owns the form and lays it out once at its creation; when that
    // fails the error box says why and no preview is shown.
    auto preview = std::make_unique<report::PrintPreviewWindow>(std::move(form), parent);
    preview->setWindowModality(Qt::NonModal);
    ui::messages().showAndWait(preview.get());
}

} // namespace

void PrintInvoice(const QString& invoiceId, QWidget* parent)
{
    ui::runCommand([&] {
        if (invoiceId.isEmpty())
            return;
        if (!Dtmd->LocateInvoice(invoiceId))
            throw db::DbError(
                QStringLiteral("Invoice %1 no longer exists; there is nothing to print.").arg(invoiceId));
        PreviewInvoice(invoiceId, parent);
    });
}

void PrintCurrentInvoice(QWidget* parent)
{
    ui::runCommand([&] {
        db::DataSet* invoices = Dtmd->ADOTbInvoice;
        if (!invoices->isOpen() || (!invoices->isEditing() && invoices->currentRow() < 0))
            return;
        PreviewInvoice(invoices->asString("invoice_id"), parent);
    });
}

} // namespace printing
