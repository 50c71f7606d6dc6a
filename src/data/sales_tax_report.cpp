/*
 * Builds the monthly sales tax report from one SQL statement over the invoice, invoice line and
 * customer tables. A caller parses the month with parseTaxMonth and then passes it to
 * salesTaxReportHeading for the lines above the table and to openSalesTaxReport for the rows.
 * salesTaxReportColumns names the field each column shows and which columns are totalled. The
 * field names must agree in three places: the column list, the dataset's field definitions and the
 * statement's column aliases.
 */
#include "data/sales_tax_report.h"

#include "data/tax_branch.h"
#include "platform/db/dataset.h"
#include "platform/db/display_format.h"

#include <QRegularExpression>

namespace data {

namespace {

// One statement for both engines: numbers compare without regard to letter
// case (lower() on both sides, as the keys are kept), dates as ISO values.
const char* const kReportStatement = R"(
SELECT ROW_NUMBER() OVER (ORDER BY m.invoice_id) AS row_no,
       m.issue_date,
       m.invoice_id,
       c.customer_name AS buyer_name,
       c.customer_tax_id AS buyer_tax_id,
       CASE WHEN c.customer_branch_no = '00000'
                 OR (COALESCE(c.customer_branch_no, '') = '' AND COALESCE(c.customer_tax_id, '') <> '')
            THEN 'สำนักงานใหญ่'
            WHEN COALESCE(c.customer_branch_no, '') <> '' THEN 'สาขาที่ ' || c.customer_branch_no
            ELSE '' END AS buyer_branch,
       CASE WHEN m.doc_state = 'cancelled' THEN 0
            ELSE f.sign * f.doc_value END AS doc_value,
       CASE WHEN m.doc_state = 'cancelled' THEN 0
            ELSE f.sign * f.taxable END AS taxable_value,
       CASE WHEN m.doc_state = 'cancelled' THEN 0
            ELSE f.sign * (f.doc_value - f.taxable) END AS exempt_value,
       CASE WHEN m.doc_state = 'cancelled' THEN 0
            ELSE f.sign * f.vat END AS vat_amount,
       CASE WHEN m.doc_state = 'cancelled' THEN 'ยกเลิก'
            WHEN m.doc_type = 'CN' THEN 'ใบลดหนี้ อ้างถึง ' || COALESCE(m.ref_invoice_id, '')
            WHEN m.doc_type = 'DN' THEN 'ใบเพิ่มหนี้ อ้างถึง ' || COALESCE(m.ref_invoice_id, '')
            ELSE '' END AS remark
FROM tinvoice_master m
JOIN (SELECT d.invoice_id AS figures_id,
             CASE WHEN d.doc_type = 'CN' THEN -1 ELSE 1 END AS sign,
             COALESCE(d.total_invoice, 0) - COALESCE(d.total_tax, 0) AS doc_value,
             COALESCE(d.total_tax, 0) AS vat,
             CASE WHEN l.line_count IS NOT NULL THEN l.taxable
                  WHEN COALESCE(d.total_tax, 0) <> 0 THEN COALESCE(d.total_invoice, 0) - COALESCE(d.total_tax, 0)
                  ELSE 0 END AS taxable
      FROM tinvoice_master d
      LEFT JOIN (SELECT lower(invoice_id) AS line_key, COUNT(*) AS line_count,
                        SUM(CASE WHEN item_vat THEN COALESCE(item_extended, 0) ELSE 0 END) AS taxable
                 FROM tinvoice_detail GROUP BY lower(invoice_id)) l ON l.line_key = lower(d.invoice_id)
     ) f ON f.figures_id = m.invoice_id
LEFT JOIN tcustomer c ON lower(c.customer_id) = lower(m.customer_id)
WHERE m.doc_state IN ('issued', 'cancelled')
  AND m.issue_date >= ? AND m.issue_date < ?
ORDER BY m.invoice_id
)";

// The twelve month names are indexed by month - 1, so January is element 0. No index check is made
// here; taxMonthCaption relies on parseTaxMonth having kept the month within 1 to 12.
const char* const kThaiMonths[] = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
                                   "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};

} // namespace

std::optional<TaxMonth> parseTaxMonth(const QString& text)
{
    // The pattern is anchored: exactly four digits, a dash and two digits, with nothing else once
    // the text is trimmed. For example, "2026-1" and "26-01" both fail here.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Both captures are all digits, so toInt always succeeds. The range test below then rejects
    // months such as 00 or 13 and years before 1000; for example, "0999-05" gives none.
    const TaxMonth month{match.captured(1).toInt(), match.captured(2).toInt()};
    if (month.month < 1 || month.month > 12 || month.year < 1000)
        return std::nullopt;
    return month;
}

