/*
 * Reads an image with QImageReader, which picks the format from the name and content, and turns a
 * failed read into a db::DbError carrying the file's native path and the reader's reason.
 */
#include "platform/report/picture_file.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace report {

QImage loadPicture(const QString& fileName)
{
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw db::DbError(
            QCoreApplication::translate("report::PictureFile", "Cannot load the picture '%1': %2.")
                .arg(QDir::toNativeSeparators(fileName), reader.errorString()));
    return picture;
}

} // namespace report
