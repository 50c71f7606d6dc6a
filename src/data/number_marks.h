#pragma once

// A number once stored is never given out again. Each numbering series (the
// invoices, customers and products, named by their table) keeps a high-water
// mark per prefix in tnumber_mark: the highest running number stored under it.
// The mark is raised in the transaction that stores the new row, under the
// series' numbering lock, and the next number follows the higher of the mark and
// the table, so deleting the highest row does not free its number.

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace data {

// The running number of an id of a series: the id is the prefix followed by 1 to
// 18 decimal digits. Nothing for any other id.
std::optional<qint64> runningNumberUnder(const QString& id, const QString& prefix);

// The statement that reads the series' mark under the prefix (letter case aside,
// as ids compare), with the series and the prefix as its two parameters: null when
// no number was stored under it since marks were kept. Numbering reads it beside
// the series' highest id, in one round trip.
QString numberMarkSql();

// Raises the mark of the series to the id's running number under the prefix, in
// the caller's transaction; an id of another form leaves the marks alone.
void raiseNumberMark(db::Connection& connection, const QString& series, const QString& prefix,
                     const QString& id);

// A new row dropped again before anything but its number was stored gives its
// number back while it is still the last one handed out: the mark goes back by
// one. A number another desk has gone past stays used.
void giveBackNumber(db::Connection& connection, const QString& series, const QString& id);

} // namespace data
