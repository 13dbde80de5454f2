// Office Open XML (.docx) and OpenDocument (.odt) text documents to plain text.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// The text of a Word 2007 or newer document: the body, then its footnotes, headers and footers,
// endnotes and text boxes, the order in which the other readers give them. Paragraph and line
// breaks become "\n", table cells end with a tab and rows with "\n"; fields show their result,
// and a mailto: link's address follows its text (appendLinkAddress). Deleted revisions, comments
// and the fallback copies of drawings are left out. Refused: files that are not such documents,
// encrypted ones, damaged zip containers or XML, and containers that unpack far beyond their size.
DocumentText readDocx(QByteArrayView bytes);

// The same for an OpenDocument text (LibreOffice Writer); headers and footers come from its page
// styles.
DocumentText readOdt(QByteArrayView bytes);

} // namespace platform
