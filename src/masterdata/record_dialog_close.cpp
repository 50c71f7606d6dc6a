/*
 * Decides whether a record dialog may close when it is left without being accepted, asking the
 * user about unsaved typing and ending the row's edit on every way out except going back.
 */
#include "masterdata/record_dialog_close.h"

#include "platform/db/dataset.h"
#include "platform/editors/data_aware_editor.h"
#include "platform/ui/message_service.h"

#include <QDialog>

namespace masterdata {

bool mayCloseRecordDialog(QDialog* dialog, db::DataSet& row, const QString& question,
                          const std::function<void()>& save, int& result)
{
    // An accepted dialog, or a row not in editing, closes without a question.
    if (result == QDialog::Accepted || !row.isEditing())
        return true;
    bool close = true;
    ui::runCommand([&] {
        // Nothing typed: the edit ends quietly.
        if (!row.isModified() && !editors::hasPendingChanges(dialog)) {
            row.cancel();
            return;
        }
        switch (ui::messages().ask(question)) {
        case ui::Answer::Cancel:
            close = false;
            return;
        case ui::Answer::No:
            row.cancel();
            return;
        case ui::Answer::Yes:
            close = false;
            // A commit that fails leaves `close` false, so the dialog stays open.
            if (!editors::commitEditors(dialog))
                return;
            save();
            close = true;
            result = QDialog::Accepted;
            return;
        }
    });
    return close;
}

} // namespace masterdata
