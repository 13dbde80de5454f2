// The UTF-8 scan on every core: pieces cut at word breaks, scanned at once, joined in order.
#include "extraction/ScanUtf8.h"

#include "extraction/AddressIndex.h"
#include "extraction/ScanRules.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace extraction {

namespace {

// Below this a text is not worth cutting or checking in parallel.
constexpr std::size_t minimumPiece = std::size_t(1) << 20;

unsigned threadCount(unsigned threads)
{
    return threads ? threads : std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(i) for every i below n on up to threads threads, each taking the next i in turn.
template <class Work>
void parallelFor(std::size_t n, unsigned threads, Work&& work)
{
    const std::size_t workers = std::min<std::size_t>(threads, n);
    if (workers <= 1) {
        for (std::size_t i = 0; i < n; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;)
            work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t w = 1; w < workers; ++w)
        pool.emplace_back(run);
    run();
    for (std::thread& t : pool)
        t.join();
}

// One piece's list: its distinct texts end to end, each followed by a line feed, with their hashes.
class PieceList
{
public:
    void add(std::string_view text)
    {
        const std::uint32_t hash = hashText(text);
        if (!index_.insert(text, hash, std::uint32_t(starts_.size()), [this](std::uint32_t i) { return at(i); }))
            return;
        starts_.push_back(lines_.size());
        hashes_.push_back(hash);
        lines_.append(text);
        lines_.push_back('\n');
    }

    std::size_t size() const { return starts_.size(); }
    std::uint32_t hashAt(std::size_t i) const { return hashes_[i]; }
    std::string_view at(std::size_t i) const
    {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : lines_.size();
        return std::string_view(lines_).substr(starts_[i], end - 1 - starts_[i]);
    }
    std::string& lines() { return lines_; }

private:
    std::string lines_;
    std::vector<std::size_t> starts_;
    std::vector<std::uint32_t> hashes_;
    AddressIndex index_;
};

struct PieceLists {
    PieceList good;
    PieceList bad;

    void addEmail(rules::View<char> a)
    {
        switch (rules::classify(a)) {
        case rules::Verdict::Good:
            good.add(a);
            break;
        case rules::Verdict::Bad:
            bad.add(a);
            break;
        case rules::Verdict::None:
            break;
        }
    }
};

// Cuts a text into pieces of about the given size, each after the first starting at an ASCII word
// break, so that no candidate spans two pieces.
void cutPieces(std::string_view text, std::size_t pieceSize, std::vector<std::string_view>& pieces)
{
    std::size_t start = 0;
    while (text.size() - start > pieceSize + pieceSize / 2) {
        std::size_t cut = start + pieceSize;
        while (cut < text.size() && !rules::hasClass(text[cut], rules::WordBreak))
            ++cut;
        if (cut == text.size())
            break;
        pieces.push_back(text.substr(start, cut - start));
        start = cut;
    }
    pieces.push_back(text.substr(start));
}

// Joins the pieces' lists of one kind in piece order, keeping the first of equal texts. Each thread
// rules on the texts of one share of the hash values, so the threads need no lock.
Utf8Lines joinInOrder(std::vector<PieceList*> lists, unsigned threads)
{
    Utf8Lines joined;
    if (lists.size() == 1) {
        joined.count = lists.front()->size();
        joined.lines = std::move(lists.front()->lines());
        return joined;
    }
    std::vector<std::vector<char>> keep(lists.size());
    for (std::size_t k = 0; k < lists.size(); ++k)
        keep[k].assign(lists[k]->size(), 0);

    const unsigned shares = threads;
    parallelFor(shares, threads, [&](std::size_t share) {
        struct Id {
            std::uint32_t piece, entry;
        };
        std::vector<Id> ids;
        AddressIndex seen;
        const auto entryAt = [&](std::uint32_t j) { return lists[ids[j].piece]->at(ids[j].entry); };
        for (std::size_t k = 0; k < lists.size(); ++k) {
            const PieceList& list = *lists[k];
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::uint32_t hash = list.hashAt(i);
                if ((std::uint64_t(hash) * shares) >> 32 != share)
                    continue;
                if (seen.insert(list.at(i), hash, std::uint32_t(ids.size()), entryAt)) {
                    ids.push_back({std::uint32_t(k), std::uint32_t(i)});
                    keep[k][i] = 1;
                }
            }
        }
    });

    for (std::size_t k = 0; k < lists.size(); ++k) {
        for (std::size_t i = 0; i < lists[k]->size(); ++i) {
            if (!keep[k][i])
                continue;
            joined.lines.append(lists[k]->at(i));
            joined.lines.push_back('\n');
            ++joined.count;
        }
    }
    return joined;
}

// Whether the sequences that start in [p, end) are valid UTF-8; the last may run on up to limit.
bool validUtf8Range(const unsigned char* p, const unsigned char* end, const unsigned char* limit)
{
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    while (p < end) {
        if (end - p >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            if (((a | b) & highBits) == 0) {
                p += 16;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::ptrdiff_t more;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (limit - p <= more || p[1] < low || p[1] > high)
            return false;
        for (std::ptrdiff_t k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

} // namespace

std::vector<std::string_view> Utf8Lines::entries() const
{
    std::vector<std::string_view> result;
    result.reserve(count);
    std::string_view rest(lines);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        result.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return result;
}

QString Utf8Lines::text() const
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(lines.data(), qsizetype(lines.size())));
}

QStringList Utf8Lines::list() const
{
    QStringList result = text().split(u'\n');
    result.removeLast();
    return result;
}

Utf8Lists scanUtf8(const std::vector<std::string_view>& texts, unsigned threads)
{
    threads = threadCount(threads);
    std::size_t total = 0;
    for (std::string_view text : texts)
        total += text.size();
    const std::size_t pieceSize = std::max(minimumPiece, total / (std::size_t(threads) * 4) + 1);
    std::vector<std::string_view> pieces;
    for (std::string_view text : texts)
        cutPieces(text, pieceSize, pieces);

    std::vector<PieceLists> found(pieces.size());
    parallelFor(pieces.size(), threads, [&](std::size_t k) {
        rules::scan(pieces[k], found[k], [] { return false; }, [](std::size_t) {});
    });

    std::vector<PieceList*> good, bad;
    for (PieceLists& lists : found) {
        good.push_back(&lists.good);
        bad.push_back(&lists.bad);
    }
    Utf8Lists result;
    if (!found.empty()) {
        result.good = joinInOrder(good, threads);
        result.bad = joinInOrder(bad, threads);
    }
    return result;
}

bool isValidUtf8(std::string_view bytes, unsigned threads)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* limit = data + bytes.size();
    threads = threadCount(threads);
    if (bytes.size() < 4 * minimumPiece || threads == 1)
        return validUtf8Range(data, limit, limit);

    // Chunks start at a byte that begins a character, so each judges whole sequences.
    const std::size_t chunks = std::size_t(threads) * 4;
    std::vector<const unsigned char*> starts{data};
    for (std::size_t k = 1; k < chunks; ++k) {
        const unsigned char* cut = data + bytes.size() / chunks * k;
        for (int step = 0; step < 3 && cut < limit && (*cut & 0xC0) == 0x80; ++step)
            ++cut;
        starts.push_back(cut);
    }
    starts.push_back(limit);
    std::atomic<bool> valid{true};
    parallelFor(chunks, threads, [&](std::size_t k) {
        if (valid.load(std::memory_order_relaxed) && !validUtf8Range(starts[k], starts[k + 1], limit))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
}

std::optional<std::string_view> utf8PlainText(std::string_view bytes, unsigned threads)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    if (!isValidUtf8(bytes, threads))
        return std::nullopt;
    // The decoder skips a leading byte-order mark, and decodePlainText drops one more.
    for (int i = 0; i < 2 && bytes.starts_with("\xEF\xBB\xBF"); ++i)
        bytes.remove_prefix(3);
    return bytes;
}

} // namespace extraction
