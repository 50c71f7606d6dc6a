// The invoice as the XML of the Thai electronic tax invoice, read from a real
// database file and read back with an XML reader of its own.

#include "etax/tax_invoice.h"
#include "etax/tax_invoice_xml.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Every element's text by its path of local names ("ExchangedDocument/ID"),
// each occurrence in order; attributes as path@name.
QMultiMap<QString, QString> readBack(const QByteArray& xml, QString* error)
{
    QMultiMap<QString, QString> values;
    QXmlStreamReader reader(xml);
    QStringList path;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Only the root element is held to the invoice namespace. A later mismatch or a parse
            // error overwrites an earlier message, so the caller can only tell that something
            // failed.
            if (path.isEmpty() && reader.namespaceUri() != QLatin1String(etax::kInvoiceNamespace))
                *error = QStringLiteral("root in namespace ") + reader.namespaceUri().toString();
            // Below the root, elements may be in the aggregate namespace or the invoice namespace.
            // Any other namespace sets the error, but reading goes on.
            if (!path.isEmpty() && reader.namespaceUri() != QLatin1String(etax::kAggregateNamespace) &&
                reader.namespaceUri() != QLatin1String(etax::kInvoiceNamespace))
                *error = QStringLiteral("element in namespace ") + reader.namespaceUri().toString();
            // The name is pushed before the attributes are read, so an attribute key names its own
            // element. path.mid(1) drops the root, so root/ExchangedDocument/ID is keyed
            // "ExchangedDocument/ID".
            path.append(reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                values.insert(path.mid(1).join(u'/') + u'@' + a.name().toString(), a.value().toString());
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Whitespace-only text is skipped so indentation between elements adds no entries. Any
            // other text is keyed by the element that encloses it.
            values.insert(path.mid(1).join(u'/'), reader.text().toString());
        } else if (reader.isEndElement()) {
            // Popping on each end element keeps path equal to the chain of open elements, so the
            // keys of siblings do not run together.
            path.removeLast();
        }
    }
    // A malformed document still returns whatever was collected before the reader stopped. The
    // error string tells the caller not to trust it.
    if (reader.hasError())
        *error = reader.errorString();
    return values;
}

// Returns every value under one key in document order. For example, rates inserted "7" then "0"
// come out of values() as ["0","7"] and are reversed to ["7","0"].
QStringList all(const QMultiMap<QString, QString>& values, const QString& path)
{
    QStringList list = values.values(path);
    std::reverse(list.begin(), list.end()); // QMultiMap gives the last inserted first
    return list;
}

} // namespace

