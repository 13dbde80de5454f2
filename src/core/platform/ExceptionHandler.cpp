// The process-wide exception hook. Thrown exceptions are seen by wrapping __cxa_throw, the C++
// runtime's one entry point for every throw expression; uncaught ones through std::set_terminate;
// fatal signals through sigaction, whose handler writes its report with system calls only (and
// backtrace(), loaded beforehand). The handler runs on an alternate signal stack, which every thread
// gets as it starts by wrapping pthread_create, the one way every thread of the process is made.
#include "core/platform/ExceptionHandler.h"

#include "core/platform/InheritedDescriptors.h"
#include "core/platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace platform {

namespace {

constexpr int maximumFrames = 128;

// Set while this thread asks the delegate: what the delegate itself throws is not reported again.
thread_local bool reporting = false;

QString demangled(const char* name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                               &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QString stackTraceText(void* const* frames, int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(frames[i]), 0, 16));
    return addresses.join(QLatin1Char(' '));
}

// The exception being handled in a catch block of this thread.
Exception currentException()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    try {
        throw;
    } catch (const Exception& exception) {
        return exception;
    } catch (const std::exception& exception) {
        return Exception(demangled(type->name()), QString::fromUtf8(exception.what()));
    } catch (...) {
        return Exception(type ? demangled(type->name()) : QStringLiteral("unknown"), QString());
    }
}

// The stack a fatal signal's handler runs on, which a stack overflow leaves none of on the thread's
// own: installed for this thread unless it has one already (a sanitizer's), removed with the object.
class AlternateSignalStack
{
public:
    AlternateSignalStack()
    {
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) == 0)
            memory_ = memory;
        else
            munmap(memory, size);
    }
    ~AlternateSignalStack()
    {
        if (!memory_)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory_, size);
    }
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    static constexpr size_t size = 1 << 16;
    void* memory_ = nullptr;
};

// A thread's start routine, run with an alternate signal stack for the thread's whole life.
struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* startWithAlternateSignalStack(void* start)
{
    const ThreadStart thread = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    // Removed as the routine returns, or as pthread_exit unwinds this frame.
    const AlternateSignalStack stack;
    return thread.routine(thread.argument);
}

// What the fatal-signal handler needs, made ready beforehand: it may not allocate.
struct FatalReport {
    std::array<char, 4096> path{};
    std::array<char, 4096> partPath{};
    std::array<char, 8192> head{};
    size_t headLength = 0;
    // The symbolizer's path (empty: none) and this process's identifier in decimal.
    std::array<char, 4096> symbolizer{};
    std::array<char, 24> processID{};
    // An uncaught exception's name and reason, for the abort that follows it.
    std::array<char, 512> exceptionName{};
    std::array<char, 2048> exceptionReason{};
};
FatalReport fatalReport;
std::atomic<bool> fatalReportReady{false};

// A file a fatal signal writes (the work set the window kept last). Of the two, the one not in use
// takes the next bytes, so that the handler never sees bytes being replaced.
struct FatalFile {
    std::array<char, 4096> path{};
    std::array<char, 4096> partPath{};
    QByteArray bytes;
};
FatalFile fatalFiles[2];
std::atomic<const FatalFile*> fatalFile{nullptr};

template <size_t N>
void copyInto(std::array<char, N>& target, const QByteArray& text)
{
    const size_t length = std::min(size_t(text.size()), N - 1);
    std::memcpy(target.data(), text.constData(), length);
    target[length] = '\0';
}

// Async-signal-safe writing: write(2) only.
void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

// "0x" and the lower-case hexadecimal digits, NUL-terminated; the length without the NUL.
constexpr size_t hexTextSize = 2 + 2 * sizeof(uintptr_t) + 1;
size_t formatHex(char (&text)[hexTextSize], uintptr_t value)
{
    char digits[2 * sizeof value];
    size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    size_t at = 0;
    text[at++] = '0';
    text[at++] = 'x';
    while (count > 0)
        text[at++] = digits[--count];
    text[at] = '\0';
    return at;
}

