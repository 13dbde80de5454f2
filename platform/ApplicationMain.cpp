#include "platform/ApplicationMain.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QWidget>

namespace platform {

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
    installStringTable();
    std::unique_ptr<QWidget> mainWindow = loadMainInterface();
    if (!mainWindow)
        return 1;
    mainWindow->show();
    return app.exec();
}

} // namespace platform
