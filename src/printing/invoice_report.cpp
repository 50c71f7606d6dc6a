#include "printing/invoice_report.h"

#include "data/app_settings.h"
#include "data/baht_text.h"
#include "data/data_module.h"
#include "data/tax_branch.h"
#include "data/tax_document_store.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/report/picture_file.h"
#include "printing/document_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

using report::Band;
using report::BandKind;
using report::Element;
using report::ElementKind;

namespace {

// Every text prints in the Thai font the form was drawn with; the report layer
// puts an installed Thai font in its place at the matching size.
const QString kFont = QStringLiteral("BrowalliaUPC");
const QColor kRuleColour(197, 204, 252);  // #C5CCFC: boxes, table rules, band frames
const QColor kTitleFill(223, 227, 253);   // #DFE3FD
const QColor kTitleBorder(179, 217, 217); // #B3D9D9
const double kAmountInWordsPoints = 11;
const double kSmallestWordsPoints = 6;

Element text(const QString& caption, double x, double y, double w, double h, double points, bool bold = true)
{
    Element e;
    e.name = caption;
    e.text = caption;
    e.rect = QRectF(x, y, w, h);
    e.font = {kFont, points, bold};
    return e;
}

Element label(const char* name, double x, double y, double w, double h, double points, bool bold)
{
    Element e = text(QString(), x, y, w, h, points, bold);
    e.name = QString::fromLatin1(name);
    return e;
}

Element field(db::DataSet* set, const char* column, double x, double y, double w, double h, double points,
              Qt::Alignment alignment = Qt::AlignLeft, bool bold = false)
{
    Element e = label(column, x, y, w, h, points, bold);
    e.dataSet = set;
    e.field = QString::fromLatin1(column);
    e.alignment = alignment;
    return e;
}

// A text that takes the width of its text up to `room`, and prints smaller
// rather than run past it into its neighbours.
Element roomy(Element e, double room)
{
    e.maxWidth = room;
    return e;
}

Element box(double x, double y, double w, double h, const QColor& border, const QColor& fill = QColor())
{
    Element e;
    e.name = QStringLiteral("box");
    e.kind = ElementKind::Box;
    e.rect = QRectF(x, y, w, h);
    e.penColor = border;
    e.fillColor = fill;
    return e;
}

Element rule(ElementKind kind, double x, double y, double w, double h, const QColor& colour)
{
    Element e;
    e.name = QStringLiteral("rule");
    e.kind = kind;
    e.rect = QRectF(x, y, w, h);
    e.penColor = colour;
    return e;
}

// The item table's columns: line number, item, quantity, unit price, discount
// and amount, divided by five rules. The amount column lines up with the
// totals' box below the table.
const double kColumnRules[] = {57, 316.5, 388.5, 496.5, 604.5};
const double kTableWidth = 718;

void addColumnRules(Band& band)
{
    for (double x : kColumnRules)
        band.add(rule(ElementKind::VerticalRule, x - 4.5, 0, 9, 21, kRuleColour));
}

// A figure right-aligned in its column, 13 units inside the column's right rule,
// printing smaller rather than run over the rule on its left.
Element columnFigure(db::DataSet* set, const char* column, int index, double top, double points)
{
    const double left = kColumnRules[index - 1];
    const double right = index < 5 ? kColumnRules[index] : kTableWidth;
    Element e = field(set, column, right - 73, top, 60, 24, points, Qt::AlignRight);
    e.maxWidth = right - left - 18;
    return e;
}

} // namespace

QString amountInWords(const QVariant& total, const QString& priceMask)
{
    if (total.isNull() || total.toString().isEmpty())
        return QString();
    // Satang are the smallest unit the words can say; a mask with fewer decimals
    // prints fewer, and the words then say that figure.
    const int maskDecimals = db::numberMaskDecimals(priceMask);
    const int decimals = maskDecimals < 0 ? 2 : std::min(maskDecimals, 2);
    return bahtText(db::roundedDecimalText(total.toDouble(), decimals));
}

QString vatCaption(double vatRate)
{
    return QStringLiteral("VAT ภาษีมูลค่าเพิ่ม(") + db::shortestDecimalText(vatRate) + QStringLiteral("%):");
}

