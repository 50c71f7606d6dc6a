#include "platform/editors/data_aware_editor.h"

#include "platform/ui/message_service.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace editors {

DataAwareEditor::DataAwareEditor(QWidget* self) : m_self(self), m_link([this] { refresh(); })
{
}

DataAwareEditor::~DataAwareEditor()
{
    // The widget part outlives this part by a moment; a signal it sends while it is
    // torn down (a memo's document going away) must not reach the handlers here.
    QObject::disconnect(m_self, nullptr, m_self, nullptr);
}

void DataAwareEditor::bind(db::DataSource* source, const QString& fieldName)
{
    m_link.bind(source, fieldName);
}

void DataAwareEditor::refresh()
{
    m_pending = false;
    {
        QScopedValueRollback<bool> guard(m_updating, true);
        showValue();
    }
    const bool shownOnly = m_fieldReadOnly || m_link.fieldIsReadOnly();
    applyReadOnlyLook(shownOnly);
    applyEditable(!shownOnly && m_link.canEdit());
}

void DataAwareEditor::setFieldReadOnly(bool readOnly)
{
    m_fieldReadOnly = readOnly;
    refresh();
}

void DataAwareEditor::applyReadOnlyLook(bool readOnly)
{
    if (readOnly == m_readOnlyLook)
        return;
    m_readOnlyLook = readOnly;
    if (readOnly) {
        m_focusPolicy = m_self->focusPolicy();
        m_self->setFocusPolicy(Qt::NoFocus);
        m_self->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // Black on the window's own colour, as a disabled field reads, but legible.
        QPalette p = m_self->palette();
        const QColor background = m_self->window()->palette().color(QPalette::Window);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Base, background);
            p.setColor(group, QPalette::Button, background);
            p.setColor(group, QPalette::Text, Qt::black);
            p.setColor(group, QPalette::WindowText, Qt::black);
            p.setColor(group, QPalette::ButtonText, Qt::black);
        }
        m_self->setPalette(p);
    } else {
        m_self->setFocusPolicy(m_focusPolicy);
        m_self->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_self->setPalette(QPalette());
    }
}

bool DataAwareEditor::beginChange()
{
    if (m_fieldReadOnly || !m_link.startEdit())
        return false;
    m_pending = true;
    return true;
}

bool DataAwareEditor::writeChange(const std::function<void(db::DataSet&, const QString&)>& change)
{
    if (m_fieldReadOnly) {
        refresh();
        return false;
    }
    m_pending = false;
    const bool ok = m_link.write(change);
    if (!ok && !m_pending)
        m_pending = m_link.canEdit();
    if (!ok)
        takeFocusBack();
    return ok;
}

int DataAwareEditor::textLimit() const
{
    const db::FieldDef* f = m_link.field();
    return f && f->type == db::FieldType::Text && f->size > 0 ? f->size : 0;
}

namespace {

// The caption of the label that names the editor (its buddy), without its Alt-letter mark.
QString captionOf(const QWidget* editor)
{
    const QWidget* window = editor->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == editor)
            return label->text().remove(QLatin1Char('&')).trimmed();
    return {};
}

} // namespace

bool DataAwareEditor::refusesOverflow(const QString& before, const QString& after)
{
    const int limit = textLimit();
    // A value stored longer than its field may still be shortened; only growth is refused.
    if (limit <= 0 || after.size() <= limit || after.size() <= before.size())
        return false;
    const QString caption = captionOf(m_self);
    const QString field = caption.isEmpty()
                              ? QCoreApplication::translate("editors::DataAwareEditor", "This field")
                              : QStringLiteral("\"%1\"").arg(caption);
    ui::messages().warning(
        QCoreApplication::translate("editors::DataAwareEditor",
                                    "%1 holds at most %2 characters; with what was typed or pasted it "
                                    "would have %3. Nothing was added: shorten the text first.")
            .arg(field)
            .arg(limit)
            .arg(after.size()));
    return true;
}

int DataAwareEditor::editStart(const QString& before, const QString& after)
{
    int start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start])
        ++start;
    return start;
}

void DataAwareEditor::takeFocusBack()
{
    // The refusal came while the focus was moving on (Tab, a click) or from a
    // command elsewhere: once that move has settled, the refused field has the focus
    // again with its text selected, so the next typing corrects it and lands nowhere else.
    QPointer<QWidget> self(m_self);
    QTimer::singleShot(0, m_self, [self] {
        if (!self || !self->isVisible() || !self->isEnabled())
            return;
        self->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(self.data()))
            line->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(self.data()); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(self.data()))
            memo->selectAll();
    });
}

DataAwareEditor* bindEditor(QWidget* form, const QString& objectName, db::DataSource* source,
                            const QString& fieldName)
{
    auto* widget = form->findChild<QWidget*>(objectName);
    auto* editor = dynamic_cast<DataAwareEditor*>(widget);
    if (!editor)
        qFatal("The form '%s' has no data-aware editor named '%s'", qPrintable(form->objectName()),
               qPrintable(objectName));
    editor->bind(source, fieldName);
    return editor;
}

bool commitEditors(QWidget* form)
{
    const auto widgets = form->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (auto* editor = dynamic_cast<DataAwareEditor*>(w); editor && editor->hasPendingChange())
            if (!editor->commit())
                return false;
    return true;
}

bool hasPendingChanges(QWidget* form)
{
    const auto widgets = form->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (auto* editor = dynamic_cast<DataAwareEditor*>(w); editor && editor->hasPendingChange())
            return true;
    return false;
}

} // namespace editors
