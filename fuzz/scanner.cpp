// Differential fuzzing of the address scanner: arbitrary bytes are decoded as plain text and scanned
// by the pane's UTF-16 scan and by the UTF-8 scan, cut into several texts on several threads; the
// good and bad lists must be equal, and the UTF-8 fast path must read the text the decoder reads.
#include "extraction/AddressScanner.h"
#include "extraction/ScanUtf8.h"
#include "platform/PlainText.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isAsciiWordBreak(char c)
{
    return (c >= '\t' && c <= '\r') || c == ' ' || c == ',' || c == ';';
}

// Cuts the text before some of its ASCII word breaks. A text given apart is scanned as if joined by
// a space, and a space beside a word break changes no candidate.
std::vector<std::string_view> cutAtBreaks(std::string_view text, unsigned every)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    unsigned seen = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (isAsciiWordBreak(text[i]) && ++seen % every == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = platform::decodePlainText(bytes);
    extraction::AddressLists lists;
    extraction::scanText(text, lists, {}, {});

    // UTF-8 bytes: the file's own when it is UTF-8, else the decoded text's, which is exact
    // unless the text holds a lone surrogate.
    const std::string_view raw(bytes.constData(), size);
    const std::optional<std::string_view> plain = extraction::utf8PlainText(raw);
    QStringDecoder utf8Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8Decoder.decode(bytes);
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    check(plain.has_value() == (!utf8Decoder.hasError() && !utf16), "the UTF-8 check differs from the decoder's");
    if (plain)
        check(extraction::Utf8Lines{std::string(*plain), 0}.text() == text, "the UTF-8 text differs from the decoded one");
    if (!plain && !QStringView(text).isValidUtf16())
        return 0;
    const std::string utf8 = plain ? std::string(*plain) : text.toStdString();

    const unsigned every = size ? 1 + data[0] % 4 : 1;
    const extraction::Utf8Lists found = extraction::scanUtf8(cutAtBreaks(utf8, every), 4);
    check(found.good.list() == lists.good(), "the UTF-8 and UTF-16 scans differ in the good list");
    check(found.bad.list() == lists.bad(), "the UTF-8 and UTF-16 scans differ in the bad list");
    return 0;
}
