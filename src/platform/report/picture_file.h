#pragma once

#include <QImage>
#include <QString>

namespace report {

// Reads a picture file (bitmap, icon, JPEG, PNG ...; the kind follows the file's
// name and content). Throws db::DbError with a text for the user when the file
// cannot be read as a picture.
QImage loadPicture(const QString& fileName);

} // namespace report
