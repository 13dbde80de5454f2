// Writes RTF, Word 97-2003 and 2007 documents, PDF files and mailboxes of any size without an office
// suite: the benchmark's large inputs, and documents with exactly the structures the reader tests need.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <zip.h>

#include <utility>
#include <vector>

namespace docwriter {

// Overwrites two bytes at a byte offset, low byte first on every host. Nothing is checked or
// grown: the array must already reach at + 2.
inline void put16(QByteArray& out, qsizetype at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}
inline void put32(QByteArray& out, qsizetype at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

// Marks for table entries that are not the number of a following sector. A free sector and a
// missing directory link share one value but occur in different fields.
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;

// A version-3 compound file (512-byte sectors) holding the streams in its root. Streams under
// 4096 bytes go to the mini stream; a file of more than 109 allocation-table sectors lists the
// rest in DIFAT sectors.
inline QByteArray compoundFile(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    constexpr qsizetype sector = 512, mini = 64, cutoff = 4096;
    // Rounds up: 4097 bytes take 9 sectors of 512, and 0 bytes take none.
    auto sectorsFor = [](qsizetype bytes, qsizetype size) { return (bytes + size - 1) / size; };

    // Mini stream and its allocation table.
    QByteArray miniStream;
    std::vector<quint32> miniFat;
    // An empty stream gets no sector of either kind and keeps this end mark as its start.
    std::vector<quint32> starts(streams.size(), endOfChain);
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        if (data.size() >= cutoff || data.isEmpty())
            continue;
        starts[i] = quint32(miniFat.size());
        const qsizetype count = sectorsFor(data.size(), mini);
        // Each entry names the next mini sector, and size() is read before the push. A first
        // stream of 130 bytes takes three mini sectors and gives the entries 1, 2, end.
        for (qsizetype k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? quint32(miniFat.size() + 1) : endOfChain);
        miniStream.append(data);
        // Padding to whole mini sectors keeps the next stream's start at 64 times its mini sector
        // number.
        miniStream.append(QByteArray(count * mini - data.size(), '\0'));
    }

    // Regular sectors in this order: FAT, DIFAT, directory, mini FAT, mini stream, big streams.
    const qsizetype directorySectors = sectorsFor(qsizetype(streams.size() + 1) * 128, sector);
    const qsizetype miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, sector);
    const qsizetype miniStreamSectors = sectorsFor(miniStream.size(), sector);
    qsizetype bigSectors = 0;
    for (const auto& stream : streams)
        if (stream.second.size() >= cutoff)
            bigSectors += sectorsFor(stream.second.size(), sector);
    const qsizetype dataSectors = directorySectors + miniFatSectors + miniStreamSectors + bigSectors;
    // The allocation table must also cover its own sectors and the DIFAT's, so the counts are
    // repeated until they stop changing. With 128 data sectors, one table sector makes 129 in
    // total, which needs two; two make 130, which still fits in two. The counts can only grow from
    // this start, so the loop ends.
    qsizetype fatCount = 1, difatCount = 0;
    for (;;) {
        const qsizetype total = dataSectors + fatCount + difatCount;
        const qsizetype fat = sectorsFor(total, sector / 4);
        // A DIFAT sector has 128 slots, the last of them the link to the next: 237 table sectors
        // leave 128 beyond the header's 109 and need two DIFAT sectors.
        const qsizetype difat = fat > 109 ? sectorsFor(fat - 109, sector / 4 - 1) : 0;
        if (fat == fatCount && difat == difatCount)
            break;
        fatCount = fat;
        difatCount = difat;
    }
    const qsizetype totalSectors = fatCount + difatCount + dataSectors;
    std::vector<quint32> fat(size_t(fatCount * (sector / 4)), freeSector);
    qsizetype next = 0;
    // Hands out consecutive sectors and chains them in the table: three sectors from 5 on give
    // fat[5] = 6, fat[6] = 7, fat[7] = end, and 5 is returned. The order of the calls is therefore
    // the layout of the file, and the counts must add up to dataSectors.
    auto allocate = [&](qsizetype count) -> quint32 {
        if (count == 0)
            return endOfChain;
        const qsizetype first = next;
        for (qsizetype k = 0; k < count; ++k)
            fat[size_t(first + k)] = k + 1 < count ? quint32(first + k + 1) : endOfChain;
        next += count;
        return quint32(first);
    };
    const qsizetype firstFat = next;
    // Sectors of the tables themselves are marked by kind and not chained; readers find them
    // through the header and the DIFAT.
    for (qsizetype k = 0; k < fatCount; ++k)
        fat[size_t(next++)] = fatSector;
    const qsizetype firstDifat = next;
    for (qsizetype k = 0; k < difatCount; ++k)
        fat[size_t(next++)] = difatSector;
    const quint32 directoryStart = allocate(directorySectors);
    const quint32 miniFatStart = allocate(miniFatSectors);
    const quint32 miniStreamStart = allocate(miniStreamSectors);
    for (size_t i = 0; i < streams.size(); ++i)
        if (streams[i].second.size() >= cutoff)
            starts[i] = allocate(sectorsFor(streams[i].second.size(), sector));

