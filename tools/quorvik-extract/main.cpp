// quorvik-extract: reads plain-text, RTF and Word files (or standard input), joins them as
// consecutive imports do, scans them with the content pane's rules and prints the address list,
// one address per line; optionally filtered by a second source's addresses.
#include "Batch.h"
#include "Formats.h"
#include "Inputs.h"

#include "core/extraction/AddressScanner.h"
#include "core/extraction/ScanUtf8.h"
#include "core/formats/PlainText.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/TerminationSignals.h"
#include "core/platform/TextFile.h"
#include "core/worksets/FilterMatch.h"

#include <QByteArrayList>
#include <QSettings>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: quorvik-extract [--bad FILE] [--filter FILE [--keep]] [--check-domains] [--mail senders|bodies]\n"
    "         [--batch N [--drafts --mode to|cc|bcc [--to ADDRESS] --from ADDRESS --subject TEXT --message FILE]]\n"
    "         [--print-text] [--save-set FILE] [--stats] [FILE...]\n"
    "       quorvik-extract --send-drafts FILE --rate N\n";

constexpr const char* help =
    "Prints the addresses found in the files (text, documents, web pages, PDF, mail), joined as imports,\n"
    "one per line; standard input when no FILE is given or FILE is -.\n"
    "  --bad FILE      write the rejected candidates to FILE\n"
    "  --filter FILE   remove the addresses found in FILE (--keep: keep only those)\n"
    "  --check-domains move the addresses whose domain takes no mail (over DNS) to the bad list\n"
    "  --mail senders|bodies\n"
    "                  read the senders or the bodies of the flagged messages of the mail accounts\n"
    "                  instead of files\n"
    "  --batch N       print the batch texts of the list instead: N addresses each, comma-ended\n"
    "  --drafts --mode to|cc|bcc [--to ADDRESS] --from ADDRESS --subject TEXT --message FILE\n"
    "                  with --batch: make one draft per batch in the sender's Drafts mailbox\n"
    "  --send-drafts FILE --rate N\n"
    "                  send the drafts that the work set FILE records (made by Create Messages, or by\n"
    "                  --drafts with --save-set), N messages a minute; one line per message sent\n"
    "  --print-text    print the imported text instead of scanning it\n"
    "  --save-set FILE also write the list as a work set that the program opens\n"
    "  --stats         print counts and phase timings to standard error\n"
    "  --help          print this help\n"
    "Exit status: 0, 1 for bad usage or a sender that is not an account's address, 2 when an input\n"
    "or a mail store cannot be read or a file written.\n";

// Paths stay the system's bytes, which need not be UTF-8.
struct Options {
    QByteArrayList files;
    std::optional<QByteArray> badFile;
    std::optional<QByteArray> filterFile;
    std::optional<QByteArray> saveSet;
    bool keep = false;
    bool checkDomains = false;
    std::optional<extraction::MailHarvest> mail;
    bool printText = false;
    bool stats = false;
    bool help = false;
    std::optional<BatchOptions> batch;
    std::optional<QByteArray> sendDrafts;
    std::optional<QByteArray> rate;
};

// The highest rate taken: ten messages a second.
constexpr int maximumRate = 6000;

// The harvest "senders" or "bodies" names; nullopt for any other word.
std::optional<extraction::MailHarvest> mailHarvestNamed(const QByteArray& word)
{
    if (word == "senders")
        return extraction::MailHarvest::Senders;
    if (word == "bodies")
        return extraction::MailHarvest::Bodies;
    return std::nullopt;
}

// What is wrong with --send-drafts and --rate: each needs the other, and sending takes no other
// option and no input.
QString sendingProblem(const Options& options)
{
    if (options.rate && !options.sendDrafts)
        return QStringLiteral("--rate needs --send-drafts");
    if (!options.sendDrafts)
        return {};
    if (!options.rate)
        return QStringLiteral("--send-drafts needs --rate N (messages a minute)");
    bool ok = false;
    const int rate = options.rate->toInt(&ok);
    if (!ok || rate < 1 || rate > maximumRate)
        return QStringLiteral("--rate takes a whole number from 1 to %1, not %2")
            .arg(QString::number(maximumRate), QString::fromLocal8Bit(*options.rate));
    if (!options.files.isEmpty() || options.mail || options.batch || options.badFile || options.filterFile ||
        options.saveSet || options.printText || options.checkDomains || options.keep || options.stats)
        return QStringLiteral("--send-drafts takes no other option and no input");
    return {};
}

