#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace mail {

// The mail server a message goes through.
struct SmtpServer
{
    QString host;
    int port = 587;
    // TLS from the first byte (as on port 465); otherwise the server must offer
    // STARTTLS, which is then required: the login and the message never cross
    // the network unencrypted.
    bool implicitTls = false;
    bool login = false;
    QString user;
    QString password;
    // The certificate authorities that vouch for the server, a PEM file; empty
    // for the system's own. The server's certificate and name are always checked.
    QString caFile;
    int timeoutSeconds = 60;
};

// Where a mail server listens and how the connection to it is encrypted.
struct ServerEndpoint
{
    int port = 587;
    bool implicitTls = false;
};

// The endpoint the settings name. `security` is "TLS" (encrypted from the first
// byte) or "STARTTLS"; empty (settings of before the choice) is TLS on port 465
// alone. An empty port is the security's usual one: 465 for TLS, 587 for
// STARTTLS. Nothing when `port` is no port number (1 to 65535).
std::optional<ServerEndpoint> serverEndpoint(const QString& port, const QString& security);

// Hands a composed message (composeMessage()) to the server for the envelope's
// sender and recipients. Returns when the server accepted it; otherwise throws
// db::DbError saying in the program's words what happened (the server cannot
// be reached, offers no encryption, the secure connection failed, the login
// was refused, the message or a recipient was refused), with the server's own
// answer where it gave one.
void sendMessage(const SmtpServer& server, const QString& envelopeFrom, const QStringList& recipients,
                 const QByteArray& message);

} // namespace mail
