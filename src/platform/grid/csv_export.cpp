// The CSV writer: UTF-8 with a byte-order mark (so that a spreadsheet reads Thai
// text as Thai), fields separated by commas, quoted where RFC 4180 asks for it,
// lines ended by CR LF.
#include "platform/db/display_format.h"
#include "platform/grid/table_export.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

namespace grid {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("grid::TableExport", text);
}

// The mask's digits without grouping and without the texts around them: a
// spreadsheet reads "1234.50" as a number, "1,234.50" as a text.
QString ungroupedMask(const QString& mask)
{
    QString digits;
    for (const QChar c : mask)
        if (c == u'0' || c == u'#' || c == u'.')
            digits += c;
    return digits;
}

class CsvFile
{
public:
    explicit CsvFile(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
        m_buffer.reserve(kFlushAt + 4096);
        m_buffer.append("\xEF\xBB\xBF");
    }

    void field(const QString& text)
    {
        separate();
        if (text.isEmpty())
            return;
        const QByteArray bytes = text.toUtf8();
        bool quote = false;
        for (const char c : bytes)
            if (c == ',' || c == '"' || c == '\n' || c == '\r') {
                quote = true;
                break;
            }
        if (!quote) {
            m_buffer.append(bytes);
            return;
        }
        m_buffer.append('"');
        for (const char c : bytes) {
            if (c == '"')
                m_buffer.append('"');
            m_buffer.append(c);
        }
        m_buffer.append('"');
    }

    // A text the user typed: one that a spreadsheet would take for a formula
    // (=, +, -, @ first) gets an apostrophe in front, so that opening the file
    // never runs what someone typed into a name.
    void textField(const QString& text)
    {
        static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
        if (!text.isEmpty() && kFormulaStarts.contains(text.front()))
            field(u'\'' + text);
        else
            field(text);
    }

    void endLine()
    {
        m_buffer.append("\r\n");
        m_first = true;
        if (m_buffer.size() >= kFlushAt)
            flush();
    }

    void finish()
    {
        flush();
        if (!m_file.flush())
            fail();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail();
    }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;

    void separate()
    {
        if (!m_first)
            m_buffer.append(',');
        m_first = false;
    }
    void flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            fail();
        m_buffer.clear();
    }
    [[noreturn]] void fail()
    {
        throw ExportError(tr("Cannot write '%1': %2")
                              .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    }

    QFile m_file;
    QByteArray m_buffer;
    bool m_first = true;
};

} // namespace

ExportOutcome writeCsv(const ExportTable& table, const QString& path, const ExportProgress& progress)
{
    CsvFile csv(path);
    const int columns = int(table.columns.size());
    for (const QString& line : table.heading) {
        csv.textField(line);
        csv.endLine();
    }
    QStringList lineMasks;
    QStringList footerMasks;
    for (const ExportTable::Column& column : table.columns) {
        csv.textField(column.caption);
        lineMasks.append(ungroupedMask(column.displayFormat));
        footerMasks.append(ungroupedMask(column.footerFormat));
    }
    csv.endLine();

    const auto number = [](double value, const QString& mask) {
        return mask.isEmpty() ? db::shortestDecimalText(value) : db::formatNumber(value, mask);
    };
    qint64 done = 0;
    bool cancelled = progress && !progress(0, table.rowCount);
    if (!cancelled && table.forEachRow)
        table.forEachRow([&](const GridSnapshot::Row& row) {
            switch (row.kind) {
            case GridSnapshot::RowKind::Line:
                for (int c = 0; c < columns; ++c) {
                    const QVariant value = row.values.value(c);
                    if (value.isNull()) {
                        csv.field({});
                        continue;
                    }
                    switch (table.columns[c].kind) {
                    case ExportTable::Kind::Number:
                        csv.field(number(value.toDouble(), lineMasks[c]));
                        break;
                    case ExportTable::Kind::Date:
                        csv.field(value.toDate().toString(Qt::ISODate));
                        break;
                    case ExportTable::Kind::YesNo:
                        csv.field(value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                        break;
                    case ExportTable::Kind::Text:
                        csv.textField(value.toString());
                        break;
                    }
                }
                break;
            case GridSnapshot::RowKind::Group:
                csv.textField(row.texts.value(0));
                for (int c = 1; c < columns; ++c)
                    csv.field({});
                break;
            case GridSnapshot::RowKind::GroupFooter:
            case GridSnapshot::RowKind::Footer:
                for (int c = 0; c < columns; ++c) {
                    const QVariant value = row.values.value(c);
                    if (value.isValid())
                        csv.field(number(value.toDouble(), footerMasks[c]));
                    else
                        csv.textField(row.texts.value(c));
                }
                break;
            }
            csv.endLine();
            ++done;
            if (progress && done % 1024 == 0 && !progress(done, table.rowCount)) {
                cancelled = true;
                return false;
            }
            return true;
        });
    if (cancelled)
        return ExportOutcome::Cancelled;
    csv.finish();
    if (progress && !progress(done, std::max(done, table.rowCount)))
        return ExportOutcome::Cancelled;
    return ExportOutcome::Written;
}

} // namespace grid
