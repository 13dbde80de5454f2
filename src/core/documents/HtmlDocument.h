// Saved web pages (.html, .htm) to plain text.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArrayView>

namespace platform {

// The visible text of the page (htmlToPlainText), with the address of each mailto: link after
// the link's text. The charset comes from a byte-order mark, else the page's meta declaration,
// else UTF-8; Latin-1 is read as Windows-1252, as browsers read it.
DocumentText readHtml(QByteArrayView bytes);

} // namespace platform
