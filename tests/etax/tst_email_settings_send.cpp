// The settings' E-mail page typed as a user types it, then a real send with
// what it saved: brimvale-db email-invoice on the same file hands the invoice
// to a real SMTP server (aiosmtpd on 127.0.0.1, a certificate made for the
// test) with the sender, copy, subject, server, encryption, login and password
// the page stored, the password from the user's password file alone.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/mail_password.h"
#include "settings/settings_dialog.h"
#include "smtp_test_server.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Drives the settings dialog by keyboard, then runs the brimvale-db tool as a separate process on
// the same database file, so what the page saved is exactly what the send uses.
class TestEmailSettingsSend : public QObject
{
    Q_OBJECT

private:
    // Holds shop.mdb for the test object's whole life, so the file outlives the dialog's scope and
    // both tool runs.
    QTemporaryDir m_dir;

    struct Run
    {
        // Stays -1 only if the Run is built without a process result.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Starts the tool, waits up to 120 seconds, and returns the exit code with both output streams
    // read as UTF-8; the wait's own result isn't checked, so callers judge by exit code and
    // stderr.
    static Run tool(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Ctrl+A selects what the focused field already holds, so the typed text replaces it instead
    // of being added to it.
    static void typeOver(const QString& text)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void initTestCase()
    {
        // Without aiosmtpd the whole test is skipped rather than failed.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
            QSKIP("aiosmtpd is not installed (python3-aiosmtpd)");
    }

    // The server speaks TLS from the first byte on a port other than 465: only
    // the page's "Security" choice reaches it.
    void anInvoiceGoesOutWithWhatThePageSaved()
    {
        testing::SmtpTestServer::Options options;
        // With TLS from the first byte and a port other than 465, the port alone can't make the
        // client use TLS.
        options.implicitTls = true;
        testing::SmtpTestServer server(options);
        QVERIFY(server.ready());
        QVERIFY(server.port() != 465);
        // Both variables are inherited by the tool processes started later, so the send trusts the
        // test's certificate.
        qputenv("SSL_CERT_FILE", server.certificate().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QString file = m_dir.filePath(QStringLiteral("shop.mdb"));
        // Builds a sample database file; on failure the tool's stderr becomes the failure text.
        const Run demo = tool({QStringLiteral("demo"), file});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));

        {
            // Collects the messages the dialog shows; after Return the test expects none of kind
            // "error".
            testing::ScriptedMessages messages;
            std::unique_ptr<DataModule> data = testing::openDataModule(file);
            QVERIFY(loadSettings(*data));
            SettingsDialog dialog(*data);
            dialog.show();
            // Key clicks go to the focus widget, which exists only once the window is active.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            // Three Ctrl+Tab steps move the tab widget to the E-mail page; the compare below
            // confirms it landed there.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(dialog.findChild<QTabWidget*>("settingsPages")->currentWidget()->objectName(),
                     QStringLiteral("emailPage"));
            // Listed in tab order: each name is the widget expected to hold focus. An empty text
            // leaves the field's current value untouched.
            const QList<std::pair<QString, QString>> typed = {
                {"emailSender", "billing@brimvale-shop.example"},
                {"emailCc", ""}, // the timestamp service, as it stands
                {"emailSubject", "{seller_tax_id}.{number}"},
                {"emailBody", ""},
                {"emailHost", "localhost"},
                {"emailPort", QString::number(server.port())},
                {"emailSecurity", ""}, // TLS, chosen below
                {"emailUser", "shop"},
                {"emailPassword", "s3cret:pass"},
            };
            for (const auto& [name, text] : typed) {
                QCOMPARE(QApplication::focusWidget()->objectName(), name);
                // One Down step moves the combo to the next entry; the saved row must then read
                // TLS.
                if (name == "emailSecurity")
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                else if (!text.isEmpty())
                    typeOver(text);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // After the password, Tab lands on the login checkbox; Space is pressed only if it is
            // unchecked, so it always ends checked and email_authen reads 1.
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("emailLogin"));
            if (!qobject_cast<QCheckBox*>(QApplication::focusWidget())->isChecked())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // Return is pressed from the port field; the result compare confirms it accepted the
            // dialog.
            dialog.findChild<QWidget*>("emailPort")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(messages.texts("error"), QStringList{});
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Read after the scope closed the dialog and data module. coalesce turns a NULL password
        // column into '-', so the expected row shows no password was written to the database.
        QCOMPARE(
            testing::rowsOfFile(file, "SELECT email_sender, email_cc, email_subject, email_host, "
                                      "email_port, email_security, email_authen, email_user, "
                                      "coalesce(email_pasword, '-') FROM tconfig"),
            QStringList{QStringLiteral("billing@brimvale-shop.example|csemail@etax.teda.th|{seller_tax_id}."
                                       "{number}|localhost|%1|TLS|1|shop|-")
                            .arg(server.port())});

        const Run send = tool({QStringLiteral("email-invoice"), file, QStringLiteral("INV-0000002")});
        QVERIFY2(send.exitCode == 0, qPrintable(send.err));
        const QList<QJsonObject> arrived = server.messages();
        QCOMPARE(arrived.size(), 1);
        const QJsonObject got = arrived[0];
        // The buyer's address comes from the file itself, so the check doesn't depend on what the
        // demo data holds; value(0) gives an empty string if no row matches.
        const QString buyer =
            testing::rowsOfFile(file, "SELECT c.customer_email FROM tinvoice_master m JOIN tcustomer c "
                                      "ON c.customer_id = m.customer_id WHERE m.invoice_id = 'INV-0000002'")
                .value(0);
        // The subject template {seller_tax_id}.{number} should expand to this tax ID, a dot, and
        // INV-0000002.
        const QString sellerTaxId = testing::rowsOfFile(file, "SELECT tax_id FROM tconfig").value(0);
        QCOMPARE(got[QStringLiteral("mail_from")].toString(),
                 QStringLiteral("billing@brimvale-shop.example"));
        // The envelope lists the buyer first, then the copy address the page kept.
        QCOMPARE(got[QStringLiteral("rcpt_tos")].toArray(),
                 QJsonArray({buyer, QStringLiteral("csemail@etax.teda.th")}));
        // The server speaks nothing but TLS: a message that arrived went encrypted.
        QVERIFY(got[QStringLiteral("authenticated")].toBool());
        QCOMPARE(got[QStringLiteral("subject")].toString(), sellerTaxId + QStringLiteral(".INV-0000002"));
        QCOMPARE(got[QStringLiteral("attachments")].toArray().size(), 1);
        // Sent, the invoice is issued.
        QCOMPARE(testing::rowsOfFile(
                     file, "SELECT doc_state FROM tinvoice_master WHERE invoice_id = 'INV-0000002'"),
                 QStringList{"issued"});
    }
};

QTEST_MAIN(TestEmailSettingsSend)
#include "tst_email_settings_send.moc"
