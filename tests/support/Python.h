// Test helper: Debian's Python (not the pyenv one first on PATH) run as a child process, as an
// independent writer and reader of property lists, mail and documents.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The standard output of the script, given its standard input and arguments; a script that fails
// stops the test program at once, with its error.
inline QByteArray runPython(const QString& script, const QByteArray& input = {}, const QStringList& arguments = {})
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
    if (!python.waitForStarted())
        qFatal("cannot start /usr/bin/python3");
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        qFatal("python failed: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}
