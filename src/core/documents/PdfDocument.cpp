// PDF documents to plain text with poppler's C++ interface (libpoppler-cpp), which renders
// nothing and links no GUI library. That interface has no link annotations and says nothing of the
// hyphens it drops at line ends, so the link URLs and rectangles and the page texts come from
// poppler's own classes (Page::getLinks, TextOutputDev), opened on the same bytes.
#include "core/documents/PdfDocument.h"

#include "core/formats/MailtoLink.h"

#include <cpp/poppler-document.h>
#include <cpp/poppler-page.h>

#include <Annot.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <XRef.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

namespace {

QString fromPoppler(const poppler::ustring& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// poppler reports what it repairs on standard error; the reader's refusal is what counts here.
void quiet(const std::string&, void*)
{}

// The text of a page in reading order, as poppler-cpp's page::text gives it, but for the hyphens at
// line ends: poppler joins a word broken after a hyphen and drops the hyphen. Where the joined word
// holds an at sign the hyphen is kept, since a typesetter does not hyphenate an address.
class PageText
{
public:
    static QString of(PDFDoc& document, int pageNumber)
    {
        PageText page;
        TextOutputDev output(&PageText::append, &page, false, 0, false, false);
        if (!output.isOk())
            return {};
        document.displayPage(&output, pageNumber, 72, 72, 0, false, true, false);
        return page.withAddressHyphens();
    }

private:
    // poppler writes each line of the page in one call, and each end of a line, block or page in a
    // call of its own: a line followed at once by another ended in a hyphen that it dropped.
    static void append(void* stream, const char* bytes, int length)
    {
        PageText& page = *static_cast<PageText*>(stream);
        const std::string_view chunk(bytes, std::size_t(std::max(length, 0)));
        const bool lineEnd = !chunk.empty() && chunk.find_first_not_of("\r\n\f") == std::string_view::npos;
        if (!lineEnd && page.afterLine_)
            page.joins_.push_back(page.text_.size());
        page.afterLine_ = !lineEnd;
        page.text_ += QString::fromUtf8(chunk.data(), qsizetype(chunk.size()));
    }

    // The text with a hyphen at each join inside a word that holds an at sign, a word being the text
    // between white space, commas or semicolons. Each word is looked at once, however many lines
    // it spans.
    QString withAddressHyphens() const
    {
        const auto breaksWords = [](QChar c) { return c.isSpace() || c == u',' || c == u';'; };
        QString result;
        qsizetype copied = 0, wordEnd = -1;
        bool holdsAt = false, changed = false;
        for (const qsizetype join : joins_) {
            if (join > wordEnd) {
                qsizetype start = join;
                while (start > 0 && !breaksWords(text_[start - 1]))
                    --start;
                wordEnd = join;
                while (wordEnd < text_.size() && !breaksWords(text_[wordEnd]))
                    ++wordEnd;
                holdsAt = QStringView(text_).sliced(start, wordEnd - start).contains(u'@');
            }
            if (holdsAt) {
                result += QStringView(text_).sliced(copied, join - copied);
                result += u'-';
                copied = join;
                changed = true;
            }
        }
        if (!changed)
            return text_;
        result += QStringView(text_).sliced(copied);
        return result;
    }

    QString text_;
    std::vector<qsizetype> joins_;
    bool afterLine_ = false;
};

// A mailto: link of a page: its addresses and its rectangle, top down from the crop box's top
// left corner, as poppler-cpp places the words.
struct PageLink {
    QString url;
    poppler::rectf area;
};

std::vector<PageLink> mailtoLinks(PDFDoc& document, int pageNumber)
{
    std::vector<PageLink> found;
    Page* page = document.getPage(pageNumber);
    if (!page || page->getRotate() % 360 != 0)
        return found;
    const PDFRectangle* crop = page->getCropBox();
    const std::unique_ptr<Links> links = page->getLinks();
    if (!links)
        return found;
    for (AnnotLink* link : links->getLinks()) {
        const LinkAction* action = link ? link->getAction() : nullptr;
        if (!action || action->getKind() != actionURI)
            continue;
        const QString url = QString::fromStdString(static_cast<const LinkURI*>(action)->getURI());
        if (mailtoAddresses(url).isEmpty())
            continue;
        double x1, y1, x2, y2;
        link->getRect(&x1, &y1, &x2, &y2);
        found.push_back({url,
                         poppler::rectf(std::min(x1, x2) - crop->x1, crop->y2 - std::max(y1, y2), std::abs(x2 - x1),
                                        std::abs(y2 - y1))});
    }
    return found;
}

// The page's text with the address of each mailto: link after the link's last word: the words of
// the page, in the order of its text, are found in the text one after another, and a link's words
// are those whose middle lies in its rectangle.
QString withLinkAddresses(QString text, const poppler::page& page, const std::vector<PageLink>& links)
{
    if (links.empty())
        return text;
    const std::vector<poppler::text_box> words = page.text_list();
    std::vector<qsizetype> wordEnds(words.size(), -1);
    qsizetype cursor = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const QString word = fromPoppler(words[i].text());
        const qsizetype at = word.isEmpty() ? -1 : text.indexOf(word, cursor);
        if (at >= 0)
            cursor = wordEnds[i] = at + word.size();
    }
    // Insertions from the end of the text backwards keep the earlier positions valid.
    std::vector<std::pair<qsizetype, QString>> insertions;
    QString unplaced;
    for (const PageLink& link : links) {
        qsizetype start = -1, end = -1;
        for (size_t i = 0; i < words.size(); ++i) {
            const poppler::rectf box = words[i].bbox();
            const double x = box.x() + box.width() / 2, y = box.y() + box.height() / 2;
            if (wordEnds[i] < 0 || x < link.area.left() || x > link.area.right() || y < link.area.top() ||
                y > link.area.bottom())
                continue;
            if (start < 0)
                start = wordEnds[i] - words[i].text().size();
            end = wordEnds[i];
        }
        if (end < 0) {
            appendLinkAddress(unplaced, 0, link.url);
            continue;
        }
        QString shown = text.mid(start, end - start);
        const qsizetype shownSize = shown.size();
        appendLinkAddress(shown, 0, link.url);
        if (shown.size() != shownSize)
            insertions.emplace_back(end, shown.mid(shownSize));
    }
    std::sort(insertions.begin(), insertions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, address] : insertions)
        text.insert(at, address);
    if (!unplaced.isEmpty())
        text += u'\n' + unplaced.trimmed();
    return text;
}

