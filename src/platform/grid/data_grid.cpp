/*
 * Combines a GridModel, a GridTreeView, a footer, a filter bar, a navigator and a ColumnFitter
 * into one grid widget, and keeps the view's focused row and the bound dataset's current row in
 * step in both directions. The m_syncing flag stops each side from echoing the other's move back.
 * With a grouped source there is no dataset, and the focus is remembered as a group key plus a
 * line. After every model reset, afterModelReset remeasures the columns, reopens the groups noted
 * as expanded and puts the focus back. Sorting by header click, filtering through a dialog,
 * summaries and file export go through the model and through writeTable.
 */
#include "platform/grid/data_grid.h"
#include "platform/grid/filter_bar.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/column_fitter.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/row_indicator.h"
#include "platform/grid/whole_value_widths.h"
#include "platform/ui/message_service.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace grid {

// The fitter's QObject parent is the view, because ColumnFitter passes view to QObject, so the
// view owns it. The fitter also watches the view's viewport for resizes.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridTreeView(this)),
      m_footer(new FooterBar(m_view, this)), m_navigator(new NavigatorBar(this)),
      m_fitter(new ColumnFitter(m_view)), m_filterBar(new FilterBar(this))
{
    // An edit typed into a cell is a user command: a failure is shown and the program goes on.
    m_model->setCommandRunner(ui::runCommand);
    // The model must be set first: selectionModel(), which is connected below, exists only once
    // the view has a model.
    m_view->setModel(m_model);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setSortIndicatorShown(true);
    // A sort indicator at section -1 shows no arrow until updateSortIndicator runs after a reset.
    m_view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_footer->hide();
    m_navigator->hide();
    // A navigator button acts on the value still being typed in a cell, because the open editor is
    // committed before the command runs.
    m_navigator->beforeCommand = [this] { m_view->commitOpenEditor(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_navigator);

    // Both filter bar requests go through ui::runCommand, just as cell edits do.
    connect(m_filterBar, &FilterBar::editRequested, this,
            [this] { ui::runCommand([this] { showFilterDialog(); }); });
    connect(m_filterBar, &FilterBar::clearRequested, this,
            [this] { ui::runCommand([this] { clearFilter(); }); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterModelReset);
    // Numbers, dates and ids are never cut short: their columns follow their values.
    m_fitter->setMinimumWidthSource([this] { return wholeValueWidths(*m_view); });
    // Row insertions, removals and value changes all ask for a new measure; contentChanged folds a
    // burst of them into one queued fit.
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, changed, m_fitter, &ColumnFitter::contentChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, m_fitter, &ColumnFitter::contentChanged);
    // afterModelReset sets m_summariesFollowReset after it has already remeasured. std::exchange
    // clears the flag, so only the first summariesChanged after a reset is skipped.
    connect(m_model, &GridModel::summariesChanged, this, [this] {
        // The sums that come with a reset were measured with it.
        if (std::exchange(m_summariesFollowReset, false))
            return;
        m_fitter->contentChanged();
    });
    // The footer repaints on every change of the sums, including the one that follows a reset.
    connect(m_model, &GridModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only data rows emit; double-clicking a group, footer or new-item row does nothing.
        if (m_model->rowKind(index) == GridModel::RowKind::Data)
            emit rowDoubleClicked(m_model->dataSetRow(index));
    });
    // Groups are noted by key, not by index, so afterModelReset can reopen the same groups even
    // when a reset puts them in other positions.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Always expanded, every group is: Expand All over a hundred thousand
        // groups need not note each one.
        if (!m_alwaysExpanded)
            m_expandedKeys.insert(m_model->groupKey(m_model->groupOf(index)));
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // In always-expanded mode a collapse is undone at once and nothing is noted.
        if (m_alwaysExpanded) {
            m_view->expand(index);
            return;
        }
        m_expandedKeys.remove(m_model->groupKey(m_model->groupOf(index)));
        // A focused line that disappears hands the focus to its group row.
        if (m_view->currentIndex().parent() == index) {
            // A grouped source has no dataset to follow, so its group row is focused directly.
            // Otherwise focusCurrentDataSetRow finds the line hidden and moves the focus to the
            // group row itself.
            if (m_model->groupedSource())
                m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
            else
                focusCurrentDataSetRow();
        }
    });
    // Enter in a cell stores the row it belongs to, new or edited.
    connect(m_view, &GridTreeView::rowSubmitted, this, [this] {
        // Enter stores only when the dataset is editing; otherwise it does nothing.
        db::DataSet* ds = dataSet();
        if (ds && ds->isEditing())
            ui::runCommand([ds] { ds->post(); });
    });
    connect(m_view, &GridTreeView::rowCancelled, this, [this] {
        if (db::DataSet* ds = dataSet())
            ui::runCommand([ds] { ds->cancel(); });
    });
    // After the Insert button, an editor opens in the new-item row.
    connect(m_navigator, &NavigatorBar::commandDone, this, [this](NavigatorBar::Button button) {
        if (button == NavigatorBar::Insert)
            startInsertEditing();
    });
    m_exportAction = new QAction(tr("Export..."), this);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(m_exportAction, &QAction::triggered, this, [this] { exportToFile(); });
    m_ownPopup = new QMenu(this);
    m_ownPopup->setObjectName(QStringLiteral("gridPopupMenu"));
    m_ownPopup->addAction(m_exportAction);
    // m_popup starts as the grid's own menu; setPopupMenu may replace it.
    m_popup = m_ownPopup;
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popup)
            m_popup->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

