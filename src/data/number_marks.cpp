#include "data/number_marks.h"

#include "data/bound_query.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace data {

namespace {

// Running numbers are whole numbers that fit in 64 bits.
constexpr qsizetype kLongestRunningNumber = 18;

} // namespace

std::optional<qint64> runningNumberUnder(const QString& id, const QString& prefix)
{
    if (!id.startsWith(prefix))
        return std::nullopt;
    const QString digits = id.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > kLongestRunningNumber)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toLongLong();
}

std::optional<qint64> numberMark(db::Connection& connection, const QString& series, const QString& prefix)
{
    QSqlQuery q = runBoundQuery(connection,
                                QStringLiteral("SELECT MAX(last_number) FROM tnumber_mark "
                                               "WHERE series = ? AND lower(prefix) = lower(?)"),
                                {series, prefix});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

void raiseNumberMark(db::Connection& connection, const QString& series, const QString& prefix,
                     const QString& id)
{
    const std::optional<qint64> running = runningNumberUnder(id, prefix);
    if (!running)
        return;
    QSqlQuery mark = runBoundQuery(
        connection, QStringLiteral("SELECT last_number FROM tnumber_mark WHERE series = ? AND prefix = ?"),
        {series, prefix});
    if (!mark.next()) {
        mark.finish();
        runBoundQuery(
            connection,
            QStringLiteral("INSERT INTO tnumber_mark (series, prefix, last_number) VALUES (?, ?, ?)"),
            {series, prefix, *running});
        return;
    }
    const qint64 last = mark.value(0).toLongLong();
    mark.finish();
    if (*running > last)
        runBoundQuery(
            connection,
            QStringLiteral("UPDATE tnumber_mark SET last_number = ? WHERE series = ? AND prefix = ?"),
            {*running, series, prefix});
}

void giveBackNumber(db::Connection& connection, const QString& series, const QString& id)
{
    QSqlQuery marks = runBoundQuery(
        connection, QStringLiteral("SELECT prefix, last_number FROM tnumber_mark WHERE series = ?"),
        {series});
    QString prefix;
    qint64 last = -1;
    while (marks.next()) {
        const std::optional<qint64> running = runningNumberUnder(id, marks.value(0).toString());
        if (running && *running == marks.value(1).toLongLong()) {
            prefix = marks.value(0).toString();
            last = *running;
            break;
        }
    }
    marks.finish();
    if (last < 0)
        return;
    // Only while it is still the last number: the condition is checked by the
    // statement itself, so a desk that went past it meanwhile keeps it used.
    runBoundQuery(connection,
                  QStringLiteral("UPDATE tnumber_mark SET last_number = last_number - 1 "
                                 "WHERE series = ? AND prefix = ? AND last_number = ?"),
                  {series, prefix, last});
}

} // namespace data
