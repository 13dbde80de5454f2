// Sheets: dialogs attached window-modally to a window. Beginning one returns at once; ending it
// hides the dialog and calls the end handler, if any, with the return code.
#pragma once

#include <QDialog>

#include <functional>

namespace platform {

using SheetEndHandler = std::function<void(int returnCode)>;

void beginSheet(QDialog* sheet, QWidget* window, SheetEndHandler didEnd = {});
// Ends a sheet that is up; does nothing for one that is not.
void endSheet(QDialog* sheet, int returnCode = 0);

} // namespace platform
