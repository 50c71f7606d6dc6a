/*
 * Routes every user-facing message through one service. A widget-based service shows Qt message
 * boxes and file dialogs over the active window. messages() returns a test-installed service when
 * one is set, and otherwise a function-local static widget service made on first use. Data-layer
 * warnings reach whichever service is in force through a static forwarder. runCommand turns any
 * exception a command throws into an error box.
 */
#include "platform/ui/message_service.h"

#include "platform/db/errors.h"
#include "platform/db/user_warnings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <exception>

namespace ui {

namespace {

// The active modal widget comes first, so a box raised while a dialog runs is parented to that
// dialog rather than to the window behind it.
QWidget* activeWindow()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

// Ends a wait when the watched window is hidden (closed) or destroyed.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : m_loop(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets the Hide event still reach the window; the watcher only quits the
        // loop.
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};

class WidgetMessageService final : public MessageService
{
public:
    void warning(const QString& text) override
    {
        QMessageBox::warning(activeWindow(), QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    }
    bool confirm(const QString& text) override
    {
        return QMessageBox::question(activeWindow(), QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
    Answer ask(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        // The close box (and anything else that ends the box unanswered) is Cancel too.
        const int chosen = box.exec();
        if (chosen == QMessageBox::Yes)
            return Answer::Yes;
        if (chosen == QMessageBox::No)
            return Answer::No;
        return Answer::Cancel;
    }
    void error(const QString& text) override
    {
        QMessageBox::critical(activeWindow(), QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    }
    QString openFileName(QWidget* parent, const QString& caption) override
    {
        return QFileDialog::getOpenFileName(parent, caption);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggestedName) override
    {
        return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
    }
    int execModal(QDialog* dialog) override { return dialog->exec(); }
    // The wait ends either by the destroyed connection or by a Hide event through the watcher.
    // QPointer catches a window deleted during show(). The loop is entered only if the window
    // still exists and is visible, since otherwise nothing would quit it. The filter is removed
    // afterwards because the watcher lives on this stack frame.
    void showAndWait(QWidget* window) override
    {
        QEventLoop loop;
        QPointer<QWidget> watched(window);
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        HideWatcher watcher(window, &loop);
        window->show();
        if (watched && watched->isVisible())
            loop.exec();
        if (watched)
            watched->removeEventFilter(&watcher);
    }
};

WidgetMessageService& widgetService()
{
    static WidgetMessageService service;
    return service;
}

// Not owned; null selects the widget service.
MessageService* g_service = nullptr;

// Hands each warning of the data layer to whichever service is in force when it comes.
class DataLayerWarnings final : public db::UserWarnings
{
public:
    // messages() is looked up on each warning, so a service installed later still receives it.
    void warning(const QString& text) override { messages().warning(text); }
};

} // namespace

void routeDataLayerWarnings()
{
    static DataLayerWarnings forwarder;
    db::setUserWarnings(&forwarder);
}

MessageService& messages()
{
    return g_service ? *g_service : widgetService();
}

void setMessageService(MessageService* service)
{
    g_service = service;
    // The same static forwarder is registered each time.
    routeDataLayerWarnings();
}

bool runCommand(const std::function<void()>& command)
{
    // db::DbError is caught before std::exception so its own text() is shown. what() is read as
    // local 8-bit text. Anything else gets a generic translated message, and every failure path
    // returns false.
    try {
        command();
        return true;
    } catch (const db::DbError& e) {
        messages().error(e.text());
    } catch (const std::exception& e) {
        messages().error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        messages().error(
            QCoreApplication::translate("ui::MessageService", "An unexpected error stopped the command."));
    }
    return false;
}

} // namespace ui
