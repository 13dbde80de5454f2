// PDF documents to plain text, through poppler.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// The text of every page in reading order, a page's lines ending with "\n"; the address of a
// mailto: link annotation follows the last word inside it (appendLinkAddress). Refused: files that
// are not PDF, damaged beyond repair, or encrypted with a password needed to open them.
DocumentText readPdf(QByteArrayView bytes);

} // namespace platform
