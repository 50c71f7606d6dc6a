/*
 * Shows a paged document in a dialog built around QPrintPreviewWidget, with a toolbar for
 * printing, PDF export, paging and zoom. The constructor generates the document once, and the view
 * afterwards only repaints that layout through paintForPreview. Printing and each export generate
 * the document again and then refresh the view. The page spin box and its label follow the view
 * through updatePageControls after each page change or regenerate. addToolBarChoice and
 * addArchivalExport insert extra controls relative to Close and Export PDF.
 */
#include "platform/report/print_preview_window.h"

#include "platform/report/document_output.h"
#include "platform/report/paged_document.h"
#include "platform/report/printer_output.h"
#include "platform/ui/message_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

// Offered zoom levels; 100 is selected at the start, though the view opens fitted to the window.
const int kZoomPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

} // namespace

PrintPreviewWindow::PrintPreviewWindow(std::unique_ptr<PagedDocument> document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("PrintPreviewWindow"));
    // A report's title may run to several lines on paper; a window title has one.
    setWindowTitle(m_document->title().split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(" – ")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Generated before the view exists, because the view paints the pages at once below and the
    // page controls read the count.
    m_document->generate();
    m_printer->setFullPage(true);
    QPageLayout layout = m_document->pageLayout();
    // Full-page mode together with setFullPage puts the painter's origin at the paper's corner, as
    // report coordinates expect.
    layout.setMode(QPageLayout::FullPageMode);
    m_printer->setPageLayout(layout);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("previewPages"));
    // Painting and page controls both follow the view's own signals, so each repaint refreshes the
    // controls.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewWindow::paintForPreview);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewWindow::updatePageControls);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    buildToolBar();
    // The toolbar is found again by object name, not kept in a member.
    box->addWidget(findChild<QToolBar*>(QStringLiteral("previewToolBar")));
    box->addWidget(m_view, 1);

    // Wide enough for the whole toolbar, so no command hides behind its overflow
    // (the toolbar's own size hint leaves out what it would put there).
    auto* bar = findChild<QToolBar*>(QStringLiteral("previewToolBar"));
    // Estimate: two item margins and the handle, then each widget's width hint plus the item
    // spacing.
    int toolBarWidth = 2 * bar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar) +
                       bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
    for (QAction* action : bar->actions())
        if (QWidget* widget = bar->widgetForAction(action))
            toolBarWidth += widget->sizeHint().width() +
                            bar->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar);
    // At least 900 wide; for example a toolbar of 1100 gives 1116 × 1000.
    QSize size(std::max(900, toolBarWidth + 16), 1000);
    // Never taller or wider than the screen: on a small screen the window's
    // bottom edge and close box stay within reach.
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(size);
    // The pages are painted at once, not at the first show, so the page controls
    // are right from the start.
    m_view->updatePreview();
    // Fitted after updatePreview, so the fit uses the painted pages.
    m_view->fitInView();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Each command gets an object name for lookup by name, and its slot is any callable connected
    // to triggered.
    auto addCommand = [&](const QString& name, const QString& text, const QString& icon, auto slot) {
        QAction* action = bar->addAction(QIcon::fromTheme(icon), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    // Print and the exports run inside ui::runCommand, unlike paging and zoom, since beforeOutput
    // and the output calls can throw.
    addCommand(QStringLiteral("actPrint"), tr("Print..."), QStringLiteral("document-print"), [this] {
        ui::runCommand([this] { printWithDialog(); });
    })->setShortcut(QKeySequence::Print);
    m_exportAction =
        addCommand(QStringLiteral("actExportPdf"), tr("Export PDF..."), QStringLiteral("document-save-as"),
                   [this] { ui::runCommand([this] { exportPdfWithDialog(); }); });
    bar->addSeparator();
    addCommand(QStringLiteral("actFirstPage"), tr("First"), QStringLiteral("go-first"),
               [this] { showPage(1); });
    addCommand(QStringLiteral("actPreviousPage"), tr("Previous"), QStringLiteral("go-previous"),
               [this] { showPage(currentPage() - 1); });

    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    m_pageBox->setMinimum(1);
    // Without keyboard tracking, a typed number takes effect on Enter or focus loss, not at each
    // digit.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    bar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(bar);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCount"));
    m_pageCountLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_pageCountLabel);

    addCommand(QStringLiteral("actNextPage"), tr("Next"), QStringLiteral("go-next"),
               [this] { showPage(currentPage() + 1); });
    addCommand(QStringLiteral("actLastPage"), tr("Last"), QStringLiteral("go-last"),
               [this] { showPage(pageCount()); });
    bar->addSeparator();
    addCommand(QStringLiteral("actWholePage"), tr("Whole Page"), QStringLiteral("zoom-fit-best"),
               [this] { zoomWholePage(); });
    addCommand(QStringLiteral("actPageWidth"), tr("Page Width"), QStringLiteral("zoom-fit-width"),
               [this] { zoomPageWidth(); });

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomPercent"));
    for (int percent : kZoomPercents)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { zoomPercent(m_zoomBox->itemData(index).toInt()); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    addCommand(QStringLiteral("actClose"), tr("Close"), QStringLiteral("window-close"), [this] { close(); });
}

void PrintPreviewWindow::addToolBarChoice(const QString& caption, QWidget* control)
{
    auto* bar = findChild<QToolBar*>(QStringLiteral("previewToolBar"));
    // Close is the last action; the caption, its control and a separator go before it, so repeated
    // calls stack choices in call order.
    QAction* close = bar->actions().last();
    auto* label = new QLabel(caption, bar);
    label->setContentsMargins(6, 0, 6, 0);
    // The buddy lets a mnemonic in the caption move focus to the control.
    label->setBuddy(control);
    bar->insertWidget(close, label);
    bar->insertWidget(close, control);
    bar->insertSeparator(close);
}

void PrintPreviewWindow::regenerate()
{
    // Order matters: lay out first, then repaint, then update the controls, which read the new
    // page count.
    m_document->generate();
    m_view->updatePreview();
    updatePageControls();
}

void PrintPreviewWindow::paintForPreview(QPrinter* printer)
{
    // The preview shows the layout generated last; painting it never reads data again.
    ui::runCommand([&] { paintPages(*m_document, *printer, 0, m_document->pageCount() - 1); });
}

void PrintPreviewWindow::updatePageControls()
{
    // At least 1 keeps the spin box range valid for an empty document, while the label still shows
    // the real count, for example "of 0".
    const int count = std::max(1, pageCount());
    // Blocking signals keeps setValue from calling showPage back.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setMaximum(count);
    m_pageBox->setValue(std::clamp(currentPage(), 1, count));
    m_pageCountLabel->setText(tr("of %1").arg(pageCount()));
}

int PrintPreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

int PrintPreviewWindow::pageCount() const
{
    return m_document->pageCount();
}

void PrintPreviewWindow::showPage(int page)
{
    // Clamped to 1..count; for example Next on the last of 5 pages asks for 6 and stays at 5.
    m_view->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updatePageControls();
}

void PrintPreviewWindow::zoomWholePage()
{
    m_view->fitInView();
}

void PrintPreviewWindow::zoomPageWidth()
{
    m_view->fitToWidth();
}

void PrintPreviewWindow::zoomPercent(int percent)
{
    // The widget's zoom factor 1.0 shows the page at the screen's resolution, so
    // 100 % is the paper's real size on a correctly set-up screen.
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // For example 150 gives a factor of 1.5.
    m_view->setZoomFactor(percent / 100.0);
}

void PrintPreviewWindow::printWithDialog()
{
    // A separate printer, so the dialog's choices never change the preview's page setup.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_document->title());
    QPageLayout layout = m_document->pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    // The preset and allowed range is the whole document, 1 to its page count, and at least 1.
    printer.setFromTo(1, std::max(1, pageCount()));

    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (ui::messages().execModal(&dialog) != QDialog::Accepted)
        return;
    // Recorded only after the user confirmed and before printDocument generates again; if it
    // throws, nothing is printed.
    m_document->beforeOutput();
    printDocument(*m_document, printer);
    // The print generated the document again; the preview shows what was printed.
    m_view->updatePreview();
}

void PrintPreviewWindow::addArchivalExport(std::function<QByteArray()> make)
{
    m_makeArchival = std::move(make);
    auto* action =
        new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Export PDF/A-3..."), this);
    action->setObjectName(QStringLiteral("actExportPdfA"));
    action->setToolTip(tr("Write an archival PDF (PDF/A-3) with the document's data inside"));
    connect(action, &QAction::triggered, this,
            [this] { ui::runCommand([this] { exportArchivalPdfWithDialog(); }); });
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("previewToolBar"))) {
        const QList<QAction*> actions = bar->actions();
        const qsizetype at = actions.indexOf(m_exportAction);
        // Inserted right after Export PDF; when that is the last action, insertAction with nullptr
        // appends the new one.
        bar->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, action);
    }
}

void PrintPreviewWindow::exportArchivalPdfWithDialog()
{
    // Without a maker there is nothing to export, so a direct call does nothing.
    if (!m_makeArchival)
        return;
    QString path = ui::messages().saveFileName(this, tr("Export PDF/A-3"), tr("PDF files (*.pdf)"),
                                               m_document->suggestedFileName());
    if (path.isEmpty())
        return;
    // A name without the extension gets ".pdf"; one ending in ".PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // The maker generates the document again and returns the bytes, so the view is repainted from
    // that layout.
    writeFileWhole(path, m_makeArchival());
    m_view->updatePreview();
}

void PrintPreviewWindow::exportPdfWithDialog()
{
    QString path = ui::messages().saveFileName(this, tr("Export PDF"), tr("PDF files (*.pdf)"),
                                               m_document->suggestedFileName());
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // As with printing, the hand-out is recorded after the file is named and before exportPdf
    // generates and writes.
    m_document->beforeOutput();
    exportPdf(*m_document, path);
    m_view->updatePreview();
}

} // namespace report
