/*
 * Records, page by page, the words each drawn glyph run stands for, then rewrites a finished PDF
 * from Qt's writer so each page's text objects carry those words as ActualText. addRun appends to
 * the last page, opening one if there is none. attachTo and of hand the layer to the painter
 * through a dynamic property on the paint device. addActualText reads the cross-reference table,
 * finds the page objects and their flate-compressed content streams, and inflates each one. It
 * pairs the stream's BT…ET objects with the recorded runs in order, deflates the result and
 * rebuilds the file with new offsets, returning the input unchanged on any structural surprise.
 */
#include "platform/report/pdf_text_layer.h"

#include <QMap>
#include <QObject>
#include <QPaintDevice>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

namespace report {

namespace {

// Name of the dynamic property on the paint device that holds the layer's address.
const char kLayerProperty[] = "brimvaleTextLayer";

// Page contents are zlib streams. qUncompress and qCompress carry a four-byte
// length before the stream; the length is only where unpacking starts (it
// grows its buffer as needed).
QByteArray inflated(const QByteArray& data)
{
    // The size prefix is eight times the compressed size, capped at 2^30; for example 1000 bytes
    // in gives 8000, written big-endian in the four bytes below as qUncompress expects.
    const quint32 guess = quint32(std::min<qsizetype>(data.size() * 8, 1 << 30));
    QByteArray framed(4, Qt::Uninitialized);
    framed[0] = char(guess >> 24);
    framed[1] = char(guess >> 16);
    framed[2] = char(guess >> 8);
    framed[3] = char(guess);
    return qUncompress(framed + data);
}

QByteArray deflated(const QByteArray& data)
{
    // Dropping the four length bytes leaves the bare zlib stream that a FlateDecode stream holds.
    return qCompress(data).mid(4);
}

QByteArray utf16Hex(const QString& text)
{
    // PDF text string in UTF-16BE hex, opened by the byte-order mark; each code unit becomes four
    // upper-case hex digits, for example "A" gives 0041.
    QByteArray hex("FEFF");
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// Wraps each text object (BT ... ET) of a page's content in an ActualText span
// with its run's words. False when the objects and the runs do not pair up.
bool wrapTextObjects(const QByteArray& content, const QVector<PdfTextLayer::Run>& runs, QByteArray& out)
{
    out.clear();
    out.reserve(content.size() + runs.size() * 48);
    qsizetype pos = 0;
    int run = 0;
    for (;;) {
        qsizetype begin = content.indexOf("BT\n", pos);
        // A BT counts only at the start of a line; a match inside other text is skipped by
        // searching again from the next byte.
        while (begin > 0 && content[begin - 1] != '\n')
            begin = content.indexOf("BT\n", begin + 1);
        if (begin < 0)
            break;
        // Each text object must be closed and must have a run left to pair with; otherwise the
        // caller leaves the whole file alone.
        const qsizetype end = content.indexOf("\nET\n", begin);
        if (end < 0 || run >= runs.size())
            return false;
        const qsizetype after = end + 4;
        // Qt's writer shows each glyph with a Tj of its own.
        const QByteArray object = content.mid(begin, after - begin);
        // The run's glyph count must equal the object's Tj operators, so a run is never attached
        // to a text object drawn by other code.
        if (object.count(" Tj\n") != runs[run].glyphs)
            return false;
        // Content between the previous object and this one is copied untouched.
        out += content.mid(pos, begin - pos);
        // BDC and EMC bracket the object as marked content, whose ActualText readers take instead
        // of the glyphs' own mapping.
        if (runs[run].span) {
            out += "/Span<</ActualText<" + utf16Hex(runs[run].text) + ">>>BDC\n";
            out += object;
            out += "EMC\n";
        } else {
            out += object;
        }
        pos = after;
        ++run;
    }
    // Runs left over mean the page drew fewer text objects than were recorded.
    if (run != runs.size())
        return false;
    out += content.mid(pos);
    return true;
}

struct ObjectSpan
{
    int number = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
};

} // namespace

void PdfTextLayer::addRun(const QString& text, int glyphs, bool span)
{
    // A run added before any beginPage opens the first page.
    if (m_pages.isEmpty())
        beginPage();
    m_pages.last().append({text, glyphs, span});
}

PdfTextLayer* PdfTextLayer::of(const QPaintDevice* device)
{
    // Only QObject devices can carry the property, so any other device has no layer.
    const auto* object = dynamic_cast<const QObject*>(device);
    if (!object)
        return nullptr;
    return static_cast<PdfTextLayer*>(object->property(kLayerProperty).value<void*>());
}

void PdfTextLayer::attachTo(QPaintDevice* device)
{
    // A device that is not a QObject gets nothing, and of() later returns nullptr for it.
    if (auto* object = dynamic_cast<QObject*>(device))
        object->setProperty(kLayerProperty, QVariant::fromValue(static_cast<void*>(this)));
}

QByteArray PdfTextLayer::addActualText(const QByteArray& pdf) const
{
    // The cross-reference table of the file as Qt writes it: "xref", "0 N", then
    // one 20-byte entry per object.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    bool ok = false;
    // The number after startxref is the byte offset of the table, and it must really point at an
    // "xref" line.
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).toLongLong(&ok);
    if (!ok || !pdf.mid(xref, 5).startsWith("xref\n"))
        return pdf;
    const qsizetype countLine = xref + 5;
    const qsizetype entries = pdf.indexOf('\n', countLine) + 1;
    // The header line "0 N" is split on its space; only one subsection starting at object 0 is
    // accepted.
    const QList<QByteArray> header = pdf.mid(countLine, entries - countLine - 1).split(' ');
    const int count = header.value(1).toInt(&ok);
    // The entries must fit in the file and be followed by the trailer; for example a count of 12
    // needs 240 bytes of entries.
    if (!ok || header.value(0) != "0" || entries + 20 * qsizetype(count) > pdf.size())
        return pdf;
    const qsizetype trailer = entries + 20 * qsizetype(count);
    if (!pdf.mid(trailer, 7).startsWith("trailer"))
        return pdf;

