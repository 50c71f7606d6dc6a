#include "invoice/invoice_window.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/desk_coordination.h"
#include "data/tax_document_store.h"
#include "invoice/invoice_email.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_store.h"
#include "invoice/line_arithmetic.h"
#include "invoice/tax_document_commands.h"
#include "masterdata/customer_dialog.h"
#include "platform/db/connection.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/editors/data_aware_editor.h"
#include "platform/editors/db_date_edit.h"
#include "platform/editors/db_edit.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "printing/invoice_print_flow.h"
#include "ui_invoice_window.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

using editors::bindEditor;

namespace {

db::DataSet& invoiceRow(DataModule& data)
{
    return *data.invoices;
}

db::DataSet& lines(DataModule& data)
{
    return *data.invoiceLines;
}

// Moves a master table to the row with this key. The lookups store keys taken
// from these tables, so the key is found as it stands; a key that merely begins
// like another (CREDIT 3 and CREDIT 30) must not find that one.
bool findExact(db::DataSet& table, const QString& keyField, const QString& key)
{
    return !key.isEmpty() && table.locateKey(keyField, key);
}

// The columns of the line grid whose leaving recomputes a line being edited.
bool recomputesOnLeave(const QString& field)
{
    static const QStringList fields = {"item_qty", "item_price", "item_discountperunit", "item_vat"};
    return fields.contains(field, Qt::CaseInsensitive);
}

} // namespace

InvoiceWindow::InvoiceWindow(DataModule& data, QWidget* parent)
    : QDialog(parent), m_data(data), ui(new Ui::InvoiceWindow)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);

    setUpLook();
    bindHeader();
    setUpLineGrid();
    setUpCommands();
    setUpDocumentCommands();
    ui::runCommand([this] { setUpWindow(); });
}

