#pragma once

// Header only: just the tests of the program's start link the main window.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "test_support.h"

#include <QString>
#include <memory>

namespace testing {

// Starts the program as main() does, on the database below programFolder: a new
// data module (kept in `module`, and testData()), the settings reset, then the
// main window's creation with all its start-up steps.
inline std::unique_ptr<MainWindow> startProgram(const QString& programFolder,
                                                std::unique_ptr<DataModule>& module)
{
    setProgramFolderForTesting(programFolder);
    module = std::make_unique<DataModule>();
    setTestData(module.get());
    g_settings = AppSettings();
    return std::make_unique<MainWindow>(*module);
}

} // namespace testing
