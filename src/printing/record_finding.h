#pragma once

#include <QString>

namespace db {
class DataSet;
}

namespace printing {

// Moves the dataset to the row whose key column equals the key exactly: the
// record-finding rule's prefix match first (it finds the row itself while all
// keys have the same width), then the first row with exactly that key. Returns
// false, leaving the current row, when no row has the key.
bool LocateExactly(db::DataSet* dataSet, const QString& keyField, const QString& key);

} // namespace printing
