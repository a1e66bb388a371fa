#pragma once
// Labels that draw only the box of their glyphs (no room for ascent or descent), used by the
// digital read-outs of the gauges; ScaledCompactLabel fits its drawing into a target width.
#include "core/timing/clock.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QRectF>

namespace brimla::uix {

class CompactLabel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(QColor disabled_color READ disabled_color WRITE set_disabled_color NOTIFY disabled_color_changed)
    // A font family; empty (the default) is the application's text font (Roboto, regular).
    Q_PROPERTY(QString font_name READ font_name WRITE set_font_name NOTIFY font_changed)
    Q_PROPERTY(double font_size READ font_size WRITE set_font_size NOTIFY font_changed)
    Q_PROPERTY(double texture_width READ texture_width NOTIFY texture_changed)
    Q_PROPERTY(double texture_height READ texture_height NOTIFY texture_changed)
    Q_PROPERTY(double draw_scale READ draw_scale NOTIFY draw_scale_changed)

public:
    explicit CompactLabel(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void set_text(const QString& text);
    QColor color() const { return m_color; }
    void set_color(const QColor& color);
    QColor disabled_color() const { return m_disabled_color; }
    void set_disabled_color(const QColor& color);
    QString font_name() const { return m_font_name; }
    void set_font_name(const QString& name);
    double font_size() const { return m_font_size; }
    void set_font_size(double size);
    double texture_width() const { return m_box.width(); }
    double texture_height() const { return m_box.height(); }
    virtual double draw_scale() const { return 1.0; }

    // The glyph box of a text in a font: tight around the drawn glyphs.
    static QRectF glyph_box(const QString& text, const QFont& font);
    // Full line height of a font (ascent plus descent).
    static double line_height(const QFont& font);

    void paint(QPainter* painter) override;

signals:
    void text_changed();
    void color_changed();
    void disabled_color_changed();
    void font_changed();
    void texture_changed();
    void draw_scale_changed();

protected:
    QFont current_font() const;
    void relayout();

private:
    QString m_text;
    QColor m_color = Qt::transparent;
    QColor m_disabled_color = Qt::transparent;
    QString m_font_name;
    double m_font_size = 15.0;
    QRectF m_box;
};

class ScaledCompactLabel : public CompactLabel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scale_target_width READ scale_target_width WRITE set_scale_target_width NOTIFY
                   scale_target_width_changed)
    Q_PROPERTY(double requested_font_size READ requested_font_size WRITE set_requested_font_size NOTIFY
                   requested_font_size_changed)
    Q_PROPERTY(double _scale READ draw_scale NOTIFY draw_scale_changed)

public:
    static constexpr double FONT_UPDATE_DELAY = 1.0 / 60.0;

    explicit ScaledCompactLabel(QQuickItem* parent = nullptr);

    double scale_target_width() const { return m_target_width; }
    void set_scale_target_width(double width);
    double requested_font_size() const { return m_requested; }
    void set_requested_font_size(double size);
    double draw_scale() const override;

signals:
    void scale_target_width_changed();
    void requested_font_size_changed();

private:
    void apply_font_size();
    double m_target_width = 1.0;
    double m_requested = 1.0;
    brimla::ClockTrigger m_font_update;
};

}  // namespace brimla::uix
