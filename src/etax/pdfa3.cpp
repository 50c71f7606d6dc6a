/*
 * Turns a PDF that Qt wrote in archival mode into a PDF/A-3b file using qpdf. makePdfA3 loads the
 * bytes and refuses encrypted input, input with no output-intent profile, and pages whose fonts
 * are not embedded. It then renames font subsets from their content and rebuilds the document
 * information and the XMP metadata from the same ArchivalInfo. Finally it embeds the associated
 * file and writes the result with an ID worked out from the content. The helpers in the anonymous
 * namespace run in that order on the one QPDF that makePdfA3 holds. Every qpdf exception reaches
 * callers as a db::DbError.
 */
#include "etax/pdfa3.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <set>

namespace etax {

namespace {

// QString::toStdString yields UTF-8, which is the encoding the qpdf string and file-spec helpers
// below are given.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// D:YYYYMMDDHHmmSS+07'00', the form of dates in a PDF's document information.
QString pdfDate(const QDateTime& date)
{
    // The offset is in seconds east of UTC. For +07:00 it is 25200, so minutes is 420, which
    // splits into hours 7 and minutes 0 and gives "D:20261212000000+07'00'". The sign comes from
    // offset while the digits come from its absolute value.
    const int offset = date.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // The first arg call fills %1 and %2 together. The next two fill %3 and %4 in turn, each
    // zero-padded to two digits.
    return QStringLiteral("D:%1%2%3'%4'")
        .arg(date.toString(QStringLiteral("yyyyMMddHHmmss")),
             offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The same moment as XMP writes it: 2026-12-12T00:00:00+07:00.
QString xmpDate(const QDateTime& date)
{
    // ISODate keeps the QDateTime's own offset, so the XMP dates name the same moment as the
    // pdfDate string in the document information.
    return date.toString(Qt::ISODate);
}

// Writes four rdf:Description blocks: the PDF/A part and conformance, the Dublin Core title, the
// creator tool and dates, and the producer. Each value comes from info or producer, which are the
// same inputs makePdfA3 writes into the document information, so the two always agree.
QByteArray xmpPacket(const ArchivalInfo& info, const QString& producer)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    // The packet wrapper lets a reader find the metadata without parsing the PDF.
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeNamespace(rdf, QStringLiteral("rdf"));
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));

    // Opens a Description with an empty rdf:about and declares the block's own namespace on it.
    // The caller writes the properties and closes the block with writeEndElement.
    auto description = [&](const QString& ns, const QString& prefix) {
        w.writeStartElement(rdf, QStringLiteral("Description"));
        w.writeAttribute(rdf, QStringLiteral("about"), QString());
        w.writeNamespace(ns, prefix);
    };

    description(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("pdfaid"));
    w.writeTextElement(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("part"),
                       QStringLiteral("3"));
    w.writeTextElement(QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("conformance"),
                       QStringLiteral("B"));
    w.writeEndElement();

    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    description(dc, QStringLiteral("dc"));
    w.writeTextElement(dc, QStringLiteral("format"), QStringLiteral("application/pdf"));
    w.writeStartElement(dc, QStringLiteral("title"));
    w.writeStartElement(rdf, QStringLiteral("Alt"));
    w.writeStartElement(rdf, QStringLiteral("li"));
    // dc:title is a language alternative, and x-default is the entry a reader uses when no
    // language matches.
    w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(info.title);
    // These four closings end li, Alt, title and the Description, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();

    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    description(xmp, QStringLiteral("xmp"));
    w.writeTextElement(xmp, QStringLiteral("CreatorTool"), info.creator);
    w.writeTextElement(xmp, QStringLiteral("CreateDate"), xmpDate(info.date));
    w.writeTextElement(xmp, QStringLiteral("ModifyDate"), xmpDate(info.date));
    w.writeEndElement();

    const QString pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    description(pdf, QStringLiteral("pdf"));
    w.writeTextElement(pdf, QStringLiteral("Producer"), producer);
    w.writeEndElement();

