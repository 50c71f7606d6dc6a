/*
 * Builds a row of six auto-raised tool buttons that act on one dataset, and keeps which of them
 * are enabled in step with that dataset. The constructor makes the buttons from kLooks in enum
 * order. setDataSet swaps the dataset and its signal connections. A click goes through run, which
 * calls beforeCommand, hands the dataset call to ui::runCommand, then refreshes the buttons and
 * emits commandDone. updateButtons reads only whether the dataset is open, editing and empty, so
 * it can run at any time, also with no dataset.
 */
#include "platform/grid/navigator_bar.h"

#include "platform/db/dataset.h"
#include "platform/ui/message_service.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace grid {

namespace {

// How one button looks: its object name, its tool tip, a theme icon name, and the style icon used
// when the theme has no such icon.
struct ButtonLook
{
    const char* name;
    const char* hint;
    const char* themeIcon;
    QStyle::StandardPixmap fallback;
};

// Indexed by NavigatorBar::Button, so the entries must keep the enum's order from Insert to
// Refresh: the constructor reads kLooks[b] for each enum value.
const ButtonLook kLooks[] = {
    {"insertButton", "Insert", "list-add", QStyle::SP_FileDialogNewFolder},
    {"deleteButton", "Delete", "list-remove", QStyle::SP_TrashIcon},
    {"editButton", "Edit", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"postButton", "Save", "document-save", QStyle::SP_DialogSaveButton},
    {"cancelButton", "Cancel", "edit-undo", QStyle::SP_DialogCancelButton},
    {"refreshButton", "Refresh", "view-refresh", QStyle::SP_BrowserReload},
};

} // namespace

NavigatorBar::NavigatorBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(1);
    // b runs over the six enum values and fills each slot of m_buttons.
    for (int b = Insert; b <= Refresh; ++b) {
        const ButtonLook& look = kLooks[b];
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setToolTip(QString::fromLatin1(look.hint));
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setIcon(
            QIcon::fromTheme(QString::fromLatin1(look.themeIcon), style()->standardIcon(look.fallback)));
        // b is captured by value, so each button runs its own command.
        connect(button, &QToolButton::clicked, this, [this, b] { run(Button(b)); });
        layout->addWidget(button);
        m_buttons[b] = button;
    }
    layout->addStretch(1);
    // With no dataset yet, this disables every button.
    updateButtons();
}

void NavigatorBar::setDataSet(db::DataSet* dataSet)
{
    // Drops the connections to the previous dataset, so its signals no longer update this bar.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        auto update = [this] { updateButtons(); };
        m_connections = {
            connect(dataSet, &db::DataSet::stateChanged, this, update),
            connect(dataSet, &db::DataSet::rowsReset, this, update),
            connect(dataSet, &db::DataSet::rowInserted, this, update),
            connect(dataSet, &db::DataSet::rowRemoved, this, update),
        };
    }
    updateButtons();
}

void NavigatorBar::setHint(Button button, const QString& hint)
{
    m_buttons[button]->setToolTip(hint);
}

QString NavigatorBar::hint(Button button) const
{
    return m_buttons[button]->toolTip();
}

void NavigatorBar::run(Button button)
{
    if (beforeCommand)
        beforeCommand();
    // The dataset is read when the command runs; with none, the command does nothing.
    ui::runCommand([this, button] {
        db::DataSet* ds = m_dataSet;
        if (!ds)
            return;
        switch (button) {
        case Insert:
            ds->insert();
            break;
        case Delete:
            ds->deleteRecord();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            if (ds->isEditing())
                ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            ds->refresh();
            break;
        }
    });
    // Done after the command, so the buttons match the state it left.
    updateButtons();
    emit commandDone(button);
}

// Example: an open dataset that is browsing and has no rows enables Insert, Edit and Refresh only;
// while editing, Delete stays enabled even with no rows, Edit turns off, and Save and Cancel turn
// on.
void NavigatorBar::updateButtons()
{
    const db::DataSet* ds = m_dataSet;
    const bool open = ds && ds->isOpen();
    const bool editing = open && ds->isEditing();
    const bool hasRows = open && !ds->isEmpty();
    m_buttons[Insert]->setEnabled(open);
    m_buttons[Delete]->setEnabled(hasRows || editing);
    m_buttons[Edit]->setEnabled(open && !editing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open);
}

} // namespace grid