InvoiceDocument::InvoiceDocument(DataModule& data) : m_data(data)
{
    bandedReport.setTitle(QStringLiteral("Receipt/Tax Invoice"));
    // A4 portrait, 10 mm margins all round (the report's default page).
    bandedReport.setDetailDataSet(m_data.invoiceLines);
    bandedReport.beforePrint = [this] { prepareForPrint(); };
    buildPageHeader();
    buildTitle();
    buildDetail();
    buildChild();
    buildSummary();
    buildPageFooter();
}

InvoiceDocument::~InvoiceDocument() = default;

void InvoiceDocument::buildPageHeader()
{
    Band& band = bandedReport.addBand(BandKind::PageHeader, QStringLiteral("pageHeaderBand"), 266);
    pageHeaderBand = &band;
    db::DataSet* invoice = m_data.invoices;
    db::DataSet* customer = m_data.customers;

    // Company block, top left.
    Element logo;
    logo.name = QStringLiteral("logoElement");
    logo.kind = ElementKind::Picture;
    logo.rect = QRectF(0, 0, 120, 105);
    logoElement = &band.add(logo);
    // The company block reaches to the title box at 436.
    companyNameText = &band.add(roomy(label("companyNameText", 121, 0, 112, 26, 14, true), 311));
    // The address wraps to the two lines its box has, and prints smaller when
    // even they do not hold it.
    Element address = label("companyAddressText", 121, 23, 311, 34, 11, true);
    address.autoSize = false;
    address.wordWrap = true;
    address.shrinkToFit = true;
    companyAddressText = &band.add(address);
    band.add(text(QStringLiteral("เลขประจำตัวผู้เสียภาษี"), 120, 56, 112, 26, 12));
    companyTaxIdText = &band.add(roomy(label("companyTaxIdText", 240, 56, 40, 26, 11, true), 190));
    // Head office or branch, under the tax ID.
    companyBranchText = &band.add(roomy(label("companyBranchText", 240, 76, 0, 26, 11, true), 196));

    // Original or copy, above the title box.
    Element mark = label("copyMarkText", 436, 0, 281, 26, 12, true);
    mark.alignment = Qt::AlignRight;
    mark.maxWidth = 281;
    copyMarkText = &band.add(mark);

    // Title box, top right.
    band.add(box(436, 27, 281, 51, kTitleBorder, kTitleFill));
    Element caption = label("documentCaptionText", 451, 28, 248, 29, 16, true);
    caption.alignment = Qt::AlignHCenter;
    caption.autoSize = false;
    caption.shrinkToFit = true;
    caption.background = kTitleFill;
    documentCaptionText = &band.add(caption);
    documentSubtitleText = &band.add(text(QStringLiteral("RECEIPT/TAX INVOICE"), 505, 49, 152, 28, 16));

    // Customer box (left) and document box (right).
    band.add(box(0, 113, 473, 113, kRuleColour));
    band.add(box(472, 113, 246, 113, kRuleColour));
    band.add(text(QStringLiteral("ชื่อลูกค้า"), 11, 118, 43, 26, 12));
    band.add(text(QStringLiteral("Customer"), 11, 131, 49, 26, 12));
    m_customerFields.push_back(&band.add(roomy(field(customer, "customer_name", 80, 115, 89, 26, 14), 386)));
    band.add(text(QStringLiteral("ที่อยู่"), 11, 150, 23, 26, 12));
    band.add(text(QStringLiteral("Address"), 11, 163, 43, 26, 12));
    Element customerAddress = field(customer, "customer_address1", 80, 147, 361, 45, 14);
    customerAddress.autoSize = false;
    customerAddress.wordWrap = true;
    customerAddress.shrinkToFit = true;
    m_customerFields.push_back(&band.add(customerAddress));
    band.add(text(QStringLiteral("โทรศัพท์"), 11, 191, 43, 26, 12));
    band.add(text(QStringLiteral("Telephone"), 11, 204, 52, 26, 12));
    m_customerFields.push_back(&band.add(roomy(field(customer, "customer_phone", 80, 195, 93, 26, 14), 172)));
    band.add(text(QStringLiteral("แฟกซ์"), 256, 191, 30, 26, 12));
    band.add(text(QStringLiteral("Fax"), 256, 204, 19, 26, 12));
    m_customerFields.push_back(&band.add(roomy(field(customer, "customer_fax", 296, 195, 74, 26, 14), 172)));
    // The buyer's taxpayer number, which a full tax invoice must show where the
    // buyer has one: right-aligned in the name row, captions as the others.
    m_customerTaxIdCaption[0] = &band.add(label("customer_tax_id_caption_th", 258, 118, 112, 26, 12, true));
    m_customerTaxIdCaption[1] = &band.add(label("customer_tax_id_caption_en", 258, 131, 40, 26, 12, true));
    m_customerFields.push_back(
        &band.add(field(customer, "customer_tax_id", 372, 115, 94, 26, 14, Qt::AlignRight)));
    // Head office or branch, under the number.
    Element customerBranch = label("customer_branch", 372, 131, 94, 26, 12, false);
    customerBranch.alignment = Qt::AlignRight;
    m_customerBranch = &band.add(customerBranch);

    band.add(text(QStringLiteral("เลขที่"), 493, 129, 27, 26, 12));
    band.add(text(QStringLiteral("No."), 493, 142, 18, 26, 12));
    band.add(roomy(field(invoice, "invoice_id", 533, 128, 57, 26, 14), 181));
    band.add(text(QStringLiteral("วันที่"), 493, 177, 23, 26, 12));
    band.add(text(QStringLiteral("Date"), 493, 190, 24, 26, 12));
    band.add(roomy(field(invoice, "issue_date", 534, 171, 61, 26, 14), 180));

    // Reference strip along the bottom of the header, four cells.
    band.add(box(0, 225, 718, 41, kRuleColour));
    band.add(box(178, 225, 177, 41, kRuleColour));
    band.add(box(352, 225, 201, 41, kRuleColour));
    band.add(text(QStringLiteral("ใบสั่งซื้อเลขที่"), 2, 229, 67, 26, 12));
    band.add(text(QStringLiteral("PO No."), 2, 242, 36, 26, 12));
    band.add(roomy(field(invoice, "customer_order_no", 72, 232, 108, 26, 14), 103));
    band.add(text(QStringLiteral("ผู้ติดต่อ"), 180, 229, 39, 26, 12));
    band.add(text(QStringLiteral("Contact"), 180, 242, 39, 26, 12));
    band.add(roomy(field(invoice, "contact_name", 222, 232, 78, 26, 14), 127));
    band.add(text(QStringLiteral("เงื่อนไขการชำระเงิน"), 357, 228, 100, 26, 12));
    band.add(text(QStringLiteral("Terms Of Payment "), 357, 242, 95, 26, 12));
    band.add(roomy(field(invoice, "method_payment", 461, 232, 96, 26, 14), 91));
    band.add(text(QStringLiteral("วันที่ครบกำหนด"), 556, 228, 82, 26, 12));
    band.add(text(QStringLiteral("Payment Due Date"), 556, 242, 93, 26, 12));
    band.add(roomy(field(invoice, "due_date", 648, 232, 53, 26, 14), 67));
}

