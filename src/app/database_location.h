#pragma once

#include <QString>

// The folder that holds the program file. Tests may point it elsewhere.
QString ProgramFolder();
void SetProgramFolderForTesting(const QString& folder);

// The database file below the program's folder: database/dbinvoice.mdb.
QString DatabasePath(const QString& programFolder);

// The connection string as the original program built it; the connection reads
// only its "Data Source", which names our SQLite file. A path holding ";" or a
// quote, or beginning or ending with a blank, goes in quotes, as the format
// wants, so that it reaches the connection whole.
QString BuildConnectionString(const QString& databasePath);
