// Deterministic test corpora for the address scanner: prose with addresses in every form the rules
// treat differently, separated by every kind of word break, with non-ASCII text in places; and
// records where most addresses are distinct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// Exactly size bytes of valid UTF-8, the same for the same seed on every machine.
std::string makeCorpus(std::uint64_t seed, std::size_t size);

// The same for a text where most addresses are distinct, as in a contact export or the From lines
// of a list archive: about one at sign in 88 bytes, more than three in four of them a new address.
std::string makeDistinctCorpus(std::uint64_t seed, std::size_t size);

} // namespace bench
