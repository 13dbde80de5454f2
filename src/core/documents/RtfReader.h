// RTF documents to plain text: the body's characters in reading order, then those of the notes,
// headers, footers and text boxes, formatting dropped.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// Whether the bytes begin as every RTF document does, with "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

// The plain text of an RTF document. Paragraph and line breaks become "\n", table cells end with
// a tab and rows with "\n"; fields show their result, and a mailto: link's address follows it
// (appendLinkAddress). Footnotes, headers and footers, endnotes and the text boxes of shapes
// follow the body, in that order, each on lines of its own. Font, colour and style tables,
// document information, pictures, annotations and other ignorable ("\*") destinations are left
// out. Refused: bytes that are not RTF, documents that end before their outer group closes
// (truncated), and groups nested deeper than the reader follows.
DocumentText readRtf(QByteArrayView bytes);

} // namespace platform
