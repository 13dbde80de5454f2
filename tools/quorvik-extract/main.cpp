// quorvik-extract: reads plain-text, RTF and Word files (or standard input), joins them as
// consecutive imports do, scans them with the content pane's rules and prints the address list,
// one address per line; optionally filtered by a second source's addresses.
#include "Batch.h"
#include "Formats.h"
#include "Inputs.h"
#include "Partial.h"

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
#include <span>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: quorvik-extract [--bad FILE] [--filter FILE [--keep]] [--check-domains] [--mail senders|bodies]\n"
    "         [--batch N [--drafts --mode to|cc|bcc [--to ADDRESS] --from ADDRESS --subject TEXT --message FILE]]\n"
    "         [--print-text] [--save-set FILE] [--stats] [FILE...]\n"
    "       quorvik-extract --partial [--encoding utf-8|iso-8859-1] [--stats] [FILE]\n"
    "       quorvik-extract --merge [--bad FILE] [--filter FILE [--keep]] [--check-domains] [--batch N ...]\n"
    "         [--save-set FILE] [--stats] [PARTIAL...]\n"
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
    "  --partial       scan one shard of a larger text (cut at a line end) and print its partial result\n"
    "  --encoding utf-8|iso-8859-1\n"
    "                  with --partial: read the shard so, as a check of the whole file decided\n"
    "  --merge         join partial results, in the order given, into the lists of one scan of all shards\n"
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
    bool partial = false;
    bool merge = false;
    std::optional<ShardEncoding> encoding;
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