void InvoiceWindow::setUpLook()
{
    QPalette white = ui->bannerPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->bannerPanel->setPalette(white);
    const QIcon bannerIcon =
        QIcon::fromTheme(QStringLiteral("x-office-document"), style()->standardIcon(QStyle::SP_FileIcon));
    ui->bannerImage->setPixmap(bannerIcon.pixmap(QSize(40, 40), devicePixelRatioF()));
    QFont titleFont = ui->titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    ui->titleLabel->setFont(titleFont);
    ui->saveInvoiceButton->setIcon(
        QIcon::fromTheme("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)));
    ui->printButton->setIcon(
        QIcon::fromTheme("document-print", style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    ui->refreshButton->setIcon(
        QIcon::fromTheme("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)));

    // The toolbar stays out of the Tab order, which begins at the invoice number;
    // its commands have keys of their own.
    for (QToolButton* tool : {ui->saveInvoiceButton, ui->printButton, ui->emailButton, ui->refreshButton})
        tool->setFocusPolicy(Qt::NoFocus);
    // Their Alt letters come from their captions; the usual keys are kept beside them
    // (a button's own shortcut would replace its Alt letter).
    const QList<QPair<QKeySequence::StandardKey, QToolButton*>> keys = {
        {QKeySequence::Save, ui->saveInvoiceButton},
        {QKeySequence::Print, ui->printButton},
        {QKeySequence::Refresh, ui->refreshButton},
    };
    for (const auto& [key, tool] : keys) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, tool, [tool] {
            if (tool->isEnabled())
                tool->click();
        });
    }
    ui->invoiceNo->setFocus();
}

void InvoiceWindow::bindHeader()
{
    db::DataSource* invoice = m_data.invoiceSource;
    bindEditor(this, "invoiceNo", invoice, "invoice_id");
    bindEditor(this, "invoiceIssuedate", invoice, "issue_date");
    bindEditor<editors::DBDateEdit>(this, "invoiceDuedate", invoice, "due_date")
        ->setDateCheck([this](const QDate& due) {
            const QString problem =
                invoice::dueDateProblem(invoiceRow(m_data).asDate("issue_date"), due,
                                        invoiceRow(m_data).field("due_date").displayFormat);
            if (!problem.isEmpty())
                throw db::DbError(problem);
        });
    bindEditor<editors::DBLookupComboBox>(this, "invoiceCustomer", invoice, "customer_id")
        ->setLookup(
            m_data.customerSource, "customer_id", "customer_name",
            {{QCoreApplication::translate("InvoiceWindow", "Customer ID"), "customer_id", 92},
             {QCoreApplication::translate("InvoiceWindow", "Custmer Name/Company"), "customer_name", 202}});
    bindEditor(this, "invoiceContactname", invoice, "contact_name")->setFieldReadOnly(true);
    bindEditor(this, "invoiceOrderno", invoice, "customer_order_no");
    bindEditor<editors::DBLookupComboBox>(this, "invoiceShipmethod", invoice, "method_shipping")
        ->setLookup(
            m_data.shippingMethodSource, "shipping_name", "shipping_name",
            {{QCoreApplication::translate("InvoiceWindow", "Shipping Method"), "shipping_name", 146}});
    bindEditor<editors::DBLookupComboBox>(this, "invoicePaymentterm", invoice, "method_payment")
        ->setLookup(m_data.paymentTermSource, "payment_name", "payment_name",
                    {{QCoreApplication::translate("InvoiceWindow", "Payment Term"), "payment_name", 156}});
    // Each total has room for the largest amount an invoice may come to, sign and all, in
    // the price mask: a figure on screen is never cut short.
    const QString widest = db::formatNumber(-kLargestAmount, g_settings.format_price);
    const std::pair<const char*, const char*> totals[] = {{"totalBeforeDiscount", "total_before_discount"},
                                                          {"totalDiscount", "total_discount"},
                                                          {"totalAfterDiscount", "total_after_discount"},
                                                          {"totalShipping", "total_shipping"},
                                                          {"totalTax", "total_tax"},
                                                          {"totalInvoice", "total_invoice"}};
    for (const auto& [editorName, column] : totals) {
        auto* editor =
            bindEditor<editors::DBEdit>(this, QLatin1String(editorName), invoice, QLatin1String(column));
        editor->setFieldReadOnly(true);
        const int frame = editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor);
        const QMargins text = editor->textMargins();
        editor->setMinimumWidth(qMax(editor->minimumWidth(), editor->fontMetrics().horizontalAdvance(widest) +
                                                                 2 * frame + text.left() + text.right() + 8));
    }
}

InvoiceWindow::~InvoiceWindow()
{
    try {
        releaseInvoice();
    } catch (const db::DbError&) {
        // The connection is gone; a mark left behind names this process, which ends.
    }
    delete ui;
}

grid::DataGrid* InvoiceWindow::lineGrid() const
{
    return ui->lineGrid;
}

void InvoiceWindow::setUpLineGrid()
{
    grid::DataGrid* grid = ui->lineGrid;
    grid->view()->setObjectName(QStringLiteral("lineGridView"));
    // The widths are proportions: the columns share the window's width, so that a
    // maximized editor on a small screen shows every column whole. Price and
    // Discount/Unit are wider than the name needs, so that their amounts and
    // caption are never cut at 1024 pixels.
    grid->setColumns({
        {QCoreApplication::translate("InvoiceWindow", "Product ID"), "item_id", 100, true,
         /*keepWhole=*/true},
        {QCoreApplication::translate("InvoiceWindow", "Product Name"), "item_name", 200},
        {QCoreApplication::translate("InvoiceWindow", "Qty"), "item_qty", 60},
        {QCoreApplication::translate("InvoiceWindow", "UOM"), "item_uom", 65},
        {QCoreApplication::translate("InvoiceWindow", "Price"), "item_price", 84},
        {QCoreApplication::translate("InvoiceWindow", "Discount/Unit"), "item_discountperunit", 96},
        {QCoreApplication::translate("InvoiceWindow", "Net Price"), "item_netprice", 84},
        {QCoreApplication::translate("InvoiceWindow", "Extended"), "item_extended", 84},
        {QCoreApplication::translate("InvoiceWindow", "Shipping"), "item_shipping", 72},
        {QCoreApplication::translate("InvoiceWindow", "VAT"), "item_vat", 37},
        {QCoreApplication::translate("InvoiceWindow", "VAT amt"), "item_vatamt", 76},
        {QCoreApplication::translate("InvoiceWindow", "Amount"), "item_total", 84},
    });
    grid->setColumnsStretched(true);
    grid->setRowIndicatorVisible(true);
    grid->setRowsResizable(true);
    // Lines change only through the buttons and the line dialog; the user does not
    // sort, filter or group them here.
    grid->view()->header()->setSectionsClickable(false);
    grid->view()->header()->setSortIndicatorShown(false);
    grid->view()->header()->setSectionsMovable(false);
    grid->setDataSource(m_data.invoiceLineSource);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuItem"));
    QAction* newItem = m_popupMenu->addAction(QCoreApplication::translate("InvoiceWindow", "New Item..."));
    newItem->setObjectName(QStringLiteral("newLineAction"));
    QAction* editItem = m_popupMenu->addAction(QCoreApplication::translate("InvoiceWindow", "Edit Item.."));
    editItem->setObjectName(QStringLiteral("editLineAction"));
    QAction* deleteItem =
        m_popupMenu->addAction(QCoreApplication::translate("InvoiceWindow", "Delete Item..."));
    deleteItem->setObjectName(QStringLiteral("deleteLineAction"));
    grid->setPopupMenu(m_popupMenu);
    connect(newItem, &QAction::triggered, this, [this] { ui::runCommand([this] { newLine(); }); });
    connect(editItem, &QAction::triggered, this, [this] { ui::runCommand([this] { editLine(); }); });
    connect(deleteItem, &QAction::triggered, this, [this] { ui::runCommand([this] { deleteLine(); }); });

    connect(grid->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, grid](const QModelIndex& current, const QModelIndex& previous) {
                if (!previous.isValid() || current.column() == previous.column())
                    return;
                if (previous.column() < 0 || previous.column() >= grid->model()->columnCount())
                    return;
                const QString field = grid->model()->visibleColumn(previous.column()).fieldName;
                ui::runCommand([this, field] { focusedFieldChanged(field); });
            });
}

void InvoiceWindow::setUpCommands()
{
    auto bind = [this](QAbstractButton* button, void (InvoiceWindow::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { ui::runCommand([this, handler] { (this->*handler)(); }); });
    };
    bind(ui->saveInvoiceButton, &InvoiceWindow::saveInvoice);
    bind(ui->printButton, &InvoiceWindow::printInvoice);
    bind(ui->emailButton, &InvoiceWindow::emailInvoice);
    bind(ui->refreshButton, &InvoiceWindow::refresh);
    bind(ui->newCustomerButton, &InvoiceWindow::newCustomer);
    bind(ui->newLineButton, &InvoiceWindow::newLine);
    bind(ui->editLineButton, &InvoiceWindow::editLine);
    bind(ui->deleteLineButton, &InvoiceWindow::deleteLine);
    connect(ui->lineGrid, &grid::DataGrid::rowDoubleClicked, this,
            [this] { ui::runCommand([this] { lineDoubleClicked(); }); });
    connect(ui->invoiceCustomer, &editors::DBLookupComboBox::committed, this,
            [this] { ui::runCommand([this] { customerChosen(); }); });
    connect(ui->invoicePaymentterm, &editors::DBLookupComboBox::committed, this,
            [this] { ui::runCommand([this] { paymentTermChosen(); }); });
}

// --- creation and size ----------------------------------------------------------

void InvoiceWindow::setUpWindow()
{
    // The lookups show what the database holds now: a customer added at another desk
    // is in the list. On a server those whose tables nobody wrote since are not read
    // again (one round trip asks for all five).
    db::TableDataSet::openCurrent(
        {m_data.customers, m_data.contacts, m_data.paymentTerms, m_data.shippingMethods, m_data.products});
    customerDiscount = 0;
    m_maximizePending = true;
}

void InvoiceWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitToScreen();
}

void InvoiceWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitToScreen();
    if (!m_claimed) {
        m_claimed = true;
        // The document is read once for its mark and its claim (on a server each read
        // is a round trip of opening the editor). A new invoice this desk numbered and
        // stored a moment ago is not read at all: it is a draft tax invoice, as every
        // stored row begins.
        const db::DataSet& invoice = invoiceRow(m_data);
        const bool justMade = invoice.state() == db::DataSetState::Insert && invoice.storedInsertRowId() >= 0;
        std::optional<data::StoredDocument> document;
        bool read = justMade;
        ui::runCommand([&] {
            if (!read) {
                document = readShownDocument();
                read = true;
            }
            showDocumentMark(document);
        });
        ui::runCommand([&] {
            if (!read)
                document = readShownDocument();
            claimInvoice(document);
        });
    }
}

