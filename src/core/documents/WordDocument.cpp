// Word 97-2003 reader: the file information block, the piece table of the table stream (which
// places each run of text in the WordDocument stream, 8-bit or UTF-16) and, to tell row ends from
// cell ends, the table-row marks of the paragraph properties. The main text comes first, then the
// footnotes, headers and footers, endnotes and text boxes, in the order Word stores them.
#include "core/documents/WordDocument.h"

#include "core/documents/CompoundFile.h"
#include "core/documents/LittleEndian.h"
#include "core/formats/MailtoLink.h"
#include "core/formats/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr quint16 word97Ident = 0xA5EC;
constexpr quint16 firstWord97Fib = 0x00C1;
constexpr quint16 encryptedFlag = 0x0100;
constexpr quint16 tableOneFlag = 0x0200;
constexpr int clxPair = 33;  // fcClx/lcbClx in the FIB's offset-and-length pairs
constexpr int papxPair = 13; // fcPlcfBtePapx/lcbPlcfBtePapx
constexpr qint64 pageSize = 512;
constexpr quint16 sprmPFTtp = 0x2417;
constexpr quint16 sprmPFInnerTtp = 0x244C;
constexpr quint16 sprmTDefTable = 0xD608;
constexpr quint16 sprmPChgTabs = 0xC615;

QString damaged(const QString& what)
{
    return QStringLiteral("The Word document is damaged or truncated: %1.").arg(what);
}

// The character counts of the stories, in the order their characters follow one another.
enum Story { mainText, footnotes, headers, macros, comments, endnotes, textBoxes, headerTextBoxes, storyCount };

struct Fib {
    quint32 ccp[storyCount] = {};
    bool tableOne = false;
    quint32 fcClx = 0, lcbClx = 0;
    quint32 fcPapx = 0, lcbPapx = 0;
};

std::optional<Fib> readFib(QByteArrayView doc, QString* error)
{
    if (!fits(doc, 0, 34)) {
        *error = damaged(QStringLiteral("its file information block is incomplete"));
        return std::nullopt;
    }
    const quint16 ident = le16(doc, 0);
    const quint16 nFib = le16(doc, 2);
    const quint16 flags = le16(doc, 0x0A);
    if (nFib < firstWord97Fib) {
        *error = QStringLiteral("The document is in the format of Word 95 or older, which cannot be "
                                "read; save it in Word 97-2003 format or as RTF.");
        return std::nullopt;
    }
    if (ident != word97Ident) {
        *error = damaged(QStringLiteral("its file information block is not valid"));
        return std::nullopt;
    }
    if (flags & encryptedFlag) {
        *error = QStringLiteral("The Word document is encrypted (protected by a password) and "
                                "cannot be read.");
        return std::nullopt;
    }
    // Three arrays of counted length follow the fixed part: 16-bit values, 32-bit values (the
    // fourth is the length of the main text), and offset-and-length pairs into the table stream.
    Fib fib;
    fib.tableOne = flags & tableOneFlag;
    qint64 pos = 32;
    pos += 2 + 2 * qint64(le16(doc, pos));
    if (!fits(doc, pos, 2) || le16(doc, pos) < 4 || !fits(doc, pos + 2, 4 * qint64(le16(doc, pos)))) {
        *error = damaged(QStringLiteral("its file information block is incomplete"));
        return std::nullopt;
    }
    // ccpText is the fourth value, the other stories' counts follow it; an older, shorter array
    // has only the main text.
    const int counts = std::min<int>(le16(doc, pos) - 3, storyCount);
    for (int story = 0; story < counts; ++story)
        fib.ccp[story] = le32(doc, pos + 2 + 12 + 4 * story);
    pos += 2 + 4 * qint64(le16(doc, pos));
    if (!fits(doc, pos, 2) || le16(doc, pos) <= clxPair || !fits(doc, pos + 2, 8 * qint64(le16(doc, pos)))) {
        *error = damaged(QStringLiteral("its file information block is incomplete"));
        return std::nullopt;
    }
    const qint64 pairs = pos + 2;
    fib.fcClx = le32(doc, pairs + 8 * clxPair);
    fib.lcbClx = le32(doc, pairs + 8 * clxPair + 4);
    fib.fcPapx = le32(doc, pairs + 8 * papxPair);
    fib.lcbPapx = le32(doc, pairs + 8 * papxPair + 4);
    return fib;
}

