// The page setup sheet: the paper size and orientation of the shared print settings.
#pragma once

class QDialog;
class QWidget;

namespace platform {

// Opens the sheet window-modally on the window and returns it at once. OK gives the shared print
// settings the chosen paper size and orientation, their margins unchanged; Cancel leaves them.
QDialog* beginPageSetup(QWidget* window);

} // namespace platform
