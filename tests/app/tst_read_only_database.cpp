// A database file its user cannot write: the program says so once at start-up,
// shows the data, refuses every save with the same reason, and leaves the file
// byte for byte as it was.
//
// Root writes any file, so the program runs in a child process as the user
// "nobody" (through setpriv) when the test runs as root; as any other user it
// runs as that user. The child is this test program itself, started with
// --child FOLDER: it starts the program on FOLDER, tries two saves and prints
// every message it was shown, one a line.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// The child: the real start-up, then two saves as a user makes them.
int runChild(const QString& folder)
{
    testing::ScriptedMessages messages;
    messages.onModal = [&](QDialog* dialog) {
        messages.shown.append(
            {QStringLiteral("window"), QString::fromLatin1(dialog->metaObject()->className())});
        return int(QDialog::Rejected);
    };
    setProgramFolderForTesting(folder);
    auto module = std::make_unique<DataModule>();
    setTestData(module.get());
    {
        auto window = std::make_unique<MainWindow>(testData());
        if (window->startupSucceeded()) {
            window->show();
            // Delete Invoice on the focused line, answered Yes.
            messages.confirmAnswers = {true};
            window->findChild<QAction*>("deleteInvoiceAction")->trigger();
            // A new customer stored as the customer dialog stores it.
            ui::runCommand([] {
                testData().customers->open(); // as the customer list opens it
                testData().customers->insert();
                testData().customers->setValue("customer_name", QStringLiteral("ร้านใหม่"));
                testData().customers->post();
            });
        }
    }
    module.reset();
    QTextStream out(stdout);
    for (const auto& shown : messages.shown)
        out << shown.kind << '\t' << shown.text << '\n';
    return 0;
}

} // namespace

class TestReadOnlyDatabase : public QObject
{
    Q_OBJECT

private slots:
    void aDatabaseThatCannotBeWrittenIsShownAndNeverWritten_data()
    {
        QTest::addColumn<QFileDevice::Permissions>("filePermissions");
        QTest::addColumn<QFileDevice::Permissions>("folderPermissions");
        QTest::addColumn<bool>("withSettings");
        const auto read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QTest::newRow("read-only file") << read << (read | write | enter) << true;
        // SQLite writes a journal beside the file, so this file cannot be changed either.
        QTest::newRow("read-only folder") << (read | write) << (read | enter) << true;
        // No settings row: the first-run settings could not be stored, so they are
        // not asked for; the built-in defaults serve.
        QTest::newRow("read-only file without settings") << read << (read | write | enter) << false;
    }
    void aDatabaseThatCannotBeWrittenIsShownAndNeverWritten()
    {
        QFETCH(QFileDevice::Permissions, filePermissions);
        QFETCH(QFileDevice::Permissions, folderPermissions);
        QFETCH(bool, withSettings);

        QStringList runAs;
        if (geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            const passwd* nobody = getpwnam("nobody");
            if (setpriv.isEmpty() || !nobody)
                QSKIP("Running as root, which writes any file, and setpriv or the user nobody is missing.");
            runAs = {setpriv, QString("--reuid=%1").arg(nobody->pw_uid),
                     QString("--regid=%1").arg(nobody->pw_gid), "--clear-groups", "--"};
        }

        // Everything the child needs lies in a folder every user may enter: the
        // program folder with its database, a copy of this program, a home.
        // As root, below /tmp, which every user may enter whatever TMPDIR says.
        QTemporaryDir root(runAs.isEmpty() ? QDir::tempPath() + "/brimvale-XXXXXX" : "/tmp/brimvale-XXXXXX");
        QVERIFY(root.isValid());
        const auto open = QFileDevice::Permissions(0x7777); // rwx for everyone
        QFile::setPermissions(root.path(), open);
        const QString programFolder = root.filePath("program");
        const QString home = root.filePath("home");
        QVERIFY(QDir().mkpath(programFolder) && QDir().mkpath(home));
        QFile::setPermissions(programFolder, open);
        QFile::setPermissions(home, open);

        testing::TempDatabase seed;
        if (withSettings)
            seed.exec({"INSERT INTO tconfig (company_name, customer_prefix, startcustomer_no) "
                       "VALUES ('Siam', 'CUS-', '0000001')"});
        seed.exec({"INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000001', 'Siam')",
                   "INSERT INTO tinvoice_master (invoice_id, customer_id, total_invoice) "
                   "VALUES ('INV-0000001', 'CUS-0000001', 107)",
                   "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                   "VALUES ('INV-0000001', 'P1', 1, 100)"});
        const QString path = databasePath(programFolder);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::copy(seed.path(), path));
        const QString program = root.filePath("child");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QFile::setPermissions(program, open);
        QVERIFY(QFile::setPermissions(path, filePermissions));
        QVERIFY(QFile::setPermissions(QFileInfo(path).absolutePath(), folderPermissions));
        const QByteArray before = testing::fileDigest(path);
        const QStringList filesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(home);
        const QStringList command = runAs + QStringList{program, "--child", programFolder};
        child.start(command.first(), command.mid(1));
        QVERIFY(child.waitForFinished(120000));
        // setpriv's own codes for a program it could not start.
        if (!runAs.isEmpty() && child.exitStatus() == QProcess::NormalExit &&
            (child.exitCode() == 126 || child.exitCode() == 127))
            QSKIP(qPrintable("The user nobody cannot start the test program here: " +
                             QString::fromLocal8Bit(child.readAllStandardError())));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output + QString::fromLocal8Bit(child.readAllStandardError())));

        // Let the folder be cleaned up whatever happens below.
        QFile::setPermissions(QFileInfo(path).absolutePath(), open);
        const QString reason = QString("The database '%1' is read-only: changes cannot be saved.").arg(path);
        QCOMPARE(
            output.split('\n', Qt::SkipEmptyParts),
            (QStringList{
                "window\tAboutWindow", // the start-up splash
                "warning\t" + reason,
                "confirm\tThis invoice will be permanent delete,Do you want to delete invoice : INV-0000001?",
                "error\t" + reason,
                "error\t" + reason,
            }));
        QCOMPARE(testing::fileDigest(path), before);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), filesBefore);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--child"))
        return runChild(args[2]);
    TestReadOnlyDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_read_only_database.moc"
