/*
 * Sends each warning to the installed UserWarnings target, or, when none is installed, writes it
 * as a line to stderr.
 */
#include "platform/db/user_warnings.h"

#include <QTextStream>

namespace db {

namespace {
UserWarnings* g_target = nullptr;
}

void setUserWarnings(UserWarnings* target)
{
    g_target = target;
}

void warnUser(const QString& text)
{
    if (g_target) {
        g_target->warning(text);
        return;
    }
    QTextStream(stderr) << text << Qt::endl;
}

} // namespace db