    w.writeEndElement(); // RDF
    w.writeEndElement(); // xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return xml;
}

// Every font the pages use carries its glyphs: a PDF/A reader may not look
// for fonts on the machine it runs on.
void checkFontsEmbedded(QPDF& pdf)
{
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
        // A page with no font dictionary has nothing to check.
        if (!fonts.isDictionary())
            continue;
        for (const std::string& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            // A Type0 font keeps its descriptor on its first descendant font, so the check moves
            // to that dictionary.
            if (font.getKey("/Subtype").isNameAndEquals("/Type0"))
                font = font.getKey("/DescendantFonts").getArrayItem(0);
            if (font.getKey("/Subtype").isNameAndEquals("/Type3"))
                continue; // its glyphs are drawn by the PDF itself
            QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
            // Any one of the three font-file keys counts as embedded glyph data.
            const bool embedded = descriptor.isDictionary() &&
                                  (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
                                   descriptor.hasKey("/FontFile3"));
            if (!embedded)
                throw db::DbError(
                    QCoreApplication::translate(
                        "etax::PdfA3", "The archival PDF cannot be made: the font %1 is not embedded.")
                        .arg(QString::fromStdString(font.getKey("/BaseFont").getName())));
        }
    }
}

// Qt names each font subset with a tag ("QRAAAA+Garuda") that depends on the
// order the process met its fonts, so the same invoice would differ from one
// run to the next. Each tag is made anew from the subset's own glyph data.
void tagSubsetsByContent(QPDF& pdf)
{
    // Matches a subset name: a slash, six capital letters and "+". For example, "/QRAAAA+Garuda"
    // captures "QRAAAA".
    static const QRegularExpression subsetName(QStringLiteral("^/([A-Z]{6})\\+"));
    std::map<std::string, std::string> newTags;
    // The first pass only collects a new tag for each old tag. The second pass rewrites the names,
    // so a font dictionary and its descriptor end up with the same new tag.
    std::vector<QPDFObjectHandle> objects = pdf.getAllObjects();
    for (QPDFObjectHandle& object : objects) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor"))
            continue;
        QPDFObjectHandle name = object.getKey("/FontName");
        if (!name.isName())
            continue;
        const QRegularExpressionMatch match = subsetName.match(QString::fromStdString(name.getName()));
        if (!match.hasMatch())
            continue;
        // The font-file keys are tried in this order. A descriptor with no font-file stream keeps
        // its old tag.
        QPDFObjectHandle file = object.getKey("/FontFile2");
        if (!file.isStream())
            file = object.getKey("/FontFile3");
        if (!file.isStream())
            file = object.getKey("/FontFile");
        if (!file.isStream())
            continue;
        std::shared_ptr<Buffer> data = file.getRawStreamData();
        // Hashes the raw stored glyph stream together with the name after the tag; substr(8) skips
        // the slash, the six letters and the "+". The same subset therefore gets the same tag in
        // every run, and subsets with different glyphs get different tags.
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char*>(data->getBuffer()),
                                                             qsizetype(data->getSize())) +
                                         QByteArray::fromStdString(name.getName().substr(8)),
                                     QCryptographicHash::Md5);
        std::string tag;
        // Each of the first six digest bytes, taken modulo 26, becomes a letter from A to Z. This
        // keeps the six-capital form of a subset tag.
        for (int i = 0; i < 6; ++i)
            tag += char('A' + quint8(digest[i]) % 26);
        newTags[match.captured(1).toStdString()] = tag;
    }
    auto retag = [&](QPDFObjectHandle dictionary, const char* key) {
        QPDFObjectHandle name = dictionary.getKey(key);
        if (!name.isName())
            return;
        const std::string text = name.getName();
        // Only names shaped "/XXXXXX+…" are touched. Index 7 is the "+" that follows the slash and
        // the six letters.
        if (text.size() < 8 || text[7] != '+')
            return;
        const auto found = newTags.find(text.substr(1, 6));
        // The "+" and the base name are kept, so "/QRAAAA+Garuda" becomes "/", the new tag, then
        // "+Garuda".
        if (found != newTags.end())
            dictionary.replaceKey(key, QPDFObjectHandle::newName("/" + found->second + text.substr(7)));
    };
    for (QPDFObjectHandle& object : objects) {
        if (!object.isDictionary())
            continue;
        // Descriptors carry the name in /FontName and font dictionaries carry it in /BaseFont, so
        // both must be rewritten for them to keep matching.
        if (object.getKey("/Type").isNameAndEquals("/FontDescriptor"))
            retag(object, "/FontName");
        else if (object.getKey("/Type").isNameAndEquals("/Font"))
            retag(object, "/BaseFont");
    }
}

} // namespace

