/*
 * Checks values typed in the settings dialog before the settings row is stored. Each check returns
 * a translated reason for the first value that cannot be used, or an empty text when all can. The
 * mail check tries the sender, the copy, the port and then the host, and names the field its
 * reason is about.
 */
#include "settings/settings_checks.h"

#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_sender.h"

#include <QCoreApplication>

namespace settings {

QString numberingProblem(const QString& series, const QString& prefix, const QString& startNumber,
                         int idWidth)
{
    // The running number continues from the beginning number, so anything but
    // digits there ("abc") would be copied into every id and pile up ("PRD-PRD-abc").
    bool digitsOnly = !startNumber.isEmpty();
    // An empty beginning number starts as not digits-only, so it is refused too. Each character
    // must be an ASCII digit 0 to 9, so digits of other scripts fail.
    for (const QChar c : startNumber)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (!digitsOnly)
        return QCoreApplication::translate(
                   "SettingsDialog",
                   "The beginning %1 number \"%2\" is not a number. Type digits only, such as "
                   "0000001.")
            .arg(series, startNumber);
    // Cut to the column's width, every id of the series would be the same one.
    const qsizetype length = prefix.size() + startNumber.size();
    // Example: prefix "INV-" (4 characters) and start "0000001" (7) make 11, which is refused when
    // the narrowest id column holds 10. An idWidth of 0 skips the test.
    if (idWidth > 0 && length > idWidth)
        return QCoreApplication::translate(
                   "SettingsDialog",
                   "The %1 prefix \"%2\" and the beginning number \"%3\" make %1 numbers of %4 "
                   "characters, but %1 numbers hold at most %5 characters. Shorten the prefix or "
                   "the beginning number.")
            .arg(series, prefix, startNumber)
            .arg(length)
            .arg(idWidth);
    return {};
}

MailSettingsProblem mailSettingsProblem(const MailSettingsInput& input)
{
    // Trimmed copies are tested, but the messages quote the addresses as typed.
    const QString sender = input.sender.trimmed();
    const QString cc = input.cc.trimmed();
    // The same test as the sending makes: refused here, the address would stop
    // every invoice from leaving later.
    if (!sender.isEmpty() && !mail::isMailAddress(sender))
        return {MailField::Sender,
                QCoreApplication::translate("EmailSettingsPage",
                                            "The sender address \"%1\" is not an e-mail address. Type one "
                                            "address, such as sales@example.com (page \"E-mail\").")
                    .arg(input.sender)};
    if (!cc.isEmpty() && !mail::isMailAddress(cc))
        return {MailField::Cc,
                QCoreApplication::translate("EmailSettingsPage",
                                            "The copy (CC) address \"%1\" is not an e-mail address. Type one "
                                            "address, such as csemail@etax.teda.th (page \"E-mail\").")
                    .arg(input.cc)};
    // The port is judged together with the security, as the sending reaches the server. The
    // message offers an empty port for the security's usual one.
    if (!mail::serverEndpoint(input.port, input.security))
        return {MailField::Port,
                QCoreApplication::translate(
                    "EmailSettingsPage",
                    "The mail server's port \"%1\" is not a port number. Type a number from 1 to "
                    "65535, or nothing for the usual port of the security (page \"E-mail\").")
                    .arg(input.port)};
    // Only a sender without a host is refused; a host without a sender passes. The host is
    // trimmed, so spaces alone count as no host.
    if (!sender.isEmpty() && input.host.trimmed().isEmpty())
        return {MailField::Host,
                QCoreApplication::translate(
                    "EmailSettingsPage", "A sender address is set, but no mail server to send through. Type "
                                         "the mail server's name, such as smtp.example.com (page "
                                         "\"E-mail\").")};
    return {};
}

} // namespace settings
