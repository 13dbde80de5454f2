// The application loop: the application object, the files on the command line, the delegate.
#include "gui/platform/ApplicationMain.h"

#include "core/platform/Bundle.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/StringTable.h"
#include "core/platform/TerminationSignals.h"
#include "gui/platform/Application.h"
#include "gui/platform/ApplicationDelegate.h"
#include "gui/platform/SingleInstance.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

#include <cstdio>

namespace platform {
namespace {

ApplicationDelegate* sharedDelegate = nullptr;

// The files named on the command line: every argument Qt has not taken, except options; after
// "--", every argument.
QStringList filesToOpen(const QStringList& arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : arguments.mid(1)) {
        if (!optionsEnded && argument == u"--")
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith('-'))
            files.append(argument);
    }
    return files;
}

// Shows the window in front of the others, restored if it was minimized.
void bringToFront(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

ApplicationDelegate* ApplicationDelegate::shared()
{
    return sharedDelegate;
}

void ApplicationDelegate::setShared(ApplicationDelegate* delegate)
{
    sharedDelegate = delegate;
}

int applicationMain(int argc, char* argv[], const std::function<std::unique_ptr<QWidget>()>& loadMainInterface)
{
    Application app(argc, argv);
    // Preferences live in ~/.config/quorvik/quorvik.conf.
    QApplication::setOrganizationName("quorvik");
    QApplication::setApplicationName("quorvik");
    const QVariantMap info = Bundle::mainBundle().infoDictionary();
    QApplication::setApplicationDisplayName(info.value("CFBundleName", "Quorvik").toString());
    QApplication::setApplicationVersion(info.value("CFBundleShortVersionString").toString());
    QApplication::setDesktopFileName("quorvik");
    // A core would hold the passwords: none unless the settings ask for them.
    allowCoreDumps(QSettings().value(coreDumpsSettingKey, false).toBool());
    quitOnTerminationSignals();

    // A program already running takes the files and comes forward; this start then ends.
    const QStringList files = filesToOpen(QApplication::arguments());
    SingleInstance instance("quorvik");
    switch (instance.handOverToRunningInstance(files)) {
    case SingleInstance::HandOver::handed: return 0;
    case SingleInstance::HandOver::notAnswered:
        std::fputs("quorvik: the running program does not answer\n", stderr);
        return 1;
    case SingleInstance::HandOver::noneRunning: break;
    }

    installStringTable();
    std::unique_ptr<QWidget> mainWindow = loadMainInterface();
    if (!mainWindow)
        return 1;
    mainWindow->show();
    if (ApplicationDelegate* delegate = ApplicationDelegate::shared()) {
        delegate->applicationDidFinishLaunching();
        for (const QString& file : files)
            delegate->applicationOpenFile(&app, file);
        QObject::connect(&instance, &SingleInstance::filesReceived, &app,
                         [&app, delegate, window = mainWindow.get()](const QStringList& paths) {
                             for (const QString& path : paths)
                                 delegate->applicationOpenFile(&app, path);
                             bringToFront(window);
                         });
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                         [delegate] { delegate->applicationWillTerminate(); });
    }
    return app.exec();
}

} // namespace platform
