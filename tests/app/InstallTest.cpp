// cmake --install into a temporary prefix: the programs, the resource folder, and the desktop
// entry, icon and work-set file type in their freedesktop places, the entry accepted by
// desktop-file-validate and the type known to the shared MIME-info database built there.
#include "support/Files.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray output;
};

Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

TEST(InstallTest, InstallsTheDesktopFilesInTheirPlaces)
{
    QTemporaryDir prefix;
    const Outcome install = run("cmake", {"--install", QV_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.constData();

    for (const char* file : {"bin/quorvik", "bin/quorvik-extract", "bin/quorvik-atos", "share/quorvik/Info.plist",
                             "share/applications/quorvik.desktop", "share/icons/hicolor/scalable/apps/quorvik.svg",
                             "share/icons/hicolor/scalable/mimetypes/application-x-quorvik-workset.svg",
                             "share/mime/packages/quorvik.xml"})
        EXPECT_TRUE(QFileInfo(prefix.filePath(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(prefix.filePath("bin/quorvik")).isExecutable());

    const QString entry = prefix.filePath("share/applications/quorvik.desktop");
    const Outcome validated = run("desktop-file-validate", {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.output.constData();
    EXPECT_EQ(validated.output, "") << "no warnings either";
    EXPECT_TRUE(readFile(entry).contains("\nMimeType=application/x-quorvik-workset;\n"));

    // The installation built the MIME database of the prefix from the type's description.
    EXPECT_TRUE(readFile(prefix.filePath("share/mime/globs2")).contains("application/x-quorvik-workset:*.qvdc"));
    EXPECT_TRUE(readFile(prefix.filePath("share/applications/mimeinfo.cache"))
                    .contains("application/x-quorvik-workset=quorvik.desktop"));
}

} // namespace
