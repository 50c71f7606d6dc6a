#include "platform/mail/smtp_sender.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace mail {

namespace {

// Read cursor for libcurl: the message it points into must outlive the transfer, and offset counts
// the bytes already handed over.
struct Upload
{
    const QByteArray* data;
    qsizetype offset = 0;
};

// libcurl's read callback copies up to size*count bytes from the cursor and advances it. Returning
// 0 once everything is sent tells libcurl the upload is complete: with 10 bytes left and room for
// 16384, all 10 are copied and the next call returns 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->data->size() - upload->offset);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, upload->data->constData() + upload->offset, n);
    upload->offset += qsizetype(n);
    return n;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The function-local static runs curl_global_init only on the first call and keeps its result.
// After a failed start, every later call throws again without retrying.
void initialiseOnce()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done)
        throw db::DbError(QCoreApplication::translate(
            "mail::SmtpSender", "Mail cannot be sent: the mail library could not start."));
}

// detail is libcurl's error buffer and is preferred when filled; otherwise the generic text for
// the code is used. Transport and TLS codes are checked first, then SMTP replies: 530, 534 and 535
// are read as a refused login, any other reply of 400 or above as a refused message with its code,
// and anything else as a generic failure.
QString failure(const SmtpServer& server, CURLcode code, const char* detail, long response)
{
    const QString where = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const QString why = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return QCoreApplication::translate("mail::SmtpSender", "The mail server %1 cannot be reached: %2")
            .arg(where, why);
    case CURLE_LOGIN_DENIED:
        return QCoreApplication::translate("mail::SmtpSender",
                                           "The mail server %1 refused the login of user '%2'.")
            .arg(where, server.user);
    case CURLE_USE_SSL_FAILED:
        return QCoreApplication::translate(
                   "mail::SmtpSender",
                   "The mail server %1 offers no encrypted connection (STARTTLS), so nothing was sent to it.")
            .arg(where);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QCoreApplication::translate("mail::SmtpSender",
                                           "The secure connection to the mail server %1 failed: %2")
            .arg(where, why);
    default:
        break;
    }
    if (response == 530 || response == 535 || response == 534)
        return QCoreApplication::translate("mail::SmtpSender",
                                           "The mail server %1 refused the login of user '%2'.")
            .arg(where, server.user);
    if (response >= 400)
        return QCoreApplication::translate("mail::SmtpSender",
                                           "The mail server %1 refused the message (%2): %3")
            .arg(where)
            .arg(response)
            .arg(why);
    return QCoreApplication::translate("mail::SmtpSender", "The message could not be sent through %1: %2")
        .arg(where, why);
}

} // namespace

// Examples: ("", "TLS") gives 465 with implicit TLS, ("", "") gives 587 without it, ("465", "")
// gives implicit TLS, ("25", "starttls") gives 25 without it, and ("+25", …) or ("0", …) give
// nothing.
std::optional<ServerEndpoint> serverEndpoint(const QString& port, const QString& security)
{
    const QString text = port.trimmed();
    const QString choice = security.trimmed().toUpper();
    ServerEndpoint endpoint;
    if (text.isEmpty()) {
        endpoint.implicitTls = choice == QLatin1String("TLS");
        endpoint.port = endpoint.implicitTls ? 465 : 587;
        return endpoint;
    }
    // Digits only: "+25", " 2 5" or "25.0" is a typing error, not a port.
    bool ok = false;
    endpoint.port = text.toInt(&ok);
    for (const QChar c : text)
        ok = ok && c >= u'0' && c <= u'9';
    // toInt accepts "+25", so the digit check above is what rejects it; out-of-range numbers such
    // as 0 or 70000 also give nothing.
    if (!ok || endpoint.port < 1 || endpoint.port > 65535)
        return std::nullopt;
    endpoint.implicitTls = choice.isEmpty() ? endpoint.port == 465 : choice == QLatin1String("TLS");
    return endpoint;
}

void sendMessage(const SmtpServer& server, const QString& envelopeFrom, const QStringList& recipients,
                 const QByteArray& message)
{
    // Checked before libcurl is touched, so a missing setting fails without any network work.
    if (server.host.trimmed().isEmpty())
        throw db::DbError(
            QCoreApplication::translate("mail::SmtpSender", "No mail server is set (Settings, E-mail)."));
    if (recipients.isEmpty())
        throw db::DbError(QCoreApplication::translate("mail::SmtpSender", "The message has no recipient."));
    initialiseOnce();
    // CurlDeleter frees the handle on every return and throw below.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw db::DbError(QCoreApplication::translate(
            "mail::SmtpSender", "Mail cannot be sent: the mail library could not start."));
    CURL* c = curl.get();

    const bool implicitTls = server.implicitTls;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                 server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                                        : server.host)
            .arg(server.port)
            .toUtf8();
    // These byte arrays, the recipient list, the error buffer and the upload cursor are locals
    // that live until curl_easy_perform returns, and the pointers handed to libcurl below depend
    // on that.
    const QByteArray from = QByteArray("<") + envelopeFrom.toUtf8() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();

    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString& r : recipients) {
        // curl_slist_append returns the list head. The old pointer is released, not freed, because
        // it belongs to the same list the returned head now owns. If append fails, rcpt still owns
        // the list built so far and frees it during the throw.
        curl_slist* next = curl_slist_append(rcpt.get(), (QByteArray("<") + r.toUtf8() + ">").constData());
        if (!next)
            throw db::DbError(
                QCoreApplication::translate("mail::SmtpSender", "Mail cannot be sent: out of memory."));
        (void)rcpt.release();
        rcpt.reset(next);
    }

    char detail[CURL_ERROR_SIZE] = {0};
    Upload upload{&message};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // VERIFYHOST 2 demands that the certificate name match the host; a CA file, when set, replaces
    // the default authorities.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Credentials are passed only when login is on.
    if (server.login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // Upload mode with the size given in advance; libcurl pulls the bytes through readUpload.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // The connect phase gets at most 30 seconds of the whole timeout: 60 gives 30 to connect and
    // 60 in all, while 10 gives 10 and 10.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::min(server.timeoutSeconds, 30)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.timeoutSeconds));

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return;
    // The last SMTP reply code stays 0 when none was received; failure uses it to tell refusals
    // from transport errors.
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    throw db::DbError(failure(server, code, detail, response));
}

} // namespace mail
