#pragma once

#include "data/schema_version.h" // kSchemaVersion: the highest step in migrations/, made by the build

#include <QString>
#include <QStringList>

namespace data {

// The mark every Brimvale database carries in PRAGMA application_id ('BRMV').
// The schema version this program reads and writes (PRAGMA user_version) is
// kSchemaVersion, the number of the newest step in src/data/migrations.
constexpr qint32 kApplicationId = 1112690006;

// The statements of the schema file, one by one.
QStringList schemaStatements();

// Splits an SQL script into statements, minding quoted text and comments.
QStringList splitSqlScript(const QString& script);

// Creates a new database file from the schema, at schema version kSchemaVersion. Refuses a path where any
// file exists; the file appears whole or not at all (built beside it, then renamed). Throws db::DbError.
void createDatabaseFile(const QString& path);

} // namespace data
