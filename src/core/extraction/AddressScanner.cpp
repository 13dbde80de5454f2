// The address rules on UTF-16 text (QString): the content pane's lists and scan.
#include "core/extraction/AddressScanner.h"

#include "core/extraction/AddressIndex.h"
#include "core/extraction/ScanRules.h"

namespace extraction {

namespace {

// Turns UTF-16 text into two duplicate-free lists. scanText passes a Filing to rules::scan; the
// candidates it takes are classified, hashed and queued, and addDistinct appends the new ones a
// little later. AddressLists::addEmail does the same for one text at once, without the queue. Each
// list is paired with an index of its positions, so the two must change together.
rules::View<char16_t> units(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

// Appends text to list unless the index finds it there already.
void addDistinct(QStringList& list, AddressIndex& index, rules::View<char16_t> text, std::uint32_t hash)
{
    const auto entryAt = [&list](std::uint32_t i) { return units(list.at(i)); };
    // The size before the append is the position the new entry will get, so nothing may come
    // between the insert and the append.
    if (index.insert(text, hash, std::uint32_t(list.size()), entryAt))
        list.append(QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
}

} // namespace

struct AddressLists::Index {
    AddressIndex good;
    AddressIndex bad;
};

// The scan's filing: a lookup reads the index slot, then the list entry it names, then that entry's
// text; each is fetched a few candidates ahead of the lookup, once the one before it has arrived.
struct AddressLists::Filing {
    struct Pending {
        // A view into the scanned text, copied only when it is appended to a list; the text must
        // outlive the queue.
        rules::View<char16_t> text;
        std::uint32_t hash;
        bool good;
    };

    AddressLists& lists;
    FilingQueue<Pending> pending;

    void file(const Pending& p)
    {
        if (p.good)
            addDistinct(lists.good_, lists.index_->good, p.text, p.hash);
        else
            addDistinct(lists.bad_, lists.index_->bad, p.text, p.hash);
    }

    const QString* entryFor(const Pending& p) const
    {
        // firstMatch() gives the position plus one, 0 for no match. It goes by the hash alone,
        // which is enough to choose what to prefetch; addDistinct supplies the texts to compare.
        const std::uint32_t e = (p.good ? lists.index_->good : lists.index_->bad).firstMatch(p.hash);
        return e ? &(p.good ? lists.good_ : lists.bad_).at(e - 1) : nullptr;
    }

    void addEmail(rules::View<char16_t> a)
    {
        const rules::Verdict verdict = rules::classify(a);
        if (verdict == rules::Verdict::None)
            return;
        const Pending item{a, hashText(a), verdict == rules::Verdict::Good};
        __builtin_prefetch((item.good ? lists.index_->good : lists.index_->bad).slotAddress(item.hash));
        pending.push(item, [this](const Pending& p) { file(p); });
        if (const Pending* p = pending.pushedBefore(5))
            __builtin_prefetch(entryFor(*p));
        if (const Pending* p = pending.pushedBefore(10)) {
            if (const QString* entry = entryFor(*p))
                __builtin_prefetch(entry->constData());
        }
    }

    void finish()
    {
        pending.flush([this](const Pending& p) { file(p); });
    }
};

// Defined here, like the destructor and the moves, because unique_ptr needs the complete Index.
// Moving leaves the source's index_ null, so it must be assigned to before it is used again.
AddressLists::AddressLists() : index_(std::make_unique<Index>())
{}
AddressLists::~AddressLists() = default;
AddressLists::AddressLists(AddressLists&&) noexcept = default;
AddressLists& AddressLists::operator=(AddressLists&&) noexcept = default;

void AddressLists::addEmail(QStringView trimmed)
{
    rules::View<char16_t> a = units(trimmed);
    switch (rules::classify(a)) {
    case rules::Verdict::Good: addDistinct(good_, index_->good, a, hashText(a)); break;
    case rules::Verdict::Bad: addDistinct(bad_, index_->bad, a, hashText(a)); break;
    case rules::Verdict::None: break;
    }
}

// A text of 1,000,000 units reserves room for 3906 entries, one under 256 units for none.
void AddressLists::reserveFor(qsizetype textLength)
{
    // About one new address in every few hundred code units of ordinary text.
    index_->good.reserve(std::size_t(textLength / 256));
}

const QStringList& AddressLists::good() const
{
    return good_;
}

const QStringList& AddressLists::bad() const
{
    return bad_;
}

void AddressLists::clear()
{
    // Lists and indexes are emptied together: a position left in an index would point past the end
    // of its list.
    good_.clear();
    bad_.clear();
    index_->good.clear();
    index_->bad.clear();
}

std::optional<QStringView> justEmail(QStringView candidate)
{
    const std::optional<rules::View<char16_t>> r = rules::trimmed(units(candidate));
    if (!r)
        return std::nullopt;
    return QStringView(r->data(), qsizetype(r->size()));
}

void scanText(QStringView text, AddressLists& lists, const std::function<bool()>& shouldStop,
              const std::function<void(qsizetype)>& reached)
{
    lists.reserveFor(text.size());
    AddressLists::Filing filing{lists, {}};
    rules::scan(
        units(text), filing, [&] { return shouldStop && shouldStop(); },
        [&](std::size_t cursor) {
            if (reached)
                reached(qsizetype(cursor));
        });
    // Files the candidates still queued, after a stop as well; without it the last ones found
    // would be missing from the lists.
    filing.finish();
}

} // namespace extraction
