// The exception hook without a window: which questions its mask has it ask the delegate, what it
// makes of each kind of thrown object, where the stack trace starts, and the event loop's
// exceptions, reported only when they were not already reported where they were thrown.
#include "core/platform/ExceptionHandler.h"

#include "support/PrintQString.h"
#include "support/SystemLogCapture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::Exception;
using platform::ExceptionHandler;

// Notes each question as "log:NAME" or "handle:NAME: REASON"; answers yes.
class RecordingDelegate : public platform::ExceptionHandlerDelegate
{
public:
    bool exceptionHandlerShouldLogException(ExceptionHandler*, const Exception& exception, unsigned) override
    {
        asked << "log:" + exception.name();
        return true;
    }
    bool exceptionHandlerShouldHandleException(ExceptionHandler*, const Exception& exception, unsigned) override
    {
        asked << "handle:" + exception.name() + ": " + exception.reason();
        last = exception;
        return true;
    }

    QStringList asked;
    Exception last{{}, {}};
};

class ExceptionHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        capturedSystemLog::clear();
        handler->setDelegate(&delegate);
    }
    void TearDown() override
    {
        handler->setDelegate(nullptr);
        handler->setExceptionHandlingMask(0);
    }

    ExceptionHandler* handler = ExceptionHandler::defaultExceptionHandler();
    RecordingDelegate delegate;
};

struct Thrown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST_F(ExceptionHandlerTest, TheMaskSaysWhichQuestionsAreAsked)
{
    struct Case {
        unsigned mask;
        QStringList asked;
        int logged;
    };
    const Case cases[] = {
        {ExceptionHandler::AllExceptions, {"log:std::runtime_error", "handle:std::runtime_error: caught here"}, 1},
        {ExceptionHandler::LogOtherException, {"log:std::runtime_error"}, 1},
        {ExceptionHandler::HandleOtherException, {"handle:std::runtime_error: caught here"}, 0},
        {ExceptionHandler::AllExceptions &
             ~(ExceptionHandler::LogOtherException | ExceptionHandler::HandleOtherException),
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        delegate.asked.clear();
        capturedSystemLog::clear();
        handler->setExceptionHandlingMask(c.mask);
        try {
            throw std::runtime_error("caught here");
        } catch (const std::exception&) {}
        EXPECT_EQ(delegate.asked, c.asked);
        EXPECT_EQ(capturedSystemLog::entries().size(), c.logged);
    }
}

TEST_F(ExceptionHandlerTest, EachThrownObjectGetsANameAndAReason)
{
    handler->setExceptionHandlingMask(ExceptionHandler::HandleOtherException);
    const auto thrown = [this](const std::function<void()>& raise) {
        delegate.asked.clear();
        try {
            raise();
        } catch (...) {}
        return delegate.asked.value(0);
    };
    EXPECT_EQ(thrown([] { throw Exception("NSRangeException", "index 4"); }), "handle:NSRangeException: index 4");
    // Caught by a base class, named by what was thrown.
    EXPECT_EQ(thrown([] { throw std::invalid_argument("bad"); }), "handle:std::invalid_argument: bad");
    EXPECT_EQ(thrown([] { throw Thrown("mine"); }), "handle:(anonymous namespace)::Thrown: mine");
    EXPECT_EQ(thrown([] { throw 3.5; }), "handle:double: ");
}

__attribute__((noinline)) void throwFromHere()
{
    throw std::runtime_error("here");
}

TEST_F(ExceptionHandlerTest, TheStackTraceStartsAtTheRaisingPoint)
{
    handler->setExceptionHandlingMask(ExceptionHandler::HandleOtherException);
    try {
        throwFromHere();
    } catch (...) {}
    const QStringList addresses = delegate.last.userInfo().value(platform::NSStackTraceKey).toString().split(' ');
    ASSERT_GE(addresses.size(), 2);
    for (const QString& address : addresses)
        EXPECT_TRUE(QRegularExpression("^0x[0-9a-f]+$").match(address).hasMatch()) << address.toStdString();
    // The first return address lies just after the call in throwFromHere.
    bool isNumber = false;
    const quintptr first = addresses[0].mid(2).toULongLong(&isNumber, 16);
    ASSERT_TRUE(isNumber);
    const auto function = reinterpret_cast<quintptr>(&throwFromHere);
    EXPECT_GT(first, function);
    EXPECT_LT(first, function + 256);
}

TEST_F(ExceptionHandlerTest, TheEventLoopsExceptionsAreReportedOnce)
{
    struct Case {
        unsigned mask;
        QStringList asked;
    };
    const Case cases[] = {
        // Already reported where it was thrown.
        {ExceptionHandler::HandleOtherException | ExceptionHandler::HandleTopLevelException,
         {"handle:std::runtime_error: in the loop"}},
        {ExceptionHandler::HandleTopLevelException, {"handle:std::runtime_error: in the loop"}},
        {ExceptionHandler::HandleUncaughtException, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        delegate.asked.clear();
        handler->setExceptionHandlingMask(c.mask);
        try {
            throw std::runtime_error("in the loop");
        } catch (...) {
            handler->topLevelExceptionCaught(std::current_exception());
        }
        EXPECT_EQ(delegate.asked, c.asked);
    }
}

} // namespace
