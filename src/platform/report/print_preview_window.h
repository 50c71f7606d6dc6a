#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

namespace report {

class PagedDocument;

// The print preview of one document: page through, zoom, print through the
// platform's print dialog and export a PDF. It owns its document, so each print
// flow gets a preview of its own. Shown modally (ui::messages().execModal) or
// without blocking the other windows (ui::messages().showAndWait).
class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // Generates the document once for display.
    explicit PrintPreviewWindow(std::unique_ptr<PagedDocument> document, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    PagedDocument& document() const { return *m_document; }
    int currentPage() const; // 1-based
    int pageCount() const;

    // The toolbar's commands, callable from tests.
    void showPage(int page); // 1-based
    void zoomWholePage();
    void zoomPageWidth();
    void zoomPercent(int percent);
    // Opens the print dialog; on OK generates the document again and prints it.
    void printWithDialog();
    // Asks for a file name and writes the document there as a PDF.
    void exportPdfWithDialog();

    // Offers "Export PDF/A-3..." beside "Export PDF...": the document written as
    // an archival PDF by `make` (which generates it again and returns the file's
    // bytes), for a document that has such a form.
    void addArchivalExport(std::function<QByteArray()> make);
    // Asks for a file name and writes the archival PDF there.
    void exportArchivalPdfWithDialog();

    // Puts a document's own choice (a caption and its control) on the toolbar,
    // before Close.
    void addToolBarChoice(const QString& caption, QWidget* control);
    // Lays the document out again after such a choice changed it, and shows it.
    void regenerate();

private:
    void buildToolBar();
    void paintForPreview(QPrinter* printer);
    void updatePageControls();

    std::unique_ptr<PagedDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_exportAction = nullptr;
    std::function<QByteArray()> m_makeArchival;
};

} // namespace report
