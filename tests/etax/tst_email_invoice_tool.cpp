// brimvale-db email-invoice, run as a user runs it, against a real SMTP server
// (aiosmtpd, STARTTLS and a login, a certificate made for the test) and a real
// database file: what arrives is the very file print-invoice --pdfa writes, its
// XML agrees with the printed figures, and every failure says what happened and
// changes nothing.

#include "smtp_test_server.h"
#include "test_support.h"

#include <QJsonArray>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs pdftotext with -layout and "-" as the output, so the page text comes back on stdout for the
// amount checks; its exit code is not checked, so a failed run gives empty text and the amount
// checks then fail.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The associated XML of an archival PDF, read back with pikepdf.
QByteArray embeddedXml(const QString& pdf)
{
    // Runs the same pdf_properties.py that reads the archival PDF; on output that is not JSON,
    // fromJson yields an empty object, so the list is empty and an empty array is returned.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(BRIMVALE_ETAX_TESTS "/pdf_properties.py"), pdf});
    p.waitForFinished(60000);
    const QJsonArray files = QJsonDocument::fromJson(p.readAllStandardOutput())
                                 .object()[QStringLiteral("associated_files")]
                                 .toArray();
    // Only the first associated file is decoded; the archival PDF carries one XML.
    return files.isEmpty()
               ? QByteArray()
               : QByteArray::fromBase64(files[0].toObject()[QStringLiteral("data")].toString().toLatin1());
}

// Every text of the elements of this local name, in order.
QStringList elementTexts(const QByteArray& xml, const QString& name)
{
    // Names are compared by local name only, so elements of that name in any namespace are
    // collected.
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            texts.append(reader.readElementText());
    return texts;
}

// "12208.30" as the price mask #,##0.00 prints it.
QString printed(const QString& amount)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount.toDouble(), 'f', 2);
}

} // namespace

