#include "printing/invoice_report.h"

#include "data/app_settings.h"
#include "data/baht_text.h"
#include "data/data_module.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/report/picture_file.h"

#include <QFileInfo>
#include <algorithm>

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
const double kCustomerNamePoints = 14;
const double kSmallestNamePoints = 8;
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

// The four column rules of the item table, at x = 57, 416.5, 512.5 and 604.5.
void addColumnRules(Band& band)
{
    const double rules[][2] = {{49, 16}, {412, 9}, {508, 9}, {600, 9}};
    for (const auto& r : rules)
        band.add(rule(ElementKind::VerticalRule, r[0], 0, r[1], 21, kRuleColour));
}

} // namespace

QString AmountInWords(const QVariant& total, const QString& priceMask)
{
    if (total.isNull() || total.toString().isEmpty())
        return QString();
    // Satang are the smallest unit the words can say; a mask with fewer decimals
    // prints fewer, and the words then say that figure.
    const int maskDecimals = db::numberMaskDecimals(priceMask);
    const int decimals = maskDecimals < 0 ? 2 : std::min(maskDecimals, 2);
    return BahtText(db::roundedDecimalText(total.toDouble(), decimals));
}

QString VatCaption(double vatRate)
{
    return QStringLiteral("VAT ภาษีมูลค่าเพิ่ม(") + db::shortestDecimalText(vatRate) + QStringLiteral("%):");
}

TFInvoice1::TFInvoice1()
{
    QuickRep1.setTitle(QStringLiteral("Receipt/Tax Invoice"));
    // A4 portrait, 10 mm margins all round (the report's default page).
    QuickRep1.setDetailDataSet(Dtmd ? Dtmd->ADOTbInvoiceDetail : nullptr);
    QuickRep1.beforePrint = [this] { QuickRep1BeforePrint(); };
    BuildPageHeader();
    BuildTitle();
    BuildDetail();
    BuildChild();
    BuildSummary();
    BuildPageFooter();
}

TFInvoice1::~TFInvoice1() = default;

