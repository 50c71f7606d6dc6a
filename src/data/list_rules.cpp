/*
 * Refuses to store a settings row whose name another row already has, and refuses to delete a
 * customer, payment term or shipping method that stored rows still name. The name check looks only
 * at the rows already loaded in the dataset. The delete checks count the referring rows in the
 * database through one counting helper. Each refusal is a thrown db::DbError, which stops the
 * caller's store or delete.
 */
#include "data/list_rules.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <QSqlError>
#include <QSqlQuery>

void refuseDuplicateName(const db::DataSet& list, const QString& nameField, const char* message)
{
    const int field = list.fieldIndex(nameField);
    // A list without the field, or with no row being stored, has nothing to check.
    if (field < 0 || !list.isEditing())
        return;
    const QString name = list.asString(nameField);
    if (name.isEmpty())
        return;
    // In Edit state the row's own stored name is skipped, so keeping a name unchanged passes;
    // otherwise -1 skips nothing.
    const int own = list.state() == db::DataSetState::Edit ? list.currentRow() : -1;
    for (int row = 0; row < list.recordCount(); ++row)
        if (row != own && list.storedValue(row, field).toString().compare(name, Qt::CaseInsensitive) == 0)
            throw db::DbError(QString::fromUtf8(message).arg(name));
}

namespace {

// How many rows of a table name the key in a column, letter case aside.
qint64 rowsNaming(db::Connection& connection, const char* table, const char* column, const QString& key)
{
    // The table and column are put into the text as given; only the key is bound, once, to the
    // placeholder the dialect's condition carries.
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    const QString sql =
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
            .arg(QLatin1String(table), connection.dialect().sameKeyCondition(QLatin1String(column)));
    if (!q.prepare(sql))
        throw db::DbError(connection.errorText(q.lastError()));
    q.addBindValue(key);
    // count(*) always yields one row, so a missing row is a failure too.
    if (!q.exec() || !q.next())
        throw db::DbError(connection.errorText(q.lastError()));
    return q.value(0).toLongLong();
}

} // namespace

void refuseDeletingUsedCustomer(db::Connection& connection, const QString& customerId,
                                const QString& customerName)
{
    // An empty id is not counted and never refused.
    if (customerId.isEmpty())
        return;
    const qint64 invoices = rowsNaming(connection, "tinvoice_master", "customer_id", customerId);
    if (invoices > 0)
        throw db::DbError(QStringLiteral("Customer %1 (%2) cannot be deleted: %3 invoice(s) are made out to "
                                         "it, and they must keep their buyer.")
                              .arg(customerId, customerName)
                              .arg(invoices));
}

void refuseDeletingUsedPaymentTerm(db::Connection& connection, const QString& name)
{
    if (name.isEmpty())
        return;
    const qint64 customers = rowsNaming(connection, "tcustomer", "customer_payment", name);
    // Both are counted before the check, so the message gives both numbers, e.g. 2 customers and 0
    // invoices.
    const qint64 invoices = rowsNaming(connection, "tinvoice_master", "method_payment", name);
    if (customers > 0 || invoices > 0)
        throw db::DbError(
            QStringLiteral("Payment term %1 cannot be deleted: %2 customer(s) and %3 invoice(s) use it.")
                .arg(name)
                .arg(customers)
                .arg(invoices));
}

void refuseDeletingUsedShippingMethod(db::Connection& connection, const QString& name)
{
    if (name.isEmpty())
        return;
    const qint64 invoices = rowsNaming(connection, "tinvoice_master", "method_shipping", name);
    if (invoices > 0)
        throw db::DbError(QStringLiteral("Shipping method %1 cannot be deleted: %2 invoice(s) use it.")
                              .arg(name)
                              .arg(invoices));
}
