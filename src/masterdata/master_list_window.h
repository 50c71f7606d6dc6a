#pragma once

#include <QDialog>
#include <QIcon>

namespace Ui {
class MasterListWindow;
}
namespace grid {
class DataGrid;
}
class QToolButton;

namespace db {
class DataSet;
}
namespace report {
class GridReportLink;
}

// The frame shared by the customer and the product list: a white header strip
// with an icon and a title, a tool bar (new, edit, delete | refresh, search |
// print) and a read-only grid over the list's dataset with a count footer.
// The subclasses give the captions, the columns, the records and their dialog.
class MasterListWindow : public QDialog
{
    Q_OBJECT
public:
    ~MasterListWindow() override;

    grid::DataGrid* grid() const;
    // Shown for the first time, the window grows as far as the screen allows when
    // its columns need more than its 800 pixels.
    void setVisible(bool visible) override;

protected:
    struct Captions
    {
        QString window;    // "Customer"
        QString title;     // "Customers"
        QString addButton; // "New Customer"
        QString editButton;
        QString deleteButton;
        QString printButton;
        QIcon headerIcon;
    };
    MasterListWindow(const Captions& captions, QWidget* parent);

    // The records the list shows and its commands work on: new, edit (also a
    // double click), delete, refresh, filter and print, each run as a user
    // command. `noun` names one record in messages ("customer").
    void setRecords(db::DataSet* records, const QString& noun, const QString& nameField,
                    report::GridReportLink* printedList);
    // The record dialog on the records' current row (inserted or being edited).
    virtual void showRecordDialog() = 0;
    // Refuses, with the reason, to delete a record that is still in use; nothing by default.
    virtual void refuseDeletion(const QString& name);

    void addRecord();
    void editRecord();
    void deleteRecord();
    void refresh();
    void search();
    void printList();

    // Shows the count of listed rows under the first column, as "Count = n".
    void showCountUnder(const QString& fieldName);

private:
    void widenToFitColumns();

    Ui::MasterListWindow* ui;
    db::DataSet* m_records = nullptr;
    QString m_noun;
    QString m_nameField;
    report::GridReportLink* m_printedList = nullptr;
    bool m_shownBefore = false;
};
