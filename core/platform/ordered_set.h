#pragma once

#include "core/util/logger.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace brimla {

// A set that keeps its members in insertion order. The optional key function is
// used only by sort().
template <typename T>
class OrderedSet
{
public:
    using KeyFunction = std::function<bool(const T &, const T &)>;

    OrderedSet() = default;
    explicit OrderedSet(const QList<T> &members, KeyFunction less = {}) : m_less(std::move(less))
    {
        for (const T &m : members)
            add(m);
    }
    OrderedSet(std::initializer_list<T> members) : OrderedSet(QList<T>(members)) {}

    // A member already present keeps its place.
    void add(const T &member)
    {
        if (!m_members.contains(member))
            m_members.append(member);
    }
    // False (nothing removed) for an absent member.
    bool remove(const T &member) { return m_members.removeOne(member); }
    void discard(const T &member) { m_members.removeOne(member); }
    void clear() { m_members.clear(); }
    // Re-orders in place: by the key function when there is one, else naturally.
    void sort()
    {
        if (m_less)
            std::stable_sort(m_members.begin(), m_members.end(), m_less);
        else
            std::stable_sort(m_members.begin(), m_members.end());
    }

    bool contains(const T &member) const { return m_members.contains(member); }
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    const QList<T> &members() const { return m_members; }
    auto begin() const { return m_members.cbegin(); }
    auto end() const { return m_members.cend(); }

    // "OrderedSet([a, b])"; texts in single quotes.
    QString to_string() const
    {
        QStringList parts;
        for (const T &m : m_members) {
            if constexpr (std::is_same_v<T, QString>)
                parts.append(QLatin1Char('\'') + m + QLatin1Char('\''));
            else
                parts.append(to_log_text(m));
        }
        return QStringLiteral("OrderedSet([") + parts.join(QStringLiteral(", ")) + QStringLiteral("])");
    }

private:
    QList<T> m_members;
    KeyFunction m_less;
};

} // namespace brimla
