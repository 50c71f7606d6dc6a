#pragma once

#include <QDialog>

namespace Ui {
class TFNewProduct;
}

// The entry dialog of one product. It edits the current row of the shared
// product dataset, which its opener has put into editing; saving posts that row,
// cancelling drops the changes. Cost and price are whole numbers shown in the
// money format.
class TFNewProduct : public QDialog
{
    Q_OBJECT
public:
    explicit TFNewProduct(QWidget* parent = nullptr);
    ~TFNewProduct() override;

    void btn_saveClick();
    void btn_cancelClick();

protected:
    // Cancel drops the row's edit; the close box and Escape ask first when something
    // was typed (Yes saves, No drops, Cancel goes back to the dialog).
    void done(int result) override;

private:
    Ui::TFNewProduct* ui;
};
