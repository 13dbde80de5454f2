// Reading a file chosen for import as plain text, by its kind: plain text, RTF or Word 97-2003.
#pragma once

#include "documents/DocumentText.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The kind is told by the file name's last extension, in any case: "txt" is decoded as
// decodePlainText() does, "rtf" is read as RTF, and "doc" as a Word 97-2003 document unless its
// bytes are RTF (as some programs save them). Other extensions are refused, and so are files that
// cannot be read, with the system's reason.
DocumentText readDocument(const QString& path);

// The same for bytes already read; extension as it appears in the file name, without the dot.
DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension);

// Whether readDocument() takes files with this extension.
bool isReadableDocumentExtension(const QString& extension);

} // namespace platform
