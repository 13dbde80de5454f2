// The mailing options of quorvik-extract.
#include "Batch.h"

#include "Formats.h"
#include "Inputs.h"
#include "mail/BatchGrouping.h"

#include <QFile>

#include <cstdio>

namespace {

// Turns the mailing options into batches of addresses that are printed or made into drafts.
// Options are gathered one by one into a shared optional, judged as a whole once all are read, and
// only then used to group the addresses. Printing leaves its error check to the closing
// writeStandardOutput() call, whose result decides between status 0 and 2.
int printBatches(const QStringList& batches)
{
    for (const QString& batch : batches) {
        const QByteArray line = batch.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    }
    return writeStandardOutput({}) ? 0 : 2;
}

} // namespace

bool parseBatchOption(int argc, char* argv[], int& i, std::optional<BatchOptions>& options)
{
    const QByteArray arg = argv[i];
    const bool takesValue = arg != "--drafts";
    if (takesValue && i + 1 >= argc)
        return false;
    const QString value = takesValue ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    // --batch creates the options, so it must come first; the branches below dereference them
    // unchecked.
    if (!options && arg != "--batch")
        return false;
    if (arg == "--batch") {
        // A whole number of at least 1, nothing after it.
        bool ok = false;
        const int size = value.toInt(&ok);
        // Existing options here mean a second --batch, which is refused.
        if (options || !ok || size < 1)
            return false;
        options.emplace().batchSize = size;
    } else if (arg == "--drafts") {
        options->drafts = true;
    } else if (arg == "--mode" && batchModes.contains(value)) {
        options->mode = value;
    } else if (arg == "--to") {
        options->toAddress = value;
    } else if (arg == "--from") {
        options->from = value;
    } else if (arg == "--subject") {
        options->subject = value;
    } else if (arg == "--message") {
        options->messageFile = QFile::decodeName(argv[i + 1]);
    } else {
        return false;
    }
    // Leaves i on the last argument used: for --batch 50 at 2, i becomes 3.
    i += takesValue ? 1 : 0;
    return true;
}

bool batchOptionsComplete(const std::optional<BatchOptions>& options)
{
    if (!options)
        return true;
    const bool draftOptions = !options->mode.isEmpty() || !options->toAddress.isEmpty() || options->from ||
        options->subject || options->messageFile;
    if (!options->drafts)
        return !draftOptions;
    // The address of --to may be missing; an empty subject still counts as given.
    return !options->mode.isEmpty() && options->from && options->subject && options->messageFile;
}

int runBatch(const BatchOptions& options, const QStringList& addresses)
{
    const QStringList batches = groupedEmails(addresses, options.batchSize);
    if (!options.drafts)
        return printBatches(batches);
    const ExtractFormats::Outcome made = extractFormats().makeDrafts(options, batches);
    if (made.status != 0)
        printError(made.reason);
    return made.status;
}
