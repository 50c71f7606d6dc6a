#pragma once

#include <QDialog>

class DataModule;
namespace Ui {
class ProductDialog;
}

// The entry dialog of one product. It edits the current row of the shared
// product dataset, which its opener has put into editing; saving posts that row,
// cancelling drops the changes. Cost and price are whole numbers shown in the
// money format.
class ProductDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProductDialog(DataModule& data, QWidget* parent = nullptr);
    ~ProductDialog() override;

    void save();
    void cancel();

protected:
    // Cancel drops the row's edit; the close box and Escape ask first when something
    // was typed (Yes saves, No drops, Cancel goes back to the dialog).
    void done(int result) override;

private:
    DataModule& m_data;
    Ui::ProductDialog* ui;
};
