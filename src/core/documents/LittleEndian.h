// Bounds-checked little-endian reads from the bytes of a binary file format.
#pragma once

#include <QByteArrayView>
#include <QtEndian>

namespace platform {

// Whether length bytes from offset lie within the bytes; safe against overflow.
inline bool fits(QByteArrayView bytes, qint64 offset, qint64 length)
{
    return offset >= 0 && length >= 0 && offset <= bytes.size() && length <= bytes.size() - offset;
}

// The values at offset; the caller has checked with fits().
inline quint16 le16(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<quint16>(bytes.data() + offset);
}

inline quint32 le32(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

} // namespace platform
