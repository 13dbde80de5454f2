// Keyed archives: the archiver builds $top and $objects as it encodes and writes the binary
// property list at the end; the unarchiver reads it with libplist, checks the container once and
// decodes each object it is asked for at most once, refusing cycles and anything it does not know.
#include "core/formats/KeyedArchiver.h"

#include "core/formats/BinaryPlistWriter.h"
#include "core/formats/PropertyListTree.h"

#include <QStringList>

#include <plist/plist.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

const char* const archiverName = "NSKeyedArchiver";
constexpr uint64_t archiveVersion = 100000;
const char* const nullObject = "$null";
// How deep arrays may hold arrays; the work set's are one level deep.
constexpr int maxNesting = 64;

QString stringOf(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, qsizetype(length));
}

bool isString(plist_t node, const char* text)
{
    if (plist_get_node_type(node) != PLIST_STRING)
        return false;
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    return QByteArrayView(value, qsizetype(length)) == QByteArrayView(text);
}

// A reference: a UID, or in the XML form, where UIDs have no element of their own, a dictionary
// holding only the integer "CF$UID".
bool readUid(plist_t node, uint64_t& uid)
{
    if (plist_get_node_type(node) == PLIST_UID) {
        plist_get_uid_val(node, &uid);
        return true;
    }
    plist_t value = plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1
        ? plist_dict_get_item(node, "CF$UID")
        : nullptr;
    if (plist_get_node_type(value) != PLIST_UINT)
        return false;
    plist_get_uint_val(value, &uid);
    return true;
}

} // namespace

struct KeyedArchiver::Archive {
    BinaryPlistWriter writer;
    BinaryPlistWriter::Ref top = writer.dictionary();
    BinaryPlistWriter::Ref objects = writer.array();
    uint64_t count = 0;
    // The UID of each string object in $objects by the writer's Ref of the string (0: not there).
    // 32 bits hold the UID of any archive that fits in memory.
    std::vector<uint32_t> stringUids;
    uint64_t arrayClass = 0; // the NSArray class record, once one is written

    Archive() { append(writer.utf8String(nullObject)); }

    uint64_t append(BinaryPlistWriter::Ref object)
    {
        writer.append(objects, object);
        return count++;
    }

    // The UID of the string the writer wrote as ref, appended to $objects unless it already is.
    uint64_t stringReference(BinaryPlistWriter::Ref ref)
    {
        if (ref >= stringUids.size())
            stringUids.resize(std::max(ref + 1, writer.size()), 0);
        if (stringUids[ref] == 0)
            stringUids[ref] = uint32_t(append(ref));
        return stringUids[ref];
    }

    // A string that differs from every other one of the archive and stays where it is: appended,
    // and written from there.
    uint64_t distinctStringReference(std::string_view utf8) { return append(writer.utf8StringInPlace(utf8)); }

    // The UID of an array record of count elements, the UID of element i given by uidAt(i). The
    // array's own record comes first, then its elements, then its class.
    template <class UidAt>
    uint64_t arrayReference(std::size_t count, UidAt&& uidAt)
    {
        const BinaryPlistWriter::Ref record = writer.dictionary();
        const uint64_t uid = append(record);
        const BinaryPlistWriter::Ref elements = writer.array();
        writer.reserve(elements, count);
        for (std::size_t i = 0; i < count; ++i)
            writer.append(elements, writer.uid(uidAt(i)));
        if (arrayClass == 0) {
            const BinaryPlistWriter::Ref classRecord = writer.dictionary();
            const BinaryPlistWriter::Ref classes = writer.array();
            writer.append(classes, writer.string(u"NSArray"));
            writer.append(classes, writer.string(u"NSObject"));
            writer.set(classRecord, QStringLiteral("$classname"), writer.string(u"NSArray"));
            writer.set(classRecord, QStringLiteral("$classes"), classes);
            arrayClass = append(classRecord);
        }
        writer.set(record, QStringLiteral("NS.objects"), elements);
        writer.set(record, QStringLiteral("$class"), writer.uid(arrayClass));
        return uid;
    }

    // The archive's root: what it is, and where its keys and objects are.
    BinaryPlistWriter::Ref root()
    {
        const BinaryPlistWriter::Ref root = writer.dictionary();
        writer.set(root, QStringLiteral("$version"), writer.integer(archiveVersion));
        writer.set(root, QStringLiteral("$archiver"), writer.utf8String(archiverName));
        writer.set(root, QStringLiteral("$top"), top);
        writer.set(root, QStringLiteral("$objects"), objects);
        return root;
    }

