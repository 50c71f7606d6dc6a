#pragma once

#include <QStringList>

class DataModule;

namespace data {

// Stored values that do not read as their column's type, as another program may
// write them (a text in an amount, a quantity beyond a whole number's range): one
// text per value, naming the table, the column, the row's key and the value, in
// the words the program shows when it meets one. Read with the program's own
// reading of each table, so the check and the program agree on what does not read.
QStringList unreadableStoredValues(DataModule& module);

} // namespace data
