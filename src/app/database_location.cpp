/*
 * Decides which database file the program opens and builds the connection text that points at it.
 * A folder set for testing replaces the program's own folder. When that override is set, or the
 * program runs from a build folder, the file beside the program is used; otherwise the per-user
 * path is used, and only that case carries true as its second value. makeDatabaseAtFirstStart
 * prepares the user folder and an empty file there.
 */
#include "app/database_location.h"

#include "data/database_file.h"
#include "data/database_place.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// Empty means no override, and programFolder falls back to the executable's own folder.
QString g_programFolderOverride;
}

QString programFolder()
{
    return g_programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : g_programFolderOverride;
}

void setProgramFolderForTesting(const QString& folder)
{
    g_programFolderOverride = folder;
}

QString databasePath(const QString& programFolder)
{
    return data::databaseBesideProgram(programFolder);
}

ProgramDatabase databaseOfThisProgram()
{
    const QString folder = programFolder();
    if (!g_programFolderOverride.isEmpty() || data::isBuildFolder(folder))
        return {databasePath(folder), false};
    return {data::userDatabasePath(), true};
}

void makeDatabaseAtFirstStart(const QString& path)
{
    data::makeUserDatabaseFolder();
    data::createDatabaseFile(path);
}

QString buildConnectionString(const QString& databasePath)
{
    // Two quote characters, so properties left empty on purpose are written as "" rather than with
    // nothing after the equals sign.
    const QString emptyQuoted = QStringLiteral("\"\"");
    const QList<QPair<QString, QString>> properties = {
        {"Provider", "Microsoft.Jet.OLEDB.4.0"},
        {"User ID", "Admin"},
        // Written as it is; quoted only where a folder's name would break the string.
        {"Data Source", db::Connection::quotedValue(databasePath)},
        {"Mode", "Share Deny None"},
        {"Extended Properties", emptyQuoted},
        {"Jet OLEDB:System database", emptyQuoted},
        {"Jet OLEDB:Registry Path", emptyQuoted},
        {"Jet OLEDB:Database Password", emptyQuoted},
        {"Jet OLEDB:Engine Type", "5"},
        {"Jet OLEDB:Database Locking Mode", "1"},
        {"Jet OLEDB:Global Partial Bulk Ops", "2"},
        {"Jet OLEDB:Global Bulk Transactions", "1"},
        {"Jet OLEDB:New Database Password", emptyQuoted},
        {"Jet OLEDB:Create System Database", "False"},
        {"Jet OLEDB:Encrypt Database", "False"},
        {"Jet OLEDB:Don't Copy Locale on Compact", "False"},
        {"Jet OLEDB:Compact Without Replica Repair", "False"},
        {"Jet OLEDB:SFP", "False"},
    };
    // Pairs are written as key=value in list order and joined by semicolons with none at the end,
    // e.g. Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;...
    QStringList parts;
    for (const auto& [key, value] : properties)
        parts.append(key + u'=' + value);
    return parts.join(u';');
}
