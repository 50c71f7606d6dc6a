/*
 * Asks for a reason in a dialog with a caller-given title and prompt, and keeps it open while the
 * reason is empty. Callers read reason() once the dialog returns Accepted.
 */
#include "invoice/document_reason_dialog.h"

#include "platform/ui/message_service.h"
#include "ui_document_reason_dialog.h"

#include <QPushButton>

DocumentReasonDialog::DocumentReasonDialog(const QString& title, const QString& prompt,
                                           const QString& emptyRefusal, QWidget* parent)
    : QDialog(parent), ui(new Ui::DocumentReasonDialog), m_emptyRefusal(emptyRefusal)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->promptLabel->setText(prompt);
    connect(ui->buttons, &QDialogButtonBox::accepted, this, &DocumentReasonDialog::accept);
    connect(ui->buttons, &QDialogButtonBox::rejected, this, &DocumentReasonDialog::reject);
    // Enter in the field presses OK, so it too goes through accept() and its empty check.
    ui->buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    ui->reasonEdit->setFocus();
}

DocumentReasonDialog::~DocumentReasonDialog()
{
    delete ui;
}

QString DocumentReasonDialog::reason() const
{
    return ui->reasonEdit->text().trimmed();
}

void DocumentReasonDialog::accept()
{
    // reason() trims, so a reason of blanks alone is refused as empty and the dialog stays open.
    if (reason().isEmpty()) {
        ui::messages().warning(m_emptyRefusal);
        ui->reasonEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
