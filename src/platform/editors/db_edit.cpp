#include "platform/editors/db_edit.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <cmath>

namespace editors {

namespace {

// Leaving the field for a menu, a message box or another program is not the
// user finishing the entry.
bool finishesEntry(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), DataAwareEditor(this)
{
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
    refresh();
}

void DBEdit::userEdited()
{
    if (updating())
        return;
    const QString typed = text();
    if (refusesOverflow(m_shownText, typed)) {
        const QSignalBlocker quiet(this);
        setText(m_shownText);
        setCursorPosition(editStart(m_shownText, typed));
        return;
    }
    m_shownText = typed;
    if (hasPendingChange())
        return;
    if (!beginChange())
        refresh();
}

bool DBEdit::commit()
{
    if (!hasPendingChange())
        return true;
    const QString typed = text();
    if (typed == link().editText()) {
        refresh();
        return true;
    }
    const bool ok = writeChange([&](db::DataSet& ds, const QString& f) { writeText(ds, f, typed); });
    if (ok)
        emit committed();
    return ok;
}

void DBEdit::writeText(db::DataSet& dataSet, const QString& fieldName, const QString& text)
{
    dataSet.setText(fieldName, text);
}

void DBEdit::showValue()
{
    const QString shown = hasFocus() ? link().editText() : link().displayText();
    // No maximum length: the editor would cut a paste short without a word. Text beyond
    // the field's size is refused as it is typed (userEdited); a stored value longer than
    // its field is shown whole, and saving it as it stands is refused with the limit.
    setMaxLength(32767);
    setText(shown);
    m_shownText = shown;
    if (!hasFocus())
        setCursorPosition(0);
}

void DBEdit::applyEditable(bool editable)
{
    setReadOnly(!editable);
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    // Edited unformatted: "1,250.00" becomes "1250" while the user is in the field.
    if (!hasPendingChange()) {
        QLineEdit::focusInEvent(event);
        refresh();
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
        return;
    }
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!finishesEntry(event->reason()))
        return;
    if (hasPendingChange())
        commit();
    else
        refresh();
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape takes back what was typed; without a pending change it goes on to the window.
    if (event->key() == Qt::Key_Escape && hasPendingChange()) {
        refresh();
        selectAll();
        event->accept();
        return;
    }
    // Return finishes the entry; when the field refuses it, the key stops here rather
    // than pressing the dialog's default button to be refused once more.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasPendingChange() &&
        !commit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DBNumberEdit::DBNumberEdit(QWidget* parent) : DBEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DBNumberEdit::writeText(db::DataSet& dataSet, const QString& fieldName, const QString& text)
{
    const QVariant value = numberFromText(dataSet.field(fieldName), text);
    // A number kept in a text field goes in as text (an empty one as no value).
    if (value.typeId() == QMetaType::QString)
        dataSet.setText(fieldName, value.toString());
    else
        dataSet.setValue(fieldName, value);
}

QVariant numberFromText(const db::FieldDef& field, const QString& text)
{
    QString plain = text.trimmed();
    const bool whole = field.type == db::FieldType::Integer;
    // A comma is a thousands separator only in its places ("1,500", "12,345.50");
    // "7,5" is a decimal comma or a slip, and is refused rather than read as 75.
    if (plain.contains(u',')) {
        bool grouped = false;
        QLocale::c().toDouble(plain, &grouped);
        if (!grouped)
            throw db::ConversionError(
                whole ? QCoreApplication::translate("editors::DbEdit", "'%1' is not a valid integer value")
                            .arg(plain)
                      : QCoreApplication::translate("editors::DbEdit",
                                                    "'%1' is not a valid floating point value")
                            .arg(plain));
        plain.remove(u',');
    }
    if (whole && !plain.isEmpty()) {
        bool ok = false;
        const double number = QLocale::c().toDouble(plain, &ok);
        if (ok && std::isfinite(number) && number != std::trunc(number))
            throw db::ConversionError(
                QCoreApplication::translate("editors::DbEdit",
                                            "'%1' is not a whole number. Enter a number without decimals.")
                    .arg(text.trimmed()));
        // A whole-number field holds 32 bits: the user is told the range, not only that
        // the number is "not valid".
        if (ok && (!std::isfinite(number) || number > 2147483647.0 || number < -2147483648.0))
            throw db::ConversionError(
                QCoreApplication::translate("editors::DbEdit",
                                            "'%1' is too large for this field: it holds whole numbers "
                                            "from -2,147,483,648 to 2,147,483,647.")
                    .arg(text.trimmed()));
        // "12.0" or "1e3" read as the whole numbers they are.
        if (ok)
            return int(number);
    }
    return db::DataSet::convertText(field, plain);
}

} // namespace editors
