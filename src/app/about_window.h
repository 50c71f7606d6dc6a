#pragma once

#include <QDialog>

namespace Ui {
class AboutWindow;
}

// The about window: the product banner and the program's version, read from the
// program file's version record. It serves as the start-up splash as well. A
// click on its panel or on the banner closes it; the labels take no clicks.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    void setUpWindow();
    void closeOnClick();
    void closeOnImageClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::AboutWindow* ui;
};
