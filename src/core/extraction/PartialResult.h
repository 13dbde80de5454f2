// Partial results of the address scan: the lists of one shard of a larger text, in a form that a
// merge joins, shard after shard, into exactly the lists of one scan of the whole text. Since a
// shard is cut at a line end and a line end is a word break, no address spans two shards, and an
// entry's first appearance in the whole text is its first appearance in the first shard holding it.
//
// A partial result is lines of UTF-8 text, each ending in a line feed:
//   quorvik-partial 1 WORD given|found   how the shard's bytes were read: WORD utf-8 or iso-8859-1 as
//                                         the caller said, or ascii, utf-8 or iso-8859-1 as they decided
//   g ENTRY                               a good entry, in order of first appearance in the shard
//   b ENTRY                               a bad entry, likewise
//   end GOOD BAD                          the counts of g and b lines, so that a cut-off result is told
// In ENTRY a backslash is written \\, a control character (below U+0020, and U+007F) \xHH, and when
// the entry is not valid UTF-8 each byte from 0x80 on \xHH too: every entry reads back as its bytes,
// and every line is valid UTF-8 text that a line-oriented reader (a Spark pipe) passes on unchanged.
#pragma once

#include "core/extraction/ScanUtf8.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace extraction {

// How a shard's bytes were read: as the caller said for all shards of its file, or as its own
// bytes decided (ASCII reads the same either way).
enum class ShardReading { Utf8Given, Latin1Given, AsciiFound, Utf8Found, Latin1Found };

// Whether the bytes are ASCII alone, which reads the same as UTF-8 and as ISO 8859-1.
bool isAscii(std::string_view bytes);

// The partial result of a shard's lists.
QByteArray partialResult(const Utf8Lists& lists, ShardReading reading);

// The merge of partial results, taken line by line, stream after stream, in shard order: each list
// de-duplicated by first appearance.
class PartialMerge
{
public:
    // The next lines come from this stream (a file, standard input), named in the problems.
    void beginStream(const QString& name);
    // Takes a line without its line feed; the problem, naming the stream and the line, when it is
    // not the line a partial result has there.
    QString addLine(std::string_view line);
    // The problem when the stream ended inside a partial result, or held none.
    QString endStream();
    // The problem when shards decided their encodings differently, one read as UTF-8 and one as
    // ISO 8859-1: cut from one file, they read it two ways.
    QString encodingProblem() const;
    std::size_t partials() const { return partials_; }
    Utf8Lists finish();

private:
    QString problem(const char* what) const;

    QString stream_;
    qint64 lineNumber_ = 0;
    bool inside_ = false;
    std::size_t good_ = 0; // the g and b lines of the partial result being read
    std::size_t bad_ = 0;
    std::size_t partials_ = 0;
    std::size_t streamPartials_ = 0;
    DistinctUtf8Lines goodList_;
    DistinctUtf8Lines badList_;
    std::string entry_;
    QString utf8Found_;
    QString latin1Found_;
};

} // namespace extraction
