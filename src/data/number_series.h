#pragma once

// The numbering series of the program, in one table: which table and key column a series
// numbers, which settings columns hold its prefix and start number, and the stored query
// that gives its highest id. The data module, the settings dialog and the maintenance
// commands all read their series from here.

#include <QList>
#include <QString>

struct AppSettings;

namespace db {
class Connection;
}

namespace data {

class DeskCoordination;

struct NumberSeries
{
    QString name;          // as the user reads it: "invoice", "credit note", ...
    QString table;         // the numbered table, also the series' name in tnumber_mark
    QString keyColumn;     // the id column
    QString prefixColumn;  // the settings column of the prefix
    QString startColumn;   // the settings column of the start number
    QString highestQuery;  // the stored query of the highest id in text order ...
    QString highestColumn; // ... and its column
    QString defaultPrefix; // in force while the settings name none
    QString defaultStart;
};

enum class Series
{
    Invoice,
    Customer,
    Product,
    CreditNote,
    DebitNote
};

// Every series, in the order the settings show them.
const QList<NumberSeries>& allNumberSeries();
const NumberSeries& seriesOf(Series series);

// The prefix and start number of a series in the settings given.
struct SeriesSettings
{
    QString prefix;
    QString startTemplate;
};
SeriesSettings settingsOf(const AppSettings& settings, Series series);

// The number for a new row of the series under the prefix and start number in force:
// after the highest id of the series, after every number ever stored (the series' mark),
// and free. Inside a transaction it locks the series for other desks and raises the mark,
// so the number is kept exactly when the row that takes it is. Throws db::DbError when no
// number can be given (no prefix nor start number, a number longer than its column).
QString nextSeriesNumber(db::Connection& connection, DeskCoordination& desks, const NumberSeries& series,
                         const QString& prefix, const QString& startTemplate);

} // namespace data
