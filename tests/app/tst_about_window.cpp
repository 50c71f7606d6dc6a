// The about window, the version record it shows, and the start-up splash.

#include "app/about_window.h"
#include "app/database_location.h"
#include "app/main_window.h"
#include "app/version_info.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "program_start.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// An unreadable or missing file gives an empty array rather than an error, which the caller's size
// check then catches.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Any failure to open, or a short write, aborts the whole run through qFatal. Empty content writes
// zero bytes, which equals its size, so an empty file is accepted.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// One tick of the splash timer, as its timeout delivers it.
void tick(QTimer* timer)
{
    // With DirectConnection every slot on the timeout runs before this returns, so a test sees the
    // effect of a tick at once without waiting for the real interval.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

QTimer* splashTimerOf(QDialog* about)
{
    // The timer is looked up by object name among the children of the about window's parent, so an
    // about window without a parent gives null.
    return about->parentWidget() ? about->parentWidget()->findChild<QTimer*>("m_splashTimer") : nullptr;
}

// A click where the panel shows nothing but itself: right of the version, above the bar.
void clickOnBarePanel(AboutWindow& about)
{
    auto* panel = about.findChild<QWidget*>("aboutPanel");
    // (330, 160) lies inside the 402 x 221 panel, to the right of the version label that starts at
    // x 76 and above the bottom bar that starts at y 194 (221 - 27).
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(330, 160));
}

} // namespace

// Tests that start the program script its modal dialogs through m_messages->onModal, which
// receives each dialog and returns the result it ends with.
class TestAboutWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;

    std::unique_ptr<MainWindow> start(const QString& programFolder)
    {
        // startProgram takes m_module by reference and fills it, so the data module lives until
        // cleanup rather than until this call returns.
        auto window = testing::startProgram(programFolder, m_module);
        return window;
    }

