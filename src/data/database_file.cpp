/*
 * Builds a new SQLite database file from the schema script bundled as a resource, and splits such
 * a script into single statements. createDatabaseFile reads the statements through
 * schemaStatements, which splits the text with splitSqlScript. splitSqlScript keeps dollar-quoted
 * bodies, quoted text and trigger bodies whole. The file is first built under a ".creating" name
 * in one transaction and only then renamed to the target, so a failure leaves nothing at the
 * target path.
 */
#include "data/database_file.h"

#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

static void initDataResources()
{
    // Registers the "data" resource bundle so ":/data/schema.sql" can be opened; Q_INIT_RESOURCE
    // must be used outside any namespace, hence this global function.
    Q_INIT_RESOURCE(data);
}

namespace data {

namespace {

// The tag of a PostgreSQL dollar quote ($$ or $name$) starting at `at`, or an empty text.
QString dollarQuoteTag(const QString& script, qsizetype at)
{
    // Scans letters, digits and '_' after the opening '$': for "$body$" at 0 the scan stops at 5
    // and gives "$body$"; for "$$" it stops at once and gives "$$".
    qsizetype end = at + 1;
    while (end < script.size() && (script[end].isLetterOrNumber() || script[end] == u'_'))
        ++end;
    // No closing '$', or a tag starting with a digit, as in "$1", is not a dollar quote.
    if (end >= script.size() || script[end] != u'$' || (end > at + 1 && script[at + 1].isDigit()))
        return {};
    return script.mid(at, end - at + 1);
}

// Whether a statement is an SQLite trigger whose body (BEGIN ... END, with a
// statement and its ";" per line of the body) has not reached its END yet.
// CASE ... END inside the body is counted so that it does not end it early.
bool inTriggerBody(const QString& statement)
{
    static const QRegularExpression trigger(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A statement that is not a trigger never holds back a split.
    if (!trigger.match(statement).hasMatch())
        return false;
    static const QRegularExpression word(QStringLiteral("\\b(BEGIN|CASE|END)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Counts BEGIN and CASE as openers and END as closers: "... BEGIN UPDATE y SET a = CASE WHEN 1
    // THEN 2 END" gives 2 opened and 1 closed, so its ';' does not end the trigger.
    int opened = 0;
    int closed = 0;
    bool begun = false;
    for (auto it = word.globalMatch(statement); it.hasNext();) {
        const QString w = it.next().captured(1).toUpper();
        if (w == QLatin1String("END")) {
            ++closed;
        } else {
            ++opened;
            begun = begun || w == QLatin1String("BEGIN");
        }
    }
    // Before BEGIN has been seen, the trigger's header is kept together too.
    return !begun || closed < opened;
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    QString unquoted; // the statement without its quoted text, for the trigger's words
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // A "--" comment up to the line's end becomes a single newline in both texts.
        if (!inQuote && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            current += u'\n';
            unquoted += u'\n';
            continue;
        }
        if (!inQuote && c == u'$') {
            // A function body in dollar quotes is taken whole, semicolons and all.
            const QString tag = dollarQuoteTag(script, i);
            // The closing tag is searched after the opening one; without one, the '$' is taken as
            // an ordinary character.
            const qsizetype close = tag.isEmpty() ? -1 : script.indexOf(tag, i + tag.size());
            if (close >= 0) {
                current += script.mid(i, close + tag.size() - i);
                // The quoted body counts as one blank in unquoted, so BEGIN or END inside it is
                // not counted.
                unquoted += u' ';
                i = close + tag.size() - 1;
                continue;
            }
        }
        // A doubled quote toggles twice, so an escaped '' stays inside the quoted text.
        if (c == u'\'')
            inQuote = !inQuote;
        // unquoted holds this statement's words so far, so the trigger check sees only what
        // precedes this ';'.
        if (c == u';' && !inQuote && !inTriggerBody(unquoted)) {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            unquoted.clear();
            continue;
        }
        current += c;
        // Quoted text is blanked in unquoted so words in string literals are not counted.
        if (!inQuote && c != u'\'')
            unquoted += c;
        else
            unquoted += u' ';
    }
    // A last statement without a closing ';' is kept as well.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

QStringList schemaStatements()
{
    initDataResources();
    QFile file(QStringLiteral(":/data/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("The database schema is missing from the program."));
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

void createDatabaseFile(const QString& path)
{
    // An existing file is never opened or overwritten.
    if (QFileInfo::exists(path))
        throw db::DbError(QStringLiteral("'%1' already exists; it is left as it is.").arg(path));
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw db::DbError(QStringLiteral("Cannot create the folder '%1'.").arg(target.absolutePath()));
    const QString partial = path + QStringLiteral(".creating");
    // Drops a partial file left by an earlier failed attempt.
    QFile::remove(partial);
    // A unique connection name keeps this connection apart from every other QSqlDatabase
    // connection.
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(partial);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN"));
            for (const QString& statement : schemaStatements()) {
                if (!q.exec(statement)) {
                    // Reports the first failing statement, cut to its first 80 characters.
                    failure = q.lastError().databaseText() + QStringLiteral(" in: ") + statement.left(80);
                    break;
                }
            }
            // The version is the newest step's number, kept in no statement of the schema.
            if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
                failure = q.lastError().databaseText();
            if (failure.isEmpty() && !q.exec(QStringLiteral("COMMIT")))
                failure = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    // The block above has already destroyed the QSqlDatabase and QSqlQuery, so the connection can
    // be removed without still being in use.
    QSqlDatabase::removeDatabase(name);
    // The rename runs only after the commit succeeds; QFile::rename fails if the target has
    // appeared in the meantime.
    if (failure.isEmpty() && !QFile::rename(partial, path))
        failure = QStringLiteral("cannot move the new file into place");
    if (!failure.isEmpty()) {
        // On any failure the partial file is removed before throwing.
        QFile::remove(partial);
        throw db::DbError(QStringLiteral("Cannot create the database '%1': %2").arg(path, failure));
    }
}

} // namespace data
