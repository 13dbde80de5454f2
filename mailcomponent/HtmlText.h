// The text of an HTML part as a reader sees it.
#pragma once

#include <QString>

namespace platform {

// Tags dropped, a line break where a block starts or ends, scripts, styles, titles and comments
// left out, entities decoded, white space collapsed as a browser collapses it.
QString htmlToPlainText(const QString& html);

} // namespace platform
