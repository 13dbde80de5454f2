// Saved web pages to plain text: the charset found as browsers find it, then the one linear HTML
// pass that the mail component uses too.
#include "core/documents/HtmlDocument.h"

#include "core/formats/HtmlText.h"
#include "core/formats/PlainText.h"
#include "core/formats/Windows1252.h"

#include <QStringDecoder>

namespace platform {

DocumentText readHtml(QByteArrayView bytes)
{
    std::optional<QStringDecoder> decoder = QStringDecoder::decoderForHtml(bytes);
    // A page whose meta declares UTF-16 was read far enough to find the declaration, so its bytes
    // are not UTF-16: browsers read it as UTF-8. Only a byte-order mark makes a page UTF-16.
    const bool utf16Mark = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE");
    if (decoder && !utf16Mark && QByteArrayView(decoder->name()).startsWith("UTF-16"))
        decoder.emplace(QStringConverter::Utf8);
    QString html;
    if (!decoder || !decoder->isValid()) {
        // A charset Qt does not know: the page's text is still best read as plain text.
        html = decodePlainText(bytes.toByteArray());
    } else if (QByteArrayView(decoder->name()).compare("ISO-8859-1", Qt::CaseInsensitive) == 0) {
        html = fromWindows1252(bytes);
    } else {
        html = decoder->decode(bytes);
    }
    return {htmlToPlainText(html, HtmlLinks::WithMailtoAddress), QString()};
}

} // namespace platform
