#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace data {

// Several desks share one PostgreSQL server. The embedded file names it: one
// row of tserver_link holds the server's part of a connection string
// (host=...;port=...;database=...;user=...;sslmode=..., values quoted as in any
// connection string). The password is not in it: it lives in the program's
// password file (data/server_password.h). A file without that table or row is
// used itself, as ever.

// The connection string of the data layer for a server named in that form; a
// password the text does not give is looked up in the password file.
QString serverConnectionString(const QString& serverText);

// The server the file names, or an empty text when it names none. The file is
// read without being written, except once for a link written by an older version
// that holds the password: the password then moves to the password file and out
// of the file's row (one transaction), where the file can be written.
QString serverLinkOfFile(const QString& path);

// Writes (replacing any) or removes the file's server row, in one transaction;
// a password in the text goes to the password file instead. A linked file is
// kept from other users (no permission for others). The file must be a Brimvale
// file at this program's schema version. Throws db::DbError.
void writeServerLink(const QString& path, const QString& serverText);
void removeServerLink(const QString& path);

// The statements of the server's schema step to `version` (postgresql/NNN_*.sql;
// 002 makes the whole schema at version 2). Throws db::DbError when there is none.
QStringList serverSchemaStatements(int version);

// Makes the schema, at this program's version, in the empty database of an open
// server connection, in one transaction. Refuses a database that holds anything
// (objectsInServerDatabase). Throws db::DbError.
void createServerSchema(db::Connection& connection);

// What a server database holds beyond what the server puts into every new
// database, in every schema: one text per object ("table acct.ledger",
// "sequence public.s", "type public.mood", "schema acct", ...), ordered.
QStringList objectsInServerDatabase(db::Connection& connection);

// Brings the schema of a server database up to this program's version, one
// step (postgresql/NNN_*.sql) per transaction together with the raise of its
// version in tbrimvale_meta. The connection is opened without a version to
// look for. Returns the version found before. Throws db::DbError (a server
// written by a newer program, a step that fails: the server stays at the
// version of the last step that worked).
int migrateServerDatabase(db::Connection& connection);

} // namespace data
