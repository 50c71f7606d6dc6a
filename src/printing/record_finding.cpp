/*
 * Finds a dataset's row by key, ignoring letter case: the dataset's own locate first, then a scan
 * of every row.
 */
#include "printing/record_finding.h"

#include "platform/db/dataset.h"

namespace printing {

bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool LocateExactly(db::DataSet* dataSet, const QString& keyField, const QString& key)
{
    // Locate may stop on a row whose key only begins with this key, so the whole key is compared.
    if (dataSet->locate(keyField, key) && sameKey(dataSet->asString(keyField), key))
        return true;
    const int field = dataSet->checkedFieldIndex(keyField);
    for (int row = 0; row < dataSet->recordCount(); ++row) {
        if (sameKey(dataSet->storedValue(row, field).toString(), key)) {
            dataSet->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace printing
