#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace etax {

// A file carried inside an archival PDF as its associated file: the invoice's
// data beside the pages that show it.
struct AssociatedFile
{
    QString fileName;     // "INV-0000002.xml"
    QByteArray data;      // the bytes, as they are
    QString mimeType;     // "text/xml"
    QString description;  // what a reader's attachment list shows
    QString relationship; // "Alternative" (the same content as the pages) or "Data"
};

// What the archival PDF says of itself, in its document information and its
// XMP metadata alike (PDF/A wants the two to agree).
struct ArchivalInfo
{
    QString title;
    QString creator; // the program that made the pages
    // The document's date, written as its creation and modification date. A
    // document made twice from the same data is the same file byte for byte, so
    // this is the document's own date, not the moment it was written.
    QDateTime date;
};

// Makes a PDF/A-3b file of a PDF that Qt's writer wrote in its archival mode
// (QPagedPaintDevice::PdfVersion_A1b: every font embedded, an sRGB output
// intent, no transparency): XMP metadata identifying PDF/A-3 conformance B,
// matching document information, the file embedded as an associated file of the
// document (/AF, /AFRelationship), and a fixed document ID made from the
// content. Refuses (db::DbError) a PDF that is encrypted, has no output intent
// or a font that is not embedded: it could not be an archival file.
QByteArray makePdfA3(const QByteArray& archivalPdf, const ArchivalInfo& info, const AssociatedFile& file);

} // namespace etax
