// Writing and reading a work-set file whose panes hold 100,000 and 1,000,000 addresses (the main
// pane's text and list, the filter pane's the same): archiving and unarchiving grow linearly.
#include "core/worksets/WorkSet.h"

#include <benchmark/benchmark.h>

namespace {

WorkSet makeSet(int count)
{
    QStringList addresses;
    addresses.reserve(count);
    for (int i = 0; i < count; ++i)
        addresses.append(QString("person%1@example.test").arg(i));
    WorkSet set = cleanedWorkSet(addresses);
    set.removeContent = set.mainContent;
    set.removeContentArrayOfEmails = addresses;
    return set;
}

void archive(benchmark::State& state)
{
    const WorkSet set = makeSet(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = archiveWorkSet(set).size();
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void unarchive(benchmark::State& state)
{
    const QByteArray file = archiveWorkSet(makeSet(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(readWorkSet(file));
    state.counters["file_MB"] = double(file.size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

BENCHMARK(archive)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(unarchive)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