void InvoiceDocument::buildTitle()
{
    Band& band = bandedReport.addBand(BandKind::Title, QStringLiteral("titleBand"), 34);
    titleBand = &band;
    band.background = kRuleColour;
    band.frame.bottom = true;
    band.frame.color = kRuleColour;
    // Each heading centred over its column.
    const struct
    {
        const char* thai;
        const char* english;
    } headings[] = {
        {"ลำดับ", "No."},          {"รายการ", "Item Description"}, {"จำนวน", "Qty"},
        {"หน่วยละ", "Price/Unit"}, {"ส่วนลด", "Discount"},          {"จำนวนเงิน", "Amount"},
    };
    for (int i = 0; i < 6; ++i) {
        const double left = i == 0 ? 0 : kColumnRules[i - 1];
        const double right = i < 5 ? kColumnRules[i] : kTableWidth;
        for (const auto& [caption, top] : {std::pair{QString::fromUtf8(headings[i].thai), -2.0},
                                           {QString::fromLatin1(headings[i].english), 14.0}}) {
            Element e = text(caption, left + 2, top, right - left - 4, 26, 12);
            e.alignment = Qt::AlignHCenter;
            band.add(e);
        }
    }
}

void InvoiceDocument::buildDetail()
{
    Band& band = bandedReport.addBand(BandKind::Detail, QStringLiteral("detailBand"), kLineHeight);
    detailBand = &band;
    band.frame.left = band.frame.right = true;
    band.frame.color = kRuleColour;
    db::DataSet* lines = m_data.invoiceLines;

    Element number = label("line_number", -28, 0, 59, 24, 14, false);
    number.kind = ElementKind::LineNumber;
    number.alignment = Qt::AlignRight;
    band.add(number);
    // A long name wraps within its column; the line grows to hold it.
    Element name = field(lines, "item_name", 95, -2, kColumnRules[1] - 95 - 4, 24, 14);
    name.autoSize = false;
    name.wordWrap = true;
    band.add(name);
    band.add(columnFigure(lines, "item_qty", 2, 1, 14));
    band.add(columnFigure(lines, "item_price", 3, 1, 14));
    // The discount of the line: per unit times quantity, so that quantity times
    // unit price less discount is the amount beside it (before VAT).
    Element discount = columnFigure(nullptr, "item_discount", 4, 1, 14);
    discount.field.clear();
    band.add(discount);
    band.add(columnFigure(lines, "item_extended", 5, 1, 14));
    addColumnRules(band);
    band.beforePrint = [this](Band& b) { return beforeDetailLine(b); };
    band.afterPrint = [this](Band& b) {
        m_printedHeight += b.height;
        afterDetailLine();
    };
}