std::optional<data::StoredDocument> InvoiceWindow::readShownDocument()
{
    db::DataSet& invoice = invoiceRow(m_data);
    if (invoice.isOpen() && (invoice.isEditing() || invoice.currentRow() >= 0)) {
        const QString stored = invoice::storedInvoiceNumber(invoice);
        if (!stored.isEmpty())
            return data::readDocument(*m_data.connection, stored);
    }
    return std::nullopt;
}

void InvoiceWindow::showDocumentMark()
{
    showDocumentMark(readShownDocument());
}

void InvoiceWindow::showDocumentMark(const std::optional<data::StoredDocument>& document)
{
    db::DataSet& invoice = invoiceRow(m_data);
    const data::DocumentType type = document ? document->standing.type : data::DocumentType::Invoice;
    const data::DocumentState state = document ? document->standing.state : data::DocumentState::Draft;
    const char* colour = state == data::DocumentState::Draft    ? "#5a5a5a"
                         : state == data::DocumentState::Issued ? "#1d6f1d"
                                                                : "#b00000";
    ui->documentMark->setText(data::stateName(state));
    ui->documentCommandsButton->setVisible(state == data::DocumentState::Issued);
    // A note is cancelled, never replaced nor noted itself.
    if (QMenu* menu = ui->documentCommandsButton->menu())
        for (QAction* action : menu->actions())
            action->setVisible(type == data::DocumentType::Invoice ||
                               action->objectName() == QLatin1String("cancelDocumentAction"));
    ui->documentMark->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 3px; font-weight: bold;")
            .arg(QLatin1String(colour)));
    const bool note = type != data::DocumentType::Invoice;
    ui->noteReferenceBox->setVisible(note);
    if (!note)
        return;
    ui->titleLabel->setText(data::typeName(type));
    if (state == data::DocumentState::Draft && !m_readOnly)
        setWindowTitle(QStringLiteral("%1 %2").arg(data::typeName(type), document->id));
    // A note stays with the customer of its invoice.
    ui->invoiceCustomer->setFieldReadOnly(true);
    ui->newCustomerButton->setEnabled(false);
    // The difference is the note's own value before VAT, as its lines come to now.
    const double difference =
        data::roundToSatang(invoice.asDouble("total_invoice") - invoice.asDouble("total_tax"));
    const double original = document->refOriginalValue;
    const double correct =
        type == data::DocumentType::CreditNote ? original - difference : original + difference;
    const QString& money = g_settings.format_price;
    ui->noteInvoice->setText(document->refInvoiceId);
    ui->noteInvoiceDate->setText(db::formatDate(document->refInvoiceDate, g_settings.format_date));
    ui->noteOriginalValue->setText(db::formatNumber(original, money));
    ui->noteCorrectValue->setText(db::formatNumber(data::roundToSatang(correct), money));
    ui->noteDifference->setText(db::formatNumber(difference, money));
    ui->noteVat->setText(db::formatNumber(invoice.asDouble("total_tax"), money));
    ui->noteReason->setText(document->noteReason);
}

