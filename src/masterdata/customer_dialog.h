#pragma once

#include <QDialog>

class DataModule;
namespace Ui {
class CustomerDialog;
}

// The entry dialog of one customer. It edits the current row of the shared
// customer dataset, which its opener has put into editing (a new customer or the
// current one); saving posts that row, cancelling drops the changes.
class CustomerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CustomerDialog(DataModule& data, QWidget* parent = nullptr);
    ~CustomerDialog() override;

    void setUpWindow();
    void save();
    void cancel();

protected:
    // Cancel drops the row's edit; the close box and Escape ask first when something
    // was typed (Yes saves, No drops, Cancel goes back to the dialog).
    void done(int result) override;

private:
    DataModule& m_data;
    // A discount outside 0 to 100 percent is refused with the reason.
    void checkDiscount();
    Ui::CustomerDialog* ui;
};
