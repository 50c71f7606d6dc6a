/*
 * Lists the stored values that the tables cannot read as their column's type. Each of the six
 * tables is reopened in turn in a strict, silent, unlinked mode and asked for the values it could
 * not read. It is then put back: lenient reading and master link as before, warnings turned on,
 * and open again only if it was open.
 */
#include "data/stored_value_check.h"

#include "data/data_module.h"

namespace data {

QStringList unreadableStoredValues(DataModule& module)
{
    QStringList found;
    const std::initializer_list<db::TableDataSet*> tables = {module.config,       module.customers,
                                                             module.paymentTerms, module.products,
                                                             module.invoices,     module.invoiceLines};
    for (db::TableDataSet* table : tables) {
        // Every table on its own, not as the lines of the current invoice; the
        // settings row too, which the program reads leniently.
        const bool lenient = table->readsUnreadableValuesAsEmpty();
        db::DataSet* const master = table->master();
        const QString masterField = table->masterField();
        const QString detailField = table->detailField();
        const bool wasOpen = table->isOpen();
        table->close();
        table->setUnreadableValuesAsEmpty(false);
        table->setTellsOfUnreadableValues(false);
        // Without its master link a detail table holds every row, not only the lines of the
        // current master row, so all of its rows are checked.
        if (master)
            table->setMasterLink(nullptr, {}, {});
        table->open();
        found += table->unreadableValues();
        table->close();
        table->setTellsOfUnreadableValues(true);
        table->setUnreadableValuesAsEmpty(lenient);
        if (master)
            table->setMasterLink(master, masterField, detailField);
        if (wasOpen)
            table->open();
    }
    return found;
}

} // namespace data