// --- two desks, one invoice -----------------------------------------------------

void InvoiceWindow::claimInvoice()
{
    db::DataSet& invoice = invoiceRow(m_data);
    if (!invoice.isOpen() || m_data.connection->isReadOnly() ||
        (invoice.storedInsertRowId() < 0 && invoice.currentRowId() < 0)) {
        m_claimed = true;
        return;
    }
    claimInvoice(data::readDocument(*m_data.connection, invoice.asString("invoice_id")));
}

void InvoiceWindow::claimInvoice(const std::optional<data::StoredDocument>& document)
{
    m_claimed = true;
    db::DataSet& invoice = invoiceRow(m_data);
    // A file this desk cannot write is only read here anyway.
    if (!invoice.isOpen() || m_data.connection->isReadOnly())
        return;
    const qint64 rowId =
        invoice.storedInsertRowId() >= 0 ? invoice.storedInsertRowId() : invoice.currentRowId();
    if (rowId < 0)
        return;
    // An issued or cancelled document is shown, never changed: it says so and how to put it right.
    if (document && document->standing.state != data::DocumentState::Draft) {
        showReadOnly();
        showIssuedTitle(document->id);
        const QString text = data::refusalOf(data::DocumentAction::Edit, document->standing);
        QMetaObject::invokeMethod(
            this, [text] { ui::messages().warning(text); }, Qt::QueuedConnection);
        return;
    }
    const QString key = QString::number(rowId);
    const std::optional<data::DeskIdentity> holder =
        m_data.desks().claimRecord(*m_data.connection, QStringLiteral("tinvoice_master"), key);
    if (!holder) {
        m_claimedKey = key;
        return;
    }
    showReadOnly();
    // Said once the editor is on screen, so that the user sees what opened read-only.
    const QString text = data::invoiceOpenElsewhereText(invoice.asString("invoice_id"), *holder);
    QMetaObject::invokeMethod(
        this, [text] { ui::messages().warning(text); }, Qt::QueuedConnection);
}

