#include "settings/language_choice.h"

#include <QComboBox>
#include <QCoreApplication>

namespace settings {

void fillLanguageChoice(QComboBox& box)
{
    box.clear();
    box.addItem(QCoreApplication::translate("settings::LanguageChoice", "As the desktop"),
                int(data::UiLanguage::Desktop));
    // Each language is named in its own words, so that a user who cannot read the
    // other finds theirs.
    box.addItem(QStringLiteral("ภาษาไทย (Thai)"), int(data::UiLanguage::Thai));
    box.addItem(QStringLiteral("English"), int(data::UiLanguage::English));
    box.setCurrentIndex(box.findData(int(data::storedUiLanguage())));
}

data::UiLanguage chosenLanguage(const QComboBox& box)
{
    return data::UiLanguage(box.currentData().toInt());
}

bool keepChosenLanguage(const QComboBox& box)
{
    const data::UiLanguage chosen = chosenLanguage(box);
    if (chosen == data::storedUiLanguage())
        return true;
    return data::storeUiLanguage(chosen);
}

} // namespace settings
