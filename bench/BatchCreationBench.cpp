// Drafts for a mailing of 100,000 addresses in batches of 50 (2,000 drafts) through the creation
// loop that the window's command and quorvik-extract share, into a Maildir account in a temporary
// folder; prints drafts per second. A round ends when every draft is in the Drafts mailbox, so
// drafts that Mail writes after the loop has returned are counted too.
#include "MailAccountsFile.h"
#include "core/mail/MaildirStore.h"
#include "core/mailing/BatchCreation.h"
#include "core/mailing/BatchGrouping.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// Points at the directory that main() owns, so store() and the benchmark can reach it. main() sets
// it before the benchmarks run, and the tree goes when main() returns.
QTemporaryDir* folder = nullptr;

QString store()
{
    return folder->filePath("Mail");
}

// Counts the files in the Drafts folder of the Maildir, which is named with a leading dot. A
// folder that does not exist gives an empty list, hence 0.
qsizetype draftCount()
{
    return QDir(store() + "/.Drafts/cur").entryList(QDir::Files).size();
}

// The first argument is the number of addresses, the second the batch size: 100,000 and 50 give
// 2,000 drafts in each round.
void createDrafts(benchmark::State& state)
{
    const int addressCount = int(state.range(0));
    const int batchSize = int(state.range(1));
    QStringList addresses;
    addresses.reserve(addressCount);
    for (int i = 0; i < addressCount; ++i)
        addresses.append(QStringLiteral("person%1@example.test").arg(i));
    BatchMessage message;
    message.subject = QStringLiteral("Neuigkeiten für alle");
    message.content =
        QStringLiteral("Hello,\n\nthe news of the month, in a few lines of text.\n\nBest wishes\n").repeated(4);
    message.sender = QStringLiteral("me@example.test");
    message.recipientMode = int(RecipientMode::Bcc);
    message.toAddress = QStringLiteral("list@example.test");

    qsizetype drafts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Drafts of the round before must go, outside the measured time: draftCount() counts files
        // whatever their age, so leftovers would end the wait below at once.
        QDir(store() + "/.Drafts/cur").removeRecursively();
        platform::MaildirStore(store()).create();
        state.ResumeTiming();

        const QStringList batches = groupedEmails(addresses, batchSize);
        {
            // The inner scope drops this round's hold on Mail before the wait begins.
            const auto mail =
                platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
            const BatchCreationResult result = createBatchMessages(*mail, message, batches);
            if (result.failure) {
                state.SkipWithError(result.failure->toStdString().c_str());
                return;
            }
        }
        // Still on the clock. Events are processed here because no event loop runs otherwise, and
        // drafts written late may depend on it. The pause keeps the polling from taking a whole
        // core.
        while (draftCount() < batches.size()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        drafts += batches.size();
    }
    // kIsRate divides the sum over the rounds by the measured time: 6,000 drafts in 2 s are
    // printed as 3,000 per second.
    state.counters["drafts_per_s"] = benchmark::Counter(double(drafts), benchmark::Counter::kIsRate);
}

// Wall-clock time, since the wait sleeps and processor time would leave that out.
BENCHMARK(createDrafts)->Args({100'000, 50})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    folder = &home;
    // Qt takes its settings and data locations from these variables, so they are set before the
    // application exists and before the accounts are written.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QCoreApplication app(argc, argv);
    const QVariantMap account{{"AccountName", "Home"},
                              {"AccountType", "MaildirAccount"},
                              {"EmailAddresses", QStringList{"me@example.test"}},
                              {"AccountPath", store()}};
    if (!writeMailAccounts({account}))
        return 2;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
