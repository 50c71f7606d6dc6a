/*
 * Test helpers for the database side: temporary databases kept as SQLite files, or, when the
 * test-engine variable names postgresql, as server databases copied from a shared template, with a
 * map from each file path to its server connection string that connectionStringFor and
 * openDataModule read. A scripted message service records every warning, confirm, ask and error in
 * `shown` and answers from queued lists. Other helpers send keys to widgets, read query rows as
 * cells joined by '|', open a data module and register it as testData(), and corrupt one SQLite
 * index entry on purpose. Each server helper opens a throwaway QPSQL connection per call and ends
 * the program on any failed statement.
 */
#include "test_support.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

namespace testing {

namespace {

// No test reads or writes the user's own configuration (the server password
// file lives there): every test program, and the tools it runs, get a folder of
// their own, made before the test's first line and removed at its end.
const bool kOwnConfigFolder = [] {
    // The environment variable points at this folder, so the per-user configuration location of
    // the program, and of child tools that inherit its environment, is the temporary one.
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    return true;
}();

// The server database standing in for each file of a run on the server.
QHash<QString, QString>& serverForFile()
{
    // Keyed by file path: TempDatabase adds an entry when it makes a server database and removes
    // it in its destructor.
    static QHash<QString, QString> map;
    return map;
}

} // namespace

bool testsRunOnServer()
{
    // Only the exact value postgresql selects the server; an unset or other value runs every test
    // on files.
    return qEnvironmentVariable("BRIMVALE_TEST_ENGINE") == QLatin1String("postgresql");
}

QString connectionStringFor(const QString& path, const QString& fileConnectionString)
{
    const QString server = serverForFile().value(path);
    // An empty lookup means no server stands in for the path, so the file's own connection string
    // is used.
    return server.isEmpty() ? fileConnectionString : server;
}

// The file is created even for a server run, so path() always names a real file inside the
// temporary directory m_dir, which m_path's initialiser uses and so relies on being declared
// first.
TempDatabase::TempDatabase() : m_path(m_dir.filePath(QStringLiteral("database/dbinvoice.mdb")))
{
    data::createDatabaseFile(m_path);
    if (!testsRunOnServer())
        return;
    if (testServerText().isEmpty()) {
        // CTest counts exit code 77 as skipped; CI runs every server test.
        if (qgetenv("CI") == "true")
            qFatal("BRIMVALE_TEST_PG names no test server, and CI runs every server test");
        fprintf(stderr, "no test server (BRIMVALE_TEST_PG): the run on the server is skipped\n");
        // The exit code ends the whole test program as skipped, not just this case.
        std::exit(77);
    }
    m_server = std::make_unique<TempServerDatabase>();
    // Registered under the file path, so openDataModule and connectionStringFor for that path
    // reach the server database instead.
    serverForFile().insert(m_path, m_server->connectionString());
}

TempDatabase::~TempDatabase()
{
    // Only the map entry goes here; the m_server member's own destructor drops the server
    // database.
    serverForFile().remove(m_path);
}

void TempDatabase::exec(const QStringList& statements) const
{
    if (m_server) {
        m_server->exec(statements);
        return;
    }
    // A UUID names the connection so it cannot clash with the module's or another helper's; the
    // inner block ends every QSqlDatabase and QSqlQuery before removeDatabase, which Qt needs to
    // release the connection.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (!db.open())
            qFatal("cannot open fixture database");
        QSqlQuery q(db);
        // Statements run in order and the first failure ends the program, so no test runs on a
        // half-applied fixture.
        for (const QString& s : statements)
            if (!q.exec(s))
                qFatal("fixture statement failed: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

ScriptedMessages::ScriptedMessages()
{
    // While this object lives, the messages and dialogs the ui code raises come here instead of to
    // the screen; the destructor unregisters it.
    ui::setMessageService(this);
}

ScriptedMessages::~ScriptedMessages()
{
    ui::setMessageService(nullptr);
}

// An empty kind gives every recorded text in the order shown; texts("error") gives only the
// errors.
QStringList ScriptedMessages::texts(const QString& kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (kind.isEmpty() || s.kind == kind)
            out.append(s.text);
    return out;
}

void ScriptedMessages::warning(const QString& text)
{
    shown.append({QStringLiteral("warning"), text});
}

bool ScriptedMessages::confirm(const QString& text)
{
    shown.append({QStringLiteral("confirm"), text});
    // Queued answers are used once each, in order; with none left the answer is false.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

ui::Answer ScriptedMessages::ask(const QString& text)
{
    // Recorded as a confirm, so texts("confirm") sees both kinds; askAnswers are taken first, then
    // confirmAnswers, then No.
    shown.append({QStringLiteral("confirm"), text});
    if (!askAnswers.isEmpty())
        return askAnswers.takeFirst();
    const bool yes = confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    return yes ? ui::Answer::Yes : ui::Answer::No;
}

void ScriptedMessages::error(const QString& text)
{
    shown.append({QStringLiteral("error"), text});
}

QString ScriptedMessages::openFileName(QWidget*, const QString&)
{
    // With no queued name left it returns an empty string.
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedMessages::saveFileName(QWidget*, const QString&, const QString&, const QString& suggestedName)
{
    // Every suggested name is recorded, even when no file name is returned.
    suggestedNames.append(suggestedName);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

int ScriptedMessages::execModal(QDialog* dialog)
{
    // Without a handler the dialog is never shown and counts as rejected.
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
}

void ScriptedMessages::showAndWait(QWidget* window)
{
    // Without a handler nothing is shown or waited on.
    if (onShowAndWait)
        onShowAndWait(window);
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty digest, so two missing files compare equal.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Overwrites the rowid stored after one customer's key in the tcustomer_key index, so the index no
// longer gives that customer's row while the table stays unchanged, and returns the true row; the
// file must not be open elsewhere while its bytes are rewritten.
qint64 damageCustomerIndexEntry(const QString& path, const QString& customer)
{
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    qint64 itsRow = 0;
    {
        // This connection only reads the page size, the index's root page and the customer's
        // rowid, and is removed before the file is written byte by byte.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "damage-pages");
        c.setDatabaseName(path);
        c.open();
        QSqlQuery q(c);
        q.exec("PRAGMA page_size");
        q.next();
        pageSize = q.value(0).toLongLong();
        q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'tcustomer_key'");
        q.next();
        rootPage = q.value(0).toLongLong();
        q.prepare("SELECT rowid FROM tcustomer WHERE customer_id = ?");
        q.addBindValue(customer);
        q.exec();
        q.next();
        itsRow = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("damage-pages");
    if (itsRow <= 0 || itsRow >= 100) // stored in the index entry as one byte after the key
        qFatal("customer %s has row %lld", qPrintable(customer), itsRow);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // Pages are numbered from 1: root page 3 of 4096-byte pages starts at byte 8192.
    file.seek((rootPage - 1) * pageSize);
    QByteArray page = file.read(pageSize);
    // The key is searched as Latin-1 bytes on the root page; the byte after it must equal the
    // rowid, so row 5 is checked as 5 and rewritten as 105.
    const qsizetype at = page.indexOf(customer.toLatin1());
    if (at <= 0 || quint8(page[at + customer.size()]) != itsRow)
        qFatal("the customer's key is not on the index's first page");
    page[at + customer.size()] = char(itsRow + 100);
    file.seek((rootPage - 1) * pageSize);
    file.write(page);
    file.close();
    {
        // A new connection opens the changed file, and quick_check there must still report ok.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "damage-quick");
        c.setDatabaseName(path);
        c.open();
        QSqlQuery q(c);
        q.exec("PRAGMA quick_check");
        q.next();
        if (q.value(0).toString() != "ok") // what the quick check misses
            qFatal("the quick check found the damage");
    }
    QSqlDatabase::removeDatabase("damage-quick");
    return itsRow;
}

// A newline becomes a Return click; any other character goes straight to the widget, not to the
// focus, as a press and release with key code 0 and the character as text.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Selecting the whole text first makes the typed text replace it; for a combo box with a line
// edit, the keys go to that line edit. Other widgets get the keys with nothing selected.
void retype(QWidget* editor, const QString& text)
{
    editor->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->selectAll();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        memo->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        editor = combo->lineEdit();
    }
    typeText(editor, text);
}

namespace {

// The rows a query still has to give, cells joined by "|".
QStringList remainingRows(QSqlQuery& q)
{
    // Each value goes through toString, so NULL and an empty string both show as empty cells; CASH
    // and 0 become "CASH|0".
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// Runs on the registered testData() module, so it throws when none is open; a failing statement
// gives an empty list.
QStringList rowsOf(const QString& sql)
{
    QSqlQuery q(testData().connection->database());
    q.exec(sql);
    return remainingRows(q);
}

// Unlike rowsOf, a failing statement here ends the program.
QStringList rowsOn(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery q(database);
    if (!q.exec(sql))
        qFatal("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return remainingRows(q);
}

namespace {

// Runs statements on a file through a connection of its own; fails the test program on error.
void execOnFile(const QString& path, const QStringList& statements)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery q(db);
        for (const QString& s : statements)
            if (!q.exec(s))
                qFatal("statement failed: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// The fixture's version 1 schema script is split into statements and run, followed by the
// caller's, on a new file whose folder is made first.
void createVersion1Database(const QString& path, const QStringList& statements)
{
    QFile schema(QStringLiteral(BRIMVALE_TEST_FIXTURES "/schema_v1.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("the version 1 schema fixture is missing");
    QDir().mkpath(QFileInfo(path).absolutePath());
    execOnFile(path, data::splitSqlScript(QString::fromUtf8(schema.readAll())) + statements);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opened read-only, so reading a file under test cannot change it.
QStringList rowsOfFile(const QString& path, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        rows = rowsOn(db, sql);
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

namespace {
// Set by setTestData, and through it by openDataModule and openServerDataModule; testData() throws
// while it is null.
DataModule* g_testData = nullptr;
}

DataModule& testData()
{
    if (!g_testData)
        throw std::logic_error("no data module is open in this test");
    return *g_testData;
}

void setTestData(DataModule* module)
{
    g_testData = module;
}

// The module is registered as testData() before its connection opens; a path with a server copy
// opens the server's connection string, otherwise a Data Source string with the path quoted.
std::unique_ptr<DataModule> openDataModule(const QString& databasePath)
{
    auto module = std::make_unique<DataModule>();
    setTestData(module.get());
    const QString server = serverForFile().value(databasePath);
    module->connection->setConnectionString(server.isEmpty() ? QStringLiteral("Data Source=") +
                                                                   db::Connection::quotedValue(databasePath)
                                                             : server);
    module->connection->open();
    return module;
}

} // namespace testing

namespace testing {

// module's initialiser reads db.path(), so db has to be constructed first; the default settings
// load once the connection is open.
DataModuleFixture::DataModuleFixture() : module(openDataModule(db.path()))
{
    loadDefaultSettings();
}

} // namespace testing

namespace testing {

// With a database name, the text is rebuilt from the variable's host, port, user, password and
// sslmode plus that database, each value quoted, so any other keys are dropped; without one the
// variable is returned as it stands.
QString testServerText(const QString& database)
{
    const QString text = qEnvironmentVariable("BRIMVALE_TEST_PG");
    if (text.isEmpty() || database.isEmpty())
        return text;
    QStringList parts;
    for (const char* key : {"host", "port", "user", "password", "sslmode"})
        parts.append(QString::fromLatin1(key) + u'=' +
                     db::Connection::quotedValue(db::Connection::valueOf(text, QString::fromLatin1(key))));
    parts.append(QStringLiteral("database=") + db::Connection::quotedValue(database));
    return parts.join(u';');
}

QString testServerConnectionString(const QString& database)
{
    return data::serverConnectionString(testServerText(database));
}

void execOnServer(const QStringList& statements, const QString& database)
{
    // The variable's own database is used unless the caller names one, as CREATE and DROP DATABASE
    // run from that default.
    const QString text = testServerText();
    if (text.isEmpty())
        qFatal("no test server is named (BRIMVALE_TEST_PG)");
    auto value = [&](const char* key) { return db::Connection::valueOf(text, QString::fromLatin1(key)); };
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(value("host"));
        db.setPort(value("port").toInt());
        db.setUserName(value("user"));
        db.setPassword(value("password"));
        db.setDatabaseName(database.isEmpty() ? value("database") : database);
        db.setConnectOptions(QStringLiteral("sslmode=") + value("sslmode"));
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString& s : statements)
            if (!q.exec(s))
                qFatal("server statement failed: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

QString uniqueName(const char* stem)
{
    // The Id128 form has no braces or dashes, so the name works unquoted in CREATE and DROP
    // DATABASE.
    return QString::fromLatin1(stem) + QUuid::createUuid().toString(QUuid::Id128);
}

// The template every server case copies: made on first use, dropped when the
// test program's application goes.
QString g_template;

void dropTemplate()
{
    if (!g_template.isEmpty())
        execOnServer({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(g_template)});
    g_template.clear();
}

QString serverTemplate()
{
    // Made once per program; every later call reuses the same template.
    if (!g_template.isEmpty())
        return g_template;
    const QString name = uniqueName("brimvale_tpl_");
    execOnServer({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)});
    {
        db::Connection connection;
        connection.setConnectionString(testServerConnectionString(name));
        connection.open();
        // The connection is scoped so it closes before any copy; a database cannot serve as a
        // template while another session is connected to it.
        data::createServerSchema(connection);
    }
    g_template = name;
    // qAddPostRoutine runs dropTemplate when the application object is destroyed.
    qAddPostRoutine(dropTemplate);
    return name;
}

} // namespace

TempServerDatabase::TempServerDatabase(bool empty) : m_name(uniqueName("brimvale_t_"))
{
    // empty copies template0 and gets no schema; otherwise the shared template gives each database
    // the full schema without rebuilding it.
    execOnServer({empty ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_name)
                        : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, serverTemplate())});
}

TempServerDatabase::~TempServerDatabase()
{
    // WITH (FORCE) ends any sessions still connected, so the drop does not wait on them.
    execOnServer({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)});
}

EngineDatabase::EngineDatabase(const QString& engine)
{
    // Any engine name other than postgresql gives a file database.
    if (engine == QLatin1String("postgresql")) {
        m_server = std::make_unique<TempServerDatabase>();
        m_connectionString = m_server->connectionString();
    } else {
        m_file = std::make_unique<TempDatabase>();
        m_connectionString = QStringLiteral("Data Source=") + db::Connection::quotedValue(m_file->path());
    }
}

void EngineDatabase::exec(const QStringList& statements) const
{
    if (m_server)
        m_server->exec(statements);
    else
        m_file->exec(statements);
}

std::unique_ptr<DataModule> openServerDataModule(const QString& connectionString)
{
    // As openDataModule, but the connection string is given directly and no file map is read.
    auto module = std::make_unique<DataModule>();
    setTestData(module.get());
    module->connection->setConnectionString(connectionString);
    module->connection->open();
    return module;
}

// db.connectionString() is read in module's initialiser, so db has to be constructed first.
ServerDataModuleFixture::ServerDataModuleFixture() : module(openServerDataModule(db.connectionString()))
{
    loadDefaultSettings();
}

} // namespace testing
