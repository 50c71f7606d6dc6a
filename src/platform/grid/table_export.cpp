/*
 * Writes a table to a .csv or .xlsx file chosen by the file name's ending. The chosen writer fills
 * a temporary file beside the target, which is then renamed over the target with the target's
 * permissions, or with a new file's default ones when no target exists. writeRows is the row loop
 * both writers share: it hands rows over, reports progress and stops on cancel before the writer
 * finishes. The mask helpers turn the grid's number and date masks into spreadsheet format codes
 * and quote any text around the digits.
 */
#include "platform/grid/table_export.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace grid {

namespace {

// The permissions a new file gets from this process (0666 less the umask).
QFileDevice::Permissions newFilePermissions()
{
    // umask can only be read by setting it, so it is set to 0 and the old mask is put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Example: a umask of 022 gives 0644, that is read and write for the owner and read for group
    // and others.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFileDevice::WriteOther;
    return permissions;
}

// Turns the integer part of a number mask into one that shows at least one digit,
// as the program's masks do ("#,###" shows 0 as "0", a spreadsheet's "#,###" as nothing).
QString withOneIntegerDigit(QString integerPart)
{
    // A '0' already forces a digit, so the part is kept as it is.
    if (integerPart.contains(u'0'))
        return integerPart;
    // The rightmost '#' becomes '0', so "#,###" without its commas gives "##0". An empty part, as
    // in ".00", stays empty.
    const qsizetype last = integerPart.lastIndexOf(u'#');
    if (last >= 0)
        integerPart[last] = u'0';
    return integerPart;
}

// A text that a spreadsheet format shows as it stands.
QString quotedLiteral(const QString& text)
{
    // Empty text gives nothing, not a pair of empty quotes.
    if (text.isEmpty())
        return {};
    QString escaped = text;
    // A quote inside the text gets a backslash so that it does not end the quoted run.
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

std::optional<ExportFormat> exportFormatOf(const QString& path)
{
    // Only the text after the last dot counts, so "a.tar.CSV" is Csv and a name with no dot is
    // neither format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    return std::nullopt;
}

QString spreadsheetNumberFormat(const QString& mask)
{
    // The mask's digits run from its first to its last digit character; what
    // stands before and after is printed as it stands.
    const auto isMaskChar = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (mask[i] == u'0' || mask[i] == u'#') {
            if (first < 0)
                first = i;
            last = i;
        }
    // A mask with no '0' or '#' shows the number plainly.
    if (first < 0)
        return QStringLiteral("General");
    // The digit run takes in any adjoining '.' and ',' as well. Example: "$ #,##0.00 USD" gives
    // the body "#,##0.00", the prefix "$ " and the suffix " USD".
    while (first > 0 && isMaskChar(mask[first - 1]))
        --first;
    while (last + 1 < mask.size() && isMaskChar(mask[last + 1]))
        ++last;
    const QString body = mask.mid(first, last - first + 1);
    const qsizetype point = body.indexOf(u'.');
    QString integerPart = point < 0 ? body : body.left(point);
    QString decimals = point < 0 ? QString() : body.mid(point + 1);
    // Separators among the decimals are dropped: a decimal part of "00.0" becomes "000".
    decimals.remove(u',');
    decimals.remove(u'.');
    const bool grouped = integerPart.contains(u',');
    integerPart.remove(u',');
    integerPart = withOneIntegerDigit(integerPart);
    // Only one comma is placed, three digits from the right. Example: "#,#" becomes "##", then
    // "#0", is padded to "###0" and ends as "#,##0".
    if (grouped) {
        // A spreadsheet groups by a "," between digits: "#,##0" is the shortest form.
        while (integerPart.size() < 4)
            integerPart.prepend(u'#');
        integerPart.insert(integerPart.size() - 3, u',');
    }
    QString format = integerPart;
    if (!decimals.isEmpty())
        format += u'.' + decimals;
    return quotedLiteral(mask.left(first)) + format + quotedLiteral(mask.mid(last + 1));
}

QString spreadsheetDateFormat(const QString& mask)
{
    if (mask.isEmpty())
        return QStringLiteral("dd/mm/yyyy");
    // The program's date letters are those of a spreadsheet, in lower case; any
    // other character is printed as it stands.
    QString format;
    QString literal;
    for (const QChar c : mask) {
        const QChar lower = c.toLower();
        // Letters are lowered, so "DD/MM/BBBB" becomes "dd/mm/bbbb".
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'b') {
            // Pending literal text is flushed before each code so that the output keeps the mask's
            // order. For example, "dd/mm h" gives dd/mm "h".
            format += quotedLiteral(literal);
            literal.clear();
            format += lower;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u' ') {
            format += quotedLiteral(literal);
            literal.clear();
            format += c == u'/' ? QStringLiteral("/") : QString(c);
        } else {
            literal += c;
        }
    }
    return format + quotedLiteral(literal);
}

ExportOutcome writeRows(const ExportTable& table, const ExportProgress& progress,
                        const std::function<void(const GridSnapshot::Row& row)>& writeRow,
                        const std::function<void()>& finish)
{
    qint64 done = 0;
    // progress is asked before any row is written, so saying stop here writes nothing and never
    // calls finish.
    bool cancelled = progress && !progress(0, table.rowCount);
    // Without forEachRow the table counts as empty but is still finished.
    if (!cancelled && table.forEachRow)
        table.forEachRow([&](const GridSnapshot::Row& row) {
            writeRow(row);
            ++done;
            // Progress is reported every 1,024 rows. Returning false tells forEachRow to stop
            // handing over rows.
            if (progress && done % 1024 == 0 && !progress(done, table.rowCount)) {
                cancelled = true;
                return false;
            }
            return true;
        });
    if (cancelled)
        return ExportOutcome::Cancelled;
    finish();
    // The total is never below done, so a low rowCount (1,000 with 1,200 rows written) is reported
    // as 1,200 of 1,200. A stop at this point still counts as cancelled, so writeTable keeps the
    // old target.
    if (progress && !progress(done, std::max(done, table.rowCount)))
        return ExportOutcome::Cancelled;
    return ExportOutcome::Written;
}

ExportOutcome writeTable(const ExportTable& table, const QString& path, const ExportProgress& progress)
{
    const std::optional<ExportFormat> format = exportFormatOf(path);
    if (!format)
        throw ExportError(
            QCoreApplication::translate("grid::TableExport",
                                        "Cannot export to '%1': the file name must end in .xlsx or .csv.")
                .arg(QDir::toNativeSeparators(path)));
    const QFileInfo target(path);
    // Checked before anything is made, since the rename could not replace a folder with a file.
    if (target.isDir())
        throw ExportError(
            QCoreApplication::translate("grid::TableExport", "Cannot export to '%1': it is a folder.")
                .arg(QDir::toNativeSeparators(path)));

    // The new file is written beside its target under a name of its own and only
    // then takes the target's name, so the target is whole or untouched.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX.part"));
    // The file must outlive this object's close and destruction. Its removal is left to the
    // cleanup guard below.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw ExportError(QCoreApplication::translate("grid::TableExport", "Cannot write '%1': %2")
                              .arg(QDir::toNativeSeparators(path), temporary.errorString()));
    const QString temporaryPath = temporary.fileName();
    // Closed so that the writer opens the file again by its path.
    temporary.close();
    struct RemoveUnlessKept
    {
        QString path;
        bool kept = false;
        // Runs on every way out of writeTable: a cancel, an ExportError from the writer, or a
        // failed rename.
        ~RemoveUnlessKept()
        {
            if (!kept)
                QFile::remove(path);
        }
    } cleanup{temporaryPath};

    // The format comes from the target's name, because the temporary name ends in ".part".
    const ExportOutcome outcome = *format == ExportFormat::Csv ? writeCsv(table, temporaryPath, progress)
                                                               : writeXlsx(table, temporaryPath, progress);
    if (outcome == ExportOutcome::Cancelled)
        return outcome;

    // QTemporaryFile makes its file readable only by its owner. Here the file takes an existing
    // target's permissions, or those any new file of this process would get.
    QFile::setPermissions(temporaryPath, target.exists() ? QFile::permissions(path) : newFilePermissions());
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
        throw ExportError(
            QCoreApplication::translate("grid::TableExport", "Cannot write '%1': %2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    // From here on the file holds the target's name and must not be removed.
    cleanup.kept = true;
    return ExportOutcome::Written;
}

} // namespace grid
