// The address scan straight on UTF-8 bytes, on every core: the texts are cut at word breaks, the
// pieces scanned at once, and their lists joined in order without repeats, which gives exactly the
// lists of one pass of the UTF-16 scan over the texts joined by spaces.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace extraction {

// Distinct texts in order of first discovery, each followed by a line feed.
struct Utf8Lines {
    std::string lines;
    std::size_t count = 0;

    std::vector<std::string_view> entries() const;
    // The lines as UTF-16 text and as a list, every character kept (QString::fromUtf8 would drop a
    // byte-order mark at the start).
    QString text() const;
    QStringList list() const;
};

struct Utf8Lists {
    Utf8Lines good;
    Utf8Lines bad;
};

// Scans the texts, each valid UTF-8, as one text in which they follow each other separated by
// spaces. threads 0 means one per core.
Utf8Lists scanUtf8(const std::vector<std::string_view>& texts, unsigned threads = 0);

// Whether the bytes are valid UTF-8 (as Qt's decoder judges: no overlong forms, no surrogates,
// nothing above U+10FFFF; noncharacters pass). Checked on every core for large inputs.
bool isValidUtf8(std::string_view bytes, unsigned threads = 0);

// The text of a plain-text file as decoded by platform::decodePlainText, as UTF-8 bytes without
// decoding: the bytes after the byte-order marks that decoding drops, when the file is UTF-8;
// nullopt when it is UTF-16 or ISO 8859-1.
std::optional<std::string_view> utf8PlainText(std::string_view bytes, unsigned threads = 0);

} // namespace extraction
