/*
 * Turns the user's language choice into a word kept in an INI file in the generic config folder,
 * and reads that word back. effectiveLanguage settles Desktop into Thai or English, and
 * installTranslations then loads the catalogues for that language into the application.
 */
#include "data/display_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

namespace data {

namespace {

// In INI format QSettings files this as key "language" under group [ui].
const QString kLanguageKey = QStringLiteral("ui/language");

// Desktop falls through to "desktop". storedUiLanguage never compares against that word, so it
// reads back as Desktop through the default.
QString wordOf(UiLanguage language)
{
    switch (language) {
    case UiLanguage::Thai:
        return QStringLiteral("th");
    case UiLanguage::English:
        return QStringLiteral("en");
    case UiLanguage::Desktop:
        break;
    }
    return QStringLiteral("desktop");
}

} // namespace

QString userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brimvale/brimvale.conf");
}

UiLanguage storedUiLanguage()
{
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    const QString word = settings.value(kLanguageKey).toString();
    // A missing key gives an empty string, which matches neither word and ends as Desktop.
    if (word == wordOf(UiLanguage::Thai))
        return UiLanguage::Thai;
    if (word == wordOf(UiLanguage::English))
        return UiLanguage::English;
    return UiLanguage::Desktop;
}

bool storeUiLanguage(UiLanguage language)
{
    const QString file = userSettingsFile();
    // When the folder cannot be made, this returns before QSettings ever touches the file.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kLanguageKey, wordOf(language));
    // Writing now makes status() report this write; otherwise an error would only surface when
    // settings is destroyed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QLocale::Language effectiveLanguage(UiLanguage choice, const QLocale& desktop)
{
    switch (choice) {
    case UiLanguage::Thai:
        return QLocale::Thai;
    case UiLanguage::English:
        return QLocale::English;
    case UiLanguage::Desktop:
        break;
    }
    // Any other desktop language, German for example, gives English.
    return desktop.language() == QLocale::Thai ? QLocale::Thai : QLocale::English;
}

QString programCatalogue(QLocale::Language language)
{
    if (language != QLocale::Thai)
        return {};
    return QStringLiteral(":/i18n/brimvale_th.qm");
}

bool installTranslations(QCoreApplication& app, QLocale::Language language)
{
    if (language != QLocale::Thai)
        return true;
    // Qt's standard dialogs and buttons: Qt's own catalogue where the system ships
    // one (Debian 12 has none for Thai); the program's catalogue carries the few
    // standard texts its windows show, so they read in Thai either way. Translators
    // installed later are asked first, so the program's own goes in last.
    auto* qtCatalogue = new QTranslator(&app);
    // The locale-based load tries qtbase_th_TH, then qtbase_th, in Qt's translations folder.
    if (qtCatalogue->load(QLocale(QLocale::Thai, QLocale::Thailand), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtCatalogue);
    else
        delete qtCatalogue;

    // Both translators are children of app, so any kept one lives as long as it. When this fails,
    // Qt's catalogue stays installed if it loaded.
    auto* own = new QTranslator(&app);
    if (!own->load(programCatalogue(language))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}

} // namespace data
