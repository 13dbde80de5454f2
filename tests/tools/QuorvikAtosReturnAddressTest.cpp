// quorvik-atos given a real return address: the one after a call to a function that never returns
// may lie past the calling function's end, and it is still the call's function and line that come
// back. (Exact lookups are QuorvikAtosTest's.)
#include "support/PrintQString.h"
#include "support/Programs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

namespace returning {

void* returnAddress = nullptr;

[[noreturn]] __attribute__((noinline)) void stop()
{
    returnAddress = __builtin_return_address(0);
    throw std::runtime_error("stop");
}

const int callLine = __LINE__ + 3; // the line of the body
__attribute__((noinline)) void callerThatNeverReturns()
{
    stop();
}

__attribute__((noinline)) int followingFunction(int x)
{
    return x * 5 + 2;
}

} // namespace returning

namespace {

QString symbolized(const QStringList& arguments)
{
    const ProgramRun atos = runProgram(QV_BIN "/quorvik-atos", arguments);
    EXPECT_EQ(atos.exitCode, 0) << atos.err.constData();
    return QString::fromUtf8(atos.out).trimmed();
}

TEST(QuorvikAtosReturnAddress, NamesTheCallingLineEvenAfterACallThatDoesNotReturn)
{
    EXPECT_THROW(returning::callerThatNeverReturns(), std::runtime_error);
    EXPECT_EQ(returning::followingFunction(1), 7);
    const QString address = "0x" + QString::number(reinterpret_cast<quintptr>(returning::returnAddress), 16);
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    EXPECT_EQ(symbolized({"-p", QString::number(getpid()), address}),
              QString("returning::callerThatNeverReturns() (in %1) (QuorvikAtosReturnAddressTest.cpp:%2)")
                  .arg(module, QString::number(returning::callLine)));
}

} // namespace
