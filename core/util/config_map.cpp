/*
 * Implements shared configuration trees: a handle holds a shared pointer to its data, so copying a
 * handle leaves both copies looking at one map or list. Values enter through to_config, which
 * turns plain Qt containers into handles, and leave as plain data through to_plain. Conversion
 * recurses through the classes: from_variant_map stores with set_value, set_value converts with
 * to_config, and to_config calls from_variant_map again for a nested map. JSON text is read by
 * json::parse and written by json::write.
 */
#include "core/util/config_map.h"

#include "core/util/json.h"
#include "core/util/ordered_map.h"

namespace brimla {

// Edits change this object in place behind the shared pointer, which is how the other holders of a
// handle see them.
struct ConfigMap::Data
{
    OrderedMap<QString, QVariant> items;
};

struct ConfigList::Data
{
    QVariantList items;
};

bool is_json_null(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

bool is_json_number(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Plain containers are rebuilt level by level, because set_value and append call back here for
// nested values. A ConfigMap or ConfigList falls to the default case and keeps its identity, which
// child relies on to store a live map.
QVariant to_config(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: return QVariant::fromValue(ConfigMap::from_variant_map(value.toMap()));
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        ConfigMap map;
        // A hash has no defined order, so the insertion order of the new map's keys is arbitrary
        // here; a QVariantMap arrives sorted by key.
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.set_value(it.key(), it.value());
        return QVariant::fromValue(map);
    }
    case QMetaType::QVariantList: return QVariant::fromValue(ConfigList::from_variant_list(value.toList()));
    case QMetaType::QStringList: {
        ConfigList list;
        for (const QString &s : value.toStringList())
            list.append(s);
        return QVariant::fromValue(list);
    }
    default: return value;
    }
}

QVariant to_plain(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<ConfigMap>())
        return value.value<ConfigMap>().to_variant_map();
    if (value.typeId() == qMetaTypeId<ConfigList>())
        return value.value<ConfigList>().to_variant_list();
    return value;
}

// to_config alone would hand back the same handle for a ConfigMap or ConfigList, so these two go
// to their own deep_copy first.
QVariant deep_copy(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<ConfigMap>())
        return QVariant::fromValue(value.value<ConfigMap>().deep_copy());
    if (value.typeId() == qMetaTypeId<ConfigList>())
        return QVariant::fromValue(value.value<ConfigList>().deep_copy());
    return to_config(value);
}

// For a ConfigMap the result is the live map, so edits to it show in the given value. For a plain
// map it is a converted copy, and edits to it do not reach the given value.
std::optional<ConfigMap> as_config_map(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<ConfigMap>())
        return value.value<ConfigMap>();
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return to_config(value).value<ConfigMap>();
    return std::nullopt;
}

std::optional<ConfigList> as_config_list(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<ConfigList>())
        return value.value<ConfigList>();
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return to_config(value).value<ConfigList>();
    return std::nullopt;
}

// ---- ConfigMap ------------------------------------------------------------

ConfigMap::ConfigMap() : d(std::make_shared<Data>()) {}

ConfigMap ConfigMap::from_variant_map(const QVariantMap &plain)
{
    ConfigMap map;
    for (auto it = plain.begin(); it != plain.end(); ++it)
        map.set_value(it.key(), it.value());
    return map;
}

ConfigMap ConfigMap::from_json(const QByteArray &text)
{
    // A syntax error leaves parse as a JsonError of its own. The check below covers well-formed
    // text such as "[1]" or "3", whose top level is no object.
    const QVariant v = json::parse(text);
    if (v.typeId() != qMetaTypeId<ConfigMap>())
        throw JsonError("the JSON text is not an object");
    return v.value<ConfigMap>();
}

int ConfigMap::size() const { return int(d->items.size()); }
bool ConfigMap::contains(const QString &key) const { return d->items.contains(key); }
QStringList ConfigMap::keys() const { return d->items.keys(); }

QVariant ConfigMap::value(const QString &key, const QVariant &fallback) const
{
    // The fallback stands in for a missing key only: a stored JSON null is found and returned as
    // null.
    if (auto v = d->items.find(key))
        return *v;
    return fallback;
}