DataGrid::~DataGrid() = default;

// --- binding and columns -------------------------------------------------------

void DataGrid::setDataSource(db::DataSource* source)
{
    // The model gets the source first. Because setDataSet compares before calling the model again,
    // the model is not given the same dataset twice.
    m_model->setDataSource(source);
    setDataSet(source ? source->dataSet() : nullptr);
}

void DataGrid::setDataSet(db::DataSet* dataSet)
{
    // The old dataset's connections are dropped first, so it can no longer move this grid's focus.
    for (const QMetaObject::Connection& c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    if (m_model->dataSet() != dataSet)
        m_model->setDataSet(dataSet);
    m_navigator->setDataSet(dataSet);
    if (dataSet) {
        // The dataset's moves are skipped while the grid itself is moving it (m_syncing) or while
        // the model is changing rows, which end in afterModelReset refocusing anyway.
        auto follow = [this] {
            if (!m_syncing && !m_model->isChangingRows())
                focusCurrentDataSetRow();
            // The indicator shows the state, also where no row repaints for it.
            m_view->rowIndicator()->update();
        };
        m_dataSetConnections = {
            connect(dataSet, &db::DataSet::currentRowChanged, this, follow),
            connect(dataSet, &db::DataSet::stateChanged, this, follow),
        };
    }
    // The focus is aligned at once. With a null dataset, focusCurrentDataSetRow returns without
    // touching anything.
    focusCurrentDataSetRow();
}

void DataGrid::setGroupedSource(db::GroupedSource* source)
{
    // A grouped source replaces any dataset. Clearing m_sourceFocus makes the next
    // restoreSourceFocus start at group 0.
    setDataSet(nullptr);
    m_sourceFocus = {};
    m_model->setGroupedSource(source);
    // Lines read while painting may be wider than those measured: measured after the paint.
    if (source)
        connect(source, &db::GroupedSource::rowsRead, m_fitter, &ColumnFitter::contentChanged,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

db::DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    // Only visible columns get a width, one per view section, because the fitter fits only when
    // its weight count equals the header's section count.
    QVector<int> widths;
    for (const GridColumn& c : columns)
        if (c.visible)
            widths.append(c.width);
    m_fitter->setWidths(widths);
}

QList<GridColumn> DataGrid::columns() const
{
    return m_model->columns();
}

void DataGrid::setColumnsStretched(bool on)
{
    m_fitter->setStretched(on);
}

void DataGrid::setRowHeight(int pixels)
{
    m_view->setRowHeight(pixels);
}

int DataGrid::rowHeight() const
{
    return m_view->rowHeight();
}

void DataGrid::setRowIndicatorVisible(bool on)
{
    m_view->setRowIndicatorVisible(on);
}

bool DataGrid::isRowIndicatorVisible() const
{
    return m_view->isRowIndicatorVisible();
}

void DataGrid::setRowsResizable(bool on)
{
    m_view->rowIndicator()->setRowsResizable(on);
}

bool DataGrid::rowsResizable() const
{
    return m_view->rowIndicator()->rowsResizable();
}

RowIndicator* DataGrid::rowIndicator() const
{
    return m_view->rowIndicator();
}

// --- sorting and grouping ------------------------------------------------------

void DataGrid::setSortColumn(const QString& fieldName, Qt::SortOrder order)
{
    // An open editor is committed before sorting, so its value is stored before the rows move.
    m_view->commitOpenEditor();
    m_model->setSortField(fieldName, order);
}

void DataGrid::onHeaderClicked(int section)
{
    if (section < 0 || section >= m_model->columnCount())
        return;
    const QString field = m_model->visibleColumn(section).fieldName;
    // Clicking the ascending sort column turns it descending; any other click sorts ascending. On
    // "Name": first click ascending, second descending, third ascending again.
    const bool flip = m_model->sortField().compare(field, Qt::CaseInsensitive) == 0 &&
                      m_model->sortOrder() == Qt::AscendingOrder;
    setSortColumn(field, flip ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::updateSortIndicator()
{
    // Runs after each reset, so the arrow follows the model's sort field even when it was set in
    // code.
    const int column = m_model->columnOfField(m_model->sortField());
    m_view->header()->setSortIndicator(column, m_model->sortOrder());
}

void DataGrid::setGroupColumn(const QString& fieldName)
{
    m_model->setGroupField(fieldName);
    // Rows can be expanded only while a group field is set.
    m_view->setItemsExpandable(!fieldName.isEmpty());
}

int DataGrid::groupCount() const
{
    return m_model->groupCount();
}

bool DataGrid::isGroupExpanded(int group) const
{
    return m_view->isExpanded(m_model->groupIndex(group));
}

void DataGrid::setGroupExpanded(int group, bool expanded)
{
    m_view->setExpanded(m_model->groupIndex(group), expanded);
}

void DataGrid::setAlwaysExpanded(bool on)
{
    // Turning the mode off while it was already off changes nothing. Turning it on expands every
    // group without noting their keys.
    const bool wasOn = std::exchange(m_alwaysExpanded, on);
    if (on) {
        m_view->expandAll();
        return;
    }
    // Every group stays expanded as it was; noted now, they stay so over a reset.
    if (wasOn)
        for (int g = 0; g < m_model->groupCount(); ++g)
            m_expandedKeys.insert(m_model->groupKey(g));
}

void DataGrid::collapseAll()
{
    // Always-expanded mode is left first; otherwise the collapsed handler would reopen each group.
    m_alwaysExpanded = false;
    m_expandedKeys.clear();
    m_view->collapseAll();
    // A focused line that is now hidden gives the focus to its group row.
    focusCurrentDataSetRow();
}

// --- summaries -----------------------------------------------------------------

void DataGrid::setSummaries(SummaryPlace place, const QList<SummaryItem>& items)
{
    m_model->setSummaries(place, items);
    // Only footer summaries decide whether the footer bar is shown.
    if (place == SummaryPlace::Footer)
        m_footer->setVisible(!items.isEmpty());
}

QList<SummaryItem> DataGrid::summaries(SummaryPlace place) const
{
    return m_model->summaries(place);
}

void DataGrid::setSummaryDisplayFormat(SummaryPlace place, int item, const QString& mask)
{
    m_model->setSummaryDisplayFormat(place, item, mask);
    // A new mask changes only how the sums are written, so a repaint is enough.
    m_view->viewport()->update();
}

QString DataGrid::summaryText(SummaryPlace place, int item, int group) const
{
    return m_model->summaryText(place, item, group);
}

double DataGrid::summaryValue(SummaryPlace place, int item, int group) const
{
    return m_model->summaryValue(place, item, group);
}

// --- filter --------------------------------------------------------------------

void DataGrid::setFilter(const FilterCriteria& criteria)
{
    m_view->commitOpenEditor();
    m_model->setFilter(criteria);
    updateFilterBar();
    showCurrentRowOrFirst();
}

bool DataGrid::showCurrentRowOrFirst()
{
    db::DataSet* ds = dataSet();
    // Returns false when there is no dataset or no row passes the filter.
    if (!ds || m_model->shownRowCount() == 0)
        return false;
    // A row being edited or inserted stays where it is: moving would store it.
    if (ds->isEditing() || m_model->indexOfDataSetRow(ds->currentRow()).isValid())
        return true;
    // The current row was filtered out, so the first shown row in display order becomes current.
    ds->setCurrentRow(m_model->layout().order.first());
    return true;
}

FilterCriteria DataGrid::filter() const
{
    return m_model->filter();
}

void DataGrid::clearFilter()
{
    setFilter({});
}

void DataGrid::showFilterDialog()
{
    FilterDialog dialog(m_model->columns(), this);
    dialog.setCriteria(filter());
    // With no filter yet, the dialog opens with one empty condition to fill in.
    if (dialog.conditionCount() == 0)
        dialog.addCondition();
    // The filter changes only on Accept; Cancel leaves it as it was.
    if (ui::messages().execModal(&dialog) == QDialog::Accepted)
        setFilter(dialog.criteria());
}

void DataGrid::updateFilterBar()
{
    const FilterCriteria& criteria = m_model->filter();
    m_filterBar->showFilter(criteria.isEmpty() ? QString() : describeFilter(criteria, m_model->columns()));
}

// --- editing -------------------------------------------------------------------

void DataGrid::setEditable(bool on)
{
    m_model->setEditable(on);
    m_view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}

bool DataGrid::isEditable() const
{
    return m_model->isEditable();
}

void DataGrid::setNewItemRowVisible(bool on)
{
    m_model->setNewItemRowVisible(on);
}

void DataGrid::setNavigatorVisible(bool on)
{
    m_navigator->setVisible(on);
}

void DataGrid::startInsertEditing()
{
    const db::DataSet* ds = dataSet();
    // Acts only on the Insert state with a new-item row shown. The editor opens in the first
    // editable column; if no column is editable, nothing happens.
    if (!ds || ds->state() != db::DataSetState::Insert || !m_model->isNewItemRowVisible())
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex cell = m_model->newItemIndex(c);
        if (m_model->flags(cell) & Qt::ItemIsEditable) {
            m_view->setCurrentIndex(cell);
            m_view->edit(cell);
            return;
        }
    }
}

// --- the focused row and the dataset's current row ------------------------------

void DataGrid::setPopupMenu(QMenu* menu)
{
    m_popup = menu ? menu : m_ownPopup;
    // The export action is added once to a caller's menu, even over repeated calls. A null menu
    // brings back the grid's own menu.
    if (menu && !menu->actions().contains(m_exportAction)) {
        menu->addSeparator();
        menu->addAction(m_exportAction);
    }
}

bool DataGrid::exportToFile()
{
    QString path = ui::messages().saveFileName(
        this, tr("Export"), tr("Excel workbook (*.xlsx);;CSV file, UTF-8 (*.csv)"), m_exportName + ".xlsx");
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return false;
    // A name typed without an ending becomes a workbook; another ending is
    // refused by the export with the reason.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");

    ExportTable table = exportTableOf(*this);
    table.heading = m_exportHeading;
    QProgressDialog progress(tr("Exporting %1...").arg(QFileInfo(path).fileName()), tr("Cancel"), 0, 1000,
                             this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(tr("Export"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400); // shown only when the export takes a while
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto report = [&progress](qint64 done, qint64 total) {
        // Progress is scaled to 0..1000: 3 of 7 done gives 3000/7 = 428, and a total of 0 gives 0.
        // processEvents keeps Cancel responsive; returning false asks the writer to stop.
        progress.setValue(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    bool written = false;
    try {
        // Only a Written outcome returns true, so a cancelled export returns false. Write and
        // database errors close the dialog and are shown to the user.
        written = writeTable(table, path, report) == ExportOutcome::Written;
    } catch (const ExportError& e) {
        progress.close();
        ui::messages().error(e.text());
        return false;
    } catch (const db::DbError& e) {
        progress.close();
        ui::messages().error(e.text());
        return false;
    }
    return written;
}

int DataGrid::focusedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    // A data row gives its dataset row, a group row gives its group's first dataset row, and any
    // other row gives -1.
    switch (m_model->rowKind(current)) {
    case GridModel::RowKind::Data:
        return m_model->dataSetRow(current);
    case GridModel::RowKind::Group:
        return m_model->firstDataSetRowOfGroup(m_model->groupOf(current));
    default:
        return -1;
    }
}

QVariant DataGrid::focusedValue(const QString& fieldName) const
{
    const int row = focusedRow();
    return row < 0 ? QVariant() : m_model->lineValue(row, fieldName);
}

bool DataGrid::focusGroup(const QString& value, int line)
{
    int group = -1;
    // A grouped source is asked only when it is open and the grid is grouped. Otherwise the group
    // keys are scanned in order with db::sameKey.
    if (db::GroupedSource* source = m_model->groupedSource())
        group = source->isOpen() && m_model->isGrouped() ? source->findGroup(value) : -1;
    else
        for (int g = 0; g < m_model->groupCount() && group < 0; ++g)
            if (db::sameKey(m_model->groupKey(g), value))
                group = g;
    if (group < 0)
        return false;
    QModelIndex target = m_model->groupIndex(group);
    // The line is used only when the group is expanded and the line is in range; otherwise the
    // group row is the target.
    if (line >= 0 && m_view->isExpanded(target) && line < m_model->rowCount(target))
        target = m_model->index(line, 0, target);
    // With a dataset, moving its current row is enough: the dataset's currentRowChanged moves the
    // focus. A group row target has no dataset row of its own, so the group's first row is used.
    if (db::DataSet* ds = dataSet()) {
        const int row = m_model->dataSetRow(target) >= 0 ? m_model->dataSetRow(target)
                                                         : m_model->firstDataSetRowOfGroup(group);
        ds->setCurrentRow(row);
        return true;
    }
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    m_view->scrollTo(target);
    return true;
}

void DataGrid::rememberSourceFocus(const QModelIndex& current)
{
    const int group = m_model->groupOf(current);
    if (group < 0)
        return;
    // The key finds the group again after a reset; the index is the fallback position when the key
    // has gone.
    m_sourceFocus.group = m_model->groupKey(group);
    m_sourceFocus.groupIndex = group;
    // A focused group row keeps line -1, so no line is restored.
    m_sourceFocus.line = m_model->rowKind(current) == GridModel::RowKind::Data ? current.row() : -1;
}

void DataGrid::restoreSourceFocus()
{
    const int groups = m_model->groupCount();
    // With no groups left, the selection and the remembered focus are cleared and -1 is reported.
    if (groups == 0) {
        m_view->selectionModel()->clear();
        m_sourceFocus = {};
        emit focusedRowChanged(-1);
        return;
    }
    // The same group and line; a group that has gone hands the focus to the one
    // now in its place.
    int group = 0;
    int line = -1;
    if (m_sourceFocus.groupIndex >= 0) {
        // This is reached only when m_sourceFocus was remembered, which happens only with a
        // grouped source. A vanished group 5 among 3 groups bounds to group 2, and its line is not
        // kept.
        group = m_model->groupedSource()->findGroup(m_sourceFocus.group);
        if (group >= 0)
            line = m_sourceFocus.line;
        else
            group = qBound(0, m_sourceFocus.groupIndex, groups - 1);
    }
    QModelIndex target = m_model->groupIndex(group);
    if (line >= 0 && m_view->isExpanded(target))
        target = m_model->index(qMin(line, m_model->rowCount(target) - 1), 0, target);
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    m_view->scrollTo(target);
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current)
{
    // A grouped source has no dataset to move; the focus is only remembered and reported.
    if (m_model->groupedSource()) {
        if (m_model->isChangingRows() || !current.isValid())
            return;
        const GridModel::RowKind kind = m_model->rowKind(current);
        if (kind != GridModel::RowKind::Data && kind != GridModel::RowKind::Group)
            return;
        rememberSourceFocus(current);
        emit focusedRowChanged(focusedRow());
        return;
    }
    db::DataSet* ds = dataSet();
    if (m_syncing || m_model->isChangingRows() || !ds || !current.isValid())
        return;
    const GridModel::RowKind kind = m_model->rowKind(current);
    if (kind != GridModel::RowKind::Data && kind != GridModel::RowKind::Group)
        return;
    const int row = focusedRow();
    if (row < 0)
        return;
    // In Insert state even the same row number is set again, because leaving the new-item row must
    // store or leave the insert buffer.
    if (row != ds->currentRow() || ds->state() == db::DataSetState::Insert) {
        // The reset count shows whether setCurrentRow caused a model reset.
        const int resets = m_resetCount;
        m_syncing = true;
        // Leaving a row stores its pending edit; when that fails the dataset stays
        // and so must the focus.
        const bool moved = ui::runCommand([&] { ds->setCurrentRow(row); });
        m_syncing = false;
        if (!moved) {
            // Queued, so the focus returns to the dataset's row after the view has finished
            // handling this change.
            QMetaObject::invokeMethod(this, &DataGrid::focusCurrentDataSetRow, Qt::QueuedConnection);
            return;
        }
        // Storing a new row may have rebuilt the rows under the focus.
        if (m_resetCount != resets)
            focusCurrentDataSetRow();
    }
    // After a successful move this is the focused row; when the row did not change it is reported
    // as it stands.
    emit focusedRowChanged(ds->currentRow());
}

void DataGrid::focusCurrentDataSetRow()
{
    const db::DataSet* ds = dataSet();
    if (!ds || m_model->isChangingRows())
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = m_view->currentIndex();
    QModelIndex target;
    if (ds->state() == db::DataSetState::Insert) {
        // The insert buffer is shown in the new-item row, if the grid has one.
        target = m_model->newItemIndex(qMax(0, current.column()));
        // Nothing is done when the grid has no new-item row or the focus is already in it.
        if (!target.isValid() || m_model->rowKind(current) == GridModel::RowKind::NewItem)
            return;
    } else {
        const int row = ds->currentRow();
        if (row < 0) {
            selection->clear();
            return;
        }
        target = m_model->indexOfDataSetRow(row, qMax(0, current.column()));
        if (!target.isValid())
            return; // filtered out: the focus stays where it is
        const QModelIndex group = target.parent();
        const bool lineShown = !group.isValid() || m_view->isExpanded(group);
        if (!lineShown)
            target = group;
        // Already there: the line itself, or the group row of its collapsed group.
        const GridModel::RowKind kind = m_model->rowKind(current);
        if (kind == GridModel::RowKind::Data && m_model->dataSetRow(current) == row && lineShown)
            return;
        if (kind == GridModel::RowKind::Group && !lineShown &&
            m_model->groupOf(current) == m_model->groupOf(target))
            return;
    }
    // m_syncing makes onViewCurrentChanged ignore the move made here, instead of setting the
    // dataset's row back again.
    m_syncing = true;
    selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    m_view->scrollTo(target);
    // Moving to the new-item row reports nothing, since the insert buffer is not a stored row.
    if (target != m_model->newItemIndex(target.column()))
        emit focusedRowChanged(ds->currentRow());
}

void DataGrid::afterModelReset()
{
    // onViewCurrentChanged compares this counter to see whether storing a row rebuilt the rows.
    ++m_resetCount;
    // The widths are measured at once here, which is why the summariesChanged that follows is
    // skipped.
    m_fitter->remeasure();
    m_summariesFollowReset = true;
    updateSortIndicator();
    if (m_model->isGrouped()) {
        if (m_alwaysExpanded) {
            m_view->expandAll();
        } else if (!m_expandedKeys.isEmpty()) {
            for (int g = 0; g < m_model->groupCount(); ++g)
                if (m_expandedKeys.contains(m_model->groupKey(g)))
                    m_view->expand(m_model->groupIndex(g));
        }
    }
    m_footer->update();
    updateFilterBar();
    // A grouped source restores its remembered group and line; a dataset brings the focus to its
    // current row.
    if (m_model->groupedSource())
        restoreSourceFocus();
    else
        focusCurrentDataSetRow();
}

} // namespace grid
