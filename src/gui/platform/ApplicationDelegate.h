// The application's delegate: told by the application loop when launching has finished, handed
// the files the user opens from outside the program, and told before the loop ends.
#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    // Once the main window is up, before the first file is handed over.
    virtual void applicationDidFinishLaunching() {}
    // Answers whether the file was opened.
    virtual bool applicationOpenFile(QCoreApplication* application, const QString& path) = 0;
    // When the loop is about to end, by the Quit command, the last window closing or a termination
    // signal; the windows still exist.
    virtual void applicationWillTerminate() {}

    // The delegate the application loop talks to; the main interface file's controller makes
    // itself the delegate.
    static ApplicationDelegate* shared();
    static void setShared(ApplicationDelegate* delegate);
};

} // namespace platform
