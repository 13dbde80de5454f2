// Keyed archives in the published container of the desktop's keyed archiver: a property list with
// $archiver "NSKeyedArchiver", $version 100000, the encoded keys under $top, and the objects in
// $objects ("$null" first), referred to by UID. The archiver writes the binary form; the
// unarchiver reads binary or XML, and refuses what it does not understand.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string_view>

namespace platform {

// Objects are strings (QString) and arrays of objects (QStringList or QVariantList); a null
// QVariant is nil. Strings are written as string objects, arrays as NSArray records.
class KeyedArchiver
{
public:
    KeyedArchiver();
    ~KeyedArchiver();

    // Keys are written to $top in the order they are encoded; encoding a key again replaces it.
    void encodeObject(const QVariant& object, const QString& key);

    // The same as encodeObject() of the string, or of the array of count strings stringAt(i) gives
    // (asked for in order), each given as UTF-8 (a lone surrogate in the three-byte form of its code
    // point, as WTF-8 has it), without a QVariant or a QString for each. Distinct::known: the caller
    // knows that each of these strings differs from every other string of the archive, encoded
    // before or after, and that its bytes stay where they are, unchanged, until the encoding is
    // finished; they are then neither looked up nor copied, but written from where they are.
    enum class Distinct { lookedUp, known };
    void encodeString(std::string_view utf8, const QString& key, Distinct distinct = Distinct::lookedUp);
    void encodeStrings(std::size_t count, const std::function<std::string_view(std::size_t)>& stringAt,
                       const QString& key, Distinct distinct = Distinct::lookedUp);
    // Room for this many more strings encoded as Distinct::known, in arrays, without growing.
    void reserveDistinct(std::size_t strings);
    void encodeBool(bool value, const QString& key);
    void encodeInt(int value, const QString& key);

    // Ends the encoding, after which nothing more is encoded; encodedData() holds the binary
    // property list from then on.
    void finishEncoding();
    QByteArray encodedData() const { return data_; }
    // Ends the encoding as finishEncoding() does, handing the binary property list to write piece
    // by piece instead of keeping it (see BinaryPlistWriter::write()).
    void finishEncoding(const std::function<bool(QByteArrayView)>& write);

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
    QByteArray data_;
};

// Reads strings stored as string objects or as NSString/NSMutableString records (NS.string),
// arrays stored as NSArray/NSMutableArray records (NS.objects), and nil ($null). A missing key
// decodes as nil, false or 0. Anything else under a key that is decoded (another type, another
// class, a UID past the objects, an array that holds itself, an integer past 32 bits) is refused:
// the decoder answers nil, false or 0 and error() says why. Decoding takes time and memory linear
// in the archive's size.
class KeyedUnarchiver
{
public:
    explicit KeyedUnarchiver(const QByteArray& data);
    ~KeyedUnarchiver();

    // False when the data is not a keyed archive; error() says why.
    bool isValid() const { return bool(archive_); }
    // The first refusal, or an empty text when everything decoded so far was understood.
    QString error() const;

    QVariant decodeObjectForKey(const QString& key);
    bool decodeBoolForKey(const QString& key);
    int decodeIntForKey(const QString& key);

private:
    struct Archive;

    std::unique_ptr<Archive> archive_;
    QString openError_;
};

} // namespace platform
