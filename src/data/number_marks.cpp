#include "data/number_marks.h"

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

QString numberMarkSql()
{
    return QStringLiteral(
        "SELECT MAX(last_number) FROM tnumber_mark WHERE series = ? AND lower(prefix) = lower(?)");
}

void raiseNumberMark(db::Connection& connection, const QString& series, const QString& prefix,
                     const QString& id)
{
    const std::optional<qint64> running = runningNumberUnder(id, prefix);
    if (!running)
        return;
    // One statement for every new number (on a server, one round trip): the mark
    // is made at the first number under the prefix, and raised, never lowered.
    connection.execWrite(
        QStringLiteral("INSERT INTO tnumber_mark (series, prefix, last_number) VALUES (?, ?, ?) "
                       "ON CONFLICT (series, prefix) DO UPDATE SET last_number = excluded.last_number "
                       "WHERE excluded.last_number > tnumber_mark.last_number"),
        {series, prefix, *running});
}

void giveBackNumber(db::Connection& connection, const QString& series, const QString& id)
{
    db::Statement marks = connection.query(
        QStringLiteral("SELECT prefix, last_number FROM tnumber_mark WHERE series = ?"), {series});
    QString prefix;
    qint64 last = -1;
    while (marks->next()) {
        const std::optional<qint64> running = runningNumberUnder(id, marks->value(0).toString());
        if (running && *running == marks->value(1).toLongLong()) {
            prefix = marks->value(0).toString();
            last = *running;
            break;
        }
    }
    marks->finish();
    if (last < 0)
        return;
    // Only while it is still the last number: the condition is checked by the
    // statement itself, so a desk that went past it meanwhile keeps it used.
    connection.query(QStringLiteral("UPDATE tnumber_mark SET last_number = last_number - 1 "
                                    "WHERE series = ? AND prefix = ? AND last_number = ?"),
                     {series, prefix, last});
}

} // namespace data
