// Entry point: hands control to the application loop with the main interface file.
#include "gui/mainwindow/MainInterface.h"
#include "gui/platform/ApplicationMain.h"

int main(int argc, char* argv[])
{
    return platform::applicationMain(argc, argv, [] { return std::unique_ptr<QWidget>(loadMainInterface()); });
}
