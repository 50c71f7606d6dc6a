// The e-mail settings as a send reads them from a real database file, the
// password from the user's own password file, and the templates filled in.

#include "data/mail_password.h"
#include "etax/invoice_mail.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds a fresh temporary database with one tconfig row, opens a connection to it and
// reads the mail settings. Passwords go to a password file inside a temporary config directory.
class TestMailSettings : public QObject
{
    Q_OBJECT

private:
    // Used as XDG_CONFIG_HOME, so the password file is written here and not in the real user's
    // configuration.
    QTemporaryDir m_config;
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    // values is raw SQL pasted into VALUES, so strings carry their own quotes. Its eleven items
    // follow the column list in order, from company_name to email_pasword.
    void openWith(const QString& values)
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec({QStringLiteral("INSERT INTO tconfig (company_name, tax_id, format_date, format_price, "
                                   "email_sender, email_subject, email_host, email_port, email_authen, "
                                   "email_user, email_pasword) VALUES (%1)")
                        .arg(values)});
        m_connection = std::make_unique<db::Connection>();
        // The connection string is built from the temporary file's path, quoted for the connection
        // string.
        m_connection->setConnectionString(testing::connectionStringFor(
            m_db->path(), QStringLiteral("Data Source=") + db::Connection::quotedValue(m_db->path())));
        m_connection->open();
    }

