// Test helper: Debian's Python (not the pyenv one first on PATH) run as a child process, as an
// independent writer and reader of property lists, mail and documents, and as small servers.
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

// Starts a small server in Python: the script runs after lines that listen on a free port of
// 127.0.0.1, print it and accept one connection as `client`. Gives the port; 0 when it did not
// start.
inline quint16 startPythonServer(QProcess& server, const QString& script, const QStringList& arguments = {})
{
    const QString oneClient = QStringLiteral("import socket\n"
                                             "listener = socket.socket()\n"
                                             "listener.bind(('127.0.0.1', 0))\n"
                                             "listener.listen(1)\n"
                                             "print(listener.getsockname()[1], flush=True)\n"
                                             "client, _ = listener.accept()\n");
    server.start("/usr/bin/python3", QStringList{"-c", oneClient + script} + arguments);
    if (!server.waitForReadyRead(10000))
        return 0;
    return server.readLine().trimmed().toUShort();
}
