/*
 * Keeps objects by category and key, and removes them by age, by number or on request. append and
 * get first clear out timed-out entries through expire, and append then trims the category to its
 * limit. Removal goes through drop, which deletes only objects the cache took over, except when
 * append replaces an entry with the same object.
 */
#include "uix/cache/object_cache.h"

#include "core/util/logger.h"
#include "core/timing/clock.h"

#include <QQmlEngine>

namespace brimla {

ObjectCache::ObjectCache(Clock* clock, QObject* parent) : QObject(parent), m_clock(clock) {}

ObjectCache& ObjectCache::instance()
{
    static ObjectCache cache(nullptr);
    return cache;
}

ObjectCache* ObjectCache::create(QQmlEngine*, QJSEngine*)
{
    // The instance is a static object, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

double ObjectCache::now() const { return (m_clock ? m_clock : Clock::default_clock())->now(); }

void ObjectCache::register_category(const QString& category, int limit, double timeout)
{
    // Registering a category again keeps its entries. A smaller limit takes effect at the next
    // append, a new timeout at the next append or get.
    Category& c = m_categories[category];
    c.limit = limit;
    c.timeout = timeout;
}

void ObjectCache::drop(Entry& entry)
{
    if (entry.owned && entry.object)
        entry.object->deleteLater();
    entry.object.clear();
}

void ObjectCache::expire(Category& category)
{
    if (category.timeout < 0)
        return;
    const double t = now();
    for (auto it = category.entries.begin(); it != category.entries.end();) {
        // The comparison is strict: with a timeout of 10, an entry last used at 100 survives at
        // 110 and goes at 110.5. Entries whose object was destroyed elsewhere go too, but only in
        // categories with a timeout.
        if (t - it->last_use > category.timeout || !it->object) {
            drop(*it);
            it = category.entries.erase(it);
        } else {
            ++it;
        }
    }
}

void ObjectCache::append(const QString& category, const QString& key, QObject* object)
{
    auto cat = m_categories.find(category);
    if (cat == m_categories.end()) {
        log_error("ObjectCache: Category {} is not registered", category);
        return;
    }
    expire(*cat);
    auto old = cat->entries.find(key);
    if (old != cat->entries.end()) {
        // Dropping the same object here could schedule the deletion of what is about to be stored.
        if (old->object != object)
            drop(*old);
        cat->entries.erase(old);
    }
    // An object that already has a parent stays with that parent; the cache then only refers to
    // it.
    const bool owned = object && !object->parent();
    if (owned) {
        object->setParent(this);
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    }
    cat->entries.insert(key, Entry{QPointer<QObject>(object), owned, now(), ++m_order});
    // The limit goes by order of insertion, not by use: with a limit of 2, append A, append B, get
    // A, append C removes A. A limit of 0 removes the new entry as well.
    while (cat->limit >= 0 && cat->entries.size() > cat->limit) {
        auto oldest = cat->entries.begin();
        for (auto it = cat->entries.begin(); it != cat->entries.end(); ++it)
            if (it->order < oldest->order)
                oldest = it;
        drop(*oldest);
        cat->entries.erase(oldest);
    }
}

QObject* ObjectCache::get(const QString& category, const QString& key)
{
    auto cat = m_categories.find(category);
    if (cat == m_categories.end())
        return nullptr;
    expire(*cat);
    auto it = cat->entries.find(key);
    if (it == cat->entries.end())
        return nullptr;
    // This extends the timeout only; the place in the limit's order stays the same.
    it->last_use = now();
    return it->object.data();
}

void ObjectCache::remove(const QString& category, const QString& key)
{
    auto cat = m_categories.find(category);
    if (cat == m_categories.end())
        return;
    // The category itself stays registered with its limit and timeout.
    if (key.isEmpty()) {
        for (Entry& e : cat->entries)
            drop(e);
        cat->entries.clear();
        return;
    }
    auto it = cat->entries.find(key);
    if (it != cat->entries.end()) {
        drop(*it);
        cat->entries.erase(it);
    }
}

int ObjectCache::count(const QString& category) const
{
    auto cat = m_categories.constFind(category);
    // Counts the stored entries without expiring any, so timed-out ones are included until the
    // next append or get.
    return cat == m_categories.constEnd() ? 0 : int(cat->entries.size());
}

} // namespace brimla
