#pragma once

#include <QString>

namespace db {
class DataSet;
}

namespace printing {

// Whether two keys name the same row: the database compares keys without
// regard to letter case.
bool sameKey(const QString& a, const QString& b);

// Moves the dataset to the row whose key column equals the key exactly: the
// record-finding rule's prefix match first (it finds the row itself while all
// keys have the same width), then the first row with that key (in any letter
// case, as the database compares keys). Returns
// false, leaving the current row, when no row has the key.
bool LocateExactly(db::DataSet* dataSet, const QString& keyField, const QString& key);

} // namespace printing
