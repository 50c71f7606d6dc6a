/*
 * Edits a FilterCriteria as a scrolling list of condition rows, each a column box, an operator
 * box, a value edit and a remove button. setCriteria rebuilds the rows from given criteria and
 * criteria() reads them back. addCondition and removeCondition keep m_rows in step with the
 * widgets in the layout. renameRows names every row's controls by its current index, so they stay
 * numbered 0 to n-1 after any removal.
 */
#include "platform/grid/filter_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace grid {

FilterDialog::FilterDialog(const QList<GridColumn>& columns, QWidget* parent)
    : QDialog(parent), m_columns(columns)
{
    setWindowTitle(QStringLiteral("Filter"));
    resize(560, 300);
    auto* layout = new QVBoxLayout(this);

    auto* matchLine = new QHBoxLayout;
    matchLine->addWidget(new QLabel(QStringLiteral("Show the rows that meet"), this));
    m_match = new QComboBox(this);
    m_match->setObjectName(QStringLiteral("cbMatch"));
    m_match->addItems({QStringLiteral("all of the conditions"), QStringLiteral("any of the conditions")});
    matchLine->addWidget(m_match);
    matchLine->addStretch(1);
    layout->addLayout(matchLine);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* rowsHost = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(4, 4, 4, 4);
    // The trailing stretch keeps the condition rows packed at the top of the scroll area.
    m_rowsLayout->addStretch(1);
    scroll->setWidget(rowsHost);
    layout->addWidget(scroll, 1);

    auto* tools = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add Condition"), this);
    add->setObjectName(QStringLiteral("addConditionButton"));
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clearFilterButton"));
    tools->addWidget(add);
    tools->addWidget(clear);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(clear, &QPushButton::clicked, this, &FilterDialog::clearConditions);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FilterDialog::setCriteria(const FilterCriteria& criteria)
{
    clearConditions();
    // Index 0 of cbMatch is "all of the conditions", so matchAll maps to 0 and anything else to 1;
    // criteria() reads it back the same way.
    m_match->setCurrentIndex(criteria.matchAll ? 0 : 1);
    for (const FilterCondition& c : criteria.conditions)
        addCondition(c);
}

FilterCriteria FilterDialog::criteria() const
{
    FilterCriteria criteria;
    criteria.matchAll = m_match->currentIndex() == 0;
    for (const ConditionRow& row : m_rows) {
        FilterCondition c;
        // The column box carries each column's field name as item data, and that is what the
        // condition stores.
        c.fieldName = row.column->currentData().toString();
        c.op = FilterOperator(row.op->currentData().toInt());
        // An IsEmpty condition carries no value, even when its disabled edit still holds text.
        c.value = c.op == FilterOperator::IsEmpty ? QString() : row.value->text();
        // A row whose column box has no current item, as when the grid has no columns, gives an
        // empty field name and is dropped.
        if (!c.fieldName.isEmpty())
            criteria.conditions.append(c);
    }
    return criteria;
}

void FilterDialog::addCondition(const FilterCondition& condition)
{
    ConditionRow row;
    row.box = new QWidget(this);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.column = new QComboBox(row.box);
    for (const GridColumn& column : m_columns)
        row.column->addItem(column.caption.trimmed(), column.fieldName);
    // Field names match case-insensitively. An unknown or empty name leaves the first column
    // selected, since it became current when it was added.
    const int columnIndex = row.column->findData(condition.fieldName, Qt::UserRole, Qt::MatchFixedString);
    if (columnIndex >= 0)
        row.column->setCurrentIndex(columnIndex);
    row.op = new QComboBox(row.box);
    for (FilterOperator op : allOperators())
        row.op->addItem(operatorText(op), int(op));
    // An operator not among allOperators gives -1 here, and no operator is selected.
    row.op->setCurrentIndex(row.op->findData(int(condition.op)));
    row.value = new QLineEdit(condition.value, row.box);
    row.remove = new QToolButton(row.box);
    row.remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    row.remove->setToolTip(QStringLiteral("Remove this condition"));
    row.remove->setAutoRaise(true);
    line->addWidget(row.column, 2);
    line->addWidget(row.op, 2);
    line->addWidget(row.value, 3);
    line->addWidget(row.remove);

    QLineEdit* value = row.value;
    QComboBox* op = row.op;
    // Keeps the value edit enabled only for operators that use a value. It runs once now for the
    // row's starting operator and again on each change.
    auto enableValue = [value, op] {
        value->setEnabled(FilterOperator(op->currentData().toInt()) != FilterOperator::IsEmpty);
    };
    connect(row.op, &QComboBox::currentIndexChanged, value, enableValue);
    enableValue();
    QWidget* box = row.box;
    // The row is looked up by its box at click time, not by an index taken now, because earlier
    // removals shift the indexes.
    connect(row.remove, &QToolButton::clicked, this, [this, box] {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].box == box) {
                removeCondition(i);
                return;
            }
    });
    // Inserting at count() - 1 puts the row just above the trailing stretch, so rows keep the
    // order they were added in.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.box);
    m_rows.append(row);
    renameRows();
    row.value->setFocus();
}

void FilterDialog::removeCondition(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Later, since the row's own remove button may be the one that asked.
    QWidget* box = m_rows.takeAt(index).box;
    box->hide();
    box->deleteLater();
    // Renumbers the remaining rows: removing row 1 of three turns cbColumn2 into cbColumn1.
    renameRows();
}

void FilterDialog::clearConditions()
{
    // Removes from the end, so each removal leaves the lower indexes as they were.
    while (!m_rows.isEmpty())
        removeCondition(int(m_rows.size()) - 1);
}

void FilterDialog::renameRows()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows[i].column->setObjectName(QStringLiteral("cbColumn%1").arg(i));
        m_rows[i].op->setObjectName(QStringLiteral("cbOperator%1").arg(i));
        m_rows[i].value->setObjectName(QStringLiteral("edValue%1").arg(i));
        m_rows[i].remove->setObjectName(QStringLiteral("removeButton%1").arg(i));
    }
}

} // namespace grid
