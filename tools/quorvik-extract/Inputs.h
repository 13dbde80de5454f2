// Reading the inputs of quorvik-extract: each file, or standard input, as the bytes of its text.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct Input {
    QString name;      // as given on the command line; empty for standard input
    QByteArray bytes;  // the plain-text bytes, decoded by platform::decodePlainText's rule
    QString error;     // why the input could not be read; empty when it was
    std::shared_ptr<const void> mapping; // the mapped file that bytes may refer to
};

// Reads a file, or standard input when the path is empty. A regular file is mapped into memory
// rather than copied. A file named .rtf or .doc (in any case) is read as a document, its text
// given as UTF-8; a document the reader refuses gives its reason as the error. A work-set file
// (.qvdc) gives its main pane's text.
Input readInput(const QString& path);