    QByteArray out((totalSectors + 1) * sector, '\0');
    // The header fills the first 512 bytes, so sector 0 begins at byte 512.
    auto at = [&](qsizetype sectorNumber) { return (sectorNumber + 1) * sector; };
    // Header.
    out.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(out, 0x18, 0x3E);
    put16(out, 0x1A, 3);
    put16(out, 0x1C, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 = 512 and 2^6 = 64. They must agree with the
    // sizes used for the layout above.
    put16(out, 0x1E, 9);
    put16(out, 0x20, 6);
    put32(out, 0x2C, quint32(fatCount));
    put32(out, 0x30, directoryStart);
    put32(out, 0x38, quint32(cutoff));
    put32(out, 0x3C, miniFatSectors ? miniFatStart : endOfChain);
    put32(out, 0x40, quint32(miniFatSectors));
    put32(out, 0x44, difatCount ? quint32(firstDifat) : endOfChain);
    put32(out, 0x48, quint32(difatCount));
    // The 109 slots run from 0x4C exactly to the end of the 512-byte header; unused ones are
    // marked free.
    for (qsizetype i = 0; i < 109; ++i)
        put32(out, 0x4C + 4 * i, i < fatCount ? quint32(firstFat + i) : freeSector);
    // DIFAT sectors: 127 further allocation-table sectors each, then the next DIFAT sector.
    for (qsizetype d = 0; d < difatCount; ++d) {
        for (qsizetype j = 0; j < sector / 4 - 1; ++j) {
            // Numbering continues after the header's slots: the second DIFAT sector begins with
            // table sector 109 + 127 = 236.
            const qsizetype index = 109 + d * (sector / 4 - 1) + j;
            put32(out, at(firstDifat + d) + 4 * j, index < fatCount ? quint32(firstFat + index) : freeSector);
        }
        put32(out, at(firstDifat + d) + sector - 4, d + 1 < difatCount ? quint32(firstDifat + d + 1) : endOfChain);
    }
    // The table's sectors are consecutive, so it can be written as one array across their borders.
    for (size_t i = 0; i < fat.size(); ++i)
        put32(out, at(firstFat) + qsizetype(4 * i), fat[i]);
    // Directory: the root, then the streams as a chain of right siblings.
    for (qsizetype e = 0; e < directorySectors * (sector / 128); ++e) {
        const qsizetype base = at(directoryStart) + e * 128;
        put32(out, base + 0x44, noStream);
        put32(out, base + 0x48, noStream);
        put32(out, base + 0x4C, noStream);
        // The remaining entries of the last directory sector stay unused, with zero type and no
        // links.
        if (e > qsizetype(streams.size()))
            continue;
        const QString name = e == 0 ? QStringLiteral("Root Entry") : streams[size_t(e - 1)].first;
        // The name field has 64 bytes including a terminating zero, so a stream name may have at
        // most 31 UTF-16 units; a longer one would run into the fields behind it.
        for (qsizetype c = 0; c < name.size(); ++c)
            put16(out, base + 2 * c, name[c].unicode());
        // The length is in bytes and counts the terminator: "1Table" gives 14.
        put16(out, base + 0x40, quint16(2 * (name.size() + 1)));
        out[base + 0x42] = char(e == 0 ? 5 : 2);
        out[base + 0x43] = 1;
        if (e == 0) {
            put32(out, base + 0x4C, streams.empty() ? noStream : 1);
            // The root entry's start and size describe the mini stream, in which the small streams
            // lie.
            put32(out, base + 0x74, miniStream.isEmpty() ? endOfChain : miniStreamStart);
            put32(out, base + 0x78, quint32(miniStream.size()));
        } else {
            put32(out, base + 0x48, e < qsizetype(streams.size()) ? quint32(e + 1) : noStream);
            // For a stream under the cutoff this is a mini sector number, otherwise a regular one.
            // Readers tell them apart by the size in the next field, so the cutoff in the header
            // must match.
            put32(out, base + 0x74, starts[size_t(e - 1)]);
            put32(out, base + 0x78, quint32(streams[size_t(e - 1)].second.size()));
        }
    }
    for (size_t i = 0; i < miniFat.size(); ++i)
        put32(out, at(miniFatStart) + qsizetype(4 * i), miniFat[i]);
    out.replace(at(miniStreamStart), miniStream.size(), miniStream);
    // Each replacement is as long as what it covers, so nothing moves and the rest of a last
    // sector stays zero.
    for (size_t i = 0; i < streams.size(); ++i)
        if (streams[i].second.size() >= cutoff)
            out.replace(at(starts[i]), streams[i].second.size(), streams[i].second);
    return out;
}

// One run of a Word document's text: 8-bit (Windows-1252 bytes, given as they are stored) or
// UTF-16.
struct Piece {
    QByteArray windows1252;
    QString utf16;
    // Decides which of the two texts counts; the factories below set it together with the matching
    // one.
    bool compressed = false;

