// Test harness: the application object (the program's QApplication for widget tests, offscreen; a
// QCoreApplication for pure logic, so those tests cannot need a display), the string table, private
// configuration, data and state folders so that what one test writes never reaches the user's or another
// run's, no update check on the network unless a test turns it on, then GoogleTest. The tests start
// as a user who has turned the start-up reminder off, so that it covers the main window only in
// the tests of the reminder itself.
#include "core/platform/StringTable.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef QV_GUI_TESTS
#include "gui/platform/Application.h"
using TestApplication = platform::Application;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath("state").toUtf8());
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName("quorvik");
    TestApplication::setApplicationName("quorvik");
    platform::installStringTable();
    QSettings().setValue("Update/check", false);
    QSettings().setValue("dontShowRemeber", true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