void InvoiceWindow::showIssuedTitle(const QString& documentId)
{
    const std::optional<data::StoredDocument> document = data::readDocument(*m_data.connection, documentId);
    if (!document || document->standing.state == data::DocumentState::Draft)
        return;
    setWindowTitle(tr("%1 %2 (%3, read-only)")
                       .arg(data::typeName(document->standing.type), document->id,
                            data::stateName(document->standing.state).toLower()));
}

void InvoiceWindow::setUpDocumentCommands()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("documentCommandsMenu"));
    const std::pair<const char*, QString> items[] = {
        {"cancelDocumentAction", QCoreApplication::translate("MainWindow", "Cancel Invoice...")},
        {"cancelAndReplaceAction", QCoreApplication::translate("MainWindow", "Cancel and Replace...")},
        {"newCreditNoteAction", QCoreApplication::translate("MainWindow", "New Credit Note...")},
        {"newDebitNoteAction", QCoreApplication::translate("MainWindow", "New Debit Note...")},
    };
    void (InvoiceWindow::*const handlers[])() = {&InvoiceWindow::cancelDocument,
                                                 &InvoiceWindow::cancelAndReplace,
                                                 &InvoiceWindow::newCreditNote, &InvoiceWindow::newDebitNote};
    for (int i = 0; i < 4; ++i) {
        QAction* action = menu->addAction(items[i].second);
        action->setObjectName(QLatin1String(items[i].first));
        const auto handler = handlers[i];
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::runCommand([this, handler] { (this->*handler)(); }); });
    }
    ui->documentCommandsButton->setMenu(menu);
    ui->documentCommandsButton->setIcon(
        QIcon::fromTheme("edit-clear", style()->standardIcon(QStyle::SP_DialogCancelButton)));
    ui->documentCommandsButton->setFocusPolicy(Qt::NoFocus);
    ui->documentCommandsButton->setVisible(false);
}

namespace {

QString storedNumberOf(db::DataSet& invoice)
{
    if (!invoice.isOpen() || (!invoice.isEditing() && invoice.currentRow() < 0))
        return {};
    return invoice::storedInvoiceNumber(invoice);
}

} // namespace

void InvoiceWindow::cancelDocument()
{
    const QString number = storedNumberOf(invoiceRow(m_data));
    if (number.isEmpty() || !invoice::cancelIssuedDocument(m_data, number, this))
        return;
    showDocumentMark();
    showIssuedTitle(number);
}

void InvoiceWindow::cancelAndReplace()
{
    const QString number = storedNumberOf(invoiceRow(m_data));
    if (!number.isEmpty())
        openNextAndClose(invoice::cancelAndReplaceInvoice(m_data, number, this));
}

void InvoiceWindow::newCreditNote()
{
    const QString number = storedNumberOf(invoiceRow(m_data));
    if (!number.isEmpty())
        openNextAndClose(invoice::newNoteAgainst(m_data, data::DocumentType::CreditNote, number, this));
}

void InvoiceWindow::newDebitNote()
{
    const QString number = storedNumberOf(invoiceRow(m_data));
    if (!number.isEmpty())
        openNextAndClose(invoice::newNoteAgainst(m_data, data::DocumentType::DebitNote, number, this));
}

