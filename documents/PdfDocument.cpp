// PDF documents to plain text with poppler's C++ interface (libpoppler-cpp), which renders
// nothing and links no GUI library.
#include "documents/PdfDocument.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace platform {

namespace {

QString fromPoppler(const poppler::ustring& text)
{
    // A ustring holds UTF-16 code units, so its size is already QString's length; the constructor
    // copies them.
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// poppler reports what it repairs on standard error; the reader's refusal is what counts here.
void quiet(const std::string&, void*) {}

} // namespace

DocumentText readPdf(QByteArrayView bytes)
{
    // The handler is process-wide, so the static's initialisation sets it once, on the first call.
    static const bool silenced = (poppler::set_debug_error_function(quiet, nullptr), true);
    Q_UNUSED(silenced);
    // The marker must lie wholly in the first 1024 bytes, starting at offset 1019 at the latest;
    // min() keeps first() in range for shorter input.
    if (!bytes.first(std::min<qsizetype>(bytes.size(), 1024)).contains("%PDF-"))
        return DocumentText::refused(QStringLiteral("The file is not a PDF document."));
    // The loader takes an int length, so this must precede the cast below.
    if (bytes.size() > INT_MAX)
        return DocumentText::refused(QStringLiteral("The PDF document is too large to be read."));
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!document)
        return DocumentText::refused(QStringLiteral("The PDF document is damaged and cannot be read."));
    if (document->is_locked())
        return DocumentText::refused(
            QStringLiteral("The PDF document is encrypted (protected by a password) and cannot be read."));
    QString text;
    const int pages = document->pages();
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        // A page that cannot be created is left out without refusing the rest.
        if (!page)
            continue;
        QString pageText = fromPoppler(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
        // Pairs go first: otherwise "a\r\nb" would become "a\n\nb".
        pageText.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        pageText.replace(u'\r', u'\n');
        pageText.replace(u'\f', u'\n');
        // "a\n\f" has become "a\n\n" here; it is cut to "a", then gets one line end.
        while (pageText.endsWith(u'\n'))
            pageText.chop(1);
        if (!pageText.isEmpty())
            text += pageText + u'\n';
    }
    // A document without text still counts as read, with an empty result.
    return {text, QString()};
}

} // namespace platform
