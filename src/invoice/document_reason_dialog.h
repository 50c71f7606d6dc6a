#pragma once

#include <QDialog>

namespace Ui {
class DocumentReasonDialog;
}

// Asks why a tax document is cancelled or why a note is written. The reason is stored with
// the document and printed on it, so the dialog does not close on an empty one: it says so
// and keeps the focus in the field.
class DocumentReasonDialog : public QDialog
{
    Q_OBJECT
public:
    // title: the command ("Cancel Invoice"); prompt: what will happen, in a sentence or two;
    // emptyRefusal: what is said when OK is pressed without a reason.
    DocumentReasonDialog(const QString& title, const QString& prompt, const QString& emptyRefusal,
                         QWidget* parent = nullptr);
    ~DocumentReasonDialog() override;

    // The reason as typed, without blanks at either end.
    QString reason() const;

    void accept() override;

private:
    Ui::DocumentReasonDialog* ui;
    QString m_emptyRefusal;
};