QByteArray makePdfA3(const QByteArray& archivalPdf, const ArchivalInfo& info, const AssociatedFile& file)
{
    try {
        QPDF pdf;
        // Errors still throw here, and the catch at the end turns them into a DbError carrying
        // qpdf's message.
        pdf.setSuppressWarnings(true); // a damaged input is refused below with qpdf's reason
        pdf.processMemoryFile("invoice.pdf", archivalPdf.constData(), size_t(archivalPdf.size()));
        if (pdf.isEncrypted())
            throw db::DbError(QCoreApplication::translate(
                "etax::PdfA3", "The archival PDF cannot be made: the PDF is encrypted."));
        QPDFObjectHandle root = pdf.getRoot();
        // Only the first output intent is checked, and it must carry a DestOutputProfile stream.
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        if (!intents.isArray() || intents.getArrayNItems() == 0 ||
            !intents.getArrayItem(0).getKey("/DestOutputProfile").isStream())
            throw db::DbError(QCoreApplication::translate(
                "etax::PdfA3", "The archival PDF cannot be made: the PDF has no colour profile."));
        // Fonts are checked before anything is changed. Retagging then works only on input that
        // has passed every check.
        checkFontsEmbedded(pdf);
        tagSubsetsByContent(pdf);

        // The creator also stands as the producer, in both the document information and the XMP.
        const QString producer = info.creator;
        const QString date = pdfDate(info.date);

        // Document information, as the XMP below says it.
        QPDFObjectHandle docInfo = pdf.getTrailer().getKey("/Info");
        if (!docInfo.isDictionary()) {
            docInfo = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            pdf.getTrailer().replaceKey("/Info", docInfo);
        }
        // Every key Qt wrote is removed first, so nothing left in the information dictionary can
        // disagree with the XMP. The entries are then rebuilt only from info.
        for (const std::string& key : docInfo.getKeys())
            docInfo.removeKey(key);
        docInfo.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(info.title)));
        docInfo.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(utf8(info.creator)));
        docInfo.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(utf8(producer)));
        // The dates are plain PDF strings because the pdfDate form is all ASCII.
        docInfo.replaceKey("/CreationDate", QPDFObjectHandle::newString(utf8(date)));
        docInfo.replaceKey("/ModDate", QPDFObjectHandle::newString(utf8(date)));

        const QByteArray xmp = xmpPacket(info, producer);
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp.toStdString());
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        root.replaceKey("/Metadata", metadata);

        // The associated file: in the document's embedded files and in its /AF.
        QPDFEFStreamObjectHelper stream =
            QPDFEFStreamObjectHelper::createEFStream(pdf, file.data.toStdString());
        stream.setSubtype(utf8(file.mimeType));
        stream.setCreationDate(utf8(date));
        stream.setModDate(utf8(date));
        QPDFFileSpecObjectHelper fileSpec =
            QPDFFileSpecObjectHelper::createFileSpec(pdf, utf8(file.fileName), stream);
        fileSpec.setDescription(utf8(file.description));
        QPDFObjectHandle specObject = fileSpec.getObjectHandle();
        // The name is built from the relationship text, so "Alternative" becomes "/Alternative".
        specObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/" + utf8(file.relationship)));
        // The file spec must be an indirect object so that the embedded-files name tree and the
        // /AF array refer to one and the same object.
        if (!specObject.isIndirect())
            specObject = pdf.makeIndirectObject(specObject);
        QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(utf8(file.fileName),
                                                                QPDFFileSpecObjectHelper(specObject));
        // /AF is replaced by a one-item array, so this file is the only file associated with the
        // document.
        QPDFObjectHandle associated = QPDFObjectHandle::newArray();
        associated.appendItem(specObject);
        root.replaceKey("/AF", associated);

        // Qt's writer gives every file a random ID; the one qpdf works out from
        // the content instead makes the same invoice the same file.
        pdf.getTrailer().removeKey("/ID");
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // PDF/A-3 builds on PDF 1.7, so the header is raised to at least that version.
        writer.setMinimumPDFVersion("1.7");
        // The deterministic ID is computed from the written content. It is only used because the
        // trailer's /ID was removed just above.
        writer.setDeterministicID(true);
        // Every object is written at top level rather than packed into object streams.
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // The bytes are copied out of qpdf's buffer into a QByteArray the caller owns.
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const db::DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw db::DbError(QCoreApplication::translate("etax::PdfA3", "The archival PDF cannot be made: %1")
                              .arg(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace etax
