// Office Open XML and OpenDocument reading: documents written by LibreOffice, mailto: links, and
// refusal of encrypted, damaged and hostile containers without a crash or unbounded memory.
#include "core/documents/OfficeDocument.h"

#include "bench/documents/DocumentWriter.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using platform::DocumentText;
using platform::readDocx;
using platform::readOdt;

namespace {

using Reader = DocumentText (*)(QByteArrayView);

// A zip archive written by Python's zipfile module from (name, text) pairs given as arguments.
QByteArray zipOf(const QStringList& entries)
{
    static const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in zip(sys.argv[2::2], sys.argv[3::2]):
        z.writestr(name, text)
)";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("made.zip"));
    runPython(script, {}, QStringList{path} + entries);
    return readFile(path);
}

} // namespace

TEST(OfficeDocument, ReadsLibreOfficeDocumentsAsTheRtfTheyWereMadeFrom)
{
    const struct {
        const char* name;
        Reader read;
        QString text;
    } cases[] = {
        {"sample.docx", readDocx, sampleText},
        {"notes.docx", readDocx, notesText},
        {"sample.odt", readOdt, sampleText},
        // LibreOffice writes no tab after a note's number in OpenDocument.
        {"notes.odt", readOdt, QString(notesText).remove(u'\t')},
        {"links.docx", readDocx, linksText},
        {"links.odt", readOdt, linksText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentText result = c.read(documentFixture(c.name));
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(OfficeDocument, ReadsFieldsLinksTablesAndAlternativeContentOnce)
{
    const QString w =
        QStringLiteral("<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'"
                       " xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'"
                       " xmlns:mc='http://schemas.openxmlformats.org/markup-compatibility/2006'><w:body>");
    const QString rels = QStringLiteral(
        "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
        "<Relationship Id='rId1' Type='hyperlink' Target='mailto:rel@x.test' TargetMode='External'/></Relationships>");
    const struct {
        const char* what;
        QString body;
        QString text;
    } cases[] = {
        {"a complex HYPERLINK field",
         "<w:p><w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText> HYPERLINK "
         "\"mailto:field@x.test\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType='separate'/>"
         "</w:r><w:r><w:t>Write</w:t></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r></w:p>",
         "Write <field@x.test>\n"},
        {"a simple field and a related link",
         "<w:p><w:fldSimple w:instr='HYPERLINK mailto:simple@x.test'><w:r><w:t>A</w:t>"
         "</w:r></w:fldSimple> <w:hyperlink r:id='rId1'><w:r><w:t>B</w:t></w:r></w:hyperlink></w:p>",
         "A <simple@x.test>B <rel@x.test>\n"},
        {"a table, breaks and deleted text",
         "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p></w:tc>"
         "<w:tc><w:p><w:r><w:t>c</w:t><w:br/><w:t>d</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
         "<w:p><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:r><w:t>kept</w:t></w:r></w:p>",
         "a\tb\tc\nd\nkept\n"},
        {"the fallback of alternative content is not read twice",
         "<w:p><mc:AlternateContent><mc:Choice><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>"
         "</mc:Choice><mc:Fallback><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent></mc:Fallback>"
         "</mc:AlternateContent><w:r><w:t>body</w:t></w:r></w:p>",
         "body\nbox\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentText result = readDocx(
            zipOf({"word/document.xml", w + c.body + "</w:body></w:document>", "word/_rels/document.xml.rels", rels}));
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

// The XML as any writer may write it: references, CDATA, other prefixes and namespaces declared
// anywhere, line ends, text that goes on past the blocks in which the part is unpacked, and
// encodings other than UTF-8.
TEST(OfficeDocument, ReadsTheXmlOfAnyWriter)
{
    const QString wordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    const QString w = QStringLiteral("<w:document xmlns:w='%1'><w:body>").arg(wordNs);
    const QString end = QStringLiteral("</w:body></w:document>");
    const struct {
        const char* what;
        QString xml;
        QString text;
    } cases[] = {
        {"entity and character references",
         w + "<w:p><w:r><w:t>a&amp;b &lt;ref@x.test&gt; &#233;&#x20AC;&#x1F600; &quot;&apos;</w:t></w:r></w:p>" + end,
         u"a&b <ref@x.test> é€\U0001F600 \"'\n"_qs},
        {"CDATA", w + "<w:p><w:r><w:t><![CDATA[<cdata@x.test> & ]]>after</w:t></w:r></w:p>" + end,
         "<cdata@x.test> & after\n"},
        {"an entity of the document's own",
         "<!DOCTYPE w:document [<!ENTITY a 'own@x.test'>]>" + w + "<w:p><w:r><w:t>&a;</w:t></w:r></w:p>" + end,
         "own@x.test\n"},
        {"the default namespace and another prefix",
         QStringLiteral("<document xmlns='%1'><body><p><r><t>one</t></r></p><q:p xmlns:q='%1'><q:r><q:t>two</q:t>"
                        "</q:r></q:p></body></document>")
             .arg(wordNs),
         "one\ntwo\n"},
        {"a prefix bound to another namespace inside",
         w + "<w:p><w:r xmlns:w='urn:other'><w:t>not text</w:t></w:r><w:r><w:t>text</w:t></w:r></w:p>" + end, "text\n"},
        {"line ends", w + "<w:p><w:r><w:t>a\r\nb\rc</w:t></w:r></w:p>" + end, "a\nb\nc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentText result = readDocx(zipOf({"word/document.xml", c.xml}));
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }

    // A part of 3 MB whose characters of two to four bytes fall across the unpacked blocks, and
    // parts in encodings other than UTF-8.
    QTemporaryDir folder;
    runPython(R"(
import sys, zipfile
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
def part(text, encoding):
    return (f"<?xml version='1.0' encoding='{encoding}'?><w:document xmlns:w='{W}'><w:body><w:p><w:r><w:t>{text}"
            "</w:t></w:r></w:p></w:body></w:document>").encode(encoding)
for name, text, encoding in (("long", "é€\U0001F600 " * 100000, "utf-8"), ("utf16", "wide €", "utf-16"),
                             ("cp1252", "caf\u00e9 \u201cquoted\u201d \u20ac", "windows-1252")):
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}.docx", 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('word/document.xml', part(text, encoding))
)",
              {}, {folder.path()});
    const struct {
        const char* name;
        QString text;
    } parts[] = {
        {"long", u"é€\U0001F600 "_qs.repeated(100000) + u'\n'},
        {"utf16", u"wide €\n"_qs},
        {"cp1252", u"café “quoted” €\n"_qs},
    };
    for (const auto& c : parts) {
        SCOPED_TRACE(c.name);
        const DocumentText result =
            readDocx(readFile(folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".docx"))));
        EXPECT_EQ(result.error, QString());
        EXPECT_TRUE(result.text == c.text) << qPrintable(result.text.left(100));
    }
}

TEST(OfficeDocument, RefusesEncryptedDamagedAndHostileFiles)
{
    const QByteArray docx = documentFixture("sample.docx");
    const QByteArray odt = documentFixture("sample.odt");
    // A zip bomb: 300 MB of zeros that packs to some 300 kB.
    QTemporaryDir folder;
    const QString bombPath = folder.filePath(QStringLiteral("bomb.docx"));
    runPython(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<Types/>')
    with z.open('word/document.xml', 'w') as f:
        chunk = b'<' + b'\0' * (1 << 20)
        for _ in range(300):
            f.write(chunk)
)",
              {}, {bombPath});
    QByteArray bomb = readFile(bombPath);
    // The same bomb stating a small size: the limit holds on what is unpacked, not on what is said.
    QByteArray lyingBomb = bomb;
    for (qsizetype at = 0; (at = lyingBomb.indexOf("PK\x01\x02", at)) >= 0; at += 4)
        if (lyingBomb.mid(at + 46, 17) == "word/document.xml")
            qToLittleEndian<quint32>(1000, lyingBomb.data() + at + 24);
    QString billionLaughs = QStringLiteral("<!DOCTYPE w:document [<!ENTITY l0 'laugh@x.test '>");
    for (int level = 1; level < 10; ++level)
        billionLaughs += QStringLiteral("<!ENTITY l%1 '%2'>")
                             .arg(QString::number(level), QStringLiteral("&l%1;").arg(level - 1).repeated(10));
    billionLaughs += QStringLiteral("]><w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/"
                                    "main'><w:body><w:p><w:r><w:t>&l9;</w:t></w:r></w:p></w:body></w:document>");
    const struct {
        const char* what;
        Reader read;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"a Word document saved with a password", readDocx,
         docwriter::compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, 'i')},
                                  {QStringLiteral("EncryptedPackage"), QByteArray(5000, 'e')}}),
         "encrypted"},
        {"an OpenDocument saved with a password", readOdt,
         zipOf({"mimetype", "application/vnd.oasis.opendocument.text", "content.xml", "\x01\x02",
                "META-INF/manifest.xml",
                "<manifest:manifest><manifest:file-entry><manifest:encryption-data/>"
                "</manifest:file-entry></manifest:manifest>"}),
         "encrypted"},
        {"a docx cut in half", readDocx, docx.left(docx.size() / 2), "damaged"},
        {"an odt cut in half", readOdt, odt.left(odt.size() / 2), "damaged"},
        {"a zip bomb", readDocx, bomb, "zip bomb"},
        {"a zip bomb stating a small size", readDocx, lyingBomb, ""},
        {"XML that is not well-formed", readDocx, zipOf({"word/document.xml", "<w:document xmlns:w='urn:w'><w:body>"}),
         "not well-formed"},
        {"a prefix that is not declared", readDocx, zipOf({"word/document.xml", "<w:document><w:body/></w:document>"}),
         "not well-formed"},
        // A billion laughs: ten levels of ten references, a few hundred bytes that expand to 3 GB.
        {"entities that multiply", readDocx, zipOf({"word/document.xml", billionLaughs}), "not well-formed"},
        {"an odt named .docx", readDocx, odt, "not a Word 2007"},
        {"a Word 97-2003 document named .docx", readDocx, documentFixture("sample.doc"), ".doc"},
        {"plain text", readOdt, "hello", "not an OpenDocument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentText result = c.read(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(result.error);
    }
}
