// The CSV writer: UTF-8 with a byte-order mark (so that a spreadsheet reads Thai
// text as Thai), fields separated by commas, quoted where RFC 4180 asks for it,
// lines ended by CR LF.
#include "platform/db/display_format.h"
#include "platform/grid/table_export.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <string_view>

namespace grid {

namespace {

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

// A number written through an ungrouped mask, as the grid shows it. Most
// amounts are short decimals (1605, 25.25): their shortest form, padded with
// zeros to the mask's decimals, is what the mask shows, at a fraction of the
// cost of the general rounding, which the rest takes.
class NumberWriter
{
public:
    explicit NumberWriter(const QString& mask) : m_mask(mask)
    {
        static const QRegularExpression simple(QStringLiteral("^#*0?(\\.(0+|#+))?$"));
        m_simple = simple.match(mask).hasMatch();
        const qsizetype point = mask.indexOf(u'.');
        m_decimals = point < 0 ? 0 : int(mask.size() - point - 1);
        m_padded = point >= 0 && mask.at(point + 1) == u'0';
    }

    QString text(double value) const
    {
        if (m_mask.isEmpty())
            return db::shortestDecimalText(value);
        if (m_simple && value != 0.0) {
            char buffer[64];
            const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
            const std::string_view shortest(buffer, size_t(written.ptr - buffer));
            if (shortest.find('e') == std::string_view::npos) {
                const size_t point = shortest.find('.');
                const int decimals = point == std::string_view::npos ? 0 : int(shortest.size() - point - 1);
                if (decimals <= m_decimals) {
                    QString text = QString::fromLatin1(shortest.data(), qsizetype(shortest.size()));
                    if (m_padded && decimals < m_decimals) {
                        if (decimals == 0)
                            text += u'.';
                        text += QString(m_decimals - decimals, u'0');
                    }
                    return text;
                }
            }
        }
        return db::formatNumber(value, m_mask);
    }

private:
    QString m_mask;
    bool m_simple = false;
    bool m_padded = false;
    int m_decimals = 0;
};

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
        throw ExportError(QCoreApplication::translate("grid::TableExport", "Cannot write '%1': %2")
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
    std::vector<NumberWriter> lineNumbers;
    std::vector<NumberWriter> footerNumbers;
    for (const ExportTable::Column& column : table.columns) {
        csv.textField(column.caption);
        lineNumbers.emplace_back(ungroupedMask(column.displayFormat));
        footerNumbers.emplace_back(ungroupedMask(column.footerFormat));
    }
    csv.endLine();

    auto writeRow = [&](const GridSnapshot::Row& row) {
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
                    csv.field(lineNumbers[c].text(value.toDouble()));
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
                    csv.field(footerNumbers[c].text(value.toDouble()));
                else
                    csv.textField(row.texts.value(c));
            }
            break;
        }
        csv.endLine();
    };
    return writeRows(table, progress, writeRow, [&] { csv.finish(); });
}

} // namespace grid