void ConfigMap::set_value(const QString &key, const QVariant &value) { d->items.insert(key, to_config(value)); }
bool ConfigMap::remove(const QString &key) { return d->items.remove(key); }
void ConfigMap::clear() { d->items.clear(); }

// No case for a plain map is needed, since set_value has turned such a value into a ConfigMap
// before storing it.
std::optional<ConfigMap> ConfigMap::map(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == qMetaTypeId<ConfigMap>())
        return v.value<ConfigMap>();
    return std::nullopt;
}

std::optional<ConfigList> ConfigMap::list(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == qMetaTypeId<ConfigList>())
        return v.value<ConfigList>();
    return std::nullopt;
}

// The stored handle and the returned one share one Data, so what the caller writes into the result
// lands in this map. A value of another kind under the key is replaced and lost.
ConfigMap ConfigMap::child(const QString &key)
{
    if (auto m = map(key))
        return *m;
    ConfigMap fresh;
    set_value(key, QVariant::fromValue(fresh));
    return fresh;
}

ConfigList ConfigMap::child_list(const QString &key)
{
    if (auto l = list(key))
        return *l;
    ConfigList fresh;
    set_value(key, QVariant::fromValue(fresh));
    return fresh;
}

ConfigMap ConfigMap::deep_copy() const
{
    ConfigMap copy;
    // The free deep_copy is named with its namespace because the member of the same name hides it
    // here. Its result is already in the held form, so it goes straight into the items without
    // set_value.
    for (const QString &k : d->items.keys())
        copy.d->items.insert(k, brimla::deep_copy(d->items.value(k)));
    return copy;
}

QVariantMap ConfigMap::to_variant_map() const
{
    QVariantMap plain;
    for (const QString &k : d->items.keys())
        plain.insert(k, to_plain(d->items.value(k)));
    return plain;
}

QByteArray ConfigMap::to_json() const { return json::write(QVariant::fromValue(*this)); }

bool ConfigMap::operator==(const ConfigMap &other) const
{
    if (d == other.d)
        return true;
    // With equal sizes, finding each key of this map in the other one proves that the key sets
    // match. The order of the keys plays no part.
    if (size() != other.size())
        return false;
    for (const QString &k : d->items.keys()) {
        if (!other.contains(k) || d->items.value(k) != other.d->items.value(k))
            return false;
    }
    return true;
}

// ---- ConfigList -----------------------------------------------------------

ConfigList::ConfigList() : d(std::make_shared<Data>()) {}

ConfigList ConfigList::from_variant_list(const QVariantList &plain)
{
    ConfigList list;
    for (const QVariant &v : plain)
        list.append(v);
    return list;
}

int ConfigList::size() const { return int(d->items.size()); }

QVariant ConfigList::at(int index) const
{
    if (index < 0 || index >= d->items.size())
        return QVariant();
    return d->items.at(index);
}

void ConfigList::append(const QVariant &value) { d->items.append(to_config(value)); }

void ConfigList::insert(int index, const QVariant &value)
{
    // An index outside the list is clamped: with 2 items, -3 inserts at the front and 9 at the
    // end. set and remove_at ignore such an index instead.
    d->items.insert(qBound(0, index, int(d->items.size())), to_config(value));
}

void ConfigList::set(int index, const QVariant &value)
{
    if (index >= 0 && index < d->items.size())
        d->items[index] = to_config(value);
}

void ConfigList::remove_at(int index)
{
    if (index >= 0 && index < d->items.size())
        d->items.removeAt(index);
}

void ConfigList::clear() { d->items.clear(); }

// The returned list is a copy: appending to it leaves this list as it was, while an edit through a
// nested handle in it shows here too.
QVariantList ConfigList::items() const { return d->items; }

ConfigList ConfigList::deep_copy() const
{
    ConfigList copy;
    for (const QVariant &v : d->items)
        copy.d->items.append(brimla::deep_copy(v));
    return copy;
}

QVariantList ConfigList::to_variant_list() const
{
    QVariantList plain;
    plain.reserve(d->items.size());
    for (const QVariant &v : d->items)
        plain.append(to_plain(v));
    return plain;
}

bool ConfigList::operator==(const ConfigList &other) const
{
    return d == other.d || d->items == other.d->items;
}

} // namespace brimla
