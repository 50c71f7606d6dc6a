#pragma once

#include "masterdata/master_list_window.h"

class DataModule;

namespace report {
class GridReportLink;
}

// The customer list: every customer of the shared customer dataset, newest
// telephone first, with new, edit, delete, refresh, filter and print.
class CustomerList : public MasterListWindow
{
    Q_OBJECT
public:
    explicit CustomerList(DataModule& data, QWidget* parent = nullptr);

    void setUpWindow();

protected:
    void showRecordDialog() override;
    void refuseDeletion(const QString& name) override;

private:
    DataModule& m_data;
    report::GridReportLink* m_reportLink = nullptr; // the printed list
};
