// Partial results of shards: a 64 MiB corpus cut at line ends into 32 shards, each scanned apart;
// the writing of their partial results and their merge, in MB/s of partial results, after a check
// that the merge gives the lists of one scan of the whole corpus.
#include "bench/Corpus.h"
#include "core/extraction/PartialResult.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t shards = 32;

struct Fixture {
    std::string corpus = bench::makeCorpus(1, std::size_t(64) << 20);
    std::vector<extraction::Utf8Lists> lists;
    std::vector<QByteArray> partials;
    std::size_t partialBytes = 0;

    Fixture()
    {
        // Shards cut after the line feed that follows each 32nd of the corpus.
        for (std::size_t i = 0, at = 0; i < shards && at < corpus.size(); ++i) {
            const std::size_t cut =
                i + 1 == shards ? std::string::npos : corpus.find('\n', (i + 1) * corpus.size() / shards);
            const std::size_t end = cut == std::string::npos ? corpus.size() : cut + 1;
            lists.push_back(*extraction::scanUtf8({std::string_view(corpus).substr(at, end - at)}));
            partials.push_back(extraction::partialResult(lists.back(), extraction::ShardReading::Utf8Given));
            partialBytes += std::size_t(partials.back().size());
            at = end;
        }
    }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

extraction::Utf8Lists merge(const std::vector<QByteArray>& partials)
{
    extraction::PartialMerge merge;
    for (const QByteArray& partial : partials) {
        merge.beginStream(QStringLiteral("partial"));
        std::string_view rest(partial.constData(), std::size_t(partial.size()));
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            if (!merge.addLine(rest.substr(0, end)).isEmpty())
                std::abort();
        }
        if (!merge.endStream().isEmpty())
            std::abort();
    }
    return merge.finish();
}

void writePartials(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        for (const extraction::Utf8Lists& shard : f.lists)
            benchmark::DoNotOptimize(extraction::partialResult(shard, extraction::ShardReading::Utf8Given));
    }
    state.counters["partial_MB"] =
        benchmark::Counter(double(f.partialBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void mergePartials(benchmark::State& state)
{
    const Fixture& f = fixture();
    const extraction::Utf8Lists whole = *extraction::scanUtf8({f.corpus});
    const extraction::Utf8Lists merged = merge(f.partials);
    if (merged.good.lines != whole.good.lines || merged.bad.lines != whole.bad.lines) {
        std::fputs("the merged lists differ from one scan's\n", stderr);
        std::abort();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(merge(f.partials));
    state.counters["partial_MB"] =
        benchmark::Counter(double(f.partialBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["good"] = double(whole.good.count);
}

} // namespace

BENCHMARK(writePartials)->Unit(benchmark::kMillisecond);
BENCHMARK(mergePartials)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
