// The tool runner with real child processes: when output, error text and the finished notice reach
// the delegate, what goes to the system log, tools that cannot start, and runners destroyed early.
#include "core/crash/NTTaskController.h"

#include "support/SystemLogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Keeps every callback in order as "out:TEXT", "err:TEXT" or "finished:true|false", and may run
// an action inside one of them.
class RecordingDelegate : public QObject,
                          public NTTaskOutputDelegate,
                          public NTTaskErrorsDelegate,
                          public NTTaskFinishedDelegate
{
public:
    void delegate_handleTaskOutput(const QString& output) override { note("out:" + output, onOutput); }
    void delegate_handleTaskErrors(const QString& errors) override { note("err:" + errors, onErrors); }
    void delegate_handleTaskFinished(bool result) override
    {
        note(result ? "finished:true" : "finished:false", onFinished);
    }

    bool finished() const
    {
        return std::any_of(events.begin(), events.end(), [](const QString& e) { return e.startsWith("finished:"); });
    }
    QString output() const
    {
        QString all;
        for (const QString& event : events)
            if (event.startsWith("out:"))
                all += event.mid(4);
        return all;
    }

    QStringList events;
    std::function<void()> onOutput, onErrors, onFinished;

private:
    void note(const QString& event, const std::function<void()>& action)
    {
        events << event;
        if (action)
            action();
    }
};

class FinishedOnlyDelegate : public QObject, public NTTaskFinishedDelegate
{
public:
    void delegate_handleTaskFinished(bool result) override { results << result; }
    QList<bool> results;
};

const QString shell = "/bin/sh";

// Time for a callback that should not come to show up.
constexpr int quietPeriod = 200;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 15000);
}

class TaskRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { capturedSystemLog::clear(); }

    QStringList runScript(const QString& script)
    {
        runner = std::make_unique<NTTaskController>(&delegate);
        runner->runTask(false, shell, "/", {"-c", script});
        EXPECT_TRUE(waitFor([this] { return delegate.finished(); })) << script.toStdString();
        QTest::qWait(quietPeriod);
        return delegate.events;
    }

    RecordingDelegate delegate;
    std::unique_ptr<NTTaskController> runner;
};

struct TimingCase {
    const char* what;
    QString script;
    QStringList events;
};

TEST_F(TaskRunnerTest, OutputIsGatheredOverATenthOfASecondAndErrorsComeAtOnce)
{
    const TimingCase cases[] = {
        {"writes nothing", "true", {"finished:true"}},
        {"three chunks within 0.1 s, then a pause",
         "printf a; sleep 0.01; printf b; sleep 0.01; printf c; sleep 0.3",
         {"out:abc", "finished:true"}},
        {"output, a pause over 0.1 s, more output",
         "printf one; sleep 0.3; printf two",
         {"out:one", "out:two", "finished:true"}},
        {"error chunks each at once, the output after its delay",
         "printf e1 >&2; printf o1; sleep 0.3; printf e2 >&2; sleep 0.3",
         {"err:e1", "out:o1", "err:e2", "finished:true"}},
        {"error text written just before the end", "printf last >&2", {"err:last", "finished:true"}},
        {"a character split between two writes",
         R"(printf '\303'; sleep 0.3; printf '\251')",
         {"out:\u00e9", "finished:true"}},
        {"a chunk that is not UTF-8 is dropped",
         R"(printf ok; sleep 0.3; printf '\377'; sleep 0.3; printf more)",
         {"out:ok", "out:more", "finished:true"}},
        {"a failing tool", "printf x; exit 3", {"out:x", "finished:false"}},
        {"a tool killed by a signal", "kill -KILL $$", {"finished:false"}},
        // The end of output comes well before the tool's end; the notice still carries its result.
        {"output closed before a failing end", "exec >&-; sleep 0.3; exit 4", {"finished:false"}},
    };
    for (const TimingCase& c : cases) {
        delegate.events.clear();
        EXPECT_EQ(runScript(c.script), c.events) << c.what;
        EXPECT_FALSE(runner->isRunning()) << c.what;
    }
}

TEST_F(TaskRunnerTest, ArgumentsReachTheToolAsGivenInTheDirectoryGiven)
{
    QTemporaryDir directory;
    runner = std::make_unique<NTTaskController>(&delegate);
    runner->runTask(false, shell, directory.path(),
                    {"-c", R"sh(printf '%s|' "$(pwd -P)" "$@")sh", "sh", "a b", "$HOME", "\"q\"", "*", "; echo no"});
    ASSERT_TRUE(waitFor([this] { return delegate.finished(); }));
    const QString here = QDir(directory.path()).canonicalPath();
    EXPECT_EQ(delegate.events, QStringList({"out:" + here + "|a b|$HOME|\"q\"|*|; echo no|", "finished:true"}));
}

