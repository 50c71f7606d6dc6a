// The spreadsheet writer, on libxlsxwriter in its constant-memory mode: each row
// goes to the file as it comes, so a table of a million lines needs no more
// memory than one of ten.
#include "platform/grid/table_export.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <memory>

namespace grid {

namespace {

// libxlsxwriter writes each sheet to a temporary file first and does not check
// those writes: a full disk or a file-size limit there gives a spreadsheet whose
// sheet simply ends early, reported as written. So the finished file is read
// back: every sheet whole (its checksum) and ending as a sheet ends.
QString incompleteSheet(const QString& path, int sheets)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return QCoreApplication::translate("grid::TableExport", "the finished file cannot be read back");
    QString problem;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (int sheet = 1; sheet <= sheets && problem.isEmpty(); ++sheet) {
        const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(sheet) + ".xml";
        QByteArray tail;
        bool whole = unzLocateFile(zip, name.constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
        while (whole) {
            const int read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
            if (read < 0)
                whole = false;
            if (read <= 0)
                break;
            tail = (tail + buffer.left(read)).right(32);
        }
        if (whole)
            whole = unzCloseCurrentFile(zip) == UNZ_OK && tail.trimmed().endsWith("</worksheet>");
        if (!whole)
            problem = QCoreApplication::translate("grid::TableExport",
                                                  "the file came out incomplete (is the disk full?)");
    }
    unzClose(zip);
    return problem;
}

class XlsxFile
{
public:
    XlsxFile(const ExportTable& table, const QString& path) : m_table(table), m_path(path)
    {
        // The library's own temporary files go beside the file, not into a /tmp
        // that may be small.
        m_tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            fail(QCoreApplication::translate("grid::TableExport", "the file cannot be made"));

        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        for (const ExportTable::Column& column : table.columns) {
            m_cellFormats.append(cellFormat(column.kind, column.displayFormat, false));
            m_footerFormats.append(cellFormat(ExportTable::Kind::Number, column.footerFormat, true));
        }
        newSheet();
    }

    ~XlsxFile()
    {
        if (m_book)
            lxw_workbook_free(m_book); // cancelled or failed: nothing more is written
    }

    bool row(const GridSnapshot::Row& row)
    {
        if (m_row >= LXW_ROW_MAX)
            newSheet(); // a sheet holds 1,048,576 rows: the table goes on on the next one
        const int columns = int(m_table.columns.size());
        switch (row.kind) {
        case GridSnapshot::RowKind::Line:
            if (m_grouped)
                check(worksheet_set_row_opt(m_sheet, m_row, LXW_DEF_ROW_HEIGHT, nullptr, &m_lineLevel));
            for (int c = 0; c < columns; ++c)
                lineCell(c, row.values.value(c));
            break;
        case GridSnapshot::RowKind::Group:
            m_grouped = true;
            text(0, row.texts.value(0), m_bold);
            break;
        case GridSnapshot::RowKind::GroupFooter:
        case GridSnapshot::RowKind::Footer:
            for (int c = 0; c < columns; ++c) {
                const QVariant value = row.values.value(c);
                if (value.isValid())
                    check(worksheet_write_number(m_sheet, m_row, lxw_col_t(c), value.toDouble(),
                                                 m_footerFormats[c]));
                else if (!row.texts.value(c).isEmpty())
                    text(c, row.texts.value(c), m_bold);
            }
            break;
        }
        ++m_row;
        return true;
    }

    void close()
    {
        lxw_workbook* book = m_book;
        m_book = nullptr;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
        const QString problem = incompleteSheet(m_path, m_sheets);
        if (!problem.isEmpty())
            fail(problem);
    }

private:
    lxw_format* cellFormat(ExportTable::Kind kind, const QString& mask, bool bold)
    {
        // One format object per look: the library looks a format up anew at
        // every cell when another object of the same look came first.
        const QString look = QString::number(int(kind)) + (bold ? u'b' : u'-') + mask;
        if (lxw_format* known = m_formats.value(look))
            return known;
        lxw_format* format = workbook_add_format(m_book);
        m_formats.insert(look, format);
        if (bold)
            format_set_bold(format);
        if (kind == ExportTable::Kind::Number)
            format_set_num_format(format, spreadsheetNumberFormat(mask).toUtf8().constData());
        else if (kind == ExportTable::Kind::Date)
            format_set_num_format(format, spreadsheetDateFormat(mask).toUtf8().constData());
        return format;
    }

    void newSheet()
    {
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        if (!m_sheet)
            fail(QCoreApplication::translate("grid::TableExport", "the file cannot be made"));
        ++m_sheets;
        m_row = 0;
        for (const QString& line : m_table.heading) {
            text(0, line, m_bold);
            ++m_row;
        }
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const ExportTable::Column& column = m_table.columns[c];
            check(worksheet_set_column_pixels(m_sheet, lxw_col_t(c), lxw_col_t(c),
                                              uint32_t(std::max(24.0, column.width)), nullptr));
            text(c, column.caption, m_bold);
        }
        ++m_row;
        worksheet_freeze_panes(m_sheet, m_row, 0);
        // A group's lines are an outline level below it: the spreadsheet folds
        // them away as the grid does, by a button on the group's caption row.
        worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
    }

    void lineCell(int c, const QVariant& value)
    {
        if (value.isNull())
            return;
        const lxw_col_t col = lxw_col_t(c);
        switch (m_table.columns[c].kind) {
        case ExportTable::Kind::Number:
            check(worksheet_write_number(m_sheet, m_row, col, value.toDouble(), m_cellFormats[c]));
            return;
        case ExportTable::Kind::Date: {
            const QDate date = value.toDate();
            if (!date.isValid())
                return;
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
            check(worksheet_write_datetime(m_sheet, m_row, col, &when, m_cellFormats[c]));
            return;
        }
        case ExportTable::Kind::YesNo:
            check(worksheet_write_boolean(m_sheet, m_row, col, value.toBool() ? 1 : 0, nullptr));
            return;
        case ExportTable::Kind::Text:
            text(c, value.toString(), nullptr);
            return;
        }
    }

    void text(int c, const QString& value, lxw_format* format)
    {
        if (value.isEmpty())
            return;
        // Written as a text cell, never as a formula, whatever it begins with.
        check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c), value.toUtf8().constData(), format));
    }

    void check(lxw_error error)
    {
        if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            fail(QCoreApplication::translate(
                     "grid::TableExport",
                     "a text of row %1 is longer than a spreadsheet cell holds (32,767 characters)")
                     .arg(m_row + 1));
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

    [[noreturn]] void fail(const QString& why)
    {
        throw ExportError(QCoreApplication::translate("grid::TableExport", "Cannot write '%1': %2")
                              .arg(QDir::toNativeSeparators(m_path), why));
    }

    const ExportTable& m_table;
    QString m_path;
    QByteArray m_tmpdir;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    QHash<QString, lxw_format*> m_formats;
    QList<lxw_format*> m_cellFormats;
    QList<lxw_format*> m_footerFormats;
    lxw_row_t m_row = 0;
    int m_sheets = 0;
    bool m_grouped = false;
    lxw_row_col_options m_lineLevel{LXW_FALSE, 1, LXW_FALSE};
};

} // namespace

ExportOutcome writeXlsx(const ExportTable& table, const QString& path, const ExportProgress& progress)
{
    XlsxFile book(table, path);
    return writeRows(
        table, progress, [&](const GridSnapshot::Row& row) { book.row(row); }, [&] { book.close(); });
}

} // namespace grid
