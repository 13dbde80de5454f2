// The address scan on every core, straight on UTF-8 bytes for the command-line tool and on UTF-16
// text for a pane: the texts are cut at word breaks, the pieces scanned at once, and their lists
// joined in order without repeats, which gives exactly the lists of one pass of the UTF-16 scan over
// the texts joined by spaces.
#pragma once

#include "core/extraction/AddressIndex.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace extraction {

// Distinct texts in order of first discovery, each followed by a line feed. A lone surrogate, which
// only a text decoded from UTF-16 can hold, is stored in the three-byte form UTF-8 gives the code
// points of its range (as WTF-8 does), so that texts differing only there stay distinct.
struct Utf8Lines {
    QByteArray lines;
    std::size_t count = 0;

    static Utf8Lines fromList(const QStringList& list);

    std::vector<std::string_view> entries() const;
    // The lines as UTF-16 text and as a list, every character and lone surrogate kept
    // (QString::fromUtf8 would drop a byte-order mark at the start).
    QString text() const;
    QStringList list() const;
    // The UTF-16 text of bytes in this form, such as one of the entries.
    static QString textOf(std::string_view bytes);
};

struct Utf8Lists {
    Utf8Lines good;
    Utf8Lines bad;
};

// Lines that grow by the entries they do not hold yet, in order, with the index that tells.
class DistinctUtf8Lines
{
public:
    // Appends the entry unless an equal one is there; true when it was appended.
    bool add(std::string_view entry);
    Utf8Lines take();

private:
    Utf8Lines lines_;
    LargeArray<std::size_t> starts_; // where each entry begins in the lines
    AddressIndex index_;
};

// Scans the texts as one text in which they follow each other separated by spaces; nullopt when
// one of them is not valid UTF-8 (as isValidUtf8() judges), which the scan checks as it goes.
// threads 0 means one per core.
std::optional<Utf8Lists> scanUtf8(const std::vector<std::string_view>& texts, unsigned threads = 0);

// The scan of texts that come one at a time, as scanUtf8() scans them joined by spaces, holding
// only a batch of them: each batch of about batchBytes of UTF-8 is scanned on every core, and the
// entries its lists find that earlier batches had not are appended in order. Since the space
// between two texts is a word break, the lists are those of one pass over the joined texts.
class BatchedUtf8Scan
{
public:
    explicit BatchedUtf8Scan(qsizetype batchBytes = qsizetype(4) << 20, unsigned threads = 0);
    ~BatchedUtf8Scan();

    // Adds a text; a lone surrogate in it is scanned as QString::toUtf8() converts it.
    void add(QStringView text);
    // How many bytes of UTF-8 have been added, a space after each text included.
    std::size_t bytesAdded() const { return added_; }
    // The lists of all the texts added.
    Utf8Lists finish();

private:
    void scanBatch();

    qsizetype batchBytes_;
    unsigned threads_;
    QByteArray batch_;
    std::size_t added_ = 0;
    DistinctUtf8Lines good_;
    DistinctUtf8Lines bad_;
};

// The good and the bad list of a scan of UTF-16 text.
struct ScannedLists {
    QStringList good;
    QStringList bad;
};

// The lists scanText() gives for the text, from a scan on every core (threads 0: one per core).
// shouldStop() is asked before each candidate, from several threads at once; true ends the scan,
// with the lists of one pass over the text up to a point before which everything was scanned.
// reached(n) is told, from any of the threads, that n code units have been scanned so far, every
// few tens of thousands of units.
ScannedLists scanTextOnEveryCore(QStringView text, const std::function<bool()>& shouldStop,
                                 const std::function<void(qsizetype)>& reached, unsigned threads = 0);

// Whether the bytes are valid UTF-8 (as Qt's decoder judges: no overlong forms, no surrogates,
// nothing above U+10FFFF; noncharacters pass). Checked on every core for large inputs.
bool isValidUtf8(std::string_view bytes, unsigned threads = 0);

// The text of a plain-text file as platform::decodePlainText decodes it, in UTF-8: the file's own
// bytes after the byte-order marks that decoding drops when they are UTF-8, else converted from
// ISO 8859-1 or UTF-16. Moving it keeps the text where it is.
class Utf8PlainText
{
public:
    explicit Utf8PlainText(std::string_view bytes) : bytes_(bytes) {}
    explicit Utf8PlainText(std::string converted) : converted_(std::move(converted)) {}

    std::string_view text() const { return converted_ ? std::string_view(*converted_) : bytes_; }
    bool isConverted() const { return converted_.has_value(); }

private:
    std::string_view bytes_;
    std::optional<std::string> converted_;
};

// Whether utf8PlainText() checks that bytes without a UTF-16 mark are UTF-8 (ISO 8859-1 otherwise),
// or takes them as UTF-8 for scanUtf8() to check.
enum class Utf8Check { Now, ByTheScan };

// nullopt when the decoded text has no exact UTF-8 form: UTF-16 holding a lone surrogate.
std::optional<Utf8PlainText> utf8PlainText(std::string_view bytes, unsigned threads = 0,
                                           Utf8Check check = Utf8Check::Now);

// The bytes read as ISO 8859-1, each the character of its number, in UTF-8.
Utf8PlainText latin1PlainText(std::string_view bytes);

} // namespace extraction
