// PDF reading through poppler: documents written by LibreOffice, their mailto: link annotations and
// hyphens at line ends, a password-protected one, and damaged files read or refused without a crash.
#include "core/documents/PdfDocument.h"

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

namespace {

// A one-page PDF whose page content is `content`, deflated, with Helvetica as its font F1.
QByteArray deflatedPdf(const QByteArray& content)
{
    const QByteArray stream = qCompress(content, 9).mid(4); // the zlib stream, without Qt's length
    const QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream +
            "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype start = pdf.size();
    return pdf + xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        QByteArray::number(start) + "\n%%EOF\n";
}

} // namespace

// A deflate bomb (a few dozen KB inflating to 40 MB of page content, which poppler would take
// seconds to lay out) is refused; a page whose content inflates within the bound is read.
TEST(PdfDocument, RefusesContentThatInflatesFarBeyondTheFile)
{
    const QByteArray text = "BT /F1 12 Tf 72 700 Td (ann@ab.test) Tj ET\n";
    const QByteArray bomb = deflatedPdf(text + QByteArray("q Q\n").repeated(10 << 20));
    ASSERT_LT(bomb.size(), 100 << 10);
    const platform::DocumentText refused = readPdf(bomb);
    EXPECT_EQ(refused.text, QString());
    EXPECT_TRUE(refused.error.contains(QLatin1String("expands"))) << qPrintable(refused.error);

    const platform::DocumentText read = readPdf(deflatedPdf(text + QByteArray("q Q\n").repeated(1 << 18)));
    EXPECT_EQ(read.error, QString());
    EXPECT_EQ(read.text, "ann@ab.test\n");
}
