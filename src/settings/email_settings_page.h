#pragma once

#include <QWidget>

namespace Ui {
class EmailSettingsPage;
}

namespace db {
class DataSet;
class DataSource;
} // namespace db

// The "E-mail" page of the settings dialog: the sender, the copy to the
// timestamp service, the subject and message templates and the mail server
// of the settings row. The password is not a column: it is kept in the mail
// password file (data/mail_password.h) for the server and user the row names.
class EmailSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EmailSettingsPage(QWidget* parent = nullptr);
    ~EmailSettingsPage() override;

    // Binds the editors to the settings row and shows the password kept for
    // its server and user (or one an older version left in the row).
    void bind(db::DataSource* config, const db::DataSet& row);

    // Before the row is stored: a password an older version kept in the row
    // leaves it (the row is being edited then).
    void takePasswordOutOf(db::DataSet& row);

    // After the row was stored: keeps the typed password for the server and
    // user the row names now. Throws db::DbError when the file cannot be written.
    void storePassword(const db::DataSet& row);

private:
    Ui::EmailSettingsPage* ui;
};
