#include "data/database_place.h"

#include "platform/db/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef BRIMVALE_BUILD_PROGRAM_FOLDER
#error "The build names the folder it writes its programs into"
#endif

namespace data {

QString databaseBesideProgram(const QString& programFolder)
{
    QString folder = QDir::toNativeSeparators(programFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + QStringLiteral("database") + QDir::separator() + QStringLiteral("dbinvoice.mdb");
}

QString userDatabasePath()
{
    // The generic data folder, not the application's: the program and the tool
    // carry different application names but share one database.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(dataHome + QStringLiteral("/Brimvale/database/dbinvoice.mdb"));
}

bool isBuildFolder(const QString& programFolder)
{
    const QString build = QFileInfo(QStringLiteral(BRIMVALE_BUILD_PROGRAM_FOLDER)).canonicalFilePath();
    return !build.isEmpty() && QFileInfo(programFolder).canonicalFilePath() == build;
}

QString databasePathForProgram(const QString& programFolder)
{
    return isBuildFolder(programFolder) ? databaseBesideProgram(programFolder) : userDatabasePath();
}

void makeUserDatabaseFolder()
{
    // Only the folders made here get owner-only permissions; one the user
    // already has is left as it is.
    const QString folder = QFileInfo(userDatabasePath()).absolutePath();
    QDir dir(QStringLiteral("/"));
    for (const QString& part : QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts)) {
        if (!dir.exists(part) &&
            !dir.mkdir(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
            !dir.exists(part))
            throw db::DbError(QStringLiteral("Cannot create the folder '%1'.").arg(dir.filePath(part)));
        if (!dir.cd(part))
            throw db::DbError(QStringLiteral("Cannot open the folder '%1'.").arg(dir.filePath(part)));
    }
}

} // namespace data
