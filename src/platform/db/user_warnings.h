#pragma once

#include <QString>

namespace db {

// The data layer speaks to the user in one way only: a warning with one OK button
// (a stored query that cannot be loaded, for one). It knows no windows: the
// window layer installs its message boxes here. With nothing installed, as in the
// command-line tool, a warning goes to the error stream.
class UserWarnings
{
public:
    virtual ~UserWarnings() = default;
    virtual void warning(const QString& text) = 0;
};

// Where warnings go from now on (not owned); nullptr sends them to the error stream.
void setUserWarnings(UserWarnings* target);
// Shows a warning through what is installed.
void warnUser(const QString& text);

} // namespace db
