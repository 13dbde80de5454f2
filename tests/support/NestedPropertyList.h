// Property lists nested deeper than any program writes, built without recursion, as a hostile
// file would hold them.
#pragma once

#include <QByteArray>
#include <QList>

// XML: `depth` arrays, each inside the one before. `afterEach` follows every start tag: markup
// that hides an end tag from a reader that does not lex XML as libplist does, say.
inline QByteArray nestedXmlPropertyList(int depth, const QByteArray& afterEach = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" +
        (QByteArray("<array>") + afterEach).repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>\n";
}

// Binary: `depth` arrays where each holds the next (the last is empty); with `shared`, each holds
// the next twice, so that every level doubles what a reader expanding references makes of it.
inline QByteArray nestedBinaryPropertyList(int depth, bool shared = false)
{
    const auto bigEndian = [](QByteArray& out, quint64 value, int size) {
        for (int k = size - 1; k >= 0; --k)
            out += char((value >> (8 * k)) & 0xFF);
    };
    const int refs = shared ? 2 : 1;
    QByteArray bytes = "bplist00";
    QList<quint64> offsets;
    for (int i = 0; i < depth; ++i) {
        offsets.append(quint64(bytes.size()));
        const bool last = i == depth - 1;
        bytes += char(0xA0 | (last ? 0 : refs));
        for (int r = 0; !last && r < refs; ++r)
            bigEndian(bytes, quint64(i + 1), 4);
    }
    const quint64 table = quint64(bytes.size());
    for (quint64 offset : offsets)
        bigEndian(bytes, offset, 4);
    bytes += QByteArray(6, '\0');
    bytes += char(4); // offset size
    bytes += char(4); // reference size
    bigEndian(bytes, quint64(depth), 8);
    bigEndian(bytes, 0, 8); // top object
    bigEndian(bytes, table, 8);
    return bytes;
}
