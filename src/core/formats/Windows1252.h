// Windows-1252, the code page of Western documents; Word stores its 8-bit text in it.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// The character of a Windows-1252 byte: Latin-1 except for the printable characters placed in
// 0x80-0x9F. The five bytes the code page leaves undefined there (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the control characters of the same value, as in Word.
inline char16_t windows1252ToUnicode(unsigned char byte)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

// Bytes read as Windows-1252 text.
inline QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(windows1252ToUnicode(uchar(bytes[i])));
    return text;
}

} // namespace platform