void InvoiceWindow::openNextAndClose(const QString& number)
{
    if (number.isEmpty())
        return;
    // The editor shows one document: the new one opens once this one has closed.
    m_openNext = number;
    accept();
}

void InvoiceWindow::showReadOnly()
{
    m_readOnly = true;
    setWindowTitle(QCoreApplication::translate("InvoiceWindow", "Invoice (read-only)"));
    for (QWidget* child : findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<editors::DataAwareEditor*>(child))
            editor->setFieldReadOnly(true);
    for (QWidget* command :
         std::initializer_list<QWidget*>{ui->saveInvoiceButton, ui->newCustomerButton, ui->newLineButton,
                                         ui->editLineButton, ui->deleteLineButton})
        command->setEnabled(false);
    for (QAction* action : m_popupMenu->actions())
        action->setEnabled(false);
}

void InvoiceWindow::releaseInvoice()
{
    if (m_claimedKey.isEmpty())
        return;
    const QString key = m_claimedKey;
    m_claimedKey.clear();
    if (m_data.connection->isOpen())
        m_data.desks().releaseRecord(*m_data.connection, QStringLiteral("tinvoice_master"), key);
}

void InvoiceWindow::fitToScreen()
{
    if (m_maximizePending && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        m_maximizePending = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// --- the header -------------------------------------------------------------------

void InvoiceWindow::setDueDateFromPaymentTerm()
{
    db::DataSet& invoice = invoiceRow(m_data);
    // No term named (or one no longer in the list): the due date stays as it is
    // rather than take another term's days.
    if (!findExact(*m_data.paymentTerms, "payment_name", invoice.asString("method_payment")))
        return;
    const int days = m_data.paymentTerms->asInteger("payment_day");
    const QDate issued = invoice.asDate("issue_date");
    if (!issued.isValid())
        return;
    invoice.setValue("due_date", days > 0 ? issued.addDays(days) : issued);
}

void InvoiceWindow::customerChosen()
{
    db::DataSet& invoice = invoiceRow(m_data);
    if (!invoice.isEditing())
        return;
    db::DataSet& customers = *m_data.customers;
    if (!findExact(customers, "customer_id", invoice.asString("customer_id")))
        return;
    invoice.setValue("contact_name", customers.value("customer_person"));
    invoice.setValue("method_payment", customers.value("customer_payment"));
    setDueDateFromPaymentTerm();
}

void InvoiceWindow::paymentTermChosen()
{
    if (invoiceRow(m_data).isEditing())
        setDueDateFromPaymentTerm();
}

void InvoiceWindow::newCustomer()
{
    if (m_readOnly)
        return;
    m_data.customers->insert();
    CustomerDialog dialog(m_data, this);
    // A customer made here is the invoice's customer, as if chosen in the list; an
    // abandoned entry leaves the invoice's customer as it was.
    if (ui::messages().execModal(&dialog) != QDialog::Accepted)
        return;
    db::DataSet& invoice = invoiceRow(m_data);
    if (!invoice.isEditing())
        invoice.edit();
    invoice.setValue("customer_id", m_data.customers->value("customer_id"));
    customerChosen();
}

// --- the lines --------------------------------------------------------------------

void InvoiceWindow::takeCustomerDiscount()
{
    // An invoice without a customer, or with one no longer stored, has no customer
    // discount: another customer's must not apply.
    db::DataSet& customers = *m_data.customers;
    customerDiscount = findExact(customers, "customer_id", invoiceRow(m_data).asString("customer_id"))
                           ? customers.asInteger("customer_discount")
                           : 0;
}

void InvoiceWindow::showLineDialog()
{
    InvoiceLineDialog dialog(m_data, this);
    dialog.setCustomerDiscount(customerDiscount);
    ui::messages().execModal(&dialog);
    showDocumentMark();
}

void InvoiceWindow::newLine()
{
    if (m_readOnly)
        return;
    if (!editors::commitEditors(this))
        return;
    takeCustomerDiscount();
    lines(m_data).insert();
    showLineDialog();
}

void InvoiceWindow::editLine()
{
    if (m_readOnly)
        return;
    if (!editors::commitEditors(this))
        return;
    takeCustomerDiscount();
    lines(m_data).edit();
    showLineDialog();
}

void InvoiceWindow::lineDoubleClicked()
{
    if (m_readOnly)
        return;
    if (!editors::commitEditors(this))
        return;
    lines(m_data).edit();
    showLineDialog();
}

void InvoiceWindow::deleteLine()
{
    if (m_readOnly)
        return;
    if (!editors::commitEditors(this))
        return;
    const QString item = lines(m_data).isOpen() ? lines(m_data).asString("item_id") : QString();
    if (!ui::messages().confirm(
            QCoreApplication::translate("InvoiceWindow", "Do you want to delete item : %1?").arg(item)))
        return;
    invoice::deleteInvoiceLine(m_data);
    showDocumentMark();
}

void InvoiceWindow::focusedFieldChanged(const QString& previousField)
{
    if (!recomputesOnLeave(previousField) || !lines(m_data).isEditing())
        return;
    invoice::storeRecomputedLine(m_data);
}

// --- the toolbar ------------------------------------------------------------------

void InvoiceWindow::saveInvoice()
{
    if (m_readOnly)
        return;
    if (!editors::commitEditors(this))
        return;
    checkDates();
    invoice::storeInvoice(m_data);
}

void InvoiceWindow::checkDates()
{
    // An issue date moved past the due date is said on saving, with the due date
    // ready to be typed over.
    try {
        invoice::checkInvoiceDates(invoiceRow(m_data));
    } catch (const db::DbError&) {
        ui->invoiceDuedate->setFocus(Qt::OtherFocusReason);
        ui->invoiceDuedate->selectAll();
        throw;
    }
}

void InvoiceWindow::refresh()
{
    // What is being typed counts as a change: the question below must know of it.
    if (!editors::commitEditors(this))
        return;
    db::DataSet& invoice = invoiceRow(m_data);
    if (invoice.state() == db::DataSetState::Insert) {
        // A new invoice not yet stored has nothing to read back but its lines.
        lines(m_data).refresh();
        return;
    }
    if (invoice.isEditing()) {
        if (!ui::messages().confirm(QCoreApplication::translate(
                "InvoiceWindow", "Discard the changes to this invoice and read it again from the database?")))
            return;
        invoice.cancel();
    }
    invoice.refresh();
}

void InvoiceWindow::printInvoice()
{
    // The invoice as it stands in the editor, unsaved header changes included, and
    // the text being typed in the focused field too (the toolbar takes no focus, so
    // the field is never left); the preview does not block, and nothing is stored.
    if (!m_readOnly && !editors::commitEditors(this))
        return;
    printing::printCurrentInvoice(m_data, this);
}

void InvoiceWindow::emailInvoice()
{
    // What is sent is the invoice as stored: the XML inside the PDF and the
    // e-mail are read from the database, so unsaved changes must be saved first.
    if (!m_readOnly && !editors::commitEditors(this))
        return;
    db::DataSet& invoice = *m_data.invoices;
    if (invoice.isEditing())
        throw db::DbError(tr("Save the invoice first: the invoice e-mailed is the one stored."));
    if (!invoice.isOpen() || invoice.currentRow() < 0)
        return;
    invoice::EmailInvoice(m_data, invoice.asString("invoice_id"), this);
}

// --- closing ------------------------------------------------------------------------

void InvoiceWindow::done(int result)
{
    bool close = true;
    ui::runCommand([&] {
        db::DataSet& invoice = invoiceRow(m_data);
        if (m_readOnly || !invoice.isOpen() || !invoice.isEditing())
            return;
        switch (ui::messages().ask(
            QCoreApplication::translate("InvoiceWindow", "Do you want to save this invoice?"))) {
        case ui::Answer::Cancel:
            // Escape or the question's close box: back to the editor, nothing lost.
            close = false;
            return;
        case ui::Answer::Yes:
            // A failure to store keeps the editor open with everything as typed.
            close = false;
            if (!editors::commitEditors(this))
                return;
            checkDates();
            invoice::storeInvoice(m_data);
            close = true;
            return;
        case ui::Answer::No:
            // No drops the header's pending changes; a new invoice never stored is gone.
            invoice.cancel();
            return;
        }
    });
    if (!close)
        return;
    // The invoice is free for the other desks once this editor is done with it.
    ui::runCommand([this] { releaseInvoice(); });
    QDialog::done(result);
}
