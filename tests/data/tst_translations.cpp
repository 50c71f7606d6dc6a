#include "data/display_language.h"
#include "data/qt_standard_texts.h"

#include <QtTest>

#include <QDirIterator>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

// The Thai catalogue against the sources as they are now: lupdate reads every
// translatable text of src/ and tools/ (the .ui files included) afresh, and each
// one must have its Thai in the catalogue built into the program. A text added
// without Thai fails here with its context and place, so whoever merges it sees
// what to translate (scripts/update_translations.sh, then translations/brimvale_th.ts).

#ifndef BRIMVALE_SOURCE_DIR
#define BRIMVALE_SOURCE_DIR ""
#endif
#ifndef BRIMVALE_LUPDATE
#define BRIMVALE_LUPDATE ""
#endif

namespace {

struct SourceText
{
    QString context;
    QString source;
    QString comment;
    QString place; // file:line
    bool numerus = false;
};

QString sourceDir()
{
    const QString configured = QStringLiteral(BRIMVALE_SOURCE_DIR);
    if (!configured.isEmpty())
        return configured;
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../.."));
}

QString lupdateProgram()
{
    const QString configured = QStringLiteral(BRIMVALE_LUPDATE);
    if (!configured.isEmpty())
        return configured;
    return QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
}

// Every text lupdate finds in the sources, read from the catalogue it writes.
QList<SourceText> textsOfTheSources(QString* failure)
{
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess lupdate;
    lupdate.setWorkingDirectory(sourceDir());
    lupdate.start(lupdateProgram(),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("absolute"),
                   QStringLiteral("src"), QStringLiteral("tools"), QStringLiteral("-ts"), ts});
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0) {
        *failure =
            QStringLiteral("lupdate (%1) failed: %2 %3")
                .arg(lupdateProgram(), lupdate.errorString(), QString::fromLocal8Bit(lupdate.readAll()));
        return {};
    }
    QFile file(ts);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("lupdate wrote no catalogue");
        return {};
    }
    QList<SourceText> texts;
    QXmlStreamReader xml(&file);
    QString context;
    SourceText current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message")) {
            current =
                SourceText{context, {}, {}, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes"};
        } else if (name == QLatin1String("location") && current.place.isEmpty()) {
            // lupdate names the file relative to the catalogue it writes.
            const QString path =
                QDir(dir.path())
                    .absoluteFilePath(xml.attributes().value(QLatin1String("filename")).toString());
            current.place =
                QStringLiteral("%1:%2").arg(QDir(sourceDir()).relativeFilePath(path),
                                            xml.attributes().value(QLatin1String("line")).toString());
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            current.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            texts.append(current);
        }
    }
    if (xml.hasError())
        *failure = xml.errorString();
    return texts;
}

QString thaiOf(const QTranslator& catalogue, const SourceText& text)
{
    return catalogue.translate(text.context.toUtf8().constData(), text.source.toUtf8().constData(),
                               text.comment.isEmpty() ? nullptr : text.comment.toUtf8().constData(),
                               text.numerus ? 1 : -1);
}

