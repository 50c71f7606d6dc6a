#pragma once

#include <QString>

// The product version in the version record of a program file, as four numbers
// joined by "." ("1.0.1.1"). The record is an ELF note that the build writes
// into the program file; the file at the path is read each time. A file without
// a record, or one that cannot be read, gives the empty text.
QString fileVersionText(const QString& path);
