// Dispatch of an imported file to the reader of its kind.
#include "documents/DocumentReader.h"

#include "documents/HtmlDocument.h"
#include "documents/MailDocument.h"
#include "documents/OfficeDocument.h"
#include "documents/PdfDocument.h"
#include "documents/RtfReader.h"
#include "documents/WordDocument.h"
#include "platform/IgnoringExceptions.h"
#include "platform/PlainText.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Turns a file path, or bytes already in memory, into text by choosing one reader from the
// lower-cased extension. readDocument() checks the extension, opens the file and hands its whole
// contents to readDocumentBytes(), except for a mailbox, which is streamed from the open file. An
// unknown extension, a failed open and a failed read all come back as the error of a DocumentText.
QString unsupported()
{
    return QStringLiteral("Only plain-text (.txt), RTF (.rtf), Word (.doc, .docx), OpenDocument (.odt), web page "
                          "(.html, .htm), PDF (.pdf) and mail (.eml, .mbox) files can be imported.");
}

} // namespace

DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension)
{
    // The readers' libraries throw and catch as part of their work: what they refuse is a value.
    const IgnoringExceptions muted;
    const QString lower = extension.toLower();
    if (lower == u"txt")
        return {decodePlainText(bytes), QString()};
    if (lower == u"rtf" || (lower == u"doc" && looksLikeRtf(bytes)))
        return readRtf(bytes);
    if (lower == u"doc")
        return readWordDocument(bytes);
    if (lower == u"docx")
        return readDocx(bytes);
    if (lower == u"odt")
        return readOdt(bytes);
    if (lower == u"html" || lower == u"htm")
        return readHtml(bytes);
    if (lower == u"pdf")
        return readPdf(bytes);
    if (lower == u"eml")
        return readMailMessage(bytes);
    if (lower == u"mbox") {
        QByteArray view = QByteArray::fromRawData(bytes.constData(), bytes.size());
        QBuffer buffer(&view);
        buffer.open(QIODevice::ReadOnly);
        return readMailbox(buffer);
    }
    return DocumentText::refused(unsupported());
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
