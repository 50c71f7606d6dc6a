#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class QPaintDevice;

namespace report {

// The text layer of a PDF as the program drew it.
//
// Qt's PDF writer maps each glyph back to a character through the font's own
// character map. For Thai that gives the wrong text: the positional forms of the
// tone marks and vowels that the font's shaping picks are mapped to private-use
// characters, sara am comes back as nikhahit and sara aa, and marks come out of
// order. Searching, copying and every program that reads the PDF then fail,
// while the page looks right.
//
// So the report painter tells this recorder, for every glyph run it draws, the
// words the run stands for; when the PDF is complete, addActualText() wraps each
// run's text object in a marked-content span whose ActualText is those words,
// which PDF readers take instead of the glyphs' own mapping.
class PdfTextLayer
{
public:
    struct Run
    {
        QString text; // what the run's glyphs say (empty: nothing, e.g. the rest of a word)
        int glyphs = 0;
        bool span = true; // false: the glyphs' own mapping is right (simple Latin), left as it is
    };

    void beginPage() { m_pages.append(QVector<Run>()); }
    void addRun(const QString& text, int glyphs, bool span = true);
    const QVector<QVector<Run>>& pages() const { return m_pages; }

    // The layer a painter on `device` records into; nullptr when none was attached
    // (the preview, a printer).
    static PdfTextLayer* of(const QPaintDevice* device);
    // Attaches the layer to a PDF writer for as long as it paints.
    void attachTo(QPaintDevice* device);

    // The PDF written by Qt's PDF writer with each recorded run's text object
    // wrapped in an ActualText span. Returns the PDF unchanged when its text
    // objects do not match the recorded runs one for one (text drawn by other
    // means), so a mismatch never damages the document.
    QByteArray addActualText(const QByteArray& pdf) const;

private:
    QVector<QVector<Run>> m_pages;
};

} // namespace report
