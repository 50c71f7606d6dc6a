#include "data/list_rules.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

void RefuseDuplicateName(const db::DataSet& list, const QString& nameField, const char* message)
{
    const int field = list.fieldIndex(nameField);
    if (field < 0 || !list.isEditing())
        return;
    const QString name = list.asString(nameField);
    if (name.isEmpty())
        return;
    const int own = list.state() == db::DataSetState::Edit ? list.currentRow() : -1;
    for (int row = 0; row < list.recordCount(); ++row)
        if (row != own && list.storedValue(row, field).toString().compare(name, Qt::CaseInsensitive) == 0)
            throw db::DbError(QString::fromUtf8(message).arg(name));
}
