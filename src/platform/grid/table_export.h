#pragma once

#include "platform/grid/grid_snapshot.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace grid {

// A table on its way to a spreadsheet or a CSV file: its columns, a few lines of
// heading above them, and its rows handed over one at a time, so that a table of
// a million lines never lies in memory whole.
struct ExportTable
{
    enum class Kind
    {
        Text,
        Number,
        Date,
        YesNo
    };
    struct Column
    {
        QString caption;
        Kind kind = Kind::Text;
        QString displayFormat; // the grid's number or date mask; empty for plain numbers
        QString footerFormat;  // the mask of the summary shown under the column
        double width = 80;     // as shown, in pixels
    };
    // Called with each row in order; returns false to stop (the export was cancelled).
    using RowVisitor = std::function<bool(const GridSnapshot::Row& row)>;

    QStringList heading; // lines written above the column captions (a report's title)
    QList<Column> columns;
    // Rows: a line's `values` hold its stored values (null where empty); a group
    // row holds its caption as its one text; a footer holds, per column, a value
    // where one summary stands under it (else its text).
    std::function<void(const RowVisitor& visit)> forEachRow;
    qint64 rowCount = 0; // how many rows forEachRow hands over, for the progress
};

enum class ExportFormat
{
    Csv,
    Xlsx
};

// The format a file name asks for by its ending (.csv, .xlsx, in any case); none for others.
std::optional<ExportFormat> exportFormatOf(const QString& path);

// Told how far an export is (rows written, rows in all); returns false to cancel it.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// An export that could not be written: the text says what and why, in the user's words.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

enum class ExportOutcome
{
    Written,
    Cancelled
};

// Writes the table to `path` in the format its name asks for. The file is written
// under a temporary name beside it and takes its name only when complete, so a
// cancelled or failed export leaves whatever was at `path` as it was (nothing when
// nothing was there). Throws ExportError on failure.
ExportOutcome writeTable(const ExportTable& table, const QString& path, const ExportProgress& progress = {});

// The writers, for a path of a known format (used by writeTable, which makes the
// temporary file): each throws ExportError and returns Cancelled when told to stop.
ExportOutcome writeCsv(const ExportTable& table, const QString& path, const ExportProgress& progress);
ExportOutcome writeXlsx(const ExportTable& table, const QString& path, const ExportProgress& progress);

// Hands every row of the table to writeRow, telling progress how far it is (every 1,024
// rows and at the end), then calls finish. Returns Cancelled, without finishing, as soon
// as progress says stop. Both writers go through it, so they report and cancel alike.
ExportOutcome writeRows(const ExportTable& table, const ExportProgress& progress,
                        const std::function<void(const GridSnapshot::Row& row)>& writeRow,
                        const std::function<void()>& finish);

// A spreadsheet's number format for one of the program's number masks ("#,##0.00"),
// showing what the mask shows; and for a date mask ("dd/mm/bbbb"; the Buddhist-era year
// keeps its "bbbb", which spreadsheets read the same way).
QString spreadsheetNumberFormat(const QString& mask);
QString spreadsheetDateFormat(const QString& mask);

} // namespace grid
