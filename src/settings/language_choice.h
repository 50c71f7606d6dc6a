#pragma once

#include "data/display_language.h"

class QComboBox;

namespace settings {

// The list of the settings dialog from which each user picks the language of the
// windows: as the desktop, Thai or English. It shows the choice kept for this user.
void fillLanguageChoice(QComboBox& box);

data::UiLanguage chosenLanguage(const QComboBox& box);

// Keeps the language picked in the list for the next start when it differs from the
// one kept. False when the user's settings file cannot be written.
bool keepChosenLanguage(const QComboBox& box);

} // namespace settings
