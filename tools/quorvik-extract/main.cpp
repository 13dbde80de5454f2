// quorvik-extract: reads plain-text, RTF and Word files (or standard input), joins them as
// consecutive imports do, scans them with the content pane's rules and prints the address list,
// one address per line; optionally filtered by a second source's addresses.
#include "Inputs.h"
#include "WorkSetFiles.h"

#include "extraction/AddressScanner.h"
#include "extraction/ScanUtf8.h"
#include "main/FilterMatch.h"
#include "platform/PlainText.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: quorvik-extract [--bad FILE] [--filter FILE [--keep]] [--print-text] [--save-set FILE] [--stats] [FILE...]\n";

struct Options {
    QStringList files;
    std::optional<QString> badFile;
    std::optional<QString> filterFile;
    std::optional<QString> saveSet;
    bool keep = false;
    bool printText = false;
    bool stats = false;
};

// The options, or nullopt for a command line that is not understood.
std::optional<Options> parseOptions(int argc, char* argv[])
{
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (optionsEnded || !arg.startsWith('-')) {
            options.files << QFile::decodeName(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--bad" && i + 1 < argc && !options.badFile) {
            options.badFile = QFile::decodeName(argv[++i]);
        } else if (arg == "--filter" && i + 1 < argc && !options.filterFile) {
            options.filterFile = QFile::decodeName(argv[++i]);
        } else if (arg == "--save-set" && i + 1 < argc && !options.saveSet) {
            options.saveSet = QFile::decodeName(argv[++i]);
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--print-text") {
            options.printText = true;
        } else {
            return std::nullopt;
        }
    }
    if ((options.keep && !options.filterFile) || (options.printText && options.saveSet))
        return std::nullopt;
    return options;
}

// The list as UTF-8 lines.
extraction::Utf8Lines linesOf(const QStringList& list)
{
    extraction::Utf8Lines lines;
    for (const QString& entry : list) {
        lines.lines += entry.toStdString();
        lines.lines += '\n';
    }
    lines.count = std::size_t(list.size());
    return lines;
}

// The pane's scan over the decoded texts, for inputs of which one has no exact UTF-8 form: the lists
// of one scan of the joined text, since the space joining two texts is a word break.
extraction::Utf8Lists scanDecoded(std::vector<Input>& inputs)
{
    extraction::AddressLists lists;
    for (Input& input : inputs) {
        const QString text = platform::decodePlainText(input.bytes);
        input.bytes = QByteArray();
        input.mapping.reset();
        extraction::scanText(text, lists, {}, {});
    }
    return {linesOf(lists.good()), linesOf(lists.bad())};
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

QByteArray displayName(const Input& input)
{
    return input.name.isEmpty() ? QByteArray("standard input") : QFile::encodeName(input.name);
}

// The scan of the inputs as one joined text: straight on UTF-8 on every core, unless a text has no
// exact UTF-8 form. form tells which way the texts were scanned.
extraction::Utf8Lists scanInputs(std::vector<Input>& inputs, const char*& form)
{
    // Each text as UTF-8, unless one has no exact UTF-8 form.
    std::vector<extraction::Utf8PlainText> plainTexts;
    for (const Input& input : inputs) {
        std::optional<extraction::Utf8PlainText> text =
            extraction::utf8PlainText(std::string_view(input.bytes.constData(), std::size_t(input.bytes.size())));
        if (!text) {
            plainTexts.clear();
            break;
        }
        plainTexts.push_back(std::move(*text));
    }
    const bool allUtf8 = plainTexts.size() == inputs.size();
    form = allUtf8 ? "UTF-8" : "decoded";
    std::vector<std::string_view> texts;
    for (std::size_t i = 0; i < plainTexts.size(); ++i) {
        texts.push_back(plainTexts[i].text());
        if (plainTexts[i].isConverted()) {
            // The converted text no longer needs the file's bytes.
            form = "converted to UTF-8";
            inputs[i].bytes = QByteArray();
            inputs[i].mapping.reset();
        }
    }
    return allUtf8 ? extraction::scanUtf8(texts) : scanDecoded(inputs);
}

// The imported text itself: the inputs joined as consecutive imports join them, each text that is
// not empty after one space.
int printJoinedText(const std::vector<Input>& inputs)
{
    QString joined;
    for (const Input& input : inputs) {
        const QString text = platform::decodePlainText(input.bytes);
        if (!text.isEmpty())
            joined += QLatin1Char(' ') + text;
    }
    const QByteArray bytes = joined.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}

// Reads the files (standard input for an empty path) into inputs; false, with the reason on
// standard error, when one cannot be read.
bool readAll(const QStringList& paths, std::vector<Input>& inputs, std::size_t& totalBytes)
{
    for (const QString& path : paths) {
        inputs.push_back(readInput(path));
        const Input& input = inputs.back();
        if (!input.error.isEmpty()) {
            std::fprintf(stderr, "quorvik-extract: cannot read %s: %s\n", displayName(input).constData(),
                         input.error.toLocal8Bit().constData());
            return false;
        }
        totalBytes += std::size_t(input.bytes.size());
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The scan's lists grow on every core at once. Large steps of the allocator's heaps, and no
    // mapping of its own for each large block, spare a system call per growth, each of which would
    // hold up the other threads' page faults.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);

    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 1;
    }

    auto phase = std::chrono::steady_clock::now();
    std::vector<Input> inputs;
    const QStringList paths = options->files.isEmpty() ? QStringList{QString()} : options->files;
    std::size_t totalBytes = 0;
    if (!readAll(paths, inputs, totalBytes))
        return 2;
    const double readMs = millisecondsSince(phase);

    if (options->printText)
        return printJoinedText(inputs);

    phase = std::chrono::steady_clock::now();
    const char* form = "";
    extraction::Utf8Lists lists = scanInputs(inputs, form);
    if (options->filterFile) {
        std::vector<Input> filterInput;
        if (!readAll({*options->filterFile}, filterInput, totalBytes))
            return 2;
        const char* filterForm = "";
        const extraction::Utf8Lists filter = scanInputs(filterInput, filterForm);
        lists.good = linesOf(filterAddresses(lists.good.list(), filter.good.list(),
                                             options->keep ? FilterMode::Keep : FilterMode::Remove));
    }
    const double scanMs = millisecondsSince(phase);

    phase = std::chrono::steady_clock::now();
    std::fwrite(lists.good.lines.data(), 1, lists.good.lines.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("quorvik-extract: cannot write standard output\n", stderr);
        return 2;
    }
    if (options->badFile) {
        const QString reason = platform::writeTextFile(*options->badFile, lists.bad.text());
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "quorvik-extract: cannot write %s: %s\n",
                         QFile::encodeName(*options->badFile).constData(), reason.toLocal8Bit().constData());
            return 2;
        }
    }
    if (options->saveSet && !saveCleanedWorkSet(*options->saveSet, lists.good.list()))
        return 2;
    const double outputMs = millisecondsSince(phase);

    if (options->stats) {
        std::fprintf(stderr,
                     "inputs: %zu, %zu bytes, %s\n"
                     "good: %zu, bad: %zu\n"
                     "read: %.1f ms, scan: %.1f ms, output: %.1f ms\n",
                     inputs.size(), totalBytes, form,
                     lists.good.count, lists.bad.count,
                     readMs, scanMs, outputMs);
    }
    return 0;
}
