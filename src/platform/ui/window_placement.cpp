#include "platform/ui/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

class CentreOnFirstShow : public QObject
{
public:
    explicit CentreOnFirstShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            m_shown = true;
            centre(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The window manager puts its frame round the window only after it is shown.
            if (m_shown)
                keepFrameInside(window);
            break;
        case QEvent::WindowActivate:
            // Framed and in place: from now on the window stays where the user puts it.
            keepFrameInside(window);
            window->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void centre(QWidget* window)
    {
        if (const QScreen* screen = window->screen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }

    // A window that fits the screen but not with its frame (one made as wide as the
    // screen before the frame was known) is narrowed by the frame and centred again,
    // so that no edge stands out beyond the screen.
    static void keepFrameInside(QWidget* window)
    {
        const QScreen* screen = window->screen();
        if (!screen || window->windowState() != Qt::WindowNoState)
            return;
        const QRect room = screen->availableGeometry();
        const QSize extra = window->frameGeometry().size() - window->size();
        if ((extra.width() <= 0 && extra.height() <= 0) || room.contains(window->frameGeometry()))
            return;
        QSize fitting = window->size();
        if (fitting.width() <= room.width() && fitting.width() + extra.width() > room.width())
            fitting.setWidth(room.width() - extra.width());
        if (fitting.height() <= room.height() && fitting.height() + extra.height() > room.height())
            fitting.setHeight(room.height() - extra.height());
        if (fitting != window->size())
            window->resize(fitting.expandedTo(window->minimumSize()));
        centre(window);
    }

    bool m_shown = false;
};

} // namespace

void centreOnFirstShow(QWidget* window)
{
    new CentreOnFirstShow(window);
}

} // namespace ui