void writeHex(int fd, uintptr_t value)
{
    char text[hexTextSize];
    writeAll(fd, text, formatHex(text, value));
}

// The executable mappings of /proc/self/maps, which say where each module was loaded, LF made CR.
void writeCodeMappings(int fd)
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    char line[512];
    size_t lineLength = 0;
    ssize_t count;
    while ((count = ::read(maps, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] != '\n') {
                if (lineLength < sizeof line)
                    line[lineLength++] = buffer[i];
                continue;
            }
            // "start-end perms ...": the executable ones have an x third.
            const char* blank = static_cast<const char*>(std::memchr(line, ' ', lineLength));
            if (blank && size_t(blank - line) + 3 < lineLength && blank[3] == 'x') {
                writeAll(fd, line, lineLength);
                writeAll(fd, "\r", 1);
            }
            lineLength = 0;
        }
    }
    ::close(maps);
}

// Names the return addresses with the symbolizer while this process still exists to be read. The
// child is made by the clone system call itself: fork() would run the fork handlers, which take
// locks the crashed thread may hold, and vfork() would share this process's memory with a child
// that runs sanitizer code. One that takes longer than ten seconds is stopped.
void writeSymbolizedFrames(int fd, void* const* frames, int count)
{
    if (fatalReport.symbolizer[0] == '\0')
        return;
    static char addresses[maximumFrames][hexTextSize];
    static char* arguments[maximumFrames + 4];
    int argumentCount = 0;
    arguments[argumentCount++] = fatalReport.symbolizer.data();
    arguments[argumentCount++] = const_cast<char*>("-p");
    arguments[argumentCount++] = fatalReport.processID.data();
    for (int i = 0; i < count; ++i) {
        formatHex(addresses[i], reinterpret_cast<uintptr_t>(frames[i]));
        arguments[argumentCount++] = addresses[i];
    }
    arguments[argumentCount] = nullptr;
    const pid_t child = pid_t(::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    if (child == 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        closeDescriptorsOnExec();
        ::execve(arguments[0], arguments, environ);
        ::_exit(127);
    }
    if (child < 0)
        return;
    for (int waited = 0; waited < 1000; ++waited) {
        const pid_t ended = ::waitpid(child, nullptr, WNOHANG);
        if (ended == child || ended < 0)
            return;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A new file at the path, made for the user alone; an entry left there by an earlier crash, or a link
// someone put there, is removed first, never followed.
int createFile(const char* path)
{
    ::unlink(path);
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The kept file, written as .part and renamed once it is complete.
void writeFatalFile()
{
    const FatalFile* file = fatalFile.load();
    if (!file)
        return;
    const int fd = createFile(file->partPath.data());
    if (fd < 0)
        return;
    writeAll(fd, file->bytes.constData(), size_t(file->bytes.size()));
    const bool complete = ::fsync(fd) == 0;
    ::close(fd);
    if (complete)
        ::rename(file->partPath.data(), file->path.data());
    else
        ::unlink(file->partPath.data());
}

struct SignalName {
    int number;
    const char* name;
    const char* reason;
};
constexpr SignalName fatalSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},
};

// The report, written as .part and renamed once it is complete.
void writeFatalReport(int number)
{
    const int fd = createFile(fatalReport.partPath.data());
    if (fd < 0)
        return;
    const char* name = "";
    const char* reason = "";
    for (const SignalName& known : fatalSignals)
        if (known.number == number) {
            name = known.name;
            reason = known.reason;
        }
    if (number == SIGABRT && fatalReport.exceptionName[0] != '\0') {
        name = fatalReport.exceptionName.data();
        reason = fatalReport.exceptionReason.data();
    }
    writeAll(fd, fatalReport.head.data(), fatalReport.headLength);
    writeText(fd, name);
    writeText(fd, "\r\r");
    writeText(fd, reason);
    writeText(fd, "\r\r");
    void* frames[maximumFrames];
    const int count = backtrace(frames, maximumFrames);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writeAll(fd, " ", 1);
        writeHex(fd, reinterpret_cast<uintptr_t>(frames[i]));
    }
    writeText(fd, "\r\r");
    writeSymbolizedFrames(fd, frames, count);
    writeText(fd, "\r");
    writeCodeMappings(fd);
    ::close(fd);
    // Whole or not at all: the next start reads only the final name.
    ::rename(fatalReport.partPath.data(), fatalReport.path.data());
}

void onFatalSignal(int number, siginfo_t*, void*)
{
    static std::atomic_flag entered = ATOMIC_FLAG_INIT;
    if (!entered.test_and_set()) {
        // The user's work first: the report waits on the symbolizer.
        writeFatalFile();
        if (fatalReportReady.load())
            writeFatalReport(number);
    }
    // SA_RESETHAND has brought back the default action, which ends the program when the signal
    // is taken again as the handler returns.
    ::raise(number);
}

void onTerminate()
{
    ExceptionHandler* handler = ExceptionHandler::defaultExceptionHandler();
    if (std::current_exception()) {
        const Exception exception = currentException();
        handler->uncaughtException(exception);
        copyInto(fatalReport.exceptionName, exception.name().toUtf8());
        copyInto(fatalReport.exceptionReason, exception.reason().toUtf8());
    }
    std::abort();
}

} // namespace

