#include "printing/record_finding.h"

#include "platform/db/dataset.h"

namespace printing {

bool LocateExactly(db::DataSet* dataSet, const QString& keyField, const QString& key)
{
    if (dataSet->locate(keyField, key) && dataSet->asString(keyField) == key)
        return true;
    const int field = dataSet->checkedFieldIndex(keyField);
    for (int row = 0; row < dataSet->recordCount(); ++row) {
        if (dataSet->storedValue(row, field).toString() == key) {
            dataSet->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace printing
