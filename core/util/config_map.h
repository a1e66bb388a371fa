#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace brimla {

class ConfigList;

// A configuration map with reference semantics.
//
// A ConfigMap is a handle: copying it copies the handle, not the content, so every
// copy is the same map and an edit through one holder is seen by all of them (a
// QVariantMap would detach on write and lose the edit). Use it for every map that
// several owners share: preference map sections, gauge and page configurations.
//
// Values are JSON-shaped QVariants: null (`QVariant::fromValue(nullptr)`; an
// invalid QVariant is written as null too), bool, whole numbers (qint64), numbers
// with a fraction (double), QString, and nested ConfigMap / ConfigList, which are
// held the same way. `set_value` turns a plain QVariantMap / QVariantHash into a
// ConfigMap and a QVariantList / QStringList into a ConfigList (new objects), so a
// nested map taken back out with `map()` is the live one. Any other QVariant (an
// application object such as an alert rule collection) is kept as given; the JSON
// writer refuses it.
//
// Keys keep their insertion order (assigning to an existing key keeps its place);
// the JSON writer sorts them. `deep_copy` gives an independent map; `==` compares
// content deeply, `is_same` tells whether two handles are one map.
//
// Not thread-safe: a map is used on one thread at a time (the GUI main loop).
//
// In QML, once registered as a value type by the UI layer, a ConfigMap offers its
// Q_INVOKABLE methods; `to_variant_map` gives a plain snapshot for bindings.
class ConfigMap
{
    Q_GADGET

public:
    ConfigMap(); // a new, empty map

    // A new map holding the content of a plain map, nested maps and lists converted.
    static ConfigMap from_variant_map(const QVariantMap &plain);
    // Parses JSON text whose top level is an object; throws JsonError otherwise.
    static ConfigMap from_json(const QByteArray &text);

    Q_INVOKABLE int size() const;
    Q_INVOKABLE bool isEmpty() const { return size() == 0; }
    Q_INVOKABLE bool contains(const QString &key) const;
    Q_INVOKABLE QStringList keys() const; // in insertion order
    Q_INVOKABLE QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    Q_INVOKABLE void set_value(const QString &key, const QVariant &value);
    Q_INVOKABLE bool remove(const QString &key);
    Q_INVOKABLE void clear();

    // The nested map under the key (the live one), or nothing when the key is
    // missing or holds no map.
    std::optional<ConfigMap> map(const QString &key) const;
    std::optional<ConfigList> list(const QString &key) const;
    // The nested map under the key; when the key is missing or holds no map, a new
    // empty map is stored under it first.
    Q_INVOKABLE ConfigMap child(const QString &key);
    ConfigList child_list(const QString &key);

    // An independent map with the same content (nested maps and lists copied too).
    Q_INVOKABLE ConfigMap deep_copy() const;
    // A plain snapshot: nested maps and lists as QVariantMap / QVariantList.
    Q_INVOKABLE QVariantMap to_variant_map() const;
    // The map in the system's JSON writing form (see core/util/json.h).
    QByteArray to_json() const;

    bool is_same(const ConfigMap &other) const { return d == other.d; }
    bool operator==(const ConfigMap &other) const;
    bool operator!=(const ConfigMap &other) const { return !(*this == other); }

private:
    struct Data;
    std::shared_ptr<Data> d;
};

// A list with reference semantics; see ConfigMap.
class ConfigList
{
    Q_GADGET

public:
    ConfigList(); // a new, empty list

    static ConfigList from_variant_list(const QVariantList &plain);

    Q_INVOKABLE int size() const;
    Q_INVOKABLE bool isEmpty() const { return size() == 0; }
    Q_INVOKABLE QVariant at(int index) const; // invalid QVariant outside the list
    Q_INVOKABLE void append(const QVariant &value);
    Q_INVOKABLE void insert(int index, const QVariant &value);
    Q_INVOKABLE void set(int index, const QVariant &value);
    Q_INVOKABLE void remove_at(int index);
    Q_INVOKABLE void clear();

    // The items as held (nested maps and lists are the live objects).
    QVariantList items() const;

    Q_INVOKABLE ConfigList deep_copy() const;
    Q_INVOKABLE QVariantList to_variant_list() const;

    bool is_same(const ConfigList &other) const { return d == other.d; }
    bool operator==(const ConfigList &other) const;
    bool operator!=(const ConfigList &other) const { return !(*this == other); }

private:
    struct Data;
    std::shared_ptr<Data> d;
};

// A JSON null.
inline QVariant json_null() { return QVariant::fromValue(nullptr); }
// True for a JSON null or an invalid QVariant.
bool is_json_null(const QVariant &value);
// True for a number: a whole one of any integer type or one with a fraction
// (double or float); a bool is not one.
bool is_json_number(const QVariant &value);

// The value with plain maps and lists turned into ConfigMap / ConfigList (new
// objects); ConfigMap / ConfigList and scalars are returned as they are.
QVariant to_config(const QVariant &value);
// The value as a plain snapshot (QVariantMap / QVariantList all the way down).
QVariant to_plain(const QVariant &value);
// A deep copy: nested ConfigMap / ConfigList become new objects.
QVariant deep_copy(const QVariant &value);
// The map held by the value: a ConfigMap itself, or a plain map converted; else nothing.
std::optional<ConfigMap> as_config_map(const QVariant &value);
std::optional<ConfigList> as_config_list(const QVariant &value);

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ConfigMap)
Q_DECLARE_METATYPE(brimla::ConfigList)
