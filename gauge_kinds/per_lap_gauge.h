#pragma once

#include "gauge/base/base_gauge.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlComponent;

namespace brimla {

// What the per-lap read-outs (raw channels, time delta, the car overview) hold: for each channel
// the columns received for it, one per lap, in order of arrival, each column object at most
// once; channels in the order they were first asked for. Columns are the dashboard's own, held
// by reference and never changed.
class LapColumns
{
public:
    // One lap's columns, in channel order.
    struct Lap
    {
        SourceRef source;
        QList<ChannelColumn> columns;
    };

    // Makes sure the channel has a list (it keeps its place among the channels).
    void ensure(const QString &channel);
    // Adds the column to the channel's list unless that very column is held already.
    void add(const QString &channel, const ChannelColumn &column);
    // Drops the first column of the channel whose source is `source_ref`; false when none.
    bool remove(const QString &channel, const SourceRef &source_ref);

    // No column held for any channel.
    bool empty() const;
    const QStringList &channels() const { return m_channels; }
    QList<ChannelColumn> columns(const QString &channel) const { return m_columns.value(channel); }

    // The held columns grouped by their lap: channels in order of first arrival and within each
    // channel its columns in order; laps in order of first appearance. Columns without a
    // source are left out.
    QList<Lap> by_lap() const;

private:
    QStringList m_channels;
    QHash<QString, QList<ChannelColumn>> m_columns;
};

// Makes an item from the QML file at `url` through the engine of `owner` (its face), keeping
// the component in `component` for the next one; without an engine, or when the file fails,
// the bare C++ item `fallback()` (logged as "<who>: Could not make ..."). The item is owned by C++.
QQuickItem *make_face_item(QQuickItem *owner, std::unique_ptr<QQmlComponent> &component, const QString &url,
                           const char *who, const std::function<QQuickItem *()> &fallback);

// The same for a face whose root is the C++ type `Item` (a bare `Item` when the file's root is
// another type).
template<typename Item>
Item *make_face(QQuickItem *owner, std::unique_ptr<QQmlComponent> &component, const QString &url, const char *who)
{
    QQuickItem *item = make_face_item(owner, component, url, who, [] { return new Item; });
    if (auto *typed = qobject_cast<Item *>(item))
        return typed;
    delete item;
    return new Item;
}

// The base of the gauge kinds that show values at the current sample with one element per lap
// (raw channels, time delta): it holds the columns by channel, rebuilds its elements at a
// refresh (the kind's refresh_view) and hands each index move to the element of that lap.
//
// add_results: for each requested channel in order a list is made; a delivery that lacks one
// sets `warning_message` to "No Data" and stops there (no refresh; the channels before it keep
// their new column); a complete one clears the warning and schedules a refresh.
class PerLapGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString warning_message READ warning_message NOTIFY warning_message_changed)
    // Where the elements go (the face's box); the gauge itself without one.
    Q_PROPERTY(QQuickItem *elements_box READ elements_box WRITE set_elements_box NOTIFY elements_box_changed)
    Q_PROPERTY(int elements_count READ elements_count NOTIFY elements_changed)

public:
    explicit PerLapGauge(QQuickItem *parent = nullptr);
    ~PerLapGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void update_data_index(const SourceRef &source_ref, int index) override;

    QString warning_message() const { return m_warning_message; }
    QQuickItem *elements_box() const { return m_elements_box; }
    void set_elements_box(QQuickItem *box);

    // The elements in the box's order, and the one of a lap.
    const QList<QQuickItem *> &element_items() const { return m_elements; }
    int elements_count() const { return int(m_elements.size()); }
    QQuickItem *element_item_for(const SourceRef &source_ref) const { return m_by_source.value(source_ref); }
    // The same as the kind's element type.
    template<typename Element>
    QList<Element *> elements_as() const
    {
        QList<Element *> out;
        for (QQuickItem *item : m_elements)
            out.append(static_cast<Element *>(item));
        return out;
    }

signals:
    void warning_message_changed();
    void elements_box_changed();
    void elements_changed();

protected:
    const LapColumns &lap_columns() const { return m_columns; }
    // Shows sample `index` in the element of a lap (GaugeIndexError for an index outside it).
    virtual void show_index(QQuickItem *element, int index) = 0;

    // Removes every element and forgets them.
    void clear_elements();
    // Puts the element into the box, remembered under the lap when there is one.
    void add_element(QQuickItem *element, const std::optional<SourceRef> &source);
    // Tells the face that the elements changed (after a rebuild).
    void elements_rebuilt() { emit elements_changed(); }

private:
    void set_warning_message(const QString &message);

    LapColumns m_columns;
    QString m_warning_message;
    QPointer<QQuickItem> m_elements_box;
    QList<QQuickItem *> m_elements;
    QHash<SourceRef, QQuickItem *> m_by_source;
};

} // namespace brimla
