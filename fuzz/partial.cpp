// Fuzz target: partial results from outside (files and pipes written by other machines), merged as
// quorvik-extract --merge merges them, line by line, in two streams. The bytes are also scanned as
// a shard: its partial result must merge back into exactly its lists.
#include "core/extraction/PartialResult.h"
#include "core/extraction/ScanUtf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Merges the bytes as streams cut at the middle line end; what is merged must be lines of entries.
void mergeStreams(std::string_view bytes)
{
    extraction::PartialMerge merge;
    const std::size_t middle = bytes.find('\n', bytes.size() / 2);
    const std::string_view streams[] = {bytes.substr(0, middle == std::string_view::npos ? bytes.size() : middle + 1),
                                        middle == std::string_view::npos ? std::string_view()
                                                                         : bytes.substr(middle + 1)};
    for (std::string_view stream : streams) {
        merge.beginStream(QStringLiteral("stream"));
        bool failed = false;
        for (std::size_t at = 0; at < stream.size() && !failed;) {
            const std::size_t end = stream.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? stream.size() : end + 1;
            failed = !merge.addLine(stream.substr(at, next - at - (end == std::string_view::npos ? 0 : 1))).isEmpty();
            at = next;
        }
        if (failed || !merge.endStream().isEmpty())
            return;
    }
    (void)merge.encodingProblem();
    const extraction::Utf8Lists lists = merge.finish();
    if ((lists.good.count == 0) != lists.good.lines.isEmpty() || (lists.bad.count == 0) != lists.bad.lines.isEmpty())
        std::abort();
}

// The shard's partial result read back gives its lists, byte for byte.
void roundTrip(std::string_view bytes)
{
    const std::optional<extraction::Utf8Lists> lists = extraction::scanUtf8({bytes}, 1);
    if (!lists)
        return;
    const QByteArray partial = extraction::partialResult(*lists, extraction::ShardReading::Utf8Given);
    extraction::PartialMerge merge;
    merge.beginStream(QStringLiteral("shard"));
    const QByteArrayList lines = partial.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!merge.addLine(std::string_view(lines[i].constData(), std::size_t(lines[i].size()))).isEmpty())
            std::abort();
    }
    if (!merge.endStream().isEmpty())
        std::abort();
    const extraction::Utf8Lists merged = merge.finish();
    if (merged.good.lines != lists->good.lines || merged.bad.lines != lists->bad.lines ||
        merged.good.count != lists->good.count || merged.bad.count != lists->bad.count)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    mergeStreams(bytes);
    roundTrip(bytes);
    return 0;
}
