// cmake --install into a temporary prefix: the programs, the resource folder, and the desktop
// entry, icon and work-set file type in their freedesktop places, the entry accepted by
// desktop-file-validate and the type known to the shared MIME-info database built there.
#include "support/Files.h"
#include "support/Programs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(InstallTest, InstallsTheDesktopFilesInTheirPlaces)
{
    QTemporaryDir prefix;
    const ProgramRun install = runProgram("cmake", {"--install", QV_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.err.constData();

    for (const char* file : {"bin/quorvik", "bin/quorvik-extract", "bin/quorvik-atos", "share/quorvik/Info.plist",
                             "share/applications/quorvik.desktop", "share/icons/hicolor/scalable/apps/quorvik.svg",
                             "share/icons/hicolor/scalable/mimetypes/application-x-quorvik-workset.svg",
                             "share/mime/packages/quorvik.xml"})
        EXPECT_TRUE(QFileInfo(prefix.filePath(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(prefix.filePath("bin/quorvik")).isExecutable());

    const QString entry = prefix.filePath("share/applications/quorvik.desktop");
    const ProgramRun validated = runProgram("desktop-file-validate", {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.out.constData();
    EXPECT_EQ(validated.out + validated.err, "") << "no warnings either";
    EXPECT_TRUE(readFile(entry).contains("\nMimeType=application/x-quorvik-workset;\n"));

    // The installation built the MIME database of the prefix from the type's description.
    EXPECT_TRUE(readFile(prefix.filePath("share/mime/globs2")).contains("application/x-quorvik-workset:*.qvdc"));
    EXPECT_TRUE(readFile(prefix.filePath("share/applications/mimeinfo.cache"))
                    .contains("application/x-quorvik-workset=quorvik.desktop"));
}

} // namespace
