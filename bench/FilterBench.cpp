// Filtering a main list against a filter list of the same length, at 100,000 and 1,000,000
// addresses in each mode, as the window's lists and as the scan's UTF-8 lines (quorvik-extract);
// linear matching makes the larger about ten times the smaller.
#include "core/worksets/FilterMatch.h"

#include <benchmark/benchmark.h>

namespace {

// Half of the filter addresses occur in the main list, in another order.
std::pair<QStringList, QStringList> makeLists(int count)
{
    QStringList main;
    QStringList filter;
    main.reserve(count);
    filter.reserve(count);
    for (int i = 0; i < count; ++i) {
        main.append(QString("person%1@example.test").arg(i));
        filter.append(QString("person%1@example.test").arg(i % 2 ? count - i : count + i));
    }
    return {main, filter};
}

void filterLists(benchmark::State& state, FilterMode mode)
{
    const auto [main, filter] = makeLists(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(filterAddresses(main, filter, mode));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void filterUtf8Lines(benchmark::State& state, FilterMode mode)
{
    const auto [mainList, filterList] = makeLists(int(state.range(0)));
    const extraction::Utf8Lines main = extraction::Utf8Lines::fromList(mainList);
    const extraction::Utf8Lines filter = extraction::Utf8Lines::fromList(filterList);
    for (auto _ : state)
        benchmark::DoNotOptimize(filterLines(main, filter, mode));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

BENCHMARK_CAPTURE(filterLists, remove, FilterMode::Remove)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterLists, keep, FilterMode::Keep)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterUtf8Lines, remove, FilterMode::Remove)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterUtf8Lines, keep, FilterMode::Keep)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
