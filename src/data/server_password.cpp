/*
 * Keeps the shared server's password out of the database file, in a password file of libpq's line
 * format. partsOf splits a connection text at the ";" that end its parts, stepping over quoted
 * values, so withoutPassword can drop only the password part and rejoin the rest as written.
 * storeServerPassword turns the text's host, port, database and user into a line prefix, drops any
 * earlier line with that prefix, appends the new line and replaces the whole file in one step.
 */
#include "data/server_password.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace data {

namespace {

// The parts of a connection text as written ("key=value", quoted values whole),
// split at the ";" that end them, as Connection::valueOf reads them.
QStringList partsOf(const QString& text)
{
    QStringList parts;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        // A ";" before the next "=", or no "=" left at all, ends a part that has no key:
        // "abc;host=x" gives "abc" and "host=x", and the empty part between ";;" is kept as an
        // empty text.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" runs to the next ";".
            const qsizetype end = semi < 0 ? text.size() : semi;
            parts.append(text.mid(start, end - start));
            i = start = end + 1;
            continue;
        }
        i = eq + 1;
        while (i < text.size() && text[i].isSpace() && text[i] != u';')
            ++i;
        // A quoted value is skipped to its closing quote, a doubled quote counting as one
        // character inside it, so the ";" in password='x;y' does not split the part.
        if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            while (i < text.size()) {
                if (text[i] == quote) {
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        }
        const qsizetype end = text.indexOf(u';', i);
        parts.append(text.mid(start, (end < 0 ? text.size() : end) - start));
        i = start = end < 0 ? text.size() : end + 1;
    }
    return parts;
}

// A field of a password file line: ":" and "\" are escaped with "\".
QString passFileField(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled before ":" is escaped, since the other order would double the
    // backslash just put before each ":"; for example a:b\c becomes a\:b\\c.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u':', QStringLiteral("\\:"));
    return escaped;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString serverPasswordFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brimvale/pgpass");
}

QString passwordOf(const QString& serverText)
{
    return db::Connection::valueOf(serverText, QStringLiteral("password"));
}

QString withoutPassword(const QString& serverText)
{
    QStringList kept;
    for (const QString& part : partsOf(serverText))
        if (part.section(u'=', 0, 0).trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) != 0)
            kept.append(part);
    return kept.join(u';');
}

void storeServerPassword(const QString& serverText)
{
    const QString password = passwordOf(serverText);
    if (password.isEmpty())
        return;
    auto value = [&](const char* key) {
        return db::Connection::valueOf(serverText, QString::fromLatin1(key));
    };
    QString port = value("port");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    // The prefix ends in ":" so no server's line matches another's by prefix: h:5432:db1:u: is not
    // a prefix of h:5432:db10:u:. A missing port reads as 5432, so a text with and one without the
    // default port name the same line.
    const QString server = QStringList{passFileField(value("host")), passFileField(port),
                                       passFileField(value("database")), passFileField(value("user"))}
                               .join(u':') +
                           u':';
    const QString path = serverPasswordFile();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw db::DbError(QStringLiteral("Cannot make the folder '%1' for the server password.").arg(folder));
    // A folder needs its owner's execute bit to be entered, so only the folder gets ExeOwner.
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);

    // The other servers' lines stay; this server's older one goes.
    QStringList lines;
    QFile current(path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("Cannot read the server password file '%1'.").arg(path));
        for (const QString& line : QString::fromUtf8(current.readAll()).split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(server))
                lines.append(line);
    }
    lines.append(server + passFileField(password));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves the old file as it was; the owner-only mode is set before the password is
    // written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !file.commit())
        throw db::DbError(
            QStringLiteral("Cannot write the server password file '%1': %2").arg(path, file.errorString()));
}

} // namespace data
