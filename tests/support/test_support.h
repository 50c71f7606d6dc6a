#pragma once

#include "platform/ui/message_service.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class DataModule;

namespace testing {

class TempServerDatabase;

// A fresh database file made from the real schema in a temporary folder.
//
// A test program run with BRIMVALE_TEST_ENGINE=postgresql (CTest's "_on_server"
// runs) gets a server database beside each file: exec() fills the server, and
// openDataModule() on the file's path opens the server instead, so the same
// cases run on both engines.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Runs statements on the file through a connection of its own (fixtures).
    void exec(const QStringList& statements) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TempServerDatabase> m_server;
};

// Whether this run puts the data module tests on the server (BRIMVALE_TEST_ENGINE=postgresql).
bool testsRunOnServer();
// The server connection string standing in for a TempDatabase's file in such a
// run; `fileConnectionString` otherwise.
QString connectionStringFor(const QString& path, const QString& fileConnectionString);

// Stands in for the message boxes: records every text and gives planned answers.
class ScriptedMessages : public ui::MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    struct Shown
    {
        QString kind; // "warning", "confirm" (Yes/No and Yes/No/Cancel), "error"
        QString text;
    };
    QList<Shown> shown;
    QList<bool> confirmAnswers; // taken in order; No when none is left
    // Answers to the Yes/No/Cancel questions, taken in order; when none is left the
    // next of confirmAnswers stands in (true Yes, false No).
    QList<ui::Answer> askAnswers;
    QStringList fileNames;      // answers to file choosers (open and save); cancelled when none is left
    QStringList suggestedNames; // the names the save choosers offered, in order
    // Called for each modal window instead of exec(); the default rejects it.
    std::function<int(QDialog*)> onModal;
    // Called for each window shown without blocking (a print preview) instead of waiting
    // for it to close; the default returns at once, as if the user closed it.
    std::function<void(QWidget*)> onShowAndWait;

    QStringList texts(const QString& kind = {}) const;

    void warning(const QString& text) override;
    bool confirm(const QString& text) override;
    ui::Answer ask(const QString& text) override;
    void error(const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggestedName) override;
    int execModal(QDialog* dialog) override;
    void showAndWait(QWidget* window) override;
};

// Types any text, Thai included, as key presses (QTest's own typing takes
// Latin-1 only); a line break is the Return key.
void typeText(QWidget* widget, const QString& text);
// Replaces the text of an editor as a person does: into the field, select all, type.
void retype(QWidget* editor, const QString& text);
// The SHA-256 of a file's bytes (empty when it cannot be read): a file a test must
// leave untouched has the same digest before and after.
QByteArray fileDigest(const QString& path);
// Points the entry of this customer in the customer key's index at a row that is
// not there: every page stays well formed (SQLite's quick check finds nothing),
// but the index no longer agrees with its table. The customer's row id must be
// below 100 and its key on the index's first page (a small file); ends the test
// program otherwise. Returns the customer's row id.
qint64 damageCustomerIndexEntry(const QString& path, const QString& customer);
// The rows a statement yields on the data module's connection, cells joined by "|".
QStringList rowsOf(const QString& sql);
// The rows a statement yields on this database, cells joined by "|"; a statement
// that fails ends the test program with the database's text.
QStringList rowsOn(const QSqlDatabase& database, const QString& sql);

// A database file as version 1 of the program made it (tests/fixtures/schema_v1.sql),
// with these statements run on it; folders are made as needed.
void createVersion1Database(const QString& path, const QStringList& statements = {});
// The rows a statement yields on a file of its own connection, cells joined by "|".
QStringList rowsOfFile(const QString& path, const QString& sql);
// The whole content of a file, to show that it was not written (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

// What most window tests stand on: a fresh database from the real schema, the
// scripted message boxes, the data module open on the file (testData()) and
// the built-in settings in force. Torn down in reverse order.
struct DataModuleFixture
{
    DataModuleFixture();
    TempDatabase db;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> module;
};

// The data module on an open database file; testData() gives it from now on.
std::unique_ptr<DataModule> openDataModule(const QString& databasePath);

// The data module a test works on: the one opened last (openDataModule,
// openServerDataModule, startProgram) or named by setTestData. The program has no
// such thing: its windows are given their data module; tests hand this one over.
DataModule& testData();
void setTestData(DataModule* module);

// --- the server engine ---------------------------------------------------------
//
// scripts/test.sh starts a throwaway PostgreSQL cluster and names it in
// BRIMVALE_TEST_PG (host=...;port=...;database=...;user=...;password=...;sslmode=...).
// Without it the server cases skip, except under CI (CI=true), where a server
// case that cannot run fails.

// The server's part of a connection string for one of its databases; empty when
// no test server is named.
QString testServerText(const QString& database = {});
// The data layer's connection string for a database of the test server.
QString testServerConnectionString(const QString& database);

// Skips (or under CI fails) the test function when no test server is named.
#define BRIMVALE_REQUIRE_SERVER()                                                                            \
    do {                                                                                                     \
        if (!testing::testServerText().isEmpty())                                                            \
            break;                                                                                           \
        if (qgetenv("CI") == "true")                                                                         \
            QFAIL("BRIMVALE_TEST_PG names no test server, and CI runs every server test");                   \
        QSKIP("no test server (BRIMVALE_TEST_PG)");                                                          \
    } while (false)

// Runs statements on the test server's own database (CREATE DATABASE ...), each unprepared.
void execOnServer(const QStringList& statements, const QString& database = {});

// A database of its own on the test server for one test, holding the real
// schema and first rows: a copy of a template made once per test program
// (CREATE DATABASE ... TEMPLATE, about 50 ms). Dropped when it goes.
class TempServerDatabase
{
public:
    // The name of a fresh database; with `empty` it holds no schema at all.
    explicit TempServerDatabase(bool empty = false);
    ~TempServerDatabase();
    TempServerDatabase(const TempServerDatabase&) = delete;
    TempServerDatabase& operator=(const TempServerDatabase&) = delete;
    QString name() const { return m_name; }
    QString serverText() const { return testServerText(m_name); }
    QString connectionString() const { return testServerConnectionString(m_name); }
    // Runs statements on the database (fixtures), each unprepared.
    void exec(const QStringList& statements) const { execOnServer(statements, m_name); }

private:
    QString m_name;
};

// A fresh database from the real schema on the engine a test row names:
// "postgresql" gives a database on the test server, anything else a file in a
// temporary folder.
class EngineDatabase
{
public:
    explicit EngineDatabase(const QString& engine);
    bool onServer() const { return m_server != nullptr; }
    QString connectionString() const { return m_connectionString; }
    const TempDatabase* file() const { return m_file.get(); }
    const TempServerDatabase* server() const { return m_server.get(); }
    // Runs statements on the database (fixtures).
    void exec(const QStringList& statements) const;

private:
    std::unique_ptr<TempDatabase> m_file;
    std::unique_ptr<TempServerDatabase> m_server;
    QString m_connectionString;
};

// The data module open on a server database; testData() gives it from now on.
std::unique_ptr<DataModule> openServerDataModule(const QString& connectionString);

// DataModuleFixture on a server database.
struct ServerDataModuleFixture
{
    ServerDataModuleFixture();
    TempServerDatabase db;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> module;
};

} // namespace testing

using testing::setTestData;
using testing::testData;
