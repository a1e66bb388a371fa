/*
 * Draws text as a filled outline and sizes the item to the glyphs alone. Text and font setters go
 * through relayout, which measures the outline and updates the implicit size, while colour setters
 * only repaint. paint builds its path from the same font and origin as the measurement, and the
 * two must stay alike or the text drifts off centre. ScaledCompactLabel adds a delayed font size
 * and a draw scale that shrinks wide text to a target width.
 */
#include "uix/label/compact_label.h"

#include "uix/popup/dialog_geometry.h"
#include "uix/theme/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace brimla::uix {

CompactLabel::CompactLabel(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A scale may depend on the measured width, as in ScaledCompactLabel, so a new box has to
    // announce a new scale as well.
    connect(this, &CompactLabel::texture_changed, this, &CompactLabel::draw_scale_changed);
    // paint picks the colour from isEnabled(), so a change of state needs a repaint.
    connect(this, &QQuickItem::enabledChanged, this, [this]() { update(); });
}

void CompactLabel::set_text(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Sent before relayout, so a directly connected handler still reads the old texture size.
    // texture_changed follows if the box differs.
    emit text_changed();
    relayout();
}

void CompactLabel::set_color(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit color_changed();
    update();
}

void CompactLabel::set_disabled_color(const QColor& color)
{
    if (m_disabled_color == color)
        return;
    m_disabled_color = color;
    emit disabled_color_changed();
    update();
}

void CompactLabel::set_font_name(const QString& name)
{
    if (m_font_name == name)
        return;
    m_font_name = name;
    emit font_changed();
    relayout();
}

void CompactLabel::set_font_size(double size)
{
    if (m_font_size == size)
        return;
    m_font_size = size;
    emit font_changed();
    relayout();
}

QFont CompactLabel::current_font() const
{
    // QFont needs a pixel size above zero, so 0.3 becomes 1.
    const int pixel_size = std::max(1, static_cast<int>(std::lround(m_font_size)));
    // Without a font name: the application's text font, as every label of the toolkit.
    QFont font = FontRegistry::text_font(QStringLiteral("regular"), pixel_size);
    if (!m_font_name.isEmpty())
        font = QFont(m_font_name);
    font.setPixelSize(pixel_size);
    return font;
}

// The baseline starts at (0, 0), so the box usually has a negative top. Text of spaces alone has
// no outline and gives an empty box.
QRectF CompactLabel::glyph_box(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {};
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path.boundingRect();
}

double CompactLabel::line_height(const QFont& font)
{
    const QFontMetricsF fm(font);
    return fm.ascent() + fm.descent();
}

void CompactLabel::relayout()
{
    const QRectF box = glyph_box(m_text, current_font());
    if (box != m_box) {
        m_box = box;
        setImplicitSize(box.width(), box.height());
        emit texture_changed();
    }
    // Runs even when the box is unchanged, since different glyphs can fill the same box.
    update();
}

void CompactLabel::paint(QPainter* painter)
{
    if (m_text.isEmpty() || m_box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const double s = draw_scale();
    // The glyph box centred in the item, scaled about the centre.
    painter->translate(width() / 2, height() / 2);
    // Painter transforms reach the path in reverse order of the calls: the box centre moves to the
    // origin, is scaled there, then goes to the item's middle.
    painter->scale(s, s);
    painter->translate(-m_box.center());
    QPainterPath path;
    path.addText(0, 0, current_font(), m_text);
    painter->fillPath(path, isEnabled() ? m_color : m_disabled_color);
}

ScaledCompactLabel::ScaledCompactLabel(QQuickItem* parent)
    : CompactLabel(parent), m_font_update(FONT_UPDATE_DELAY, false, this)
{
    connect(&m_font_update, &brimla::ClockTrigger::triggered, this, &ScaledCompactLabel::apply_font_size);
}

void ScaledCompactLabel::set_scale_target_width(double width)
{
    if (m_target_width == width)
        return;
    m_target_width = width;
    emit scale_target_width_changed();
    // The font and box stay as they are, so relayout would not announce this change of scale.
    emit draw_scale_changed();
    update();
}

void ScaledCompactLabel::set_requested_font_size(double size)
{
    if (m_requested == size)
        return;
    m_requested = size;
    emit requested_font_size_changed();
    // apply_font_size reads m_requested when the trigger fires, so the last size set before then
    // wins.
    m_font_update.start();
}

void ScaledCompactLabel::apply_font_size()
{
    QFont font = current_font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_requested))));
    // The line height at the requested size becomes the font size: a request of 20 with ascent 19
    // and descent 5 sets 24. Measuring from m_requested, not the current size, keeps repeated
    // calls from growing the text.
    set_font_size(line_height(font));
}

double ScaledCompactLabel::draw_scale() const
{
    return geometry::shrink_scale(texture_width(), m_target_width);
}

}  // namespace brimla::uix
