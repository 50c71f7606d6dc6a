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
    void addRecord();
    void editRecord();
    void customerDoubleClicked();
    void deleteRecord();
    void refresh();
    void search();
    void printList();

private:
    DataModule& m_data;
    report::GridReportLink* m_reportLink = nullptr; // the printed list
    void showCustomerDialog();
};
