// quorvik-corpus [--distinct] SEED SIZE_BYTES [OUT]: writes the scanner's test corpus for a seed,
// SIZE_BYTES of UTF-8, to OUT or standard output; with --distinct, the one where most addresses are
// distinct.
#include "bench/Corpus.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

static bool parseNumber(const char* text, unsigned long long& value)
{
    // strtoull skips leading blanks and accepts a sign, so "-1" would come back as a huge value;
    // the digit test below refuses it. The end pointer must also reach the terminator: "12"
    // passes, "12x" does not.
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *text >= '0' && *text <= '9' && end && *end == '\0';
}

int main(int argc, char* argv[])
{
    const bool distinct = argc > 1 && std::string_view(argv[1]) == "--distinct";
    if (distinct) {
        --argc;
        ++argv;
    }
    unsigned long long seed = 0, size = 0;
    if ((argc != 3 && argc != 4) || !parseNumber(argv[1], seed) || !parseNumber(argv[2], size)) {
        std::fputs("usage: quorvik-corpus [--distinct] SEED SIZE_BYTES [OUT]\n", stderr);
        return 1;
    }
    const std::string corpus = distinct ? bench::makeDistinctCorpus(seed, size) : bench::makeCorpus(seed, size);
    std::FILE* out = argc == 4 ? std::fopen(argv[3], "wb") : stdout;
    if (!out || std::fwrite(corpus.data(), 1, corpus.size(), out) != corpus.size() || std::fflush(out) != 0) {
        std::fprintf(stderr, "quorvik-corpus: cannot write %s\n", argc == 4 ? argv[3] : "standard output");
        return 2;
    }
    if (out != stdout)
        std::fclose(out);
    return 0;
}
