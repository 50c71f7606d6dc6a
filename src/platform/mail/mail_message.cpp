/*
 * Turns a Message into RFC 5322 text with MIME parts. composeMessage first checks the sender,
 * every recipient and the subject, and throws before anything is built. It then writes the
 * headers, one base64 text part for the body and one base64 part per attachment. The helpers do
 * the encodings: isAscii decides whether a header value or file name can go as it is, encodedWords
 * and fileNameParameter handle the rest, and base64Lines wraps every part body into short lines.
 */
#include "platform/mail/mail_message.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>

namespace mail {

namespace {

// True when every character is printable ASCII (32 to 126) or a tab; an empty string counts as
// ASCII.
bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    return true;
}

// A header value beyond ASCII as RFC 2047 encoded words, each at most 75
// characters and cut only between characters, so no character is split.
QByteArray encodedWords(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Words after the first are folded onto continuation lines: CRLF, then a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        // A surrogate pair is taken as one character, so its four UTF-8 bytes stay inside one
        // encoded word.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        // A 3-byte character arriving when the chunk already holds 44 bytes flushes the chunk
        // first, so no chunk ever exceeds 45 bytes.
        const QByteArray bytes = one.toUtf8();
        // 45 bytes of UTF-8 are 60 of base64, inside the 75 with the wrapper.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

// Base64 in lines of at most 76 characters, each ended by CRLF; empty data gives no line at all.
// The reserve counts one CRLF per full line plus one for the rest: 100 encoded characters become
// 76 + 24 plus 4 line-end bytes, 104.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// The addresses have passed isMailAddress, which admits only ASCII, so the Latin-1 conversion
// keeps them unchanged.
QByteArray addressList(const QStringList& addresses)
{
    return addresses.join(QStringLiteral(", ")).toLatin1();
}

void checkAddress(const QString& address)
{
    if (!isMailAddress(address))
        throw db::DbError(
            QCoreApplication::translate("mail::Message", "'%1' is not an e-mail address.").arg(address));
}

// A file name in a header parameter: quoted when ASCII, else RFC 2231's form.
QByteArray fileNameParameter(const char* name, const QString& fileName)
{
    // Quotes and backslashes would need escaping inside a quoted string, so such names take the
    // percent-encoded form even when they are ASCII.
    if (isAscii(fileName) && !fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\')))
        return QByteArray(name) + "=\"" + fileName.toLatin1() + "\"";
    return QByteArray(name) + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

} // namespace

bool isMailAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(
        "^[^\\s@<>,;\"()\\[\\]\\\\]+@[^\\s@<>,;\"()\\[\\]\\\\]+\\.[^\\s@<>,;\"()\\[\\]\\\\.]+$"));
    return isAscii(text) && address.match(text).hasMatch();
}

QByteArray composeMessage(const Message& message)
{
    checkAddress(message.from);
    if (message.to.isEmpty())
        throw db::DbError(QCoreApplication::translate("mail::Message", "The message has no recipient."));
    for (const QString& a : message.to)
        checkAddress(a);
    for (const QString& a : message.cc)
        checkAddress(a);
    // A line break in the subject would end the header early and start a new one.
    if (message.subject.contains(QLatin1Char('\n')) || message.subject.contains(QLatin1Char('\r')))
        throw db::DbError(QCoreApplication::translate("mail::Message", "The subject must be one line."));

    // The boundary is made from the content, so it cannot occur in it (base64
    // and the headers never hold '=' followed by '_').
    const QByteArray digest =
        QCryptographicHash::hash(message.subject.toUtf8() + message.body.toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    const QByteArray boundary = "=_brimvale_" + digest;
    // An invalid (default) date is replaced by the current local time.
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();

    QByteArray out;
    // The zone offset is written as ±hhmm: an offset of −19800 seconds gives 330 minutes, written
    // "-0530". The C locale keeps day and month names in English whatever the user's locale.
    const int offset = std::abs(date.offsetFromUtc()) / 60;
    out += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           QString::asprintf("%c%02d%02d", date.offsetFromUtc() < 0 ? '-' : '+', offset / 60, offset % 60)
               .toLatin1() +
           "\r\n";
    out += "From: " + message.from.toLatin1() + "\r\n";
    out += "To: " + addressList(message.to) + "\r\n";
    if (!message.cc.isEmpty())
        out += "Cc: " + addressList(message.cc) + "\r\n";
    out += "Subject: " + encodedWords(message.subject) + "\r\n";
    // Message-ID is built from the first 24 hex digits of the content hash, the date in seconds
    // since the epoch and the sender's domain. The same content sent in the same second from the
    // same domain gets the same ID.
    out += "Message-ID: <" + digest.left(24) + "." + QByteArray::number(date.toSecsSinceEpoch()) + "@" +
           message.from.section(QLatin1Char('@'), 1).toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "This is a message in MIME format.\r\n";

    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Line ends are first collapsed to LF and then all widened to CRLF, so mixed "\n" and "\r\n"
    // text comes out with CRLF only, never "\r\r\n".
    QString body = message.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    out += base64Lines(body.toUtf8());

    for (const Attachment& a : message.attachments) {
        out += "--" + boundary + "\r\n";
        out +=
            "Content-Type: " + a.mimeType.toLatin1() + "; " + fileNameParameter("name", a.fileName) + "\r\n";
        out += "Content-Disposition: attachment; " + fileNameParameter("filename", a.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(a.data);
    }
    // The delimiter with a trailing "--" closes the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace mail
