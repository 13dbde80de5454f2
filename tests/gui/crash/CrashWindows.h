// Helpers of the crash-reporter tests: the heading a report is expected to start with, the crash
// windows on screen, closing them, and running the application's loop until a window ends the program.
#pragma once

#include "core/crash/NTUtilities.h"
#include "gui/crash/ExceptionPanel.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace crashtest {

// The application, its version and the system, as every report starts, spelled out here.
inline QString reportHeading()
{
    return "Application:" + NTUtilities::applicationName() + " Version: " + NTUtilities::applicationVersion() +
        "\r\rSystem: " + NTUtilities::OSVersion() + "\r\r";
}

// The panels of the crash windows that are open, in no particular order.
inline QList<ExceptionPanel*> openPanels()
{
    QList<ExceptionPanel*> panels;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = platform::WindowController::windowController<ExceptionPanel>(widget);
            panel && widget->isVisible())
            panels.append(panel);
    return panels;
}

inline void closeAllPanels()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (platform::WindowController::windowController<ExceptionPanel>(widget))
            delete widget;
}

// Runs the action from the application's loop and returns the loop's exit code: 0 when the program
// was ended, -99 when it still ran after 30 seconds. Closing the last window does not count.
inline int exitCodeAfter(const std::function<void()>& action)
{
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, qApp, action);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-99); });
    giveUp.start(30000);
    return QApplication::exec();
}

} // namespace crashtest
