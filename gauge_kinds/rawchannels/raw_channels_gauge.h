#pragma once

#include "gauge_kinds/per_lap_gauge.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// One row of a raw channels element: the channel's name and its value as text. Its face is
// RawChannelItem.qml (the name right-aligned, the value in green on a dark rounded box).
class RawChannelItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RawChannelItemBase)
    Q_PROPERTY(QString title READ title WRITE set_title NOTIFY title_changed)
    Q_PROPERTY(QString value READ value WRITE set_value NOTIFY value_changed)

public:
    explicit RawChannelItem(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QString title() const { return m_title; }
    void set_title(const QString &title);
    QString value() const { return m_value; }
    void set_value(const QString &value);

signals:
    void title_changed();
    void value_changed();

private:
    QString m_title;
    QString m_value;
};

// One lap of the raw channels gauge: every channel of the lap as a row of name and value, the
// rows flowing left to right and top to bottom in a scrolled box, and the lap's title under
// them (hidden while the gauge shows one lap). Its face is RawChannelsElement.qml.
class RawChannelsElement : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RawChannelsElementBase)
    // true, false, or nothing until the gauge sets it.
    Q_PROPERTY(QVariant simple_view READ simple_view_variant NOTIFY simple_view_changed)
    Q_PROPERTY(QString title READ title NOTIFY title_changed)
    // Where the rows go (the face's flow); the element itself without one.
    Q_PROPERTY(QQuickItem *rows_box READ rows_box WRITE set_rows_box NOTIFY rows_box_changed)
    Q_PROPERTY(int rows_count READ rows_count NOTIFY raw_items_changed)

public:
    static constexpr double ROWS_DELAY = 0.25;

    // One channel of the lap: its column, its display settings and its formatter.
    struct ChannelInfo
    {
        ChannelColumn column;
        GaugeOverrides overrides;
        ValueFormatter formatter;
    };

    explicit RawChannelsElement(QQuickItem *parent = nullptr);
    ~RawChannelsElement() override;

    // The lap's channels in order; the rows follow ROWS_DELAY later (each new list restarts
    // the delay).
    void set_channel_info_items(const QList<ChannelInfo> &items);
    const QList<ChannelInfo> &channel_info_items() const { return m_items; }
    const QList<RawChannelItem *> &raw_items() const { return m_rows; }
    int rows_count() const { return int(m_rows.size()); }

    // Each row's value becomes its channel's formatted sample at `index`; "No data" where the
    // column has no such sample; a sample that cannot be written is logged and its row keeps
    // its text.
    void update_data_index(int index);

    std::optional<bool> simple_view() const { return m_simple_view; }
    QVariant simple_view_variant() const;
    void set_simple_view(bool simple);
    QString title() const { return m_title; }
    void set_title(const QString &title);
    QQuickItem *rows_box() const { return m_rows_box; }
    void set_rows_box(QQuickItem *box);

signals:
    void simple_view_changed();
    void title_changed();
    void rows_box_changed();
    void raw_items_changed();

private:
    void rebuild_rows();
    RawChannelItem *make_row();

    QList<ChannelInfo> m_items;
    QList<RawChannelItem *> m_rows;
    std::optional<bool> m_simple_view;
    QString m_title;
    QPointer<QQuickItem> m_rows_box;
    std::unique_ptr<ClockTrigger> m_rows_trigger;
    std::unique_ptr<QQmlComponent> m_row_component;
};

// The raw channels read-out (type "Raw Channels"): every channel of every shown lap as a name
// and a formatted value at the current sample, the laps side by side. Its channel is "*" (the
// host asks for all of a lap's channels). Its face is RawChannelsGauge.qml (the elements' row
// with the "No Data" warning over it).
class RawChannelsGauge : public brimla::PerLapGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RawChannelsGaugeBase)

public:
    explicit RawChannelsGauge(QQuickItem *parent = nullptr);
    ~RawChannelsGauge() override;

    void refresh_view() override;

    QList<RawChannelsElement *> elements() const;
    RawChannelsElement *element_for(const SourceRef &source_ref) const;

protected:
    void show_index(QQuickItem *element, int index) override;

private:
    RawChannelsElement *make_element();

    std::unique_ptr<QQmlComponent> m_element_component;
};

} // namespace brimla