TEST_F(TaskRunnerTest, WaitingReturnsOnceEverythingIsDelivered)
{
    runner = std::make_unique<NTTaskController>(&delegate);
    // While it waits, the event loop goes on delivering: the first piece comes after its delay.
    runner->runTask(true, shell, "/", {"-c", "printf a; sleep 0.3; printf b"});
    const QStringList all = {"out:a", "out:b", "finished:true"};
    EXPECT_EQ(delegate.events, all);
    QTest::qWait(quietPeriod);
    EXPECT_EQ(delegate.events, all);
}

TEST_F(TaskRunnerTest, TextsWithoutAReceiverGoToTheSystemLogVerbatim)
{
    const QString script = "printf '%s' 'out %d'; printf '%s' 'err %s' >&2";
    // In either order, each once, and never read as a format.
    const QStringList logged = {"err %s", "out %d"};
    const auto sortedLog = [] {
        QStringList entries = capturedSystemLog::entries();
        entries.sort();
        return entries;
    };

    FinishedOnlyDelegate finishedOnly;
    auto answersFinished = std::make_unique<NTTaskController>(&finishedOnly);
    answersFinished->runTask(false, shell, "/", {"-c", script});
    ASSERT_TRUE(waitFor([&] { return !finishedOnly.results.isEmpty(); }));
    QTest::qWait(quietPeriod);
    EXPECT_EQ(finishedOnly.results, QList<bool>{true});
    EXPECT_EQ(sortedLog(), logged);

    capturedSystemLog::clear();
    auto noDelegate = std::make_unique<NTTaskController>(nullptr);
    noDelegate->runTask(false, shell, "/", {"-c", script});
    ASSERT_TRUE(waitFor([&] { return capturedSystemLog::entries().size() == 2 && !noDelegate->isRunning(); }));
    QTest::qWait(quietPeriod);
    EXPECT_EQ(sortedLog(), logged);
    EXPECT_TRUE(noDelegate->taskResult());
}

TEST_F(TaskRunnerTest, AToolThatCannotStartGivesNoCallback)
{
    QTemporaryDir directory;
    const QString notExecutable = directory.filePath("plain.txt");
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo hello\n");
    file.close();

    struct Case {
        const char* what;
        QString tool;
        QString directory;
    };
    const Case cases[] = {
        {"missing tool", directory.filePath("missing"), "/"},
        {"not executable", notExecutable, "/"},
        {"missing directory", shell, directory.filePath("missing-folder")},
    };
    for (const Case& c : cases) {
        for (const bool wait : {false, true}) {
            RecordingDelegate silent;
            NTTaskController quiet(&silent);
            quiet.runTask(wait, c.tool, c.directory, {"-c", "echo hello"});
            NTTaskController throwing(&silent);
            EXPECT_THROW(throwing.runTaskWithInput(wait, c.tool, c.directory, {"-c", "cat"}, "input"),
                         std::system_error)
                << c.what;
            QTest::qWait(quietPeriod);
            EXPECT_TRUE(silent.events.isEmpty()) << c.what;
            EXPECT_TRUE(quiet.taskResult()) << c.what;
            EXPECT_FALSE(quiet.isRunning()) << c.what;
        }
    }
    EXPECT_TRUE(capturedSystemLog::entries().isEmpty());
}

TEST_F(TaskRunnerTest, ARunnerRunsItsToolOnce)
{
    EXPECT_EQ(runScript("printf first"), QStringList({"out:first", "finished:true"}));
    runner->runTask(false, shell, "/", {"-c", "printf second"});
    EXPECT_THROW(runner->runTaskWithInput(false, "/bin/cat", "/", {}, "third"), std::system_error);
    QTest::qWait(quietPeriod);
    EXPECT_EQ(delegate.events, QStringList({"out:first", "finished:true"}));
}