// Whether the streams poppler decodes to lay out the text (every stream but images, which the
// text never needs) decode to at most `limit` bytes through their filters. A file of a megabyte
// can inflate to gigabytes of page content, which poppler takes many seconds to lay out.
bool decodesWithin(PDFDoc& document, qint64 limit)
{
    XRef* xref = document.getXRef();
    std::vector<unsigned char> buffer(1 << 16);
    qint64 total = 0;
    for (int i = 0; i < xref->getNumObjects(); ++i) {
        const XRefEntry* entry = xref->getEntry(i, false);
        if (!entry || (entry->type != xrefEntryUncompressed && entry->type != xrefEntryCompressed))
            continue;
        Object object = xref->fetch(i, entry->type == xrefEntryCompressed ? 0 : entry->gen);
        if (!object.isStream() || object.streamGetDict()->lookup("Subtype").isName("Image"))
            continue;
        Stream* stream = object.getStream();
        stream->reset();
        for (int read; (read = stream->doGetChars(int(buffer.size()), buffer.data())) > 0;) {
            if ((total += read) > limit) {
                stream->close();
                return false;
            }
        }
        stream->close();
    }
    return true;
}

} // namespace

DocumentText readPdf(QByteArrayView bytes)
{
    static const bool silenced = (poppler::set_debug_error_function(quiet, nullptr), true);
    Q_UNUSED(silenced);
    if (!bytes.first(std::min<qsizetype>(bytes.size(), 1024)).contains("%PDF-"))
        return DocumentText::refused(QStringLiteral("The file is not a PDF document."));
    if (bytes.size() > INT_MAX)
        return DocumentText::refused(QStringLiteral("The PDF document is too large to be read."));
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!document)
        return DocumentText::refused(QStringLiteral("The PDF document is damaged and cannot be read."));
    if (document->is_locked())
        return DocumentText::refused(
            QStringLiteral("The PDF document is encrypted (protected by a password) and cannot be read."));
    // Opened while the first document is, so that both share poppler's global settings; it gives
    // the pages' texts and links.
    PDFDoc linkDocument(new MemStream(bytes.data(), 0, bytes.size(), Object(objNull)));
    if (!linkDocument.isOk())
        return DocumentText::refused(QStringLiteral("The PDF document is damaged and cannot be read."));
    // Far more than text compresses by, far less than a deflate bomb expands to.
    const qint64 decodedLimit = (16 << 20) + 64 * qint64(bytes.size());
    if (!decodesWithin(linkDocument, decodedLimit))
        return DocumentText::refused(
            QStringLiteral("The PDF document expands to more than %1 MB of content and is not read.")
                .arg(decodedLimit >> 20));
    QString text;
    const int pages = document->pages();
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            continue;
        QString pageText = PageText::of(linkDocument, i + 1);
        pageText.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        pageText.replace(u'\r', u'\n');
        pageText.replace(u'\f', u'\n');
        pageText = withLinkAddresses(std::move(pageText), *page, mailtoLinks(linkDocument, i + 1));
        while (pageText.endsWith(u'\n'))
            pageText.chop(1);
        if (!pageText.isEmpty())
            text += pageText + u'\n';
    }
    return {text, QString()};
}

} // namespace platform
