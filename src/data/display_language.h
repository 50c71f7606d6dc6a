#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace data {

// The language of the windows and the tool's messages. Each user chooses it for
// themselves, so it is kept in the user's own settings file, never in the shared
// database; a change takes effect at the next start.
enum class UiLanguage
{
    Desktop, // Thai on a Thai desktop (th_TH), English otherwise
    Thai,
    English,
};

// The file that keeps the user's choice: $XDG_CONFIG_HOME/brimvale/brimvale.conf
// (by default ~/.config/brimvale/brimvale.conf), beside the program's password file.
QString userSettingsFile();

// The user's choice as stored; Desktop when none is stored or the stored word is unknown.
UiLanguage storedUiLanguage();
// Keeps the choice for the next start. False (and the file as it was) when it cannot be written.
bool storeUiLanguage(UiLanguage language);

// The language the windows speak under a choice on a desktop of the given locale.
QLocale::Language effectiveLanguage(UiLanguage choice, const QLocale& desktop);

// Installs the program's Thai catalogue, and Qt's own Thai catalogue where the system
// has one, into the application when the language is Thai. English needs none: the
// texts in the sources are the English ones. Returns false when the program's
// catalogue cannot be loaded (the windows then stay in English).
bool installTranslations(QCoreApplication& app, QLocale::Language language);

// The catalogue built into the program, for tests that look at it.
QString programCatalogue(QLocale::Language language);

} // namespace data
