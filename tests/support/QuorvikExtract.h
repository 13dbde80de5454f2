// Running quorvik-extract as a child process, its input on standard input, for the tool's tests.
#pragma once

#include "support/Programs.h"

using Outcome = ProgramRun;

inline Outcome extract(const QStringList& arguments, const QByteArray& input = {})
{
    return runProgram(QV_BIN "/quorvik-extract", arguments, input);
}
