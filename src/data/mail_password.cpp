/*
 * Reads and rewrites a per-user file of mail passwords, one line per host, port and user. Each
 * line starts with the escaped key "host:port:user:". A lookup takes the first line starting with
 * the key and splits it into fields, undoing the escapes. Storing rewrites the whole file through
 * QSaveFile: the old line is left out and the new one appended, so a failed write leaves the
 * previous file in place.
 */
#include "data/mail_password.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace data {

namespace {

QString escaped(const QString& value)
{
    QString text = value;
    // Backslashes go first, or the ones added before colons would be doubled again: "a:b\c"
    // becomes "a\:b\\c".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u':', QStringLiteral("\\:"));
    return text;
}

// The fields of one line, "\" escapes undone.
QStringList fieldsOf(const QString& line)
{
    // Starts with one empty field, so a line without colons gives one field; a lone trailing
    // backslash is kept as itself.
    QStringList fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\' && i + 1 < line.size())
            fields.last() += line[++i];
        else if (line[i] == u':')
            fields.append(QString());
        else
            fields.last() += line[i];
    }
    return fields;
}

QString keyOf(const QString& host, const QString& port, const QString& user)
{
    // The trailing ':' ends the key, so user "ann" does not match a line of user "anne". Host and
    // port are trimmed, the user is not.
    return QStringList{escaped(host.trimmed()), escaped(port.trimmed()), escaped(user)}.join(u':') + u':';
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    // A missing file means no lines, so the first store starts from nothing.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(
            QCoreApplication::translate("data::MailPassword", "Cannot read the mail password file '%1'.")
                .arg(path));
    // Skipping empty parts drops the blank line left by the trailing newline.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString mailPasswordFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brimvale/mailpass");
}

QString mailPassword(const QString& host, const QString& port, const QString& user)
{
    const QString key = keyOf(host, port, user);
    for (const QString& line : linesOf(mailPasswordFile()))
        if (line.startsWith(key)) {
            const QStringList fields = fieldsOf(line);
            // Colons in the password, once unescaped, split it into further fields; joining from
            // the fourth field on restores it.
            return fields.size() >= 4 ? fields.mid(3).join(u':') : QString();
        }
    return QString();
}

void storeMailPassword(const QString& host, const QString& port, const QString& user, const QString& password)
{
    const QString path = mailPasswordFile();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw db::DbError(QCoreApplication::translate("data::MailPassword",
                                                      "Cannot make the folder '%1' for the mail password.")
                              .arg(folder));
    // Owner-only read, write and enter on the folder (0700).
    QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);

    const QString key = keyOf(host, port, user);
    QStringList lines;
    for (const QString& line : linesOf(path))
        if (!line.startsWith(key))
            lines.append(line);
    // An empty password drops the old line and adds none, which removes it.
    if (!password.isEmpty())
        lines.append(key + escaped(password));

    QSaveFile file(path);
    // The mode is set before the contents are written; commit replaces the old file only when
    // every step succeeded.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 || !file.commit())
        throw db::DbError(
            QCoreApplication::translate("data::MailPassword", "Cannot write the mail password file '%1': %2")
                .arg(path, file.errorString()));
}

} // namespace data
