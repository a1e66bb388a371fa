/*
 * Draws one picture from the gauge configuration, tinted with a channel's alert colour. The
 * picture passes through three images: m_picture is decoded from the configuration, remake makes
 * m_texture from it at the gauge's size, and updatePolish prepares the tinted m_drawn, which
 * updatePaintNode uploads. Setters and size changes only call changed_look or request_remake, so a
 * burst of changes shares one polish and one remake. The remake waits on a clock trigger, which a
 * press held on the gauge keeps from starting.
 */
#include "gauge/bitmap/bitmap_gauge.h"

#include "core/theme/color_scheme.h"
#include "core/timing/clock.h"
#include "core/util/checked_integer.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/bitmap/bitmap_geometry.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTouchEvent>

namespace brimla {

namespace {

const QString SETTINGS_SECTION = QStringLiteral("Settings");
const QString BITMAP_KEY = QStringLiteral("bitmap");
const QString PREFS_KEY = QStringLiteral("bitmap_prefs");
const QString IMAGE_KEY = QStringLiteral("encoded_gauge_image");
const QString RATIO_KEY = QStringLiteral("keep_aspect_ratio");

// "keep_aspect_ratio" as stored: the text of a whole number (a whole JSON number is taken too);
// nothing for anything else.
std::optional<int> read_whole_option(const QVariant &value)
{
    // Text must be a whole number once trimmed: " 1 " gives 1, while "1.0" or "yes" fails toInt
    // and gives nothing.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    if (is_json_number(value)) {
        // The number 1.0 gives 1. 1.5 and NaN both differ from their truncation and fall through
        // to nothing.
        const double d = value.toDouble();
        if (d == std::trunc(d))
            return checked_integer<int>(d);
    }
    return std::nullopt;
}

// Text is cut to 40 characters to keep log lines short. An invalid QVariant has no type name,
// hence the "none".
QString describe(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return QStringLiteral("'%1'").arg(value.toString().left(40));
    return QStringLiteral("a value of type %1").arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none"));
}

} // namespace

BitmapGauge::BitmapGauge(QQuickItem *parent)
    : brimla::BaseGauge(parent),
      m_remake_trigger(std::make_unique<ClockTrigger>(USER_INTERACTION_DELAY, false, nullptr, clock()))
{
    setFlag(ItemHasContents, true);
    connect(m_remake_trigger.get(), &ClockTrigger::triggered, this, [this] { remake(); });
}

BitmapGauge::~BitmapGauge()
{
    // m_window is a QPointer, so it is null here when the window was destroyed before the gauge.
    if (m_window)
        m_window->removeEventFilter(this);
}

// --- the host's operations ---

void BitmapGauge::add_results(const QStringList &channels, const ChannelResults &)
{
    if (!channels.isEmpty())
        set_channel(channels.first());
}

void BitmapGauge::update_data_index(const SourceRef &, int)
{
    DashboardState *state = dashboard_state();
    if (!state)
        return; // without a dashboard (the editor's preview) the tint stays
    // Without an alert for the channel the tint goes back to m_default_color, so an alert that
    // ends needs no event of its own.
    const ColorAlertActionPtr action = state->get_gauge_color(m_channel);
    set_active_color(action ? to_qcolor(action->color_rgba()) : m_default_color);
}

// --- configuration ---

