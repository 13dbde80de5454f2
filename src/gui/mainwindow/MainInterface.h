// The main interface file: the main window with its panes and controls, the sheets it shows, and
// their controllers, created and connected as one. The application and the tests load it alike.
#pragma once

#include <QMainWindow>

#include <memory>

// Creates the windows from their .ui files and their controllers (children of the main window),
// hands them to the main controller and runs awakeFromNib(). The main window is not shown yet.
std::unique_ptr<QMainWindow> loadMainInterface();
