// brimvale-db's command line as a user meets it: help on the tool and on every
// command, mistyped options that must never become files, and the database the
// commands use when FILE is left out (beside the program in its build folder,
// the user's own in the data folder for an installed tool).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a brimvale-db in workingFolder with the environment given (the test's own
// when empty).
Run runTool(const QString& program, const QStringList& args, const QString& workingFolder,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start(program, args);
    Run run;
    // waitForFinished gives two minutes and returns false if the tool never started or ran out of
    // time; then, or after a crash, the default Run comes back, so its exitCode of -1 fails every
    // check against 0, 1 or 2.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Both channels are read only after the process has finished, so out and err hold everything
    // the tool wrote.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the tool where it sits at BRIMVALE_DB_PROGRAM, with the test's own environment, so a
// command without FILE finds the database beside that program.
Run runBuiltTool(const QStringList& args, const QString& workingFolder)
{
    return runTool(QStringLiteral(BRIMVALE_DB_PROGRAM), args, workingFolder);
}

// Each help and usage test loops over this list: a command added here must print its own "Usage:
// brimvale-db NAME " line and appear in the tool's help as "\n  NAME ".
const QStringList kCommands = {"init",          "demo",    "check", "backup", "migrate",
                               "print-invoice", "pg-init", "link",  "unlink", "copy-to-pg"};

// Everything in a folder, hidden names too.
QStringList entriesOf(const QString& folder)
{
    // NoDotAndDotDot drops "." and "..", so an untouched folder gives an empty list; Hidden and
    // System make a stray file with a hidden name show up too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Returns the smallest invoice_id as text, or an empty string when the file will not open, the
// table is missing or it holds no rows, since MIN then yields NULL.
QString firstInvoiceOf(const QString& path)
{
    QString id;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first-invoice"));
        db.setDatabaseName(path);
        // Read-only, so checking a database can never create or change the file being checked.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT MIN(invoice_id) FROM tinvoice_master"), db);
            if (q.next())
                id = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first-invoice"));
    return id;
}

} // namespace

class TestDbToolCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpGoesToStandardOutputAndMakesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage"); // the first line of the help
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: brimvale-db COMMAND";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: brimvale-db COMMAND";
        // Three rows for each of the ten commands, plus the two tool rows and the demo row: 33
        // rows in all.
        for (const QString& command : kCommands) {
            // The trailing space makes the prefix fit only this command's usage line, so "init"
            // cannot be matched by a longer command name.
            const QString usage = "Usage: brimvale-db " + command + " ";
            QTest::addRow("%s --help", qPrintable(command)) << QStringList{command, "--help"} << usage;
            QTest::addRow("%s -h", qPrintable(command)) << QStringList{command, "-h"} << usage;
            // After the arguments too: "init --help" once made a file named "--help".
            QTest::addRow("%s FILE --help", qPrintable(command))
                << QStringList{command, "shop.mdb", "--help"} << usage;
        }
        QTest::newRow("demo with options, then --help")
            << QStringList{"demo", "--invoices", "5", "--help", "shop.mdb"} << "Usage: brimvale-db demo ";
    }
    void helpGoesToStandardOutputAndMakesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        // A fresh, empty working folder: any file the tool makes, such as shop.mdb from the "FILE
        // --help" rows, shows up in entriesOf.
        QTemporaryDir here;
        const Run run = runBuiltTool(args, here.path());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(usage), qPrintable(run.out));
        QCOMPARE(entriesOf(here.path()), QStringList());
    }

    void theToolsHelpNamesEveryCommand()
    {
        QTemporaryDir here;
        const Run run = runBuiltTool({"--help"}, here.path());
        for (const QString& command : kCommands)
            QVERIFY2(run.out.contains("\n  " + command + " "), qPrintable(command));
        // The help spells the user's database with a literal "~", not with the expanded home
        // folder.
        QVERIFY(run.out.contains("~/.local/share/Brimvale/database/dbinvoice.mdb"));
    }

    void theVersionIsTheProgramsVersion()
    {
        QTemporaryDir here;
        const Run run = runBuiltTool({"--version"}, here.path());
        QCOMPARE(run.exitCode, 0);
        // The whole output is compared, trailing newline included; BRIMVALE_VERSION is joined to
        // the text as a string literal.
        QCOMPARE(run.out, QString("brimvale-db (Brimvale) " BRIMVALE_VERSION "\n"));
    }

    void aMistypedOptionNeverBecomesAFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said"); // what the error names
        QTest::newRow("init --hlep") << QStringList{"init", "--hlep"} << "unknown option '--hlep' for init";
        QTest::newRow("init -x FILE")
            << QStringList{"init", "-x", "shop.mdb"} << "unknown option '-x' for init";
        QTest::newRow("init -") << QStringList{"init", "-"} << "unknown option '-' for init";
        // A name starting with a dash is refused even behind a "./" prefix.
        QTest::newRow("init ./--help")
            << QStringList{"init", "./--help"} << "'./--help': a file name beginning";
        QTest::newRow("demo --colour")
            << QStringList{"demo", "--colour", "red", "shop.mdb"} << "unknown option '--colour' for demo";
        // The folder sub exists, so the refusal here comes from the name "-x" and not from a
        // missing folder.
        QTest::newRow("demo into sub/-x")
            << QStringList{"demo", "--invoices", "2", "sub/-x"} << "'sub/-x': a file name beginning";
        QTest::newRow("backup to -copy")
            << QStringList{"backup", "shop.mdb", "-copy"} << "unknown option '-copy' for backup";
        QTest::newRow("backup to ./-copy")
            << QStringList{"backup", "shop.mdb", "./-copy"} << "'./-copy': a file name beginning";
        QTest::newRow("print-invoice to ./-out.pdf")
            << QStringList{"print-invoice", "shop.mdb", "INV-0000001", "./-out.pdf"}
            << "'./-out.pdf': a file name beginning";
        QTest::newRow("check --help-me") << QStringList{"check", "--help-me"} << "unknown option '--help-me'";
        QTest::newRow("migrate --verbose")
            << QStringList{"migrate", "--verbose", "shop.mdb"} << "unknown option '--verbose' for migrate";
        QTest::newRow("unlink -f") << QStringList{"unlink", "-f"} << "unknown option '-f' for unlink";
        QTest::newRow("an option for a command") << QStringList{"--init"} << "unknown option '--init'";
        QTest::newRow("no command") << QStringList{} << "a command is missing";
        QTest::newRow("unknown command") << QStringList{"create", "shop.mdb"} << "unknown command 'create'";
    }
    void aMistypedOptionNeverBecomesAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QTemporaryDir here;
        // This gives rows such as "sub/-x" a real folder to write into; the checks below then need
        // it to be the only entry and still empty.
        QVERIFY(QDir(here.path()).mkdir("sub"));
        const Run run = runBuiltTool(args, here.path());
        // Exit code 2 marks a command line the tool refused before doing anything, with nothing
        // printed on standard output.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains("brimvale-db: " + said), qPrintable(run.err));
        QCOMPARE(entriesOf(here.path()), QStringList{"sub"});
        QCOMPARE(entriesOf(here.filePath("sub")), QStringList());
    }

    void withoutFileTheBuiltToolUsesTheDatabaseBesideIt()
    {
        // The tool in the build folder: the database the build lays down beside
        // the program, which --if-missing keeps as it is.
        QTemporaryDir here;
        // For example, a program at /b/bin/brimvale-db gives /b/bin/database/dbinvoice.mdb.
        const QString beside =
            QFileInfo(QStringLiteral(BRIMVALE_DB_PROGRAM)).absolutePath() + "/database/dbinvoice.mdb";
        const Run help = runBuiltTool({"init", "--help"}, here.path());
        QVERIFY2(help.out.contains("FILE left out: " + beside + "\n"), qPrintable(help.out));
        const Run kept = runBuiltTool({"init", "--if-missing"}, here.path());
        QCOMPARE(kept.exitCode, 0);
        QCOMPARE(kept.out, "kept the existing " + beside + "\n");
    }

    void withoutFileAnInstalledToolUsesTheUsersOwnDatabase()
    {
        // The tool copied out of the build folder stands for an installed one:
        // every command left without FILE works on the user's database in the
        // data folder, which init makes with its folders for the user alone.
        QTemporaryDir root;
        // The copy sits in usr/bin under a temporary root, away from the build folder and the
        // database there.
        const QString bin = root.filePath("usr/bin");
        QVERIFY(QDir().mkpath(bin));
        const QString tool = bin + "/brimvale-db";
        QVERIFY(QFile::copy(QStringLiteral(BRIMVALE_DB_PROGRAM), tool));
        const QString home = root.filePath("home");
        const QString data = root.filePath("home/data");
        QVERIFY(QDir().mkpath(home));
        // HOME and XDG_DATA_HOME point into the root, so the user's database becomes
        // data/Brimvale/database/dbinvoice.mdb and the real home folder is never touched; the
        // offscreen platform lets the tool run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_DATA_HOME", data);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString database = data + "/Brimvale/database/dbinvoice.mdb";
        const QString work = root.filePath("work");
        QVERIFY(QDir().mkpath(work));

        const Run init = runTool(tool, {"init"}, work, environment);
        QCOMPARE(init.exitCode, 0);
        QCOMPARE(init.out, "created " + database + "\n");
        // In Qt's permission flags, 0x0077 covers the group and other bits; none may be set on the
        // data folder, the Brimvale folder or the database folder.
        for (const QString& folder : {data, data + "/Brimvale", data + "/Brimvale/database"})
            QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());

        // Three demo invoices go into the same default database, so firstInvoiceOf must find one
        // there.
        const Run demo = runTool(tool, {"demo", "--invoices", "3"}, work, environment);
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        const QString invoice = firstInvoiceOf(database);
        QVERIFY(!invoice.isEmpty());
        const Run check = runTool(tool, {"check"}, work, environment);
        QVERIFY2(check.exitCode == 0 && check.out.startsWith(database + ": a Brimvale database"),
                 qPrintable(check.out + check.err));
        // Without FILE the arguments are the invoice id and the output; the relative invoice.pdf
        // lands in the working folder, and more than 1000 bytes shows a real document was written.
        const Run print = runTool(tool, {"print-invoice", invoice, "invoice.pdf"}, work, environment);
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        QVERIFY(QFileInfo(work + "/invoice.pdf").size() > 1000);
        const Run backup = runTool(tool, {"backup", "copy.mdb"}, work, environment);
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        // The backup must start with the same invoice as its source.
        QCOMPARE(firstInvoiceOf(work + "/copy.mdb"), invoice);
        // A second init refuses with exit 1, names the database in its error and leaves the
        // invoices as they were.
        const Run again = runTool(tool, {"init"}, work, environment);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(database), qPrintable(again.err));
        QCOMPARE(firstInvoiceOf(database), invoice);
        // Nothing landed in the working folder but what was asked for.
        QCOMPARE(entriesOf(work), (QStringList{"copy.mdb", "invoice.pdf"}));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application; only the child processes do the
// work.
QTEST_GUILESS_MAIN(TestDbToolCommandLine)
#include "tst_db_tool_command_line.moc"
