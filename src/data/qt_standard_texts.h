#pragma once

#include <QList>

namespace data {

// A text that Qt itself shows in the program's windows, under the context Qt looks it up in.
struct QtStandardText
{
    const char* context;
    const char* source;
};

// The standard buttons of message boxes and dialogs and the edit menu of text
// fields. Qt looks them up in every installed catalogue; Debian ships no Thai one
// of Qt's, so the program's catalogue carries them (lupdate finds them here).
const QList<QtStandardText>& qtStandardTexts();

} // namespace data