private slots:
    // Set once for every test; SSL_CERT_FILE is removed so no value from the environment running
    // the tests reaches the settings.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qunsetenv("SSL_CERT_FILE");
    }
    // Runs after each test. The connection is dropped before its database, and the password file
    // is removed so no stored password carries over to the next test.
    void cleanup()
    {
        m_connection.reset();
        m_db.reset();
        QFile::remove(data::mailPasswordFile());
    }

    // The password comes from the password file, never from the row, even when
    // an older version left one there.
    void thePasswordComesFromThePasswordFile()
    {
        // The row carries its own password, 'left-in-the-row'; the read must ignore it.
        openWith("'Shop', '0105551234567', 'dd/mm/bbbb', '#,##0.00', 'billing@shop.example', '', "
                 "'mail.shop.example', '587', TRUE, 'billing', 'left-in-the-row'");
        // Contains ':' and '\', which must read back unchanged. The second entry differs only in
        // host and port, so matching on them is what picks the right line.
        data::storeMailPassword("mail.shop.example", "587", "billing", "pa:ss\\word");
        data::storeMailPassword("other.example", "25", "billing", "not this one");
        const etax::MailSettings s = etax::readMailSettings(*m_connection);
        QCOMPARE(s.server.password, QStringLiteral("pa:ss\\word"));
        QCOMPARE(s.server.host, QStringLiteral("mail.shop.example"));
        QCOMPARE(s.server.port, 587);
        QVERIFY(s.server.login);
        QCOMPARE(s.server.user, QStringLiteral("billing"));
        // Not for other users' eyes.
        QCOMPARE(QFileInfo(data::mailPasswordFile()).permissions() & 0x0077, QFileDevice::Permissions());
        // Removing it leaves the other server's line.
        data::storeMailPassword("mail.shop.example", "587", "billing", "");
        // Storing an empty password removes the entry, and a lookup then gives a null string.
        QCOMPARE(data::mailPassword("mail.shop.example", "587", "billing"), QString());
        QCOMPARE(data::mailPassword("other.example", "25", "billing"), QStringLiteral("not this one"));
    }

    void templatesAndDefaults_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        // Empty: the program's own subject, in the settings' Buddhist-era date.
        QTest::newRow("default") << ""
                                 << "ใบกำกับภาษี / Tax Invoice INV-0000002 (12/12/2569)";
        // Trace: {seller_tax_id} gives 0105551234567, {customer} the buyer's name, {seller} Shop,
        // {grand_total} 1369.8 through '#,##0.00' as 1,369.80, and {date} 2026-12-12 through
        // dd/mm/bbbb as 12/12/2569, the year plus 543.
        QTest::newRow("every name") << "{seller_tax_id}.{number} {customer} {seller} {grand_total} {date}"
                                    << "0105551234567.INV-0000002 ร้านสมใจ Shop 1,369.80 12/12/2569";
        // An unknown name stays as typed.
        QTest::newRow("unknown name") << "{number} {nonsense}"
                                      << "INV-0000002 {nonsense}";
    }
    void templatesAndDefaults()
    {
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        // An empty port and login FALSE: the reads below expect port 587 and no login.
        openWith(QStringLiteral("'Shop', '0105551234567', 'dd/mm/bbbb', '#,##0.00', 'billing@shop.example', "
                                "'%1', 'mail.shop.example', '', FALSE, '', ''")
                     .arg(subject));
        const etax::MailSettings s = etax::readMailSettings(*m_connection);
        QCOMPARE(s.server.port, 587);
        QVERIFY(!s.server.login);
        etax::TaxInvoice invoice;
        invoice.number = QStringLiteral("INV-0000002");
        invoice.issueDate = QDate(2026, 12, 12);
        // Positional fields: the subject relies on the seller's name Shop and tax ID here, and on
        // the buyer's name and address below.
        invoice.seller = {QString(),
                          QStringLiteral("Shop"),
                          QString(),
                          QStringLiteral("0105551234567"),
                          QStringLiteral("00000"),
                          QString()};
        invoice.buyer = {
            QStringLiteral("CUS-0000002"),        QStringLiteral("ร้านสมใจ"), QString(), QString(), QString(),
            QStringLiteral("somjai@shop.example")};
        invoice.grandTotal = 1369.8;
        // The PDF bytes are only a marker; the checks cover the subject, the recipient and the
        // attachment's file name, which is the invoice number plus .pdf.
        const mail::Message m = etax::invoiceMessage(s, invoice, QByteArray("%PDF"));
        QCOMPARE(m.subject, expected);
        QCOMPARE(m.to, QStringList{QStringLiteral("somjai@shop.example")});
        QCOMPARE(m.attachments.size(), 1);
        QCOMPARE(m.attachments[0].fileName, QStringLiteral("INV-0000002.pdf"));
    }

    void whatCannotBeSentIsRefused_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("buyerEmail");
        QTest::addColumn<QString>("message");
        // A row that passes the settings checks: sender and host are set, port 587, no login.
        const QString good =
            "'Shop', '1', 'dd/mm/yyyy', '#,##0.00', 'billing@shop.example', '', 'mail.shop.example', "
            "'587', FALSE, '', ''";
        QTest::newRow("customer without address")
            << good << ""
            << "The customer ร้านสมใจ has no e-mail address: enter it in the customer's window first.";
        QTest::newRow("customer address not one")
            << good << "somjai at shop"
            << "The customer's e-mail address 'somjai at shop' is not an e-mail address.";
        // The sender is empty; the message quotes it as ''.
        QTest::newRow("no sender")
            << "'Shop', '1', '', '', '', '', 'mail.shop.example', '587', FALSE, '', ''"
            << "somjai@shop.example"
            << "The sender's e-mail address '' is not an e-mail address (Settings, E-mail).";
        QTest::newRow("no server") << "'Shop', '1', '', '', 'billing@shop.example', '', '', '', FALSE, '', ''"
                                   << "somjai@shop.example"
                                   << "No mail server is set (Settings, E-mail).";
    }
    // readMailSettings runs inside the try as well, so a refusal thrown by either call is
    // compared.
    void whatCannotBeSentIsRefused()
    {
        QFETCH(QString, values);
        QFETCH(QString, buyerEmail);
        QFETCH(QString, message);
        openWith(values);
        etax::TaxInvoice invoice;
        invoice.number = QStringLiteral("INV-0000002");
        invoice.buyer.name = QStringLiteral("ร้านสมใจ");
        invoice.buyer.email = buyerEmail;
        try {
            etax::checkMailable(etax::readMailSettings(*m_connection), invoice);
            QFAIL("accepted");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), message);
        }
    }

    void securityAndPortNameTheServer_data()
    {
        QTest::addColumn<QString>("port");
        // The literal NULL is written as SQL NULL, not as a quoted string.
        QTest::addColumn<QString>("security"); // "NULL": a row that names none
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<bool>("implicitTls");
        // With no port set, STARTTLS resolves to 587 and TLS to 465.
        QTest::newRow("STARTTLS, no port: 587") << ""
                                                << "STARTTLS" << 587 << false;
        QTest::newRow("TLS, no port: 465") << ""
                                           << "TLS" << 465 << true;
        // The choice holds on any port: a server of TLS on 2465 is spoken to in TLS.
        QTest::newRow("TLS on 2465") << "2465"
                                     << "TLS" << 2465 << true;
        QTest::newRow("STARTTLS on 465") << "465"
                                         << "STARTTLS" << 465 << false;
        // A row that names no security: TLS on 465 alone, as before the choice.
        QTest::newRow("none, 465") << "465"
                                   << "NULL" << 465 << true;
        QTest::newRow("none, 25") << "25"
                                  << "NULL" << 25 << false;
    }
    void securityAndPortNameTheServer()
    {
        QFETCH(QString, port);
        QFETCH(QString, security);
        QFETCH(int, expectedPort);
        QFETCH(bool, implicitTls);
        openWith(QStringLiteral("'Shop', '1', '', '', 'billing@shop.example', '', 'mail.shop.example', '%1', "
                                "TRUE, 'billing', ''")
                     .arg(port));
        // Security is written separately, after the insert, so the same column list serves every
        // row.
        m_db->exec({QStringLiteral("UPDATE tconfig SET email_security = %1")
                        .arg(security == "NULL" ? security : "'" + security + "'")});
        // The password is stored under the expected port, so a blank port with TLS only finds it
        // when looked up under 465.
        data::storeMailPassword("mail.shop.example", QString::number(expectedPort), "billing", "right one");
        const etax::MailSettings s = etax::readMailSettings(*m_connection);
        QCOMPARE(s.server.port, expectedPort);
        QCOMPARE(s.server.implicitTls, implicitTls);
        // The password is the one kept for the port the server is reached on.
        QCOMPARE(s.server.password, QStringLiteral("right one"));
    }

    // A port that is no number is named, not taken as 0.
    void aPortThatIsNoNumberIsNamed()
    {
        // The port column holds 'smtp', which is not a number; the read must throw and name it.
        openWith(
            "'Shop', '1', '', '', 'billing@shop.example', '', 'mail.shop.example', 'smtp', FALSE, '', ''");
        try {
            etax::readMailSettings(*m_connection);
            QFAIL("read");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), QStringLiteral(
                                   "The mail server's port 'smtp' is not a port number (Settings, E-mail)."));
        }
    }
};

QTEST_MAIN(TestMailSettings)
#include "tst_mail_settings.moc"
