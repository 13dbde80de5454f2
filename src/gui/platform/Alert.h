// Alerts shown as sheets on a window: the caller returns at once and the end handler is called
// later with 1 for the first (default) button, 0 for the second (alternate) and -1 for the third.
// Escape, and closing the alert's window, choose the default button unless the caller names
// another one as the harmless choice: an alternate button saves, opens or launches something.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace platform {

class Alert
{
public:
    enum class Style { Informational, Warning, Critical };
    using EndHandler = std::function<void(int returnCode)>;

    Alert();

    // A word too long for a line, such as a long file name, is shown elided in the middle.
    void setMessageText(const QString& text);
    // Shown literally, long words elided as in the message: markup and placeholders in it are never interpreted.
    void setInformativeText(const QString& text);
    void setAlertStyle(Style style);
    // Buttons in order: default, alternate, other. An empty title means the platform's own OK.
    void addButtonWithTitle(const QString& title = {});
    // The return code that Escape gives: 1 (the default button) unless set, for instance to 0
    // where the alternate button is the one that cancels.
    void setEscapeReturnCode(int returnCode);

    // Opens the alert window-modally on the window and returns at once. The message box deletes
    // itself after the end handler has run.
    QMessageBox* beginSheetModalForWindow(QWidget* window, EndHandler didEnd = {});

    // Reports a failure as an alert sheet with one OK button: the message, and the reason as its
    // informative text. It opens once the current event is over, so that a panel that is closing
    // has left the window first.
    static void showFailure(QWidget* window, const QString& message, const QString& reason,
                            Style style = Style::Critical);

private:
    QString messageText_;
    QString informativeText_;
    Style style_ = Style::Warning;
    QStringList buttons_;
    int escapeReturnCode_ = 1;
};

} // namespace platform
