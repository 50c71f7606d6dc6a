#pragma once

// A real SMTP server for a test: smtp_server.py (aiosmtpd) started on a free
// port of 127.0.0.1 with a certificate made for it at test time, stopped when
// this goes away. The messages it accepts are read back as JSON.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace testing {

class SmtpTestServer
{
public:
    struct Options
    {
        bool tls = true;
        QString user = QStringLiteral("shop");
        QString password = QStringLiteral("s3cret:pass");
        bool refuseRecipients = false;
        bool implicitTls = false; // TLS from the first byte instead of STARTTLS
    };

    explicit SmtpTestServer(const Options& options)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        QDir().mkpath(messageDir());
        QStringList args{QStringLiteral(BRIMVALE_ETAX_TESTS "/smtp_server.py"), QString::number(m_port),
                         messageDir()};
        if (options.tls) {
            makeCertificate();
            args << QStringLiteral("--cert") << certificate() << QStringLiteral("--key")
                 << m_dir.filePath("key.pem");
        }
        if (!options.user.isEmpty())
            args << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                 << options.password;
        if (options.implicitTls)
            args << QStringLiteral("--implicit-tls");
        if (options.refuseRecipients)
            args << QStringLiteral("--refuse-recipients");
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        m_process.waitForStarted();
        while (m_process.state() == QProcess::Running && !m_process.canReadLine())
            m_process.waitForReadyRead(200);
        m_ready = m_process.readLine().trimmed() == "ready";
        if (!m_ready)
            qWarning() << "the SMTP server did not start:" << m_process.readAllStandardError();
    }

    ~SmtpTestServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool ready() const { return m_ready; }
    int port() const { return m_port; }
    // The certificate the server shows; it is its own authority, so a client
    // that trusts this file trusts the server.
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString messageDir() const { return m_dir.filePath(QStringLiteral("messages")); }

    // Every message that arrived, in order.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        QDir dir(messageDir());
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            list.append(QJsonDocument::fromJson(file.readAll()).object());
        }
        return list;
    }

private:
    void makeCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                       QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("key.pem")),
                       QStringLiteral("-out"), certificate()});
        openssl.waitForFinished(60000);
        if (openssl.exitCode() != 0)
            qWarning() << "openssl:" << openssl.readAllStandardError();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_ready = false;
};

} // namespace testing