// The piece table: n+1 character positions, then n piece descriptors of 8 bytes. It follows
// any number of property blocks in the CLX.
std::optional<QByteArrayView> pieceTable(QByteArrayView table, const Fib& fib)
{
    if (fib.lcbClx == 0 || !fits(table, fib.fcClx, fib.lcbClx))
        return std::nullopt;
    const QByteArrayView clx = table.sliced(fib.fcClx, fib.lcbClx);
    qint64 pos = 0;
    while (pos < clx.size()) {
        if (clx[pos] == 1 && fits(clx, pos + 1, 2)) {
            pos += 3 + le16(clx, pos + 1);
        } else if (clx[pos] == 2 && fits(clx, pos + 1, 4)) {
            const quint32 length = le32(clx, pos + 1);
            if (length < 16 || (length - 4) % 12 != 0 || !fits(clx, pos + 5, length))
                return std::nullopt;
            return clx.sliced(pos + 5, length);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether a paragraph's properties (at offset in its 512-byte page) mark it as a table row's end.
bool endsTableRow(QByteArrayView page, qint64 offset)
{
    if (offset + 1 >= pageSize - 1)
        return false;
    qint64 start = offset + 1;
    qint64 length = 2 * qint64(quint8(page[offset])) - 1;
    if (page[offset] == 0) {
        start = offset + 2;
        length = 2 * qint64(quint8(page[offset + 1]));
    }
    const qint64 end = start + length;
    if (length < 2 || end > pageSize - 1)
        return false;
    for (qint64 pos = start + 2; pos + 2 <= end;) {
        const quint16 sprm = le16(page, pos);
        pos += 2;
        if ((sprm == sprmPFTtp || sprm == sprmPFInnerTtp) && pos < end && page[pos] == 1)
            return true;
        qint64 operand = 0;
        switch (sprm >> 13) {
        case 0:
        case 1: operand = 1; break;
        case 2:
        case 4:
        case 5: operand = 2; break;
        case 3: operand = 4; break;
        case 7: operand = 3; break;
        default: // variable length, counted by the first byte (two bytes for a table definition)
            if (sprm == sprmTDefTable) {
                if (pos + 2 > end)
                    return false;
                operand = qint64(le16(page, pos)) + 1;
            } else {
                if (pos >= end || (sprm == sprmPChgTabs && quint8(page[pos]) == 255))
                    return false;
                operand = 1 + qint64(quint8(page[pos]));
            }
        }
        pos += operand;
    }
    return false;
}

using Range = std::pair<quint32, quint32>; // stream offsets [first, second)

// The stream ranges of the paragraphs that end table rows, sorted, from the paragraph property
// pages. These only refine how cells read, so damaged pages are passed over. Each page is read
// once, so the work is bounded by the size of the document stream.
std::vector<Range> rowEndParagraphs(QByteArrayView doc, QByteArrayView table, const Fib& fib)
{
    std::vector<Range> ranges;
    if (fib.lcbPapx < 12 || !fits(table, fib.fcPapx, fib.lcbPapx))
        return ranges;
    const qint64 count = (qint64(fib.lcbPapx) - 4) / 8;
    std::vector<bool> seen(size_t(doc.size() / pageSize), false);
    for (qint64 i = 0; i < count; ++i) {
        const quint32 pn = le32(table, fib.fcPapx + 4 * (count + 1) + 4 * i) & 0x3FFFFF;
        if (pn >= seen.size() || seen[pn])
            continue;
        seen[pn] = true;
        const QByteArrayView page = doc.sliced(qint64(pn) * pageSize, pageSize);
        const int runs = quint8(page[pageSize - 1]);
        if (runs == 0 || 4 * (runs + 1) + 13 * runs > pageSize - 1)
            continue;
        for (int r = 0; r < runs; ++r) {
            const int bx = quint8(page[4 * (runs + 1) + 13 * r]);
            if (bx != 0 && endsTableRow(page, 2 * bx))
                ranges.emplace_back(le32(page, 4 * r), le32(page, 4 * (r + 1)));
        }
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// Turns the characters of the stories into plain text, at most one character for each.
class TextBuilder
{
public:
    TextBuilder(const std::vector<Range>& rowEnds, qsizetype characters) : rowEnds_(rowEnds)
    {
        text_.resize(characters);
        out_ = text_.data();
    }

    // afterMainText: the character belongs to a note, header or text box, where empty paragraphs
    // (the separators and guards Word keeps there) are dropped.
    void add(char16_t unit, quint32 position, bool afterMainText)
    {
        if (unit >= 0x20) {
            if (hiddenFields_ == 0)
                *out_++ = QChar(unit);
            else if (!fields_.back().inResult && fields_.back().instruction.size() < maxInstruction)
                fields_.back().instruction.append(QChar(unit));
            return;
        }
        // Fields: begin, instructions, separator, result, end. Only results are shown, and a
        // field nested in another's instructions is hidden with them.
        switch (unit) {
        case 0x13:
            fields_.push_back({});
            ++hiddenFields_;
            return;
        case 0x14:
            if (!fields_.empty() && !fields_.back().inResult) {
                fields_.back().inResult = true;
                fields_.back().resultStart = out_ - text_.constData();
                --hiddenFields_;
            }
            return;
        case 0x15:
            if (!fields_.empty()) {
                if (!fields_.back().inResult)
                    --hiddenFields_;
                else if (hiddenFields_ == 0)
                    linkEnded(fields_.back());
                fields_.pop_back();
            }
            return;
        default: break;
        }
        if (hiddenFields_ > 0)
            return;
        switch (unit) {
        case 0x0D: // paragraph end
        case 0x0B: // line break
        case 0x0C: // page or section break
        case 0x0E: // column break
            if (!afterMainText || (out_ != text_.constData() && out_[-1] != u'\n'))
                *out_++ = u'\n';
            break;
        case 0x07: // cell end, or row end: the tab that ended the row's last cell becomes a break
            if (!isRowEnd(position))
                *out_++ = u'\t';
            else if (out_ != text_.constData() && out_[-1] == u'\t')
                out_[-1] = u'\n';
            else
                *out_++ = u'\n';
            break;
        case 0x09: *out_++ = u'\t'; break;
        case 0x1E: // non-breaking hyphen
            *out_++ = QChar(0x2011);
            break;
        default: // pictures (0x01), drawn objects (0x08), note marks, optional hyphens (0x1F)
            break;
        }
    }

    QString take()
    {
        text_.resize(out_ - text_.constData());
        return std::move(text_);
    }

private:
    struct Field {
        QString instruction;
        qsizetype resultStart = 0;
        bool inResult = false;
    };
    static constexpr qsizetype maxInstruction = 2048;

    // After a link's result: its mailto: address, for which the text makes room beyond the one
    // character per document character that it holds.
    void linkEnded(const Field& field)
    {
        const QString url = hyperlinkFieldTarget(field.instruction);
        if (mailtoAddresses(url).isEmpty())
            return;
        const qsizetype used = out_ - text_.constData();
        const qsizetype room = text_.size() - used;
        text_.truncate(used);
        appendLinkAddress(text_, field.resultStart, url);
        const qsizetype now = text_.size();
        text_.resize(now + room);
        out_ = text_.data() + now;
    }

    bool isRowEnd(quint32 position) const
    {
        auto after = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), Range(position, UINT32_MAX));
        return after != rowEnds_.begin() && position < std::prev(after)->second;
    }

    const std::vector<Range>& rowEnds_;
    QString text_;
    QChar* out_ = nullptr;
    std::vector<Field> fields_;
    qsizetype hiddenFields_ = 0;
};

} // namespace

DocumentText readWordDocument(QByteArrayView bytes)
{
    if (!CompoundFile::hasSignature(bytes)) {
        if (bytes.startsWith("PK\x03\x04"))
            return DocumentText::refused(
                QStringLiteral("The file is a zip archive (such as a Word 2007 or newer document), not a Word "
                               "97-2003 document."));
        return DocumentText::refused(QStringLiteral("The file is not a Word 97-2003 document."));
    }
    const CompoundFile container(bytes);
    if (!container.error().isEmpty())
        return DocumentText::refused(container.error());
    if (!container.hasStream(u"WordDocument")) {
        if (container.hasStream(u"EncryptedPackage"))
            return DocumentText::refused(
                QStringLiteral("The Word document is encrypted (protected by a password) and cannot be read."));
        return DocumentText::refused(QStringLiteral("The file holds no Word document."));
    }
    QString error;
    const std::optional<QByteArray> doc = container.stream(u"WordDocument", &error);
    if (!doc)
        return DocumentText::refused(error);
    const std::optional<Fib> fib = readFib(*doc, &error);
    if (!fib)
        return DocumentText::refused(error);
    const std::optional<QByteArray> table = container.stream(fib->tableOne ? u"1Table" : u"0Table", &error);
    if (!table)
        return DocumentText::refused(error);
    const std::optional<QByteArrayView> pieces = pieceTable(*table, *fib);
    if (!pieces || le32(*pieces, 0) != 0)
        return DocumentText::refused(damaged(QStringLiteral("its piece table is not valid")));

    // The characters taken: every story but the macros and the comments, which the import leaves
    // out as the RTF reader does; the main text, footnotes and headers lie before them, the others
    // after.
    quint64 taken = 0;
    quint64 positions[storyCount + 1] = {};
    for (int story = 0; story < storyCount; ++story) {
        positions[story + 1] = positions[story] + fib->ccp[story];
        if (story != macros && story != comments)
            taken += fib->ccp[story];
    }
    const quint64 skippedFrom = positions[macros], skippedTo = positions[endnotes];
    const quint64 end = positions[storyCount];
    // Each character taken occupies at least a byte of the document stream.
    if (taken > quint64(doc->size()))
        return DocumentText::refused(damaged(QStringLiteral("its text is incomplete")));
    const std::vector<Range> rowEnds = rowEndParagraphs(*doc, *table, *fib);
    TextBuilder builder(rowEnds, qsizetype(taken));
    const qint64 count = (pieces->size() - 4) / 12;
    quint64 covered = 0;
    for (qint64 i = 0; i < count && covered < end; ++i) {
        const quint32 cpStart = le32(*pieces, 4 * i);
        const quint64 cpEnd = std::min<quint64>(le32(*pieces, 4 * (i + 1)), end);
        if (cpStart != covered || le32(*pieces, 4 * (i + 1)) < cpStart)
            return DocumentText::refused(damaged(QStringLiteral("its piece table is out of order")));
        covered = cpEnd;
        // The part of the piece outside the macros and comments: before them, after them, or both.
        const quint64 firstSkipped = std::clamp(skippedFrom, quint64(cpStart), cpEnd);
        const quint64 lastSkipped = std::clamp(skippedTo, quint64(cpStart), cpEnd);
        const quint32 descriptor = le32(*pieces, 4 * (count + 1) + 8 * i + 2);
        const bool compressed = descriptor & 0x40000000;
        const qint64 fc = descriptor & 0x3FFFFFFF;
        // 8-bit pieces hold one Windows-1252 byte per character at half the stored offset.
        const qint64 start = compressed ? fc / 2 : fc;
        const qint64 length = qint64(cpEnd - cpStart);
        if (!fits(*doc, start, compressed ? length : 2 * length))
            return DocumentText::refused(damaged(QStringLiteral("its text lies outside the document")));
        for (const auto& [from, to] : {std::pair(quint64(cpStart), firstSkipped), std::pair(lastSkipped, cpEnd)}) {
            for (quint64 cp = from; cp < to; ++cp) {
                const qint64 k = qint64(cp - cpStart);
                const bool afterMainText = cp >= fib->ccp[mainText];
                if (compressed)
                    builder.add(windows1252ToUnicode(quint8((*doc)[start + k])), quint32(start + k), afterMainText);
                else
                    builder.add(le16(*doc, start + 2 * k), quint32(start + 2 * k), afterMainText);
            }
        }
    }
    if (covered < end)
        return DocumentText::refused(damaged(QStringLiteral("its text is incomplete")));
    return {builder.take(), QString()};
}

} // namespace platform
