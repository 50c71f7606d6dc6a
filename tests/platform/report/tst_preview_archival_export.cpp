// "Export PDF/A-3..." of the print preview: offered only for a document that has
// an archival form, and written whole under the chosen name or not at all.

#include "platform/db/errors.h"
#include "platform/report/paged_document.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// A one-page A4 document without margins that paints its title. It has no archival form of its
// own; a test adds one through addArchivalExport.
class OnePage : public report::PagedDocument
{
public:
    QString title() const override { return QStringLiteral("INV-0000002"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    void generate() override {}
    int pageCount() const override { return 1; }
    void paintPage(int, QPainter& painter) const override { painter.drawText(QPointF(96, 96), title()); }
};

} // namespace

class TestPreviewArchivalExport : public QObject
{
    Q_OBJECT

private slots:
    // Without an archival form there is no such command.
    void offeredOnlyWhenTheDocumentHasAnArchivalForm()
    {
        testing::ScriptedMessages messages;
        // The plain window never gets addArchivalExport, so it must have no child action of that
        // object name at all.
        report::PrintPreviewWindow plain(std::make_unique<OnePage>());
        QVERIFY(!plain.findChild<QAction*>(QStringLiteral("actExportPdfA")));
        report::PrintPreviewWindow archival(std::make_unique<OnePage>());
        archival.addArchivalExport([] { return QByteArray("%PDF-1.7 archival"); });
        // The toolbar is looked up by object name because its action order is what places the new
        // command.
        auto* bar = archival.findChild<QToolBar*>(QStringLiteral("previewToolBar"));
        QVERIFY(bar);
        const QList<QAction*> actions = bar->actions();
        // indexOf gives the position of "Export PDF..." in toolbar order, and value(pdf + 1) reads
        // the action straight after it.
        const qsizetype pdf = actions.indexOf(archival.findChild<QAction*>(QStringLiteral("actExportPdf")));
        // Right beside "Export PDF...".
        QCOMPARE(actions.value(pdf + 1)->objectName(), QStringLiteral("actExportPdfA"));
        QCOMPARE(actions.value(pdf + 1)->text(), QStringLiteral("Export PDF/A-3..."));
    }

    // In each row `chosen` is the name queued for the file chooser ("" queues none), and `written`
    // is the single file expected in the folder afterwards.
    void writesWholeOrNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("makerFails");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("error");
        // ".pdf" is added to a name without it, as "Export PDF..." does.
        QTest::newRow("written") << "INV-0000002" << false << "INV-0000002.pdf"
                                 << "";
        // A cancelled chooser makes nothing.
        QTest::newRow("cancelled") << "" << false << ""
                                   << "";
        // The archival file cannot be made: the reason shows and no file appears.
        QTest::newRow("cannot be made") << "INV-0000002.pdf" << true << ""
                                        << "The archival PDF cannot be made: the font X is not embedded.";
    }
    void writesWholeOrNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, makerFails);
        QFETCH(QString, written);
        QFETCH(QString, error);
        QTemporaryDir dir;
        testing::ScriptedMessages messages;
        // An empty name queues nothing, which makes the chooser cancel in the "cancelled" row.
        if (!chosen.isEmpty())
            messages.fileNames << dir.filePath(chosen);
        int made = 0;
        report::PrintPreviewWindow preview(std::make_unique<OnePage>());
        // The maker counts its calls: once after a name is chosen, whether it then throws or not,
        // and never for a cancelled chooser.
        preview.addArchivalExport([&] {
            ++made;
            if (makerFails)
                throw db::DbError(
                    QStringLiteral("The archival PDF cannot be made: the font X is not embedded."));
            return QByteArray("%PDF-1.7 archival");
        });
        preview.findChild<QAction*>(QStringLiteral("actExportPdfA"))->trigger();
        QCOMPARE(made, chosen.isEmpty() ? 0 : 1);
        QCOMPARE(messages.texts(QStringLiteral("error")),
                 error.isEmpty() ? QStringList() : QStringList{error});
        // Listing every file, hidden ones included, shows that nothing else is left beside the
        // expected one, such as a partial or temporary file. After a failed maker the list must be
        // empty.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        if (!written.isEmpty()) {
            QFile file(dir.filePath(written));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The written file must hold exactly the bytes the maker returned, nothing added or
            // cut.
            QCOMPARE(file.readAll(), QByteArray("%PDF-1.7 archival"));
        }
    }
};

QTEST_MAIN(TestPreviewArchivalExport)
#include "tst_preview_archival_export.moc"