// The options, or nullopt for a command line that is not understood, with what is wrong with it.
std::optional<Options> parseOptions(int argc, char* argv[], QString& problem)
{
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc && problem.isEmpty(); ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option that takes a value and may be given once.
        const auto takeValue = [&](std::optional<QByteArray>& value) {
            if (!hasValue)
                problem = QStringLiteral("%1 needs a value").arg(QString::fromLocal8Bit(arg));
            else if (value)
                problem = QStringLiteral("%1 is given twice").arg(QString::fromLocal8Bit(arg));
            else
                value = argv[++i];
        };
        if (optionsEnded || !arg.startsWith('-') || arg == "-") {
            options.files << arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--bad") {
            takeValue(options.badFile);
        } else if (arg == "--filter") {
            takeValue(options.filterFile);
        } else if (arg == "--save-set") {
            takeValue(options.saveSet);
        } else if (arg == "--mail") {
            std::optional<QByteArray> word;
            if (options.mail)
                problem = QStringLiteral("--mail is given twice");
            else
                takeValue(word);
            if (word && !(options.mail = mailHarvestNamed(*word)))
                problem = QStringLiteral("--mail takes senders or bodies, not %1").arg(QString::fromLocal8Bit(*word));
        } else if (arg == "--check-domains") {
            options.checkDomains = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--print-text") {
            options.printText = true;
        } else if (arg == "--send-drafts") {
            takeValue(options.sendDrafts);
        } else if (arg == "--rate") {
            takeValue(options.rate);
        } else {
            problem = parseBatchOption(argc, argv, i, options.batch);
        }
    }
    if (problem.isEmpty() && options.keep && !options.filterFile)
        problem = QStringLiteral("--keep needs --filter");
    if (problem.isEmpty() && options.mail && !options.files.isEmpty())
        problem = QStringLiteral("--mail reads no files");
    if (problem.isEmpty() && options.printText && options.saveSet)
        problem = QStringLiteral("--print-text and --save-set cannot be given together");
    if (problem.isEmpty() && options.printText && options.checkDomains)
        problem = QStringLiteral("--print-text and --check-domains cannot be given together");
    if (problem.isEmpty())
        problem = batchOptionsProblem(options.batch);
    if (problem.isEmpty())
        problem = sendingProblem(options);
    if (!problem.isEmpty())
        return std::nullopt;
    if (options.files.isEmpty() && !options.mail)
        options.files << "-";
    return options;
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
    return {extraction::Utf8Lines::fromList(lists.good()), extraction::Utf8Lines::fromList(lists.bad())};
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The scan of the inputs as one joined text: straight on UTF-8 on every core, unless a text has no
// exact UTF-8 form. form tells which way the texts were scanned.
extraction::Utf8Lists scanInputs(std::vector<Input>& inputs, const char*& form)
{
    const auto bytesOf = [](const Input& input) {
        return std::string_view(input.bytes.constData(), std::size_t(input.bytes.size()));
    };
    // Each text as UTF-8, unless one has no exact UTF-8 form. A text without a UTF-16 mark is
    // taken as UTF-8, which the scan checks.
    std::vector<extraction::Utf8PlainText> plainTexts;
    for (const Input& input : inputs) {
        std::optional<extraction::Utf8PlainText> text =
            extraction::utf8PlainText(bytesOf(input), 0, extraction::Utf8Check::ByTheScan);
        if (!text) {
            form = "decoded";
            return scanDecoded(inputs);
        }
        plainTexts.push_back(std::move(*text));
    }
    form = "UTF-8";
    // A converted text no longer needs its file's bytes.
    const auto scanTexts = [&] {
        std::vector<std::string_view> texts;
        for (std::size_t i = 0; i < plainTexts.size(); ++i) {
            texts.push_back(plainTexts[i].text());
            if (plainTexts[i].isConverted()) {
                form = "converted to UTF-8";
                inputs[i].bytes = QByteArray();
                inputs[i].mapping.reset();
            }
        }
        return extraction::scanUtf8(texts);
    };
    std::optional<extraction::Utf8Lists> lists = scanTexts();
    if (!lists) {
        // A text that is not UTF-8 is ISO 8859-1: such texts are converted, and all scanned again.
        for (std::size_t i = 0; i < plainTexts.size(); ++i) {
            if (!plainTexts[i].isConverted())
                plainTexts[i] = *extraction::utf8PlainText(bytesOf(inputs[i]));
        }
        lists = scanTexts();
    }
    return std::move(*lists);
}

// The imported text itself: the inputs joined as consecutive imports join them, each text that is
// not empty after one space.
bool printJoinedText(const std::vector<Input>& inputs)
{
    QString joined;
    for (const Input& input : inputs) {
        const QString text = platform::decodePlainText(input.bytes);
        if (!text.isEmpty())
            joined += QLatin1Char(' ') + text;
    }
    return writeStandardOutput(joined.toUtf8());
}