void TFInvoice1::BuildPageHeader()
{
    Band& band = QuickRep1.addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 266);
    PageHeaderBand1 = &band;
    db::DataSet* invoice = Dtmd ? Dtmd->ADOTbInvoice : nullptr;
    db::DataSet* customer = Dtmd ? Dtmd->ADOTbCustomer : nullptr;

    // Company block, top left.
    Element logo;
    logo.name = QStringLiteral("ImgLogo");
    logo.kind = ElementKind::Picture;
    logo.rect = QRectF(0, 0, 120, 105);
    ImgLogo = &band.add(logo);
    LB_CompanyName = &band.add(label("LB_CompanyName", 121, 0, 112, 26, 14, true));
    Element address = label("LB_CompanyAddress1", 121, 23, 268, 34, 11, true);
    address.autoSize = false; // cut at the box's right edge, never wrapped
    LB_CompanyAddress1 = &band.add(address);
    band.add(text(QStringLiteral("เลขประจำตัวผู้เสียภาษี"), 120, 56, 112, 26, 12));
    LB_CompanyTaxID = &band.add(label("LB_CompanyTaxID", 240, 56, 40, 26, 11, true));

    // Title box, top right.
    band.add(box(436, 27, 281, 51, kTitleBorder, kTitleFill));
    Element caption = label("LB_InvoiceCaption", 451, 28, 248, 29, 16, true);
    caption.alignment = Qt::AlignHCenter;
    caption.autoSize = false;
    caption.background = kTitleFill;
    LB_InvoiceCaption = &band.add(caption);
    band.add(text(QStringLiteral("RECEIPT/TAX INVOICE"), 505, 49, 152, 28, 16));

    // Customer box (left) and document box (right).
    band.add(box(0, 113, 473, 113, kRuleColour));
    band.add(box(472, 113, 246, 113, kRuleColour));
    band.add(text(QStringLiteral("ชื่อลูกค้า"), 11, 118, 43, 26, 12));
    band.add(text(QStringLiteral("Customer"), 11, 131, 49, 26, 12));
    m_customerFields.push_back(&band.add(field(customer, "customer_name", 80, 115, 89, 26, 14)));
    band.add(text(QStringLiteral("ที่อยู่"), 11, 150, 23, 26, 12));
    band.add(text(QStringLiteral("Address"), 11, 163, 43, 26, 12));
    Element customerAddress = field(customer, "customer_address1", 80, 147, 361, 45, 14);
    customerAddress.autoSize = false;
    customerAddress.wordWrap = true;
    m_customerFields.push_back(&band.add(customerAddress));
    band.add(text(QStringLiteral("โทรศัพท์"), 11, 191, 43, 26, 12));
    band.add(text(QStringLiteral("Telephone"), 11, 204, 52, 26, 12));
    m_customerFields.push_back(&band.add(field(customer, "customer_phone", 80, 195, 93, 26, 14)));
    band.add(text(QStringLiteral("แฟกซ์"), 256, 191, 30, 26, 12));
    band.add(text(QStringLiteral("Fax"), 256, 204, 19, 26, 12));
    m_customerFields.push_back(&band.add(field(customer, "customer_fax", 296, 195, 74, 26, 14)));
    // The buyer's taxpayer number, which a full tax invoice must show where the
    // buyer has one: right-aligned in the name row, captions as the others.
    m_customerTaxIdCaption[0] = &band.add(label("customer_tax_id_caption_th", 258, 118, 112, 26, 12, true));
    m_customerTaxIdCaption[1] = &band.add(label("customer_tax_id_caption_en", 258, 131, 40, 26, 12, true));
    m_customerFields.push_back(
        &band.add(field(customer, "customer_tax_id", 372, 115, 94, 26, 14, Qt::AlignRight)));

    band.add(text(QStringLiteral("เลขที่"), 493, 129, 27, 26, 12));
    band.add(text(QStringLiteral("No."), 493, 142, 18, 26, 12));
    band.add(field(invoice, "invoice_id", 533, 128, 57, 26, 14));
    band.add(text(QStringLiteral("วันที่"), 493, 177, 23, 26, 12));
    band.add(text(QStringLiteral("Date"), 493, 190, 24, 26, 12));
    band.add(field(invoice, "issue_date", 534, 171, 61, 26, 14));

    // Reference strip along the bottom of the header, four cells.
    band.add(box(0, 225, 718, 41, kRuleColour));
    band.add(box(178, 225, 177, 41, kRuleColour));
    band.add(box(352, 225, 201, 41, kRuleColour));
    band.add(text(QStringLiteral("ใบสั่งซื้อเลขที่"), 2, 229, 67, 26, 12));
    band.add(text(QStringLiteral("PO No."), 2, 242, 36, 26, 12));
    band.add(field(invoice, "customer_order_no", 72, 232, 108, 26, 14));
    band.add(text(QStringLiteral("ผู้ติดต่อ"), 180, 229, 39, 26, 12));
    band.add(text(QStringLiteral("Contact"), 180, 242, 39, 26, 12));
    band.add(field(invoice, "contact_name", 222, 232, 78, 26, 14));
    band.add(text(QStringLiteral("เงื่อนไขการชำระเงิน"), 357, 228, 100, 26, 12));
    band.add(text(QStringLiteral("Terms Of Payment "), 357, 242, 95, 26, 12));
    band.add(field(invoice, "method_payment", 461, 232, 96, 26, 14));
    band.add(text(QStringLiteral("วันที่ครบกำหนด"), 556, 228, 82, 26, 12));
    band.add(text(QStringLiteral("Payment Due Date"), 556, 242, 93, 26, 12));
    band.add(field(invoice, "due_date", 648, 232, 53, 26, 14));
}

void TFInvoice1::BuildTitle()
{
    Band& band = QuickRep1.addBand(BandKind::Title, QStringLiteral("TitleBand1"), 34);
    TitleBand1 = &band;
    band.background = kRuleColour;
    band.frame.bottom = true;
    band.frame.color = kRuleColour;
    const struct
    {
        const char* thai;
        double thaiX;
        const char* english;
        double englishX;
    } headings[] = {
        {"ลำดับ", 8, "No.", 16},           {"รายการ", 192, "Item Description", 169},
        {"จำนวน", 440, "Qty", 448},       {"หน่วยละ", 536, "Price/Unit", 532},
        {"จำนวนเงิน", 640, "Amount", 646},
    };
    for (const auto& h : headings) {
        const QString thai = QString::fromUtf8(h.thai);
        const QString english = QString::fromLatin1(h.english);
        band.add(text(thai, h.thaiX, -2, 0, 26, 12));
        band.add(text(english, h.englishX, 14, 0, 26, 12));
    }
}

void TFInvoice1::BuildDetail()
{
    Band& band = QuickRep1.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), kLineHeight);
    DetailBand1 = &band;
    band.frame.left = band.frame.right = true;
    band.frame.color = kRuleColour;
    db::DataSet* lines = Dtmd ? Dtmd->ADOTbInvoiceDetail : nullptr;

    Element number = label("line_number", -28, 0, 59, 24, 14, false);
    number.kind = ElementKind::LineNumber;
    number.alignment = Qt::AlignRight;
    band.add(number);
    band.add(field(lines, "item_name", 95, -2, 62, 24, 14));
    band.add(field(lines, "item_qty", 432, 1, 47, 24, 14, Qt::AlignRight));
    band.add(field(lines, "item_price", 532, 1, 58, 24, 14, Qt::AlignRight));
    band.add(field(lines, "item_total", 651, 1, 54, 24, 14, Qt::AlignRight));
    addColumnRules(band);
    band.afterPrint = [this](Band&) { DetailBand1AfterPrint(); };
}