void BitmapGauge::on_gauge_config()
{
    const std::optional<ConfigMap> settings = gauge_config().map(SETTINGS_SECTION);
    const std::optional<ConfigMap> bitmap = settings ? settings->map(BITMAP_KEY) : std::nullopt;
    const std::optional<ConfigMap> prefs = bitmap ? bitmap->map(PREFS_KEY) : std::nullopt;
    if (!prefs)
        return; // no bitmap settings: the gauge stays as it is

    // Only a stored zero turns the ratio off. A missing or refused value leaves it on, and any
    // other whole number, such as 2, counts as on.
    bool keep = true;
    if (prefs->contains(RATIO_KEY)) {
        const QVariant stored = prefs->value(RATIO_KEY);
        if (const std::optional<int> n = read_whole_option(stored))
            keep = *n != 0;
        else
            log_warning("BitmapGauge: Refusing {} {}: not a whole number; the aspect ratio is kept", RATIO_KEY,
                        describe(stored));
    }
    set_keep_ratio(keep);

    // A missing key reads as an invalid QVariant and is refused like any other non-text. The two
    // failures differ: a non-text clears m_encoded_image, while text that cannot be decoded stays
    // in it with a null picture.
    const QVariant stored = prefs->value(IMAGE_KEY);
    std::optional<QString> encoded;
    QImage picture;
    if (stored.typeId() != QMetaType::QString) {
        log_warning("BitmapGauge: Refusing {} {}: not a text; no picture is shown", IMAGE_KEY, describe(stored));
    } else {
        encoded = stored.toString();
        QString error;
        if (const std::optional<QImage> decoded = gauge_images::decode_image(*encoded, &error))
            picture = *decoded;
        else
            log_warning("BitmapGauge: Cannot show the picture of {}: {}", IMAGE_KEY, error);
    }
    if (m_encoded_image != encoded) {
        m_encoded_image = encoded;
        emit encoded_image_changed();
    }
    m_picture = picture;
    // Forgetting the last size makes remake run for the new picture even when the gauge's size is
    // the same; otherwise its early return would leave the full-size picture in place.
    m_last_size = QSize();
    set_texture(m_picture); // the full-size picture at once
    if (!m_picture.isNull())
        request_remake();
}

// --- properties ---

void BitmapGauge::set_channel(const QString &channel)
{
    if (m_channel == channel)
        return;
    m_channel = channel;
    emit channel_changed();
}

void BitmapGauge::set_keep_ratio(bool keep)
{
    if (m_keep_ratio == keep)
        return;
    m_keep_ratio = keep;
    emit keep_ratio_changed();
    changed_look();
}

void BitmapGauge::set_default_color(const QColor &color)
{
    if (m_default_color == color)
        return;
    m_default_color = color;
    emit default_color_changed();
}

void BitmapGauge::set_active_color(const QColor &color)
{
    // update_data_index comes here on every index, so an unchanged colour must stop here to avoid
    // tinting the picture again.
    if (m_active_color == color)
        return;
    m_active_color = color;
    emit active_color_changed();
    changed_look();
}

QVariant BitmapGauge::encoded_image_variant() const
{
    return m_encoded_image ? QVariant(*m_encoded_image) : QVariant::fromValue(nullptr);
}

QRectF BitmapGauge::picture_rect() const
{
    return bitmap_geometry::fitted_rect(size(), m_texture.size(), m_keep_ratio);
}

void BitmapGauge::set_texture(const QImage &texture)
{
    // Going from nothing to nothing is silent. A non-null image is announced even if it equals the
    // present one, as pixels are not compared.
    if (texture.isNull() && m_texture.isNull())
        return;
    m_texture = texture;
    emit texture_changed();
    changed_look();
}

// --- remaking the picture at the gauge's size ---

void BitmapGauge::request_remake()
{
    // Cancelling before starting counts the delay from the latest request. While a press is held
    // nothing is started, and the release in eventFilter makes the request again.
    m_remake_trigger->cancel();
    if (!m_touch_active)
        m_remake_trigger->start();
}

