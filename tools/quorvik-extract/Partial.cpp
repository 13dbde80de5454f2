// Partial results of quorvik-extract: writing one shard's lists, and merging the shards' lists
// read from files or standard input (the form is in core/extraction/PartialResult.h).
#include "Partial.h"

#include "Inputs.h"

#include "core/extraction/PartialResult.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reads one stream's lines into the merge; the problem when it does not hold complete partial
// results or cannot be read.
QString mergeStream(extraction::PartialMerge& merge, std::FILE* stream, const QString& name, std::size_t& bytesRead)
{
    merge.beginStream(name);
    char* buffer = nullptr;
    std::size_t capacity = 0;
    QString problem;
    ssize_t length = 0;
    for (qint64 lines = 1; problem.isEmpty() && (length = getline(&buffer, &capacity, stream)) > 0; ++lines) {
        bytesRead += std::size_t(length);
        std::string_view line(buffer, std::size_t(length));
        if (!line.ends_with('\n')) {
            problem = QStringLiteral("%1, line %2: the partial result is cut off inside a line")
                          .arg(name, QString::number(lines));
            break;
        }
        line.remove_suffix(1);
        problem = merge.addLine(line);
    }
    const bool failed = std::ferror(stream);
    const int error = errno;
    std::free(buffer);
    if (problem.isEmpty() && failed)
        problem = QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
    return problem.isEmpty() ? merge.endStream() : problem;
}

} // namespace

std::optional<ShardEncoding> shardEncodingNamed(const QByteArray& word)
{
    if (word == "utf-8")
        return ShardEncoding::Utf8;
    if (word == "iso-8859-1")
        return ShardEncoding::Latin1;
    return std::nullopt;
}

int writePartial(const QByteArray& path, std::optional<ShardEncoding> encoding, bool stats)
{
    const auto start = std::chrono::steady_clock::now();
    Input input = readInput(path, true);
    const QByteArray name = input.displayName();
    if (!input.error.isEmpty()) {
        std::fprintf(stderr, "quorvik-extract: cannot read %s: %s\n", name.constData(),
                     input.error.toLocal8Bit().constData());
        return 2;
    }
    const std::string_view bytes(input.bytes.constData(), std::size_t(input.bytes.size()));
    if (!encoding && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
        std::fprintf(stderr,
                     "quorvik-extract: %s is UTF-16: such a text cannot be cut into shards at line ends; read it "
                     "whole (--print-text gives its text in UTF-8)\n",
                     name.constData());
        return 2;
    }
    if (!bytes.empty() && !bytes.ends_with('\n') && !bytes.ends_with('\r')) {
        std::fprintf(stderr,
                     "quorvik-extract: %s does not end with a line end: a shard must be cut at a line end, or an "
                     "address could be split across two shards\n",
                     name.constData());
        return 2;
    }
    // The shard's lists, and how its bytes were read. Bytes taken as UTF-8 lose one leading
    // byte-order mark, as a file's do; the scan checks that they are UTF-8.
    std::string_view utf8 = bytes;
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    const auto scanLatin1 = [&] { return extraction::scanUtf8({extraction::latin1PlainText(bytes).text()}); };
    std::optional<extraction::Utf8Lists> lists;
    auto reading = extraction::ShardReading::AsciiFound;
    if (encoding == ShardEncoding::Latin1) {
        lists = scanLatin1();
        reading = extraction::ShardReading::Latin1Given;
    } else if (encoding == ShardEncoding::Utf8) {
        reading = extraction::ShardReading::Utf8Given;
        if (!(lists = extraction::scanUtf8({utf8}))) {
            std::fprintf(stderr, "quorvik-extract: %s is not valid UTF-8 (--encoding utf-8)\n", name.constData());
            return 2;
        }
    } else if (extraction::isAscii(bytes)) {
        lists = extraction::scanUtf8({bytes});
    } else if ((lists = extraction::scanUtf8({utf8}))) {
        reading = extraction::ShardReading::Utf8Found;
    } else {
        lists = scanLatin1();
        reading = extraction::ShardReading::Latin1Found;
    }
    if (changedWhileRead(input)) {
        std::fprintf(stderr, "quorvik-extract: cannot read %s: the file shrank while it was read\n", name.constData());
        return 2;
    }
    if (!writeStandardOutput(extraction::partialResult(*lists, reading)))
        return 2;
    if (stats) {
        std::fprintf(stderr, "shard: %zu bytes; good: %zu, bad: %zu; %.1f ms\n", bytes.size(), lists->good.count,
                     lists->bad.count, millisecondsSince(start));
    }
    return 0;
}

std::optional<extraction::Utf8Lists> mergePartials(const QByteArrayList& paths, std::size_t& bytesRead,
                                                   std::size_t& partials)
{
    extraction::PartialMerge merge;
    for (const QByteArray& path : paths) {
        const bool standardInput = path == "-";
        std::FILE* stream = standardInput ? stdin : std::fopen(path.constData(), "rbe");
        const QString name = standardInput ? QStringLiteral("standard input") : QString::fromLocal8Bit(path);
        if (!stream) {
            printMessage(QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
            return std::nullopt;
        }
        const QString problem = mergeStream(merge, stream, name, bytesRead);
        if (!standardInput)
            std::fclose(stream);
        if (!problem.isEmpty()) {
            printMessage(problem);
            return std::nullopt;
        }
    }
    if (const QString problem = merge.encodingProblem(); !problem.isEmpty()) {
        printMessage(problem);
        return std::nullopt;
    }
    partials = merge.partials();
    return merge.finish();
}
