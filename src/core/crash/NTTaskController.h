// Runs one command-line tool as a child process and hands what it writes to a delegate as text:
// its output gathered over 0.1 s, its error text as each piece arrives, and a notice at the end.
#pragma once

#include "core/platform/ChildProcess.h"
#include "core/platform/Pipe.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

// The delegate's callbacks, each optional: a delegate answers those whose interface it derives from.
class NTTaskOutputDelegate
{
public:
    virtual void delegate_handleTaskOutput(const QString& output) = 0;

protected:
    ~NTTaskOutputDelegate() = default;
};

class NTTaskErrorsDelegate
{
public:
    virtual void delegate_handleTaskErrors(const QString& errors) = 0;

protected:
    ~NTTaskErrorsDelegate() = default;
};

class NTTaskFinishedDelegate
{
public:
    // The runner's last act: the delegate may destroy the runner here.
    virtual void delegate_handleTaskFinished(bool result) = 0;

protected:
    ~NTTaskFinishedDelegate() = default;
};

// One runner serves one run of one tool, on the thread that creates it, whose event loop delivers
// every callback. Output and error text the delegate does not take goes to the system log. The
// delegate must outlive the callbacks; it may destroy the runner from within any of them.
class NTTaskController : public QObject
{
    Q_OBJECT

public:
    // Which callbacks the delegate (may be null) answers is settled here, once.
    explicit NTTaskController(QObject* delegate);
    // Stops the tool if it still runs; no callback follows.
    ~NTTaskController() override;

    // A tool that cannot start is silent: no callback ever follows, and taskResult stays true. With
    // wait, the call returns once the tool has ended and its output has been delivered.
    void runTask(bool wait, const QString& toolPath, const QString& directory, const QStringList& args);
    // The tool reads input on its standard input, then the end of file. A tool that cannot start
    // throws std::system_error.
    void runTaskWithInput(bool wait, const QString& toolPath, const QString& directory, const QStringList& args,
                          const QByteArray& input);

    // True until the tool's end is seen, then whether it exited with status 0.
    bool taskResult() const { return _result; }
    bool isRunning() const;
    // Sends SIGTERM to the tool if it runs.
    void stopTask();

private slots:
    void taskOutputAvailable(const QByteArray& chunk);
    void taskErrorsAvailable(const QByteArray& chunk);
    void taskDidTerminate();
    void processOutputAfterDelay();

private:
    void startTask(const QString& toolPath, const QString& directory, const QStringList& args);
    void waitForEnd();
    bool processOutput(const QByteArray& chunk);
    void sendOutputToDelegate();
    void sendErrorsToDelegate(const QByteArray& chunk);
    void finishTask();

    QObject* _delegate;
    std::unique_ptr<platform::ChildProcess> _task;
    std::unique_ptr<platform::Pipe> _outputPipe;
    std::unique_ptr<platform::Pipe> _errorPipe;
    std::unique_ptr<platform::Pipe> _inputPipe;
    platform::FileHandle* _errorReadHandle;
    platform::FileHandle* _ouputReadHandle;
    platform::FileHandle* _inputWriteHandle;
    bool _sendOutput = false;
    bool _sendError = false;
    bool _sendFinished = false;
    bool _result = true;
    bool _taskDone = false;
    bool _delayedOutputProcessing = false;
    QString _outputCache;
    // The end of the tool has been seen (the end of output alone does not tell its result).
    bool _taskTerminated = false;
    // Each stream is decoded as one UTF-8 text, so a character split between two reads stays whole.
    QStringDecoder _outputDecoder{QStringDecoder::Utf8};
    QStringDecoder _errorDecoder{QStringDecoder::Utf8};
};
