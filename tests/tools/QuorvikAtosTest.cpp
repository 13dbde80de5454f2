// quorvik-atos run on this very test process: two of its functions come back with their names,
// module and source lines, an address outside every module as itself, and bad usage fails.
#include "support/PrintQString.h"
#include "support/Programs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

namespace symbolized {

// Each function stands on one line, so that its entry has the line noted above it whatever line
// the compiler gives a function's first instruction.
// clang-format off
const int firstTargetLine = __LINE__ + 1;
__attribute__((noinline)) int firstTarget(int x) { return x * 3 + 1; }

const int secondTargetLine = __LINE__ + 1;
__attribute__((noinline)) double secondTarget(double x, const char* unit) { return x / (unit ? 7 : 5); }
// clang-format on

} // namespace symbolized

namespace {

struct AtosRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

AtosRun runAtos(const QStringList& arguments)
{
    const ProgramRun atos = runProgram(QV_BIN "/quorvik-atos", arguments);
    AtosRun run{atos.exitCode, QString::fromUtf8(atos.out).split('\n'), QString::fromUtf8(atos.err)};
    if (run.lines.last().isEmpty())
        run.lines.removeLast();
    return run;
}

TEST(QuorvikAtos, NamesTheFunctionsOfALiveProcessInOrder)
{
    const auto first = reinterpret_cast<quintptr>(&symbolized::firstTarget);
    const auto second = reinterpret_cast<quintptr>(&symbolized::secondTarget);
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    // With and without 0x, in either case, and an address that lies in no module at all.
    const AtosRun run = runAtos({"--exact", "-p", QString::number(getpid()), "0x" + QString::number(first, 16),
                                 QString::number(second, 16).toUpper(), "0x1"});

    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList expected = {
        QString("symbolized::firstTarget(int) (in %1) (QuorvikAtosTest.cpp:%2)")
            .arg(module, QString::number(symbolized::firstTargetLine)),
        QString("symbolized::secondTarget(double, char const*) (in %1) (QuorvikAtosTest.cpp:%2)")
            .arg(module, QString::number(symbolized::secondTargetLine)),
        "0x1",
    };
    EXPECT_EQ(run.lines, expected);
}

TEST(QuorvikAtos, AProcessThatCannotBeReadStillGivesOneLinePerAddress)
{
    const AtosRun run = runAtos({"-p", "2147483647", "0x10", "ABC"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.lines, QStringList({"0x10", "0xabc"}));
    EXPECT_TRUE(run.errors.contains("2147483647")) << run.errors.toStdString();
}

TEST(QuorvikAtos, BadUsageExitsWithOneAndPrintsNoLines)
{
    const QString pid = QString::number(getpid());
    const QStringList cases[] = {
        {},
        {"-p"},
        {"-x", pid, "0x10"},
        {pid, "0x10"},
        {"-p", "abc", "0x10"},
        {"-p", "0", "0x10"},
        {"-p", "-5", "0x10"},
        {"-p", pid, "0x10", "zz"},
        {"-p", pid, "0x"},
        {"-p", pid, "0x1g"},
        {"-p", pid, "-0x10"},
        {"-p", pid, "0x10000000000000000"},
    };
    for (const QStringList& arguments : cases) {
        const AtosRun run = runAtos(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.lines.isEmpty()) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("usage:")) << arguments.join(' ').toStdString();
    }
}

} // namespace
