// PDF reading through poppler: documents written by LibreOffice, their mailto: link annotations and
// hyphens at line ends, a password-protected one, and damaged files read or refused without a crash.
#include "documents/PdfDocument.h"

#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using platform::readPdf;

TEST(PdfDocument, ReadsEveryPageInReadingOrder)
{
    const platform::DocumentText sample = readPdf(documentFixture("sample.pdf"));
    EXPECT_EQ(sample.error, QString());
    // Table cells come out as the page shows them, side by side.
    EXPECT_EQ(sample.text, QString(sampleText).replace(u'\t', u' '));
    // The address of a mailto: link annotation follows the words in its rectangle.
    const platform::DocumentText links = readPdf(documentFixture("links.pdf"));
    EXPECT_EQ(links.error, QString());
    EXPECT_EQ(links.text, linksText);
}

// Lines that end after a hyphen, written by LibreOffice: the hyphen stays inside an address, also
// where the at sign is on the other line or two line ends break one address, and goes elsewhere.
TEST(PdfDocument, KeepsTheHyphenAtALineEndInsideAnAddress)
{
    const platform::DocumentText hyphens = readPdf(documentFixture("hyphens.pdf"));
    EXPECT_EQ(hyphens.error, QString());
    EXPECT_EQ(hyphens.text,
              "Mail to the desk at g-h480@uni.example.org\n"
              "today.\n"
              "Or ask the very wellknown self-service desk,\n"
              "which is state-of-the-art.\n"
              "Also anna-lena.berg@x-y.example.org please.\n"
              "Then write to anna-lena.berg@x-y.example.org too.\n"
              "North: write kim@north-east.example.org now.\n");
}

TEST(PdfDocument, RefusesOrRepairsDamagedFiles)
{
    const QByteArray pdf = documentFixture("sample.pdf");
    // Every cross-reference offset wrong: poppler rebuilds the table by scanning the file.
    QByteArray brokenXref = pdf;
    const qsizetype xref = brokenXref.lastIndexOf("\nxref");
    ASSERT_GT(xref, 0);
    for (qsizetype at = brokenXref.indexOf(" 00000 n", xref); at > 0; at = brokenXref.indexOf(" 00000 n", at + 1))
        brokenXref.replace(at - 10, 10, "0000000001");
    const qsizetype startxref = brokenXref.lastIndexOf("startxref\n");
    brokenXref.replace(startxref + 10, brokenXref.indexOf('\n', startxref + 10) - startxref - 10, "12");
    EXPECT_EQ(addressesOf(readPdf(brokenXref).text), addressesOf(sampleText));

    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"a password needed to open it", documentFixture("password.pdf"), "encrypted"},
        {"not a PDF", "%!PS-Adobe-3.0", "not a PDF"},
        {"only a header", "%PDF-1.7\n", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DocumentText result = readPdf(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(result.error);
    }
    // A file cut short loses its end, not the program.
    for (const qsizetype size : {pdf.size() / 2, pdf.size() - 100})
        (void)readPdf(pdf.left(size));
}
