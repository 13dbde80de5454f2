// The mailing options of quorvik-extract.
#include "Batch.h"

#include "Formats.h"
#include "Inputs.h"
#include "core/mailing/BatchGrouping.h"

#include <QFile>

#include <cstdio>

namespace {

// Collects the mailing options one argument at a time, judges them as a whole, then groups the
// addresses into batches that are printed or made into drafts. The BatchOptions exist only once
// --batch has been taken, which the other options rely on. batchOptionsProblem must have returned
// an empty text before runBatch makes drafts, since the code behind it dereferences the sender,
// subject and message file unchecked.
int printBatches(const QStringList& batches)
{
    for (const QString& batch : batches) {
        const QByteArray line = batch.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    }
    // The fwrite results above go unchecked because the stream keeps its error flag: this empty
    // write flushes and reports an earlier failure too.
    return writeStandardOutput({}) ? 0 : 2;
}

} // namespace

QString parseBatchOption(int argc, char* argv[], int& i, std::optional<BatchOptions>& options)
{
    const QByteArray arg = argv[i];
    const QString name = QString::fromLocal8Bit(arg);
    static const QByteArrayList known{"--batch", "--drafts", "--mode", "--to", "--from", "--subject", "--message"};
    if (!known.contains(arg))
        return QStringLiteral("unknown option %1").arg(name);
    const bool takesValue = arg != "--drafts";
    if (takesValue && i + 1 >= argc)
        return QStringLiteral("%1 needs a value").arg(name);
    const QString value = takesValue ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    // Past this check, each branch but --batch may dereference options.
    if (!options && arg != "--batch")
        return QStringLiteral("%1 needs --batch before it").arg(name);
    if (arg == "--batch") {
        // A whole number of at least 1, nothing after it.
        bool ok = false;
        // Text such as "12x" or a number beyond int leaves ok false, while "0" parses and is
        // refused by the range.
        const int size = value.toInt(&ok);
        if (options)
            return QStringLiteral("--batch is given twice");
        if (!ok || size < 1)
            return QStringLiteral("--batch takes a whole number of at least 1, not %1").arg(value);
        options.emplace().batchSize = size;
    } else if (arg == "--drafts") {
        options->drafts = true;
    } else if (arg == "--mode") {
        if (!batchModes.contains(value))
            return QStringLiteral("--mode takes to, cc or bcc, not %1").arg(value);
        options->mode = value;
    } else if (arg == "--to") {
        // An empty value counts as not given here, whereas --subject "" sets its optional and so
        // counts as given.
        options->toAddress = value;
    } else if (arg == "--from") {
        options->from = value;
    } else if (arg == "--subject") {
        options->subject = value;
    } else {
        options->messageFile = QFile::decodeName(argv[i + 1]);
    }
    // Leaves i on the last argument used: with --batch at 1 and its number at 2, i becomes 2. On a
    // refusal i has not moved.
    i += takesValue ? 1 : 0;
    return {};
}

QString batchOptionsProblem(const std::optional<BatchOptions>& options)
{
    if (!options)
        return {};
    if (!options->drafts) {
        const std::pair<bool, const char*> given[] = {{!options->mode.isEmpty(), "--mode"},
                                                      {!options->toAddress.isEmpty(), "--to"},
                                                      {bool(options->from), "--from"},
                                                      {bool(options->subject), "--subject"},
                                                      {bool(options->messageFile), "--message"}};
        for (const auto& [isGiven, name] : given)
            if (isGiven)
                return QStringLiteral("%1 needs --drafts").arg(QLatin1String(name));
        return {};
    }
    // --to is not among these, as drafts can be made without it.
    const std::pair<bool, const char*> needed[] = {{!options->mode.isEmpty(), "--mode to|cc|bcc"},
                                                   {bool(options->from), "--from ADDRESS"},
                                                   {bool(options->subject), "--subject TEXT"},
                                                   {bool(options->messageFile), "--message FILE"}};
    for (const auto& [isGiven, name] : needed)
        if (!isGiven)
            return QStringLiteral("--drafts needs %1").arg(QLatin1String(name));
    return {};
}

int runBatch(const BatchOptions& options, const QStringList& addresses, DraftRun& made)
{
    const QStringList batches = groupedEmails(addresses, options.batchSize);
    if (!options.drafts)
        return printBatches(batches);
    // Only drafts reach for the module; printing batches never loads it.
    const ExtractFormats::Outcome outcome = extractFormats().makeDrafts(options, batches);
    // Standard output stays the list: what was made goes with the messages.
    printMessage(outcome.reason);
    // Taken over on failure too, so drafts saved before a batch failed are still known to the
    // caller.
    made = outcome.drafts;
    return outcome.status;
}
