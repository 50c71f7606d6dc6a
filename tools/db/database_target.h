#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace tools {

// What check, backup and migrate work on: a database file, or a server named by
// --server. A FILE argument is always a file, whatever its name holds (";",
// quotes, blanks at either end, "Provider=PostgreSQL;host=..."): a server is
// named only by the option, which no file name can be mistaken for.
struct DatabaseTarget
{
    bool server = false;
    QString text; // the file's path, or the server as host=...;port=...;database=...
};

// Takes the target off the front of the arguments: "--server SERVER" or "FILE".
// Throws db::DbError (with `usage`) when there is none.
DatabaseTarget takeTarget(QStringList& args, const QString& usage);

// The data layer's connection string of a database file, whatever its name holds.
QString fileConnectionString(const QString& path);

// How much of a file is checked when it is opened: all of it, or what the
// command reads, which the command checks itself (invoice_rows.h).
enum class FileCheck
{
    WholeFile,
    WhatIsRead,
};

// Opens a file or a server the way the program does, so that the same databases
// are refused; a file must also pass SQLite's full integrity check, indexes
// included, unless the command checks what it reads. Throws db::DbError.
void openTarget(db::Connection& connection, const DatabaseTarget& target,
                FileCheck check = FileCheck::WholeFile);

// SQLite's full check of an open file: every page, and every index against its
// table (the program's quick check at start-up leaves indexes out). What it found
// wrong, in SQLite's words; empty when the file is sound.
QStringList fullIntegrityProblems(db::Connection& connection);

// Throws db::DbError naming what the full integrity check found wrong in an open file.
void requireIntactFile(db::Connection& connection);

} // namespace tools