// What is wrong with the options of --partial and --merge. A shard's result holds both lists of its
// scan alone; all that works on the lists (the bad file, the filter, the check of domains, batches,
// the work set) comes after the merge.
QString partialOptionsProblem(const Options& options)
{
    if (options.encoding && !options.partial)
        return QStringLiteral("--encoding needs --partial");
    if (options.partial && options.merge)
        return QStringLiteral("--partial and --merge cannot be given together");
    if (options.merge && (options.mail || options.printText))
        return QStringLiteral("--merge reads partial results, not %1").arg(options.mail ? "--mail" : "--print-text");
    if (!options.partial)
        return {};
    const std::pair<bool, const char*> mergeOptions[] = {
        {options.badFile.has_value(), "--bad"},      {options.filterFile.has_value(), "--filter"},
        {options.checkDomains, "--check-domains"},   {options.batch.has_value(), "--batch"},
        {options.saveSet.has_value(), "--save-set"},
    };
    for (const auto& [given, name] : mergeOptions) {
        if (given)
            return QStringLiteral("%1 works on the merged lists: give it to --merge, not --partial").arg(name);
    }
    if (options.mail || options.printText)
        return QStringLiteral("--partial scans a shard of text, not %1").arg(options.mail ? "--mail" : "--print-text");
    if (options.files.size() > 1)
        return QStringLiteral("--partial reads one shard: one FILE, or standard input");
    if (!options.files.isEmpty() && !readsAsPlainText(options.files.first())) {
        return QStringLiteral("--partial reads a shard of plain text, and %1 is read as a document: give its text "
                              "(--print-text)")
            .arg(QString::fromLocal8Bit(options.files.first()));
    }
    return {};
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
        options.saveSet || options.printText || options.checkDomains || options.keep || options.stats ||
        options.partial || options.merge)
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
        // An option that takes one of a few words, once; named gives the word's meaning or nullopt.
        const auto takeWord = [&](auto& meaning, const auto& named, const char* words) {
            std::optional<QByteArray> word;
            if (meaning)
                problem = QStringLiteral("%1 is given twice").arg(QString::fromLocal8Bit(arg));
            else
                takeValue(word);
            if (word && !(meaning = named(*word)))
                problem =
                    QStringLiteral("%1 takes %2, not %3")
                        .arg(QString::fromLocal8Bit(arg), QString::fromUtf8(words), QString::fromLocal8Bit(*word));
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
            takeWord(options.mail, mailHarvestNamed, "senders or bodies");
        } else if (arg == "--check-domains") {
            options.checkDomains = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--print-text") {
            options.printText = true;
        } else if (arg == "--partial") {
            options.partial = true;
        } else if (arg == "--merge") {
            options.merge = true;
        } else if (arg == "--encoding") {
            takeWord(options.encoding, shardEncodingNamed, "utf-8 or iso-8859-1");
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
        problem = partialOptionsProblem(options);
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
extraction::Utf8Lists scanDecoded(std::span<Input> inputs)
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

// The scan of a run of inputs' texts as one joined text: straight on UTF-8 on every core, unless a
// text has no exact UTF-8 form. form, "UTF-8" before the first run, tells which way the texts were
// scanned: "decoded" once a run was, else "converted to UTF-8" once a text was.
extraction::Utf8Lists scanRun(std::span<Input> inputs, const char*& form)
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
    // A converted text no longer needs its file's bytes.
    const auto scanTexts = [&] {
        std::vector<std::string_view> texts;
        for (std::size_t i = 0; i < plainTexts.size(); ++i) {
            texts.push_back(plainTexts[i].text());
            if (plainTexts[i].isConverted()) {
                if (std::string_view(form) != "decoded")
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

// The scan of the inputs as one joined text. Those scanned as they were read bring their lists; the
// runs of the others between them are scanned as one text each. Since the space joining two inputs
// is a word break, the lists of each part, each without what came before, joined in order, are
// those of the whole.
extraction::Utf8Lists scanInputs(std::vector<Input>& inputs, const char*& form)
{
    std::optional<extraction::Utf8Lists> joined;
    const auto append = [&](extraction::Utf8Lists lists) {
        if (!joined) {
            joined = std::move(lists);
            return;
        }
        for (auto [into, from] : {std::pair{&joined->good, &lists.good}, std::pair{&joined->bad, &lists.bad}}) {
            const extraction::Utf8Lines added = filterLines(*from, *into, FilterMode::Remove);
            into->lines += added.lines;
            into->count += added.count;
        }
    };
    auto run = inputs.begin();
    for (auto at = inputs.begin(); at != inputs.end(); ++at) {
        if (!at->lists)
            continue;
        if (run != at)
            append(scanRun(std::span(run, at), form));
        append(std::move(*at->lists));
        at->lists.reset();
        run = at + 1;
    }
    if (run != inputs.end() || !joined)
        append(scanRun(std::span(run, inputs.end()), form));
    return std::move(*joined);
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
        } else {
            // The joined text is taken as a plain-text file.
            addPlainText(scan, text);
        }
    });
    if (!failure.isEmpty()) {
        printMessage(failure);
        return false;
    }
    if (printText) {
        totalBytes += std::size_t(joined.size());
        Input mail;
        mail.path = "the mail accounts' flagged messages";
        mail.bytes = std::move(joined);
        inputs.push_back(std::move(mail));
    } else {
        totalBytes += scan.bytesAdded();
        lists = scan.finish();
    }
    return true;
}

// Reads the files into inputs, as cat does: one that cannot be read is left out, with the reason on
// standard error; keepText as for readInput(). False when one could not be read.
bool readAll(const QByteArrayList& paths, std::vector<Input>& inputs, std::size_t& totalBytes, bool keepText)
{
    bool allRead = true;
    for (const QByteArray& path : paths) {
        Input input = readInput(path, keepText);
        if (!input.error.isEmpty()) {
            std::fprintf(stderr, "quorvik-extract: cannot read %s: %s\n", input.displayName().constData(),
                         input.error.toLocal8Bit().constData());
            allRead = false;
            continue;
        }
        totalBytes += input.lists ? input.scannedBytes : std::size_t(input.bytes.size());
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
    if (options.partial)
        return writePartial(options.files.first(), options.encoding, options.stats);
    if (options.sendDrafts)
        return sendDrafts(options);
    auto phase = std::chrono::steady_clock::now();
    std::vector<Input> inputs;
    std::size_t totalBytes = 0;
    std::size_t partials = 0;
    bool ok = true;
    // The lists of the mail or of the partial results, when they are not scanned from the inputs.
    std::optional<extraction::Utf8Lists> readyLists;
    if (options.mail) {
        // A mail store that cannot be read gives no list at all.
        if (!readMail(*options.mail, options.printText, inputs, readyLists, totalBytes))
            return 2;
    } else if (options.merge) {
        // A missing or damaged partial result gives no list: the lists would lack its shard.
        if (!(readyLists = mergePartials(options.files, totalBytes, partials)))
            return 2;
    } else {
        ok = readAll(options.files, inputs, totalBytes, options.printText);
    }
    // Without its second source the list cannot be filtered: nothing is printed.
    std::vector<Input> filterInput;
    if (options.filterFile && !readAll({*options.filterFile}, filterInput, totalBytes, false))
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
    if (options.merge)
        form = "partial results";
    extraction::Utf8Lists lists = readyLists ? std::move(*readyLists) : scanInputs(inputs, form);
    release(inputs);
    if (options.filterFile) {
        const char* filterForm = "UTF-8";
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
                     options.mail        ? std::size_t(1)
                         : options.merge ? partials
                                         : inputs.size(),
                     totalBytes, form, lists.good.count, lists.bad.count, readMs, scanMs, outputMs);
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
