/*
 * Provides the shared frame for master-data lists: a white header strip with a picture and title,
 * tool buttons with theme icons, and a grid. The subclass constructor supplies the captions, then
 * calls setRecords to connect every button and a double click to the list's dataset. Each command
 * runs through ui::runCommand. Add and edit put the current row into insert or edit before calling
 * the subclass's showRecordDialog. Delete calls refuseDeletion and then asks for confirmation. On
 * the first show the window widens once to fit its columns, within the width of the screen.
 */
#include "masterdata/master_list_window.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/report/grid_report_link.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "ui_master_list_window.h"

#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QWidget* widget)
{
    // If the icon theme has no icon of this name, the style's standard pixmap is used, so every
    // button shows an icon.
    return QIcon::fromTheme(QString::fromLatin1(name), widget->style()->standardIcon(fallback));
}

// The picture of the header strip. Where the icon theme has no such icon the
// strip shows a badge with the title's first letter instead of a gap.
QPixmap headerPicture(const QIcon& icon, const QString& title, const QWidget* widget)
{
    // The size is in device-independent pixels. With a ratio of 2 the badge is an 80 by 80 pixmap
    // that is drawn at 40 by 40.
    const int size = 40;
    const qreal ratio = widget->devicePixelRatioF();
    if (!icon.isNull()) {
        const QPixmap picture = icon.pixmap(QSize(size, size), ratio);
        if (!picture.isNull())
            return picture;
    }
    QPixmap badge(QSize(size, size) * ratio);
    badge.setDevicePixelRatio(ratio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget->palette().color(QPalette::Active, QPalette::Highlight));
    // The inset is 2 pixels on each side, giving a 36 by 36 rounded square with corner radius 8 in
    // the palette's highlight colour.
    painter.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 8, 8);
    QFont font = widget->font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // This draws only the title's first character. An empty title produces a badge with no letter.
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, title.left(1));
    return badge;
}

} // namespace

MasterListWindow::MasterListWindow(const Captions& captions, QWidget* parent)
    : QDialog(parent), ui(new Ui::MasterListWindow)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    setWindowTitle(captions.window);
    // This is the starting size. widenToFitColumns may make it wider on the first show.
    resize(800, 600);

    QPalette white = ui->headerPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->headerPanel->setPalette(white);
    ui->headerImage->setPixmap(headerPicture(captions.headerIcon, captions.title, this));
    ui->titleLabel->setText(captions.title);
    QFont titleFont = ui->titleLabel->font();
    // The title is 1.8 times the inherited point size. For example, 9 pt becomes 16.2 pt bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    ui->titleLabel->setFont(titleFont);

    ui->addButton->setText(captions.addButton);
    ui->editButton->setText(captions.editButton);
    ui->deleteButton->setText(captions.deleteButton);
    ui->printButton->setText(captions.printButton);
    ui->addButton->setIcon(themeIcon("document-new", QStyle::SP_FileIcon, this));
    ui->editButton->setIcon(themeIcon("document-edit", QStyle::SP_FileDialogDetailedView, this));
    ui->deleteButton->setIcon(themeIcon("edit-delete", QStyle::SP_TrashIcon, this));
    ui->refreshButton->setIcon(themeIcon("view-refresh", QStyle::SP_BrowserReload, this));
    ui->searchButton->setIcon(themeIcon("edit-find", QStyle::SP_FileDialogContentsView, this));
    ui->printButton->setIcon(themeIcon("document-print", QStyle::SP_DialogSaveButton, this));

    // A read-only list: whole rows, a row indicator, rows the user may make taller.
    ui->grid->setRowIndicatorVisible(true);
    ui->grid->setRowsResizable(true);
}

MasterListWindow::~MasterListWindow()
{
    delete ui;
}

void MasterListWindow::setVisible(bool visible)
{
    // Before the window is shown (and centred): the first size is the one to fit.
    if (visible && !m_shownBefore) {
        // The flag is set before widening, so later hide and show cycles keep whatever size the
        // user chose.
        m_shownBefore = true;
        widenToFitColumns();
    }
    QDialog::setVisible(visible);
}

