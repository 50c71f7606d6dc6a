#include "settings/settings_checks.h"

#include <QCoreApplication>

namespace settings {

QString numberingProblem(const QString& series, const QString& prefix, const QString& startNumber,
                         int idWidth)
{
    // The running number continues from the beginning number, so anything but
    // digits there ("abc") would be copied into every id and pile up ("PRD-PRD-abc").
    bool digitsOnly = !startNumber.isEmpty();
    for (const QChar c : startNumber)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (!digitsOnly)
        return QCoreApplication::translate(
                   "SettingsDialog",
                   "The beginning %1 number \"%2\" is not a number. Type digits only, such as "
                   "0000001.")
            .arg(series, startNumber);
    // Cut to the column's width, every id of the series would be the same one.
    const qsizetype length = prefix.size() + startNumber.size();
    if (idWidth > 0 && length > idWidth)
        return QCoreApplication::translate(
                   "SettingsDialog",
                   "The %1 prefix \"%2\" and the beginning number \"%3\" make %1 numbers of %4 "
                   "characters, but %1 numbers hold at most %5 characters. Shorten the prefix or "
                   "the beginning number.")
            .arg(series, prefix, startNumber)
            .arg(length)
            .arg(idWidth);
    return {};
}

} // namespace settings
