#pragma once

#include <QString>

namespace data {

// Where the database of this user lives, for the program and for brimvale-db
// alike (both lie in one folder, so each finds the other's database).
//
// A program started from its build folder keeps its database beside itself,
// database/dbinvoice.mdb, where the build lays one down. An installed program
// cannot write beside itself (/usr/bin), so each user keeps their own in the
// user's data folder: $XDG_DATA_HOME/Brimvale/database/dbinvoice.mdb, which is
// ~/.local/share/Brimvale/database/dbinvoice.mdb unless the user moved it.

// database/dbinvoice.mdb below programFolder, with the platform's separators.
QString databaseBesideProgram(const QString& programFolder);

// The user's own database in the user's data folder.
QString userDatabasePath();

// Whether programFolder is the folder the build writes its programs into.
bool isBuildFolder(const QString& programFolder);

// The database of a program (or tool) whose file lies in programFolder.
QString databasePathForProgram(const QString& programFolder);

// Makes the folders of userDatabasePath() that are missing, readable by the
// user alone (business data; the data folder's own convention). Throws
// db::DbError naming the folder that could not be made.
void makeUserDatabaseFolder();

} // namespace data
