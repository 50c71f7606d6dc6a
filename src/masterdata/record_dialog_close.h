#pragma once

#include <QString>
#include <functional>

class QDialog;
namespace db {
class DataSet;
}

namespace masterdata {

// What a customer or product dialog does when it is left by its close box or
// Escape (any result but Accepted) while its row is in editing: it asks before
// typed changes go, as the invoice editor does. Yes saves as the dialog's Save
// button does (save() posts the row), No drops the changes as Cancel does, and
// Cancel (or the question's own close box) goes back to the dialog. A row left in
// editing in the shared dataset would be stored by whatever moved it next, so
// every way out but back ends the edit. Returns false when the dialog stays open;
// result becomes Accepted when Yes saved.
bool mayCloseRecordDialog(QDialog* dialog, db::DataSet& row, const QString& question,
                          const std::function<void()>& save, int& result);

} // namespace masterdata