QStringList placeholdersOf(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

// An accelerator key: a "&" before a letter or digit ("&&" is a plain ampersand, and so
// is the one of the printed lists' "Date&Time printed:").
bool hasAccelerator(const QString& text)
{
    if (text.startsWith(QLatin1String("Date&Time")))
        return false;
    static const QRegularExpression accelerator(QStringLiteral("(^|[^&])&[A-Za-z0-9]"));
    return accelerator.match(text).hasMatch();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextHasThai();
    void thaiKeepsPlaceholdersAndKeys();
    void glossaryTermsAreUsed_data();
    void glossaryTermsAreUsed();
    void qtStandardTextsAreInTheSources();
    void noTextHidesItsContext();

private:
    QTranslator m_thai;
    QList<SourceText> m_texts;
};

void TestTranslations::initTestCase()
{
    QVERIFY2(m_thai.load(data::programCatalogue(QLocale::Thai)), "the program carries no Thai catalogue");
    QString failure;
    m_texts = textsOfTheSources(&failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(m_texts.size() > 100, "lupdate found next to no texts: is the source folder right?");
}

void TestTranslations::everyTextHasThai()
{
    QStringList untranslated;
    for (const SourceText& text : std::as_const(m_texts))
        if (thaiOf(m_thai, text).isEmpty())
            untranslated.append(
                QStringLiteral("  %1 | %2 | \"%3\"").arg(text.place, text.context, text.source));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(
                 QStringLiteral("%1 text(s) without Thai (run scripts/update_translations.sh, then translate "
                                "them in translations/brimvale_th.ts):\n%2")
                     .arg(untranslated.size())
                     .arg(untranslated.join(u'\n'))));
}

void TestTranslations::thaiKeepsPlaceholdersAndKeys()
{
    // A lost %1 drops a name or a figure from a message; a lost "&" a keyboard key.
    QStringList faults;
    for (const SourceText& text : std::as_const(m_texts)) {
        const QString thai = thaiOf(m_thai, text);
        if (thai.isEmpty())
            continue; // listed by everyTextHasThai
        if (placeholdersOf(thai) != placeholdersOf(text.source))
            faults.append(QStringLiteral("  %1 | %2 | \"%3\": placeholders %4 in Thai, %5 in English")
                              .arg(text.place, text.context, text.source, placeholdersOf(thai).join(u' '),
                                   placeholdersOf(text.source).join(u' ')));
        if (hasAccelerator(text.source) != hasAccelerator(thai))
            faults.append(QStringLiteral("  %1 | %2 | \"%3\": the keyboard key (&) is %4 in Thai")
                              .arg(text.place, text.context, text.source,
                                   hasAccelerator(thai) ? QStringLiteral("added") : QStringLiteral("lost")));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestTranslations::glossaryTermsAreUsed_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("thai");

    // The terms of translations/glossary.md that a Thai reader must meet the same way
    // everywhere: a text whose English matches the pattern (whole words, any case) must
    // contain the Thai term.
    // clang-format off
    QTest::newRow("customer") << "customers?" << "ลูกค้า";
    QTest::newRow("product") << "products?" << "สินค้า";
    QTest::newRow("discount") << "discounts?" << "ส่วนลด";
    QTest::newRow("shipping") << "shipping" << "ขนส่ง";
    QTest::newRow("payment term") << "payment terms?" << "เงื่อนไขการชำระเงิน";
    QTest::newRow("TAX ID") << "tax id" << "เลขประจำตัวผู้เสียภาษี";
    QTest::newRow("head office") << "head office" << "สำนักงานใหญ่";
    // "Total Invoice" is the grand total (ยอดรวมสุทธิ), as Thai forms call it; "--invoices" an option.
    QTest::newRow("invoice") << "(?<!total )(?<!-)invoices?" << "ใบกำกับภาษี";
    QTest::newRow("credit note") << "credit notes?" << "ใบลดหนี้";
    QTest::newRow("debit note") << "debit notes?" << "ใบเพิ่มหนี้";
    QTest::newRow("sales tax report") << "sales tax reports?" << "รายงานภาษีขาย";
    // "database=..." in a connection text is a key, written as it is.
    QTest::newRow("database") << "databases?(?!=)" << "ฐานข้อมูล";
    // clang-format on
}

void TestTranslations::glossaryTermsAreUsed()
{
    QFETCH(QString, english);
    QFETCH(QString, thai);
    const QRegularExpression term(QStringLiteral("\\b%1\\b").arg(english),
                                  QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    for (const SourceText& text : std::as_const(m_texts)) {
        const QString plain = QString(text.source).remove(u'&');
        const QString translated = thaiOf(m_thai, text);
        if (translated.isEmpty() || !term.match(plain).hasMatch() || translated.contains(thai))
            continue;
        faults.append(QStringLiteral("  %1 | %2 | \"%3\" reads \"%4\"")
                          .arg(text.place, text.context, text.source, translated));
    }
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(QStringLiteral("\"%1\" is not \"%2\" in:\n%3").arg(english, thai, faults.join(u'\n'))));
}

void TestTranslations::qtStandardTextsAreInTheSources()
{
    // Qt looks its button texts up under its own context; the catalogue must hold them there.
    for (const auto& text : data::qtStandardTexts())
        QVERIFY2(!m_thai.translate(text.context, text.source).isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 | %2").arg(QLatin1String(text.context), QLatin1String(text.source))));
}

void TestTranslations::noTextHidesItsContext()
{
    // A file-local tr() helper looks its texts up under the context it names, while
    // lupdate files them under whatever class or namespace it saw last: the Thai was in
    // the catalogue and a Thai desktop still showed English. Code outside a QObject
    // names the context in QCoreApplication::translate itself.
    const QRegularExpression helper(QStringLiteral(R"(QString\s+tr\s*\(\s*const\s+char\s*\*)"));
    QStringList offenders;
    for (const QString& folder : {QStringLiteral("src"), QStringLiteral("tools")}) {
        QDirIterator files(sourceDir() + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            if (helper.match(QString::fromUtf8(file.readAll())).hasMatch())
                offenders.append(QDir(sourceDir()).relativeFilePath(file.fileName()));
        }
    }
    QVERIFY2(offenders.isEmpty(),
             qPrintable(QStringLiteral("a local tr() hides its texts' context from lupdate in:\n  %1")
                            .arg(offenders.join(QStringLiteral("\n  ")))));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
