// The documents' test fixtures (tests/fixtures/documents), made with LibreOffice.
#pragma once

#include "support/Files.h"

#include <gtest/gtest.h>

// The text that sample.rtf and sample.doc both hold.
inline const QString sampleText = QStringLiteral(u"Café “naïve” résumé – it’s — done.\n"
                                                 u"Second paragraph: write to anna.muller@example.org today.\n"
                                                 u"Name\tAddress\nJörg\tjorg@example.net\n"
                                                 u"Unicode only: 東京 and 😀 end.\n");

inline QByteArray documentFixture(const char* name)
{
    const QByteArray bytes = readFile(QStringLiteral(QV_FIXTURES "/documents/") + QLatin1String(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}