ExceptionHandler* ExceptionHandler::defaultExceptionHandler()
{
    static ExceptionHandler handler;
    return &handler;
}

Exception ExceptionHandler::describe(void* object, const std::type_info* type, QVariantMap userInfo)
{
    // __do_catch answers what a catch clause of that type would: whether the thrown type is one,
    // and where in the object its base lies.
    void* adjusted = object;
    if (typeid(Exception).__do_catch(type, &adjusted, 1)) {
        const auto* exception = static_cast<const Exception*>(adjusted);
        QVariantMap info = exception->userInfo();
        info.insert(userInfo);
        return Exception(exception->name(), exception->reason(), info);
    }
    adjusted = object;
    const QString name = demangled(type->name());
    if (typeid(std::exception).__do_catch(type, &adjusted, 1))
        return Exception(name, QString::fromUtf8(static_cast<const std::exception*>(adjusted)->what()), userInfo);
    return Exception(name, QString(), userInfo);
}

void ExceptionHandler::exceptionThrown(void* object, const std::type_info* type, const QString& stackTrace)
{
    report(describe(object, type, {{NSStackTraceKey, stackTrace}}), LogOtherException, HandleOtherException);
}

void ExceptionHandler::topLevelExceptionCaught(const std::exception_ptr& exception)
{
    // Thrown exceptions were reported where they were thrown when the mask asks for that.
    if (exceptionHandlingMask() & (LogOtherException | HandleOtherException))
        return;
    try {
        std::rethrow_exception(exception);
    } catch (...) {
        report(currentException(), LogTopLevelException, HandleTopLevelException);
    }
}

void ExceptionHandler::uncaughtException(const Exception& exception)
{
    if (!(exceptionHandlingMask() & (LogOtherException | HandleOtherException)))
        report(exception, LogUncaughtException, HandleUncaughtException);
}

void ExceptionHandler::report(const Exception& exception, unsigned logFlag, unsigned handleFlag)
{
    ExceptionHandlerDelegate* handlerDelegate = delegate();
    const unsigned mask = exceptionHandlingMask();
    if (!handlerDelegate || reporting || !(mask & (logFlag | handleFlag)))
        return;
    reporting = true;
    try {
        if ((mask & logFlag) && handlerDelegate->exceptionHandlerShouldLogException(this, exception, mask)) {
            const QString stack = exception.userInfo().value(NSStackTraceKey).toString();
            systemLog(QStringLiteral("Exception %1: %2 (stack: %3)").arg(exception.name(), exception.reason(), stack));
        }
        if (mask & handleFlag)
            handlerDelegate->exceptionHandlerShouldHandleException(this, exception, mask);
    } catch (...) {
        // The report is lost (no memory left, say); the exception itself goes on as thrown.
    }
    reporting = false;
}

