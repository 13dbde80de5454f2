// The application loop: builds the application object, hands the command line's files to a
// program already running (and ends) or else loads the string table, lets the main interface file
// create its windows and controllers, tells the application's delegate of the launch, of the files
// to open and of the end, and runs the event loop until quit.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace platform {

// loadMainInterface creates the main interface file's windows and controllers, connects their
// outlets and calls their awakeFromNib(); it runs once the application object exists. The main
// window it returns is shown, and owned until the loop ends.
int applicationMain(int argc, char* argv[], const std::function<std::unique_ptr<QWidget>()>& loadMainInterface);

} // namespace platform