void InvoiceDocument::buildChild()
{
    Band& band = bandedReport.addBand(BandKind::Child, QStringLiteral("childBand"), 0);
    childBand = &band;
    band.frame.left = band.frame.right = true;
    band.frame.color = kRuleColour;
    addColumnRules(band);
    band.beforePrint = [this](Band& b) { return beforeChildBand(b); };
}

void InvoiceDocument::buildSummary()
{
    Band& band = bandedReport.addBand(BandKind::Summary, QStringLiteral("summaryBand"), 90);
    summaryBand = &band;
    band.frame = {true, true, true, true, kRuleColour};
    db::DataSet* invoice = m_data.invoices;

    m_amountBox = &band.add(box(604, 0, 114, 90, kRuleColour));
    // The rows of the totals, top to bottom; those that do not apply to an
    // invoice are left out (see beforeSummary).
    auto row = [&](Element caption, Element value) {
        caption.maxWidth = 122;
        value.maxWidth = 96;
        const double offset = value.rect.top() - caption.rect.top();
        m_totalRows.push_back({&band.add(caption), &band.add(value), offset});
    };
    row(text(QStringLiteral("Total จำนวนเงินรวม:"), 478, 6, 104, 26, 12),
        field(invoice, "total_after_discount", 613, 6, 93, 26, 12, Qt::AlignRight));
    Element exempt = label("total_exempt", 613, 6, 93, 26, 12, false);
    exempt.alignment = Qt::AlignRight;
    row(text(QStringLiteral("Exempt มูลค่ายกเว้นภาษี:"), 478, 6, 122, 26, 12), exempt);
    Element taxable = exempt;
    taxable.name = QStringLiteral("total_taxable");
    row(text(QStringLiteral("Taxable มูลค่าที่เสียภาษี:"), 478, 6, 122, 26, 12), taxable);
    row(text(QStringLiteral("ค่าขนส่ง / Shipping"), 478, 6, 122, 26, 12),
        field(invoice, "total_shipping", 613, 6, 93, 26, 12, Qt::AlignRight));
    m_totalRows.push_back(
        {&band.add(roomy(label("vatCaptionText", 478, 30, 119, 26, 12, true), 122)),
         &band.add(roomy(field(invoice, "total_tax", 665, 31, 41, 26, 12, Qt::AlignRight), 96)), 1});
    vatCaptionText = m_totalRows.back().caption;
    row(text(QStringLiteral("Grand Total รวมทั้งสิ้น:"), 478, 54, 113, 26, 12),
        field(invoice, "total_invoice", 647, 54, 59, 26, 12, Qt::AlignRight));
    Element words = label("amountInWordsText", 14, 60, 387, 20, 11, true);
    words.alignment = Qt::AlignHCenter;
    words.autoSize = false;
    words.wordWrap = true;
    words.background = kRuleColour;
    amountInWordsText = &band.add(words);
    band.beforePrint = [this](Band& b) { return beforeSummary(b); };
}

