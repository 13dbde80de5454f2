// The check of domains for mail on 10,000 distinct domains against a local DNS server (dnslib on
// 127.0.0.1), in domains/s: all answered, and with one domain that is never answered, which must
// cost its time-out once and not hold up the others.
#include "core/extraction/DomainCheck.h"

#include "support/DnsServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

constexpr int domainCount = 10'000;

void checkDomains(benchmark::State& state)
{
    const bool withSilent = state.range(0) != 0;
    QString zones;
    QStringList addresses;
    for (int i = 0; i < domainCount; ++i) {
        const QString domain = QStringLiteral("d%1.example").arg(i);
        zones += QStringLiteral("%1 MX 10 mx.example.\n").arg(domain);
        addresses << QStringLiteral("someone@%1").arg(domain);
    }
    if (withSilent) {
        zones += QStringLiteral("silent.example SILENT\n");
        addresses[domainCount / 2] = QStringLiteral("someone@silent.example");
    }
    QProcess server;
    // The server's log of questions is not read here: it would fill the pipe and stop the server.
    server.setStandardErrorFile(QProcess::nullDevice());
    const quint16 port = startDnsServer(server, zones);
    if (port == 0) {
        state.SkipWithError("the DNS server did not start");
        return;
    }
    extraction::DomainCheckSettings settings;
    settings.server = QStringLiteral("127.0.0.1:%1").arg(port);
    settings.timeoutMs = 2000;
    for (auto _ : state) {
        const extraction::DomainCheckResult result = extraction::checkDomains(addresses, settings);
        if (result.notChecked != (withSilent ? 1 : 0) || result.good.size() != domainCount)
            state.SkipWithError("lookups failed");
    }
    state.SetItemsProcessed(state.iterations() * domainCount);
    server.kill();
    server.waitForFinished();
}

BENCHMARK(checkDomains)->ArgName("silent")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