    static Piece eightBit(const QByteArray& bytes) { return {bytes, QString(), true}; }
    static Piece wide(const QString& text) { return {QByteArray(), text, false}; }
    // Counts characters as Word's positions do, not bytes: "abc" has length 3 in either form but
    // takes 3 or 6 bytes in the file.
    qsizetype length() const { return compressed ? windows1252.size() : utf16.size(); }
};

struct WordOptions {
    quint16 nFib = 0x00C1;
    // Sets only the flag in the header; the text is still written as plain text.
    bool encrypted = false;
    bool tableOne = true; // the table stream is "1Table", else "0Table"
};

// A Word 97-2003 document whose main text is the pieces, in order, with no formatting.
inline QByteArray wordFile(const std::vector<Piece>& pieces, const WordOptions& options = {})
{
    // The file information block (900 bytes) is followed by the text from offset 1024.
    constexpr qsizetype textStart = 1024, pairs = 0x9A;
    QByteArray doc(textStart, '\0');
    put16(doc, 0x00, 0xA5EC);
    put16(doc, 0x02, options.nFib);
    put16(doc, 0x06, 0x0409);
    // The 0x0200 bit tells readers which table stream to open, so it must agree with the stream
    // name given to compoundFile at the end.
    put16(doc, 0x0A, quint16(0x1000 | (options.tableOne ? 0x0200 : 0) | (options.encrypted ? 0x0100 : 0)));
    put16(doc, 0x0C, 0x00BF);
    // These three are counts of the header's arrays: 14 words from 0x22 to 0x3E, 22 double words
    // from 0x40 to 0x98, and 0x5D = 93 pairs of offset and length from 0x9A on.
    put16(doc, 0x20, 14);
    put16(doc, 0x3E, 22);
    put16(doc, 0x98, 0x5D);

    QByteArray cps, descriptors;
    quint32 cp = 0;
    auto appendCp = [&](quint32 value) {
        QByteArray four(4, '\0');
        put32(four, 0, value);
        cps.append(four);
    };
    // There is one position more than there are pieces: lengths 5 and 3 give 0, 5, 8, so each
    // piece lies between two neighbours.
    appendCp(0);
    for (const Piece& piece : pieces) {
        const qsizetype offset = doc.size();
        if (piece.compressed) {
            doc.append(piece.windows1252);
        } else {
            for (QChar c : piece.utf16) {
                QByteArray two(2, '\0');
                put16(two, 0, c.unicode());
                doc.append(two);
            }
        }
        QByteArray descriptor(8, '\0');
        // An 8-bit piece is stored as twice its byte offset with bit 30 set: at 1024 that is
        // 0x40000800. A UTF-16 piece stores the offset as it is.
        put32(descriptor, 2, piece.compressed ? quint32(offset * 2) | 0x40000000 : quint32(offset));
        descriptors.append(descriptor);
        cp += quint32(piece.length());
        appendCp(cp);
    }
    put32(doc, 0x40 + 4 * 3, cp); // ccpText
    QByteArray table;
    // The piece table is a type byte, a 4-byte length, all positions and then all descriptors. Two
    // pieces need 12 + 16 = 28 bytes, 33 with the prefix.
    table.append('\x02');
    QByteArray length(4, '\0');
    put32(length, 0, quint32(cps.size() + descriptors.size()));
    table.append(length).append(cps).append(descriptors);
    // Pair 33 locates the piece table, which begins at offset 0 of the table stream.
    put32(doc, pairs + 8 * 33, 0);
    put32(doc, pairs + 8 * 33 + 4, quint32(table.size()));
    // Taken only now, since the text was appended to the header.
    put32(doc, 0x40, quint32(doc.size())); // cbMac
    return compoundFile({{QStringLiteral("WordDocument"), doc},
                         {options.tableOne ? QStringLiteral("1Table") : QStringLiteral("0Table"), table}});
}

// An RTF document as a word processor writes it: Windows-1252 escapes for Latin-1 letters, \uN
// with a fallback otherwise, paragraphs ended by \par; other control characters are left out.
inline QByteArray rtfFile(const QString& text)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}}\n"
                     "{\\colortbl;\\red0\\green0\\blue0;}\n{\\*\\generator DocumentWriter;}\\uc1\\pard\\f0\\fs24 ";
    out.reserve(text.size() * 11 / 10 + 200);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r')
            out.append("\\par\n");
        else if (u == u'\v')
            out.append("\\line ");
        else if (u == u'\f')
            out.append("\\page ");
        else if (u == u'\t')
            out.append("\\tab ");
        else if (u < 0x20)
            continue;
        else if (u == u'\\' || u == u'{' || u == u'}')
            out.append('\\').append(char(u));
        else if (u < 0x80)
            out.append(char(u));
        else if (u >= 0xA0 && u < 0x100)
            out.append("\\'").append(QByteArray::number(u, 16));
        else
            out.append("\\u").append(QByteArray::number(qint16(u))).append("?");
    }
    out.append("}\n");
    return out;
}