void InvoiceDocument::buildPageFooter()
{
    Band& band = bandedReport.addBand(BandKind::PageFooter, QStringLiteral("pageFooterBand"), 146);
    pageFooterBand = &band;

    band.add(box(0, -1, 481, 138, kRuleColour));
    band.add(box(480, -1, 238, 138, kRuleColour));
    band.add(box(480, 44, 238, 49, kRuleColour));
    band.add(text(QStringLiteral("ได้รับสิ่งของตามรายการข้างต้นในสภาพดีและถูกต้องแล้ว"), 8, 4, 250, 26, 12, false));
    band.add(text(QStringLiteral("Received the above mentioned goods in good order and conditions."), 8, 20,
                  328, 26, 12, false));
    band.add(rule(ElementKind::HorizontalRule, 32, 98, 169, 9, Qt::black));
    band.add(text(QStringLiteral("ลายเซ็นลูกค้าและประทับตราบริษัทฯ"), 53, 104, 129, 17, 10, false));
    band.add(text(QStringLiteral("Customer's signature & stamp"), 58, 116, 118, 19, 10, false));
    band.add(rule(ElementKind::HorizontalRule, 320, 98, 153, 9, Qt::black));
    band.add(text(QStringLiteral("วันที่"), 389, 104, 18, 17, 10, false));
    band.add(text(QStringLiteral("Date"), 389, 116, 19, 19, 10, false));
    band.add(text(QStringLiteral("ผู้จัดสินค้า"), 486, 6, 37, 17, 10, false));
    band.add(text(QStringLiteral("Prepared By"), 486, 22, 51, 19, 10, false));
    band.add(text(QStringLiteral("ผู้นำส่ง"), 486, 52, 26, 17, 10, false));
    band.add(text(QStringLiteral("Delivered By"), 486, 68, 51, 19, 10, false));
    band.add(text(QStringLiteral("ผู้อนุมัติ"), 486, 97, 30, 17, 10, false));
    band.add(text(QStringLiteral("Approved By"), 486, 114, 52, 19, 10, false));
}

void InvoiceDocument::setCaptions(const AppSettings& settings)
{
    companyNameText->text = settings.company_name;
    companyAddressText->text = settings.address1;
    companyTaxIdText->text = settings.tax_id;
    companyBranchText->text = data::branchCaption(settings.branch_no);
    documentCaptionText->text = settings.invoice_header;
    vatCaptionText->text = vatCaption(settings.vat_rate);
}

void InvoiceDocument::loadLogo(const QString& fileName)
{
    // A setting that names no file (or a file of another computer) prints no logo.
    logoElement->picture = QImage();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    logoElement->picture = report::loadPicture(fileName);
}

void InvoiceDocument::prepareForPrint()
{
    printedLineCount = 0;
    m_printedHeight = 0;
    findInvoiceAndCustomer();
    expectedLineCount = m_data.invoiceLines->recordCount();
    setAmountInWords();
    placeTotalRows();
}

void InvoiceDocument::afterDetailLine()
{
    ++printedLineCount;
}

bool InvoiceDocument::beforeDetailLine(Band& band)
{
    // The line about to print is the one after those printed.
    const db::DataSet* lines = m_data.invoiceLines;
    const int row = printedLineCount;
    auto stored = [&](const char* column) {
        return lines->storedValue(row, lines->checkedFieldIndex(QString::fromLatin1(column))).toDouble();
    };
    band.element(QStringLiteral("item_discount"))->text =
        db::formatNumber(stored("item_discountperunit") * stored("item_qty"), g_settings.format_price);

    // The line is as tall as its name's lines.
    Element* name = band.element(QStringLiteral("item_name"));
    const QString text = lines->displayText(row, lines->checkedFieldIndex(QStringLiteral("item_name")));
    const double nameHeight = report::wrappedTextHeight(name->font, text, name->rect.width());
    band.height = std::max(kLineHeight, std::ceil(nameHeight) - 4);
    name->rect.setHeight(band.height + 4);
    for (Element& e : band.elements())
        if (e.kind == ElementKind::VerticalRule)
            e.rect.setHeight(band.height + 1);
    return true;
}