    QMap<qsizetype, int> byOffset;
    // Entry 0 is the free-list head and is skipped; the first ten bytes of each other entry are
    // its object's offset.
    for (int i = 1; i < count; ++i) {
        const qsizetype offset = pdf.mid(entries + 20 * qsizetype(i), 10).toLongLong(&ok);
        if (ok && offset > 0)
            byOffset.insert(offset, i);
    }
    QVector<ObjectSpan> objects;
    for (auto it = byOffset.cbegin(); it != byOffset.cend(); ++it) {
        const auto next = std::next(it);
        // Each object runs from its offset to the next one's, the last one up to the table, so the
        // spans tile the object area in file order.
        objects.append({it.value(), it.key(), next == byOffset.cend() ? xref : next.key()});
    }
    QMap<int, int> indexOf; // object number -> index in objects
    for (int i = 0; i < objects.size(); ++i)
        indexOf.insert(objects[i].number, i);
    // Callers check indexOf first, because value() on a missing number would give index 0 and the
    // wrong object.
    auto body = [&](int number) {
        const ObjectSpan& span = objects[indexOf.value(number)];
        return pdf.mid(span.begin, span.end - span.begin);
    };

    // Pages in order (Qt numbers them as it starts them) and their contents.
    static const QRegularExpression contentsRef(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression lengthRef(QStringLiteral("/Length (\\d+) 0 R"));
    QMap<int, int> contentsOfPage;
    for (const ObjectSpan& span : objects) {
        // Only the first 400 bytes are searched, where the page dictionary sits.
        const QByteArray text = pdf.mid(span.begin, std::min<qsizetype>(span.end - span.begin, 400));
        if (!text.contains("/Type /Page\n"))
            continue;
        const auto m = contentsRef.match(QString::fromLatin1(text));
        if (!m.hasMatch())
            return pdf;
        contentsOfPage.insert(span.number, m.captured(1).toInt());
    }
    // The pages found must match the recorded pages one for one, or the runs cannot be paired.
    if (contentsOfPage.size() != m_pages.size())
        return pdf;

    QMap<int, QByteArray> replaced; // object number -> its new text
    int page = 0;
    // The map iterates by page object number, which follows the order in which the pages were
    // started.
    for (int contents : contentsOfPage) {
        if (!indexOf.contains(contents))
            return pdf;
        const QByteArray object = body(contents);
        const auto m = lengthRef.match(QString::fromLatin1(object.left(200)));
        // When "stream" is missing, indexOf gives -1 and streamStart 6, which the test below
        // rejects.
        const qsizetype streamStart = object.indexOf("stream\n") + 7;
        if (!m.hasMatch() || streamStart < 7 || !object.contains("/Filter /FlateDecode"))
            return pdf;
        const int lengthObject = m.captured(1).toInt();
        if (!indexOf.contains(lengthObject))
            return pdf;
        const QByteArray lengthText = body(lengthObject);
        // The length object reads "N 0 obj", then the length; the value is the first line after
        // that header.
        const qsizetype length =
            lengthText.mid(lengthText.indexOf('\n') + 1).trimmed().split('\n').value(0).toLongLong(&ok);
        if (!ok || streamStart + length > object.size())
            return pdf;
        const QByteArray content = inflated(object.mid(streamStart, length));
        QByteArray wrapped;
        if (content.isEmpty() || !wrapTextObjects(content, m_pages[page], wrapped))
            return pdf;
        const QByteArray data = deflated(wrapped);
        if (data.isEmpty())
            return pdf;
        // The content object is written again with a dictionary holding only Length and Filter,
        // and its indirect length object gets the new compressed size.
        replaced.insert(contents, QByteArray::number(contents) + " 0 obj\n<<\n/Length " +
                                      QByteArray::number(lengthObject) +
                                      " 0 R\n/Filter /FlateDecode\n>>\nstream\n" + data +
                                      "\nendstream\nendobj\n");
        replaced.insert(lengthObject, QByteArray::number(lengthObject) + " 0 obj\n" +
                                          QByteArray::number(data.size()) + "\nendobj\n");
        ++page;
    }

    // The file again, object by object, with a new cross-reference table.
    QByteArray out;
    out.reserve(pdf.size() + pdf.size() / 4);
    // Everything before the first object, or before the table when there are none, is copied as
    // is.
    out += pdf.left(objects.isEmpty() ? xref : objects.first().begin);
    // Offsets are indexed by object number; a number without an entry keeps 0.
    QVector<qsizetype> offsets(count, 0);
    for (const ObjectSpan& span : objects) {
        // Taken before appending, so it is where the object now starts, shifted by any earlier
        // replacement that changed size.
        offsets[span.number] = out.size();
        auto it = replaced.constFind(span.number);
        out += it != replaced.constEnd() ? it.value() : pdf.mid(span.begin, span.end - span.begin);
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + "\n";
    // Entry 0 is copied byte for byte.
    out += pdf.mid(entries, 20); // the head of the free list, as written
    for (int i = 1; i < count; ++i)
        out += QByteArray::number(offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    // The trailer dictionary is kept; only the table's new offset follows.
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

} // namespace report
