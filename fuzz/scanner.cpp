// Differential fuzzing of the address scanner: arbitrary bytes are decoded as plain text and scanned
// by the pane's UTF-16 scan, by its scan on every core and by the UTF-8 scan, cut into several texts
// on several threads; the good and bad lists must be equal, and the UTF-8 form of the text must be
// the decoded text.
#include "core/extraction/AddressScanner.h"
#include "core/extraction/ScanUtf8.h"
#include "core/formats/PlainText.h"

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
    const extraction::ScannedLists everyCore = extraction::scanTextOnEveryCore(text, {}, {}, 4);
    check(everyCore.good == lists.good() && everyCore.bad == lists.bad(), "the scan on every core differs");

    // The same text as UTF-8: the file's own bytes when the decoder reads them as UTF-8, else
    // converted; there is none only for a lone surrogate.
    const std::string_view raw(bytes.constData(), size);
    const std::optional<extraction::Utf8PlainText> plain = extraction::utf8PlainText(raw);
    check(plain.has_value() == QStringView(text).isValidUtf16(), "a UTF-8 form is missing or should be");
    if (!plain)
        return 0;
    check(extraction::Utf8Lines{QByteArray(plain->text().data(), qsizetype(plain->text().size())), 0}.text() == text,
          "the UTF-8 text differs from the decoded one");
    QStringDecoder utf8Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8Decoder.decode(bytes);
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    check(plain->isConverted() == (utf16 || utf8Decoder.hasError()), "the UTF-8 check differs from the decoder's");
    const std::string_view utf8 = plain->text();

    const unsigned every = size ? 1 + data[0] % 4 : 1;
    // The scan's own check of the bytes taken as UTF-8 agrees with the decoder.
    if (!utf16) {
        check(extraction::scanUtf8(cutAtBreaks(raw, every), 4).has_value() == !utf8Decoder.hasError(),
              "the scan's UTF-8 check differs from the decoder's");
    }
    const extraction::Utf8Lists found = extraction::scanUtf8(cutAtBreaks(utf8, every), 4).value();
    check(found.good.list() == lists.good(), "the UTF-8 and UTF-16 scans differ in the good list");
    check(found.bad.list() == lists.bad(), "the UTF-8 and UTF-16 scans differ in the bad list");
    return 0;
}
