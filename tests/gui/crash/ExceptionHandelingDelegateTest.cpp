// The exception filter on the real main window: which exceptions open a crash window, on any
// thread, caught or not, through the event loop; that each is logged; and the report a fatal
// signal, an uncaught exception or a worker's stack overflow leaves in a child copy of this program,
// offered at the next start.
#include "gui/crash/ExceptionHandelingDelegate.h"

#include "CrashWindows.h"
#include "core/platform/IgnoringExceptions.h"
#include "core/worksets/WorkSet.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/PrintQString.h"
#include "support/SystemLogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::Exception;

class ExceptionHandelingDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        QTest::qWait(0);
        capturedSystemLog::clear();
    }
    void TearDown() override
    {
        QTest::qWait(0);
        crashtest::closeAllPanels();
    }

    // The windows open once the queued openings have run: this waits for the number expected,
    // then a little longer, so that one too many would show.
    static QList<ExceptionPanel*> panelsAfterEvents(int expected = 0)
    {
        waitUntil([expected] { return crashtest::openPanels().size() >= expected; });
        QTest::qWait(50);
        return crashtest::openPanels();
    }

    LoadedInterface ui;
};

TEST_F(ExceptionHandelingDelegateTest, WhichExceptionsAreShown)
{
    struct Case {
        bool ignoreFlag;
        const char* name;
        const char* reason;
        bool shown;
    };
    const Case cases[] = {
        {false, "std::runtime_error", "anything", true},
        {true, "std::runtime_error", "anything", false},
        {true, "NSInternalInconsistencyException", "other", false},
        {false, "NSAccessibilityException", "", false},
        {false, "NSImageCacheException", "", false},
        {false, "GIFReadingException", "", false},
        {false, "NSRTFException", "", false},
        {false, "nsrtfexception", "", true},
        {false, "NSRTFException ", "", true},
        {false, "NSInternalInconsistencyException", "lockFocus", false},
        {false, "NSInternalInconsistencyException", "lockFocus failed on a view", false},
        {false, "NSInternalInconsistencyException", "LockFocus", true},
        {false, "NSInternalInconsistencyException", " lockFocus", true},
        {false, "NSInternalInconsistencyException", "unlockFocus", true},
        {false, "NSImageCacheExceptionX", "lockFocus", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.reason + (c.ignoreFlag ? " / ignoring" : ""));
        std::optional<platform::IgnoringExceptions> muted;
        if (c.ignoreFlag)
            muted.emplace();
        EXPECT_EQ(ui.controller->ignoreException(), c.ignoreFlag);
        EXPECT_EQ(ExceptionHandelingDelegate::shouldDisplayException(Exception(c.name, c.reason)), c.shown);
    }
    EXPECT_FALSE(ui.controller->ignoreException());
}

TEST_F(ExceptionHandelingDelegateTest, AnExceptionTheProgramCatchesStillOpensAWindowUnlessTheFlagIsRaised)
{
    try {
        throw std::out_of_range("index 7 of 3");
    } catch (const std::out_of_range&) {}
    QList<ExceptionPanel*> panels = panelsAfterEvents(1);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels[0]->crashReport().contains("\r\rstd::out_of_range\r\rindex 7 of 3\r\r"))
        << panels[0]->crashReport().toStdString();
    EXPECT_EQ(panels[0]->emailAddress(), ExceptionHandelingDelegate::crashReportAddress());
    crashtest::closeAllPanels();

    // Raised around a use of Mail, the mute silences everything; the exception is logged all the same.
    {
        const platform::IgnoringExceptions muted;
        try {
            throw platform::Exception("MailScriptingError", "the store went away");
        } catch (const platform::Exception&) {}
    }
    EXPECT_TRUE(panelsAfterEvents().isEmpty());

    const QStringList logged = capturedSystemLog::entries();
    ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith("Exception std::out_of_range: index 7 of 3 (stack: 0x"))
        << logged[0].toStdString();
    EXPECT_TRUE(logged[1].startsWith("Exception MailScriptingError: the store went away (stack: 0x"))
        << logged[1].toStdString();
}

