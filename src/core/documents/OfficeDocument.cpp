// Office Open XML and OpenDocument readers: the parts of the zip container are unpacked with libzip
// and their XML parsed with expat as they unpack, in one pass each, into the stories of StoryText.
#include "core/documents/OfficeDocument.h"

#include "core/documents/CompoundFile.h"
#include "core/documents/ZipArchive.h"
#include "core/formats/MailtoLink.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

// Debian's expat is built with DTD support (internal entities), and with it the bound on their
// expansion that the header declares only then.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // The parser's UTF-8, decoded straight into the story: never more UTF-16 units than bytes.
    void appendUtf8(std::string_view utf8)
    {
        QString& text = current();
        const qsizetype size = text.size();
        text.resize(size + qsizetype(utf8.size()));
        QChar* const end = decoder_.appendToBuffer(text.data() + size, QByteArrayView(utf8.data(), utf8.size()));
        text.truncate(end - text.constData());
    }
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
    // expat has checked the UTF-8 and hands over whole characters only.
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// The namespaces in scope while a part is parsed. expat's own namespace processing would build
// each element's and attribute's full name as text, which halves its speed on the attribute-laden
// XML of word processors; the prefixes are resolved here instead, with the same refusal of a
// prefix that no enclosing element declares.
class Namespaces
{
public:
    // Takes the declarations among an element's attributes (xmlns, xmlns:prefix) into scope.
    void enter(int depth, const char** attributes)
    {
        for (const char** at = attributes; at[0]; at += 2) {
            const std::string_view name = at[0];
            if (!name.starts_with("xmlns") || (name.size() > 5 && name[5] != ':'))
                continue;
            bindings_.push_back({std::string(name.substr(std::min<std::size_t>(name.size(), 6))), at[1], depth});
            cached_ = nullptr;
        }
    }
    // Takes those of the element at depth out of scope again.
    void leave(int depth)
    {
        while (!bindings_.empty() && bindings_.back().depth == depth) {
            bindings_.pop_back();
            cached_ = nullptr;
        }
    }
    // The namespace a prefix stands for ("" for the default namespace); nullopt when none is
    // declared, which is empty for the default namespace and an error for any other prefix.
    std::optional<std::string_view> uriOf(std::string_view prefix) const
    {
        if (prefix == "xml")
            return "http://www.w3.org/XML/1998/namespace";
        if (cached_ && cached_->prefix == prefix)
            return cached_->uri;
        for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
            if (binding->prefix == prefix) {
                cached_ = &*binding;
                return binding->uri;
            }
        }
        if (prefix.empty())
            return std::string_view();
        return std::nullopt;
    }

private:
    struct Binding {
        std::string prefix;
        std::string uri;
        int depth;
    };
    std::vector<Binding> bindings_;
    mutable const Binding* cached_ = nullptr; // the last one looked up
};

// A qualified name split at its colon: the prefix (empty for none) and the local name.
struct QualifiedName {
    std::string_view prefix;
    std::string_view local;

    explicit QualifiedName(std::string_view name)
    {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) {
            local = name;
        } else {
            prefix = name.substr(0, colon);
            local = name.substr(colon + 1);
        }
    }
};

// An element's name as the readers of parts see it: its namespace (empty for none) and local name.
struct XmlName {
    std::string_view ns;
    std::string_view name;
};

// An element's start: its name, its attributes, and whether its content is to be left out
// (skip()), in which case nothing more of it is handed over, its end included.
class XmlElement : public XmlName
{
public:
    XmlElement(XmlName name, const char** attributes, const Namespaces& namespaces)
        : XmlName(name), attributes_(attributes), namespaces_(namespaces)
    {}

    // The value of the attribute of that namespace and local name; empty when there is none. An
    // attribute without a prefix is in no namespace.
    std::string_view attribute(std::string_view ns, std::string_view local) const
    {
        for (const char** at = attributes_; at[0]; at += 2) {
            const QualifiedName name(at[0]);
            if (name.local == local && (name.prefix.empty() ? ns.empty() : namespaces_.uriOf(name.prefix) == ns))
                return at[1];
        }
        return {};
    }
    QString attributeText(std::string_view ns, std::string_view local) const
    {
        const std::string_view value = attribute(ns, local);
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    }

    void skip() { skipped_ = true; }
    bool skipped() const { return skipped_; }

private:
    const char** attributes_;
    const Namespaces& namespaces_;
    bool skipped_ = false;
};

