#include "settings/email_settings_page.h"

#include "data/mail_password.h"
#include "platform/db/dataset.h"
#include "platform/editors/data_aware_editor.h"
#include "ui_email_settings_page.h"

#include <utility>

namespace {

// The port as the password file keys it: the number, 587 when none is entered
// (as the sending reads it).
QString portOf(const db::DataSet& row)
{
    const QString port = row.asString(QStringLiteral("email_port")).trimmed();
    return port.isEmpty() ? QStringLiteral("587") : port;
}

bool hasColumn(const db::DataSet& row, const char* name)
{
    return row.fieldIndex(QLatin1String(name)) >= 0;
}

} // namespace

EmailSettingsPage::EmailSettingsPage(QWidget* parent) : QWidget(parent), ui(new Ui::EmailSettingsPage)
{
    ui->setupUi(this);
}

EmailSettingsPage::~EmailSettingsPage()
{
    delete ui;
}

void EmailSettingsPage::bind(db::DataSource* config, const db::DataSet& row)
{
    using editors::bindEditor;
    bindEditor(this, QStringLiteral("emailSender"), config, QStringLiteral("email_sender"));
    // The CC and the message have columns from schema version 9 on; a file
    // without them copies the timestamp service and uses the program's message.
    for (const auto& [name, column] :
         {std::pair{"emailCc", "email_cc"}, std::pair{"emailBody", "email_body"}}) {
        QWidget* editor = findChild<QWidget*>(QLatin1String(name));
        QWidget* label = findChild<QWidget*>(QLatin1String(name) + QStringLiteral("Label"));
        if (hasColumn(row, column)) {
            bindEditor(this, QLatin1String(name), config, QLatin1String(column));
        } else {
            editor->hide();
            label->hide();
        }
    }
    bindEditor(this, QStringLiteral("emailSubject"), config, QStringLiteral("email_subject"));
    bindEditor(this, QStringLiteral("emailHost"), config, QStringLiteral("email_host"));
    bindEditor(this, QStringLiteral("emailPort"), config, QStringLiteral("email_port"));
    bindEditor(this, QStringLiteral("emailLogin"), config, QStringLiteral("email_authen"));
    bindEditor(this, QStringLiteral("emailUser"), config, QStringLiteral("email_user"));
    if (!hasColumn(row, "email_host") || !hasColumn(row, "email_user"))
        return; // the row is not read yet: nothing to show
    QString password = data::mailPassword(row.asString(QStringLiteral("email_host")), portOf(row),
                                          row.asString(QStringLiteral("email_user")));
    if (password.isEmpty() && hasColumn(row, "email_pasword"))
        password = row.asString(QStringLiteral("email_pasword"));
    ui->emailPassword->setText(password);
}

void EmailSettingsPage::takePasswordOutOf(db::DataSet& row)
{
    if (hasColumn(row, "email_pasword") && !row.asString(QStringLiteral("email_pasword")).isEmpty()) {
        if (!row.isEditing())
            row.edit();
        row.setValue(QStringLiteral("email_pasword"), QVariant());
    }
}

void EmailSettingsPage::storePassword(const db::DataSet& row)
{
    if (!hasColumn(row, "email_host") || !hasColumn(row, "email_user"))
        return;
    data::storeMailPassword(row.asString(QStringLiteral("email_host")), portOf(row),
                            row.asString(QStringLiteral("email_user")), ui->emailPassword->text());
}
