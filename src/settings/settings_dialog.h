#pragma once

#include <QDialog>

class DataModule;
class EmailSettingsPage;
namespace Ui {
class SettingsDialog;
}

// The settings dialog: the single settings row (company, logo, VAT, display
// formats, document numbering) and the shipping-method and payment-term lists.
// "Save Config" writes the row, reloads the settings in force and reopens the
// invoice datasets so that their fields take the new formats; the dialog then
// closes with the result Accepted.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(DataModule& data, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    void setUpWindow();
    void chooseLogo();
    void save();
    void cancel();

    // Where the shipping-method and payment-term grids go, each with its navigator.
    QWidget* shippingGridContainer() const;
    QWidget* paymentGridContainer() const;

protected:
    // The list grids write their edits as they are made: a row still being edited
    // there is stored when the dialog closes, whichever way it closes; one that the
    // table refuses keeps the dialog open.
    void done(int result) override;

private:
    DataModule& m_data;
    void showLogoIfPresent(const QString& fileName);
    void fillFormatExamples();

    Ui::SettingsDialog* ui;
    EmailSettingsPage* m_emailPage;
};
