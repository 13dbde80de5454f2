// Reading a file for import by its extension, in any case: every kind, RTF saved with a Word name, and refusals with a reason for other kinds and unreadable files.
#include "core/documents/DocumentReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using platform::readDocument;

TEST(DocumentReader, ReadsEachKindByItsExtensionInAnyCase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"notes.txt", "Zo\xc3\xab writes", QStringLiteral(u"Zoë writes")},
        {"latin.TXT", "Zo\xeb writes", QStringLiteral(u"Zoë writes")},
        {"letter.rtf", documentFixture("sample.rtf"), sampleText},
        {"LETTER.RTF", documentFixture("sample.rtf"), sampleText},
        {"report.doc", documentFixture("sample.doc"), sampleText},
        {"Report.Doc", documentFixture("sample.doc"), sampleText},
        {"saved-as-rtf.doc", documentFixture("sample.rtf"), sampleText},
        {"archive.tar.txt", "last extension counts", QStringLiteral("last extension counts")},
        {"letter.docx", documentFixture("sample.docx"), sampleText},
        {"LETTER.DOCX", documentFixture("sample.docx"), sampleText},
        {"letter.Odt", documentFixture("sample.odt"), sampleText},
        {"links.rtf", documentFixture("links.rtf"), linksText},
        {"links.doc", documentFixture("links.doc"), linksText},
        {"links.HTML", documentFixture("links.html"), linksText},
        {"links.pdf", documentFixture("links.pdf"), linksText},
        {"links.htm", documentFixture("links.html"), linksText},
        {"longer-links.html", documentFixture("longer-links.html"), longerLinksText},
        {"longer-links.docx", documentFixture("longer-links.docx"), longerLinksText},
        {"longer-links.odt", documentFixture("longer-links.odt"), longerLinksText},
        {"longer-links.rtf", documentFixture("longer-links.rtf"), longerLinksText},
        {"longer-links.pdf", documentFixture("longer-links.pdf"), longerLinksText},
        {"letter.PDF", documentFixture("sample.pdf"), QString(sampleText).replace(u'\t', u' ')},
        {"saved.Eml", "From: a@eml.test\n\nhello\n", QStringLiteral("From: a@eml.test\n\nhello\n")},
        {"saved.MBOX", "From x\nFrom: a@eml.test\n\nhello\n", QStringLiteral("From: a@eml.test\n\nhello\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QLatin1String(c.name));
        writeFile(path, c.bytes);
        const platform::DocumentText result = readDocument(path);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(DocumentReader, RefusesOtherKindsAndUnreadableFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"page.php", "sheet.xlsx", "noextension", "sample.rtf.bak"}) {
        writeFile(folder.filePath(QLatin1String(name)), "{\\rtf1 text}");
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.txt")));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"page.php", "can be imported"},
        {"sheet.xlsx", "can be imported"},
        {"noextension", "can be imported"},
        {"sample.rtf.bak", "can be imported"},
        {"missing.doc", "No such file or directory"},
        {"folder.txt", "directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::DocumentText result = readDocument(folder.filePath(QLatin1String(c.name)));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(result.error);
    }
}

TEST(DocumentReader, ReadsBytesByExtension)
{
    EXPECT_EQ(platform::readDocumentBytes("{\\rtf1 a\\par b}", QStringLiteral("RTF")).text, QStringLiteral("a\nb"));
    EXPECT_EQ(platform::readDocumentBytes("{\\rtf1 a}", QStringLiteral("txt")).text, QStringLiteral("{\\rtf1 a}"));
    EXPECT_FALSE(platform::readDocumentBytes("{\\rtf1 a}", QStringLiteral("odt")).ok());
    EXPECT_FALSE(platform::readDocumentBytes("{\\rtf1 a}", QStringLiteral("xlsx")).ok());
}

// The refusal names every kind of the table with its extensions, as the user reads it.
TEST(DocumentReader, RefusalNamesTheKindsRead)
{
    EXPECT_EQ(platform::readDocumentBytes("text", QStringLiteral("xlsx")).error,
              QStringLiteral("Only plain-text (.txt), RTF (.rtf), Word (.doc, .docx), OpenDocument (.odt), web page "
                             "(.html, .htm), PDF (.pdf) and mail (.eml, .mbox) files can be imported."));
    EXPECT_EQ(platform::documentExtensions(),
              QStringList({"txt", "rtf", "doc", "docx", "odt", "html", "htm", "pdf", "eml", "mbox"}));
}