    // The UID of the object, written to $objects unless an equal string already is.
    uint64_t reference(const QVariant& object)
    {
        switch (object.typeId()) {
        case QMetaType::QString: return stringReference(writer.string(object.toString()));
        case QMetaType::QStringList: {
            const QStringList list = object.toStringList();
            return arrayReference(std::size_t(list.size()),
                                  [&](std::size_t i) { return stringReference(writer.string(list[qsizetype(i)])); });
        }
        case QMetaType::QVariantList: {
            const QVariantList list = object.toList();
            return arrayReference(std::size_t(list.size()),
                                  [&](std::size_t i) { return reference(list[qsizetype(i)]); });
        }
        default:
            // Nothing else is an object of an archive: nil.
            return 0;
        }
    }
};

KeyedArchiver::KeyedArchiver() : archive_(std::make_unique<Archive>())
{}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeObject(const QVariant& object, const QString& key)
{
    archive_->writer.set(archive_->top, key, archive_->writer.uid(archive_->reference(object)));
}

void KeyedArchiver::encodeString(std::string_view utf8, const QString& key, Distinct distinct)
{
    const uint64_t uid = distinct == Distinct::known ? archive_->distinctStringReference(utf8)
                                                     : archive_->stringReference(archive_->writer.utf8String(utf8));
    archive_->writer.set(archive_->top, key, archive_->writer.uid(uid));
}

void KeyedArchiver::encodeStrings(std::size_t count, const std::function<std::string_view(std::size_t)>& stringAt,
                                  const QString& key, Distinct distinct)
{
    const uint64_t uid = archive_->arrayReference(count, [&](std::size_t i) {
        return distinct == Distinct::known ? archive_->distinctStringReference(stringAt(i))
                                           : archive_->stringReference(archive_->writer.utf8String(stringAt(i)));
    });
    archive_->writer.set(archive_->top, key, archive_->writer.uid(uid));
}

void KeyedArchiver::reserveDistinct(std::size_t strings)
{
    // Each string, in place, and the UID of its element of the array: a marker and up to 8 bytes;
    // the strings in $objects too. Beside them, room for the few objects of the arrays' records and
    // of the other keys, so that the tables never grow to twice their size for them.
    constexpr std::size_t others = 64;
    archive_->writer.reserveObjects(2 * strings + others, 9 * strings + others, strings);
    archive_->writer.reserve(archive_->objects, strings + others);
}

void KeyedArchiver::encodeBool(bool value, const QString& key)
{
    archive_->writer.set(archive_->top, key, archive_->writer.boolean(value));
}

void KeyedArchiver::encodeInt(int value, const QString& key)
{
    archive_->writer.set(archive_->top, key, archive_->writer.integer(value));
}

void KeyedArchiver::finishEncoding()
{
    if (!archive_)
        return;
    data_ = archive_->writer.data(archive_->root());
    archive_.reset();
}

void KeyedArchiver::finishEncoding(const std::function<bool(QByteArrayView)>& write)
{
    if (!archive_)
        return;
    archive_->writer.write(archive_->root(), write);
    archive_.reset();
}

struct KeyedUnarchiver::Archive {
    PlistTree root;
    plist_t top = nullptr;
    std::vector<plist_t> objects;
    uint64_t count = 0;
    // Each object is decoded once; an array on its way is marked, so that one holding itself is
    // seen as the cycle it is.
    enum State : quint8 { unseen, decoding, decoded };
    std::vector<State> states;
    std::vector<QVariant> values;
    QString error;

    QVariant refuse(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
        return {};
    }

    // The $classname of the record's $class, or an empty text (and a refusal) when it has none.
    QString className(plist_t record)
    {
        uint64_t index = 0;
        readUid(plist_dict_get_item(record, "$class"), index);
        plist_t classRecord = index > 0 && index < count ? objects[index] : nullptr;
        plist_t name =
            plist_get_node_type(classRecord) == PLIST_DICT ? plist_dict_get_item(classRecord, "$classname") : nullptr;
        if (plist_get_node_type(name) != PLIST_STRING) {
            refuse(QStringLiteral("object without a class"));
            return {};
        }
        return stringOf(name);
    }

