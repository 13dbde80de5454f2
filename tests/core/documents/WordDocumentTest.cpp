// Word 97-2003 reading: a document written by LibreOffice, documents built piece by piece for the
// text rules (8-bit and UTF-16 pieces, marks, fields), and refusal of old, encrypted and damaged
// files.
#include "core/documents/WordDocument.h"

#include "bench/documents/DocumentWriter.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using docwriter::Piece;
using platform::readWordDocument;

namespace {

// The offset of the Word document's file information block within the whole file.
qsizetype fibOffset(const QByteArray& file)
{
    // The block starts with the bytes EC A5, the little-endian form of 0xA5EC, and the first match
    // in the file is taken as its start. Offsets added to this result count from that byte, not
    // from the start of the file.
    const qsizetype at = file.indexOf("\xEC\xA5");
    EXPECT_GE(at, 0);
    return at;
}

// Builds a file from the pieces and reads it back, so the table-driven tests compare text only.
// The error check is an EXPECT because gtest's ASSERT macros need a function returning void; the
// caller's SCOPED_TRACE names the failing case.
QString readPieces(const std::vector<Piece>& pieces)
{
    const platform::DocumentText result = readWordDocument(docwriter::wordFile(pieces));
    EXPECT_EQ(result.error, QString());
    return result.text;
}

} // namespace

TEST(WordDocument, ReadsLibreOfficeDocument)
{
    const platform::DocumentText result = readWordDocument(documentFixture("sample.doc"));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, sampleText);
}

TEST(WordDocument, ReadsNotesHeadersAndTextBoxesAfterTheMainText)
{
    const platform::DocumentText result = readWordDocument(documentFixture("notes.doc"));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, notesText);
}

