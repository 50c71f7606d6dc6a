#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace mail {

struct Attachment
{
    QString fileName;
    QString mimeType;
    QByteArray data;
};

// A message as the user means it; composeMessage() turns it into what an SMTP
// server is handed.
struct Message
{
    QString from;
    QStringList to;
    QStringList cc;
    QString subject;
    QString body; // plain text
    QVector<Attachment> attachments;
    QDateTime date;
};

// Whether text is one plain mailbox address (local@domain, no blanks, no line
// breaks, no angle brackets or commas that would make it more than one).
bool isMailAddress(const QString& text);

// The message in Internet mail form (RFC 5322 with MIME): headers of 7-bit text
// (a subject or file name beyond ASCII as UTF-8 encoded words), the body as
// UTF-8 text and each attachment in base64, lines ended by CRLF. Throws
// db::DbError, in the program's words, for an address that is not one or a
// subject that holds a line break: nothing is sent then.
QByteArray composeMessage(const Message& message);

} // namespace mail
