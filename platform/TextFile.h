// Writing the program's files atomically (a failed or interrupted write leaves the old file
// whole); text files in UTF-8, so pure ASCII content gives the very bytes an ASCII file would have.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Each returns an empty text on success, otherwise the reason the file could not be written.
QString writeFile(const QString& path, const QByteArray& bytes);
QString writeTextFile(const QString& path, const QString& text);

// The path with its last extension, if any, replaced by the given one: "list.csv" and "list"
// both become "list.txt" for "txt". Only the file name is looked at, never the folders.
QString replacingExtension(const QString& path, const QString& extension);

} // namespace platform