TEST_F(TaskRunnerTest, TheDelegateMayDestroyTheRunnerInsideAnyCallback)
{
    struct Case {
        const char* what;
        std::function<void()> RecordingDelegate::*action;
        QString script;
        QStringList events;
    };
    const Case cases[] = {
        {"finished", &RecordingDelegate::onFinished, "printf out; printf err >&2", {}},
        {"output", &RecordingDelegate::onOutput, "printf out; sleep 5", {"out:out"}},
        {"errors", &RecordingDelegate::onErrors, "printf err >&2; sleep 5", {"err:err"}},
    };
    for (const Case& c : cases) {
        for (const bool wait : {false, true}) {
            RecordingDelegate owner;
            auto owned = std::make_unique<NTTaskController>(&owner);
            bool destroyed = false;
            owner.*c.action = [&] {
                owned.reset();
                destroyed = true;
            };
            owned->runTask(wait, shell, "/", {"-c", c.script});
            ASSERT_TRUE(waitFor([&] { return destroyed; })) << c.what;
            QTest::qWait(quietPeriod);
            if (!c.events.isEmpty())
                EXPECT_EQ(owner.events, c.events) << c.what << (wait ? " waiting" : "");
            else
                EXPECT_TRUE(owner.finished()) << c.what;
        }
    }
}

TEST_F(TaskRunnerTest, DestroyingARunnerAsksItsToolToTerminateAndEndsTheCallbacks)
{
    QTemporaryDir directory;
    const QString marker = directory.filePath("terminated");
    runner = std::make_unique<NTTaskController>(&delegate);
    // The shell notes SIGTERM (SIGKILL could not be noted) in the file named by $0.
    runner->runTask(
        false, shell, "/",
        {"-c", R"(trap 'echo TERM > "$0"; exit 0' TERM; printf ready; while :; do sleep 0.05; done)", marker});
    ASSERT_TRUE(waitFor([this] { return delegate.events == QStringList{"out:ready"}; }));
    ASSERT_TRUE(runner->isRunning());

    runner.reset();
    EXPECT_TRUE(waitFor([&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "TERM\n";
    }));
    QTest::qWait(quietPeriod);
    EXPECT_EQ(delegate.events, QStringList{"out:ready"});
}

TEST_F(TaskRunnerTest, StopTaskEndsARunningTool)
{
    runner = std::make_unique<NTTaskController>(&delegate);
    runner->stopTask(); // nothing runs yet: nothing happens
    runner->runTask(false, shell, "/", {"-c", "printf ready; exec sleep 30"});
    ASSERT_TRUE(waitFor([this] { return delegate.events == QStringList{"out:ready"}; }));
    EXPECT_TRUE(runner->isRunning());
    EXPECT_TRUE(runner->taskResult());

    runner->stopTask();
    ASSERT_TRUE(waitFor([this] { return delegate.finished(); }));
    EXPECT_EQ(delegate.events, QStringList({"out:ready", "finished:false"}));
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(runner->taskResult());
}

TEST_F(TaskRunnerTest, InputReachesTheToolThenItsEndOfFile)
{
    QByteArray large;
    for (int i = 0; large.size() < 1024 * 1024; ++i)
        large += QByteArray::number(i) + '\n';

    struct Case {
        const char* what;
        QString script;
        QByteArray input;
        bool wait;
        QString output;
    };
    const Case cases[] = {
        {"small input", "cat", "hello\nworld", false, "hello\nworld"},
        {"small input, waiting", "cat", "hello\nworld", true, "hello\nworld"},
        {"no input", "cat", "", false, ""},
        // Far more than a pipe holds in both directions: written as the tool takes it.
        {"input larger than the pipes", "cat", large, false, QString::fromLatin1(large)},
        {"input larger than the pipes, waiting", "cat", large, true, QString::fromLatin1(large)},
        // The tool leaves with most of the input unread; writing the rest must not kill this program.
        {"a tool that reads nothing", "exit 0", large, false, ""},
    };
    struct sigaction pipeAction {};
    sigaction(SIGPIPE, nullptr, &pipeAction);
    ASSERT_EQ(pipeAction.sa_handler, SIG_DFL) << "SIGPIPE is not at its default, so the last case shows nothing";

    for (const Case& c : cases) {
        RecordingDelegate reader;
        NTTaskController catRunner(&reader);
        catRunner.runTaskWithInput(c.wait, shell, "/", {"-c", c.script}, c.input);
        if (c.wait) {
            EXPECT_TRUE(reader.finished()) << c.what;
        }
        ASSERT_TRUE(waitFor([&] { return reader.finished(); })) << c.what;
        // The runner stays a while: a write still pending meets the reader's end now.
        QTest::qWait(quietPeriod);
        EXPECT_EQ(reader.output(), c.output) << c.what;
        EXPECT_EQ(reader.events.last(), "finished:true") << c.what;
    }
}

} // namespace
