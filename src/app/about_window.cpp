#include "app/about_window.h"

#include "app/version_info.h"
#include "platform/ui/window_placement.h"
#include "ui_about_window.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

const QColor kBorder(0x00, 0x00, 0x80);    // navy
const QColor kBottomBar(0x00, 0x40, 0x80); // dark blue
const QColor kPanelEdge(0xC8, 0xCF, 0xD8);
constexpr double kPanelRadius = 8;

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), ui(new Ui::AboutWindow)
{
    // The banner lives in the library's resources, which a static library must
    // register itself.
    Q_INIT_RESOURCE(app);
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    ui::centreOnFirstShow(this);

    // The navy border is the window's own background around the panel.
    QPalette border = palette();
    border.setColor(QPalette::Window, kBorder);
    setPalette(border);
    setAutoFillBackground(true);

    ui->aboutPanel->setFillColor(Qt::white);
    ui->aboutPanel->setEdgeColor(kPanelEdge);
    ui->aboutPanel->setRadius(kPanelRadius);
    ui->bottomBar->setFillColor(kBottomBar);
    ui->bottomBar->setRadius(kPanelRadius);
    ui->bottomBar->setRoundedCorners(RoundedPanel::Corners::Bottom);
    // Clicks on the banner and on the labels reach the panel; it tells them apart.
    ui->aboutPanel->installEventFilter(this);

    setUpWindow();
}

AboutWindow::~AboutWindow()
{
    delete ui;
}

void AboutWindow::setUpWindow()
{
    ui->versionLabel->setText(fileVersionText(QCoreApplication::applicationFilePath()));
}

void AboutWindow::closeOnClick()
{
    reject();
}

void AboutWindow::closeOnImageClick()
{
    reject();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->aboutPanel && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QWidget* hit = ui->aboutPanel->childAt(mouse->position().toPoint());
            if (!hit)
                closeOnClick();
            else if (hit == ui->logoImage)
                closeOnImageClick();
            // The version labels and the bottom bar do not react.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
