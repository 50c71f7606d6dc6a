#include <QtTest>
class TestInvoiceLayout : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_MAIN(TestInvoiceLayout)
#include "tst_invoice_layout.moc"
