// Sheets: dialogs attached window-modally to a window. Beginning one returns at once; ending it
// hides the dialog and calls the end handler, if any, with the return code.
#pragma once

#include <QDialog>

#include <functional>

namespace platform {

using SheetEndHandler = std::function<void(int returnCode)>;

// A dialog's window flags: a title bar with a close button only, since minimising or maximising a
// window-modal dialog does nothing useful. Keeps the window's parent.
void setDialogWindowFlags(QWidget* dialog);

void beginSheet(QDialog* sheet, QWidget* window, SheetEndHandler didEnd = {});
// Ends a sheet that is up; does nothing for one that is not.
void endSheet(QDialog* sheet, int returnCode = 0);

} // namespace platform
