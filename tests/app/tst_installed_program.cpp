// Where the program finds its database: beside itself when started from its
// build folder, the user's own in the data folder when installed. The real
// program is copied out of the build folder to stand for an installed one and
// started as a user starts it; what it opened is read from the system's list of
// its open files.

#include "data/database_file.h"
#include "data/database_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The files a running process holds open.
QStringList openFilesOf(qint64 pid)
{
    QStringList files;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        files.append(fd.symLinkTarget());
    return files;
}

qint32 applicationIdOf(const QString& path)
{
    qint32 id = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mark"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("PRAGMA application_id"), db);
            if (q.next())
                id = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mark"));
    return id;
}

// A copy of the program in <root>/usr/bin, started with its own data folder.
class InstalledProgram
{
public:
    // Lays the copy down; false when it could not.
    bool prepare()
    {
        return m_root.isValid() && QDir().mkpath(programFolder()) &&
               QFile::copy(QStringLiteral(BRIMVALE_PROGRAM), programFolder() + "/brimvale") &&
               QDir().mkpath(m_root.filePath("home"));
    }
    ~InstalledProgram()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    QString programFolder() const { return m_root.filePath("usr/bin"); }
    QString dataFolder() const { return m_root.filePath("home/data"); }
    QString userDatabase() const { return dataFolder() + "/Brimvale/database/dbinvoice.mdb"; }

    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_root.filePath("home"));
        environment.insert("XDG_DATA_HOME", dataFolder());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_root.filePath("home"));
        m_process.start(programFolder() + "/brimvale", {});
        return m_process.waitForStarted(10000);
    }

    // Waits (past the splash) until the program holds path open.
    bool opens(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 && m_process.state() == QProcess::Running) {
            if (openFilesOf(m_process.processId()).contains(path))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    bool holdsOpen(const QString& path) const { return openFilesOf(m_process.processId()).contains(path); }

private:
    QTemporaryDir m_root;
    QProcess m_process;
};

} // namespace

class TestInstalledProgram : public QObject
{
    Q_OBJECT

private slots:
    void aProgramInItsBuildFolderKeepsItsDatabaseBesideIt()
    {
        // This test runs from the folder the build writes its programs into.
        const QString buildFolder = QCoreApplication::applicationDirPath();
        QVERIFY(data::isBuildFolder(buildFolder));
        QCOMPARE(data::databasePathForProgram(buildFolder), buildFolder + "/database/dbinvoice.mdb");
        QTemporaryDir elsewhere;
        QVERIFY(!data::isBuildFolder(elsewhere.path()));
        QCOMPARE(data::databasePathForProgram(elsewhere.path()), data::userDatabasePath());
    }

    void theFirstStartMakesTheUsersOwnDatabase()
    {
        InstalledProgram program;
        QVERIFY(program.prepare());
        QVERIFY(program.start());
        // The settings dialog of a first run then waits for the user; the file is
        // made and open by then.
        QVERIFY(program.opens(program.userDatabase()));
        QVERIFY(program.running());
        QCOMPARE(applicationIdOf(program.userDatabase()), data::kApplicationId);
        for (const QString& folder : {program.dataFolder(), program.dataFolder() + "/Brimvale",
                                      program.dataFolder() + "/Brimvale/database"})
            QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(!QFileInfo::exists(program.programFolder() + "/database"));
    }

    void anInstalledProgramOpensTheUsersDatabaseNotOneBesideIt()
    {
        InstalledProgram program;
        QVERIFY(program.prepare());
        QVERIFY(QDir().mkpath(program.dataFolder() + "/Brimvale/database"));
        data::createDatabaseFile(program.userDatabase());
        // A database beside the installed program is not the user's: it stays unused.
        const QString beside = program.programFolder() + "/database/dbinvoice.mdb";
        data::createDatabaseFile(beside);
        QVERIFY(program.start());
        QVERIFY(program.opens(program.userDatabase()));
        QVERIFY(program.running());
        QVERIFY(!program.holdsOpen(beside));
    }
};

QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "tst_installed_program.moc"
