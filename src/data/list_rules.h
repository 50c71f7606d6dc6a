#pragma once

#include <QString>

namespace db {
class Connection;
class DataSet;
} // namespace db

// Names in the settings lists (shipping methods, payment terms) are what
// customers and invoices refer to, so each is listed once. Throws db::DbError with
// `message` (its %1 the name) when another row of the list has the name of the
// row being stored, regardless of ASCII letter case; the lists find names
// without regard to case too.
void refuseDuplicateName(const db::DataSet& list, const QString& nameField, const char* message);

// Records that others refer to are not deleted: an issued tax invoice keeps its
// buyer, and a customer or invoice keeps the payment term and shipping method it
// names. Each throws db::DbError saying how many rows use the record when any do
// (counted as the key columns compare, letter case aside).
void refuseDeletingUsedCustomer(db::Connection& connection, const QString& customerId,
                                const QString& customerName);
void refuseDeletingUsedPaymentTerm(db::Connection& connection, const QString& name);
void refuseDeletingUsedShippingMethod(db::Connection& connection, const QString& name);
