// The system and program descriptions of the crash report, from records in the fixtures: their
// formats, the fallbacks when a record or a key is missing, and empty values.
#include "core/crash/NTUtilities.h"
#include "core/platform/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

const QString records = QV_FIXTURES "/crash/os-release/";

QString kernelRelease()
{
    utsname system{};
    uname(&system);
    return QString::fromUtf8(system.release);
}

TEST(NTUtilities, OSVersionNamesTheSystemVersionAndKernel)
{
    const QString build = " (Build " + kernelRelease() + ")";
    struct Case {
        QStringList paths;
        QString expected;
    };
    const Case cases[] = {
        {{records + "debian"}, "Debian GNU/Linux 12" + build},
        {{records + "quoting"}, R"(Name "with" $signs `and\ more 1.0 \x)" + build},
        {{records + "unquoted"}, "Plain Linux 2024.1" + build},
        {{records + "without-version"}, "Rolling Linux ?" + build},
        {{records + "without-name"}, "Linux 3.19" + build},
        {{records + "empty"}, "Linux ?" + build},
        // The second record counts only when the first does not exist.
        {{records + "absent", records + "debian"}, "Debian GNU/Linux 12" + build},
        {{records + "unquoted", records + "debian"}, "Plain Linux 2024.1" + build},
        {{records + "absent"}, "Unknown"},
        {{}, "Unknown"},
        // A record that exists but cannot be read (a folder) is not passed over.
        {{records, records + "debian"}, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NTUtilities::OSVersion(c.paths), c.expected) << c.paths.join(", ").toStdString();
}

class ApplicationRecordTest : public ::testing::Test
{
protected:
    void TearDown() override { platform::Bundle::mainBundle().setResourcePath(QString()); }
};

TEST_F(ApplicationRecordTest, NameAndVersionFallBackOnlyWhereTheRecordFails)
{
    const QString processName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Case {
        const char* folder;
        QString version;
        QString name;
    };
    const Case cases[] = {
        {"bundle-complete", "2.5.1", "Fixture App"},
        // An empty name stays empty; an empty version falls back.
        {"bundle-empty-values", "?.??", ""},
        {"bundle-without-keys", "?.??", processName},
        {"no-bundle-here", "?.??", processName},
    };
    for (const Case& c : cases) {
        platform::Bundle::mainBundle().setResourcePath(QV_FIXTURES "/crash/" + QString(c.folder));
        EXPECT_EQ(NTUtilities::applicationVersion(), c.version) << c.folder;
        EXPECT_EQ(NTUtilities::applicationName(), c.name) << c.folder;
    }
}

TEST_F(ApplicationRecordTest, TheBuiltRecordIsFoundBesideTheProgram)
{
    EXPECT_EQ(NTUtilities::applicationName(), "Quorvik");
    EXPECT_NE(NTUtilities::applicationVersion(), "?.??");
}

} // namespace
