#pragma once

// The mail server's password is kept as the shared server's is: not in the
// database file, but in a file of the user's own (mode 0600) beside the
// program's server password file, one line per mail server and user
// (host:port:user:password, ":" and "\" escaped with "\").

#include <QString>

namespace data {

// $XDG_CONFIG_HOME/brimvale/mailpass (by default ~/.config/brimvale/mailpass).
QString mailPasswordFile();

// The password kept for this server and user; empty when none is kept.
QString mailPassword(const QString& host, const QString& port, const QString& user);

// Keeps the password for this server and user (an empty one removes it), the
// other lines as they were, the file written whole or not at all at mode 0600.
// Throws db::DbError.
void storeMailPassword(const QString& host, const QString& port, const QString& user,
                       const QString& password);

} // namespace data
