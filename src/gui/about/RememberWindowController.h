// The start-up reminder sheet's controller: whether the reminder is due, its look, its close and
// help buttons, and the preference that keeps it away once the user has ticked its check box.
#pragma once

#include "gui/platform/WindowController.h"

#include <memory>

class QDialog;

namespace Ui {
class RememberWindow;
}

class RememberWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    // The preference: true once the user has closed the sheet with its check box ticked.
    static inline const QString dontShowRemeber_k = QStringLiteral("dontShowRemeber");

    // Creates the sheet's window, a dialog that is a child of the main window, from its
    // interface file. The controller is a child of that window and lives as long as it.
    explicit RememberWindowController(QWidget* mainWindow);
    ~RememberWindowController() override;
    // The sheet: the dialog the controller made.
    QDialog* sheet() const;

    // Whether the window is to be shown as the reminder sheet now: not once the preference is
    // set, not for a window of another controller, not again in a run after it was closed. When
    // it is, the sheet is prepared.
    static bool perpareToShowWindow(QWidget* window);
    // Gives the sheet its look before it is shown.
    void perpareToShowWindow();
    bool hasShownWindow() const { return hasShownWarning_m; }
    void awakeFromNib();

    // Actions.
    void closeRemember(QObject* sender);
    void openHelp(QObject* sender);

private:
    std::unique_ptr<Ui::RememberWindow> ui;
    bool hasShownWarning_m = false;
};
