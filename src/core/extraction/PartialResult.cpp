// Partial results of the address scan: writing a shard's lists, and merging the shards' lists.
#include "core/extraction/PartialResult.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <charconv>

namespace extraction {

namespace {

// Writes a shard's two lists as lines of text and reads such lines back into merged lists. A
// partial is a header naming the reading, a "g " or "b " line per entry, and an end line with both
// counts. PartialMerge is a state machine over these lines: beginStream, addLine for each line,
// then endStream, repeated per stream, with finish last. An empty string means no problem;
// otherwise the string is the message. Entries and the readings found accumulate across streams,
// while the line number and position belong to one stream.
constexpr std::string_view headerStart = "quorvik-partial 1 ";

// The header's words of each reading, in the order of ShardReading.
constexpr std::array<std::string_view, 5> readingWords = {"utf-8 given", "iso-8859-1 given", "ascii found",
                                                          "utf-8 found", "iso-8859-1 found"};

// Control bytes are escaped so that a line feed within an entry cannot end its line, and the
// backslash so that escapes stay unambiguous.
bool needsEscape(unsigned char b, bool validUtf8)
{
    return b < 0x20 || b == 0x7F || b == '\\' || (b >= 0x80 && !validUtf8);
}

void appendEntry(QByteArray& out, char tag, std::string_view entry)
{
    out += tag;
    out += ' ';
    // Validity is judged for the whole entry: a valid C3 A9 is written as it is, but one malformed
    // sequence makes every byte from 0x80 up in that entry an escape.
    const bool valid = isAscii(entry) || QByteArrayView(entry.data(), qsizetype(entry.size())).isValidUtf8();
    std::size_t run = 0; // the start of the bytes not yet appended
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const auto b = static_cast<unsigned char>(entry[i]);
        if (!needsEscape(b, valid))
            continue;
        // Copies the plain bytes since the last escape in one piece; the byte at i is then written
        // in its escaped form and run moves past it.
        out.append(entry.data() + run, qsizetype(i - run));
        if (b == '\\') {
            out += "\\\\";
        } else {
            constexpr const char* digits = "0123456789abcdef";
            const char escaped[] = {'\\', 'x', digits[b >> 4], digits[b & 15]};
            out.append(escaped, 4);
        }
        run = i + 1;
    }
    out.append(entry.data() + run, qsizetype(entry.size() - run));
    out += '\n';
}

// Takes lower-case digits only, as appendEntry() writes them; -1 for anything else, upper case
// included.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes an escaped entry stands for; false when an escape is not one appendEntry() writes.
bool unescape(std::string_view escaped, std::string& entry)
{
    entry.clear();
    for (std::size_t i = 0; i < escaped.size();) {
        const std::size_t slash = escaped.find('\\', i);
        entry.append(escaped.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i));
        if (slash == std::string_view::npos)
            break;
        if (slash + 1 < escaped.size() && escaped[slash + 1] == '\\') {
            entry += '\\';
            i = slash + 2;
            continue;
        }
        // All four characters of the escape must be there: with the backslash at 0, the size must
        // be at least 4.
        if (slash + 3 >= escaped.size() || escaped[slash + 1] != 'x')
            return false;
        const int high = hexValue(escaped[slash + 2]), low = hexValue(escaped[slash + 3]);
        if (high < 0 || low < 0)
            return false;
        // For \x0a, high is 0 and low is 10, which gives byte 10, the line feed.
        entry += char(high * 16 + low);
        i = slash + 4;
    }
    return true;
}

// Whether the end line's text is the two counts, separated by a space.
bool countsAre(std::string_view text, std::size_t good, std::size_t bad)
{
    std::size_t counts[2] = {0, 0};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t& count : counts) {
        const auto [next, error] = std::from_chars(at, end, count);
        if (error != std::errc())
            return false;
        // Steps over one space, and only after the first count. For "12 3" the second parse starts
        // at the 3; a second space or a missing count makes from_chars fail, and text after the
        // second count leaves at short of end.
        at = next + (&count == &counts[0] && next < end && *next == ' ' ? 1 : 0);
    }
    return at == end && counts[0] == good && counts[1] == bad;
}

} // namespace

