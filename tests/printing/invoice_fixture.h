/*
 * Invoice test data on a real database file. The constructor inserts three customers, addInvoice
 * inserts an invoice master with its detail lines, and openTables reopens the customer, invoice
 * and line sets so they read what was inserted. Tests insert first, then call openTables, then
 * generate a form. The inline helpers search a laid-out page for an element or band by name and
 * return the first match in placement order.
 */
#pragma once

// Invoices on a real database file for the printout tests.

#include "data/data_module.h"
#include "platform/report/banded_report.h"
#include "test_support.h"

#include <QString>
#include <QStringList>

namespace testing {

struct InvoiceFixture : DataModuleFixture
{
    // The three customers cover the customer block's cases: every contact field filled; a Thai
    // name with empty fax and tax ID; and a long name with a tax ID but no address or phone.
    InvoiceFixture()
    {
        db.exec({
            "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_phone, "
            "customer_fax, customer_tax_id) VALUES ('CUS-0000001', 'Siam Office Solutions', "
            "'241/30 Silom Road, Bang Rak, Bangkok 10500', '02-436-2922', '02-582-6974', '0105520922941')",
            "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_phone, "
            "customer_fax, customer_tax_id) VALUES ('CUS-0000002', 'ร้านสมใจ', 'ถนนนิมมานเหมินท์ เชียงใหม่', "
            "'053-111-222', '', '')",
            "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id) VALUES ('CUS-0000003', "
            "'บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด (สำนักงานใหญ่)', '0105556123456')",
        });
    }

    // An invoice of `lines` taxable lines of 1 x 10.00, whose grand total is `total`.
    void addInvoice(const QString& id, const QString& customerId, int lines, const QString& total = "107")
    {
        // The master's amounts are fixed except the grand total, which goes into the SQL unquoted.
        // A caller can therefore pass "NULL" for a missing total, or any decimal text.
        QStringList statements{
            QStringLiteral(
                "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
                "customer_order_no, method_shipping, method_payment, total_after_discount, "
                "total_tax, total_invoice, contact_name) VALUES ('%1', '2025-12-14', '2026-01-13', "
                "'%2', 'PO-77', 'TRUCK', 'CREDIT 30', 100, 7, %3, 'Somchai')")
                .arg(id, customerId, total)};
        for (int i = 1; i <= lines; ++i)
            statements << QStringLiteral(
                              "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, "
                              "item_price, item_extended, item_vat, item_vatamt, item_total) VALUES "
                              "('PRD-%1', '%2', 'Item %3', 1, 10, 10, 1, 0.7, 10.7)")
                              .arg(i, 7, 10, QLatin1Char('0'))
                              .arg(id)
                              .arg(i);
        db.exec(statements);
    }

    void openTables()
    {
        // The casts give the initializer list a single element type.
        for (db::DataSet* set :
             {static_cast<db::DataSet*>(module->customers), static_cast<db::DataSet*>(module->invoices),
              static_cast<db::DataSet*>(module->invoiceLines)}) {
            // An open set is closed first so that opening it again reads rows inserted after it
            // was last opened.
            if (set->isOpen())
                set->close();
            set->open();
        }
    }
};

// The first placed item of an element (by name) on a page; nullptr when none.
inline const report::PlacedItem* itemNamed(const report::LaidOutPage& page, const QString& name)
{
    for (const report::PlacedItem& item : page.items)
        if (item.element == name)
            return &item;
    return nullptr;
}

// Bands such as the detail band repeat on a page; this returns the first of that name, or nullptr.
inline const report::PlacedBand* bandOf(const report::LaidOutPage& page, const QString& name)
{
    for (const report::PlacedBand& band : page.bands)
        if (band.name == name)
            return &band;
    return nullptr;
}

// Names come in placement order with repeats kept, so a test can compare the whole band sequence.
inline QStringList bandNames(const report::LaidOutPage& page)
{
    QStringList names;
    for (const report::PlacedBand& band : page.bands)
        names << band.name;
    return names;
}

} // namespace testing