// Reads the senders or bodies of the flagged messages. To be printed, their text joined as the
// window joins it becomes the one input; else each text is scanned as it comes, a batch of them at
// a time, so that memory holds that batch and the lists, not the mailbox. False, with the reason
// on standard error, when the mail cannot be read.
bool readMail(extraction::MailHarvest what, bool printText, std::vector<Input>& inputs,
              std::optional<extraction::Utf8Lists>& lists, std::size_t& totalBytes)
{
    QByteArray joined;
    extraction::BatchedUtf8Scan scan;
    const QString failure = extractFormats().readMail(what, [&](const QString& text) {
        if (text.isEmpty())
            return;
        if (printText) {
            joined += text.toUtf8();
            joined += ' ';
        } else if (scan.bytesAdded() == 0 && text.startsWith(QChar::ByteOrderMark)) {
            // The joined text is taken as a plain-text file: the byte-order mark at its start is
            // not text.
            scan.add(QStringView(text).sliced(1));
        } else {
            scan.add(text);
        }
    });
    if (!failure.isEmpty()) {
        printMessage(failure);
        return false;
    }
    if (printText) {
        totalBytes += std::size_t(joined.size());
        inputs.push_back({"the mail accounts' flagged messages", std::move(joined), {}, {}});
    } else {
        totalBytes += scan.bytesAdded();
        lists = scan.finish();
    }
    return true;
}

// Reads the files into inputs, as cat does: one that cannot be read is left out, with the reason on
// standard error. False when one could not be read.
bool readAll(const QByteArrayList& paths, std::vector<Input>& inputs, std::size_t& totalBytes)
{
    bool allRead = true;
    for (const QByteArray& path : paths) {
        Input input = readInput(path);
        if (!input.error.isEmpty()) {
            std::fprintf(stderr, "quorvik-extract: cannot read %s: %s\n", input.displayName().constData(),
                         input.error.toLocal8Bit().constData());
            allRead = false;
            continue;
        }
        totalBytes += std::size_t(input.bytes.size());
        inputs.push_back(std::move(input));
    }
    return allRead;
}

// Whether every input was read whole: a file that shrank while it was read is reported.
bool readWhole(const std::vector<Input>& inputs)
{
    bool whole = true;
    for (const Input& input : inputs) {
        if (changedWhileRead(input)) {
            std::fprintf(stderr, "quorvik-extract: cannot read %s: the file shrank while it was read\n",
                         input.displayName().constData());
            whole = false;
        }
    }
    return whole;
}

// Why a domain takes no mail, as the removed addresses' lines give it.
const char* reasonFor(extraction::DomainVerdict verdict)
{
    switch (verdict) {
    case extraction::DomainVerdict::NoSuchDomain: return "no such domain";
    case extraction::DomainVerdict::AcceptsNoMail: return "accepts no mail";
    case extraction::DomainVerdict::NoMailServer: return "no mail server";
    case extraction::DomainVerdict::HasMail:
    case extraction::DomainVerdict::NotChecked: break;
    }
    return "";
}

// Checks the good list's domains: the addresses of domains without mail move to the end of the bad
// list, which keeps its form (one entry a line).
extraction::DomainCheckResult checkDomains(extraction::Utf8Lists& lists)
{
    extraction::DomainCheckResult result = extractFormats().checkDomains(lists.good.list());
    if (result.removed.empty())
        return result;
    QStringList bad = lists.bad.list();
    for (const extraction::RemovedAddress& removed : result.removed)
        bad << removed.address;
    lists.good = extraction::Utf8Lines::fromList(result.good);
    lists.bad = extraction::Utf8Lines::fromList(bad);
    return result;
}

// The check's counts, then each removed address with its reason ("address<TAB>reason").
void printDomainStats(const extraction::DomainCheckResult& result, double checkMs)
{
    std::fprintf(stderr, "domains: %lld checked, %lld without mail, %lld could not be checked; %.1f ms\n",
                 static_cast<long long>(result.domains), static_cast<long long>(result.withoutMail),
                 static_cast<long long>(result.notChecked), checkMs);
    for (const extraction::RemovedAddress& removed : result.removed)
        std::fprintf(stderr, "%s\t%s\n", removed.address.toUtf8().constData(), reasonFor(removed.verdict));
}

// Sends the drafts, a line on standard output for each message sent.
int sendDrafts(const Options& options)
{
    const ExtractFormats::Outcome outcome = extractFormats().sendDrafts(
        *options.sendDrafts, options.rate->toInt(),
        [](const QString& line) { writeStandardOutput(line.toUtf8() + '\n'); }, printMessage);
    printMessage(outcome.reason);
    return outcome.status;
}

