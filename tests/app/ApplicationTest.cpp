// The program as the desktop starts it, as real child processes (offscreen): a second start hands
// its work set to the running program and ends; the program ending on a termination signal keeps
// the work set, and the next start restores it; a work set written by quorvik-extract opens; the
// program and the tool leave no core dump unless asked to.
#include "core/worksets/WorkSet.h"
#include "support/Files.h"
#include "support/PrintQString.h"
#include "support/PrintWorkSet.h"
#include "support/Programs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"runtime", "state", "config", "data"})
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        environment.insert("XDG_STATE_HOME", dir.filePath("state"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    }

    // Starts the program; it is up once it listens for later starts.
    void start(QProcess& program, const QStringList& arguments = {})
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QV_BIN "/quorvik", arguments);
        ASSERT_TRUE(program.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socketPath)) {
            ASSERT_EQ(program.state(), QProcess::Running) << "the program ended before it was up";
            ASSERT_LT(waited.elapsed(), 60000);
            QThread::msleep(20);
        }
    }

    // Ends the program as the session's end does, and answers the work set it kept.
    WorkSet terminate(QProcess& program)
    {
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const WorkSetReading kept = readWorkSet(readFile(dir.filePath("state/quorvik/last.qvdc")));
        EXPECT_TRUE(kept.ok()) << kept.error.toStdString();
        return kept.set;
    }

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString socketPath = dir.filePath("runtime/quorvik.socket");
};

TEST_F(ApplicationTest, SecondStartHandsItsFileToTheRunningProgram)
{
    WorkSet set;
    set.mainContent = "ann@ab.test\n";
    set.mainContentArrayOfEmails = {"ann@ab.test"};
    set.removeContent = "dirty filter text";
    set.removeContentIsDirty = true;
    set.subject = "Hello";
    set.message = "Body";
    set.batchEmailNumbers = 2;
    set.toField = "me@ab.test";
    set.whichField = 2;
    writeFile(dir.filePath("handed.qvdc"), archiveWorkSet(set));

    QProcess first;
    start(first);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(dir.path());
    // A path relative to the second start's folder: the running program has another one.
    second.start(QV_BIN "/quorvik", {"handed.qvdc"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_EQ(first.state(), QProcess::Running) << "the first program goes on";

    WorkSet kept = terminate(first);
    kept.fromEmail.reset(); // the running program's sender pop-up fills at its own pace
    EXPECT_EQ(kept, set);
}

TEST_F(ApplicationTest, WithoutARuntimeFolderOfItsOwnTheSecondStartStillFindsTheFirst)
{
    // No XDG_RUNTIME_DIR, and the folder Qt falls back to belongs to another user.
    const QString fallback = dir.filePath("tmp/runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    ASSERT_TRUE(QDir().mkpath(fallback));
    if (chown(QFile::encodeName(fallback).constData(), geteuid() + 1, getegid()) != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", dir.filePath("tmp"));
    socketPath = dir.filePath("state/quorvik/quorvik.socket");
    WorkSet set;
    set.mainContent = "handed@ab.test";
    writeFile(dir.filePath("handed.qvdc"), archiveWorkSet(set));

    QProcess first;
    start(first);
    EXPECT_EQ(QFileInfo(QFileInfo(socketPath).path()).permissions() & 0x0077, 0) << "the user's alone";
    const ProgramRun second = [&] {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QV_BIN "/quorvik", {dir.filePath("handed.qvdc")});
        EXPECT_TRUE(program.waitForFinished(20000)) << "the second start became a program of its own";
        const int code = program.state() == QProcess::NotRunning ? program.exitCode() : -1;
        program.kill();
        program.waitForFinished();
        return ProgramRun{code, {}, program.readAllStandardError()};
    }();
    EXPECT_EQ(second.exitCode, 0) << second.err.constData();
    EXPECT_EQ(terminate(first).mainContent, "handed@ab.test");
}

TEST_F(ApplicationTest, ExtractedWorkSetOpensAndSurvivesQuitAndStart)
{
    writeFile(dir.filePath("in.txt"), "Write to <ann@ab.test>, bob@ab.test; ann@ab.test x..y@ab.test");
    const ProgramRun extract =
        runProgram(QV_BIN "/quorvik-extract", {"--save-set", dir.filePath("list.qvdc"), dir.filePath("in.txt")});
    ASSERT_EQ(extract.exitCode, 0) << extract.err.constData();

    QProcess opened;
    start(opened, {dir.filePath("list.qvdc")});
    const WorkSet kept = terminate(opened);
    EXPECT_EQ(kept.mainContent, "ann@ab.test\nbob@ab.test\n");
    EXPECT_EQ(kept.mainContentArrayOfEmails, QStringList({"ann@ab.test", "bob@ab.test"}));
    EXPECT_FALSE(kept.mainContentIsDirty);

    // The next start restores it, and keeps it again when it ends.
    QProcess restarted;
    start(restarted);
    EXPECT_EQ(terminate(restarted), kept);
}

// The soft and hard limits of a running process's core dumps, as /proc shows them.
QStringList coreDumpLimits(qint64 pid)
{
    for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/limits").arg(pid)).split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(18)).split(' ', Qt::SkipEmptyParts).mid(0, 2);
    return {};
}

TEST_F(ApplicationTest, CoreDumpsAreOffUnlessTheSettingsAskForThem)
{
    // Started with as large a limit as this test may give, which the program is to lower.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &limit), 0);
    const QString largest = limit.rlim_max == RLIM_INFINITY ? "unlimited" : QString::number(limit.rlim_max);

    struct Case {
        const char* setting; // nullptr: none
        QString soft;
    };
    const Case cases[] = {{nullptr, "0"}, {"coreDumps=false", "0"}, {"coreDumps=true", largest}};
    // The address sanitizer's own default would turn them off.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":disable_coredump=0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no setting");
        ASSERT_TRUE(QDir().mkpath(dir.filePath("config/quorvik")));
        writeFile(dir.filePath("config/quorvik/quorvik.conf"),
                  c.setting ? QByteArray("[General]\n") + c.setting + "\n" : QByteArray());
        QProcess program;
        start(program);
        EXPECT_EQ(coreDumpLimits(program.processId()), QStringList({c.soft, largest}));
        terminate(program);
        // The tool follows the same setting: it is seen while it reads its standard input (the read
        // system call, 0, on descriptor 0).
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QV_BIN "/quorvik-extract", QStringList());
        ASSERT_TRUE(tool.waitForStarted());
        const QString syscall = QStringLiteral("/proc/%1/syscall").arg(tool.processId());
        QElapsedTimer waited;
        waited.start();
        while (!readFile(syscall).startsWith("0 0x0 ") && waited.elapsed() < 60000)
            QThread::msleep(20);
        EXPECT_EQ(coreDumpLimits(tool.processId()), QStringList({c.soft, largest}));
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(60000));
        QFile::remove(dir.filePath("state/quorvik/last.qvdc"));
    }
}

} // namespace
