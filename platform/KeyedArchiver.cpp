// Keyed archives on libplist: the archiver builds $top and $objects as it encodes and writes the
// binary property list at the end; the unarchiver checks the container once and decodes each
// object it is asked for at most once, refusing cycles and anything it does not know.
#include "platform/KeyedArchiver.h"

#include "platform/PropertyListTree.h"

#include <QHash>
#include <QStringList>

#include <plist/plist.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

// finishEncoding() writes this name and the version below, and KeyedUnarchiver demands both, so
// changing either makes existing archives unreadable.
const char* const archiverName = "NSKeyedArchiver";
constexpr uint64_t archiveVersion = 100000;
// Takes index 0 of $objects, which is why UID 0 means nil to both classes.
const char* const nullObject = "$null";
// How deep arrays may hold arrays; the work set's are one level deep.
constexpr int maxNesting = 64;

// The node must be a string. The pointer leads into the node's own text, which is copied here and
// must not be freed.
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
    // A dictionary with a second key is not a reference. On failure uid keeps the value the caller
    // gave it, and className() relies on that.
    plist_t value = plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1
        ? plist_dict_get_item(node, "CF$UID")
        : nullptr;
    if (plist_get_node_type(value) != PLIST_UINT)
        return false;
    plist_get_uint_val(value, &uid);
    return true;
}

plist_t stringArray(const QStringList& strings)
{
    plist_t array = plist_new_array();
    for (const QString& string : strings)
        plist_array_append_item(array, plist_new_string(string.toUtf8().constData()));
    return array;
}

} // namespace

// What has been encoded so far. Both trees own the nodes put into them until finishEncoding()
// moves them under the root.
struct KeyedArchiver::Archive {
    PlistTree top{plist_new_dict()};
    PlistTree objects{plist_new_array()};
    // The size of $objects and so the UID of the next object; it stays right only if objects are
    // added through append().
    uint64_t count = 0;
    QHash<QString, uint64_t> strings;
    // 0 can mean "not written yet" because that index is taken by $null.
    uint64_t arrayClass = 0; // the NSArray class record, once one is written

    Archive() { append(plist_new_string(nullObject)); }

    // The array takes over the node, and the result is the node's index. The caller may go on
    // filling the node through its pointer, as reference() does with array records.
    uint64_t append(plist_t node)
    {
        plist_array_append_item(objects.get(), node);
        return count++;
    }

    // The UID of the object, written to $objects unless an equal string already is.
    uint64_t reference(const QVariant& object)
    {
        switch (object.typeId()) {
        case QMetaType::QString: {
            const QString string = object.toString();
            auto it = strings.constFind(string);
            if (it == strings.constEnd())
                it = strings.insert(string, append(plist_new_string(string.toUtf8().constData())));
            return it.value();
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            // The array's own record comes first, then its elements, then its class.
            plist_t record = plist_new_dict();
            // Appending the still empty record fixes its UID before the elements take theirs. If
            // {"a", "b", "a"} is the first object, the record is 1, "a" is 2, "b" is 3 and the
            // class is 4, with NS.objects holding 2, 3, 2. A second array {"b"} becomes 5 and
            // reuses 3 and 4.
            const uint64_t uid = append(record);
            plist_t elements = plist_new_array();
            for (const QVariant& element : object.toList())
                plist_array_append_item(elements, plist_new_uid(reference(element)));
            // Tested after the elements, since a nested array may have written the class record
            // meanwhile.
            if (arrayClass == 0) {
                plist_t classRecord = plist_new_dict();
                plist_dict_set_item(classRecord, "$classname", plist_new_string("NSArray"));
                plist_dict_set_item(classRecord, "$classes", stringArray({"NSArray", "NSObject"}));
                arrayClass = append(classRecord);
            }
            plist_dict_set_item(record, "NS.objects", elements);
            plist_dict_set_item(record, "$class", plist_new_uid(arrayClass));
            return uid;
        }
        default:
            // Nothing else is an object of an archive: nil.
            return 0;
        }
    }

    // A key encoded twice keeps its last value, though the objects written for the first one stay
    // in $objects.
    void set(const QString& key, plist_t value) { plist_dict_set_item(top.get(), key.toUtf8().constData(), value); }
};

KeyedArchiver::KeyedArchiver() : archive_(std::make_unique<Archive>())
{}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeObject(const QVariant& object, const QString& key)
{
    archive_->set(key, plist_new_uid(archive_->reference(object)));
}

// Booleans and integers stand in $top themselves; only objects go through a UID.
void KeyedArchiver::encodeBool(bool value, const QString& key)
{
    archive_->set(key, plist_new_bool(value));
}

void KeyedArchiver::encodeInt(int value, const QString& key)
{
    // Negative values are stored as the 64-bit two's complement, as property lists store them.
    archive_->set(key, plist_new_uint(uint64_t(int64_t(value))));
}

