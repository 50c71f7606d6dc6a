#pragma once

// The password of the server several desks share is kept where PostgreSQL
// users expect it, in a password file of libpq's format (as ~/.pgpass:
// host:port:database:user:password, mode 0600), the program's own under the
// user's configuration folder. The database file names the server without it,
// so no copy of the file carries it.

#include <QString>

namespace data {

// The program's password file: $XDG_CONFIG_HOME/brimvale/pgpass (by default
// ~/.config/brimvale/pgpass).
QString serverPasswordFile();

// The password of a server text (host=...;...;password=...), empty when it has none.
QString passwordOf(const QString& serverText);

// The server text with its password part taken out; every other part stays as written.
QString withoutPassword(const QString& serverText);

// Writes the text's password into the password file for its host, port,
// database and user (replacing an older one for them), the file made or kept at
// mode 0600 and written whole or not at all. Nothing is written for a text
// without a password. Throws db::DbError.
void storeServerPassword(const QString& serverText);

} // namespace data