bool InvoiceDocument::beforeChildBand(Band& band)
{
    // The filler closes the item table after the last line, so that with lines
    // shorter than the table the table is always kTableBodyHeight tall. Rows
    // the totals have beyond their three (exempt and taxable, shipping) take
    // their room from the table, so the page still holds it all.
    const double body = kTableBodyHeight - std::max(0.0, m_summaryHeight - kSummaryHeight);
    const bool lastLine = printedLineCount == expectedLineCount;
    if (!lastLine || m_printedHeight >= body)
        return false;
    const double height = body - m_printedHeight;
    band.height = height;
    for (Element& e : band.elements())
        e.rect.setHeight(height);
    return true;
}

bool InvoiceDocument::beforeSummary(Band& band)
{
    band.height = m_summaryHeight;
    m_amountBox->rect.setHeight(band.height);
    amountInWordsText->rect.moveTop(band.height - 30);
    return true;
}

void InvoiceDocument::placeTotalRows()
{
    // Exempt and taxable values apart, when any line is without VAT, so that the
    // VAT is seen to be the rate of the taxable value.
    const db::DataSet* lines = m_data.invoiceLines;
    const int vat = lines->checkedFieldIndex(QStringLiteral("item_vat"));
    const int extended = lines->checkedFieldIndex(QStringLiteral("item_extended"));
    double exempt = 0;
    double taxable = 0;
    bool anyExempt = false;
    for (int row = 0; row < lines->recordCount(); ++row) {
        const double value = lines->storedValue(row, extended).toDouble();
        if (lines->storedValue(row, vat).toBool()) {
            taxable += value;
        } else {
            exempt += value;
            anyExempt = true;
        }
    }
    db::DataSet* invoice = m_data.invoices;
    const bool shipping = invoice->asDouble("total_shipping") != 0;
    m_totalRows[1].value->text = db::formatNumber(exempt, g_settings.format_price);
    m_totalRows[2].value->text = db::formatNumber(taxable, g_settings.format_price);
    const bool shown[] = {true, anyExempt, anyExempt, shipping, true, true};

    double y = 6;
    for (size_t i = 0; i < m_totalRows.size(); ++i) {
        TotalRow& row = m_totalRows[i];
        if (row.caption != vatCaptionText)
            row.caption->text = shown[i] ? row.caption->name : QString();
        if (!row.value->field.isEmpty())
            row.value->dataSet = shown[i] ? invoice : nullptr;
        else if (!shown[i])
            row.value->text.clear();
        if (!shown[i])
            continue;
        row.caption->rect.moveTop(y);
        row.value->rect.moveTop(y + row.valueOffset);
        y += 24;
    }
    m_summaryHeight = y + 12;
}

void InvoiceDocument::findInvoiceAndCustomer()
{
    db::DataSet* invoices = m_data.invoices;
    db::DataSet* customers = m_data.customers;
    for (db::DataSet* set : {invoices, static_cast<db::DataSet*>(m_data.invoiceLines), customers})
        if (!set->isOpen())
            set->open();

    // The invoice: the one the print was started for, also when the current row
    // moved since (the preview does not block the other windows).
    if (!db::sameKey(invoices->asString("invoice_id"), m_invoiceId) ||
        (!invoices->isEditing() && invoices->currentRow() < 0)) {
        if (invoices->isEditing())
            throw db::DbError(
                QCoreApplication::translate("printing::InvoiceReport",
                                            "Invoice %1 cannot be printed while invoice %2 is being edited.")
                    .arg(m_invoiceId, invoices->asString("invoice_id")));
        if (!invoices->locateKey(QStringLiteral("invoice_id"), m_invoiceId))
            throw db::DbError(
                QCoreApplication::translate("printing::InvoiceReport",
                                            "Invoice %1 no longer exists; there is nothing to print.")
                    .arg(m_invoiceId));
    }

    // Its customer; never another customer's name on a tax invoice, so a customer
    // that no longer exists leaves the customer block empty.
    const QString customerId = invoices->asString("customer_id");
    bool found = !customerId.isEmpty() && db::sameKey(customers->asString("customer_id"), customerId);
    if (!found && !customerId.isEmpty() && !customers->isEditing())
        found = customers->locateKey(QStringLiteral("customer_id"), customerId);
    for (Element* e : m_customerFields)
        e->dataSet = found ? customers : nullptr;

    const bool hasBranch = found && customers->fieldIndex(QStringLiteral("customer_branch_no")) >= 0;
    placeCustomerTaxId(found ? customers->displayText("customer_tax_id").trimmed() : QString(),
                       hasBranch ? data::branchCaption(customers->asString("customer_branch_no"))
                                 : QString());
}

