#pragma once

#include <QWidget>

class QLabel;

namespace grid {

// The bar under a filtered grid: names the filter in force and offers to change
// or drop it. Hidden while no filter is set.
class FilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);
    // Shows the bar with the filter's description, or hides it for an empty one.
    void showFilter(const QString& description);

signals:
    void editRequested();
    void clearRequested();

private:
    QLabel* m_text;
};

} // namespace grid
