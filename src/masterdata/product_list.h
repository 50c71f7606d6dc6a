#pragma once

#include "masterdata/master_list_window.h"

class DataModule;

namespace report {
class GridReportLink;
}

// The product list: every product of the shared product dataset in the table's
// order, with new, edit, delete, refresh, filter and print.
class ProductList : public MasterListWindow
{
    Q_OBJECT
public:
    explicit ProductList(DataModule& data, QWidget* parent = nullptr);

    void setUpWindow();

protected:
    void showRecordDialog() override;

private:
    DataModule& m_data;
    report::GridReportLink* m_reportLink = nullptr; // the printed list
};
