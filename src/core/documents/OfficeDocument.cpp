// Office Open XML and OpenDocument readers: the parts of the zip container are read with libzip
// and their XML with QXmlStreamReader, in one pass each, into the stories of StoryText.
#include "core/documents/OfficeDocument.h"

#include "core/documents/CompoundFile.h"
#include "core/documents/ZipArchive.h"
#include "core/formats/MailtoLink.h"

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <array>
#include <vector>

namespace platform {

namespace {

// The parts of the document's text, in the order they are given.
enum Story { body, footnotes, headers, endnotes, textBoxes, storyCount };

// The text being made, story by story, with the paragraph, cell and link rules the RTF and Word
// readers keep.
class StoryText
{
public:
    Story story() const { return story_; }
    void setStory(Story story) { story_ = story; }

    void append(QStringView text) { current().append(text); }
    void append(QChar c) { current().append(c); }
    // Notes, headers and text boxes drop their empty paragraphs, as the Word reader does.
    void paragraphEnd()
    {
        QString& text = current();
        if (story_ == body || (!text.isEmpty() && !text.endsWith(u'\n')))
            text.append(u'\n');
    }
    // A cell's last paragraph ends with the cell.
    void cellEnd() { endWith(u'\t', u'\n'); }
    // The tab that ended the row's last cell becomes the line break.
    void rowEnd() { endWith(u'\n', u'\t'); }
    qsizetype position() const { return stories_[story_].size(); }
    void linkEnd(qsizetype start, const QString& url) { appendLinkAddress(current(), start, url); }

    QString finished() { return joinedStories(stories_); }

private:
    QString& current() { return stories_[story_]; }
    // Ends the text with c, in place of a last character `replaced`.
    void endWith(char16_t c, char16_t replaced)
    {
        QString& text = current();
        if (text.endsWith(replaced))
            text.back() = c;
        else
            text.append(c);
    }

    std::array<QString, storyCount> stories_;
    Story story_ = body;
};

QString badXml(const QString& part, const QXmlStreamReader& xml)
{
    return QStringLiteral("The document is damaged: its part %1 is not well-formed XML (%2).")
        .arg(part, xml.errorString());
}

// An element whose content is left out: the reader goes on after its end.
void skip(QXmlStreamReader& xml)
{
    xml.skipCurrentElement();
}

// Reads a part's XML in one pass, handing its elements' starts and ends and its text to the
// reader of the part's kind; the reason when the part is not well-formed, otherwise empty. The
// reader decodes the bytes a block at a time from a device: given them all at once, it would hold
// the whole part as UTF-16 beside them, and work through it out of the caches.
template <typename PartReader>
QString readXmlPart(PartReader& reader, const QByteArray& bytes, const QString& part)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            reader.start(xml);
        else if (xml.isEndElement())
            reader.end(xml);
        else if (xml.isCharacters())
            reader.characters(xml.text());
    }
    if (xml.hasError())
        return badXml(part, xml);
    return {};
}

// Office Open XML ------------------------------------------------------------------------------

