#pragma once

#include "gauge/base/base_gauge.h"
#include "gauge_kinds/per_lap_gauge.h"
#include "gauge_kinds/thermal/thermal_image.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <memory>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// One lap of the thermal image gauge: the lap's image at the current sample stretched over the
// whole view (each image pixel a sharp block), the lap's title along the bottom and, while
// pixel channels are missing, a message naming them. Its face is ThermalImageView.qml.
//
// Images are made from the lap's columns when an index is shown and kept in a small cache, so a
// lap of any length costs at most IMAGE_CACHE_SIZE images; the columns are only read. A live
// lap dropping its oldest samples empties the cache, so an index always shows its own sample.
class ThermalImageView : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ThermalImageViewBase)
    Q_PROPERTY(int rows READ rows NOTIFY options_changed)
    Q_PROPERTY(int cols READ cols NOTIFY options_changed)
    Q_PROPERTY(int pixels_per_channel READ pixels_per_channel NOTIFY options_changed)
    Q_PROPERTY(QString channel_prefix READ channel_prefix NOTIFY options_changed)
    Q_PROPERTY(double min_value READ min_value NOTIFY options_changed)
    Q_PROPERTY(double max_value READ max_value NOTIFY options_changed)
    Q_PROPERTY(QString title READ title NOTIFY title_changed)
    Q_PROPERTY(QStringList missing_channels READ missing_channels NOTIFY missing_channels_changed)
    Q_PROPERTY(QString message READ message NOTIFY missing_channels_changed)

public:
    static constexpr int IMAGE_CACHE_SIZE = 256;

    explicit ThermalImageView(QQuickItem *parent = nullptr);
    ~ThermalImageView() override;

    // The lap's columns by channel name and the image settings; the picture turns black.
    void set_lap(const QHash<QString, ChannelColumn> &channel_datas, const ThermalOptions &options);

    // Shows the image of sample `index`; nothing while channels are missing or for an index
    // outside the lap (the picture stays).
    void update_data_index(int index);
    // The live lap grew by `appended_count` samples and lost `remove_count` from its front.
    void update_data(int appended_count, int remove_count);

    int rows() const { return m_options.rows; }
    int cols() const { return m_options.cols; }
    int pixels_per_channel() const { return m_options.pixels_per_channel; }
    QString channel_prefix() const { return m_options.prefix; }
    double min_value() const { return m_options.min_value; }
    double max_value() const { return m_options.max_value; }
    QString title() const { return m_title; }
    QStringList missing_channels() const { return m_missing; }
    QString message() const { return missing_channels_message(m_missing); }
    const QHash<QString, ChannelColumn> &channel_datas() const { return m_channel_datas; }

    // The picture shown (cols x rows, black until the first index move).
    QImage current_image() const { return m_image; }
    int cached_images() const { return int(m_cache.size()); }

signals:
    void options_changed();
    void title_changed();
    void missing_channels_changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;

private:
    int lap_length() const;
    const QImage &image_at(int index);
    void show_image(const QImage &image);

    QHash<QString, ChannelColumn> m_channel_datas;
    QList<ChannelColumn> m_pixel_columns; // channels 1 ... C in order
    ThermalOptions m_options;
    QString m_title;
    QStringList m_missing;
    QImage m_image;
    qint64 m_uploaded_key = 0;
    QHash<int, QImage> m_cache;
    std::deque<int> m_cache_order;
};

// The thermal image gauge (type "Thermal Image"): per lap a small heat-coloured image of the
// lap's packed pixel channels at the current sample, the laps side by side, and a heat legend
// of the range at the right. Its face is ThermalImageGauge.qml.
class ThermalImageGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ThermalImageGaugeBase)
    Q_PROPERTY(int rows READ rows NOTIFY options_changed)
    Q_PROPERTY(int cols READ cols NOTIFY options_changed)
    Q_PROPERTY(int pixels_per_channel READ pixels_per_channel NOTIFY options_changed)
    Q_PROPERTY(QString channel_prefix READ channel_prefix NOTIFY options_changed)
    Q_PROPERTY(double min_value READ min_value NOTIFY options_changed)
    Q_PROPERTY(double max_value READ max_value NOTIFY options_changed)
    Q_PROPERTY(bool show_thermal_scale READ show_thermal_scale NOTIFY options_changed)
    // Where the lap views go (the face's box); the gauge itself without one.
    Q_PROPERTY(QQuickItem *views_box READ views_box WRITE set_views_box NOTIFY views_box_changed)
    Q_PROPERTY(int views_count READ views_count NOTIFY views_changed)

public:
    explicit ThermalImageGauge(QQuickItem *parent = nullptr);
    ~ThermalImageGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void refresh_view() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;

    int rows() const { return m_options.rows; }
    int cols() const { return m_options.cols; }
    int pixels_per_channel() const { return m_options.pixels_per_channel; }
    QString channel_prefix() const { return m_options.prefix; }
    double min_value() const { return m_options.min_value; }
    double max_value() const { return m_options.max_value; }
    bool show_thermal_scale() const { return m_show_thermal_scale; }
    const ThermalOptions &options() const { return m_options; }

    QQuickItem *views_box() const { return m_views_box; }
    void set_views_box(QQuickItem *box);
    const QList<ThermalImageView *> &views() const { return m_views; }
    int views_count() const { return int(m_views.size()); }
    ThermalImageView *view_for(const SourceRef &source_ref) const { return m_by_source.value(source_ref); }

signals:
    void options_changed();
    void views_box_changed();
    void views_changed();

protected:
    void on_gauge_config() override;

private:
    void apply_config();
    void clear_views();
    ThermalImageView *make_view();

    ThermalOptions m_options;
    bool m_show_thermal_scale = false;
    LapColumns m_columns;
    QPointer<QQuickItem> m_views_box;
    QList<ThermalImageView *> m_views;
    QHash<SourceRef, ThermalImageView *> m_by_source;
    std::unique_ptr<ClockTrigger> m_config_trigger;
    std::unique_ptr<QQmlComponent> m_view_component;
};

} // namespace brimla
