// The addresses behind mailto: links, so that an address shown only as "Contact us" is harvested.
#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// The addresses of a mailto: URL ("mailto:a@example.org,b@example.org?subject=Hi"), percent-decoded;
// empty for any other URL.
QString mailtoAddresses(QStringView url);

// The URL of a HYPERLINK field instruction (`HYPERLINK "mailto:a@example.org" \o "tip"`); empty
// when the instruction is another field.
QString hyperlinkFieldTarget(QStringView instruction);

// After a link whose text begins at linkStart in text: appends " <addresses>" when the URL is a
// mailto: link and the link's text does not already show each of its addresses whole (not as a
// part of a longer address, as "anna@example.org" is of "joanna@example.org").
void appendLinkAddress(QString& text, qsizetype linkStart, QStringView url);

} // namespace platform
