// Reading the inputs of quorvik-extract.
#include "Inputs.h"

#include "Formats.h"
#include "core/documents/DocumentReader.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A mapped file that shrinks raises SIGBUS on every thread that touches one of its vanished pages.
// The handler puts zero pages in their place, so the reading goes on, and notes that it did; a
// fault outside the inputs' mappings keeps its default action. The mappings are registered in
// fixed slots that the handler can read without locks; an input beyond the slots is read instead.
struct MappingSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
};
std::array<MappingSlot, 256> mappingSlots;
std::atomic<bool> pagesVanished{false};
std::uintptr_t pageSize = 4096;

void replaceVanishedPages(int, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const MappingSlot& slot : mappingSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        const std::uintptr_t page = address & ~(pageSize - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0) != MAP_FAILED) {
            pagesVanished.store(true, std::memory_order_relaxed);
            return;
        }
        break;
    }
    // Not ours, or not repairable: the fault repeats with the default action.
    signal(SIGBUS, SIG_DFL);
}

void installFaultHandler()
{
    static const bool installed = [] {
        pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = replaceVanishedPages;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    Q_UNUSED(installed);
}

// The whole file mapped read-only; nullptr when it cannot be mapped. Its pages are not loaded at
// once but as they are read: the scan's threads then fault them in side by side, each in its own
// pieces, rather than the one thread that maps the file doing it for all of them.
std::shared_ptr<const void> mapWhole(int fd, qint64 size)
{
    installFaultHandler();
    const auto slot =
        std::find_if(mappingSlots.begin(), mappingSlots.end(), [](const MappingSlot& s) { return s.end.load() == 0; });
    if (slot == mappingSlots.end())
        return nullptr;
    void* address = mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED)
        return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    slot->end.store(begin + std::uintptr_t(size), std::memory_order_release);
    slot->begin.store(begin, std::memory_order_release);
    return std::shared_ptr<const void>(address, [size, slot](const void* a) {
        slot->begin.store(0, std::memory_order_release);
        slot->end.store(0, std::memory_order_release);
        munmap(const_cast<void*>(a), std::size_t(size));
    });
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file's bytes, mapped when it is a regular file.
Input readBytes(const QByteArray& path)
{
    Input input;
    input.path = path;
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        input.error = systemReason(errno);
        return input;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, standardInput ? QFileDevice::DontCloseHandle : QFileDevice::AutoCloseHandle);
    struct stat info;
    if (fstat(fd, &info) != 0) {
        input.error = systemReason(errno);
        return input;
    }
    if (S_ISDIR(info.st_mode)) {
        input.error = systemReason(EISDIR);
        return input;
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0 && (input.mapping = mapWhole(fd, info.st_size))) {
        input.bytes = QByteArray::fromRawData(static_cast<const char*>(input.mapping.get()), qsizetype(info.st_size));
        input.mappedSize = info.st_size;
        return input;
    }
    input.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        input.error = file.errorString();
    return input;
}

// The file name's last extension in lower case.
QString extensionOf(const QByteArray& path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : QString::fromLatin1(name.mid(dot + 1).toLower());
}

// A document's text: as UTF-8 when it comes in one piece or is to be kept, else as the lists of
// its pieces, each scanned as it comes.
void readDocument(Input& input, const QString& extension, bool keepText)
{
    QString first;
    std::optional<extraction::BatchedUtf8Scan> scan;
    std::size_t scanned = 0;
    const auto add = [&](QStringView piece) {
        addPlainText(*scan, piece);
        ++scanned;
    };
    QByteArray text;
    input.error = extractFormats().readDocument(input.bytes, extension, [&](QString piece) {
        if (piece.isEmpty())
            return;
        if (keepText) {
            text += piece.toUtf8();
        } else if (!scan && first.isEmpty()) {
            first = std::move(piece);
        } else {
            if (!scan) {
                scan.emplace();
                add(std::exchange(first, QString()));
            }
            add(piece);
        }
    });
    // The file's bytes are let go before the mapping they may refer to.
    input.bytes = QByteArray();
    input.mapping.reset();
    if (!input.error.isEmpty())
        return;
    if (scan) {
        // The scan puts a space after each piece, which the text does not hold.
        input.scannedBytes = scan->bytesAdded() - scanned;
        input.lists = scan->finish();
    } else {
        input.bytes = keepText ? std::move(text) : first.toUtf8();
    }
}

} // namespace

void addPlainText(extraction::BatchedUtf8Scan& scan, QStringView text)
{
    scan.add(scan.bytesAdded() == 0 && text.startsWith(QChar::ByteOrderMark) ? text.sliced(1) : text);
}

bool readsAsPlainText(const QByteArray& path)
{
    const QString extension = extensionOf(path);
    return extension == "txt" || !(extension == "qvdc" || platform::isReadableDocumentExtension(extension));
}

Input readInput(const QByteArray& path, bool keepText)
{
    Input input = readBytes(path);
    // Documents are read as the import reads them; their text goes on as UTF-8. Plain text and
    // files of other names stay as they are.
    if (!input.error.isEmpty() || readsAsPlainText(path))
        return input;
    const QString extension = extensionOf(path);
    const bool workSet = extension == "qvdc";
    if (!workSet) {
        readDocument(input, extension, keepText);
        return input;
    }
    const platform::DocumentText document = extractFormats().readWorkSet(input.bytes);
    input.mapping.reset();
    input.bytes = document.ok() ? document.text.toUtf8() : QByteArray();
    input.error = document.error;
    return input;
}

bool changedWhileRead(const Input& input)
{
    struct stat info;
    return pagesVanished.load(std::memory_order_relaxed) && input.mappedSize >= 0 &&
        (::stat(input.path.constData(), &info) != 0 || info.st_size != input.mappedSize);
}

void printMessage(const QString& text)
{
    std::fprintf(stderr, "quorvik-extract: %s\n", text.toLocal8Bit().constData());
}

bool writeStandardOutput(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    printMessage(QStringLiteral("cannot write standard output"));
    return false;
}
