// Address recognition: the rules that cut a text into candidates around each at sign, trim a
// candidate down to the address, and file it in the good or the bad list without duplicates.
// Pure logic on QtCore. Lengths and positions count UTF-16 code units; comparisons are exact.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace extraction {

// The good and the bad list of a scan: distinct texts in the order of their first discovery.
class AddressLists
{
public:
    AddressLists();
    ~AddressLists();
    AddressLists(AddressLists&&) noexcept;
    AddressLists& operator=(AddressLists&&) noexcept;

    // Classifies a trimmed candidate and appends it to the good or the bad list unless that list
    // already holds it. A text left without an at sign is no address and joins neither list.
    void addEmail(QStringView trimmed);

    // Sizes the duplicate index for a scan of a text of this length, so that it seldom grows.
    void reserveFor(qsizetype textLength);

    const QStringList& good() const;
    const QStringList& bad() const;
    void clear();

private:
    friend void scanText(QStringView text, AddressLists& lists, const std::function<bool()>& shouldStop,
                         const std::function<void(qsizetype)>& reached);
    struct Filing;
    struct Index;
    QStringList good_;
    QStringList bad_;
    std::unique_ptr<Index> index_;
};

// Trims a candidate; nullopt when it is rejected outright. The view points into the candidate.
std::optional<QStringView> justEmail(QStringView candidate);

// The scan. shouldStop() is asked before each candidate (true ends the scan); reached(cursor) is
// told the cursor, the end of each candidate, once the candidate has been cut (it is filed a few
// candidates later, and by the time the scan returns). Either may be empty. The lists are added to,
// not emptied first.
void scanText(QStringView text, AddressLists& lists, const std::function<bool()>& shouldStop,
              const std::function<void(qsizetype)>& reached);

} // namespace extraction
