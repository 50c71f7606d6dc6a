#pragma once

#include <QString>
#include <QStringList>

namespace data {

// The statements of the numbered step that brings a file from schema version
// `version - 1` to `version` (migrations/NNN_*.sql, kept in the program).
// Throws db::DbError when the program has no such step.
QStringList migrationStatements(int version);

// The schema version in the header of a Brimvale file: 0 when the file is not
// an SQLite file carrying our mark (opening it will say so).
int schemaVersionOfFile(const QString& path);

// Brings the database file at `path` up to the schema version this program
// writes (kSchemaVersion). A file at that version is left untouched, as is one
// that is not ours or fails the quick check (opening refuses it).
//
// Before the first step a backup copy is laid down beside the file
// (dbinvoice.mdb.v1.bak; an older copy of that name is never overwritten), made
// by SQLite (VACUUM INTO a temporary name, then renamed). Each step runs in one
// transaction together with the raise of PRAGMA user_version, so the file is
// always at one version or the next, never in between.
//
// Returns the backup's path, or an empty text when nothing needed doing.
// Throws db::DbError, with text for the user, when the file was written by a
// newer program, when it needs migrating but cannot be written, or when a step
// fails (the file then stays at the version it had).
QString migrateDatabaseFile(const QString& path);

} // namespace data
