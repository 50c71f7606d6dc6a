#pragma once

#include <QString>

namespace db {
class DataSet;
}

// Names in the settings lists (shipping methods, payment terms) are what
// customers and invoices refer to, so each is listed once. Throws db::DbError with
// `message` (its %1 the name) when another row of the list has the name of the
// row being stored, regardless of ASCII letter case; the lists find names
// without regard to case too.
void RefuseDuplicateName(const db::DataSet& list, const QString& nameField, const char* message);
