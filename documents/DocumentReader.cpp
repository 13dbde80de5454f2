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

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DocumentText::refused(file.errorString());
    // A mailbox may be far larger than memory: it is read message by message.
    if (extension.toLower() == u"mbox") {
        DocumentText text = readMailbox(file);
        if (file.error() != QFileDevice::NoError)
            return DocumentText::refused(file.errorString());
        return text;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return DocumentText::refused(file.errorString());
    return readDocumentBytes(bytes, extension);
}

} // namespace platform
