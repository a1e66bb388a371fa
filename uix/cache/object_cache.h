#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

class Clock;

// The process-wide object cache with named categories (costly dialogs are built once and kept
// under "vlq_uix.popups"). A category has an optional size limit (the oldest entry goes first)
// and an optional timeout in seconds since an entry's last use. The cache owns objects appended
// without a parent and deletes them when they leave it.
class ObjectCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The process-wide cache is instance(), which QML's singleton is too; tests make their own.
    explicit ObjectCache(Clock* clock, QObject* parent = nullptr);

    static ObjectCache& instance();
    static ObjectCache* create(QQmlEngine*, QJSEngine*);

    void set_clock(Clock* clock) { m_clock = clock; }

    Q_INVOKABLE void register_category(const QString& category, int limit = -1, double timeout = -1);
    // Puts the object under the key; replaces (and deletes, when owned) an earlier one. Logs and
    // does nothing for a category that is not registered.
    Q_INVOKABLE void append(const QString& category, const QString& key, QObject* object);
    // The object under the key, or nothing; a hit refreshes the entry's last use.
    Q_INVOKABLE QObject* get(const QString& category, const QString& key);
    // Removes one key, or the whole category's entries when key is empty.
    Q_INVOKABLE void remove(const QString& category, const QString& key = QString());
    int count(const QString& category) const;

private:
    struct Entry {
        QPointer<QObject> object;
        bool owned;
        double last_use;
        quint64 order;
    };
    struct Category {
        int limit = -1;
        double timeout = -1;
        QHash<QString, Entry> entries;
    };
    void drop(Entry& entry);
    void expire(Category& category);
    double now() const;

    Clock* m_clock = nullptr;
    quint64 m_order = 0;
    QHash<QString, Category> m_categories;
};

} // namespace brimla