    QVariant object(uint64_t uid, int depth)
    {
        if (uid >= count)
            return refuse(QStringLiteral("reference %1 past the %2 objects").arg(uid).arg(count));
        if (uid == 0)
            return {};
        if (states[uid] == decoded)
            return values[uid];
        if (states[uid] == decoding)
            return refuse(QStringLiteral("array %1 holds itself").arg(uid));
        if (depth > maxNesting)
            return refuse(QStringLiteral("arrays nested too deep"));

        plist_t node = objects[uid];
        QVariant value;
        if (plist_get_node_type(node) == PLIST_STRING) {
            value = stringOf(node);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            const QString name = className(node);
            if (!error.isEmpty())
                return {};
            if (name == u"NSString" || name == u"NSMutableString") {
                plist_t string = plist_dict_get_item(node, "NS.string");
                if (plist_get_node_type(string) != PLIST_STRING)
                    return refuse(QStringLiteral("string record %1 without NS.string").arg(uid));
                value = stringOf(string);
            } else if (name == u"NSArray" || name == u"NSMutableArray") {
                plist_t elements = plist_dict_get_item(node, "NS.objects");
                if (plist_get_node_type(elements) != PLIST_ARRAY)
                    return refuse(QStringLiteral("array record %1 without NS.objects").arg(uid));
                states[uid] = decoding;
                QVariantList list;
                const std::vector<plist_t> items = propertyListArrayItems(elements);
                list.reserve(qsizetype(items.size()));
                for (plist_t element : items) {
                    uint64_t elementUid = 0;
                    if (!readUid(element, elementUid))
                        return refuse(QStringLiteral("array %1 holds a value that is not a reference").arg(uid));
                    list.append(object(elementUid, depth + 1));
                    if (!error.isEmpty())
                        return {};
                }
                value = list;
            } else {
                return refuse(QStringLiteral("object %1 of unknown class %2").arg(QString::number(uid), name));
            }
        } else {
            return refuse(QStringLiteral("object %1 is neither a string nor a record").arg(uid));
        }
        states[uid] = decoded;
        values[uid] = value;
        return value;
    }
};

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data)
{
    PlistTree root = parsePropertyListTree(data);
    if (!root) {
        openError_ = QStringLiteral("not a property list");
        return;
    }
    plist_t archiver = plist_dict_get_item(root.get(), "$archiver");
    plist_t version = plist_dict_get_item(root.get(), "$version");
    plist_t top = plist_dict_get_item(root.get(), "$top");
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    uint64_t versionNumber = 0;
    if (plist_get_node_type(version) == PLIST_UINT)
        plist_get_uint_val(version, &versionNumber);
    if (plist_get_node_type(root.get()) != PLIST_DICT || !isString(archiver, archiverName) ||
        versionNumber != archiveVersion || plist_get_node_type(top) != PLIST_DICT ||
        plist_get_node_type(objects) != PLIST_ARRAY || plist_array_get_size(objects) == 0 ||
        !isString(plist_array_get_item(objects, 0), nullObject)) {
        openError_ = QStringLiteral("not a keyed archive");
        return;
    }
    archive_ = std::make_unique<Archive>();
    archive_->objects = propertyListArrayItems(objects);
    archive_->count = archive_->objects.size();
    archive_->states.assign(std::size_t(archive_->count), Archive::unseen);
    archive_->values.resize(std::size_t(archive_->count));
    archive_->top = top;
    archive_->root = std::move(root);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

QString KeyedUnarchiver::error() const
{
    return archive_ ? archive_->error : openError_;
}

QVariant KeyedUnarchiver::decodeObjectForKey(const QString& key)
{
    if (!archive_)
        return {};
    plist_t node = plist_dict_get_item(archive_->top, key.toUtf8().constData());
    if (!node)
        return {};
    uint64_t uid = 0;
    if (!readUid(node, uid))
        return archive_->refuse(QStringLiteral("%1 is not an object").arg(key));
    const QVariant value = archive_->object(uid, 0);
    return archive_->error.isEmpty() ? value : QVariant();
}

bool KeyedUnarchiver::decodeBoolForKey(const QString& key)
{
    plist_t node = archive_ ? plist_dict_get_item(archive_->top, key.toUtf8().constData()) : nullptr;
    if (!node)
        return false;
    if (plist_get_node_type(node) != PLIST_BOOLEAN) {
        archive_->refuse(QStringLiteral("%1 is not a boolean").arg(key));
        return false;
    }
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

int KeyedUnarchiver::decodeIntForKey(const QString& key)
{
    plist_t node = archive_ ? plist_dict_get_item(archive_->top, key.toUtf8().constData()) : nullptr;
    if (!node)
        return 0;
    uint64_t bits = 0;
    if (plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &bits);
    // Property lists store integers as 64-bit two's complement.
    const int64_t value = int64_t(bits);
    if (plist_get_node_type(node) != PLIST_UINT || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        archive_->refuse(QStringLiteral("%1 is not a 32-bit integer").arg(key));
        return 0;
    }
    return int(value);
}

} // namespace platform
