#pragma once

// What `brimvale-db check` finds wrong with the tax documents of a database: a credit or debit
// note whose original invoice is missing or is no tax invoice, a replacement whose cancelled
// invoice is missing, and an issued or cancelled document whose lines were changed after it was
// issued (its line count or value is no longer what it held then).

#include <QStringList>

namespace db {
class Connection;
}

namespace data {

QStringList taxDocumentProblems(db::Connection& connection);

} // namespace data
