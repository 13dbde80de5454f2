// Reading files: regular files alone, within the size cap, never waiting on a pipe or reading a
// device without end; the program's own files are not followed through a link.
#include "core/platform/TextFile.h"
#include "support/Files.h"
#include "support/PrintQString.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ReadFileBytes, ReadsRegularFilesAndRefusesEverythingElse)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    writeFile(dir.filePath("set.qvdc"), "the bytes");
    ASSERT_EQ(mkfifo(folder + "/pipe.qvdc", 0600), 0);
    // Larger than the cap, though it takes no room on the disk.
    const int large = ::open(folder + "/large.qvdc", O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(ftruncate(large, platform::maximumReadSize + 1), 0);
    ::close(large);
    ASSERT_EQ(symlink(folder + "/set.qvdc", folder + "/link.qvdc"), 0);

    struct Case {
        const char* name;
        QByteArray path;
        platform::Links links;
        QByteArray bytes; // what is read; none when refused
    };
    const Case cases[] = {
        {"a regular file", folder + "/set.qvdc", platform::Links::followed, "the bytes"},
        {"a link the user gives", folder + "/link.qvdc", platform::Links::followed, "the bytes"},
        {"a link at a state file", folder + "/link.qvdc", platform::Links::notFollowed, {}},
        {"a device without end", "/dev/zero", platform::Links::followed, {}},
        {"a named pipe no one writes to", folder + "/pipe.qvdc", platform::Links::followed, {}},
        {"a folder", folder, platform::Links::followed, {}},
        {"a file larger than the cap", folder + "/large.qvdc", platform::Links::followed, {}},
        {"a file that is not there", folder + "/missing.qvdc", platform::Links::followed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::FileBytes file = platform::readFileBytes(c.path, c.links);
        EXPECT_EQ(file.bytes, c.bytes);
        EXPECT_EQ(file.ok(), !c.bytes.isNull()) << file.error.toStdString();
    }
}

TEST(ReadFileBytes, TakesAFileOfTheCapAndRefusesOneByteMore)
{
    QTemporaryDir dir;
    const QByteArray bytes(100000, 'x');
    const QByteArray path = QFile::encodeName(writeFile(dir.filePath("file"), bytes));
    EXPECT_EQ(platform::readFileBytes(path, platform::Links::followed, bytes.size()).bytes, bytes);
    const platform::FileBytes refused = platform::readFileBytes(path, platform::Links::followed, bytes.size() - 1);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.bytes.isEmpty());
}

} // namespace
