// Reading a file chosen for import as plain text, by its kind: plain text, RTF, Word (97-2003 and
// 2007 or newer), OpenDocument text, web page, PDF, saved message or mailbox.
#pragma once

#include "documents/DocumentText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The kind is told by the file name's last extension, in any case: "txt" is decoded as
// decodePlainText() does, "rtf" is read as RTF, "doc" as a Word 97-2003 document unless its
// bytes are RTF (as some programs save them), "docx", "odt", "html" and "htm", "pdf", "eml" and
// "mbox" by their readers. Other extensions are refused, and so are files that cannot be read,
// with the system's reason, and what is not a regular file, or (but for a mailbox, read message by
// message) is larger than maximumReadSize.
DocumentText readDocument(const QString& path);

// The same for bytes already read; extension as it appears in the file name, without the dot.
DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension);

// The extensions readDocument() takes, in lower case, without the full stop.
inline QStringList documentExtensions()
{
    return {"txt", "rtf", "doc", "docx", "odt", "html", "htm", "pdf", "eml", "mbox"};
}

// Whether readDocument() takes files with this extension. (Inline, like the list, so that a program
// can tell documents apart without linking their readers.)
inline bool isReadableDocumentExtension(const QString& extension)
{
    return documentExtensions().contains(extension.toLower());
}

} // namespace platform
