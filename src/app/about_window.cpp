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

TFAbout::TFAbout(QWidget* parent) : QDialog(parent), ui(new Ui::TFAbout)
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

    ui->RzPanel1->setFillColor(Qt::white);
    ui->RzPanel1->setEdgeColor(kPanelEdge);
    ui->RzPanel1->setRadius(kPanelRadius);
    ui->RzPanel2->setFillColor(kBottomBar);
    ui->RzPanel2->setRadius(kPanelRadius);
    ui->RzPanel2->setRoundedCorners(RoundedPanel::Corners::Bottom);
    // Clicks on the banner and on the labels reach the panel; it tells them apart.
    ui->RzPanel1->installEventFilter(this);

    FormCreate();
}

TFAbout::~TFAbout()
{
    delete ui;
}

void TFAbout::FormCreate()
{
    ui->lbVersion->setText(FileVersionText(QCoreApplication::applicationFilePath()));
}

void TFAbout::RzPanel1Click()
{
    reject();
}

void TFAbout::Image1Click()
{
    reject();
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->RzPanel1 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QWidget* hit = ui->RzPanel1->childAt(mouse->position().toPoint());
            if (!hit)
                RzPanel1Click();
            else if (hit == ui->Image1)
                Image1Click();
            // The version labels and the bottom bar do not react.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
