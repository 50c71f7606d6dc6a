#pragma once

// The large database file the benchmarks share: invoices of a fixed number of
// lines each, written in a scrambled order (so that neither the invoices nor
// their lines come out of the file already grouped), customers and products to
// match, and a settings row, on the embedded file or on a server database.
// Filled with direct SQL in one transaction: the benchmarks measure reading
// and saving, not filling.

#include "data/database_file.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace bench {

struct LargeFileShape
{
    int invoices = 10000;
    int linesPerInvoice = 10;
    int customers = 1000;
    int products = 20; // at least linesPerInvoice: a line's product is its place on the invoice
};

inline QString invoiceId(int number)
{
    return QStringLiteral("INV-%1").arg(number, 7, 10, QLatin1Char('0'));
}

inline QString customerId(int number)
{
    return QStringLiteral("CUS-%1").arg(number, 7, 10, QLatin1Char('0'));
}

inline QString productId(int number)
{
    return QStringLiteral("PRD-%1").arg(number, 7, 10, QLatin1Char('0'));
}

inline void checkFill(bool ok, const QSqlQuery& q)
{
    if (!ok) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Fills an empty database of this program's schema, on either engine: a file
// made by data::createDatabaseFile or a server database made by
// data::createServerSchema, through an open connection. Invoice numbers run
// from 1 to shape.invoices; the i-th invoice written is number (i * 7919) mod n
// + 1 (7919 is prime, so every number comes once). Line l (from 1) of an invoice
// carries product l, a quantity of 1 to 20, VAT at 7 % and a shipping of 5.
inline void fillLargeDatabase(QSqlDatabase db, const LargeFileShape& shape)
{
    QSqlQuery q(db);
    if (db.driverName() == QLatin1String("QSQLITE"))
        checkFill(q.exec("PRAGMA synchronous=OFF"), q);
    if (!db.transaction()) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    checkFill(q.exec("INSERT INTO tconfig (company_name, vat_rate, format_price, format_qty, format_date, "
                     "invoice_prefix, customer_prefix, product_prefix, startinvoice_no, startcustomer_no, "
                     "startproduct_no) VALUES ('Bench Co', 7, '#,##0.00', '#,##0', 'dd/mm/yyyy', 'INV-', "
                     "'CUS-', 'PRD-', '0000001', '0000001', '0000001')"),
              q);
    checkFill(q.prepare("INSERT INTO tcustomer (customer_id, customer_name) VALUES (?, ?)"), q);
    for (int c = 1; c <= shape.customers; ++c) {
        q.addBindValue(customerId(c));
        q.addBindValue(QStringLiteral("Customer %1 Co., Ltd.").arg(c));
        checkFill(q.exec(), q);
    }
    checkFill(q.prepare("INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, "
                        "product_price, product_uom, product_taxable) VALUES (?, ?, '', 10, ?, 'piece', ?)"),
              q);
    for (int p = 1; p <= shape.products; ++p) {
        q.addBindValue(productId(p));
        q.addBindValue(QStringLiteral("Product number %1").arg(p));
        q.addBindValue(100 + p * 7);
        q.addBindValue(p % 3 != 0);
        checkFill(q.exec(), q);
    }
    QSqlQuery master(db);
    checkFill(master.prepare("INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
                             "method_shipping, method_payment) VALUES (?, ?, ?, ?, 'TRUCK', 'CREDIT 30')"),
              master);
    QSqlQuery line(db);
    checkFill(line.prepare("INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, "
                           "item_price, item_discountperunit, item_netprice, item_extended, item_shipping, "
                           "item_vat, item_vatamt, item_uom, item_total, item_discountpercent) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 5, ?, ?, 'piece', ?, 0)"),
              line);
    const QDate start(2020, 1, 1);
    for (int i = 0; i < shape.invoices; ++i) {
        const int number = int((qint64(i) * 7919) % shape.invoices) + 1;
        const QString id = invoiceId(number);
        const QDate issued = start.addDays(number % 1500);
        master.addBindValue(id);
        master.addBindValue(issued.toString(Qt::ISODate));
        master.addBindValue(issued.addDays(30).toString(Qt::ISODate));
        master.addBindValue(customerId(number % shape.customers + 1));
        checkFill(master.exec(), master);
        for (int l = 1; l <= shape.linesPerInvoice; ++l) {
            const int qty = 1 + (number + l) % 20;
            const double price = 10.25 + (l * 13 + number) % 500;
            const double extended = qty * price;
            const double vat = extended * 0.07;
            line.addBindValue(id);
            line.addBindValue(productId(l));
            line.addBindValue(QStringLiteral("Product number %1").arg(l));
            line.addBindValue(qty);
            line.addBindValue(price);
            line.addBindValue(price);
            line.addBindValue(extended);
            line.addBindValue(true);
            line.addBindValue(vat);
            line.addBindValue(extended + vat + 5.0);
            checkFill(line.exec(), line);
        }
    }
    if (!db.commit()) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    // The server plans the browser's statements from its statistics: as after a
    // night's autovacuum, not as on a table it has never looked at.
    if (db.driverName() == QLatin1String("QPSQL"))
        checkFill(q.exec("ANALYZE"), q);
}

// Fills a file made by data::createDatabaseFile (see fillLargeDatabase).
inline void fillLargeFile(const QString& path, const LargeFileShape& shape)
{
    const QString name = QStringLiteral("bench-fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        fillLargeDatabase(db, shape);
    }
    QSqlDatabase::removeDatabase(name);
}

// "10k", "1M" or a plain number of lines, as the benchmarks take --lines; -1 for anything else.
inline int parseLineCount(const QString& text)
{
    QString t = text.trimmed().toLower();
    int factor = 1;
    if (t.endsWith(u'k')) {
        factor = 1000;
        t.chop(1);
    } else if (t.endsWith(u'm')) {
        factor = 1000000;
        t.chop(1);
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n > 0 ? n * factor : -1;
}

// The file of `lines` lines at `path`, made once and kept for later runs (--in FOLDER).
inline void makeLargeFileOnce(const QString& path, int lines, int linesPerInvoice)
{
    if (QFileInfo::exists(path))
        return;
    LargeFileShape shape;
    shape.invoices = lines / linesPerInvoice;
    shape.linesPerInvoice = linesPerInvoice;
    QElapsedTimer timer;
    timer.start();
    data::createDatabaseFile(path);
    fillLargeFile(path, shape);
    std::printf("database: %d lines, %lld MB, made in %lld ms\n", lines, QFileInfo(path).size() >> 20,
                timer.elapsed());
}

} // namespace bench
