// The main controller's share of the message sheet: opening it on the main window.
#include "main/QVController.h"

#include "mail/MessageWindowController.h"
#include "platform/Sheet.h"

#include <QDialog>

void QVController::messageWindow(QObject*)
{
    platform::beginSheet(messageWindow_m, window());
    if (auto* sheet = platform::WindowController::windowController<MessageWindowController>(messageWindow_m))
        sheet->setupMessageWindow();
}
