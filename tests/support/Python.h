// Test helper: Debian's Python (not the pyenv one first on PATH) as an independent writer and
// reader of property lists, run as a child process.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The standard output of the script, given its standard input; a script that fails stops the test
// program at once, with its error.
inline QByteArray runPython(const QString& script, const QByteArray& input = {})
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script});
    if (!python.waitForStarted())
        qFatal("cannot start /usr/bin/python3");
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        qFatal("python failed: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}
