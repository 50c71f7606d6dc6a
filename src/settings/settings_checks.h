#pragma once

#include <QString>

namespace settings {

// What the settings dialog checks before it stores the settings row. Each gives
// the reason, in the user's words, why a value cannot be used, or an empty text
// when it can.

// A document-number series: `prefix` followed by a running number left-filled
// with "0" to the length of `startNumber`. The beginning number is digits only;
// the shortest number of the series must fit `idWidth`, the width of the
// narrowest column the ids are stored in (0 when there is no limit). `series`
// names the ids in the text, such as "invoice".
QString numberingProblem(const QString& series, const QString& prefix, const QString& startNumber,
                         int idWidth);

// The e-mail settings as typed, and which of them a problem is about.
struct MailSettingsInput
{
    QString sender;
    QString cc;
    QString host;
    QString port;
    QString security;
};
enum class MailField
{
    None,
    Sender,
    Cc,
    Host,
    Port
};
struct MailSettingsProblem
{
    MailField field = MailField::None;
    QString text; // empty when the settings can be stored
};

// The sender and the copy (CC) are each one e-mail address or empty, the port a
// port number or empty (the security's usual one), and a sender needs a mail
// server to send through.
MailSettingsProblem mailSettingsProblem(const MailSettingsInput& input);

} // namespace settings