void BitmapGauge::remake()
{
    if (m_picture.isNull())
        return;
    const std::optional<int> w = checked_integer<int>(width());
    const std::optional<int> h = checked_integer<int>(height());
    if (!w || !h || *w < 1 || *h < 1) {
        set_texture(QImage());
        m_last_size = QSize(); // growing back to the last size brings the picture again
        return;
    }
    const QSize size(*w, *h);
    if (size == m_last_size)
        return;
    m_last_size = size;
    // The source is the full-size m_picture, not m_texture, so repeated resizing does not add up
    // losses. In a gauge larger than the picture the target equals the picture's size and no
    // scaling is done.
    const QSize target = bitmap_geometry::shrunk_size(m_picture.size(), size);
    set_texture(target == m_picture.size() ? m_picture : gauge_images::lanczos_scaled(m_picture, target));
    log_info("BitmapGauge: preview recreated with size: [{}, {}]", *w, *h);
}

void BitmapGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    brimla::BaseGauge::geometryChange(new_geometry, old_geometry);
    // A mere move needs neither step. After a resize the present texture is drawn in the new
    // rectangle at once, and the sharper remake follows later.
    if (new_geometry.size() != old_geometry.size()) {
        changed_look();
        request_remake();
    }
}

void BitmapGauge::itemChange(ItemChange change, const ItemChangeData &value)
{
    brimla::BaseGauge::itemChange(change, value);
    if (change == ItemSceneChange)
        watch_window(value.window);
}

void BitmapGauge::watch_window(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // The old window must lose both the filter and the connections, or its resizes and presses
    // would go on driving this gauge.
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_uploaded_key = 0; // a new window needs the texture again
    if (!window)
        return;
    window->installEventFilter(this);
    connect(window, &QWindow::widthChanged, this, [this] { request_remake(); });
    connect(window, &QWindow::heightChanged, this, [this] { request_remake(); });
    changed_look();
}

// Presses are watched on the window, never taken: a press that begins on the gauge holds the
// remake until every button and touch point is up, so a resize by dragging costs one remake.
bool BitmapGauge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        // Mouse and touch events both derive from QPointerEvent, so one cast serves both. The
        // point is mapped from the scene because the filter sees the window's events, not the
        // item's.
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (!m_touch_active && isVisible() && pointer->pointCount() > 0
            && contains(mapFromScene(pointer->point(0).scenePosition()))) {
            m_touch_active = true;
            m_remake_trigger->cancel();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // buttons() on a release lists what is still down: letting go of the right button while
        // the left is held keeps the remake waiting.
        if (m_touch_active && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_touch_active = false;
            request_remake();
        }
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (m_touch_active) {
            m_touch_active = false;
            request_remake();
        }
        break;
    default:
        break;
    }
    return false;
}

// --- drawing ---

void BitmapGauge::changed_look()
{
    polish();
}

void BitmapGauge::updatePolish()
{
    // The tint multiplies every pixel (white leaves the picture as it is); it changes only with
    // an alert, so the tinted copy is made here and not per frame.
    QImage drawn;
    // For white the copy shares m_texture's cache key, so a polish that changed only the rectangle
    // causes no new upload.
    if (!m_texture.isNull())
        drawn = m_active_color == QColor(Qt::white) ? m_texture : gauge_images::tinted(m_texture, m_active_color);
    m_drawn = drawn;
    m_drawn_rect = picture_rect();
    update();
}

QSGNode *BitmapGauge::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old_node);
    if (m_drawn.isNull() || m_drawn_rect.isEmpty()) {
        // Qt leaves it to the item to delete its old node before returning null. Resetting the key
        // makes the next node upload its texture.
        delete node;
        m_uploaded_key = 0;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node owns its texture, so a replaced texture is freed by setTexture and the last one
        // goes with the node.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        node->setMipmapFiltering(QSGTexture::Linear);
        m_uploaded_key = 0;
    }
    // The cache key changes with the image's contents, so a resize alone only moves the rectangle
    // below.
    if (m_uploaded_key != m_drawn.cacheKey()) {
        node->setTexture(window()->createTextureFromImage(m_drawn, QQuickWindow::TextureHasMipmaps));
        m_uploaded_key = m_drawn.cacheKey();
    }
    node->setRect(m_drawn_rect);
    return node;
}

} // namespace brimla
