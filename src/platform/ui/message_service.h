#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

// The answers to a question that may also be called off.
enum class Answer
{
    Yes,
    No,
    Cancel
};

// Every message box, file chooser and modal window of the program goes through
// this one interface, so that tests can answer them without blocking.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // The program's own warnings: one OK button.
    virtual void warning(const QString& text) = 0;
    // A question with Yes and No; true means Yes.
    virtual bool confirm(const QString& text) = 0;
    // A question whose No throws typing away ("Do you want to save this invoice?"):
    // Yes, No and Cancel, Yes being the default button. Escape and the close box
    // answer Cancel, which means "back to the window, nothing lost".
    virtual Answer ask(const QString& text) = 0;
    // The standard error box of a failed command, with the error's own text.
    virtual void error(const QString& text) = 0;
    // A file-open chooser listing all files; an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption) = 0;
    // A file-save chooser for one kind of file ("PDF files (*.pdf)"); an empty text when cancelled.
    // suggestedName: the file name the chooser offers first (may be empty).
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggestedName = QString()) = 0;
    // Shows a window modally and returns its result (QDialog::Accepted or Rejected).
    virtual int execModal(QDialog* dialog) = 0;
    // Shows a window without blocking the others and returns when it has been closed;
    // the program's other windows stay usable meanwhile (a print preview).
    virtual void showAndWait(QWidget* window) = 0;
};

// The service in force; the real message boxes unless a test installed another.
MessageService& messages();
// Installs a service (not owned); nullptr puts the real message boxes back.
// Either way the data layer's warnings go to the service in force.
void setMessageService(MessageService* service);
// Routes the data layer's warnings to the service in force; the program does
// this once at its start.
void routeDataLayerWarnings();

// Runs one user command. Errors of the data layer and of conversions are shown
// in the standard error box with their own text; the command stops there and the
// program goes on. Returns false when the command failed. No exception leaves it.
bool runCommand(const std::function<void()>& command);

} // namespace ui