// The encodings expat does not know itself (it reads UTF-8, UTF-16, ISO 8859-1 and ASCII), as Qt
// decodes them, for those of one byte a character: windows-1252 and the like. A byte that is not
// a character of its own there (a lead byte of a wider encoding) is refused where it appears.
int singleByteEncoding(void*, const char* name, XML_Encoding* encoding)
{
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const QString decoded = decoder.decode(QByteArrayView(&c, 1));
        const bool one = decoded.size() == 1 && !decoded.front().isSurrogate() && !decoder.hasError();
        encoding->map[byte] = one ? decoded.front().unicode() : -1;
        decoder.resetState();
    }
    encoding->data = nullptr;
    encoding->convert = nullptr;
    encoding->release = nullptr;
    return XML_STATUS_OK;
}

// Entities that expand to more than this many times the bytes of the part, once the part and its
// expansions pass expat's threshold (8 MiB), are refused: a few bytes of nested entity definitions
// (a "billion laughs") would otherwise fill memory. Office documents declare no entities at all.
constexpr float largestEntityAmplification = 2.0F;

// Parses a part's XML as the archive unpacks it, handing its elements' starts and ends and its
// text (UTF-8) to the reader of the part's kind: start(XmlElement&), end(XmlName), characters().
// The reason when the part cannot be unpacked or is not well-formed, otherwise empty.
template <typename PartReader>
QString readXmlPart(PartReader& reader, ZipArchive& zip, const QString& part)
{
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    struct Parse {
        Parse(PartReader& reader, XML_Parser parser) : reader(reader), parser(parser) {}

        PartReader& reader;
        XML_Parser parser;
        Namespaces namespaces;
        int depth = 0;
        int skippedDepth = 0;      // the depth of the element whose content is left out; 0 for none
        std::string unboundPrefix; // the undeclared prefix that stopped the parser
        // The element's or attribute's name with its prefix resolved; nullopt, the parser
        // stopped, when the prefix is not declared.
        std::optional<XmlName> resolved(std::string_view qualified, bool isAttribute)
        {
            const QualifiedName name(qualified);
            if (isAttribute && name.prefix.empty())
                return XmlName{{}, name.local};
            if (isAttribute && name.prefix == "xmlns")
                return XmlName{"http://www.w3.org/2000/xmlns/", name.local};
            if (const std::optional<std::string_view> uri = namespaces.uriOf(name.prefix))
                return XmlName{*uri, name.local};
            unboundPrefix = name.prefix;
            XML_StopParser(parser, XML_FALSE);
            return std::nullopt;
        }
    } parse(reader, parser.get());
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), largestEntityAmplification);
    XML_SetUnknownEncodingHandler(parser.get(), singleByteEncoding, nullptr);
    XML_SetUserData(parser.get(), &parse);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const char* qualified, const char** attributes) {
            Parse& parse = *static_cast<Parse*>(data);
            parse.namespaces.enter(++parse.depth, attributes);
            const std::optional<XmlName> name = parse.resolved(qualified, false);
            if (!name)
                return;
            for (const char** at = attributes; at[0]; at += 2) {
                if (std::string_view(at[0]).find(':') != std::string_view::npos && !parse.resolved(at[0], true))
                    return;
            }
            if (parse.skippedDepth != 0)
                return;
            XmlElement element(*name, attributes, parse.namespaces);
            parse.reader.start(element);
            if (element.skipped())
                parse.skippedDepth = parse.depth;
        },
        [](void* data, const char* qualified) {
            Parse& parse = *static_cast<Parse*>(data);
            const int depth = parse.depth--;
            if (parse.skippedDepth == 0)
                parse.reader.end(*parse.resolved(qualified, false));
            else if (parse.skippedDepth == depth)
                parse.skippedDepth = 0;
            parse.namespaces.leave(depth);
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const char* text, int length) {
        Parse& parse = *static_cast<Parse*>(data);
        if (parse.skippedDepth == 0)
            parse.reader.characters(std::string_view(text, std::size_t(length)));
    });
    const auto notWellFormed = [&] {
        const QString reason = XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED
            ? QStringLiteral("the prefix %1 is not declared").arg(QString::fromStdString(parse.unboundPrefix))
            : QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())));
        return QStringLiteral("The document is damaged: its part %1 is not well-formed XML (%2 at line %3).")
            .arg(part, reason, QString::number(XML_GetCurrentLineNumber(parser.get())));
    };
    const QString unpacked = zip.readEntry(part, [&](QByteArrayView block) {
        return XML_Parse(parser.get(), block.data(), int(block.size()), XML_FALSE) == XML_STATUS_OK ? QString()
                                                                                                    : notWellFormed();
    });
    if (!unpacked.isEmpty())
        return unpacked;
    if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK)
        return notWellFormed();
    return {};
}

