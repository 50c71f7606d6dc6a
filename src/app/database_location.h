#pragma once

#include <QString>

// The folder that holds the program file. Tests may point it elsewhere: the
// program then runs as one started from that (build) folder.
QString programFolder();
void setProgramFolderForTesting(const QString& folder);

// The database file below the program's folder: database/dbinvoice.mdb.
QString databasePath(const QString& programFolder);

// The database of this run (see data/database_place.h): beside a program
// started from its build folder, which the build lays down; the user's own in
// the data folder for an installed program, made at its first start.
struct ProgramDatabase
{
    QString path;
    bool madeAtFirstStart = false;
};
ProgramDatabase databaseOfThisProgram();

// Makes the user's database at path, its folders readable by the user alone.
// Throws db::DbError with the reason.
void makeDatabaseAtFirstStart(const QString& path);

// The connection string as the original program built it; the connection reads
// only its "Data Source", which names our SQLite file. A path holding ";" or a
// quote, or beginning or ending with a blank, goes in quotes, as the format
// wants, so that it reaches the connection whole.
QString buildConnectionString(const QString& databasePath);
