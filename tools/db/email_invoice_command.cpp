#include "data/app_settings.h"
#include "data/data_module.h"
#include "database_target.h"
#include "invoice/invoice_email.h"
#include "platform/db/errors.h"
#include "tool_commands.h"

namespace tools {

int runEmailInvoice(const QStringList& arguments, QTextStream& out)
{
    const QString usage =
        QStringLiteral("email-invoice takes the file (or --server SERVER) and the invoice number");
    QStringList rest = arguments;
    const DatabaseTarget target = takeTarget(rest, usage);
    if (rest.size() != 1)
        throw db::DbError(usage);
    const QString& invoiceId = rest[0];

    DataModule module;
    openTarget(*module.connection, target);
    loadDefaultSettings();
    // The settings first: the datasets take their display formats when opened.
    if (!loadSettings(module))
        throw db::DbError(QStringLiteral("The settings were never entered: there is no seller and no sender. "
                                         "Nothing was sent."));
    for (db::DataSet* set :
         {static_cast<db::DataSet*>(module.invoices), static_cast<db::DataSet*>(module.invoiceLines),
          static_cast<db::DataSet*>(module.customers)})
        set->open();
    const etax::SentInvoice sent = invoice::SendInvoiceByEmail(module, invoiceId);
    out << "sent invoice " << sent.number << " to " << sent.to;
    if (!sent.cc.isEmpty())
        out << ", copy to " << sent.cc;
    out << " (subject: " << sent.subject << ")\n";
    return 0;
}

} // namespace tools
