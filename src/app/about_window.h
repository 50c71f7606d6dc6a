#pragma once

#include <QDialog>

namespace Ui {
class TFAbout;
}

// The about window: the product banner and the program's version, read from the
// program file's version record. It serves as the start-up splash as well. A
// click on its panel or on the banner closes it; the labels take no clicks.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);
    ~TFAbout() override;

    void FormCreate();
    void RzPanel1Click();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TFAbout* ui;
};
