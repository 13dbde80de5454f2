// PDF documents to plain text, through poppler.
#pragma once

#include "documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// The text of every page in reading order, a page's lines ending with "\n". Refused: files that
// are not PDF, damaged beyond repair, or encrypted with a password needed to open them.
DocumentText readPdf(QByteArrayView bytes);

} // namespace platform