// A Word 2007 document: one paragraph a line, tabs as <w:tab/>, other control characters left
// out; deflated as Word deflates its parts.
inline QByteArray docxFile(const QString& text)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\""
        "http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t xml:space=\"preserve\">";
    xml.reserve(text.size() * 13 / 10 + 200);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A break closes text, run and paragraph and opens new ones, so the markup stays balanced
        // with the start and end written outside the loop. Controls below 0x20, U+FFFE and U+FFFF
        // are dropped because XML 1.0 does not allow them.
        if (u == u'\n' || u == u'\r' || u == u'\f' || u == u'\v')
            xml.append("</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">");
        else if (u == u'\t')
            xml.append("</w:t><w:tab/><w:t xml:space=\"preserve\">");
        else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            continue;
        else if (u == u'&')
            xml.append("&amp;");
        else if (u == u'<')
            xml.append("&lt;");
        else
            xml.append(QStringView(&c, 1).toUtf8());
    }
    xml.append("</w:t></w:r></w:p></w:body></w:document>");
    static const char types[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas."
                                "openxmlformats.org/package/2006/content-types\"/>";
    zip_error_t error;
    zip_error_init(&error);
    // A growing buffer in memory takes the place of a file on disk.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // The archive takes over one reference and gives it up on closing; this second one keeps the
    // finished bytes readable afterwards.
    zip_source_keep(target);
    const std::pair<const char*, const QByteArray*> entries[] = {{"word/document.xml", &xml}};
    // libzip does not copy or free these buffers and reads them only in zip_close, so types and
    // xml must live until then.
    zip_file_add(archive, "[Content_Types].xml", zip_source_buffer(archive, types, sizeof types - 1, 0), 0);
    for (const auto& [name, bytes] : entries)
        zip_file_add(archive, name, zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0), 0);
    zip_close(archive);
    QByteArray out;
    zip_stat_t info;
    // If the finished archive cannot be examined or opened, the result stays empty.
    if (zip_source_stat(target, &info) == 0 && zip_source_open(target) == 0) {
        out.resize(qsizetype(info.size));
        zip_source_read(target, out.data(), info.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// A PDF of the text in Helvetica, 60 lines of at most 90 characters a page, uncompressed; what
// WinAnsiEncoding cannot hold becomes a question mark.
inline QByteArray pdfFile(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\r\f\v]")))) {
        // The test for 0 keeps an empty line as one line of output. A line of 200 characters gives
        // parts of 90, 90 and 20.
        for (qsizetype at = 0; at < line.size() || at == 0; at += 90)
            lines.append(line.mid(at, 90));
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    // An object's number is its place in the order of calls, so the calls must follow the
    // numbering that the references written into the bodies assume.
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out.append(QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n");
    };
    // Rounds up, so 61 lines take two pages; even an empty text has one line and so one page.
    const qsizetype pages = (lines.size() + 59) / 60;
    // 1: catalog, 2: page tree, 3: font, then a page and its content for each page.
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Pages and contents alternate from object 4 on: the second page is object 6 and its content
    // 7.
    for (qsizetype p = 0; p < pages; ++p)
        kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    object("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (qsizetype p = 0; p < pages; ++p) {
        object(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
            QByteArray::number(5 + 2 * p) + " 0 R >>");
        QByteArray content = "BT /F1 10 Tf 12 TL 40 760 Td\n";
        for (qsizetype l = 60 * p; l < std::min(lines.size(), 60 * (p + 1)); ++l) {
            content += '(';
            for (QChar c : lines[l]) {
                // Parentheses and backslashes would end or alter the string and are escaped.
                // Latin-1 characters from 0xA0 on become octal escapes, which always have three
                // digits (240 to 377), so a digit that follows is not drawn in.
                const char16_t u = c.unicode();
                if (u == u'(' || u == u')' || u == u'\\')
                    content.append('\\').append(char(u));
                else if (u >= 0x20 && u < 0x7F)
                    content.append(char(u));
                else if (u >= 0xA0 && u < 0x100)
                    content.append('\\').append(QByteArray::number(u, 8));
                else
                    content.append(u == u'\t' ? ' ' : '?');
            }
            content += ") Tj T*\n";
        }
        content += "ET";
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    // Noted before the table is appended, because startxref must point at its first byte.
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, as readers compute its place from the object number.
    // The first object follows the 9-byte first line and gets 0000000009.
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A mailbox of plain-text messages of about 4 kB each, cut from the text at line ends, with
// "From " lines in their bodies quoted.
inline QByteArray mboxFile(const QString& text)
{
    const QByteArray body = text.toUtf8();
    QByteArray out;
    out.reserve(body.size() * 11 / 10);
    qsizetype at = 0;
    for (int n = 0; at < body.size(); ++n) {
        // Looks for the first line end at least 4000 bytes on and cuts behind it, so neither a
        // line nor a UTF-8 sequence is split. Without one, the rest becomes the last message.
        qsizetype end = body.indexOf('\n', at + 4000);
        end = end < 0 ? body.size() : end + 1;
        out += "From sender@bench.test Mon Jan  1 00:00:00 2024\nFrom: Sender " + QByteArray::number(n) + " <sender" +
            QByteArray::number(n) + "@bench.test>\nTo: list@bench.test\nSubject: Part " + QByteArray::number(n) +
            "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
            "Content-Transfer-Encoding: 8bit\n\n";
        QByteArray chunk = body.mid(at, end - at);
        chunk.replace("\nFrom ", "\n>From ");
        // The replacement above needs a newline in front, so a "From " at the very start of the
        // chunk is quoted separately.
        if (chunk.startsWith("From "))
            chunk.prepend('>');
        out += chunk;
        // The body must end its last line before the blank line that separates it from the next
        // message's "From " line.
        if (!out.endsWith('\n'))
            out += '\n';
        out += '\n';
        at = end;
    }
    return out;
}

} // namespace docwriter
