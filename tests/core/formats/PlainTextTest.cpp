// Decoding plain-text files: UTF-8 when valid, UTF-16 by its byte-order mark, else ISO 8859-1.
#include "core/formats/PlainText.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: the bytes given to decodePlainText, the text it must return, and a
// name printed when the two differ.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

TEST(PlainTextTest, DecodesByTheBytes)
{
    // The UTF-16 rows pass their length, 6, because a QByteArray made from a bare C string ends at
    // the first NUL, here after three bytes.
    const DecodeCase cases[] = {
        {"ASCII", "a@b.test", "a@b.test"},
        {"UTF-8", "Zo\xC3\xAB", QString::fromUtf8("Zo\u00eb")},
        {"UTF-8 mark dropped once", "\xEF\xBB\xBF\xEF\xBB\xBFx", QString(QChar(0xFEFF)) + "x"},
        {"UTF-16 little-endian",
         QByteArray("\xFF\xFE"
                    "a\0@\0",
                    6),
         "a@"},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0a\0@", 6), "a@"},
        {"Latin-1", "caf\xE9", QString::fromUtf8("caf\u00e9")},
        {"a cut UTF-8 sequence is Latin-1", "ab\xC3", QString::fromUtf8("ab\u00c3")},
        {"empty", "", ""},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(platform::decodePlainText(c.bytes), c.text) << c.name;
}

} // namespace
