// Making drafts the way batch creation makes them (message with subject and content, sender,
// visible, then one recipient at a time) into a Maildir on the local disk: 2,000 drafts of 50
// recipients per run, written when the run's calls are over; the figure is drafts per second.
#include "mailcomponent/MailApplication.h"
#include "mailcomponent/MailPreferences.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void makeDrafts(benchmark::State& state)
{
    const int drafts = int(state.range(0));
    const int recipients = int(state.range(1));
    QTemporaryDir folder(QDir::currentPath() + "/drafts-bench-XXXXXX");
    const QString store = folder.filePath("Mail");
    QSaveFile preferences(platform::mailPreferencesPath());
    QDir().mkpath(QFileInfo(platform::mailPreferencesPath()).path());
    preferences.open(QIODevice::WriteOnly);
    preferences.write(platform::writePropertyList(
        QVariantMap{{"MailAccounts", QVariantList{QVariantMap{{"AccountName", "Local"},
                                                              {"AccountType", "MaildirAccount"},
                                                              {"EmailAddresses", QStringList{"me@example.org"}},
                                                              {"AccountPath", store}}}}},
        platform::PropertyListFormat::Binary));
    preferences.commit();
    const QString body = QString("Dear reader,\r\rthe text of the mailing, a few lines long.\r").repeated(10);

    for (auto _ : state) {
        {
            const auto mail = platform::MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
            for (int n = 0; n < drafts; ++n) {
                auto message = mail->make<platform::MailOutgoingMessage>(
                    "outgoing message", {{"subject", QString("Mailing %1").arg(n)}, {"content", body}});
                mail->outgoingMessages().add(message);
                message->setSender("me@example.org");
                message->setVisible(true);
                for (int r = 0; r < recipients; ++r)
                    message->toRecipients().add(mail->make<platform::MailRecipient>(
                        "to recipient", {{"address", QString("person%1.%2@example.org,").arg(n).arg(r)}}));
            }
        }
        // The end of the event-loop turn; the drafts are written when the application object goes.
        QCoreApplication::processEvents();
    }
    state.counters["drafts/s"] = benchmark::Counter(double(drafts) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One run into a new folder: removing thousands of files between runs makes the file system's
// next creations slower than a user's ever are.
BENCHMARK(makeDrafts)->Args({2000, 50})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName("quorvik");
    QCoreApplication::setApplicationName("quorvik");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
