/*
 * Keeps a multi-line text editor in step with one field through DataAwareEditor. Each text change
 * passes through userEdited, which refuses overflow, remembers the accepted text and opens a
 * change; leaving the memo calls commit, which writes the text through writeChange. showValue puts
 * the field's edit text back and resets the remembered text.
 */
#include "platform/editors/db_memo.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

namespace editors {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareEditor(this)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    refresh();
}

void DBMemo::userEdited()
{
    if (updating())
        return;
    const QString typed = toPlainText();
    if (refusesOverflow(m_shownText, typed)) {
        // What was just typed or pasted is taken back whole, not cut to what fits.
        const QSignalBlocker quiet(this);
        // The signal blocker keeps this restore from re-entering userEdited through textChanged.
        setPlainText(m_shownText);
        QTextCursor cursor = textCursor();
        cursor.setPosition(editStart(m_shownText, typed));
        setTextCursor(cursor);
        return;
    }
    m_shownText = typed;
    if (!hasPendingChange() && !beginChange())
        refresh();
}

bool DBMemo::commit()
{
    if (!hasPendingChange())
        return true;
    const QString typed = toPlainText();
    // Text equal to the field's own is not written and emits no committed signal.
    if (typed == link().editText()) {
        refresh();
        return true;
    }
    const bool ok = writeChange([&](db::DataSet& ds, const QString& f) { ds.setText(f, typed); });
    if (ok)
        emit committed();
    return ok;
}

void DBMemo::showValue()
{
    const QString text = link().editText();
    // setPlainText clears the undo history and moves the cursor, so it is skipped when the text is
    // already shown.
    if (text != toPlainText())
        setPlainText(text);
    m_shownText = text;
}

void DBMemo::applyEditable(bool editable)
{
    setReadOnly(!editable);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    commit();
}

} // namespace editors