// Each test runs against its own temporary database. init fills it with one invoice of two lines,
// and cleanup discards it.
class TestTaxInvoiceXml : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testing::TempDatabase> m_db;
    // The connection is declared after the database it opens and is reset first in cleanup, so it
    // is never left open on a file that is gone.
    std::unique_ptr<db::Connection> m_connection;

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        // Names with what XML must escape; a line without VAT; a discount per
        // unit; shipping; the buyer at a branch.
        m_db->exec({
            "INSERT INTO tconfig (company_name, address1, tax_id, branch_no, email, vat_rate, format_price) "
            "VALUES ('Brimvale & Sons <Thai> Co., Ltd.', '99 ถนนสุขุมวิท กรุงเทพฯ 10110', '0105551234567', "
            "'00000', 'shop@brimvale.example', 7, '#,##0.00')",
            "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_tax_id, "
            "customer_email, customer_branch_no) VALUES ('CUS-0000001', 'บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด', "
            "'241/30 Silom Road, Bangkok 10500', '0105520922941', 'buyer@customer.example', '00012')",
            "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_after_discount, "
            "total_shipping, total_tax, total_invoice) VALUES ('INV-0000002', '2026-12-12', 'CUS-0000001', "
            "1240, 50, 79.8, 1369.8)",
            "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_uom, item_qty, item_price, "
            "item_discountperunit, item_extended, item_vat, item_vatamt, item_total) VALUES "
            "('PRD-0000001', 'INV-0000002', 'กระดาษ A4 \"Double A\" & ปากกา', 'BX', 3, 400, 20, 1140, TRUE, "
            "79.8, 1219.8)",
            "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_uom, item_qty, item_price, "
            "item_discountperunit, item_extended, item_vat, item_vatamt, item_total) VALUES "
            "('PRD-0000002', 'INV-0000002', 'Books <exempt>', '', 2, 50, 0, 100, FALSE, 0, 100)",
        });
        // The connection is opened on the file just filled, so readTaxInvoice sees exactly the
        // rows inserted above.
        m_connection = std::make_unique<db::Connection>();
        m_connection->setConnectionString(testing::connectionStringFor(
            m_db->path(), QStringLiteral("Data Source=") + db::Connection::quotedValue(m_db->path())));
        m_connection->open();
    }
    void cleanup()
    {
        // The connection is closed before the temporary database is removed.
        m_connection.reset();
        m_db.reset();
    }

    // The document, both parties with tax ID and branch, every line and the
    // totals read back as the invoice holds them, amounts to the satang.
    void readsBackAsTheInvoice()
    {
        const etax::TaxInvoice invoice = etax::readTaxInvoice(*m_connection, QStringLiteral("INV-0000002"));
        QString error;
        // The XML is produced from the invoice as read, then parsed again by readBack rather than
        // compared as text. Escaping and element order therefore do not matter, only the values.
        const auto x = readBack(etax::taxInvoiceXml(invoice), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QCOMPARE(x.value("ExchangedDocument/ID"), QStringLiteral("INV-0000002"));
        QCOMPARE(x.value("ExchangedDocument/TypeCode"), QStringLiteral("388"));
        // issue_date holds only a date, so the time is written as midnight.
        QCOMPARE(x.value("ExchangedDocument/IssueDateTime"), QStringLiteral("2026-12-12T00:00:00"));

        const QString seller =
            QStringLiteral("SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement/SellerTradeParty/");
        QCOMPARE(x.value(seller + "Name"), QStringLiteral("Brimvale & Sons <Thai> Co., Ltd."));
        // The seller's ID is the 13-digit tax ID followed by the 5-digit branch: "0105551234567" +
        // "00000" gives "010555123456700000".
        QCOMPARE(x.value(seller + "SpecifiedTaxRegistration/ID"), QStringLiteral("010555123456700000"));
        QCOMPARE(x.value(seller + "SpecifiedTaxRegistration/ID@schemeID"), QStringLiteral("TXID"));
        QCOMPARE(x.value(seller + "PostalTradeAddress/LineOne"), QStringLiteral("99 ถนนสุขุมวิท กรุงเทพฯ 10110"));
        const QString buyer =
            QStringLiteral("SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement/BuyerTradeParty/");
        QCOMPARE(x.value(buyer + "ID"), QStringLiteral("CUS-0000001"));
        QCOMPARE(x.value(buyer + "Name"), QStringLiteral("บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด"));
        // The buyer's ID joins the same way: "0105520922941" + "00012".
        QCOMPARE(x.value(buyer + "SpecifiedTaxRegistration/ID"), QStringLiteral("010552092294100012"));
        QCOMPARE(x.value(buyer + "DefinedTradeContact/EmailURIUniversalCommunication/URIID"),
                 QStringLiteral("buyer@customer.example"));

        const QString settlement =
            QStringLiteral("SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/");
        // THB appears although nothing in the inserted rows names a currency.
        QCOMPARE(x.value(settlement + "InvoiceCurrencyCode"), QStringLiteral("THB"));
        // The taxable value at 7 %, the exempt one at 0 %.
        QCOMPARE(all(x, settlement + "ApplicableTradeTax/CalculatedRate"), (QStringList{"7", "0"}));
        // There is one tax entry per rate: the VAT line's 1140 at 7 % gives 79.80, and the exempt
        // line's 100 gives 0.00. Both are written with two decimals.
        QCOMPARE(all(x, settlement + "ApplicableTradeTax/BasisAmount"), (QStringList{"1140.00", "100.00"}));
        QCOMPARE(all(x, settlement + "ApplicableTradeTax/CalculatedAmount"), (QStringList{"79.80", "0.00"}));
        // The 50 of total_shipping comes out as a header-level charge.
        QCOMPARE(x.value(settlement + "SpecifiedTradeAllowanceCharge/ActualAmount"), QStringLiteral("50.00"));
        const QString sums = settlement + QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation/");
        QCOMPARE(x.value(sums + "LineTotalAmount"), QStringLiteral("1240.00"));
        QCOMPARE(x.value(sums + "ChargeTotalAmount"), QStringLiteral("50.00"));
        // The tax basis is the line total plus the charge: 1240 + 50 = 1290. The grand total adds
        // the tax: 1290 + 79.80 = 1369.80.
        QCOMPARE(x.value(sums + "TaxBasisTotalAmount"), QStringLiteral("1290.00"));
        QCOMPARE(x.value(sums + "TaxTotalAmount"), QStringLiteral("79.80"));
        QCOMPARE(x.value(sums + "GrandTotalAmount"), QStringLiteral("1369.80"));

        const QString line = QStringLiteral("SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/");
        // Line numbers count from 1 in the order the detail rows were read.
        QCOMPARE(all(x, line + "AssociatedDocumentLineDocument/LineID"), (QStringList{"1", "2"}));
        QCOMPARE(all(x, line + "SpecifiedTradeProduct/Name"),
                 (QStringList{"กระดาษ A4 \"Double A\" & ปากกา", "Books <exempt>"}));
        QCOMPARE(all(x, line + "SpecifiedLineTradeAgreement/GrossPriceProductTradePrice/ChargeAmount"),
                 (QStringList{"400.00", "50.00"}));
        // 20 off each of 3: 60, as the printed line's discount.
        QCOMPARE(all(x, line + "SpecifiedLineTradeAgreement/GrossPriceProductTradePrice/"
                               "AppliedTradeAllowanceCharge/ActualAmount"),
                 (QStringList{"60.00"}));
        // The second line has no discount, and only one allowance was read back above, so the
        // element is absent rather than written as 0.
        QCOMPARE(all(x, line + "SpecifiedLineTradeDelivery/BilledQuantity"), (QStringList{"3", "2"}));
        // Only the first line has a unit attribute; the second line's empty item_uom leaves it
        // out.
        QCOMPARE(all(x, line + "SpecifiedLineTradeDelivery/BilledQuantity@unitCode"), (QStringList{"BX"}));
        QCOMPARE(all(x, line + "SpecifiedLineTradeSettlement/ApplicableTradeTax/CalculatedRate"),
                 (QStringList{"7", "0"}));
        // The net line total is price times quantity less the discount: 3 × 400 − 60 = 1140. The
        // exempt line gives 2 × 50 = 100.
        QCOMPARE(all(x, line + "SpecifiedLineTradeSettlement/SpecifiedTradeSettlementLineMonetarySummation/"
                               "NetLineTotalAmount"),
                 (QStringList{"1140.00", "100.00"}));
    }

    void refusesWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // An empty statement leaves the database as init filled it, so only the unknown invoice ID
        // is tested.
        QTest::newRow("no such invoice") << "INV-0000099"
                                         << ""
                                         << "There is no invoice INV-0000099.";
        // Without the settings row there is no seller to name.
        QTest::newRow("no settings") << "INV-0000002"
                                     << "DELETE FROM tconfig"
                                     << "The settings were never entered: the seller is unknown.";
    }
    void refusesWhatIsNotThere()
    {
        QFETCH(QString, invoiceId);
        QFETCH(QString, statement);
        QFETCH(QString, message);
        // The statement runs on the same database file before the read, so the invoice row is
        // still there and only the settings are gone.
        if (!statement.isEmpty())
            m_db->exec({statement});
        try {
            // The read itself must throw. A returned invoice reaches QFAIL, and any exception
            // other than db::DbError escapes the catch and fails the test.
            etax::readTaxInvoice(*m_connection, invoiceId);
            QFAIL("read");
        } catch (const db::DbError& e) {
            // The message is compared whole, so its wording is part of what is tested.
            QCOMPARE(e.text(), message);
        }
    }
};

QTEST_MAIN(TestTaxInvoiceXml)
#include "tst_tax_invoice_xml.moc"
