// Reads an os-release record (os-release(5)): KEY=value lines whose values follow shell quoting.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace crash {

// Comments, blank lines and lines without "=" are skipped; a later key replaces an earlier one.
QHash<QString, QString> parseOSRelease(const QByteArray& text);

} // namespace crash