class TestEmailInvoiceTool : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run holds the database, the config home with the password
    // file, and the printed PDFs.
    QTemporaryDir m_dir;
    QString m_file;
    // Environment handed to every tool run; init rebuilds it, so an SSL_CERT_FILE set by one test
    // does not carry over to the next.
    QProcessEnvironment m_env;

    Run tool(const QStringList& args)
    {
        // Blocks for up to 120 s, then reads both channels in full after the process has ended.
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    void sql(const QStringList& statements)
    {
        // A fresh connection name per call keeps repeated calls from reusing a connection; the
        // inner block destroys the handle and queries before removeDatabase, which needs the
        // connection out of use. A failing QVERIFY here returns from sql only, with the failure
        // recorded.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            QVERIFY(db.open());
            for (const QString& s : statements) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(s), qPrintable(s));
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The settings name this server; the password goes to the password file.
    void useServer(int port, const QString& password, const QString& certificate)
    {
        // The %1 fills the port in as text; {number} and {date} in the subject are left for the
        // program to fill, and the first test checks how it does.
        sql({QStringLiteral("UPDATE tconfig SET email_sender = 'billing@brimvale-shop.example', "
                            "email_subject = 'ใบกำกับภาษี / Tax Invoice {number} ({date})', email_host = "
                            "'127.0.0.1', email_port = '%1', email_authen = 1, email_user = 'shop'")
                 .arg(port)});
        // init points XDG_CONFIG_HOME at m_dir/config, so the program finds the file here under
        // brimvale/mailpass.
        QFile pass(m_dir.filePath(QStringLiteral("config/brimvale/mailpass")));
        QDir().mkpath(QFileInfo(pass).absolutePath());
        QVERIFY(pass.open(QIODevice::WriteOnly));
        pass.write(QStringLiteral("127.0.0.1:%1:shop:%2\n")
                       .arg(port)
                       .arg(QString(password).replace(':', "\\:"))
                       .toUtf8());
        pass.close();
        // OpenSSL reads its trusted certificates from SSL_CERT_FILE, so the program accepts the
        // certificate made for the test server.
        m_env.insert(QStringLiteral("SSL_CERT_FILE"), certificate);
    }

private slots:
    void initTestCase()
    {
        // Exit code 0 only if both modules import; otherwise every test of the class is skipped.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import aiosmtpd, pikepdf")}) != 0)
            QSKIP("aiosmtpd or pikepdf is not installed (python3-aiosmtpd, python3-pikepdf)");
    }

    void init()
    {
        // init runs before each test function, so each starts from a newly made demo database
        // rather than one changed by a test before it.
        m_file = m_dir.filePath(QStringLiteral("shop.mdb"));
        QFile::remove(m_file);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        // Lets the program run with no display attached.
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run demo = tool({QStringLiteral("demo"), m_file});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    }

    // The buyer gets the invoice with the timestamp service in copy, under the
    // subject of the settings, the attachment byte for byte what print-invoice
    // --pdfa writes; the XML inside agrees with the figures printed on its page.
    void theBuyerGetsTheFilePrintInvoiceWrites()
    {
        // Default options: STARTTLS, user shop and password "s3cret:pass", the same password
        // useServer writes below.
        testing::SmtpTestServer server({});
        QVERIFY(server.ready());
        useServer(server.port(), QStringLiteral("s3cret:pass"), server.certificate());
        const QString pdf = m_dir.filePath(QStringLiteral("INV-0000002.pdf"));
        // Printing before the send gives the file the attachment is compared against byte for
        // byte.
        const Run print = tool({QStringLiteral("print-invoice"), QStringLiteral("--pdfa"), m_file,
                                QStringLiteral("INV-0000002"), pdf});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        const Run send = tool({QStringLiteral("email-invoice"), m_file, QStringLiteral("INV-0000002")});
        QVERIFY2(send.exitCode == 0, qPrintable(send.err));

        // The buyer's address and the issue date come from the demo file itself, so the test does
        // not depend on the demo's values.
        const QString buyer =
            testing::rowsOfFile(m_file, "SELECT c.customer_email FROM tinvoice_master m JOIN tcustomer c "
                                        "ON c.customer_id = m.customer_id WHERE m.invoice_id = 'INV-0000002'")
                .value(0);
        const QString date =
            testing::rowsOfFile(m_file, "SELECT issue_date FROM tinvoice_master WHERE invoice_id = "
                                        "'INV-0000002'")
                .value(0);
        // Only the start of the output is checked; more output may follow.
        QVERIFY2(
            send.out.startsWith(
                QStringLiteral("sent invoice INV-0000002 to %1, copy to csemail@etax.teda.th").arg(buyer)),
            qPrintable(send.out));
        const QList<QJsonObject> arrived = server.messages();
        QCOMPARE(arrived.size(), 1);
        const QJsonObject got = arrived[0];
        QCOMPARE(got[QStringLiteral("mail_from")].toString(),
                 QStringLiteral("billing@brimvale-shop.example"));
        // The order is checked too: the buyer first, then the copy address.
        QCOMPARE(got[QStringLiteral("rcpt_tos")].toArray(),
                 QJsonArray({buyer, QStringLiteral("csemail@etax.teda.th")}));
        QVERIFY(got[QStringLiteral("tls")].toBool() && got[QStringLiteral("authenticated")].toBool());
        // The settings' date mask is DD/MM/YYYY.
        QCOMPARE(got[QStringLiteral("subject")].toString(),
                 QStringLiteral("ใบกำกับภาษี / Tax Invoice INV-0000002 (%1)")
                     .arg(QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"))));
        const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(attachments[0].toObject()[QStringLiteral("filename")].toString(),
                 QStringLiteral("INV-0000002.pdf"));
        QVERIFY2(
            QByteArray::fromBase64(attachments[0].toObject()[QStringLiteral("data")].toString().toLatin1()) ==
                testing::fileBytes(pdf),
            "the attachment is not the file print-invoice wrote");

        const QByteArray xml = embeddedXml(pdf);
        // The guideline's ID comes first, then the document's.
        QCOMPARE(elementTexts(xml, QStringLiteral("ID")).mid(0, 2),
                 (QStringList{QStringLiteral("ER3-2560"), QStringLiteral("INV-0000002")}));
        const QString text = pdfText(pdf);
        // One NetLineTotalAmount per invoice line is expected, so the count must equal the
        // invoice's rows in tinvoice_detail.
        const QStringList lineAmounts = elementTexts(xml, QStringLiteral("NetLineTotalAmount"));
        QCOMPARE(lineAmounts.size(),
                 testing::rowsOfFile(m_file,
                                     "SELECT count(*) FROM tinvoice_detail WHERE invoice_id = 'INV-0000002'")
                     .value(0)
                     .toInt());
        for (const QString& amount : lineAmounts)
            QVERIFY2(text.contains(printed(amount)), qPrintable(printed(amount) + " is not on the page"));
        for (const char* total : {"LineTotalAmount", "TaxTotalAmount", "GrandTotalAmount"}) {
            // value(0) is empty when the element is missing; the isEmpty test is needed because
            // printed("") gives "0.00", which could be found on the page by chance.
            const QString amount = elementTexts(xml, QLatin1String(total)).value(0);
            QVERIFY2(!amount.isEmpty() && text.contains(printed(amount)),
                     qPrintable(QStringLiteral("%1 %2 is not on the page").arg(total, printed(amount))));
        }
    }

    void eachFailureSaysWhatHappenedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The customer has no address to send to.
        QTest::newRow("no customer address")
            << "address"
            << "has no e-mail address: enter it in the customer's window first.";
        // The password file holds another password than the server's.
        QTest::newRow("wrong password") << "password"
                                        << "refused the login of user 'shop'.";
        // The server refuses the recipients.
        QTest::newRow("refusing server") << "refuse"
                                         << "refused the message (550)";
        // Nobody listens on the settings' port.
        QTest::newRow("unreachable port") << "closed"
                                          << "cannot be reached";
    }
    void eachFailureSaysWhatHappenedAndChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        testing::SmtpTestServer::Options options;
        // Only the "refuse" fault changes the server; the password and address faults are made in
        // the settings and the database, and "closed" in the port.
        options.refuseRecipients = fault == QLatin1String("refuse");
        testing::SmtpTestServer server(options);
        QVERIFY(server.ready());
        int port = server.port();
        QTcpServer closed;
        // A port the system just handed out and then released; nothing listens there, while the
        // test server keeps running on its own port.
        if (fault == QLatin1String("closed")) {
            closed.listen(QHostAddress::LocalHost, 0);
            port = closed.serverPort();
            closed.close();
        }
        useServer(port,
                  fault == QLatin1String("password") ? QStringLiteral("wrong")
                                                     : QStringLiteral("s3cret:pass"),
                  server.certificate());
        if (fault == QLatin1String("address"))
            sql({QStringLiteral(
                "UPDATE tcustomer SET customer_email = '' WHERE customer_id = (SELECT customer_id "
                "FROM tinvoice_master WHERE invoice_id = 'INV-0000002')")});
        // A digest of the whole file, taken after the damage is made, so the comparison after the
        // send shows the refused send wrote nothing.
        const QByteArray before = testing::fileDigest(m_file);
        const Run send = tool({QStringLiteral("email-invoice"), m_file, QStringLiteral("INV-0000002")});
        QCOMPARE(send.exitCode, 1);
        QVERIFY2(send.err.contains(message), qPrintable(send.err));
        QCOMPARE(server.messages().size(), 0);
        QCOMPARE(testing::fileDigest(m_file), before);
    }

    // The send checks what it sends, not the whole file (as print-invoice): an
    // invoice whose rows are sound goes out from a file damaged elsewhere (check
    // still finds the damage); a damaged index under what it sends makes the full
    // check refuse the file, and rows that disagree with what the file keeps of
    // them are refused even where SQLite finds the file sound. Refused: nothing
    // sent, nothing written.
    void theSendChecksWhatItSends_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("refusal"); // empty: the invoice is sent
        // The refusal column is the expected start or part of the error text; empty means the send
        // must succeed despite the damage.
        QTest::newRow("another customer's index entry points at another row")
            << "other customer" << QString();
        QTest::newRow("the invoice's customer's index entry points at another row")
            << "its customer"
            << "is damaged (integrity check failed)";
        QTest::newRow("the invoice's kept line count is one too many")
            << "UPDATE tinvoice_line_sums SET line_count = line_count + 1 WHERE invoice_id = 'INV-0000002'"
            << "invoice INV-0000002 and its lines, as read from the file, do not agree with the line count "
               "and sums it keeps for them (brimvale-db check tells more). Nothing was sent.";
        QTest::newRow("the invoice's kept VAT differs from its lines")
            << "UPDATE tinvoice_line_sums SET sum_vatamt = sum_vatamt + 0.01 WHERE invoice_id = 'INV-0000002'"
            << "do not agree with the line count and sums it keeps for them";
        QTest::newRow("no such invoice") << "missing"
                                         << "There is no invoice INV-0999999 in";
    }
    void theSendChecksWhatItSends()
    {
        QFETCH(QString, damage);
        QFETCH(QString, refusal);
        testing::SmtpTestServer server({});
        QVERIFY(server.ready());
        useServer(server.port(), QStringLiteral("s3cret:pass"), server.certificate());
        const QString invoice = damage == QLatin1String("missing") ? QStringLiteral("INV-0999999")
                                                                   : QStringLiteral("INV-0000002");
        // Read before any damage is made, while the index is still sound.
        const QString itsCustomer =
            testing::rowsOfFile(m_file, "SELECT customer_id FROM tinvoice_master WHERE invoice_id = "
                                        "'INV-0000002'")
                .value(0);
        if (damage == QLatin1String("its customer")) {
            testing::damageCustomerIndexEntry(m_file, itsCustomer);
        } else if (damage == QLatin1String("other customer")) {
            // Skips the invoice's own customer and takes the third remaining row by rowid, so the
            // damaged entry lies outside what the send reads.
            const QString other =
                testing::rowsOfFile(m_file,
                                    QStringLiteral("SELECT customer_id FROM tcustomer WHERE customer_id "
                                                   "<> '%1' ORDER BY rowid LIMIT 1 OFFSET 2")
                                        .arg(itsCustomer))
                    .value(0);
            testing::damageCustomerIndexEntry(m_file, other);
        } else if (damage != QLatin1String("missing")) {
            sql({damage});
        }
        const QByteArray before = testing::fileDigest(m_file);
        const Run send = tool({QStringLiteral("email-invoice"), m_file, invoice});
        if (refusal.isEmpty()) {
            QVERIFY2(send.exitCode == 0, qPrintable(send.err));
            QCOMPARE(server.messages().size(), 1);
            // After a successful send the invoice row reads "issued".
            QCOMPARE(testing::rowsOfFile(
                         m_file, "SELECT doc_state FROM tinvoice_master WHERE invoice_id = 'INV-0000002'"),
                     QStringList{QStringLiteral("issued")});
            // The full check still reports the damage the send did not touch, showing that the
            // send read only its own rows.
            const Run check = tool({QStringLiteral("check"), m_file});
            QCOMPARE(check.exitCode, 1);
            QVERIFY2(check.err.contains(QStringLiteral("is damaged (integrity check failed)")),
                     qPrintable(check.err));
            return;
        }
        // A refusal exits with 1, names its reason, delivers nothing and leaves the file's digest
        // unchanged.
        QCOMPARE(send.exitCode, 1);
        QVERIFY2(send.err.contains(refusal), qPrintable(send.err));
        QCOMPARE(server.messages().size(), 0);
        QCOMPARE(testing::fileDigest(m_file), before);
    }
};

QTEST_MAIN(TestEmailInvoiceTool)
#include "tst_email_invoice_tool.moc"
