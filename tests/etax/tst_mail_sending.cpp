// Mail composed by the program and sent with libcurl to a real SMTP server
// (aiosmtpd on 127.0.0.1, STARTTLS and a login, a certificate made for the
// test). What arrives is read by Python's own mail parser, not by our code.

#include "platform/db/errors.h"
#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_sender.h"
#include "smtp_test_server.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray binaryAttachment()
{
    QByteArray data(150000, Qt::Uninitialized);
    QRandomGenerator generator(27);
    for (char& c : data)
        c = char(generator.bounded(256));
    return data;
}

mail::Message sampleMessage()
{
    mail::Message m;
    m.from = QStringLiteral("billing@brimvale-shop.example");
    m.to = {QStringLiteral("buyer@customer.example")};
    m.cc = {QStringLiteral("csemail@etax.teda.th")};
    // Longer than one encoded word, Thai and Latin.
    m.subject = QStringLiteral("ใบกำกับภาษี / Tax Invoice INV-0000002 (12/12/2569) บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด");
    m.body = QStringLiteral("เรียน ลูกค้า\n\nใบกำกับภาษีแนบมาพร้อมนี้\nA line that starts with a dot:\n.\nEnd.\n");
    m.attachments.append(
        {QStringLiteral("INV-0000002.pdf"), QStringLiteral("application/pdf"), binaryAttachment()});
    return m;
}

mail::SmtpServer serverFor(const testing::SmtpTestServer& server)
{
    mail::SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.login = true;
    s.user = QStringLiteral("shop");
    s.password = QStringLiteral("s3cret:pass");
    s.caFile = server.certificate();
    s.timeoutSeconds = 20;
    return s;
}

void send(const mail::SmtpServer& server, const mail::Message& m)
{
    mail::sendMessage(server, m.from, m.to + m.cc, mail::composeMessage(m));
}

} // namespace

class TestMailSending : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")) ||
            QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
            QSKIP("aiosmtpd is not installed (Debian package python3-aiosmtpd)");
    }

    // Over STARTTLS with a login: the envelope names the buyer and the CC, and
    // the message reads back as written: subject, body, the attachment byte for
    // byte.
    void aMessageArrivesAsComposed()
    {
        testing::SmtpTestServer server({});
        QVERIFY(server.ready());
        const mail::Message m = sampleMessage();
        send(serverFor(server), m);

        const QList<QJsonObject> arrived = server.messages();
        QCOMPARE(arrived.size(), 1);
        const QJsonObject got = arrived[0];
        QCOMPARE(got[QStringLiteral("mail_from")].toString(), m.from);
        QCOMPARE(
            got[QStringLiteral("rcpt_tos")].toArray(),
            QJsonArray({QStringLiteral("buyer@customer.example"), QStringLiteral("csemail@etax.teda.th")}));
        QVERIFY(got[QStringLiteral("tls")].toBool());
        QVERIFY(got[QStringLiteral("authenticated")].toBool());
        QCOMPARE(got[QStringLiteral("defects")].toArray(), QJsonArray());
        QCOMPARE(got[QStringLiteral("subject")].toString(), m.subject);
        QCOMPARE(got[QStringLiteral("to")].toString(), QStringLiteral("buyer@customer.example"));
        QCOMPARE(got[QStringLiteral("cc")].toString(), QStringLiteral("csemail@etax.teda.th"));
        // A text body travels with CRLF line ends, whatever the program holds.
        QCOMPARE(got[QStringLiteral("body")].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 m.body);
        const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject pdf = attachments[0].toObject();
        QCOMPARE(pdf[QStringLiteral("filename")].toString(), QStringLiteral("INV-0000002.pdf"));
        QCOMPARE(pdf[QStringLiteral("content_type")].toString(), QStringLiteral("application/pdf"));
        QVERIFY(QByteArray::fromBase64(pdf[QStringLiteral("data")].toString().toLatin1()) ==
                m.attachments[0].data);
    }

    // A server of TLS from the first byte (port 465's way) takes the message too.
    void aServerOfImplicitTlsTakesTheMessage()
    {
        testing::SmtpTestServer::Options options;
        options.implicitTls = true;
        testing::SmtpTestServer server(options);
        QVERIFY(server.ready());
        mail::SmtpServer target = serverFor(server);
        target.implicitTls = true;
        try {
            send(target, sampleMessage());
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
        const QList<QJsonObject> arrived = server.messages();
        QCOMPARE(arrived.size(), 1);
        QVERIFY(arrived[0][QStringLiteral("authenticated")].toBool());
        QCOMPARE(arrived[0][QStringLiteral("subject")].toString(), sampleMessage().subject);
    }

    void eachFailureSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The server answers 535 to the login.
        QTest::newRow("wrong password") << "password"
                                        << "The mail server 127.0.0.1:%1 refused the login of user 'shop'.";
        // Nobody listens on the port.
        QTest::newRow("unreachable port") << "closed"
                                          << "The mail server 127.0.0.1:%1 cannot be reached: ";
        // The server's certificate is made by an authority the client does not trust.
        QTest::newRow("certificate not trusted")
            << "untrusted"
            << "The secure connection to the mail server 127.0.0.1:%1 failed: ";
        // A server without STARTTLS is not given the password nor the invoice in the clear.
        QTest::newRow("no encryption offered")
            << "plain"
            << "The mail server 127.0.0.1:%1 offers no encrypted connection";
        // The server refuses the recipients (550).
        QTest::newRow("recipient refused") << "refuse"
                                           << "The mail server 127.0.0.1:%1 refused the message (550)";
    }
    void eachFailureSaysWhatHappened()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        testing::SmtpTestServer::Options options;
        options.tls = fault != QLatin1String("plain");
        options.refuseRecipients = fault == QLatin1String("refuse");
        testing::SmtpTestServer server(options);
        QVERIFY(server.ready());
        mail::SmtpServer target = serverFor(server);
        if (fault == QLatin1String("password"))
            target.password = QStringLiteral("wrong");
        if (fault == QLatin1String("untrusted"))
            target.caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
        if (fault == QLatin1String("closed")) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            target.port = probe.serverPort();
        }
        try {
            send(target, sampleMessage());
            QFAIL("the message was sent");
        } catch (const db::DbError& e) {
            const QString expected = message.arg(target.port);
            QVERIFY2(e.text().startsWith(expected), qPrintable(e.text()));
        }
        QCOMPARE(server.messages().size(), 0);
    }

    void composingRefusesWhatIsNoMessage_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        // A line break in an address would add headers of its own.
        QTest::newRow("address with a line break")
            << "buyer@customer.example\r\nBcc: x@y.example"
            << "Invoice"
            << "'buyer@customer.example\r\nBcc: x@y.example' is not an e-mail address.";
        // Two addresses in one field are not one recipient.
        QTest::newRow("two addresses") << "a@b.example, c@d.example"
                                       << "Invoice"
                                       << "'a@b.example, c@d.example' is not an e-mail address.";
        QTest::newRow("no domain") << "buyer"
                                   << "Invoice"
                                   << "'buyer' is not an e-mail address.";
        // A subject of two lines would end the headers early.
        QTest::newRow("subject of two lines") << "buyer@customer.example"
                                              << "Invoice\nBcc: x@y.example"
                                              << "The subject must be one line.";
    }
    void composingRefusesWhatIsNoMessage()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        mail::Message m = sampleMessage();
        m.to = {to};
        m.subject = subject;
        try {
            mail::composeMessage(m);
            QFAIL("composed");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), message);
        }
    }
};

QTEST_MAIN(TestMailSending)
#include "tst_mail_sending.moc"