void InvoiceDocument::placeCustomerTaxId(const QString& taxId, const QString& branch)
{
    m_customerTaxIdCaption[0]->text = taxId.isEmpty() ? QString() : QStringLiteral("เลขประจำตัวผู้เสียภาษี");
    m_customerTaxIdCaption[1]->text = taxId.isEmpty() ? QString() : QStringLiteral("Tax ID");
    m_customerBranch->text = branch;
    // The Thai caption stands just left of the number, the English one just left
    // of the number or the branch under it, all keeping their right edge; the
    // name before them keeps as much room as they leave.
    const report::Element* value = m_customerFields.back();
    const double right = value->rect.right();
    const double numberLeft = taxId.isEmpty() ? right : right - report::textWidth(value->font, taxId);
    const double branchLeft =
        branch.isEmpty() ? right : right - report::textWidth(m_customerBranch->font, branch);
    const double lineLefts[] = {numberLeft, std::min(numberLeft, branchLeft)};
    double left = lineLefts[1];
    for (int i = 0; i < 2; ++i) {
        Element* caption = m_customerTaxIdCaption[i];
        const double width = report::textWidth(caption->font, caption->text);
        caption->rect.moveLeft(width > 0 ? lineLefts[i] - 6 - width : lineLefts[i]);
        left = std::min(left, caption->rect.left());
    }

    // A name too long for the room before them prints smaller rather than run
    // into them; without a tax ID or branch it has the whole row.
    Element* name = m_customerFields.front();
    name->maxWidth = (taxId.isEmpty() && branch.isEmpty() ? 466 : left - 8) - name->rect.left();
}

void InvoiceDocument::setAmountInWords()
{
    amountInWordsText->text = amountInWords(m_data.invoices->value("total_invoice"), g_settings.format_price);
    // The strip holds one line. Words of a total beyond a hundred million baht
    // are longer than that, and print smaller rather than be cut.
    amountInWordsText->font.pointSize = kAmountInWordsPoints;
    const double width = report::textWidth(amountInWordsText->font, amountInWordsText->text);
    const double room = amountInWordsText->rect.width() - 2;
    if (width > room)
        amountInWordsText->font.pointSize =
            std::max(kSmallestWordsPoints, kAmountInWordsPoints * room / width);
}

QStringList copyMarks(InvoiceCopies copies)
{
    const QString original = QStringLiteral("ต้นฉบับ / Original");
    const QString copy = QStringLiteral("สำเนา / Copy");
    switch (copies) {
    case InvoiceCopies::Original:
        return {original};
    case InvoiceCopies::Copy:
        return {copy};
    case InvoiceCopies::OriginalAndCopy:
        break;
    }
    return {original, copy};
}

void InvoiceDocument::generate()
{
    // A failed generation leaves no half document behind.
    m_pages.clear();
    QVector<report::LaidOutPage> pages;
    const std::optional<data::StoredDocument> document = data::readDocument(*m_data.connection, m_invoiceId);
    if (document) {
        documentCaptionText->text =
            printing::documentTitle(document->standing.type, g_settings.invoice_header);
        documentSubtitleText->text = document->standing.type == data::DocumentType::Invoice
                                         ? QStringLiteral("RECEIPT/TAX INVOICE")
                                         : QString();
    }
    for (const QString& mark : copyMarks(m_copies)) {
        copyMarkText->text = mark;
        bandedReport.generate();
        for (report::LaidOutPage page : bandedReport.pages()) {
            if (document)
                addDocumentMarks(page, *document);
            pages += page;
        }
    }
    m_pages = pages;
}

