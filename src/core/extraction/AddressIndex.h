// A flat open-addressing hash index beside a list of distinct texts: it finds a text by a view
// into the scanned text, so a candidate is copied only when it is new.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include <sys/mman.h>

namespace extraction {

// A 32-bit hash of the bytes of a text.
inline std::uint32_t hashBytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    auto load64 = [](const unsigned char* q) {
        std::uint64_t v;
        std::memcpy(&v, q, 8);
        return v;
    };
    auto load32 = [](const unsigned char* q) {
        std::uint32_t v;
        std::memcpy(&v, q, 4);
        return std::uint64_t(v);
    };
    auto mix = [](std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        return std::uint64_t(r) ^ std::uint64_t(r >> 64);
    };
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
    std::uint64_t h = k0 ^ size;
    std::size_t n = size;
    while (n > 16) {
        h = mix(load64(p) ^ k1, load64(p + 8) ^ h);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0, b = 0;
    if (n > 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n > 0) {
        a = (std::uint64_t(p[0]) << 16) | (std::uint64_t(p[n / 2]) << 8) | p[n - 1];
    }
    h = mix(a ^ k1, b ^ h ^ k2);
    return std::uint32_t(h ^ (h >> 32));
}

// Whether two texts of the same size are equal, compared eight bytes at a time: the texts are short,
// and a call of memcmp would cost more than the comparison.
inline bool equalBytes(const void* a, const void* b, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    auto load64 = [](const unsigned char* r) {
        std::uint64_t v;
        std::memcpy(&v, r, 8);
        return v;
    };
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (p[i] != q[i])
                return false;
        return true;
    }
    for (std::size_t i = 0; i + 8 < size; i += 8)
        if (load64(p + i) != load64(q + i))
            return false;
    return load64(p + size - 8) == load64(q + size - 8);
}

template <class Unit>
bool equalTexts(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b)
{
    return a.size() == b.size() && equalBytes(a.data(), b.data(), a.size() * sizeof(Unit));
}

template <class Unit>
std::uint32_t hashText(std::basic_string_view<Unit> text)
{
    return hashBytes(text.data(), text.size() * sizeof(Unit));
}

// An allocator for the large arrays of a scan, which are read at random: a block of a megabyte or
// more is mapped on its own in huge pages where the system offers them, so that the lookups of a
// scan seldom miss the address translation cache as well as the data cache.
template <class T>
struct LargeArrayAllocator {
    using value_type = T;
    static constexpr std::size_t mappedFrom = std::size_t(1) << 20;

    LargeArrayAllocator() = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < mappedFrom)
            return std::allocator<T>().allocate(n);
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n)
    {
        if (n * sizeof(T) < mappedFrom)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, n * sizeof(T));
    }

    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

// Entry numbers and hashes of the distinct texts of a list. The list keeps the texts; entryAt(i)
// gives the view of its entry i.
class AddressIndex
{
public:
    // Inserts the text as entry number next unless an equal text is already there; true when inserted.
    template <class Unit, class EntryAt>
    bool insert(std::basic_string_view<Unit> text, std::uint32_t hash, std::uint32_t next, EntryAt&& entryAt)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.entry == 0) {
                slot = {hash, next + 1};
                ++count_;
                return true;
            }
            if (slot.hash == hash && equalTexts(entryAt(slot.entry - 1), text))
                return false;
        }
    }

    // The number of the entry equal to the text, or -1 when there is none.
    template <class Unit, class EntryAt>
    std::int64_t find(std::basic_string_view<Unit> text, std::uint32_t hash, EntryAt&& entryAt) const
    {
        if (slots_.empty())
            return -1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.entry == 0)
                return -1;
            if (slot.hash == hash && equalTexts(entryAt(slot.entry - 1), text))
                return std::int64_t(slot.entry) - 1;
        }
    }

    // The slot where a text of this hash is looked up first, for __builtin_prefetch, so that an
    // insert or find a little later does not wait for it. (The caller prefetches: a function that
    // only prefetches counts as doing nothing, and a call of it may be dropped.)
    const void* slotAddress(std::uint32_t hash) const
    {
        return slots_.empty() ? nullptr : &slots_[hash & (slots_.size() - 1)];
    }

    // The entry number + 1 held in the slot where a text of this hash is looked up first, when that
    // slot holds this hash; else 0. Reads only that slot: for fetching the entry ahead of a lookup.
    std::uint32_t firstMatch(std::uint32_t hash) const
    {
        if (slots_.empty())
            return 0;
        const Slot& slot = slots_[hash & (slots_.size() - 1)];
        return slot.hash == hash ? slot.entry : 0;
    }

    // Room for this many entries without growing.
    void reserve(std::size_t entries)
    {
        std::size_t size = 16;
        while (size < entries * 2)
            size *= 2;
        if (size > slots_.size())
            rehash(size);
    }

    void clear()
    {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t entry; // entry number + 1; 0 marks a free slot
    };

    void grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

    void rehash(std::size_t size)
    {
        LargeArray<Slot> old(size, Slot{0, 0});
        old.swap(slots_);
        const std::size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].entry != 0)
                i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    LargeArray<Slot> slots_;
    std::size_t count_ = 0;
};

// The last few items handed to a filing step, held back so that what their lookups read is fetched
// from memory while the ones before them are filed: items are filed in the order pushed, depth
// pushes late, and the caller may look at the item pushed a given number of pushes ago meanwhile.
template <class Item, std::size_t depth = 16>
class FilingQueue
{
public:
    // Queues item, filing the one pushed depth pushes before it.
    template <class File>
    void push(const Item& item, File&& file)
    {
        if (count_ == depth)
            file(ring_[head_]);
        else
            ++count_;
        ring_[head_] = item;
        head_ = (head_ + 1) % depth;
    }

    // The item pushed age pushes before the last one (0: the last), or nullptr.
    const Item* pushedBefore(std::size_t age) const
    {
        return age < count_ ? &ring_[(head_ + 2 * depth - 1 - age) % depth] : nullptr;
    }

    // Files what is queued, oldest first.
    template <class File>
    void flush(File&& file)
    {
        for (std::size_t i = 0; i < count_; ++i)
            file(ring_[(head_ + depth - count_ + i) % depth]);
        count_ = 0;
    }

private:
    std::array<Item, depth> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace extraction