int run(const Options& options)
{
    if (options.sendDrafts)
        return sendDrafts(options);
    auto phase = std::chrono::steady_clock::now();
    std::vector<Input> inputs;
    std::size_t totalBytes = 0;
    bool ok = true;
    std::optional<extraction::Utf8Lists> mailLists;
    if (options.mail) {
        // A mail store that cannot be read gives no list at all.
        if (!readMail(*options.mail, options.printText, inputs, mailLists, totalBytes))
            return 2;
    } else {
        ok = readAll(options.files, inputs, totalBytes);
    }
    // Without its second source the list cannot be filtered: nothing is printed.
    std::vector<Input> filterInput;
    if (options.filterFile && !readAll({*options.filterFile}, filterInput, totalBytes))
        return 2;
    const double readMs = millisecondsSince(phase);

    if (options.printText) {
        ok = printJoinedText(inputs) && ok;
        return readWhole(inputs) && ok ? 0 : 2;
    }

    // The lists are copies: an input's bytes are let go once it is scanned (whether a file shrank
    // while it was read is told by its path and size).
    const auto release = [](std::vector<Input>& scanned) {
        for (Input& input : scanned) {
            input.bytes = QByteArray();
            input.mapping.reset();
        }
    };
    phase = std::chrono::steady_clock::now();
    const char* form = "UTF-8";
    extraction::Utf8Lists lists = mailLists ? std::move(*mailLists) : scanInputs(inputs, form);
    release(inputs);
    if (options.filterFile) {
        const char* filterForm = "";
        const extraction::Utf8Lists filter = scanInputs(filterInput, filterForm);
        release(filterInput);
        if (!readWhole(filterInput))
            return 2;
        lists.good = filterLines(lists.good, filter.good, options.keep ? FilterMode::Keep : FilterMode::Remove);
    }
    const double scanMs = millisecondsSince(phase);

    phase = std::chrono::steady_clock::now();
    std::optional<extraction::DomainCheckResult> domains;
    if (options.checkDomains) {
        domains = checkDomains(lists);
        if (!domains->failure.isEmpty()) {
            printMessage(QStringLiteral("cannot check the domains: %1").arg(domains->failure));
            ok = false;
        }
    }
    const double checkMs = millisecondsSince(phase);

    phase = std::chrono::steady_clock::now();
    ok = readWhole(inputs) && ok;
    // A file that cannot be written is reported with the system's reason.
    const auto written = [](const QByteArray& path, const QString& reason) {
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "quorvik-extract: cannot write %s: %s\n", path.constData(),
                         reason.toLocal8Bit().constData());
        }
        return reason.isEmpty();
    };
    DraftRun drafts;
    if (!options.batch) {
        ok = writeStandardOutput(lists.good.lines) && ok;
    } else if (options.batch->drafts && !ok) {
        // Drafts are made only for a list read whole: nothing is sent to part of it.
        return 2;
    } else if (const int status = runBatch(*options.batch, lists.good.list(), drafts)) {
        // The drafts saved before a refusal can still be sent: the work set records them.
        if (options.saveSet && !drafts.isEmpty())
            written(*options.saveSet, extractFormats().saveCleanedWorkSet(*options.saveSet, lists.good, drafts));
        return status;
    }
    if (options.badFile && !written(*options.badFile, platform::writeFileBytes(*options.badFile, lists.bad.lines)))
        ok = false;
    if (options.saveSet &&
        !written(*options.saveSet, extractFormats().saveCleanedWorkSet(*options.saveSet, lists.good, drafts)))
        ok = false;
    const double outputMs = millisecondsSince(phase);

    if (options.stats) {
        std::fprintf(stderr,
                     "inputs: %zu, %zu bytes, %s\n"
                     "good: %zu, bad: %zu\n"
                     "read: %.1f ms, scan: %.1f ms, output: %.1f ms\n",
                     options.mail ? std::size_t(1) : inputs.size(), totalBytes, form, lists.good.count, lists.bad.count,
                     readMs, scanMs, outputMs);
        if (domains)
            printDomainStats(*domains, checkMs);
    }
    return ok ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // The scan's lists grow on every core at once. Large steps of the allocator's heaps, and no
    // mapping of its own for each large block, spare a system call per growth, each of which would
    // hold up the other threads' page faults.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);

    // The tool holds the accounts' passwords too: no core dump unless the program's settings ask.
    platform::allowCoreDumps(
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("quorvik"), QStringLiteral("quorvik"))
            .value(platform::coreDumpsSettingKey, false)
            .toBool());

    // Interrupted, the tool leaves no half-written --bad or --save-set file beside the old one.
    platform::endOnTerminationSignals();

    QString problem;
    const std::optional<Options> options = parseOptions(argc, argv, problem);
    if (!options) {
        // What is wrong first, in one line, then how it is used.
        printMessage(problem);
        std::fputs(usage, stderr);
        return 1;
    }
    if (options->help) {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    try {
        return run(*options);
    } catch (const std::bad_alloc&) {
        std::fputs("quorvik-extract: out of memory\n", stderr);
        return 2;
    }
}
