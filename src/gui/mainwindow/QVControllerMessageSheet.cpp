// The main controller's share of the message sheet: opening it on the main window.
#include "gui/mainwindow/QVController.h"

#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/Sheet.h"

#include <QDialog>

void QVController::messageWindow(QObject*)
{
    auto* sheet = windows_.message;
    if (!sheet) {
        platform::beginSheet(windows_.message->sheet(), window());
        return;
    }
    // The work set is modified when the sheet leaves the subject or the message changed.
    platform::beginSheet(windows_.message->sheet(), window(),
                         [this, sheet, subject = sheet->subjectString(), message = sheet->messageString()](int) {
                             if (sheet->subjectString() != subject || sheet->messageString() != message)
                                 noteWorkSetChanged();
                         });
    sheet->setupMessageWindow();
}
