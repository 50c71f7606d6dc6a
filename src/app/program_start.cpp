#include "app/program_start.h"

#include "app/database_location.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/ui/message_service.h"
#include "settings/first_run_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool bringFileUpToDate(const QString& path)
{
    // A file of an older schema is migrated (after a backup copy beside it); one
    // that cannot be, or that a newer program wrote, is refused with the reason.
    try {
        data::migrateDatabaseFile(path);
    } catch (const db::DbError& e) {
        ui::messages().warning(e.text());
        return false;
    }
    return true;
}

} // namespace

bool openProgramDatabase(DataModule& data)
{
    const ProgramDatabase database = databaseOfThisProgram();
    const QString& path = database.path;
    const QString warning = QStringLiteral("Cannot load database '%1', Please restore program.").arg(path);
    if (database.madeAtFirstStart && !QFileInfo::exists(path)) {
        // An installed program's first start: the user's own database, which the
        // first-run settings below fill as for any new file.
        try {
            makeDatabaseAtFirstStart(path);
        } catch (const db::DbError& e) {
            ui::messages().warning(warning + u'\n' + e.text());
            return false;
        }
    }
    if (!QFileInfo::exists(path)) {
        // A first installation has no database yet: the warning says how to make one.
        ui::messages().warning(
            warning +
            QStringLiteral("\n\nTo start with a new, empty database, make it "
                           "with the companion tool and start again:\n%1 init \"%2\"")
                .arg(QDir::toNativeSeparators(QDir(programFolder()).filePath(QStringLiteral("brimvale-db"))),
                     QDir::toNativeSeparators(path)));
        return false;
    }
    if (data.connection->isOpen())
        data.connection->close();
    // A file that names a server is only the pointer to it: the program works on
    // the server alone (the file is neither migrated nor read further), and ends
    // when the server cannot be reached.
    const QString server = data::serverLinkOfFile(path);
    if (server.isEmpty() && !bringFileUpToDate(path))
        return false;
    data.connection->setConnectionString(server.isEmpty() ? buildConnectionString(path)
                                                          : data::serverConnectionString(server));
    // A file of a million invoice lines takes the better part of a second to
    // check: the window shows meanwhile, and every write waits for the verdict.
    // (The companion tool checks before it goes on.)
    data.connection->setIntegrityCheckedInBackground(true);
    try {
        data.connection->open();
    } catch (const db::DbError& e) {
        // A file that is not our database is never written to; the program ends
        // as it does for a missing file, since it could show no data. A server is
        // named without its password, with the reason it could not be used.
        ui::messages().warning(server.isEmpty()
                                   ? warning
                                   : QStringLiteral("Cannot load database '%1', Please restore program.\n%2")
                                         .arg(data.connection->databasePath(), e.text().trimmed()));
        return false;
    }
    // A file this user cannot write still shows its data; say once, now, that
    // nothing can be saved, rather than at the first refused save.
    const bool readOnly = data.connection->isReadOnly();
    if (readOnly)
        ui::messages().warning(data.connection->readOnlyText());
    loadDefaultSettings();
    // The first-run settings could not be stored in a read-only file: the
    // defaults stay in force.
    if (!loadSettings(data) && !readOnly)
        ui::runCommand([&data] { runFirstRunSettings(data); });
    return true;
}
