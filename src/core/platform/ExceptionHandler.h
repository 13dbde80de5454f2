// The process-wide exception hook: sees every C++ exception where it is thrown, caught later or
// not and on any thread, those that reach the event loop, uncaught ones, and fatal signals. For
// each it records the raising point's return addresses, asks its delegate whether to log it and
// whether to handle it, and logs it to the system log.
#pragma once

#include "core/platform/Exception.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <exception>
#include <typeinfo>

namespace platform {

class ExceptionHandler;

// Both questions are asked on the thread that raised the exception, before it is thrown: an
// answer must not throw, and anything that touches widgets is to be posted to the UI thread.
class ExceptionHandlerDelegate
{
public:
    virtual bool exceptionHandlerShouldLogException(ExceptionHandler* handler, const Exception& exception,
                                                    unsigned mask) = 0;
    virtual bool exceptionHandlerShouldHandleException(ExceptionHandler* handler, const Exception& exception,
                                                       unsigned mask) = 0;

protected:
    ~ExceptionHandlerDelegate() = default;
};

class ExceptionHandler
{
public:
    // A log flag and a handle flag for each of the five kinds of exception.
    enum Mask : unsigned {
        LogUncaughtException = 1u << 0,
        HandleUncaughtException = 1u << 1,
        LogUncaughtSystemException = 1u << 2, // fatal signals
        HandleUncaughtSystemException = 1u << 3,
        LogUncaughtRuntimeError = 1u << 4,
        HandleUncaughtRuntimeError = 1u << 5,
        LogTopLevelException = 1u << 6, // reached the event loop
        HandleTopLevelException = 1u << 7,
        LogOtherException = 1u << 8, // every exception as it is thrown, caught later or not
        HandleOtherException = 1u << 9,
        AllExceptions = (1u << 10) - 1,
    };

    static ExceptionHandler* defaultExceptionHandler();

    void setDelegate(ExceptionHandlerDelegate* delegate) { delegate_.store(delegate); }
    ExceptionHandlerDelegate* delegate() const { return delegate_.load(); }
    void setExceptionHandlingMask(unsigned mask) { mask_.store(mask); }
    unsigned exceptionHandlingMask() const { return mask_.load(); }

    // Uncaught exceptions and fatal signals end the program; a window cannot safely open then.
    // From this call on, each writes its report (async-signal-safe code only) as one file in the
    // folder: reportHead, the name, the reason, the return addresses, what the symbolizer
    // ("symbolizer -p PID ADDRESS...") prints for them, and the program's code mappings; the
    // report's own lines end in CR; the folder is made for the user alone. The first call installs
    // the handlers; later ones change the folder, head and symbolizer.
    void writeFatalReportsTo(const QString& folder, const QByteArray& reportHead, const QString& symbolizerPath);
    // From this call on a fatal signal also writes the bytes to the path, whole or not at all (an
    // entry there, a link included, is replaced); no bytes: nothing is written. The bytes are kept
    // ready, since the handler may only make system calls. Called from one thread at a time.
    void writeOnFatalSignals(const QString& path, const QByteArray& bytes);
    // The files writeFatalReportsTo() leaves are named like this.
    static constexpr const char* fatalReportSuffix = ".crash";

    // Called by the event loop's top-level handler with the exception it caught. An exception
    // already reported where it was thrown is not reported again.
    void topLevelExceptionCaught(const std::exception_ptr& exception);

    // The thrown object as an exception with a name and a reason: platform::Exception as it is,
    // any other type by its demangled name and, for a std::exception, what().
    static Exception describe(void* object, const std::type_info* type, QVariantMap userInfo = {});
    // Where the hook is called from __cxa_throw, and from the terminate handler.
    void exceptionThrown(void* object, const std::type_info* type, const QString& stackTrace);
    void uncaughtException(const Exception& exception);

private:
    ExceptionHandler() = default;
    void report(const Exception& exception, unsigned logFlag, unsigned handleFlag);

    std::atomic<ExceptionHandlerDelegate*> delegate_{nullptr};
    std::atomic<unsigned> mask_{0};
};

} // namespace platform
