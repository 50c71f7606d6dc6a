#pragma once

#include <QWidget>
#include <functional>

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
// password file (data/mail_password.h) for the server and user the row names,
// and written there only when the dialog's row is saved.
class EmailSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EmailSettingsPage(QWidget* parent = nullptr);
    ~EmailSettingsPage() override;

    // Binds the editors to the settings row's columns; once, when the dialog is made.
    void bind(db::DataSource* config);

    // Shows the password kept for the server and user the row names (or one an
    // older version left in the row); whenever the dialog reads the row anew.
    void showPassword(const db::DataSet& row);

    // Refuses, with db::DbError in the user's words, e-mail settings that could
    // not send an invoice (an address that is none, a port that is no number, a
    // sender without a mail server); the page comes to the front with the
    // field in question focused.
    void checkRow(const db::DataSet& row);

    // Stores the row by storeRow together with the typed password: a password an
    // older version kept in the row leaves it, the typed one goes to the
    // password file for the server and user the row names, and when storeRow
    // fails the file is put back as it was. Throws db::DbError.
    void storeWithPassword(db::DataSet& row, const std::function<void()>& storeRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::EmailSettingsPage* ui;
};