// Must come after the last encode call, since it gives up the archive those calls write to. A
// second call changes nothing and leaves data_ as it is.
void KeyedArchiver::finishEncoding()
{
    if (!archive_)
        return;
    PlistTree root(plist_new_dict());
    plist_dict_set_item(root.get(), "$version", plist_new_uint(archiveVersion));
    plist_dict_set_item(root.get(), "$archiver", plist_new_string(archiverName));
    // The root now owns both trees, so they are released; otherwise they would be freed twice.
    plist_dict_set_item(root.get(), "$top", archive_->top.release());
    plist_dict_set_item(root.get(), "$objects", archive_->objects.release());
    archive_.reset();
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    // The bytes are copied, so libplist's buffer can be freed right after.
    data_ = QByteArray(out, qsizetype(length));
    plist_to_bin_free(out);
}

// The root owns the whole tree; top and objects only point into it and live as long as it does.
// States and values run parallel to $objects, indexed by UID.
struct KeyedUnarchiver::Archive {
    PlistTree root;
    plist_t top = nullptr;
    plist_t objects = nullptr;
    uint64_t count = 0;
    // Each object is decoded once; an array on its way is marked, so that one holding itself is
    // seen as the cycle it is.
    enum State : quint8 { unseen, decoding, decoded };
    std::vector<State> states;
    std::vector<QVariant> values;
    QString error;

    // Keeps the first reason, which is nearest the cause, and returns an invalid value that the
    // caller can pass straight on.
    QVariant refuse(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
        return {};
    }

    // The $classname of the record's $class, or an empty text (and a refusal) when it has none.
    QString className(plist_t record)
    {
        // If $class is missing or not a reference, index stays 0 and the refusal below follows.
        uint64_t index = 0;
        readUid(plist_dict_get_item(record, "$class"), index);
        plist_t classRecord = index > 0 && index < count ? plist_array_get_item(objects, uint32_t(index)) : nullptr;
        plist_t name =
            plist_get_node_type(classRecord) == PLIST_DICT ? plist_dict_get_item(classRecord, "$classname") : nullptr;
        if (plist_get_node_type(name) != PLIST_STRING) {
            refuse(QStringLiteral("object without a class"));
            return {};
        }
        return stringOf(name);
    }

    // Decodes the object with this UID, calling itself for the elements of an array. The depth is
    // 0 for an object named in $top and grows by one per array: a string inside 64 nested arrays
    // is still read, one inside 65 is refused unless it was decoded before.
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

        // The cast loses nothing: uid is below count, which came from a 32-bit size.
        plist_t node = plist_array_get_item(objects, uint32_t(uid));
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
                // Only arrays need the mark, as strings refer to nothing. If array 1 holds array 2
                // and that holds 1 again, the second visit to 1 finds the mark and stops.
                states[uid] = decoding;
                QVariantList list;
                const uint32_t size = plist_array_get_size(elements);
                list.reserve(size);
                for (uint32_t i = 0; i < size; ++i) {
                    uint64_t elementUid = 0;
                    if (!readUid(plist_array_get_item(elements, i), elementUid))
                        return refuse(QStringLiteral("array %1 holds a value that is not a reference").arg(uid));
                    // A nil element is kept as an invalid value, so the others keep their
                    // positions.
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
        // Marked only once the value is complete; later references to this UID get the stored
        // value.
        states[uid] = decoded;
        values[uid] = value;
        return value;
    }
};

// archive_ is created only when the container has passed the checks. Until then it stays null,
// which the decode methods take as "nothing to read", and openError_ says why.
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
    // Stays 0 when the version is missing or not an integer, and so fails the comparison.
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
    archive_->count = plist_array_get_size(objects);
    archive_->states.assign(std::size_t(archive_->count), Archive::unseen);
    archive_->values.resize(std::size_t(archive_->count));
    archive_->top = top;
    archive_->objects = objects;
    // Moving the root hands over ownership without moving the nodes, so top and objects still
    // point to the right places.
    archive_->root = std::move(root);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

QString KeyedUnarchiver::error() const
{
    return archive_ ? archive_->error : openError_;
}

// A missing key gives an invalid value without an error, just as nil does. After any refusal the
// archive's error stays set, so later calls return an invalid value too.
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

// A missing key gives false and sets no error, but a value of another type is refused. An earlier
// error doesn't stop the reading, so callers should look at error() when they have finished.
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
    // For -5 the stored bits are 2^64 - 5, which the cast turns back into -5. A stored 4294967295
    // stays positive as a 64-bit number, exceeds the range of int and is refused rather than cut
    // down to -1.
    if (plist_get_node_type(node) != PLIST_UINT || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        archive_->refuse(QStringLiteral("%1 is not a 32-bit integer").arg(key));
        return 0;
    }
    return int(value);
}

} // namespace platform
