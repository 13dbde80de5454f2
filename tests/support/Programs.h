// Test helper: a program run to its end as a child process, with what it printed.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

struct ProgramRun {
    int exitCode = -1; // -1 when it did not end normally
    QByteArray out;
    QByteArray err;
};

// Runs the program with the arguments and the standard input, for at most two minutes.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString() << " did not end";
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    return {normal ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}