// Gathers the bits of all bytes and tests once at the end: the top bit is set only if some byte is
// 0x80 or more. Empty input counts as ASCII.
bool isAscii(std::string_view bytes)
{
    unsigned char any = 0;
    for (char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

QByteArray partialResult(const Utf8Lists& lists, ShardReading reading)
{
    QByteArray out;
    // Three bytes per entry cover the tag, the space and the line feed, and 64 are for the header
    // and end lines. Escapes can exceed this, and the array then grows.
    out.reserve(lists.good.lines.size() + lists.bad.lines.size() + 3 * qsizetype(lists.good.count + lists.bad.count) +
                64);
    const std::string_view words = readingWords[std::size_t(reading)];
    out.append(headerStart.data(), qsizetype(headerStart.size()));
    out.append(words.data(), qsizetype(words.size()));
    out.append('\n');
    for (std::string_view entry : lists.good.entries())
        appendEntry(out, 'g', entry);
    for (std::string_view entry : lists.bad.entries())
        appendEntry(out, 'b', entry);
    out.append("end " + QByteArray::number(qulonglong(lists.good.count)) + ' ' +
               QByteArray::number(qulonglong(lists.bad.count)) + '\n');
    return out;
}

// Resets only what belongs to one stream. The lists, partials_ and the readings found carry over,
// so partials are numbered through all streams.
void PartialMerge::beginStream(const QString& name)
{
    stream_ = name;
    lineNumber_ = 0;
    inside_ = false;
    streamPartials_ = 0;
}

QString PartialMerge::problem(const char* what) const
{
    return QStringLiteral("%1, line %2: %3").arg(stream_, QString::number(lineNumber_), QString::fromUtf8(what));
}

QString PartialMerge::addLine(std::string_view line)
{
    ++lineNumber_;
    if (!inside_) {
        // A line without the header start is looked up as "", which matches none of the words, so
        // both kinds of bad header end in the same message.
        const auto words = std::find(readingWords.begin(), readingWords.end(),
                                     line.starts_with(headerStart) ? line.substr(headerStart.size()) : "");
        if (words == readingWords.end())
            return problem("not the first line of a partial result");
        inside_ = true;
        good_ = bad_ = 0;
        ++partials_;
        ++streamPartials_;
        // The first shard of each decision is named, should the two meet.
        const QString where = QStringLiteral("partial %1 (in %2)").arg(QString::number(partials_), stream_);
        // The position in readingWords is the enum's value, so the array and ShardReading must
        // keep the same order.
        const auto reading = ShardReading(words - readingWords.begin());
        if (reading == ShardReading::Utf8Found && utf8Found_.isEmpty())
            utf8Found_ = where;
        if (reading == ShardReading::Latin1Found && latin1Found_.isEmpty())
            latin1Found_ = where;
        return {};
    }
    if (line.starts_with("g ") || line.starts_with("b ")) {
        // Most entries hold no escape and are their own bytes.
        std::string_view entry = line.substr(2);
        if (entry.find('\\') != std::string_view::npos) {
            // entry_ is a buffer reused from line to line; the view into it holds only until the
            // next unescape.
            if (!unescape(entry, entry_))
                return problem("an entry with an escape that is not \\\\ or \\xHH");
            entry = entry_;
        }
        if (line[0] == 'g') {
            // Counts lines, not distinct entries, so that an entry already merged from another
            // shard still agrees with the end line.
            ++good_;
            goodList_.add(entry);
        } else {
            ++bad_;
            badList_.add(entry);
        }
        return {};
    }
    if (line.starts_with("end ")) {
        // Leaves the partial, so the next line must be a header; one stream may hold several
        // partials in a row.
        inside_ = false;
        if (!countsAre(line.substr(4), good_, bad_))
            return problem("the end line's counts differ from the entries before it");
        return {};
    }
    return problem("not a line of a partial result");
}

QString PartialMerge::endStream()
{
    if (inside_)
        return QStringLiteral("%1 ends inside a partial result (its end line is missing): it is incomplete")
            .arg(stream_);
    if (streamPartials_ == 0)
        return QStringLiteral("%1 holds no partial result").arg(stream_);
    return {};
}

// Only two readings that were found can clash; given encodings and plain ASCII are not recorded.
// It covers all streams added so far, so its answer is complete only after the last one.
QString PartialMerge::encodingProblem() const
{
    if (utf8Found_.isEmpty() || latin1Found_.isEmpty())
        return {};
    return QStringLiteral("%1 was read as UTF-8 but %2 as ISO 8859-1: shards of one file need the file's "
                          "encoding, given to --partial with --encoding")
        .arg(utf8Found_, latin1Found_);
}

// Takes the lists out of the merge without checking anything itself; endStream() and
// encodingProblem() are what report an incomplete or mixed input.
Utf8Lists PartialMerge::finish()
{
    return {goodList_.take(), badList_.take()};
}

} // namespace extraction