void MasterListWindow::widenToFitColumns()
{
    // Activating the layout first makes sure the header and viewport widths are measured from the
    // current layout.
    layout()->activate();
    const grid::GridTreeView* view = ui->grid->view();
    // For example, a header 900 pixels long in a viewport 760 wide leaves 140 pixels missing. If
    // the columns already fit, the window is left unchanged.
    const int missing = view->header()->length() - view->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen* shown = screen();
    // Without a screen, the room is the current width, so the qMin below keeps the window as it
    // is.
    const int room = shown ? shown->availableGeometry().width() : width();
    // The vertical scroll bar may yet take its place beside the rows.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Continuing the example: 800 + 140 + a 16-pixel scroll bar gives 956, which is capped at the
    // screen's available width.
    resize(qMin(room, width() + missing + bar), height());
}

grid::DataGrid* MasterListWindow::grid() const
{
    return ui->grid;
}

void MasterListWindow::setRecords(db::DataSet* records, const QString& noun, const QString& nameField,
                                  report::GridReportLink* printedList)
{
    m_records = records;
    m_noun = noun;
    m_nameField = nameField;
    m_printedList = printedList;
    // Every command runs inside ui::runCommand, so buttons and the double click all handle
    // commands the same way.
    auto bind = [this](QToolButton* button, void (MasterListWindow::*command)()) {
        connect(button, &QToolButton::clicked, this,
                [this, command] { ui::runCommand([this, command] { (this->*command)(); }); });
    };
    bind(ui->addButton, &MasterListWindow::addRecord);
    bind(ui->editButton, &MasterListWindow::editRecord);
    bind(ui->deleteButton, &MasterListWindow::deleteRecord);
    bind(ui->refreshButton, &MasterListWindow::refresh);
    bind(ui->searchButton, &MasterListWindow::search);
    bind(ui->printButton, &MasterListWindow::printList);
    connect(ui->grid, &grid::DataGrid::rowDoubleClicked, this,
            [this] { ui::runCommand([this] { editRecord(); }); });
}

// The default allows every deletion. Subclasses throw to refuse.
void MasterListWindow::refuseDeletion(const QString&)
{
}

void MasterListWindow::addRecord()
{
    // The insert comes before the dialog, because the dialog edits the dataset's current row.
    m_records->insert();
    showRecordDialog();
}

void MasterListWindow::editRecord()
{
    // A filter that lists no record leaves nothing to edit: the user is told so
    // rather than handed a new record unasked. An empty table starts a new one.
    if (grid()->showCurrentRowOrFirst())
        m_records->edit();
    else if (!m_records->isEmpty())
        throw db::DbError(QStringLiteral("No %1 is listed, so there is nothing to edit.").arg(m_noun));
    else
        m_records->insert();
    // Reached after either edit or insert. A thrown error skips the dialog.
    showRecordDialog();
}

void MasterListWindow::deleteRecord()
{
    // An empty table passes this check and goes on to the confirmation. A table whose rows are all
    // filtered out stops here.
    if (!grid()->showCurrentRowOrFirst() && !m_records->isEmpty())
        throw db::DbError(QStringLiteral("No %1 is listed, so there is nothing to delete.").arg(m_noun));
    const QString name = m_records->asString(m_nameField);
    // A record still in use is refused before the question; the deletion itself
    // counts again, in its own transaction.
    if (!m_records->isEmpty())
        refuseDeletion(name);
    // The record is deleted only if the user confirms.
    if (ui::messages().confirm(QStringLiteral("Do you want to delete %1 : %2?").arg(m_noun, name)))
        m_records->deleteRecord();
}

void MasterListWindow::refresh()
{
    m_records->refresh();
}

void MasterListWindow::search()
{
    grid()->showFilterDialog();
}

void MasterListWindow::printList()
{
    // The preview is parented to this window.
    m_printedList->preview(this);
}

void MasterListWindow::showCountUnder(const QString& fieldName)
{
    grid::SummaryItem count;
    count.fieldName = fieldName;
    count.kind = grid::SummaryKind::Count;
    // The grid's count text gets a prefix. For example, 42 rows shows "Count = 42".
    count.textHandler = [](const QString& text) { return QStringLiteral("Count = ") + text; };
    ui->grid->setSummaries(grid::SummaryPlace::Footer, {count});
}
