#pragma once

#include <QColor>
#include <QWidget>

// A flat panel filled with one colour whose corners are rounded: all four, or
// only the lower two for a bar that closes a rounded panel from below.
class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Corners
    {
        All,
        Bottom
    };

    explicit RoundedPanel(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    void setEdgeColor(const QColor& color); // invalid: no edge
    void setRadius(double radius);
    void setRoundedCorners(Corners corners);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_edge;
    double m_radius = 6;
    Corners m_corners = Corners::All;
};
