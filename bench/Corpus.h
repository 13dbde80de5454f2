// A deterministic test corpus for the address scanner: prose with addresses in every form the rules
// treat differently, separated by every kind of word break, with non-ASCII text in places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

// Exactly size bytes of valid UTF-8, the same for the same seed on every machine.
std::string makeCorpus(std::uint64_t seed, std::size_t size);

} // namespace bench
