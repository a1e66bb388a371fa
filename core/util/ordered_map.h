#pragma once

#include <QHash>
#include <QList>

#include <optional>

namespace brimla {

// A map that remembers the order in which its keys were first inserted.
// Assigning to a key that is already present keeps its place; removing a key
// forgets its place. Lookups are hashed; removal is linear in the key count.
template <typename K, typename V>
class OrderedMap
{
public:
    bool contains(const K &key) const { return m_values.contains(key); }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

    // Inserts or replaces the value of the key.
    void insert(const K &key, const V &value)
    {
        auto it = m_values.find(key);
        if (it == m_values.end()) {
            m_keys.append(key);
            m_values.insert(key, value);
        } else {
            *it = value;
        }
    }

    // The value of the key, or a default-constructed value when absent.
    V value(const K &key, const V &fallback = V()) const { return m_values.value(key, fallback); }

    // The value of the key, or nothing when absent.
    std::optional<V> find(const K &key) const
    {
        auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return std::nullopt;
        return *it;
    }

    bool remove(const K &key)
    {
        if (!m_values.remove(key))
            return false;
        m_keys.removeOne(key);
        return true;
    }

    void clear()
    {
        m_keys.clear();
        m_values.clear();
    }

    // Keys in insertion order.
    const QList<K> &keys() const { return m_keys; }

    // Values in key order.
    QList<V> values() const
    {
        QList<V> out;
        out.reserve(m_keys.size());
        for (const K &k : m_keys)
            out.append(m_values.value(k));
        return out;
    }

    bool operator==(const OrderedMap &other) const { return m_keys == other.m_keys && m_values == other.m_values; }

private:
    QList<K> m_keys;
    QHash<K, V> m_values;
};

} // namespace brimla
