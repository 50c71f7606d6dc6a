#pragma once

#include "platform/editors/data_aware_editor.h"

#include <QDate>
#include <QLineEdit>
#include <functional>

class QCalendarWidget;
class QFrame;

namespace editors {

// Turns a date mask of the settings ("dd/mm/yyyy", letters in either case) into
// the format Qt's date functions take; a Buddhist-era year ("bbbb") has none there
// and becomes the Christian year.
QString qtDateFormat(const QString& mask);

// A date field, typed in the form of the field's date mask ("20/01/2027" under
// dd/mm/yyyy, "20/01/2570" under dd/mm/bbbb) or chosen from a calendar (the button
// at its end, F4 or Alt+Down). What is typed is read when the entry is finished
// (Return, leaving the field, a command); text that is not a date of the mask is
// refused with the reason, and the field keeps the focus and the text for the
// user to correct (Escape takes it back). An empty field is no date.
class DBDateEdit : public QLineEdit, public DataAwareEditor
{
    Q_OBJECT
    Q_PROPERTY(bool fieldReadOnly READ isFieldReadOnly WRITE setFieldReadOnly)
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    ~DBDateEdit() override;

    bool commit() override;
    // The date the editor shows; null while it shows none (or text that is no date).
    QDate shownDate() const;
    // Puts a date into the field as the calendar does: a change of the user's,
    // written when the entry is finished.
    void setDate(const QDate& date);
    // The mask in the form of Qt's date formats ("dd/MM/yyyy").
    QString displayFormat() const;
    // A rule the date must keep besides being one (a due date not before the issue
    // date): it throws db::DbError with the reason to refuse the date.
    void setDateCheck(std::function<void(const QDate&)> check) { m_check = std::move(check); }

    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;
    // The calendar of the drop-down; nullptr until it is first shown.
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void committed();

protected:
    void showValue() override;
    void applyEditable(bool editable) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString mask() const;
    void userEdited();
    void calendarChose(const QDate& date);
    void showYearInMaskEra();

    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QAction* m_calendarButton = nullptr;
    std::function<void(const QDate&)> m_check;
};

} // namespace editors
