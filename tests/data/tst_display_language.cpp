#include "data/display_language.h"
#include "data/qt_standard_texts.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

using data::UiLanguage;

Q_DECLARE_METATYPE(UiLanguage)

// The language choice is each user's own: it lives in the user's config folder,
// which every case points at a folder of its own.
class TestDisplayLanguage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void languageUnderAChoice_data();
    void languageUnderAChoice();
    void choiceIsKeptForTheNextStart_data();
    void choiceIsKeptForTheNextStart();
    void nothingStoredFollowsTheDesktop();
    void unknownStoredWordFollowsTheDesktop();
    void choiceThatCannotBeWrittenSaysSo();
    void englishInstallsNoCatalogue();
    void thaiCatalogueIsInTheProgram();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestDisplayLanguage::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
}

void TestDisplayLanguage::languageUnderAChoice_data()
{
    QTest::addColumn<UiLanguage>("choice");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QLocale::Language>("expected");

    // clang-format off
    QTest::newRow("a Thai desktop speaks Thai") << UiLanguage::Desktop << "th_TH" << QLocale::Thai;
    QTest::newRow("Thai without a country is Thai too") << UiLanguage::Desktop << "th" << QLocale::Thai;
    QTest::newRow("an English desktop speaks English") << UiLanguage::Desktop << "en_US" << QLocale::English;
    QTest::newRow("the C locale of a bare machine") << UiLanguage::Desktop << "C" << QLocale::English;
    QTest::newRow("a language without a catalogue falls back to English") << UiLanguage::Desktop << "de_DE" << QLocale::English;
    QTest::newRow("Thai chosen on an English desktop") << UiLanguage::Thai << "en_US" << QLocale::Thai;
    QTest::newRow("English chosen on a Thai desktop") << UiLanguage::English << "th_TH" << QLocale::English;
    // clang-format on
}

void TestDisplayLanguage::languageUnderAChoice()
{
    QFETCH(UiLanguage, choice);
    QFETCH(QString, desktop);
    QFETCH(QLocale::Language, expected);
    QCOMPARE(data::effectiveLanguage(choice, QLocale(desktop)), expected);
}

void TestDisplayLanguage::choiceIsKeptForTheNextStart_data()
{
    QTest::addColumn<UiLanguage>("choice");
    QTest::newRow("Thai") << UiLanguage::Thai;
    QTest::newRow("English") << UiLanguage::English;
    QTest::newRow("as the desktop") << UiLanguage::Desktop;
}

void TestDisplayLanguage::choiceIsKeptForTheNextStart()
{
    QFETCH(UiLanguage, choice);
    // Another choice first, so that the case sees the stored one replaced.
    QVERIFY(data::storeUiLanguage(choice == UiLanguage::Thai ? UiLanguage::English : UiLanguage::Thai));
    QVERIFY(data::storeUiLanguage(choice));
    QCOMPARE(data::storedUiLanguage(), choice);
    QCOMPARE(data::userSettingsFile(), m_config->filePath(QStringLiteral("brimvale/brimvale.conf")));
    QVERIFY(QFile::exists(data::userSettingsFile()));
}

void TestDisplayLanguage::nothingStoredFollowsTheDesktop()
{
    QCOMPARE(data::storedUiLanguage(), UiLanguage::Desktop);
    QVERIFY(!QFile::exists(data::userSettingsFile()));
}

void TestDisplayLanguage::unknownStoredWordFollowsTheDesktop()
{
    // A file written by hand or by a later version with a language this one lacks.
    QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("brimvale"))));
    QFile file(data::userSettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[ui]\nlanguage=de\n");
    file.close();
    QCOMPARE(data::storedUiLanguage(), UiLanguage::Desktop);
}

void TestDisplayLanguage::choiceThatCannotBeWrittenSaysSo()
{
    // "brimvale" is a file where the folder should be: nothing can be written below it
    // (root included), and the file stays as it was.
    QFile blocker(m_config->filePath(QStringLiteral("brimvale")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    QVERIFY(!data::storeUiLanguage(UiLanguage::Thai));
    QCOMPARE(data::storedUiLanguage(), UiLanguage::Desktop);
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
}

void TestDisplayLanguage::englishInstallsNoCatalogue()
{
    QVERIFY(data::installTranslations(*QCoreApplication::instance(), QLocale::English));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

void TestDisplayLanguage::thaiCatalogueIsInTheProgram()
{
    QVERIFY(data::installTranslations(*QCoreApplication::instance(), QLocale::Thai));
    // The answer buttons of every question, which Qt looks up under its own context.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("ใช่ (&Y)"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("ไม่ใช่ (&N)"));
    for (const auto& text : data::qtStandardTexts())
        QVERIFY2(QCoreApplication::translate(text.context, text.source) != QLatin1String(text.source),
                 qPrintable(
                     QStringLiteral("%1: %2").arg(QLatin1String(text.context), QLatin1String(text.source))));
}

QTEST_GUILESS_MAIN(TestDisplayLanguage)
#include "tst_display_language.moc"
