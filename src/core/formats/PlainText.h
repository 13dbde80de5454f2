// Decoding of plain-text files whose encoding nobody declared, and their line ends.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// UTF-16 when a UTF-16 byte-order mark says so; UTF-8 when the bytes are valid UTF-8 (a byte-order
// mark is dropped); ISO 8859-1 otherwise, one character per byte. Pure ASCII reads the same either way.
QString decodePlainText(const QByteArray& bytes);

// The text with each CR LF pair and each lone CR made a LF.
QString withLineFeeds(QString text);

} // namespace platform