void TFInvoice1::BuildChild()
{
    Band& band = QuickRep1.addBand(BandKind::Child, QStringLiteral("ChildBand1"), 0);
    ChildBand1 = &band;
    band.frame.left = band.frame.right = true;
    band.frame.color = kRuleColour;
    addColumnRules(band);
    band.beforePrint = [this](Band& b) { return ChildBand1BeforePrint(b); };
}

void TFInvoice1::BuildSummary()
{
    Band& band = QuickRep1.addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), 90);
    SummaryBand1 = &band;
    band.frame = {true, true, true, true, kRuleColour};
    db::DataSet* invoice = Dtmd ? Dtmd->ADOTbInvoice : nullptr;

    band.add(box(604, 0, 114, 90, kRuleColour));
    band.add(text(QStringLiteral("Total จำนวนเงินรวม:"), 478, 6, 104, 26, 12));
    band.add(field(invoice, "total_after_discount", 613, 6, 93, 26, 12, Qt::AlignRight));
    lbnpercent = &band.add(label("lbnpercent", 478, 30, 119, 26, 12, true));
    band.add(field(invoice, "total_tax", 665, 31, 41, 26, 12, Qt::AlignRight));
    band.add(text(QStringLiteral("Grand Total รวมทั้งสิ้น:"), 478, 54, 113, 26, 12));
    band.add(field(invoice, "total_invoice", 647, 54, 59, 26, 12, Qt::AlignRight));
    Element words = label("LB_ThaiBath", 14, 60, 387, 20, 11, true);
    words.alignment = Qt::AlignHCenter;
    words.autoSize = false;
    words.wordWrap = true;
    words.background = kRuleColour;
    LB_ThaiBath = &band.add(words);
}

void TFInvoice1::BuildPageFooter()
{
    Band& band = QuickRep1.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 146);
    PageFooterBand1 = &band;

    band.add(box(0, -1, 481, 138, kRuleColour));
    band.add(box(480, -1, 238, 138, kRuleColour));
    band.add(box(480, 44, 238, 49, kRuleColour));
    band.add(text(QStringLiteral("ได้รับสิ่งของตามรายการข้างต้นในสภาพดีและถูกต้องแล้ว"), 8, 4, 250, 26, 12, false));
    band.add(text(QStringLiteral("Received the above mentioned goods in good order and conditions."), 8, 20,
                  328, 26, 12, false));
    band.add(rule(ElementKind::HorizontalRule, 32, 98, 169, 9, Qt::black));
    band.add(text(QStringLiteral("รายเซ็นลูกค้าและประทับตราบริษัทฯ"), 53, 104, 129, 17, 10, false));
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

void TFInvoice1::SetCaptions(const TAppSettings& settings)
{
    LB_CompanyName->text = settings.company_name;
    LB_CompanyAddress1->text = settings.address1;
    LB_CompanyTaxID->text = settings.tax_id;
    LB_InvoiceCaption->text = settings.invoice_header;
    lbnpercent->text = VatCaption(settings.vat_rate);
}

void TFInvoice1::LoadLogo(const QString& fileName)
{
    // A setting that names no file (or a file of another computer) prints no logo.
    ImgLogo->picture = QImage();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    ImgLogo->picture = report::loadPicture(fileName);
}

void TFInvoice1::QuickRep1BeforePrint()
{
    PrintedLineCount = 0;
    FindInvoiceAndCustomer();
    ExpectedLineCount = Dtmd->ADOTbInvoiceDetail->recordCount();
    SetAmountInWords();
}

void TFInvoice1::DetailBand1AfterPrint()
{
    ++PrintedLineCount;
}

bool TFInvoice1::ChildBand1BeforePrint(Band& band)
{
    // The filler closes the item table after the last line, so that with up to
    // 24 lines the table is always kTableBodyHeight tall.
    const bool lastLine = PrintedLineCount == ExpectedLineCount;
    if (!lastLine || kLineHeight * PrintedLineCount >= kTableBodyHeight)
        return false;
    const double height = kTableBodyHeight - kLineHeight * PrintedLineCount;
    band.height = height;
    for (Element& e : band.elements())
        e.rect.setHeight(height);
    return true;
}

