// A flat open-addressing hash index beside a list of distinct texts: it finds a text by a view
// into the scanned text, so a candidate is copied only when it is new.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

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

// A growing array of plain values for the large arrays of a scan. From a few pages on it is mapped
// from the system: its pages are touched only once written, it grows by moving its pages rather
// than copying them (mremap), it gives its pages back when it goes (the heap would keep them), and
// it lies in huge pages where the system offers them, so that the lookups of a scan, which read it
// at random, seldom miss the address translation cache as well as the data cache. A smaller one is
// a block of the heap, which costs no system call.
template <class T>
class LargeArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LargeArray() = default;
    LargeArray(LargeArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          mapped_(std::exchange(other.mapped_, false))
    {}
    LargeArray& operator=(LargeArray&& other) noexcept
    {
        LargeArray(std::move(other)).swap(*this);
        return *this;
    }
    ~LargeArray()
    {
        if (mapped_)
            munmap(data_, capacity_ * sizeof(T));
        else
            std::free(data_);
    }

    // n values whose bytes are all zero. Mapped pages are made writable at once, by the system: a
    // page first read, as a lookup reads, would be the shared zero page, and the write that
    // replaces it would have to flush the other threads' address translation caches.
    static LargeArray zeroed(std::size_t n)
    {
        LargeArray a;
        a.allocate(n, true);
        a.size_ = n;
        return a;
    }

    void reserve(std::size_t n)
    {
        if (n > capacity_)
            allocate(n, false);
    }

    void push_back(const T& value)
    {
        if (size_ == capacity_) [[unlikely]]
            allocate(std::max<std::size_t>(capacity_ * 2, 16), false);
        data_[size_++] = value;
    }

    void swap(LargeArray& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(mapped_, other.mapped_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    static constexpr std::size_t mappedFrom = std::size_t(64) << 10;

    // Room for n values, the values there kept; zero for a new array whose bytes must all be zero.
    void allocate(std::size_t n, bool zero)
    {
        std::size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (bytes < mappedFrom) {
            p = zero ? std::calloc(n, sizeof(T)) : std::realloc(data_, bytes);
        } else {
            const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
            bytes = (bytes + page - 1) / page * page;
            p = mapped_ ? mremap(data_, capacity_ * sizeof(T), bytes, MREMAP_MAYMOVE)
                        : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) {
                p = nullptr;
            } else {
                madvise(p, bytes, MADV_HUGEPAGE);
                if (zero && madvise(p, bytes, MADV_POPULATE_WRITE) != 0)
                    std::memset(p, 0, bytes);
                if (data_ && !mapped_) {
                    std::memcpy(p, data_, size_ * sizeof(T));
                    std::free(data_);
                }
                mapped_ = true;
            }
        }
        if (!p && bytes > 0)
            throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        capacity_ = bytes / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// Asks for huge pages for the whole pages of a large block about to be written, so that writing it
// takes one page fault for every two megabytes rather than one for every page.
inline void adviseHugePages(void* data, std::size_t bytes)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Entry numbers and hashes of the distinct texts of a list. The list keeps the texts; entryAt(i)
// gives the view of its entry i.
class AddressIndex
{
public:
    // Inserts the text as entry number next unless an equal text is already there; true when inserted.
    template <class Unit, class EntryAt>
    bool insert(std::basic_string_view<Unit> text, std::uint32_t hash, std::uint32_t next, EntryAt&& entryAt)
    {
        // reserve() leaves half the slots free; the index grows once three in four are taken, so
        // that a list a little longer than its estimate does not double the table (probes stay
        // short: eight slots share a cache line).
        if ((count_ + 1) * 4 > slots_.size() * 3)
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
        slots_ = LargeArray<Slot>();
        count_ = 0;
    }

    // Empties the index with room for this many entries, in the table it has when that is large
    // enough: its pages serve again, and no others are mapped.
    void clearFor(std::size_t entries)
    {
        count_ = 0;
        if (slots_.size() >= entries * 2 && !slots_.empty())
            std::memset(static_cast<void*>(&slots_[0]), 0, slots_.size() * sizeof(Slot));
        else
            slots_ = LargeArray<Slot>();
        reserve(entries);
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t entry; // entry number + 1; 0 marks a free slot
    };

    void grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }

    void rehash(std::size_t size)
    {
        LargeArray<Slot> old = LargeArray<Slot>::zeroed(size);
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
