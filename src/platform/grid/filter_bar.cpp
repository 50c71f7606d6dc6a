/*
 * Builds the strip that names the grid's filter in force, with two flat buttons whose clicks are
 * passed on as editRequested and clearRequested for the owner to act on. The bar starts hidden,
 * and only showFilter makes it appear.
 */
#include "platform/grid/filter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace grid {

FilterBar::FilterBar(QWidget* parent) : QWidget(parent), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("filterBar"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(4, 2, 4, 2);
    m_text->setObjectName(QStringLiteral("lbFilter"));
    auto* editFilter = new QToolButton(this);
    editFilter->setObjectName(QStringLiteral("editFilterButton"));
    editFilter->setText(QStringLiteral("Edit Filter..."));
    editFilter->setAutoRaise(true);
    auto* removeFilter = new QToolButton(this);
    removeFilter->setObjectName(QStringLiteral("removeFilterButton"));
    removeFilter->setText(QStringLiteral("Clear Filter"));
    removeFilter->setAutoRaise(true);
    line->addWidget(m_text, 1);
    line->addWidget(editFilter);
    line->addWidget(removeFilter);
    connect(editFilter, &QToolButton::clicked, this, &FilterBar::editRequested);
    connect(removeFilter, &QToolButton::clicked, this, &FilterBar::clearRequested);
    hide();
}

void FilterBar::showFilter(const QString& description)
{
    // An empty description hides the bar, but the label is still set, so its text matches whatever
    // showFilter was given last.
    setVisible(!description.isEmpty());
    m_text->setText(QStringLiteral("Filter: ") + description);
}

} // namespace grid
