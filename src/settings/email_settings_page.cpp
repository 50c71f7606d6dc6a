#include "settings/email_settings_page.h"

#include "data/mail_password.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/editors/data_aware_editor.h"
#include "platform/mail/smtp_sender.h"
#include "settings/settings_checks.h"
#include "ui_email_settings_page.h"

#include <QEvent>
#include <QTabWidget>

namespace {

// The password file keys a password by server, port and user; the port as the
// sending reaches the server (the security's usual one when none is typed).
struct PasswordKey
{
    QString host;
    QString port;
    QString user;
};

PasswordKey keyOf(const db::DataSet& row)
{
    const std::optional<mail::ServerEndpoint> endpoint = mail::serverEndpoint(
        row.asString(QStringLiteral("email_port")), row.asString(QStringLiteral("email_security")));
    return {row.asString(QStringLiteral("email_host")).trimmed(),
            endpoint ? QString::number(endpoint->port) : row.asString(QStringLiteral("email_port")).trimmed(),
            row.asString(QStringLiteral("email_user"))};
}

} // namespace

EmailSettingsPage::EmailSettingsPage(QWidget* parent) : QWidget(parent), ui(new Ui::EmailSettingsPage)
{
    setObjectName(QStringLiteral("emailPage"));
    ui->setupUi(this);
    ui->templateNote->installEventFilter(this);
}

bool EmailSettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    // A wrapped label does not make its window grow to the lines it wraps to (the
    // Thai note takes three where the English takes two), so it is told its height
    // for the width it got; the dialog then grows instead of cutting the last line.
    if (watched == ui->templateNote && event->type() == QEvent::Resize) {
        const int needed = ui->templateNote->heightForWidth(ui->templateNote->width());
        if (needed > 0 && needed != ui->templateNote->minimumHeight())
            ui->templateNote->setMinimumHeight(needed);
    }
    return QWidget::eventFilter(watched, event);
}

EmailSettingsPage::~EmailSettingsPage()
{
    delete ui;
}

void EmailSettingsPage::bind(db::DataSource* config)
{
    using editors::bindEditor;
    bindEditor(this, QStringLiteral("emailSender"), config, QStringLiteral("email_sender"));
    bindEditor(this, QStringLiteral("emailCc"), config, QStringLiteral("email_cc"));
    bindEditor(this, QStringLiteral("emailSubject"), config, QStringLiteral("email_subject"));
    bindEditor(this, QStringLiteral("emailBody"), config, QStringLiteral("email_body"));
    bindEditor(this, QStringLiteral("emailHost"), config, QStringLiteral("email_host"));
    bindEditor(this, QStringLiteral("emailPort"), config, QStringLiteral("email_port"));
    bindEditor(this, QStringLiteral("emailSecurity"), config, QStringLiteral("email_security"));
    bindEditor(this, QStringLiteral("emailLogin"), config, QStringLiteral("email_authen"));
    bindEditor(this, QStringLiteral("emailUser"), config, QStringLiteral("email_user"));
}

void EmailSettingsPage::showPassword(const db::DataSet& row)
{
    ui->emailPassword->clear();
    if (!row.isOpen() || row.currentRow() < 0)
        return; // a first run: nothing is kept yet
    const PasswordKey key = keyOf(row);
    QString password = data::mailPassword(key.host, key.port, key.user);
    if (password.isEmpty())
        password = row.asString(QStringLiteral("email_pasword"));
    ui->emailPassword->setText(password);
}

void EmailSettingsPage::checkRow(const db::DataSet& row)
{
    const settings::MailSettingsProblem problem = settings::mailSettingsProblem(
        {row.asString(QStringLiteral("email_sender")), row.asString(QStringLiteral("email_cc")),
         row.asString(QStringLiteral("email_host")), row.asString(QStringLiteral("email_port")),
         row.asString(QStringLiteral("email_security"))});
    if (problem.text.isEmpty())
        return;
    // The user reads the reason with the field in question in front of them.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(above)) {
            pages->setCurrentWidget(this);
            break;
        }
    QWidget* field = nullptr;
    switch (problem.field) {
    case settings::MailField::Sender:
        field = ui->emailSender;
        break;
    case settings::MailField::Cc:
        field = ui->emailCc;
        break;
    case settings::MailField::Host:
        field = ui->emailHost;
        break;
    case settings::MailField::Port:
        field = ui->emailPort;
        break;
    case settings::MailField::None:
        break;
    }
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    throw db::DbError(problem.text);
}

void EmailSettingsPage::storeWithPassword(db::DataSet& row, const std::function<void()>& storeRow)
{
    // An older version kept the password in the row, where anybody who can read
    // the database file reads it too; it leaves the row with this save.
    if (!row.asString(QStringLiteral("email_pasword")).isEmpty()) {
        if (!row.isEditing())
            row.edit();
        row.setValue(QStringLiteral("email_pasword"), QVariant());
    }
    const PasswordKey key = keyOf(row);
    const QString typed = ui->emailPassword->text();
    const QString kept = data::mailPassword(key.host, key.port, key.user);
    const bool changed = typed != kept;
    if (changed)
        data::storeMailPassword(key.host, key.port, key.user, typed);
    try {
        storeRow();
    } catch (...) {
        // Nothing of a save that failed is kept: the file gets its line back.
        if (changed)
            data::storeMailPassword(key.host, key.port, key.user, kept);
        throw;
    }
}
