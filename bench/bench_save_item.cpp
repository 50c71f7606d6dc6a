// Save Item on a large file: 100,000 invoice lines in 10,000 invoices. The
// invoice editor is open (its line grid bound) and each of 200 saves goes
// through the line dialog's Save Item: the duplicate check, the line posted, the
// totals query, the invoice row stored and the invoice's lines read again, all
// in one transaction. Reports the median, mean and worst save. See bench/README.md.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "large_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 10;
constexpr int kProducts = 20;
constexpr int kSaves = 200;

using bench::invoiceId;
using bench::productId;

bool locateExact(db::DataSet& set, const QString& field, const QString& key)
{
    return set.locate(field, key) && set.asString(field) == key;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database/dbinvoice.mdb"));
    data::CreateDatabaseFile(path);
    QElapsedTimer fillTimer;
    fillTimer.start();
    bench::LargeFileShape shape;
    shape.invoices = kInvoices;
    shape.linesPerInvoice = kLinesPerInvoice;
    shape.products = kProducts;
    bench::fillLargeFile(path, shape);
    std::printf("database made: %d invoices, %d lines, in %lld ms\n", kInvoices, kInvoices * kLinesPerInvoice,
                fillTimer.elapsed());

    // --wal: the same file in write-ahead-log mode (still synchronous=FULL), to compare.
    const bool wal = QCoreApplication::arguments().contains(QStringLiteral("--wal"));
    if (wal) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-wal"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-wal"));
    std::printf("journal mode: %s, synchronous=FULL, folder %s\n", wal ? "WAL" : "rollback (DELETE)",
                qPrintable(dir.path()));

    TDtmd module;
    Dtmd = &module;
    module.ADOConn->setConnectionString(QStringLiteral("Data Source=") + path);
    module.ADOConn->open();
    LoadDefaultSettings();
    LoadSettings();
    module.ADOTbInvoice->open();
    module.ADOTbInvoiceDetail->open();

    TFInvoice editor;
    editor.show();
    QApplication::processEvents();

    std::vector<double> times;
    times.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
        // A new line on another invoice each time: a product the invoice does not have yet.
        const QString invoice = invoiceId((i * 37) % kInvoices + 1);
        if (!locateExact(*module.ADOTbInvoice, "invoice_id", invoice) ||
            !locateExact(*module.ADOTbProduct, "product_id", productId(kLinesPerInvoice + 1 + i % 10))) {
            std::fprintf(stderr, "cannot find invoice %s\n", qPrintable(invoice));
            return 1;
        }
        module.ADOTbInvoiceDetail->insert();
        TFInvoiceDetail dialog(&editor);
        ApplyProductToLine(*module.ADOTbInvoiceDetail, *module.ADOTbProduct, 0);
        module.ADOTbInvoiceDetail->setValue("item_qty", 3);
        RecalcLine(*module.ADOTbInvoiceDetail, module.ADOTbInvoiceDetail->asBoolean("item_vat"));

        QElapsedTimer t;
        t.start();
        dialog.btn_saveClick();
        times.push_back(double(t.nsecsElapsed()) / 1e6);

        if (dialog.result() != QDialog::Accepted || module.ADOTbInvoiceDetail->isEditing() ||
            module.ADOTbInvoiceDetail->recordCount() != kLinesPerInvoice + 1) {
            std::fprintf(stderr, "save %d did not store its line\n", i);
            return 1;
        }
        QApplication::processEvents(); // the editor repaints between saves, as on screen
    }

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[kSaves / 2 - 1] + sorted[kSaves / 2]) / 2;
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / kSaves;
    std::printf("Save Item, %d saves: median %.2f ms, mean %.2f ms, 90th percentile %.2f ms, worst %.2f ms\n",
                kSaves, median, mean, sorted[kSaves * 9 / 10], sorted.back());
    return 0;
}
