// The documents' test fixtures (tests/fixtures/documents), made with LibreOffice.
#pragma once

#include "support/Files.h"

#include <gtest/gtest.h>

inline QByteArray documentFixture(const char* name)
{
    const QByteArray bytes = readFile(QStringLiteral(QV_FIXTURES "/documents/") + QLatin1String(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}