// Office Open XML ------------------------------------------------------------------------------

constexpr std::string_view wordNamespace("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
constexpr std::string_view relationshipNamespace("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
constexpr std::string_view compatibilityNamespace("http://schemas.openxmlformats.org/markup-compatibility/2006");

// The relationships of a part (word/_rels/document.xml.rels): identifier to target. What a
// damaged list holds before the damage is kept.
class Relationships
{
public:
    QHash<QString, QString> targets;

    void start(const XmlElement& element)
    {
        if (element.name == "Relationship")
            targets.insert(element.attributeText({}, "Id"), element.attributeText({}, "Target"));
    }
    void end(const XmlName&) {}
    void characters(std::string_view) {}
};

QHash<QString, QString> relationships(ZipArchive& zip, const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString name =
        part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    Relationships relationships;
    if (zip.contains(name))
        readXmlPart(relationships, zip, name);
    return std::move(relationships.targets);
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

    QString read(ZipArchive& zip, const QString& part)
    {
        text_.setStory(story_);
        return readXmlPart(*this, zip, part);
    }

    void characters(std::string_view chars)
    {
        if (inText_)
            text_.appendUtf8(chars);
        else if (inInstruction_ && !fields_.empty())
            fields_.back().instruction += QString::fromUtf8(chars.data(), qsizetype(chars.size()));
    }

    void start(XmlElement& element)
    {
        const std::string_view name = element.name;
        if (element.ns == compatibilityNamespace) {
            // Of alternative content, the first choice is read; the fallback repeats it.
            if (name == "Fallback")
                element.skip();
            return;
        }
        if (element.ns != wordNamespace)
            return;
        const auto relationship = [&] { return element.attributeText(relationshipNamespace, "id"); };
        if (name == "t") {
            inText_ = true;
        } else if (name == "instrText") {
            inInstruction_ = true;
        } else if (name == "tab" && inRun_) {
            text_.append(u'\t');
        } else if (name == "br" || name == "cr") {
            text_.append(u'\n');
        } else if (name == "noBreakHyphen") {
            text_.append(QChar(0x2011));
        } else if (name == "r") {
            inRun_ = true;
        } else if (name == "footnote" || name == "endnote") {
            // The separators and continuation notices are not notes.
            const std::string_view type = element.attribute(wordNamespace, "type");
            if (!type.empty() && type != "normal")
                element.skip();
        } else if (name == "txbxContent") {
            storyStack_.push_back(text_.story());
            text_.setStory(textBoxes);
        } else if (name == "del" || name == "moveFrom") {
            element.skip();
        } else if (name == "hyperlink") {
            OpenLink link;
            link.url = links_.value(relationship());
            link.start = text_.position();
            link.inResult = true;
            fields_.push_back(link);
        } else if (name == "fldSimple") {
            OpenLink link;
            link.url = hyperlinkFieldTarget(element.attributeText(wordNamespace, "instr"));
            link.start = text_.position();
            link.inResult = true;
            fields_.push_back(link);
        } else if (name == "fldChar") {
            const std::string_view type = element.attribute(wordNamespace, "fldCharType");
            if (type == "begin") {
                OpenLink field;
                field.isComplexField = true;
                fields_.push_back(field);
            } else if (type == "separate") {
                if (!fields_.empty() && fields_.back().isComplexField && !fields_.back().inResult) {
                    fields_.back().inResult = true;
                    fields_.back().url = hyperlinkFieldTarget(fields_.back().instruction);
                    fields_.back().start = text_.position();
                }
            } else if (type == "end") {
                if (!fields_.empty() && fields_.back().isComplexField)
                    endLink();
            }
        } else if (name == "headerReference" || name == "footerReference") {
            headerIds.append(relationship());
        }
    }

    void end(const XmlName& element)
    {
        if (element.ns != wordNamespace)
            return;
        const std::string_view name = element.name;
        if (name == "t") {
            inText_ = false;
        } else if (name == "instrText") {
            inInstruction_ = false;
        } else if (name == "r") {
            inRun_ = false;
        } else if (name == "p") {
            text_.paragraphEnd();
        } else if (name == "tc") {
            text_.cellEnd();
        } else if (name == "tr") {
            text_.rowEnd();
        } else if (name == "txbxContent") {
            if (!storyStack_.empty()) {
                text_.setStory(storyStack_.back());
                storyStack_.pop_back();
            }
        } else if ((name == "hyperlink" || name == "fldSimple") && !fields_.empty() && !fields_.back().isComplexField) {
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

constexpr std::string_view odfText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr std::string_view odfTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr std::string_view odfDrawing("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
constexpr std::string_view odfStyle("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
constexpr std::string_view odfOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr std::string_view xlink("http://www.w3.org/1999/xlink");

class OdtPart
{
public:
    // In styles.xml only the headers and footers of the page styles hold text.
    OdtPart(StoryText& text, bool pageStyles) : text_(text), pageStyles_(pageStyles) {}

    QString read(ZipArchive& zip, const QString& part) { return readXmlPart(*this, zip, part); }

    // White space in paragraphs collapses to one space; <text:s/> and <text:tab/> are kept. The
    // white space of XML is ASCII: the runs between are appended as they are.
    void characters(std::string_view chars)
    {
        if (depthInText_ == 0)
            return;
        const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        for (auto at = chars.begin(); at != chars.end();) {
            if (isSpace(*at)) {
                if (!lastWasSpace_)
                    text_.append(u' ');
                lastWasSpace_ = true;
                ++at;
            } else {
                const auto runEnd = std::find_if(at, chars.end(), isSpace);
                text_.appendUtf8(std::string_view(at, runEnd));
                lastWasSpace_ = false;
                at = runEnd;
            }
        }
    }

    void start(XmlElement& element)
    {
        const std::string_view name = element.name;
        const std::string_view ns = element.ns;
        if (pageStyles_ && depthInText_ == 0) {
            static constexpr std::array<std::string_view, 6> pageParts = {"header", "header-left", "header-first",
                                                                          "footer", "footer-left", "footer-first"};
            if (ns == odfStyle && std::ranges::find(pageParts, name) != pageParts.end()) {
                text_.setStory(headers);
                depthInText_ = 1;
            }
            return;
        }
        if (ns == odfOffice && name == "text" && !pageStyles_) {
            text_.setStory(body);
            depthInText_ = 1;
            return;
        }
        if (depthInText_ == 0)
            return;
        ++depthInText_;
        if (ns == odfText) {
            if (name == "p" || name == "h") {
                lastWasSpace_ = true;
            } else if (name == "s") {
                const int count = element.attributeText(odfText, "c").toInt();
                text_.append(QString(std::clamp(count, 1, 1000), u' '));
                lastWasSpace_ = false;
            } else if (name == "tab") {
                text_.append(u'\t');
            } else if (name == "line-break") {
                text_.append(u'\n');
                lastWasSpace_ = true;
            } else if (name == "a") {
                links_.push_back({element.attributeText(xlink, "href"), text_.position()});
            } else if (name == "note") {
                storyStack_.push_back(text_.story());
                text_.setStory(element.attribute(odfText, "note-class") == "endnote" ? endnotes : footnotes);
            } else if (name == "note-citation" || name == "tracked-changes" || name == "sequence-decls" ||
                       name == "index-title-template" || name == "index-entry-template") {
                skipElement(element);
            }
        } else if (ns == odfOffice && name == "annotation") {
            skipElement(element);
        } else if (ns == odfDrawing && name == "text-box") {
            storyStack_.push_back(text_.story());
            text_.setStory(textBoxes);
        }
    }

    void end(const XmlName& element)
    {
        if (depthInText_ == 0)
            return;
        --depthInText_;
        const std::string_view name = element.name;
        const std::string_view ns = element.ns;
        if (ns == odfText) {
            if (name == "p" || name == "h") {
                text_.paragraphEnd();
            } else if (name == "a" && !links_.empty()) {
                text_.linkEnd(links_.back().second, links_.back().first);
                links_.pop_back();
            } else if (name == "note") {
                popStory();
            }
        } else if (ns == odfTable) {
            if (name == "table-cell" || name == "covered-table-cell")
                text_.cellEnd();
            else if (name == "table-row")
                text_.rowEnd();
        } else if (ns == odfDrawing && name == "text-box") {
            popStory();
        }
    }

private:
    // The element's end is not handed over: its depth is taken back here.
    void skipElement(XmlElement& element)
    {
        element.skip();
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
    DocxPart body(text, platform::body, links);
    error = body.read(zip, main);
    if (!error.isEmpty())
        return DocumentText::refused(error);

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
        error = DocxPart(text, story, relationships(zip, part)).read(zip, part);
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
        error = OdtPart(text, pageStyles).read(zip, part);
        if (!error.isEmpty())
            return DocumentText::refused(error);
    }
    return {text.finished(), QString()};
}

} // namespace platform
