// Reading the inputs of quorvik-extract: each file, or standard input, as the bytes of its text.
#pragma once

#include "core/extraction/ScanUtf8.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

struct Input {
    QByteArray path;                     // the system's bytes, as given on the command line; "-" for standard input
    QByteArray bytes;                    // the plain-text bytes, decoded by platform::decodePlainText's rule
    QString error;                       // why the input could not be read; empty when it was
    std::shared_ptr<const void> mapping; // the mapped file that bytes may refer to
    qint64 mappedSize = -1;              // the size the file had when it was mapped
    // The lists of a document whose text came in several pieces, each scanned as it came; bytes
    // are then empty.
    std::optional<extraction::Utf8Lists> lists;
    std::size_t scannedBytes = 0; // the UTF-8 bytes of the text the lists were scanned from

    // The path as written in messages.
    QByteArray displayName() const { return path == "-" ? QByteArray("standard input") : path; }
};

// Reads a file, or standard input for "-". A regular file is mapped into memory rather than
// copied. A file named as a document of another kind than plain text (an extension of the table
// QV_DOCUMENT_KINDS in documents/DocumentReader.h, in any case) is read as one, its text given as
// UTF-8; a document the reader refuses gives its reason as the error. A work-set file (.qvdc) gives its
// main pane's text. A document whose reader gives its text in several pieces (a mailbox) is
// scanned piece by piece as it is read, its lists in place of its text, unless keepText asks for
// the text.
Input readInput(const QByteArray& path, bool keepText);

// Adds a text to the scan as the start of a plain-text file, or what follows it: a byte-order mark
// at the very start is not text.
void addPlainText(extraction::BatchedUtf8Scan& scan, QStringView text);

// Whether readInput() takes the file as plain text (standard input, "-", among them).
bool readsAsPlainText(const QByteArray& path);

// Writes "quorvik-extract: " and the text, as one line, to standard error.
void printMessage(const QString& text);

// Writes the bytes to standard output and flushes it; false, with a message on standard error, when
// the output cannot be written.
bool writeStandardOutput(QByteArrayView bytes);

// Whether the mapped file shrank while its bytes were being read. Its vanished pages read as
// zero bytes rather than ending the program, so what was read of it is incomplete.
bool changedWhileRead(const Input& input);