void TFInvoice1::FindInvoiceAndCustomer()
{
    db::DataSet* invoices = Dtmd->ADOTbInvoice;
    db::DataSet* customers = Dtmd->ADOTbCustomer;
    for (db::DataSet* set : {invoices, static_cast<db::DataSet*>(Dtmd->ADOTbInvoiceDetail), customers})
        if (!set->isOpen())
            set->open();

    // The invoice: the one the print was started for, also when the current row
    // moved since (the preview does not block the other windows).
    if (!db::sameKey(invoices->asString("invoice_id"), m_invoiceId) ||
        (!invoices->isEditing() && invoices->currentRow() < 0)) {
        if (invoices->isEditing())
            throw db::DbError(QStringLiteral("Invoice %1 cannot be printed while invoice %2 is being edited.")
                                  .arg(m_invoiceId, invoices->asString("invoice_id")));
        if (!invoices->locateKey(QStringLiteral("invoice_id"), m_invoiceId))
            throw db::DbError(
                QStringLiteral("Invoice %1 no longer exists; there is nothing to print.").arg(m_invoiceId));
    }

    // Its customer; never another customer's name on a tax invoice, so a customer
    // that no longer exists leaves the customer block empty.
    const QString customerId = invoices->asString("customer_id");
    bool found = !customerId.isEmpty() && db::sameKey(customers->asString("customer_id"), customerId);
    if (!found && !customerId.isEmpty() && !customers->isEditing())
        found = customers->locateKey(QStringLiteral("customer_id"), customerId);
    for (Element* e : m_customerFields)
        e->dataSet = found ? customers : nullptr;

    PlaceCustomerTaxId(found ? customers->displayText("customer_tax_id").trimmed() : QString(),
                       found ? customers->displayText("customer_name") : QString());
}

void TFInvoice1::PlaceCustomerTaxId(const QString& taxId, const QString& customerName)
{
    m_customerTaxIdCaption[0]->text = taxId.isEmpty() ? QString() : QStringLiteral("เลขประจำตัวผู้เสียภาษี");
    m_customerTaxIdCaption[1]->text = taxId.isEmpty() ? QString() : QStringLiteral("Tax ID");
    // The captions stand just left of the number, which keeps its right edge, so
    // the name before them keeps as much room as the number leaves.
    const report::Element* value = m_customerFields.back();
    const double valueLeft = value->rect.right() - report::textWidth(value->font, taxId);
    const double captionWidth =
        std::max(report::textWidth(m_customerTaxIdCaption[0]->font, m_customerTaxIdCaption[0]->text),
                 report::textWidth(m_customerTaxIdCaption[1]->font, m_customerTaxIdCaption[1]->text));
    const double captionLeft = valueLeft - 6 - captionWidth;
    for (Element* caption : m_customerTaxIdCaption)
        caption->rect.moveLeft(captionLeft);

    // A name too long for the room before the tax ID prints smaller rather than
    // run into it; without a tax ID it has the whole row, as drawn.
    // Only a name too long even then is cut before the tax ID.
    Element* name = m_customerFields.front();
    name->font.pointSize = kCustomerNamePoints;
    name->autoSize = true;
    if (!taxId.isEmpty()) {
        const double room = captionLeft - 8 - name->rect.left();
        const double width = report::textWidth(name->font, customerName);
        if (width > room) {
            name->font.pointSize = std::max(kSmallestNamePoints, kCustomerNamePoints * room / width);
            if (kCustomerNamePoints * room / width < kSmallestNamePoints) {
                name->autoSize = false;
                name->rect.setWidth(room);
            }
        }
    }
}

void TFInvoice1::SetAmountInWords()
{
    LB_ThaiBath->text = AmountInWords(Dtmd->ADOTbInvoice->value("total_invoice"), AppSettings.format_price);
    // The strip holds one line. Words of a total beyond a hundred million baht
    // are longer than that, and print smaller rather than be cut.
    LB_ThaiBath->font.pointSize = kAmountInWordsPoints;
    const double width = report::textWidth(LB_ThaiBath->font, LB_ThaiBath->text);
    const double room = LB_ThaiBath->rect.width() - 2;
    if (width > room)
        LB_ThaiBath->font.pointSize = std::max(kSmallestWordsPoints, kAmountInWordsPoints * room / width);
}

namespace printing {

std::unique_ptr<TFInvoice1> PrepareInvoiceReport(const QString& invoiceId)
{
    auto form = std::make_unique<TFInvoice1>();
    form->setInvoiceId(invoiceId);
    // The preview's caption and the PDF's title name the invoice.
    form->QuickRep1.setTitle(QStringLiteral("Receipt/Tax Invoice %1").arg(invoiceId));
    form->SetCaptions(AppSettings);
    form->LoadLogo(AppSettings.invoice_logo);
    return form;
}

} // namespace printing
