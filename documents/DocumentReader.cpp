// Dispatch of an imported file to the reader of its kind.
#include "documents/DocumentReader.h"

#include "platform/PlainText.h"
#include "documents/RtfReader.h"
#include "documents/WordDocument.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

QString unsupported()
{
    return QStringLiteral("Only plain-text (.txt), RTF (.rtf) and Word (.doc) files can be imported.");
}

} // namespace

bool isReadableDocumentExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    return lower == u"txt" || lower == u"rtf" || lower == u"doc";
}

DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"txt")
        return {decodePlainText(bytes), QString()};
    if (lower == u"rtf" || (lower == u"doc" && looksLikeRtf(bytes)))
        return readRtf(bytes);
    if (lower == u"doc")
        return readWordDocument(bytes);
    return DocumentText::refused(unsupported());
}

DocumentText readDocument(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    if (!isReadableDocumentExtension(extension))
        return DocumentText::refused(unsupported());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DocumentText::refused(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return DocumentText::refused(file.errorString());
    return readDocumentBytes(bytes, extension);
}

} // namespace platform