void InvoiceDocument::addDocumentMarks(report::LaidOutPage& page, const data::StoredDocument& document) const
{
    // Over the item table, below its first lines: what the document is beyond an invoice.
    const double left = 38;
    double top = 560;
    const auto line = [&](const QString& text, double points, double height, QColor colour) {
        report::PlacedItem item;
        item.kind = report::PlacedItem::Text;
        item.element = QStringLiteral("documentMark");
        item.rect = QRectF(left, top, kTableWidth, height);
        item.text = text;
        item.font = {kFont, points, true};
        item.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        item.textColor = colour;
        item.wordWrap = true;
        page.items.append(item);
        top += height;
    };
    const QString& dateMask = g_settings.format_date;
    if (document.standing.type != data::DocumentType::Invoice)
        for (const QString& text : printing::noteReferenceLines(
                 {document.refInvoiceId, db::formatDate(document.refInvoiceDate, dateMask),
                  db::formatNumber(document.refOriginalValue, g_settings.format_price),
                  db::formatNumber(document.refCorrectValue, g_settings.format_price),
                  db::formatNumber(document.valueBeforeVat(), g_settings.format_price),
                  db::formatNumber(document.vat, g_settings.format_price), document.noteReason}))
            line(text, 14, 20, Qt::black);
    if (!document.replacesId.isEmpty())
        line(printing::replacementLine(document.replacesId, db::formatDate(document.replacesDate, dateMask)),
             14, 40, Qt::black);
    if (document.standing.state == data::DocumentState::Cancelled) {
        top = 440;
        line(printing::cancelledStamp(), 72, 110, QColor(200, 0, 0));
        const QDateTime when = QDateTime::fromString(document.cancelledAt, Qt::ISODate);
        line(printing::cancellationLine(db::formatDate(when.toLocalTime().date(), dateMask),
                                        document.cancelReason),
             16, 30, QColor(200, 0, 0));
    }
}

void InvoiceDocument::beforeOutput()
{
    data::markIssued(*m_data.connection, m_invoiceId);
}

QString InvoiceDocument::suggestedFileName() const
{
    QString name = m_invoiceId.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    return name.isEmpty() ? report::PagedDocument::suggestedFileName() : name + QStringLiteral(".pdf");
}

void InvoiceDocument::paintPage(int pageIndex, QPainter& painter) const
{
    if (pageIndex >= 0 && pageIndex < m_pages.size())
        report::paintItems(m_pages[pageIndex].items, painter);
}

namespace printing {

void checkSellerSettings(const AppSettings& settings)
{
    const AppSettings samples = builtInSettings();
    auto missing = [](const QString& value, const QString& sample) {
        return value.trimmed().isEmpty() || value.trimmed() == sample;
    };
    QStringList names;
    if (missing(settings.company_name, samples.company_name))
        names << QCoreApplication::translate("printing::InvoiceReport", "\"Company Name\"");
    if (missing(settings.tax_id, samples.tax_id))
        names << QCoreApplication::translate("printing::InvoiceReport", "\"TAX ID\"");
    if (names.isEmpty())
        return;
    // Whole sentences for one setting and for both, so that each language words them its own way.
    const QString named = names.join(QCoreApplication::translate("printing::InvoiceReport", " and "));
    throw db::DbError(
        names.size() == 1
            ? QCoreApplication::translate("printing::InvoiceReport",
                                          "The company's %1 is not entered in the settings (Settings..., tab "
                                          "\"Company\"). A tax invoice cannot be printed without it; nothing "
                                          "was printed.")
                  .arg(named)
            : QCoreApplication::translate(
                  "printing::InvoiceReport",
                  "The company's %1 are not entered in the settings (Settings..., tab "
                  "\"Company\"). A tax invoice cannot be printed without them; nothing "
                  "was printed.")
                  .arg(named));
}

std::unique_ptr<InvoiceDocument> prepareInvoiceReport(DataModule& data, const QString& invoiceId)
{
    auto form = std::make_unique<InvoiceDocument>(data);
    form->setInvoiceId(invoiceId);
    // The preview's caption and the PDF's title name the invoice.
    form->bandedReport.setTitle(QStringLiteral("Receipt/Tax Invoice %1").arg(invoiceId));
    form->setCaptions(g_settings);
    form->loadLogo(g_settings.invoice_logo);
    return form;
}

} // namespace printing