private slots:
    // Without this the application would quit as soon as the about window, the only top-level
    // window in some tests, is closed.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { m_messages = std::make_unique<testing::ScriptedMessages>(); }
    void cleanup()
    {
        // The data module is released before the scripted messages.
        m_module.reset();
        m_messages.reset();
    }

    void theVersionComesFromTheProgramFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("version");
        // The version of the build (project() in CMakeLists.txt), which the package carries too.
        QTest::newRow("the program") << QString(BRIMVALE_PROGRAM) << BRIMVALE_VERSION;
        // Built with 2.0.0.0: the text is read from the file, and trailing zeros stay.
        QTest::newRow("a program of another version") << QString(VERSION_PROBE_PROGRAM) << "2.0.0.0";
        // The test program carries no version record, so its own path gives an empty string, as do
        // a missing path and a folder.
        QTest::newRow("a program without a record") << QCoreApplication::applicationFilePath() << "";
        QTest::newRow("no file there") << QString("/nonexistent/brimvale") << "";
        QTest::newRow("a folder") << QDir::tempPath() << "";
    }
    void theVersionComesFromTheProgramFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, version);
        QCOMPARE(fileVersionText(path), version);
    }

    void aDamagedOrForeignFileGivesNoVersion()
    {
        QTemporaryDir dir;
        const QByteArray program = readAll(VERSION_PROBE_PROGRAM);
        // Confirms the probe program was really read; an empty read would make every cut-off case
        // below pass trivially.
        QVERIFY(program.size() > 1000);
        QCOMPARE(fileVersionText(writeFile(dir, "text", "not a program\n")), QString());
        QCOMPARE(fileVersionText(writeFile(dir, "empty", {})), QString());
        // Cut off anywhere, the file never yields a version it does not hold in full.
        for (qsizetype length : {4, 16, 40, 63, 64, 200, 4096})
            QCOMPARE(fileVersionText(writeFile(dir, QString("cut%1").arg(length), program.left(length))),
                     QString());
        // Drops the last 640 bytes (64 * 10); no version may come out of what remains.
        QCOMPARE(fileVersionText(writeFile(dir, "no sections", program.left(program.size() - 64 * 10))),
                 QString());
        // Section headers that point far beyond the end of the file.
        QByteArray wild = program;
        for (int i = 0; i < 8; ++i)
            wild[0x28 + i] = char(0x7f);
        QCOMPARE(fileVersionText(writeFile(dir, "wild offsets", wild)), QString());
        // The record found in a copy of the file is the one in the file.
        QCOMPARE(fileVersionText(writeFile(dir, "copy", program)), QString("2.0.0.0"));
    }

    void theWindowShowsBannerAndVersion()
    {
        AboutWindow about;
        QCOMPARE(about.windowTitle(), QString("About BRIMVALE"));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.size(), QSize(406, 225)); // 402 x 221 inside a border of 2
        auto* panel = about.findChild<QWidget*>("aboutPanel");
        QCOMPARE(panel->geometry(), QRect(2, 2, 402, 221));
        auto* banner = about.findChild<QLabel*>("logoImage");
        QCOMPARE(banner->geometry(), QRect(24, 16, 343, 88));
        QVERIFY(!banner->pixmap().isNull());
        QCOMPARE(banner->pixmap().size(), QSize(343, 88));
        auto* caption = about.findChild<QLabel*>("versionCaptionLabel");
        QCOMPARE(caption->text(), QString("Version:"));
        // The caption's x must be exactly 24, while its y is only required to lie within 2 pixels
        // of 112.
        QCOMPARE(caption->pos(), QPoint(24, caption->y()));
        QVERIFY(qAbs(caption->y() - 112) <= 2);
        auto* version = about.findChild<QLabel*>("versionLabel");
        QCOMPARE(version->x(), 76);
        QVERIFY(version->font().bold() && caption->font().bold());
        // This test program has no version record of its own.
        QCOMPARE(version->text(), fileVersionText(QCoreApplication::applicationFilePath()));
        auto* bar = about.findChild<QWidget*>("bottomBar");
        // The bar spans the full panel width and sits at its bottom: y = 221 - 27 = 194, height
        // 27.
        QCOMPARE(bar->geometry(), QRect(0, 221 - 27, 402, 27));
    }

    void aClickOnThePanelOrBannerClosesButNotOnTheLabels()
    {
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (const char* label : {"versionLabel", "versionCaptionLabel"}) {
            QTest::mouseClick(about.findChild<QWidget*>(label), Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY2(about.isVisible(), label);
        }
        clickOnBarePanel(about);
        QVERIFY(!about.isVisible());
        // Closing by a click gives the result Rejected, not Accepted.
        QCOMPARE(about.result(), int(QDialog::Rejected));

        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QWidget*>("logoImage"), Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(!about.isVisible());
    }

    void theSplashClosesItselfAtTheFourthTick()
    {
        testing::TempDatabase db;
        // Inserting a settings row with a company name means startup finds an existing
        // configuration instead of running as a first run.
        db.exec({"INSERT INTO tconfig (company_name) VALUES ('Siam')"});
        QList<bool> visibleAfterTicks;
        bool timerRan = false;
        m_messages->onModal = [&](QDialog* dialog) {
            QTimer* timer = splashTimerOf(dialog);
            timerRan = timer && timer->isActive() && timer->interval() == 1000;
            dialog->show();
            // A missing timer gives no ticks, so the list stays empty and the comparison below
            // fails instead of the test crashing.
            for (int i = 0; i < 4 && timer; ++i) {
                tick(timer);
                visibleAfterTicks << dialog->isVisible();
            }
            return dialog->result();
        };
        auto window = start(db.folder());
        QVERIFY(window->startupSucceeded());
        QVERIFY(timerRan);
        // The splash stays up after ticks one to three and is hidden by the fourth.
        QCOMPARE(visibleAfterTicks, (QList<bool>{true, true, true, false}));
        QVERIFY(!window->findChild<QTimer*>("m_splashTimer")->isActive());
        // No message box may appear in a normal start.
        QVERIFY(m_messages->shown.isEmpty());
    }

    void theSplashComesBeforeTheWarningOrTheFirstRunDialog_data()
    {
        QTest::addColumn<bool>("databaseThere");
        QTest::newRow("missing database") << false;
        QTest::newRow("first run") << true;
    }
    void theSplashComesBeforeTheWarningOrTheFirstRunDialog()
    {
        QFETCH(bool, databaseThere);
        testing::TempDatabase db; // without a settings row: a first run
        QTemporaryDir empty;
        QStringList events;
        m_messages->onModal = [&](QDialog* dialog) {
            const QString name = dialog->metaObject()->className();
            // Each event records how many message boxes were shown before that dialog, proving the
            // splash comes before any warning.
            events << name + QString(" after %1 messages").arg(m_messages->shown.size());
            if (name == "AboutWindow") {
                // Left alone: the timer closes it.
                dialog->show();
                for (int i = 0; i < 4; ++i)
                    tick(splashTimerOf(dialog));
                events << QString("splash visible: %1").arg(dialog->isVisible());
            } else {
                // Nothing of the splash stays on the screen over the dialog.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<AboutWindow*>(w) && w->isVisible())
                        events << "splash still shown";
            }
            // Every dialog ends Rejected, so a first-run settings dialog is declined.
            return int(QDialog::Rejected);
        };
        // The empty folder holds no database, which must produce exactly one warning and a failed
        // startup.
        auto window = start(databaseThere ? db.folder() : empty.path());
        if (databaseThere) {
            // QString::arg formats isVisible() as 0 here, meaning the splash was hidden after its
            // fourth tick before the settings dialog opened.
            QCOMPARE(events, (QStringList{"AboutWindow after 0 messages", "splash visible: 0",
                                          "SettingsDialog after 0 messages"}));
        } else {
            QCOMPARE(events, (QStringList{"AboutWindow after 0 messages", "splash visible: 0"}));
            QCOMPARE(m_messages->texts("warning").size(), 1);
            QVERIFY(!window->startupSucceeded());
        }
    }

    void aSplashClickedAwayLeavesTheTimerToCloseALaterAboutWindow()
    {
        testing::TempDatabase db;
        db.exec({"INSERT INTO tconfig (company_name) VALUES ('Siam')"});
        QTimer* timer = nullptr;
        QList<bool> aboutVisible;
        m_messages->onModal = [&](QDialog* dialog) {
            auto* about = qobject_cast<AboutWindow*>(dialog);
            if (!about)
                return int(QDialog::Rejected);
            timer = splashTimerOf(dialog);
            // Only the ticks the test gives count.
            timer->setInterval(3600 * 1000);
            about->show();
            // An empty list marks the first modal call, the splash; later calls come from the
            // "About..." action.
            if (aboutVisible.isEmpty()) {
                // The splash: clicked away at once.
                clickOnBarePanel(*about);
                aboutVisible << about->isVisible();
            } else {
                // "About..." two ticks later: the timer's fourth tick closes it.
                tick(timer);
                aboutVisible << about->isVisible();
                tick(timer);
                aboutVisible << about->isVisible();
            }
            return about->result();
        };
        auto window = start(db.folder());
        QVERIFY(window->startupSucceeded());
        // Only the splash entry is present, and it was hidden by the click, yet the timer keeps
        // running.
        QCOMPARE(aboutVisible, QList<bool>{false});
        QVERIFY(timer && timer->isActive());
        // Ticks one and two pass while no about window is open; the script gives ticks three and
        // four once "About..." has opened it.
        tick(timer);
        tick(timer);
        window->findChild<QAction*>("aboutAction")->trigger();
        // The later about window was visible after tick three and hidden by tick four, after which
        // the timer is stopped.
        QCOMPARE(aboutVisible, (QList<bool>{false, true, false}));
        QVERIFY(!timer->isActive());

        // Disabled for the rest of the run: a later "About..." stays open.
        aboutVisible.clear();
        aboutVisible << true; // no longer the splash
        // This script neither clicks nor ticks, so the window stays visible only if nothing else
        // closes it.
        m_messages->onModal = [&](QDialog* dialog) {
            dialog->show();
            aboutVisible << dialog->isVisible();
            return int(QDialog::Rejected);
        };
        window->findChild<QAction*>("aboutAction")->trigger();
        // The first entry is the one added before the trigger; the second shows the window still
        // visible after it was shown.
        QCOMPARE(aboutVisible, (QList<bool>{true, true}));
        QVERIFY(!timer->isActive());
    }
};

// QTEST_MAIN creates the QApplication that the widgets in these tests need.
QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
