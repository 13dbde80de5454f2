// quorvik-extract --partial and --merge: the lists of one shard of a larger text as a partial
// result (core/extraction/PartialResult.h), and the partial results of the shards, read from files
// or standard input, merged into exactly the lists of one scan of the whole text.
#pragma once

#include "core/extraction/ScanUtf8.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

// How the bytes of a shard are read, when the caller decides for all shards of a file.
enum class ShardEncoding { Utf8, Latin1 };

// The word --encoding takes for each: utf-8 or iso-8859-1; nullopt for any other word.
std::optional<ShardEncoding> shardEncodingNamed(const QByteArray& word);

// Scans one shard (a plain-text file, or standard input for "-") and writes its partial result to
// standard output. Without an encoding the shard's bytes decide, as for a whole file (UTF-8 when
// valid, ISO 8859-1 otherwise), and the result records the decision, so that --merge can refuse
// shards of one file that decided differently. Returns the exit status: 2, with the reason on
// standard error, for a shard that cannot be read, does not end with a line end, is UTF-16 or is
// not UTF-8 as the encoding says.
int writePartial(const QByteArray& path, std::optional<ShardEncoding> encoding, bool stats);

// Merges the partial results that the files hold (standard input for "-"), each file holding one
// or more, in order: each list de-duplicated by first appearance. nullopt, with the reason on
// standard error, when a file cannot be read or is not a complete partial result, or when shards
// decided their encodings differently. bytesRead counts the bytes of the files, partials the
// partial results.
std::optional<extraction::Utf8Lists> mergePartials(const QByteArrayList& paths, std::size_t& bytesRead,
                                                   std::size_t& partials);
