// Property lists (XML or binary) to and from Qt values, on libplist.
#pragma once

#include <QByteArray>
#include <QVariant>

namespace platform {

// Dictionaries become QVariantMap, arrays QVariantList, strings QString, integers qint64, reals
// double, booleans bool, data QByteArray, dates QDateTime. Anything unreadable gives an invalid QVariant.
QVariant readPropertyList(const QByteArray& bytes);

enum class PropertyListFormat { Xml, Binary };
QByteArray writePropertyList(const QVariant& value, PropertyListFormat format = PropertyListFormat::Xml);

} // namespace platform