constexpr QLatin1StringView wordNamespace("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
constexpr QLatin1StringView
    relationshipNamespace("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
constexpr QLatin1StringView compatibilityNamespace("http://schemas.openxmlformats.org/markup-compatibility/2006");

// The relationships of a part (word/_rels/document.xml.rels): identifier to target.
QHash<QString, QString> relationships(ZipArchive& zip, const QString& part)
{
    QHash<QString, QString> targets;
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString name =
        part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QString ignored;
    const std::optional<QByteArray> bytes = zip.entry(name, &ignored);
    if (!bytes)
        return targets;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
            targets.insert(xml.attributes().value("Id").toString(), xml.attributes().value("Target").toString());
    }
    return targets;
}

// A field or link whose result is being read: its URL (empty when it is no link) and where its
// text began.
struct OpenLink {
    QString instruction; // of a complex field, gathered until its separator
    QString url;
    qsizetype start = 0;
    bool inResult = false;
    bool isComplexField = false;
};

class DocxPart
{
public:
    DocxPart(StoryText& text, Story story, QHash<QString, QString> links)
        : text_(text), story_(story), links_(std::move(links))
    {}

    // The headers and footers the body's sections refer to, in the order they are named.
    QStringList headerIds;

    QString read(const QByteArray& bytes, const QString& part)
    {
        text_.setStory(story_);
        return readXmlPart(*this, bytes, part);
    }

    void characters(QStringView chars)
    {
        if (inText_)
            text_.append(chars);
        else if (inInstruction_ && !fields_.empty())
            fields_.back().instruction += chars;
    }

    void start(QXmlStreamReader& xml)
    {
        const QStringView name = xml.name();
        const QStringView ns = xml.namespaceUri();
        if (ns == compatibilityNamespace) {
            // Of alternative content, the first choice is read; the fallback repeats it.
            if (name == u"Fallback")
                skip(xml);
            return;
        }
        if (ns != wordNamespace)
            return;
        // Most elements are read without their attributes: they are copied only where needed.
        QXmlStreamAttributes attributes;
        const auto wordAttribute = [&](QLatin1StringView attribute) {
            attributes = xml.attributes();
            return attributes.value(wordNamespace, attribute);
        };
        const auto relationship = [&] {
            attributes = xml.attributes();
            return attributes.value(relationshipNamespace, QLatin1StringView("id")).toString();
        };
        if (name == u"t") {
            inText_ = true;
        } else if (name == u"instrText") {
            inInstruction_ = true;
        } else if (name == u"tab" && inRun_) {
            text_.append(u'\t');
        } else if (name == u"br" || name == u"cr") {
            text_.append(u'\n');
        } else if (name == u"noBreakHyphen") {
            text_.append(QChar(0x2011));
        } else if (name == u"r") {
            inRun_ = true;
        } else if (name == u"footnote" || name == u"endnote") {
            // The separators and continuation notices are not notes.
            if (!wordAttribute(QLatin1StringView("type")).isEmpty() &&
                wordAttribute(QLatin1StringView("type")) != u"normal")
                skip(xml);
        } else if (name == u"txbxContent") {
            storyStack_.push_back(text_.story());
            text_.setStory(textBoxes);
        } else if (name == u"del" || name == u"moveFrom") {
            skip(xml);
        } else if (name == u"hyperlink") {
            OpenLink link;
            link.url = links_.value(relationship());
            link.start = text_.position();
            link.inResult = true;
            fields_.push_back(link);
        } else if (name == u"fldSimple") {
            OpenLink link;
            link.url = hyperlinkFieldTarget(wordAttribute(QLatin1StringView("instr")));
            link.start = text_.position();
            link.inResult = true;
            fields_.push_back(link);
        } else if (name == u"fldChar") {
            const QStringView type = wordAttribute(QLatin1StringView("fldCharType"));
            if (type == u"begin") {
                OpenLink field;
                field.isComplexField = true;
                fields_.push_back(field);
            } else if (type == u"separate") {
                if (!fields_.empty() && fields_.back().isComplexField && !fields_.back().inResult) {
                    fields_.back().inResult = true;
                    fields_.back().url = hyperlinkFieldTarget(fields_.back().instruction);
                    fields_.back().start = text_.position();
                }
            } else if (type == u"end") {
                if (!fields_.empty() && fields_.back().isComplexField)
                    endLink();
            }
        } else if (name == u"headerReference" || name == u"footerReference") {
            headerIds.append(relationship());
        }
    }

    void end(QXmlStreamReader& xml)
    {
        if (xml.namespaceUri() != wordNamespace)
            return;
        const QStringView name = xml.name();
        if (name == u"t") {
            inText_ = false;
        } else if (name == u"instrText") {
            inInstruction_ = false;
        } else if (name == u"r") {
            inRun_ = false;
        } else if (name == u"p") {
            text_.paragraphEnd();
        } else if (name == u"tc") {
            text_.cellEnd();
        } else if (name == u"tr") {
            text_.rowEnd();
        } else if (name == u"txbxContent") {
            if (!storyStack_.empty()) {
                text_.setStory(storyStack_.back());
                storyStack_.pop_back();
            }
        } else if ((name == u"hyperlink" || name == u"fldSimple") && !fields_.empty() &&
                   !fields_.back().isComplexField) {
            endLink();
        }
    }

private:
    void endLink()
    {
        const OpenLink link = fields_.back();
        fields_.pop_back();
        // Only a field whose result shows is a link in the text; its instructions alone are hidden.
        if (link.inResult && !link.url.isEmpty())
            text_.linkEnd(link.start, link.url);
    }

    StoryText& text_;
    Story story_;
    QHash<QString, QString> links_;
    std::vector<OpenLink> fields_;
    std::vector<Story> storyStack_;
    bool inText_ = false;
    bool inInstruction_ = false;
    bool inRun_ = false;
};

// OpenDocument ---------------------------------------------------------------------------------

constexpr QLatin1StringView odfText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1StringView odfTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView odfDrawing("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
constexpr QLatin1StringView odfStyle("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
constexpr QLatin1StringView odfOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView xlink("http://www.w3.org/1999/xlink");

class OdtPart
{
public:
    // In styles.xml only the headers and footers of the page styles hold text.
    OdtPart(StoryText& text, bool pageStyles) : text_(text), pageStyles_(pageStyles) {}

    QString read(const QByteArray& bytes, const QString& part) { return readXmlPart(*this, bytes, part); }

    // White space in paragraphs collapses to one space; <text:s/> and <text:tab/> are kept.
    void characters(QStringView chars)
    {
        if (depthInText_ == 0)
            return;
        for (QChar c : chars) {
            const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
            if (space && lastWasSpace_)
                continue;
            text_.append(space ? QChar(u' ') : c);
            lastWasSpace_ = space;
        }
    }

    void start(QXmlStreamReader& xml)
    {
        const QStringView name = xml.name();
        const QStringView ns = xml.namespaceUri();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (pageStyles_ && depthInText_ == 0) {
            static const QStringList pageParts = {"header", "header-left", "header-first",
                                                  "footer", "footer-left", "footer-first"};
            if (ns == odfStyle && pageParts.contains(name)) {
                text_.setStory(headers);
                depthInText_ = 1;
            }
            return;
        }
        if (ns == odfOffice && name == u"text" && !pageStyles_) {
            text_.setStory(body);
            depthInText_ = 1;
            return;
        }
        if (depthInText_ == 0)
            return;
        ++depthInText_;
        if (ns == odfText) {
            if (name == u"p" || name == u"h") {
                lastWasSpace_ = true;
            } else if (name == u"s") {
                const int count = attributes.value(odfText, QLatin1StringView("c")).toInt();
                text_.append(QString(std::clamp(count, 1, 1000), u' '));
                lastWasSpace_ = false;
            } else if (name == u"tab") {
                text_.append(u'\t');
            } else if (name == u"line-break") {
                text_.append(u'\n');
                lastWasSpace_ = true;
            } else if (name == u"a") {
                links_.push_back({attributes.value(xlink, QLatin1StringView("href")).toString(), text_.position()});
            } else if (name == u"note") {
                storyStack_.push_back(text_.story());
                text_.setStory(attributes.value(odfText, QLatin1StringView("note-class")) == u"endnote" ? endnotes
                                                                                                        : footnotes);
            } else if (name == u"note-citation" || name == u"tracked-changes" || name == u"sequence-decls" ||
                       name == u"index-title-template" || name == u"index-entry-template") {
                skipElement(xml);
            }
        } else if (ns == odfOffice && name == u"annotation") {
            skipElement(xml);
        } else if (ns == odfDrawing && name == u"text-box") {
            storyStack_.push_back(text_.story());
            text_.setStory(textBoxes);
        }
    }

    void end(QXmlStreamReader& xml)
    {
        if (depthInText_ == 0)
            return;
        --depthInText_;
        const QStringView name = xml.name();
        const QStringView ns = xml.namespaceUri();
        if (ns == odfText) {
            if (name == u"p" || name == u"h") {
                text_.paragraphEnd();
            } else if (name == u"a" && !links_.empty()) {
                text_.linkEnd(links_.back().second, links_.back().first);
                links_.pop_back();
            } else if (name == u"note") {
                popStory();
            }
        } else if (ns == odfTable) {
            if (name == u"table-cell" || name == u"covered-table-cell")
                text_.cellEnd();
            else if (name == u"table-row")
                text_.rowEnd();
        } else if (ns == odfDrawing && name == u"text-box") {
            popStory();
        }
    }

private:
    void skipElement(QXmlStreamReader& xml)
    {
        skip(xml);
        --depthInText_;
    }

    void popStory()
    {
        if (!storyStack_.empty()) {
            text_.setStory(storyStack_.back());
            storyStack_.pop_back();
        }
    }

    StoryText& text_;
    bool pageStyles_;
    int depthInText_ = 0; // elements open inside office:text or a header or footer
    bool lastWasSpace_ = true;
    std::vector<std::pair<QString, qsizetype>> links_;
    std::vector<Story> storyStack_;
};

QString encrypted()
{
    return QStringLiteral("The document is encrypted (protected by a password) and cannot be read.");
}

// An Office document saved with a password is a compound file holding the encrypted package.
std::optional<QString> notAZip(QByteArrayView bytes, const char* kind)
{
    if (CompoundFile::hasSignature(bytes)) {
        const CompoundFile container(bytes);
        if (container.error().isEmpty() && container.hasStream(u"EncryptedPackage"))
            return encrypted();
        if (container.error().isEmpty() && container.hasStream(u"WordDocument"))
            return QStringLiteral("The file is a Word 97-2003 document; name it .doc to import it.");
    }
    if (!bytes.startsWith("PK"))
        return QStringLiteral("The file is not %1.").arg(QLatin1StringView(kind));
    return std::nullopt;
}

} // namespace

DocumentText readDocx(QByteArrayView bytes)
{
    if (const std::optional<QString> refusal = notAZip(bytes, "a Word 2007 or newer document"))
        return DocumentText::refused(*refusal);
    ZipArchive zip(bytes);
    if (!zip.error().isEmpty())
        return DocumentText::refused(zip.error());
    const QString main = QStringLiteral("word/document.xml");
    if (!zip.contains(main))
        return DocumentText::refused(QStringLiteral("The file is not a Word 2007 or newer document."));
    StoryText text;
    QString error;
    const QHash<QString, QString> links = relationships(zip, main);
    std::optional<QByteArray> bytesOfPart = zip.entry(main, &error);
    if (!bytesOfPart)
        return DocumentText::refused(error);
    DocxPart body(text, platform::body, links);
    error = body.read(*bytesOfPart, main);
    if (!error.isEmpty())
        return DocumentText::refused(error);
    bytesOfPart.reset();

    // The other stories, each a part with relationships of its own.
    std::vector<std::pair<QString, Story>> parts = {{QStringLiteral("word/footnotes.xml"), footnotes}};
    for (const QString& id : body.headerIds) {
        const QString target = links.value(id);
        if (!target.isEmpty() && !target.contains(u"..") && !target.startsWith(u'/'))
            parts.emplace_back(QStringLiteral("word/") + target, headers);
    }
    parts.emplace_back(QStringLiteral("word/endnotes.xml"), endnotes);
    for (const auto& [part, story] : parts) {
        if (!zip.contains(part))
            continue;
        const std::optional<QByteArray> partBytes = zip.entry(part, &error);
        if (!partBytes)
            return DocumentText::refused(error);
        error = DocxPart(text, story, relationships(zip, part)).read(*partBytes, part);
        if (!error.isEmpty())
            return DocumentText::refused(error);
    }
    return {text.finished(), QString()};
}

DocumentText readOdt(QByteArrayView bytes)
{
    if (const std::optional<QString> refusal = notAZip(bytes, "an OpenDocument text"))
        return DocumentText::refused(*refusal);
    ZipArchive zip(bytes);
    if (!zip.error().isEmpty())
        return DocumentText::refused(zip.error());
    QString error;
    // A document saved with a password keeps its manifest readable and says there how its parts
    // are encrypted.
    if (const std::optional<QByteArray> manifest = zip.entry(QStringLiteral("META-INF/manifest.xml"), &error))
        if (manifest->contains("encryption-data"))
            return DocumentText::refused(encrypted());
    if (!zip.contains(QStringLiteral("content.xml")))
        return DocumentText::refused(QStringLiteral("The file is not an OpenDocument text."));
    StoryText text;
    for (const QString& part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const bool pageStyles = part == u"styles.xml";
        if (pageStyles && !zip.contains(part))
            continue;
        const std::optional<QByteArray> partBytes = zip.entry(part, &error);
        if (!partBytes)
            return DocumentText::refused(error);
        error = OdtPart(text, pageStyles).read(*partBytes, part);
        if (!error.isEmpty())
            return DocumentText::refused(error);
    }
    return {text.finished(), QString()};
}

} // namespace platform