// Two jobs at once: the first holds the mute across a call that throws as expected while the
// second's guards (nested, as a save inside a test of the connection nests them) begin and end.
// The second's end leaves the first muted; the second's own unexpected exception is still shown.
TEST_F(ExceptionHandelingDelegateTest, TheMuteIsEachThreadsOwnAndNests)
{
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    const auto waitFor = [&](int wanted) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return step >= wanted; });
    };
    const auto advanceTo = [&](int next) {
        const std::lock_guard lock(mutex);
        step = next;
        changed.notify_all();
    };
    std::thread first([&] {
        const platform::IgnoringExceptions muted;
        advanceTo(1);
        waitFor(2); // the second thread's guards have come and gone
        try {
            throw platform::Exception("MailScriptingError", "login refused");
        } catch (const platform::Exception&) {}
        advanceTo(3);
    });
    std::thread second([&] {
        waitFor(1);
        {
            const platform::IgnoringExceptions outer;
            {
                const platform::IgnoringExceptions inner;
            }
            EXPECT_TRUE(platform::IgnoringExceptions::active()) << "the inner guard's end keeps the outer one";
        }
        advanceTo(2);
        waitFor(3);
        try {
            throw std::logic_error("a real fault");
        } catch (const std::logic_error&) {}
    });
    first.join();
    second.join();
    EXPECT_FALSE(ui.controller->ignoreException()) << "nothing mutes the UI thread";

    const QList<ExceptionPanel*> panels = panelsAfterEvents(1);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0]->crashReport().section("\r\r", 2, 3), "std::logic_error\r\ra real fault");
}

TEST_F(ExceptionHandelingDelegateTest, EachExceptionOpensItsOwnWindowWhereverItIsRaised)
{
    try {
        throw std::logic_error("first");
    } catch (...) {}
    // Thrown inside the C++ library.
    try {
        (void)std::vector<int>(3).at(7);
    } catch (const std::out_of_range&) {}
    // Off the UI thread, and of a type that is no std::exception.
    std::thread([] {
        try {
            throw 42;
        } catch (int) {}
    }).join();
    // Out of an event handler, caught by the event loop, which goes on.
    QTimer::singleShot(0, [] { throw std::runtime_error("from a timer"); });

    QStringList heads;
    for (ExceptionPanel* panel : panelsAfterEvents(4))
        heads.append(panel->crashReport().section("\r\r", 2, 3));
    heads.sort();
    ASSERT_EQ(heads.size(), 4);
    EXPECT_EQ(heads.mid(0, 2), (QStringList{"int\r\r", "std::logic_error\r\rfirst"}));
    EXPECT_TRUE(heads[2].startsWith("std::out_of_range\r\r")) << heads[2].toStdString();
    EXPECT_EQ(heads[3], "std::runtime_error\r\rfrom a timer");
}

TEST_F(ExceptionHandelingDelegateTest, TheCrashReportAddressIsASetting)
{
    EXPECT_TRUE(ExceptionHandelingDelegate::crashReportAddress().endsWith(".invalid"));
    QSettings().setValue("crashReportAddress", "crashes@example.org");
    EXPECT_EQ(ExceptionHandelingDelegate::crashReportAddress(), "crashes@example.org");
    ui = showMainInterface();
    try {
        throw std::runtime_error("x");
    } catch (...) {}
    const QList<ExceptionPanel*> panels = panelsAfterEvents(1);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0]->emailAddress(), "crashes@example.org");
    QSettings().remove("crashReportAddress");
}

TEST_F(ExceptionHandelingDelegateTest, TheMainControllersFilterSeesEveryKindUntilItGoes)
{
    platform::ExceptionHandler* handler = platform::ExceptionHandler::defaultExceptionHandler();
    EXPECT_NE(handler->delegate(), nullptr);
    EXPECT_EQ(handler->exceptionHandlingMask(), 1023u);
    ui = {};
    EXPECT_EQ(handler->delegate(), nullptr);
    try {
        throw std::runtime_error("after the filter went");
    } catch (...) {}
    EXPECT_TRUE(panelsAfterEvents().isEmpty());
    EXPECT_TRUE(capturedSystemLog::entries().isEmpty());
}

// Grows the stack without end: each frame keeps a page the optimizer cannot drop.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int overflowTheStack(int depth)
{
    volatile char page[4096];
    page[0] = char(depth);
    return overflowTheStack(depth + 1) + page[0];
}
#pragma GCC diagnostic pop

// Run as a child copy of this program: starts as the program does, then fails as asked. A worker
// that overflows its stack does so once the window has kept its work set.
TEST(CrashingChild, FailsAsAsked)
{
    const QByteArray how = qgetenv("QV_CRASHING_CHILD");
    if (how.isEmpty())
        GTEST_SKIP() << "runs only as the child of FatalFailuresLeaveAReportThatTheNextStartOffers";
    qputenv("XDG_STATE_HOME", qgetenv("QV_PARENT_STATE_HOME"));
    if (how == "overflow") {
        LoadedInterface ui = showMainInterface();
        ui.controller->applicationDidFinishLaunching();
        ui.controller->mainContent()->setString("kept@ab.test");
        auto* keep = ui.controller->findChild<QTimer*>("lastWorkSetTimer");
        ASSERT_NE(keep, nullptr);
        keep->setInterval(10);
        ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(QVController::lastWorkSetPath()); }));
        std::thread([] { overflowTheStack(0); }).join();
    }
    ExceptionHandelingDelegate delegate("crashes@example.org");
    if (how == "signal")
        std::raise(SIGSEGV);
    else
        std::thread([] { throw std::runtime_error("the worker gave up"); }).join();
    FAIL() << "still running";
}

