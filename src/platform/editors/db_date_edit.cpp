/*
 * Edits a date as text in the form of the field's date mask, with a calendar popup as a second way
 * in. Typing or a calendar choice makes the change pending. commit() then parses the text against
 * the mask, runs the optional date check and writes a date or a null value through writeChange. It
 * runs on Return, on a focus loss that finishes the entry, after a calendar choice, or when a
 * command calls it.
 */
#include "platform/editors/db_date_edit.h"

#include "platform/db/display_format.h"
#include "platform/db/errors.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace editors {

namespace {

const QString kProgramMask = QStringLiteral("dd/mm/yyyy");

// Leaving the field for a menu, a message box, the calendar or another program is
// not the user finishing the entry.
bool finishesEntry(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

QString qtDateFormat(const QString& mask)
{
    const QString m = mask.isEmpty() ? kProgramMask : mask;
    QString out;
    // Each run of one letter, case aside, becomes one token: "d/mm/bbbb" gives "d", "/", "MM",
    // "/", "yyyy", so "d/MM/yyyy".
    for (int i = 0; i < m.size();) {
        const QChar c = m[i].toLower();
        int run = 1;
        while (i + run < m.size() && m[i + run].toLower() == c)
            ++run;
        // Two or more d or m give the padded form; four or more year letters give "yyyy" and fewer
        // give "yy"; any other character is copied as often as it ran.
        if (c == u'd')
            out += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
        else if (c == u'm')
            out += run >= 2 ? QStringLiteral("MM") : QStringLiteral("M");
        else if (c == u'y' || c == u'b')
            out += run >= 4 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else
            out += QString(run, m[i]);
        i += run;
    }
    return out;
}

DBDateEdit::DBDateEdit(QWidget* parent) : QLineEdit(parent), DataAwareEditor(this)
{
    // The calendar button is a trailing action of the line edit; without a themed icon it falls
    // back to the style's down arrow.
    m_calendarButton = addAction(
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
        QLineEdit::TrailingPosition);
    m_calendarButton->setToolTip(
        QCoreApplication::translate("editors::DbDateEdit", "Choose the date from a calendar (F4)"));
    connect(m_calendarButton, &QAction::triggered, this, [this] { showCalendar(); });
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
    refresh();
}

DBDateEdit::~DBDateEdit() = default;

QString DBDateEdit::mask() const
{
    const db::FieldDef* f = link().field();
    return f && !f->displayFormat.isEmpty() ? f->displayFormat : kProgramMask;
}

QString DBDateEdit::displayFormat() const
{
    return qtDateFormat(mask());
}

QDate DBDateEdit::shownDate() const
{
    return db::parseDate(text(), mask(), nullptr);
}

void DBDateEdit::userEdited()
{
    // Only the first user edit of a change starts editing the row; while a change is pending, or
    // while showValue() runs, there is nothing to start.
    if (updating() || hasPendingChange())
        return;
    if (!beginChange())
        refresh();
}

void DBDateEdit::setDate(const QDate& date)
{
    // setText is no user edit, so the change is begun here; when the row refuses, the stored value
    // is shown again and the date is dropped.
    if (!hasPendingChange() && !beginChange()) {
        refresh();
        return;
    }
    setText(db::formatDate(date, mask()));
}

bool DBDateEdit::commit()
{
    if (!hasPendingChange())
        return true;
    const QString typed = text();
    const QString shownMask = mask();
    QString reason;
    const QDate chosen = db::parseDate(typed, shownMask, &reason);
    // A valid text equal to the stored date writes nothing: refresh() clears the pending flag and
    // reshows the value in the mask's form.
    if (reason.isEmpty() && chosen == link().value().toDate()) {
        refresh();
        return true;
    }
    const bool ok = writeChange([&](db::DataSet& ds, const QString& f) {
        // A parse failure is thrown as a ConversionError carrying its reason, as the date check
        // throws, so the write is refused with that reason; the check runs only on a valid date.
        if (!reason.isEmpty())
            throw db::ConversionError(reason);
        if (m_check && chosen.isValid())
            m_check(chosen);
        ds.setValue(f, chosen.isValid() ? QVariant(chosen) : QVariant());
    });
    if (ok) {
        // The date as the mask writes it: "20-1-27" becomes "20/01/2027".
        if (!hasPendingChange())
            refresh();
        emit committed();
    }
    return ok;
}

void DBDateEdit::showValue()
{
    const QString shownMask = mask();
    setPlaceholderText(shownMask.toUpper());
    setText(db::formatDate(link().value().toDate(), shownMask));
    if (!hasFocus())
        setCursorPosition(0);
}

void DBDateEdit::applyEditable(bool editable)
{
    setReadOnly(!editable);
    m_calendarButton->setEnabled(editable);
}

void DBDateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Entered with Tab, the whole date is selected: typing replaces it.
    if (!hasPendingChange() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        selectAll();
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The calendar taking the focus leaves the entry open, so the date is committed only when the
    // user really moves on.
    if (!finishesEntry(event->reason()) || isCalendarVisible())
        return;
    commit();
}

void DBDateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        showCalendar();
        event->accept();
        return;
    }
    // Escape takes back what was typed; without a pending change it goes on to the window.
    if (event->key() == Qt::Key_Escape && hasPendingChange()) {
        refresh();
        selectAll();
        event->accept();
        return;
    }
    // Return finishes the entry; a refused date keeps the key, so that the window's
    // default button does not try it a second time.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasPendingChange() &&
        !commit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    // The popup and its calendar are built once, as children of this editor, and reused on each
    // opening.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setGridVisible(true);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_calendar);
        m_calendar->installEventFilter(this);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) { calendarChose(d); });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) { calendarChose(d); });
        // The calendar reckons in the Christian era; under a Buddhist-era mask its year
        // reads as the field does. Qt writes the year after telling of the new page.
        connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { showYearInMaskEra(); }); });
    }
    // The calendar opens on the date shown, or on today when there is none.
    const QDate shown = shownDate();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_popup->adjustSize();
    // The popup goes below the field, or above it when it would pass the screen's bottom.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + m_popup->height() > screen.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    // The left edge is clamped so the right edge stays on screen: with right 1919 and a popup 300
    // wide, x 1800 becomes 1619; a popup wider than the screen is pinned to the left.
    at.setX(qBound(screen.left(), at.x(), qMax(screen.left(), screen.right() - m_popup->width())));
    m_popup->move(at);
    m_popup->show();
    showYearInMaskEra();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::showYearInMaskEra()
{
    if (!m_calendar || !db::dateMaskIsBuddhistEra(mask()))
        return;
    // The year button is found by the object name Qt gives it; it shows the calendar's year plus
    // db::kBuddhistEraOffset, and without it the year stays as Qt shows it.
    if (auto* year = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
        year->setText(QString::number(m_calendar->yearShown() + db::kBuddhistEraOffset));
}

void DBDateEdit::hideCalendar()
{
    if (m_popup && m_popup->isVisible())
        m_popup->hide();
}

bool DBDateEdit::isCalendarVisible() const
{
    return m_popup && m_popup->isVisible();
}

void DBDateEdit::calendarChose(const QDate& date)
{
    // The popup is hidden and the focus returned first, with PopupFocusReason so that nothing
    // commits on the way. setDate then makes the choice pending, and commit() writes it at once.
    hideCalendar();
    setFocus(Qt::PopupFocusReason);
    setDate(date);
    commit();
    selectAll();
}

bool DBDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Escape, F4 or Alt+Up in the calendar closes it without a choice and hands the focus back;
    // the key is consumed so the calendar does not act on it.
    if (watched == m_calendar && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Up && (key->modifiers() & Qt::AltModifier))) {
            hideCalendar();
            setFocus(Qt::PopupFocusReason);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

} // namespace editors
