// Throughput of the address scanner alone, in MB/s of UTF-8 input: the pane's UTF-16 scan, the
// UTF-8 scan on one core and on all, and the UTF-8 check that chooses between them.
#include "bench/Corpus.h"
#include "core/extraction/AddressScanner.h"
#include "core/extraction/ScanUtf8.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

constexpr std::size_t corpusSize = std::size_t(64) << 20;

const std::string& corpus()
{
    static const std::string text = bench::makeCorpus(1, corpusSize);
    return text;
}

void reportInput(benchmark::State& state)
{
    state.counters["input_MB"] =
        benchmark::Counter(double(corpus().size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void scanUtf16(benchmark::State& state)
{
    const QString text = QString::fromUtf8(corpus());
    for (auto _ : state) {
        extraction::AddressLists lists;
        extraction::scanText(text, lists, {}, {});
        benchmark::DoNotOptimize(lists.good().size());
        state.counters["good"] = double(lists.good().size());
    }
    reportInput(state);
}

void scanUtf16EveryCore(benchmark::State& state)
{
    const QString text = QString::fromUtf8(corpus());
    for (auto _ : state) {
        const extraction::ScannedLists lists = extraction::scanTextOnEveryCore(text, {}, {}, unsigned(state.range(0)));
        benchmark::DoNotOptimize(lists.good.size());
        state.counters["good"] = double(lists.good.size());
    }
    reportInput(state);
}

void scanUtf8(benchmark::State& state)
{
    const std::string_view text = corpus();
    for (auto _ : state) {
        const extraction::Utf8Lists lists = extraction::scanUtf8({text}, unsigned(state.range(0))).value();
        benchmark::DoNotOptimize(lists.good.count);
        state.counters["good"] = double(lists.good.count);
    }
    reportInput(state);
}

void checkUtf8(benchmark::State& state)
{
    const std::string_view text = corpus();
    for (auto _ : state)
        benchmark::DoNotOptimize(extraction::isValidUtf8(text, unsigned(state.range(0))));
    reportInput(state);
}

} // namespace

BENCHMARK(scanUtf16)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: threads; 0 is one per core.
BENCHMARK(scanUtf16EveryCore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: threads; 0 is one per core.
BENCHMARK(scanUtf8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(checkUtf8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
