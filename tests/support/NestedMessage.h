// Messages whose MIME parts nest or repeat far beyond what mail programs write, built as a
// hostile sender would write them.
#pragma once

#include <QByteArray>

// `levels` multipart bodies, each the only part of the one before, the innermost holding a text
// with an address. `slash` stands between "multipart" and the subtype: vmime takes the type from
// the first word of the value, so " /" or "\t/" still make a multipart.
inline QByteArray nestedMultipartMessage(int levels, const QByteArray& slash = "/")
{
    QByteArray message = "From: sender@nest.test\nSubject: nested\n";
    for (int i = 0; i < levels; ++i)
        message += "Content-Type: multipart" + slash + "mixed; boundary=b" + QByteArray::number(i) + "\n\n--b" +
            QByteArray::number(i) + "\n";
    message += "Content-Type: text/plain\n\ninner@nest.test\n";
    for (int i = levels; i-- > 0;)
        message += "\n--b" + QByteArray::number(i) + "--\n";
    return message;
}

// One multipart body of `parts` text parts.
inline QByteArray manyPartsMessage(int parts)
{
    return "From: sender@nest.test\nContent-Type: multipart/mixed; boundary=b\n\n" +
        QByteArray("--b\n\nx\n").repeated(parts) + "--b--\n";
}
