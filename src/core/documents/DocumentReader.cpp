// Dispatch of an imported file to the reader of its kind.
#include "core/documents/DocumentReader.h"

#include "core/documents/HtmlDocument.h"
#include "core/documents/MailDocument.h"
#include "core/documents/OfficeDocument.h"
#include "core/documents/PdfDocument.h"
#include "core/documents/RtfReader.h"
#include "core/documents/WordDocument.h"
#include "core/formats/PlainText.h"
#include "core/platform/IgnoringExceptions.h"
#include "core/platform/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <type_traits>

namespace platform {

namespace {

// The table's readers made of others: plain text, a .doc that may be RTF, a mailbox in memory.
DocumentText readPlainText(const QByteArray& bytes)
{
    return {decodePlainText(bytes), QString()};
}

DocumentText readWordOrRtf(const QByteArray& bytes)
{
    return looksLikeRtf(bytes) ? readRtf(bytes) : readWordDocument(bytes);
}

void readMailboxBytes(const QByteArray& bytes, const TextPieces& pieces)
{
    QByteArray view = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    readMailbox(buffer, pieces);
}

// Reads with a reader of the table: one that gives its text in pieces hands them over itself (and
// refuses nothing), the others' whole text is one piece.
template <typename Reader>
QString readInPieces(Reader& reader, const QByteArray& bytes, const TextPieces& pieces)
{
    if constexpr (std::is_invocable_v<Reader&, const QByteArray&, const TextPieces&>) {
        reader(bytes, pieces);
        return QString();
    } else {
        DocumentText document = reader(bytes);
        if (document.ok())
            pieces(std::move(document.text));
        return document.error;
    }
}

struct DocumentKind {
    const char* label;
    QString (*read)(const QByteArray& bytes, const TextPieces& pieces);
    QStringList extensions;
};

const QList<DocumentKind>& documentKinds()
{
#define QV_DOCUMENT_KIND(label, reader, ...)                                                                           \
    {label,                                                                                                            \
     [](const QByteArray& bytes, const TextPieces& pieces) { return readInPieces(reader, bytes, pieces); },            \
     {__VA_ARGS__}},
    static const QList<DocumentKind> kinds{QV_DOCUMENT_KINDS(QV_DOCUMENT_KIND)};
#undef QV_DOCUMENT_KIND
    return kinds;
}

// Names the kinds in the table's order, the extensions of rows with the same label together:
// "Only plain-text (.txt), RTF (.rtf), ... and mail (.eml, .mbox) files can be imported."
QString unsupported()
{
    QList<std::pair<QString, QStringList>> named;
    for (const DocumentKind& kind : documentKinds()) {
        if (named.isEmpty() || named.constLast().first != QLatin1String(kind.label))
            named.append({QLatin1String(kind.label), {}});
        for (const QString& extension : kind.extensions)
            named.last().second.append(u'.' + extension);
    }
    QStringList kinds;
    for (const auto& [label, extensions] : named)
        kinds.append(QStringLiteral("%1 (%2)").arg(label, extensions.join(QLatin1String(", "))));
    const QString last = kinds.takeLast();
    return QStringLiteral("Only %1 and %2 files can be imported.").arg(kinds.join(QLatin1String(", ")), last);
}

} // namespace

DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension)
{
    QString text;
    const QString refusal = readDocumentBytes(bytes, extension, [&](QString piece) { text += piece; });
    if (!refusal.isEmpty())
        return DocumentText::refused(refusal);
    return {text, QString()};
}

QString readDocumentBytes(const QByteArray& bytes, const QString& extension, const TextPieces& pieces)
{
    // The readers' libraries throw and catch as part of their work: what they refuse is a value.
    const IgnoringExceptions muted;
    const QString lower = extension.toLower();
    for (const DocumentKind& kind : documentKinds()) {
        if (kind.extensions.contains(lower))
            return kind.read(bytes, pieces);
    }
    return unsupported();
}

DocumentText readDocument(const QString& path)
{
    const IgnoringExceptions muted;
    const QString extension = QFileInfo(path).suffix();
    if (!isReadableDocumentExtension(extension))
        return DocumentText::refused(unsupported());
    // A mailbox may be far larger than memory: it is read message by message, from a regular file
    // too, so that a pipe or a device never holds up the import.
    if (extension.toLower() == u"mbox") {
        QString reason;
        const int fd = openRegularFile(QFile::encodeName(path), Links::followed, reason);
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return DocumentText::refused(fd < 0 ? reason : file.errorString());
        DocumentText text = readMailbox(file);
        if (file.error() != QFileDevice::NoError)
            return DocumentText::refused(file.errorString());
        return text;
    }
    const FileBytes file = readFileBytes(QFile::encodeName(path));
    if (!file.ok())
        return DocumentText::refused(file.error);
    return readDocumentBytes(file.bytes, extension);
}

} // namespace platform