TEST(WordDocument, ReadsEightBitAndUtf16Pieces)
{
    // Eight-bit bytes map through Windows-1252: 0x80 gives U+20AC, 0x93 and 0x94 the curly quotes,
    // while the undefined 0x81 and 0x8D keep their values as U+0081 and U+008D. Compound files
    // normally keep streams under 4096 bytes in small sectors, so 6000 one-byte characters pass
    // that limit.
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        QString text;
    } cases[] = {
        {"Word's Windows-1252, with the undefined bytes kept",
         {Piece::eightBit("\x80 \x93quoted\x94 caf\xe9 \x81\x8d")},
         QStringLiteral(u"€ “quoted” café \u0081\u008D")},
        {"pieces of both kinds in order",
         {Piece::eightBit("Hello "), Piece::wide(QStringLiteral(u"東京 😀")), Piece::eightBit(" end")},
         QStringLiteral(u"Hello 東京 😀 end")},
        {"a text long enough for regular sectors", {Piece::eightBit(QByteArray(6000, 'a'))}, QString(6000, u'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readPieces(c.pieces), c.text);
    }
}

TEST(WordDocument, TurnsMarksIntoPlainText)
{
    const struct {
        const char* what;
        // In a field, U+0013 opens, U+0014 separates the instructions from the result and U+0015
        // closes. Fields nest, so the marks must be matched by depth: in the IF case the inner
        // PAGE result "1" stays hidden because it lies in the outer field's instructions.
        QString stored;
        // A mailto address is added in angle brackets only where the shown text differs from it,
        // and without its "?subject=Hi" part. Close and separator marks with no open field vanish,
        // while an opening mark that is never closed hides the rest, so " y" is lost.
        QString text;
    } cases[] = {
        {"paragraph, line, page and column breaks", QStringLiteral(u"a\rb\u000Bc\u000Cd\u000Ee\r"),
         QStringLiteral(u"a\nb\nc\nd\ne\n")},
        {"cell marks without row properties", QStringLiteral(u"x\u0007y\u0007\u0007"), QStringLiteral(u"x\ty\t\t")},
        {"tabs, hyphens", QStringLiteral(u"a\tb\u001Ec\u001Fd"), QStringLiteral(u"a\tb\u2011cd")},
        {"pictures, objects and note marks dropped", QStringLiteral(u"a\u0001b\u0008c\u0002d\u0005e"),
         QStringLiteral(u"abcde")},
        {"a field shows its result",
         QStringLiteral(u"mail \u0013 HYPERLINK \"mailto:x@y.example\" \u0014x@y.example\u0015 now"),
         QStringLiteral(u"mail x@y.example now")},
        {"a mailto: link's address follows its text",
         QStringLiteral(u"\u0013 HYPERLINK \"mailto:sales@y.example?subject=Hi\" \u0014Contact us\u0015 or "
                        u"\u0013HYPERLINK mailto:a@y.example\u0014write\u0015\r"),
         QStringLiteral(u"Contact us <sales@y.example> or write <a@y.example>\n")},
        {"a field in another's instructions is hidden with them",
         QStringLiteral(u"\u0013 IF \u0013 PAGE \u00141\u0015 = 1 \"yes\" \u0014yes\u0015!"), QStringLiteral(u"yes!")},
        {"a field in another's result is shown",
         QStringLiteral(u"\u0013 HYPERLINK u \u0014see \u0013 PAGE \u00142\u0015\u0015."), QStringLiteral(u"see 2.")},
        {"a field without a result shows nothing", QStringLiteral(u"\u0013 TOC \\o \u0015after"),
         QStringLiteral(u"after")},
        {"stray field marks", QStringLiteral(u"\u0015\u0014x\u0013 y"), QStringLiteral(u"x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readPieces({Piece::wide(c.stored)}), c.text);
    }
}

TEST(WordDocument, ReadsEitherTableStream)
{
    docwriter::WordOptions options;
    // A flag in the file information block chooses between the streams 0Table and 1Table. This
    // file uses 0Table; sample.doc uses the other one.
    options.tableOne = false;
    const platform::DocumentText result = readWordDocument(docwriter::wordFile({Piece::eightBit("zero")}, options));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, QStringLiteral("zero"));
}

TEST(WordDocument, ReadsLargeDocument)
{
    // Over 7 MB, so the container lists allocation sectors beyond its header.
    QByteArray line = "Jane Roe <jane.roe@example.com>, caf\xe9 \x93quoted\x94\r";
    QByteArray text;
    // With 512-byte sectors, the header's 109 allocation entries cover 109 * 128 * 512 = 7,143,424
    // bytes, which this size exceeds. Whole lines are appended, so the text ends with a complete
    // line, as the last check needs.
    while (text.size() < 7600000)
        text.append(line);
    const platform::DocumentText result = readWordDocument(docwriter::wordFile({Piece::eightBit(text)}));
    ASSERT_EQ(result.error, QString());
    // The lengths agree because each stored byte becomes one UTF-16 unit: the accented letter and
    // quotes lie in the BMP, and each \r becomes a single \n.
    EXPECT_EQ(result.text.size(), text.size());
    EXPECT_TRUE(result.text.endsWith(QStringLiteral(u"café “quoted”\n")));
}

TEST(WordDocument, RefusesWhatItCannotRead)
{
    const QByteArray sample = documentFixture("sample.doc");
    // Each damaged copy below changes one field of a readable document, so the refusal can be
    // traced to that field.
    const qsizetype fib = fibOffset(sample);
    QByteArray encrypted = sample;
    // Byte 0x0B is the high half of the flags word at 0x0A; its lowest bit marks the document as
    // encrypted.
    encrypted[fib + 0x0B] = char(encrypted[fib + 0x0B] | 0x01);
    QByteArray word95 = sample;
    // The format version sits at offset 2. Word 97 writes 0x00C1, so 0x0065 counts as older.
    qToLittleEndian<quint16>(0x0065, word95.data() + fib + 2);
    QByteArray otherTable = sample;
    // XOR flips the table stream choice whichever way it was set, so the flags name a stream the
    // file lacks.
    otherTable[fib + 0x0B] = char(otherTable[fib + 0x0B] ^ 0x02);
    QByteArray noPieces = sample;
    // Offset and length pairs of 8 bytes each start at 0x9A. Pair 33 locates the piece table, and
    // the extra 4 reaches its length, which becomes zero.
    qToLittleEndian<quint32>(0, noPieces.data() + fib + 0x9A + 8 * 33 + 4);
    QByteArray textBeyondPieces = sample;
    // This is the main text's character count, raised far above what the pieces supply.
    qToLittleEndian<quint32>(1000000, textBeyondPieces.data() + fib + 0x40 + 12);
    QByteArray badIdent = sample;
    badIdent[fib] = 0;
    QByteArray notCompound = sample;
    notCompound[0] = 'X';

    docwriter::WordOptions old;
    old.nFib = 0x0068;
    docwriter::WordOptions locked;
    locked.encrypted = true;
    const QByteArray emptyFile = docwriter::compoundFile({{QStringLiteral("Contents"), QByteArray(10, 'x')}});
    // Password-protected newer documents are compound files with these two streams, so they must
    // be reported as encrypted rather than as holding no Word document.
    const QByteArray encryptedPackage =
        docwriter::compoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(10, 'x')},
                                 {QStringLiteral("EncryptedPackage"), QByteArray(10, 'x')}});

    const struct {
        const char* what;
        QByteArray bytes;
        // Matched as a part of the error message, so the words around it may change freely.
        const char* reason;
    } cases[] = {
        {"plain text", "Dear Sir", "not a Word 97-2003 document"},
        {"not a compound file any more", notCompound, "not a Word 97-2003 document"},
        {"a newer zipped document", "PK\x03\x04 rest of a zip", "zip archive"},
        {"Word 95 (from LibreOffice's file)", word95, "Word 95 or older"},
        {"Word 95 (built)", docwriter::wordFile({Piece::eightBit("x")}, old), "Word 95 or older"},
        {"encrypted (from LibreOffice's file)", encrypted, "encrypted"},
        {"encrypted (built)", docwriter::wordFile({Piece::eightBit("x")}, locked), "encrypted"},
        {"an encrypted newer document", encryptedPackage, "encrypted"},
        {"a compound file of something else", emptyFile, "holds no Word document"},
        {"the table stream named by the flags is missing", otherTable, "no stream \"0Table\""},
        {"no piece table", noPieces, "piece table is not valid"},
        {"main text longer than the pieces", textBeyondPieces, "text is incomplete"},
        {"damaged file information block", badIdent, "file information block is not valid"},
        {"truncated to its header", sample.left(512), "damaged or truncated"},
        {"truncated to a quarter", sample.left(sample.size() / 4), "damaged or truncated"},
        {"truncated to a half", sample.left(sample.size() / 2), "damaged or truncated"},
        {"truncated in its last sector", sample.left(sample.size() - 100), "damaged or truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DocumentText result = readWordDocument(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << qPrintable(result.error);
        // A refusal must not hand back partial text, even where damage comes late in the file.
        EXPECT_EQ(result.text, QString());
    }
}

TEST(WordDocument, RefusesPiecesOutsideTheDocument)
{
    // A piece whose stored offset points past the end of the WordDocument stream.
    QByteArray file = docwriter::wordFile({Piece::eightBit("short")});
    // The pattern is two bytes of flags, then the little-endian offset 0x40000800. Bit 30 marks an
    // eight-bit piece, whose offset is stored doubled: 0x800 stands for byte 1024.
    const qsizetype descriptor = file.indexOf(QByteArray::fromHex("0000"
                                                                  "00080040")); // fc 1024*2, compressed
    // Must stop the test here, since the write below depends on a found position.
    ASSERT_GE(descriptor, 0);
    // Skips the two flag bytes and keeps bit 30, so only the position changes: 0x00100000 halved
    // is byte 524,288, far past this short stream.
    qToLittleEndian<quint32>(0x40000000 | 0x00100000, file.data() + descriptor + 2);
    const platform::DocumentText result = readWordDocument(file);
    EXPECT_TRUE(result.error.contains(QLatin1String("lies outside the document"))) << qPrintable(result.error);
}
