/*
 * Brings an SQLite database file up to the program's schema version, one numbered step at a time,
 * after taking a backup copy. migrateDatabaseFile reads the version straight from the file header
 * through schemaVersionOfFile and checks that the file and its folder can be written. It then
 * opens a private MigrationConnection, runs a quick integrity check, copies the file with
 * makeBackup and calls runStep for each missing version. runStep loads that version's script from
 * the compiled-in resources through migrationStatements and applies it, together with the
 * user_version raise, in one transaction. Errors travel as db::DbError and are rewrapped with text
 * for the user at each level.
 */
#include "data/schema_migration.h"

#include "data/database_file.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// The resource must be registered before ":/data/migrations" can be listed, so migrationStatements
// calls this first. The helper sits outside any namespace, where Q_INIT_RESOURCE has to be used.
static void initMigrationResources()
{
    Q_INIT_RESOURCE(data);
}

namespace data {

namespace {

// Prefers the driver's own message and falls back to Qt's text when the driver gave none.
QString errorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// A connection of its own for the migration, closed and removed when done.
class MigrationConnection
{
public:
    // A fresh UUID in the connection name keeps it from colliding with any other connection in
    // Qt's process-wide registry.
    explicit MigrationConnection(const QString& path)
        : m_name(QStringLiteral("migrate-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // With this timeout, statements wait up to 5000 ms for another process's lock instead of
        // failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // A failed open does not throw. The text is kept for openError, and migrateDatabaseFile
        // then leaves the file untouched.
        if (!db.open())
            m_openError = errorText(db.lastError());
    }
    ~MigrationConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    MigrationConnection(const MigrationConnection&) = delete;
    MigrationConnection& operator=(const MigrationConnection&) = delete;

    QString openError() const { return m_openError; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Parameters are bound by position in list order. If prepare fails, the short-circuit skips
    // exec, and either failure throws with the driver's text.
    void exec(const QString& sql, const QVariantList& params = {}) const
    {
        QSqlQuery q(database());
        bool ok = q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        ok = ok && q.exec();
        if (!ok)
            throw db::DbError(errorText(q.lastError()));
    }

    bool passesQuickCheck() const
    {
        QSqlQuery q(database());
        return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
               q.value(0).toString() == QLatin1String("ok");
    }

private:
    QString m_name;
    QString m_openError;
};

// Reads four bytes from offset as a big-endian unsigned integer, the byte order of SQLite's header
// fields. The quint8 casts keep bytes above 127 from sign-extending. The caller must ensure that
// offset + 3 lies inside bytes.
quint32 be32(const QByteArray& bytes, int offset)
{
    return (quint32(quint8(bytes[offset])) << 24) | (quint32(quint8(bytes[offset + 1])) << 16) |
           (quint32(quint8(bytes[offset + 2])) << 8) | quint32(quint8(bytes[offset + 3]));
}

// A name beside the file that holds no file yet: dbinvoice.mdb.v1.bak, then .v1-2.bak ...
QString freeBackupName(const QString& path, int version)
{
    // For example, with path "a.mdb" and version 1 the first try is "a.mdb.v1.bak". If that name
    // or its .partial exists, the next tries are "a.mdb.v1-2.bak", then -3, and so on, so neither
    // an earlier backup nor an interrupted one is reused.
    QString name = QStringLiteral("%1.v%2.bak").arg(path).arg(version);
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".partial")); ++n)
        name = QStringLiteral("%1.v%2-%3.bak").arg(path).arg(version).arg(n);
    return name;
}

QString makeBackup(const MigrationConnection& connection, const QString& path, int version)
{
    const QString backup = freeBackupName(path, version);
    const QString partial = backup + QStringLiteral(".partial");
    try {
        // Laid down empty with the file's permissions first: the copy is never
        // more readable than the file, not even while it is written.
        QFile empty(partial);
        if (!empty.open(QIODevice::WriteOnly) || !empty.setPermissions(QFile::permissions(path)))
            throw db::DbError(empty.errorString());
        empty.close();
        // SQLite writes the copy itself, as a consistent image of the database, into the empty
        // file just created. The target path is passed as a bound parameter.
        connection.exec(QStringLiteral("VACUUM INTO ?"), {partial});
    } catch (const db::DbError& e) {
        // The half-written copy is removed before the error is rethrown with the path for the
        // user.
        QFile::remove(partial);
        throw db::DbError(
            QStringLiteral("Cannot make a backup copy of '%1' before bringing it up to date: %2")
                .arg(QDir::toNativeSeparators(path), e.text()));
    }
    // The copy is no more readable than the file itself.
    if (!QFile::setPermissions(partial, QFile::permissions(path)) || !QFile::rename(partial, backup)) {
        QFile::remove(partial);
        throw db::DbError(QStringLiteral("Cannot make a backup copy of '%1' before bringing it up to date: "
                                         "the copy cannot be put in place at '%2'.")
                              .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
    }
    // The rename is the last step, so a file under a .bak name always holds a complete copy.
    return backup;
}

void runStep(const MigrationConnection& connection, int version)
{
    // The script is read before the transaction starts, so a missing or duplicated step throws
    // before anything is begun.
    const QStringList statements = migrationStatements(version);
    // BEGIN IMMEDIATE takes the write lock at the start, so no other writer can get in between the
    // step's statements. Under the busy timeout it waits up to 5 s for that lock.
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const QString& statement : statements)
            connection.exec(statement);
        // Raising user_version inside the same transaction ties the version to the step: if
        // anything fails before COMMIT, both are rolled back together.
        connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        connection.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The rollback goes through a plain QSqlQuery and its result is ignored, so the original
        // exception is the one that propagates rather than a second one from exec.
        QSqlQuery(connection.database()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace

QStringList migrationStatements(int version)
{
    initMigrationResources();
    const QDir folder(QStringLiteral(":/data/migrations"));
    // The version is padded to three digits; for example, version 7 looks for files matching
    // "007_*.sql".
    const QString prefix = QStringLiteral("%1_").arg(version, 3, 10, QLatin1Char('0'));
    const QStringList files = folder.entryList({prefix + QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // Two steps of one number come from two changes made side by side: one of
    // them must be renumbered, and neither runs until it is.
    if (files.size() > 1)
        throw db::DbError(QStringLiteral("The program has %1 steps to schema version %2 (%3).")
                              .arg(files.size())
                              .arg(version)
                              .arg(files.join(QStringLiteral(", "))));
    if (files.isEmpty())
        throw db::DbError(QStringLiteral("The program has no step to schema version %1.").arg(version));
    QFile file(folder.filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("The program has no step to schema version %1.").arg(version));
    // The script is split into single statements, which runStep executes one by one.
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

int schemaVersionOfFile(const QString& path)
{
    // A file that cannot be opened, is shorter than the 100-byte header, or lacks the SQLite
    // signature yields 0, which migrateDatabaseFile treats as nothing to do.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return 0;
    // application_id sits at offset 68 and user_version at 60 of the database header.
    if (qint32(be32(header, 68)) != kApplicationId)
        return 0;
    return int(be32(header, 60));
}

QString migrateDatabaseFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const int version = schemaVersionOfFile(path);
    // Version 0 covers files that are not the program's own, and an equal version means the file
    // is up to date. Both return empty text, which callers read as no migration done.
    if (version <= 0 || version == kSchemaVersion)
        return {};
    if (version > kSchemaVersion)
        throw db::DbError(
            QStringLiteral("'%1' was written by a newer version of Brimvale (schema version %2); "
                           "this version reads files up to schema version %3. Please use the "
                           "newer program; the file is left as it is.")
                .arg(shown)
                .arg(version)
                .arg(kSchemaVersion));
    // The journal and the backup copy are written beside the file.
    const QFileInfo info(path);
    // The folder must be writable as well as the file, since the backup copy and SQLite's journal
    // are created in it.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        throw db::DbError(QStringLiteral("'%1' has schema version %2 and must be brought up to version %3 "
                                         "before this program can use it, but the file or its folder cannot "
                                         "be written. Open it once where it can be written; the file is left "
                                         "as it is.")
                              .arg(shown)
                              .arg(version)
                              .arg(kSchemaVersion));

    MigrationConnection connection(path);
    // A file that cannot be opened or fails the check is left for the normal open to refuse with
    // its own message; nothing is copied or changed.
    if (!connection.openError().isEmpty() || !connection.passesQuickCheck())
        return {}; // a damaged file is refused when it is opened
    const QString backup = makeBackup(connection, path, version);
    // For example, a file at version 1 under kSchemaVersion 3 runs step 2 and then step 3. If step
    // 3 fails, step 2 has already been committed, and the message reports version 2 as the version
    // the file keeps.
    for (int step = version + 1; step <= kSchemaVersion; ++step) {
        try {
            runStep(connection, step);
        } catch (const db::DbError& e) {
            QString reason = e.text();
            if (reason.endsWith(u'.'))
                reason.chop(1); // the sentence goes on
            throw db::DbError(
                QStringLiteral("Cannot bring '%1' up to schema version %2: %3. The file is left at "
                               "schema version %4; the copy made before is '%5'.")
                    .arg(shown)
                    .arg(step)
                    .arg(reason)
                    .arg(step - 1)
                    .arg(QDir::toNativeSeparators(backup)));
        }
    }
    return backup;
}

} // namespace data
