#include "data/number_series.h"

#include "data/app_settings.h"
#include "data/bound_query.h"
#include "data/desk_coordination.h"
#include "data/document_number.h"
#include "data/number_marks.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/user_warnings.h"

#include <QSqlQuery>
#include <optional>

namespace data {

const QList<NumberSeries>& allNumberSeries()
{
    static const QList<NumberSeries> all{
        {QStringLiteral("invoice"), QStringLiteral("tinvoice_master"), QStringLiteral("invoice_id"),
         QStringLiteral("invoice_prefix"), QStringLiteral("startinvoice_no"), QStringLiteral("getmaxinvoice"),
         QStringLiteral("maxinv"), QStringLiteral("INV-"), QStringLiteral("0000001")},
        {QStringLiteral("customer"), QStringLiteral("tcustomer"), QStringLiteral("customer_id"),
         QStringLiteral("customer_prefix"), QStringLiteral("startcustomer_no"),
         QStringLiteral("getmaxcustomer"), QStringLiteral("maxcust"), QStringLiteral("CUS-"),
         QStringLiteral("0000001")},
        {QStringLiteral("product"), QStringLiteral("tproduct"), QStringLiteral("product_id"),
         QStringLiteral("product_prefix"), QStringLiteral("startproduct_no"), QStringLiteral("getmaxproduct"),
         QStringLiteral("maxprod"), QStringLiteral("PRD-"), QStringLiteral("0000001")},
        // The notes are rows of the invoices' table: one key, so their numbers never meet an
        // invoice's, and their marks are kept per prefix beside the invoices'.
        {QStringLiteral("credit note"), QStringLiteral("tinvoice_master"), QStringLiteral("invoice_id"),
         QStringLiteral("creditnote_prefix"), QStringLiteral("startcreditnote_no"),
         QStringLiteral("getmaxinvoice"), QStringLiteral("maxinv"), QStringLiteral("CN-"),
         QStringLiteral("0000001")},
        {QStringLiteral("debit note"), QStringLiteral("tinvoice_master"), QStringLiteral("invoice_id"),
         QStringLiteral("debitnote_prefix"), QStringLiteral("startdebitnote_no"),
         QStringLiteral("getmaxinvoice"), QStringLiteral("maxinv"), QStringLiteral("DN-"),
         QStringLiteral("0000001")},
    };
    return all;
}

const NumberSeries& seriesOf(Series series)
{
    return allNumberSeries().at(int(series));
}

SeriesSettings settingsOf(const AppSettings& settings, Series series)
{
    switch (series) {
    case Series::Invoice:
        return {settings.invoice_prefix, settings.startinvoice_no};
    case Series::Customer:
        return {settings.customer_prefix, settings.startcustomer_no};
    case Series::Product:
        return {settings.product_prefix, settings.startproduct_no};
    case Series::CreditNote:
        return {settings.creditnote_prefix, settings.startcreditnote_no};
    case Series::DebitNote:
        return {settings.debitnote_prefix, settings.startdebitnote_no};
    }
    return {};
}

namespace {

// The width a key column holds, from the type the schema declares for it (VARCHAR(20)).
int keyColumnSize(const db::Connection& connection, const QString& table, const QString& keyColumn)
{
    // The catalogue is read once per connection.
    for (const QVariantList& column : connection.catalogueRows(connection.dialect().columnsSql(), {table}))
        if (column.value(0).toString() == keyColumn)
            return db::declaredTextSize(column.value(1).toString());
    return 0;
}

// A key as the key indexes compare it: A-Z folded, nothing else.
QString asciiLower(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

// The number that follows the highest running number of a series: the ids that are
// the prefix followed by digits only. Text order puts INV-9999999 above INV-10000000,
// so the ids are looked at by length, longest first, through the index on
// (length(id), id): a handful of index look-ups, however many ids are stored.
// Returns an empty text when the series has no such id.
QString numberAfterSeriesHighest(const db::Connection& connection, const QString& table,
                                 const QString& keyColumn, const QString& prefix,
                                 const QString& startTemplate)
{
    const db::SqlDialect& dialect = connection.dialect();
    const QString key = dialect.keyOrderExpression(keyColumn);
    const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE length(%2) = ? AND %3 >= ? AND %3 < ? "
                                       "AND %4 ORDER BY %3 DESC LIMIT 1")
                            .arg(table, keyColumn, key,
                                 dialect.digitsOnlyCondition(QStringLiteral("substr(%1, ?)").arg(keyColumn)));
    // Running numbers are whole numbers of up to 18 digits (they must fit in 64 bits).
    const int longest = int(qBound(qsizetype(10), startTemplate.size(), qsizetype(18)));
    std::optional<qint64> highest;
    for (int digits = longest; digits >= 1; --digits) {
        db::Statement q = connection.query(sql, {int(prefix.size()) + digits, asciiLower(prefix + u'0'),
                                                 asciiLower(prefix + u':'), int(prefix.size()) + 1});
        if (!q->next())
            continue;
        const QString running = q->value(0).toString().mid(prefix.size());
        const qint64 value = running.toLongLong();
        if (!highest || value > *highest)
            highest = value;
        // Without a leading zero no shorter id can hold a higher number.
        if (!running.startsWith(u'0'))
            break;
    }
    if (!highest)
        return {};
    return prefix + QString::number(*highest + 1).rightJustified(startTemplate.size(), u'0');
}

// What numbering starts from: the highest id of the series in text order (from its
// stored query) and the series' mark under the prefix (letter case aside, as ids
// compare), read together by one kept statement: on a server, one round trip for
// both at every new number.
struct SeriesStart
{
    QString highest;
    std::optional<qint64> mark;
};

SeriesStart readSeriesStart(db::Connection& connection, const NumberSeries& series, const QString& prefix)
{
    try {
        db::Statement q =
            connection.query(QStringLiteral("SELECT (SELECT %1 FROM %2), (%3)")
                                 .arg(series.highestColumn, series.highestQuery, numberMarkSql()),
                             {series.table, prefix});
        SeriesStart start;
        if (q->next()) {
            start.highest = q->value(0).toString();
            if (!q->value(1).isNull())
                start.mark = q->value(1).toLongLong();
        }
        return start;
    } catch (const db::DbError&) {
        db::warnUser(QStringLiteral("Cannot load '%1'.").arg(series.highestQuery));
        throw;
    }
}

// The usual case in one statement: the series' mark raised to the number, on the
// condition that no row holds it nor the number the table alone would give
// (which the rules then take). True when it was raised; false, with nothing
// written, when either is taken, and the number is looked for step by step.
bool raiseMarkIfFree(db::Connection& connection, const NumberSeries& series, const QString& prefix,
                     const QString& number, qint64 running, const QString& afterHighest)
{
    const QString taken = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                              .arg(series.table, connection.dialect().sameKeyCondition(series.keyColumn));
    db::Statement q = connection.query(
        QStringLiteral("INSERT INTO tnumber_mark (series, prefix, last_number) "
                       "SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS BIGINT) WHERE NOT %1 AND NOT %1 "
                       "ON CONFLICT (series, prefix) DO UPDATE SET last_number = CASE WHEN "
                       "excluded.last_number > tnumber_mark.last_number THEN excluded.last_number "
                       "ELSE tnumber_mark.last_number END RETURNING last_number")
            .arg(taken),
        {series.table, prefix, running, number, afterHighest});
    return q->next();
}

void refuseTooWide(const db::Connection& connection, const NumberSeries& series, const QString& number)
{
    // A number cut to its column would be another number, one most likely in use.
    const int width = keyColumnSize(connection, series.table, series.keyColumn);
    if (width > 0 && number.size() > width)
        throw db::DbError(
            QStringLiteral("The new number '%1' has %2 characters, but field '%3' holds at most %4. "
                           "Choose a shorter prefix or start number in the settings.")
                .arg(number)
                .arg(number.size())
                .arg(series.keyColumn)
                .arg(width));
}

} // namespace

QString nextSeriesNumber(db::Connection& connection, DeskCoordination& desks, const NumberSeries& series,
                         const QString& prefix, const QString& startTemplate)
{
    const QString& table = series.table;
    const QString& keyColumn = series.keyColumn;
    const bool storing = connection.transactionDepth() > 0;
    // Inside the transaction that stores the new row, no other desk numbers this
    // series until it ends: the highest id read here stays the highest.
    if (storing)
        desks.lockSeries(connection, table);
    const SeriesStart start = readSeriesStart(connection, series, prefix);
    const QString afterHighest =
        nextDocumentNumber(start.highest, prefix, startTemplate, [](const QString&) { return false; });
    if (storing) {
        // A number stored once and deleted since stays used: the series goes on after
        // its high-water mark where the table alone would give it out again.
        QString number = afterHighest;
        std::optional<qint64> running = runningNumberUnder(number, prefix);
        if (running && start.mark && *running <= *start.mark) {
            running = *start.mark + 1;
            number = seriesId(prefix, startTemplate, *running);
        }
        // When both are free the rules below come to this same number: the check and
        // the mark's raise are one statement. A number refused for its width takes
        // the raise with it, as the transaction is rolled back.
        if (running && runningNumberUnder(number, prefix) == running &&
            raiseMarkIfFree(connection, series, prefix, number, *running, afterHighest)) {
            refuseTooWide(connection, series, number);
            return number;
        }
    }
    // Ids compare without regard to letter case, as the key index does.
    const QString takenSql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                 .arg(table, connection.dialect().sameKeyCondition(keyColumn));
    auto isTaken = [&](const QString& candidate) { return connection.query(takenSql, {candidate})->next(); };
    QString number = afterHighest;
    if (isTaken(number)) {
        // The rules gave a number in use: the highest id in text order was not the
        // series' own (another prefix sorting above, an empty prefix, numbers grown
        // past the template's width). Go on from the series' highest number.
        const QString afterSeries =
            numberAfterSeriesHighest(connection, table, keyColumn, prefix, startTemplate);
        if (!afterSeries.isEmpty() && !isTaken(afterSeries))
            number = afterSeries;
        else // a series the look-up cannot read (a prefix inside the numbers): step on
            number = nextDocumentNumber(afterSeries.isEmpty() ? number : afterSeries, prefix, startTemplate,
                                        isTaken);
    }
    // A number stored once and deleted since stays used: the series goes on after
    // its high-water mark where the table alone would give it out again.
    if (start.mark) {
        const std::optional<qint64> running = runningNumberUnder(number, prefix);
        if (running && *running <= *start.mark) {
            qint64 next = *start.mark + 1;
            number = seriesId(prefix, startTemplate, next);
            for (int step = 0; isTaken(number); ++step) {
                if (step == 1'000'000)
                    throw db::DbError(QStringLiteral("Cannot find a free number after '%1'.").arg(number));
                number = seriesId(prefix, startTemplate, ++next);
            }
        }
    }
    refuseTooWide(connection, series, number);
    // Raised in the transaction that stores the row: kept exactly when the row is.
    if (storing)
        raiseNumberMark(connection, table, prefix, number);
    return number;
}

} // namespace data
