// Word 97-2003 binary documents (.doc) to plain text: the main document's characters in reading
// order, then those of the notes, headers, footers and text boxes, formatting dropped.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// The text of the main document, then of the footnotes, headers and footers, endnotes and text
// boxes, each on lines of its own; macros and comments are left out. Paragraph, line, page and
// column breaks become "\n", table cells end with a tab and rows with "\n", fields show their
// result only (a mailto: link's address follows it), and pictures, embedded objects and other
// control characters are dropped. Refused: files that are not compound documents, documents of
// Word 95 and older, encrypted documents, and missing, damaged or truncated structures.
DocumentText readWordDocument(QByteArrayView bytes);

} // namespace platform
