// The message sheet's controller: the subject and body of the mailing, written in a sheet on the
// main window. Cancel and Revert bring back the texts as they were when the sheet opened. The
// messages are sent as plain text, and the sheet says so: its body takes no fonts or colours.
#pragma once

#include "gui/platform/WindowController.h"

#include <QTextDocumentFragment>

#include <memory>
#include <optional>

class QDialog;

namespace Ui {
class MessageWindow;
}

class MessageWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    // Creates the sheet's window, a dialog that is a child of the main window, from its
    // interface file. The controller is a child of that window and lives as long as it.
    explicit MessageWindowController(QWidget* mainWindow);
    ~MessageWindowController() override;
    // The sheet: the dialog the controller made.
    QDialog* sheet() const;

    // Called once the sheet is up: the placeholder where the subject is empty, the copies that
    // Cancel and Revert go back to, and no field with the focus.
    void setupMessageWindow();
    void saveContent();
    void revertContent();
    void closeWindow();

    // Actions.
    void OKButton(QObject* sender);
    void cancelButton(QObject* sender);
    void revert(QObject* sender);
    void terminate(QObject* sender);

    // The texts as the rest of the program sees them: plain text, a placeholder reading as "".
    QString subjectString() const;
    void setSubjectString(const QString& subject);
    QString messageString() const;
    void setMessageString(const QString& message);

private:
    std::unique_ptr<Ui::MessageWindow> ui;
    std::optional<QTextDocumentFragment> savedSubjectText_m;
    std::optional<QTextDocumentFragment> savedmessageText_m;
};
