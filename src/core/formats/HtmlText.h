// The text of HTML (a mail part, a saved web page) as a reader sees it.
#pragma once

#include <QString>

namespace platform {

// What becomes of a link's address.
enum class HtmlLinks {
    TextOnly,         // only the link's text, as a mail program shows it
    WithMailtoAddress // a mailto: link's address follows its text (appendLinkAddress)
};

// Tags dropped, a line break where a block starts or ends, scripts, styles, titles and comments
// left out, entities decoded, white space collapsed as a browser collapses it.
QString htmlToPlainText(const QString& html, HtmlLinks links = HtmlLinks::TextOnly);

} // namespace platform
