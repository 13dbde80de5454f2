// Running a command-line tool and passing its output, errors and end to the delegates.
#include "core/crash/NTTaskController.h"

#include "core/platform/SystemLog.h"

#include <QPointer>
#include <QTimer>

#include <system_error>
#include <utility>

NTTaskController::NTTaskController(QObject* delegate)
    : _delegate(delegate),
      _task(std::make_unique<platform::ChildProcess>()),
      _outputPipe(std::make_unique<platform::Pipe>()),
      _errorPipe(std::make_unique<platform::Pipe>()),
      _inputPipe(std::make_unique<platform::Pipe>()),
      _errorReadHandle(_errorPipe->fileHandleForReading()),
      _ouputReadHandle(_outputPipe->fileHandleForReading()),
      _inputWriteHandle(_inputPipe->fileHandleForWriting())
{
    _task->setStandardInput(_inputPipe->fileHandleForReading()->fileDescriptor());
    _task->setStandardOutput(_outputPipe->fileHandleForWriting()->fileDescriptor());
    _task->setStandardError(_errorPipe->fileHandleForWriting()->fileDescriptor());
    if (_delegate) {
        _sendOutput = dynamic_cast<NTTaskOutputDelegate*>(_delegate) != nullptr;
        _sendError = dynamic_cast<NTTaskErrorsDelegate*>(_delegate) != nullptr;
        _sendFinished = dynamic_cast<NTTaskFinishedDelegate*>(_delegate) != nullptr;
    }
    connect(_ouputReadHandle, &platform::FileHandle::readCompleted, this, &NTTaskController::taskOutputAvailable);
    connect(_errorReadHandle, &platform::FileHandle::readCompleted, this, &NTTaskController::taskErrorsAvailable);
    connect(_task.get(), &platform::ChildProcess::terminated, this, &NTTaskController::taskDidTerminate);
}

NTTaskController::~NTTaskController()
{
    _delayedOutputProcessing = false;
    stopTask();
    _ouputReadHandle->disconnect(this);
    _errorReadHandle->disconnect(this);
    _task->disconnect(this);
    _outputCache = QString();
    _task.reset();
    _inputPipe.reset();
    _outputPipe.reset();
    _errorPipe.reset();
}

void NTTaskController::runTask(bool wait, const QString& toolPath, const QString& directory, const QStringList& args)
{
    try {
        startTask(toolPath, directory, args);
    } catch (const std::system_error&) {
        return;
    }
    // Nothing is written to the tool: it sees an empty standard input.
    _inputWriteHandle->closeFile();
    if (wait)
        waitForEnd();
}

void NTTaskController::runTaskWithInput(bool wait, const QString& toolPath, const QString& directory,
                                        const QStringList& args, const QByteArray& input)
{
    startTask(toolPath, directory, args);
    _inputWriteHandle->writeInBackgroundAndClose(input);
    if (wait)
        waitForEnd();
}

bool NTTaskController::isRunning() const
{
    return _task->isRunning();
}

void NTTaskController::stopTask()
{
    if (_task->isRunning())
        _task->terminate();
}

void NTTaskController::startTask(const QString& toolPath, const QString& directory, const QStringList& args)
{
    _task->setCurrentDirectoryPath(directory);
    _task->setLaunchPath(toolPath);
    _task->setArguments(args);
    _task->launch();
    // The child holds its own copies of its ends; once ours are closed its end of output shows.
    _outputPipe->fileHandleForWriting()->closeFile();
    _errorPipe->fileHandleForWriting()->closeFile();
    _inputPipe->fileHandleForReading()->closeFile();
    _ouputReadHandle->readInBackgroundAndNotify();
    _errorReadHandle->readInBackgroundAndNotify();
}

// The event loop runs (without user input) until the tool has ended; then whatever output is left
// is read to its end, and the end is processed before the call returns.
void NTTaskController::waitForEnd()
{
    const QPointer<NTTaskController> alive(this);
    _task->waitUntilExit();
    if (!alive || _taskDone)
        return;
    const QByteArray rest = _ouputReadHandle->readDataToEndOfFile();
    if (!rest.isEmpty())
        processOutput(rest);
    processOutput(QByteArray());
}

void NTTaskController::taskOutputAvailable(const QByteArray& chunk)
{
    if (processOutput(chunk))
        _ouputReadHandle->readInBackgroundAndNotify();
}

void NTTaskController::taskErrorsAvailable(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    const QPointer<NTTaskController> alive(this);
    sendErrorsToDelegate(chunk);
    if (alive)
        _errorReadHandle->readInBackgroundAndNotify();
}

void NTTaskController::taskDidTerminate()
{
    _result = _task->terminationStatus() == 0;
    _taskTerminated = true;
    if (_taskDone)
        finishTask();
}

void NTTaskController::processOutputAfterDelay()
{
    if (!_delayedOutputProcessing)
        return;
    _delayedOutputProcessing = false;
    sendOutputToDelegate();
}

// Whether the chunk had data; an empty one is the end of output, which the runner may not survive.
bool NTTaskController::processOutput(const QByteArray& chunk)
{
    if (chunk.isEmpty()) {
        const QPointer<NTTaskController> alive(this);
        sendOutputToDelegate();
        if (!alive)
            return false;
        _taskDone = true;
        if (_taskTerminated)
            finishTask();
        return false;
    }
    const QString text = _outputDecoder.decode(chunk);
    if (_outputDecoder.hasError()) {
        _outputDecoder.resetState(); // not UTF-8: the chunk is dropped
        return true;
    }
    if (text.isEmpty())
        return true; // only the start of a character that the next chunk completes
    _outputCache += text;
    if (!_delayedOutputProcessing) {
        _delayedOutputProcessing = true;
        QTimer::singleShot(100, Qt::PreciseTimer, this, &NTTaskController::processOutputAfterDelay);
    }
    return true;
}

void NTTaskController::sendOutputToDelegate()
{
    if (_outputCache.isNull())
        return;
    // The cache starts afresh before the delegate sees it: the delegate may destroy the runner.
    const QString output = std::exchange(_outputCache, QString());
    if (_sendOutput)
        dynamic_cast<NTTaskOutputDelegate*>(_delegate)->delegate_handleTaskOutput(output);
    else
        platform::systemLog(output);
}

void NTTaskController::sendErrorsToDelegate(const QByteArray& chunk)
{
    const QString text = _errorDecoder.decode(chunk);
    if (_errorDecoder.hasError()) {
        _errorDecoder.resetState();
        return;
    }
    if (text.isEmpty())
        return;
    if (_sendError)
        dynamic_cast<NTTaskErrorsDelegate*>(_delegate)->delegate_handleTaskErrors(text);
    else
        platform::systemLog(text);
}

// Both the end of output and the tool's end have been seen, so the result is the tool's. The error
// text the tool left in its pipe is delivered first; the finished notice is the very last act.
void NTTaskController::finishTask()
{
    const QPointer<NTTaskController> alive(this);
    for (QByteArray chunk = _errorReadHandle->availableData(); !chunk.isEmpty();
         chunk = _errorReadHandle->availableData()) {
        sendErrorsToDelegate(chunk);
        if (!alive)
            return;
    }
    if (_sendFinished)
        dynamic_cast<NTTaskFinishedDelegate*>(_delegate)->delegate_handleTaskFinished(_result);
}
