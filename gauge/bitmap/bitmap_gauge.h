#pragma once

#include "gauge/base/base_gauge.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickWindow;

namespace brimla {

class ClockTrigger;

// A picture of the user's own (a warning light, an icon) tinted with the colour of the active
// colour alert of one channel. It shows no values and never reads the channel's samples.
//
// The picture comes from the configuration ("Settings" -> "bitmap" -> "bitmap_prefs": the PNG
// as base64 under "encoded_gauge_image", "keep_aspect_ratio" "1" or "0"), is shown at its full
// size at once, and is remade at the gauge's size USER_INTERACTION_DELAY after the last change
// of the gauge's or the window's size, never while a press that began on the gauge is held.
// The tint follows the channel's alert colour whenever the gauge is moved to a sample index.
class BitmapGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channel READ channel NOTIFY channel_changed)
    Q_PROPERTY(bool keep_ratio READ keep_ratio WRITE set_keep_ratio NOTIFY keep_ratio_changed)
    Q_PROPERTY(QColor default_color READ default_color WRITE set_default_color NOTIFY default_color_changed)
    Q_PROPERTY(QColor active_color READ active_color NOTIFY active_color_changed)
    // The stored picture's base64 text, or nothing (null).
    Q_PROPERTY(QVariant encoded_image READ encoded_image_variant NOTIFY encoded_image_changed)
    // The size of the picture as drawn; empty while nothing is drawn.
    Q_PROPERTY(QSize texture_size READ texture_size NOTIFY texture_changed)

public:
    static constexpr double USER_INTERACTION_DELAY = 0.5;

    explicit BitmapGauge(QQuickItem *parent = nullptr);
    ~BitmapGauge() override;

    // The first requested channel becomes `channel`; the columns are not read.
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    // Takes the channel's alert colour (or default_color) as the tint, whatever the index.
    void update_data_index(const SourceRef &source_ref, int index) override;

    QString channel() const { return m_channel; }
    bool keep_ratio() const { return m_keep_ratio; }
    void set_keep_ratio(bool keep);
    QColor default_color() const { return m_default_color; }
    void set_default_color(const QColor &color);
    QColor active_color() const { return m_active_color; }
    std::optional<QString> encoded_image() const { return m_encoded_image; }
    QVariant encoded_image_variant() const;
    // The picture as drawn (untinted); null for nothing.
    const QImage &texture() const { return m_texture; }
    QSize texture_size() const { return m_texture.size(); }
    // Where the picture stands in the gauge (item coordinates); empty while nothing is drawn.
    QRectF picture_rect() const;
    bool touch_active() const { return m_touch_active; }

signals:
    void channel_changed();
    void keep_ratio_changed();
    void default_color_changed();
    void active_color_changed();
    void encoded_image_changed();
    void texture_changed();

protected:
    void on_gauge_config() override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;

private:
    void set_channel(const QString &channel);
    void set_active_color(const QColor &color);
    void set_texture(const QImage &texture);
    void watch_window(QQuickWindow *window);
    // Re-arms the remake, unless a press on the gauge is held.
    void request_remake();
    void remake();
    void changed_look();

    QString m_channel;
    bool m_keep_ratio = true;
    QColor m_default_color = Qt::white;
    QColor m_active_color = Qt::white;
    std::optional<QString> m_encoded_image;
    QImage m_picture; // the stored picture at full size, decoded once
    QImage m_texture;
    QSize m_last_size; // the size of the last picture made
    bool m_touch_active = false;
    std::unique_ptr<ClockTrigger> m_remake_trigger;
    QPointer<QQuickWindow> m_window;

    // What the render thread takes: the tinted picture and where it stands.
    QImage m_drawn;
    QRectF m_drawn_rect;
    qint64 m_uploaded_key = 0;
};

} // namespace brimla