void ExceptionHandler::writeOnFatalSignals(const QString& path, const QByteArray& bytes)
{
    FatalFile* spare = fatalFile.load() == &fatalFiles[0] ? &fatalFiles[1] : &fatalFiles[0];
    const QByteArray nativePath = QFile::encodeName(path);
    copyInto(spare->path, nativePath);
    copyInto(spare->partPath, nativePath + ".part");
    spare->bytes = bytes;
    fatalFile.store(bytes.isEmpty() ? nullptr : spare);
}

void ExceptionHandler::writeFatalReportsTo(const QString& folder, const QByteArray& reportHead,
                                           const QString& symbolizerPath)
{
    // The reports are the user's alone, as is the folder, whatever mode an earlier version gave it.
    const QByteArray nativeFolder = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).path());
    ::mkdir(nativeFolder.constData(), 0700);
    struct stat info;
    if (::lstat(nativeFolder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid())
        ::chmod(nativeFolder.constData(), 0700);
    fatalReportReady.store(false);
    const QByteArray path =
        QDir(folder).filePath(QStringLiteral("quorvik-%1%2").arg(getpid()).arg(fatalReportSuffix)).toLocal8Bit();
    copyInto(fatalReport.path, path);
    copyInto(fatalReport.partPath, path + ".part");
    copyInto(fatalReport.head, reportHead);
    fatalReport.headLength = std::strlen(fatalReport.head.data());
    copyInto(fatalReport.symbolizer, symbolizerPath.toLocal8Bit());
    copyInto(fatalReport.processID, QByteArray::number(getpid()));
    fatalReportReady.store(true);

    static const bool installed = [] {
        // backtrace() loads the unwinder on its first call; that must not happen in the handler.
        void* frames[1];
        backtrace(frames, 1);
        // The main thread's, for the program's whole run (the other threads get theirs as they start).
        static const auto* const mainThreadStack = new AlternateSignalStack;
        (void)mainThreadStack;
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const SignalName& known : fatalSignals)
            sigaction(known.number, &action, nullptr);
        std::set_terminate(onTerminate);
        return true;
    }();
    (void)installed;
}

} // namespace platform

// Every throw expression calls this before the exception starts on its way: the hook sees it here,
// on the throwing thread, with the thrower's stack still in place, then the runtime's own
// __cxa_throw (the next definition after this program's) throws it.
namespace __cxxabiv1 {

extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const auto runtimeThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    platform::ExceptionHandler* handler = platform::ExceptionHandler::defaultExceptionHandler();
    if (handler->delegate() && !platform::reporting &&
        (handler->exceptionHandlingMask() &
         (platform::ExceptionHandler::LogOtherException | platform::ExceptionHandler::HandleOtherException))) {
        void* frames[platform::maximumFrames];
        const int count = backtrace(frames, platform::maximumFrames);
        // The trace starts at the raising point, whatever frames of this function and of
        // backtrace() (which a sanitizer may wrap) come first.
        int first = 0;
        while (first < count && frames[first] != __builtin_return_address(0))
            ++first;
        if (first == count)
            first = 1;
        try {
            handler->exceptionThrown(object, type, platform::stackTraceText(frames + first, count - first));
        } catch (...) {}
    }
    runtimeThrow(object, type, destructor);
    __builtin_unreachable();
}

} // namespace __cxxabiv1

// Every thread is made here, whoever makes it (std::thread, QThread and Qt's pools, the libraries),
// then by the C library's pthread_create (the next definition after this program's).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto systemCreate = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    auto* start = new (std::nothrow) platform::ThreadStart{routine, argument};
    if (!start)
        return EAGAIN;
    const int error = systemCreate(thread, attributes, platform::startWithAlternateSignalStack, start);
    if (error != 0)
        delete start;
    return error;
}
