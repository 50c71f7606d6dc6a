#include "app/main_window.h"
#include "data/data_module.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QIcon>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The title under which the running program is shown. No display name is set:
    // Qt would add it to the caption of every window ("Settings — Brimvale").
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    // The installed desktop entry and icon (none when started from the build folder).
    QGuiApplication::setDesktopFileName(QStringLiteral(BRIMVALE_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(BRIMVALE_APP_ID)));
    // The data layer has no windows; its warnings appear in our message boxes.
    ui::routeDataLayerWarnings();

    auto dataModule = std::make_unique<DataModule>();
    auto mainWindow = std::make_unique<MainWindow>(*dataModule);
    if (!mainWindow->startupSucceeded())
        return 1;
    mainWindow->show();
    const int result = QApplication::exec();
    mainWindow.reset();
    dataModule.reset();
    return result;
}
