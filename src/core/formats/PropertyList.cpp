// Property lists on libplist, read through the bounded parse of platform/PropertyListTree and
// converted to and from QVariant values.
#include "core/formats/PropertyList.h"

#include "core/formats/PropertyListTree.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Recursive; readPropertyList() starts it at depth 0. The tree keeps ownership of node, and
// everything returned is a copy, so the result outlives the tree.
QVariant fromNode(plist_t node, int depth)
{
    // A value inside maxPropertyListDepth nested containers sits exactly at the limit and is still
    // converted; only what lies deeper becomes an invalid QVariant.
    if (!node || depth > maxPropertyListDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The 64 bits are kept and read as signed, so 0xFFFFFFFFFFFFFFFF comes out as -1.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        QString value = QString::fromUtf8(text);
        // libplist hands out a copy that the caller must free; the QString already holds its own.
        free(text);
        return value;
    }
    case PLIST_DATA: {
        char* data = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        // The length is passed because data may contain NUL bytes.
        QByteArray value(data, qsizetype(length));
        free(data);
        return value;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Widened before multiplying, since 32 bits would overflow after about 24 days of
        // milliseconds. Microseconds are cut to whole milliseconds: 10 s and 250999 µs give 10250
        // ms.
        return referenceDate.addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const std::vector<plist_t> items = propertyListArrayItems(node);
        list.reserve(qsizetype(items.size()));
        for (plist_t item : items)
            list.append(fromNode(item, depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null key is how the iterator reports the end of the dictionary.
            if (!key)
                break;
            // The map sorts by key, so the order in the list is lost, and a repeated key keeps its
            // last value.
            map.insert(QString::fromUtf8(key), fromNode(value, depth + 1));
            // The key is the caller's to free, while the value still belongs to the dictionary.
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // A UID becomes a plain integer, so toNode() would write it back as an integer.
        return qint64(value);
    }
    default: return {};
    }
}

// Returns a new node owned by the caller; adding it to an array or dictionary passes ownership to
// that container.
plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate.msecsTo(value.toDateTime());
        // Splits the milliseconds again: 10250 ms becomes 10 s and 250000 µs.
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    // Other types go through their text form; an invalid QVariant, even inside a list, becomes an
    // empty string.
    default: return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

QVariant readPropertyList(const QByteArray& bytes)
{
    const PlistTree root = parsePropertyListTree(bytes);
    return root ? fromNode(root.get(), 0) : QVariant();
}

QByteArray writePropertyList(const QVariant& value, PropertyListFormat format)
{
    // Freeing the root frees all nodes below it.
    std::unique_ptr<void, decltype(&plist_free)> root(toNode(value), &plist_free);
    char* out = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary)
        plist_to_bin(root.get(), &out, &length);
    else
        plist_to_xml(root.get(), &out, &length);
    // Copied because libplist's buffer is released just below, by the function matching the
    // format.
    QByteArray bytes(out, qsizetype(length));
    if (format == PropertyListFormat::Binary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    return bytes;
}

} // namespace platform
