#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace data {

// Several desks share one PostgreSQL server. The embedded file names it: one
// row of tserver_link holds the server's part of a connection string
// (host=...;port=...;database=...;user=...;password=...;sslmode=..., values
// quoted as in any connection string). A file without that table or row is
// used itself, as ever.

// The connection string of the data layer for a server named in that form.
QString ServerConnectionString(const QString& serverText);

// The server the file names, or an empty text when it names none. The file is
// opened for reading only and stays byte for byte as it was.
QString ServerLinkOfFile(const QString& path);

// Writes (replacing any) or removes the file's server row, in one transaction.
// The file must be a Brimvale file at this program's schema version. Throws db::DbError.
void WriteServerLink(const QString& path, const QString& serverText);
void RemoveServerLink(const QString& path);

// The statements of the server's schema step to `version` (postgresql/NNN_*.sql;
// 002 makes the whole schema at version 2). Throws db::DbError when there is none.
QStringList ServerSchemaStatements(int version);

// Makes the schema, at this program's version, in the empty database of an open
// server connection, in one transaction. Refuses a database that holds any
// table, view or function. Throws db::DbError.
void CreateServerSchema(db::Connection& connection);

// Brings the schema of a server database up to this program's version, one
// step (postgresql/NNN_*.sql) per transaction together with the raise of its
// version in tbrimvale_meta. The connection is opened without a version to
// look for. Returns the version found before. Throws db::DbError (a server
// written by a newer program, a step that fails: the server stays at the
// version of the last step that worked).
int MigrateServerDatabase(db::Connection& connection);

} // namespace data