TEST(ExceptionHandelingDelegateFatal, FatalFailuresLeaveAReportThatTheNextStartOffers)
{
    struct Case {
        const char* how;
        QString nameAndReason;
        QString function; // a function of the stack the symbolizer names
        bool keepsWorkSet;
    };
    const Case cases[] = {
        {"signal", "SIGSEGV\r\rSegmentation fault\r\r", "CrashingChild_FailsAsAsked_Test::TestBody()", false},
        {"uncaught", "std::runtime_error\r\rthe worker gave up\r\r", "CrashingChild_FailsAsAsked_Test::TestBody()",
         false},
        {"overflow", "SIGSEGV\r\rSegmentation fault\r\r", "(anonymous namespace)::overflowTheStack(int)", true},
    };
    const QString head = crashtest::reportHeading();
    // A folder an earlier version made for all to read, and a link where the saved work set is
    // first written: the folder becomes the user's alone, the link's target stays as it was.
    ASSERT_TRUE(QDir().mkpath(CrashRecovery::crashReportFolder()));
    ASSERT_TRUE(QFile::setPermissions(CrashRecovery::crashReportFolder(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther));
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("target"), "not to be touched");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), CrashRecovery::workSetPath() + ".part"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QV_CRASHING_CHILD", c.how);
        environment.insert("QV_PARENT_STATE_HOME", qEnvironmentVariable("XDG_STATE_HOME"));
        // The sanitizers' own reports, and the signal stacks they give each thread, are not what is
        // tested here.
        environment.insert("ASAN_OPTIONS",
                           "handle_segv=0:handle_abort=0:detect_leaks=0:use_sigaltstack=0:intercept_tls_get_addr=0");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrashingChild.*"});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().constData();

        const QStringList reports = ExceptionHandelingDelegate::savedCrashReports();
        ASSERT_EQ(reports.size(), 1);
        QFile file(reports[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(report.startsWith(head + c.nameAndReason)) << report.left(400).toStdString();
        // The return addresses, then the code mappings that place them.
        const QString addresses = report.mid(head.size() + c.nameAndReason.size()).section("\r\r", 0, 0);
        EXPECT_TRUE(QRegularExpression("^0x[0-9a-f]+( 0x[0-9a-f]+)+$").match(addresses).hasMatch())
            << addresses.toStdString();
        // Named by the symbolizer while the child still ran (its lines end as it writes them).
        const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(c.function) + "[^\n]* \\(in " +
                                       QRegularExpression::escape(module) + "\\)")
                        .match(report)
                        .hasMatch())
            << report.toStdString();
        EXPECT_TRUE(report.contains(module + "\r"));

        EXPECT_EQ(QFileInfo(CrashRecovery::crashReportFolder()).permissions() & 0x0077, 0);
        EXPECT_EQ(readFile(elsewhere.filePath("target")), "not to be touched");
        // The work set the window kept last, saved for the next start to offer.
        EXPECT_EQ(QFile::exists(CrashRecovery::workSetPath()), c.keepsWorkSet);
        if (c.keepsWorkSet) {
            const WorkSetReading saved = readWorkSet(readFile(CrashRecovery::workSetPath()));
            EXPECT_TRUE(saved.ok()) << saved.error.toStdString();
            EXPECT_EQ(saved.set.mainContent, "kept@ab.test");
            QFile::remove(CrashRecovery::workSetPath());
            QFile::remove(QVController::lastWorkSetPath());
        }

        // The next start shows it in a crash window; the program goes on after Don't Send.
        {
            ExceptionHandelingDelegate nextStart("crashes@example.org");
            ASSERT_TRUE(waitUntil([] { return !crashtest::openPanels().isEmpty(); }));
            QTest::qWait(50);
            const QList<ExceptionPanel*> panels = crashtest::openPanels();
            ASSERT_EQ(panels.size(), 1);
            EXPECT_TRUE(panels[0]->crashReport().startsWith(report));
            EXPECT_EQ(crashtest::exitCodeAfter([panel = panels[0]] {
                          panel->cancel(nullptr);
                          QTimer::singleShot(500, [] { QCoreApplication::exit(7); });
                      }),
                      7);
        }
        EXPECT_FALSE(QFile::exists(reports[0]));
        EXPECT_TRUE(crashtest::openPanels().isEmpty());
        crashtest::closeAllPanels();
    }
}

} // namespace
