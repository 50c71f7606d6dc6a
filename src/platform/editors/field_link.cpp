/*
 * Ties an editor to one named field of a data source's dataset and calls back whenever that
 * field's shown value may have changed. bind drops the old signal connections and follows the new
 * dataset; the read methods go through field(), which yields nothing while the dataset is closed
 * or lacks the field. startEdit and write set m_busy so that the dataset's own notifications
 * during an edit do not call back; write calls back once afterwards, only on success.
 */
#include "platform/editors/field_link.h"

#include "platform/db/errors.h"
#include "platform/ui/message_service.h"

#include <QScopedValueRollback>

namespace editors {

FieldLink::FieldLink(std::function<void()> onDataChanged, QObject* parent)
    : QObject(parent), m_onDataChanged(std::move(onDataChanged))
{
}

void FieldLink::bind(db::DataSource* source, const QString& fieldName)
{
    // Without this, a dataset bound earlier would keep calling back.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    // The dataset is taken from the source once, here.
    m_dataSet = source ? source->dataSet() : nullptr;
    m_field = fieldName;
    connectDataSet();
    dataChanged();
}

void FieldLink::connectDataSet()
{
    db::DataSet* ds = m_dataSet;
    if (!ds)
        return;
    auto follow = [this] { dataChanged(); };
    m_connections << connect(ds, &db::DataSet::opened, this, follow)
                  << connect(ds, &db::DataSet::closed, this, follow)
                  << connect(ds, &db::DataSet::rowsReset, this, follow)
                  << connect(ds, &db::DataSet::currentRowChanged, this, follow)
                  << connect(ds, &db::DataSet::stateChanged, this, follow)
                  << connect(ds, &db::DataSet::rowChanged, this,
                             [this](int row) {
                                 // A change to any other row does not touch the value shown.
                                 if (m_dataSet && row == m_dataSet->currentRow())
                                     dataChanged();
                             })
                  << connect(ds, &db::DataSet::fieldChanged, this, [this](const QString& name) {
                         // Field names match without regard to letter case.
                         if (name.compare(m_field, Qt::CaseInsensitive) == 0)
                             dataChanged();
                     });
}

void FieldLink::dataChanged()
{
    // While busy, the link's own edit would otherwise redraw the editor in mid-write.
    if (!m_busy && m_onDataChanged)
        m_onDataChanged();
}

const db::FieldDef* FieldLink::field() const
{
    db::DataSet* ds = m_dataSet;
    if (!m_source || !ds || !ds->isOpen())
        return nullptr;
    const int i = ds->fieldIndex(m_field);
    return i < 0 ? nullptr : &ds->fields()[i];
}

QVariant FieldLink::value() const
{
    return field() ? m_dataSet->value(m_field) : QVariant();
}

QString FieldLink::displayText() const
{
    return field() ? m_dataSet->displayText(m_field) : QString();
}

QString FieldLink::editText() const
{
    return field() ? m_dataSet->editText(m_field) : QString();
}

bool FieldLink::fieldIsReadOnly() const
{
    const db::FieldDef* f = field();
    return f && f->readOnly;
}

bool FieldLink::canEdit() const
{
    const db::FieldDef* f = field();
    if (!f || f->readOnly)
        return false;
    // A field is editable when the source enters edit mode on its own or the dataset is already
    // editing.
    return m_source->autoEdit() || m_dataSet->isEditing();
}

bool FieldLink::startEdit()
{
    db::DataSet* ds = m_dataSet;
    if (!ds || !canEdit())
        return false;
    if (ds->isEditing())
        return true;
    QScopedValueRollback<bool> busy(m_busy, true);
    return ui::runCommand([ds] { ds->edit(); });
}

bool FieldLink::write(const std::function<void(db::DataSet&, const QString&)>& change)
{
    db::DataSet* ds = m_dataSet;
    // The callback puts the field's value back in the editor, dropping the refused text.
    if (!ds || !canEdit()) {
        dataChanged();
        return false;
    }
    bool ok = false;
    {
        QScopedValueRollback<bool> busy(m_busy, true);
        // ok is what runCommand returns for the edit and the change together; the change may
        // throw, as DBEdit's writeText does.
        ok = ui::runCommand([&] {
            if (!ds->isEditing())
                ds->edit();
            change(*ds, m_field);
        });
    }
    // The editor now shows what the field holds (as its type reads it, say).
    // A refused change leaves the editor as it is, with the user's text to correct.
    if (ok)
        dataChanged();
    return ok;
}

} // namespace editors