QString taxMonthCaption(const TaxMonth& month, const QString& dateMask)
{
    // The Buddhist-era offset is added only when the date mask writes years that way, so the
    // heading's year agrees with the dates shown in the report's rows.
    const int year = db::dateMaskIsBuddhistEra(dateMask) ? month.year + db::kBuddhistEraOffset : month.year;
    return QString::fromUtf8(kThaiMonths[month.month - 1]) + u' ' + QString::number(year);
}

QStringList salesTaxReportHeading(const TaxMonth& month, const SalesTaxSeller& seller,
                                  const QString& dateMask)
{
    // When branchCaption gives empty text for the settings' branch, the taxpayer ID line ends
    // right after the ID, with no trailing spaces.
    QString branch = data::branchCaption(seller.branch);
    // The seller's single name from the settings fills both the operator line and the
    // establishment line.
    return {
        QStringLiteral("รายงานภาษีขาย"),
        QStringLiteral("เดือนภาษี ") + taxMonthCaption(month, dateMask),
        QStringLiteral("ชื่อผู้ประกอบการ ") + seller.name,
        QStringLiteral("ชื่อสถานประกอบการ ") + seller.name,
        QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ") + seller.taxId +
            (branch.isEmpty() ? QString() : QStringLiteral("   ") + branch),
    };
}

// Each fieldName must match a field defined in openSalesTaxReport. Only the four money columns
// pass true for summed; the others take the default false.
QList<SalesTaxColumn> salesTaxReportColumns()
{
    return {
        {QStringLiteral("ลำดับ"), QStringLiteral("row_no"), 36},
        {QStringLiteral("วันที่"), QStringLiteral("issue_date"), 70},
        {QStringLiteral("เลขที่ใบกำกับภาษี"), QStringLiteral("invoice_id"), 96},
        {QStringLiteral("ชื่อผู้ซื้อ"), QStringLiteral("buyer_name"), 190},
        {QStringLiteral("เลขประจำตัวผู้เสียภาษีของผู้ซื้อ"), QStringLiteral("buyer_tax_id"), 110},
        {QStringLiteral("สถานประกอบการ"), QStringLiteral("buyer_branch"), 90},
        {QStringLiteral("มูลค่าสินค้าหรือบริการ"), QStringLiteral("doc_value"), 96, true},
        {QStringLiteral("มูลค่าที่ต้องเสียภาษี"), QStringLiteral("taxable_value"), 96, true},
        {QStringLiteral("มูลค่าที่ได้รับยกเว้น"), QStringLiteral("exempt_value"), 96, true},
        {QStringLiteral("จำนวนเงินภาษีมูลค่าเพิ่ม"), QStringLiteral("vat_amount"), 90, true},
        {QStringLiteral("หมายเหตุ"), QStringLiteral("remark"), 150},
    };
}

void openSalesTaxReport(db::QueryDataSet& rows, const TaxMonth& month, const QString& priceMask,
                        const QString& dateMask)
{
    using db::FieldType;
    // Closing first lets a dataset that is already open, perhaps for another month, take new field
    // definitions, statement and parameters.
    rows.close();
    // The definitions follow the statement's column aliases. The extra mask value attaches the
    // date mask to issue_date and the price mask to the four money fields.
    rows.setFieldDefs({
        {QStringLiteral("row_no"), FieldType::Integer, 0, true},
        {QStringLiteral("issue_date"), FieldType::Date, 0, true, dateMask},
        {QStringLiteral("invoice_id"), FieldType::Text, 20, true},
        {QStringLiteral("buyer_name"), FieldType::Text, 0, true},
        {QStringLiteral("buyer_tax_id"), FieldType::Text, 0, true},
        {QStringLiteral("buyer_branch"), FieldType::Text, 0, true},
        {QStringLiteral("doc_value"), FieldType::Double, 0, true, priceMask},
        {QStringLiteral("taxable_value"), FieldType::Double, 0, true, priceMask},
        {QStringLiteral("exempt_value"), FieldType::Double, 0, true, priceMask},
        {QStringLiteral("vat_amount"), FieldType::Double, 0, true, priceMask},
        {QStringLiteral("remark"), FieldType::Text, 0, true},
    });
    // The statement holds Thai literals for the branch and remark columns, so it is read as UTF-8.
    rows.setSql(QString::fromUtf8(kReportStatement));
    // The range is half-open: issue_date is at least the first day and earlier than the first day
    // of the next month, both bound as ISO dates. For example, month {2026, 12} binds "2026-12-01"
    // and "2027-01-01"; addMonths carries the year over.
    rows.setParameters({month.firstDay().toString(Qt::ISODate), month.dayAfter().toString(Qt::ISODate)});
    rows.open();
}

} // namespace data
