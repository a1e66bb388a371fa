/*
 * Shows a decoder's pictures as a scene graph item and turns property changes into decoder
 * commands. A new source is loaded through the clock by load_source(), which replaces the decoder;
 * the decoder's signals then lead to _on_load() and _on_video_frame(), which copy the picture,
 * position and duration and ask for a repaint. updatePaintNode() uploads the stored picture when
 * it is marked dirty. Size changes pass through a delayed trigger to update_media_player(), which
 * tells the decoder how large its pictures should be.
 */
#include "uix/video/custom_video.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/video/custom_video_ffmpeg.h"
#include "uix/video/video_source.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QTouchEvent>

#include <cmath>
#include <cstdlib>

namespace brimla {

const QList<QSize> CustomVideo::CAMERA_RESOLUTIONS{{320, 180},  {640, 360},   {848, 480},
                                                  {960, 540},  {1280, 720},  {1920, 1080}};

namespace video {

std::optional<GoverningLength> governing_length(double width, double height, double image_ratio)
{
    // Written as a negation so that a NaN height is refused too.
    if (!(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    GoverningLength out;
    out.height_bound = width / height >= image_ratio;
    const double length = out.height_bound ? height : width;
    // The clamp to 1e6 keeps the conversion to int in range. For a 1280 x 600 item and a 16:9
    // picture, 2.13 >= 1.78, so the height governs and the length is 600.
    out.length = std::max(CustomVideo::MIN_ALLOWED_DIMENSION, int(std::floor(std::clamp(length, 0.0, 1e6))));
    return out;
}

QSize nearest_camera_resolution(int length, bool height_bound)
{
    QSize best = CustomVideo::CAMERA_RESOLUTIONS.first();
    int best_distance = -1;
    for (const QSize &size : CustomVideo::CAMERA_RESOLUTIONS) {
        const int distance = std::abs((height_bound ? size.height() : size.width()) - length);
        // The strict comparison keeps the earlier entry on a tie. A height-bound length of 600 is
        // 120 from 480, 60 from 540 and 120 from 720, so 960 x 540 is chosen.
        if (best_distance < 0 || distance < best_distance) {
            best = size;
            best_distance = distance;
        }
    }
    return best;
}

FrameRects frame_rects(const QSizeF &item, const QSize &image, const QString &fit_mode)
{
    FrameRects out;
    out.source = QRectF(QPointF(0, 0), QSizeF(image));
    // The ratios below divide by both heights; with an empty size the target stays an empty
    // rectangle.
    if (item.isEmpty() || image.isEmpty())
        return out;
    const double item_ratio = item.width() / item.height();
    const double image_ratio = double(image.width()) / image.height();
    if (fit_mode == QLatin1String("cover")) {
        out.target = QRectF(QPointF(0, 0), item);
        // A 1920 x 1080 picture covering a 400 x 400 item is too wide: w is 1080, so the source
        // starts at x = 420 and 420 pixels are cropped on either side.
        if (image_ratio > item_ratio) {
            const double w = image.height() * item_ratio;
            out.source = QRectF((image.width() - w) / 2, 0, w, image.height());
        } else {
            const double h = image.width() / item_ratio;
            out.source = QRectF(0, (image.height() - h) / 2, image.width(), h);
        }
        return out;
    }
    // The same picture contained in 400 x 400 gets the full width and h = 225, with 87.5 free
    // above and below.
    if (image_ratio > item_ratio) {
        const double h = item.width() / image_ratio;
        out.target = QRectF(0, (item.height() - h) / 2, item.width(), h);
    } else {
        const double w = item.height() * image_ratio;
        out.target = QRectF((item.width() - w) / 2, 0, w, item.height());
    }
    return out;
}

} // namespace video

CustomVideo::CustomVideo(QQuickItem *parent) : QQuickItem(parent), m_clock(Clock::default_clock())
{
    setFlag(ItemHasContents, true);
    setAcceptTouchEvents(true);
    m_update_trigger = new ClockTrigger(USER_INTERACTION_DELAY, false, this, m_clock);
    connect(m_update_trigger, &ClockTrigger::triggered, this, [this] { update_media_player(); });
}

CustomVideo::~CustomVideo()
{
    if (m_load_id)
        m_clock->cancel(m_load_id);
    // The decoder is a child of this item, and QObject would delete it only after the members its
    // slots use are gone. So it is disconnected and deleted here.
    if (m_decoder) {
        disconnect_decoder();
        delete m_decoder.data(); // stops and joins its thread
    }
}

void CustomVideo::set_source(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit source_changed();
    // An earlier load still waiting is replaced, so several source changes in a row lead to one
    // load, which reads m_source when it runs.
    if (m_load_id)
        m_clock->cancel(m_load_id);
    m_load_id = m_clock->schedule(0, this, [this] {
        m_load_id = 0;
        load_source();
    });
}

void CustomVideo::load_source()
{
    // Also reached from update_media_player() to reopen a camera. unload() leaves m_texture alone,
    // so the last picture stays on screen until a new one arrives; an empty source clears it.
    unload();
    if (m_source.isEmpty()) {
        m_texture = QImage();
        m_texture_dirty = true;
        update();
        return;
    }
    const video::VideoSource checked = video::check_video_source(m_source);
    if (!checked.accepted()) {
        log_warning("CustomVideo: refused source {}: {}", m_source, checked.reason);
        set_error(checked.reason);
        return;
    }
    set_error(QString());
    auto *decoder = new CustomVideoFFmpeg(checked, m_options, this);
    decoder->set_volume(m_volume);
    connect(decoder, &CustomVideoFFmpeg::load, this, &CustomVideo::_on_load);
    connect(decoder, &CustomVideoFFmpeg::frame, this, &CustomVideo::_on_video_frame);
    connect(decoder, &CustomVideoFFmpeg::end_of_stream, this, &CustomVideo::end_of_stream);
    connect(decoder, &CustomVideoFFmpeg::failed, this, [this](const QString &reason) { set_error(reason); });
    m_decoder = decoder;
    // Given before play() so that the first picture is already scaled. Without a usable item size
    // the decoder keeps its length of 0, which means the source's own size.
    if (const auto g = video::governing_length(width(), height(), m_image_ratio))
        decoder->set_output_size(g->length, g->height_bound);
    // Set directly rather than through set_state(), because play() below starts the new decoder.
    if (m_state != QLatin1String("play")) {
        m_state = QStringLiteral("play");
        emit state_changed();
    }
    decoder->play();
    set_duration(1.0);
    set_position(0.0);
}

void CustomVideo::disconnect_decoder()
{
    if (m_decoder)
        disconnect(m_decoder, nullptr, this, nullptr);
}

void CustomVideo::unload()
{
    if (m_decoder) {
        // The order matters: no signal may reach this item from a decoder being closed, unload()
        // then joins the decoding thread, and deleteLater() keeps the object alive in case this
        // runs inside one of its own signals.
        disconnect_decoder();
        m_decoder->unload();
        m_decoder->deleteLater();
        m_decoder = nullptr;
    }
    set_loaded(false);
}

void CustomVideo::set_state(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit state_changed();
    apply_state();
}

void CustomVideo::apply_state()
{
    if (!m_decoder)
        return;
    if (m_state == QLatin1String("play"))
        m_decoder->play();
    else
        m_decoder->pause();
}

void CustomVideo::set_volume(double volume)
{
    if (!std::isfinite(volume))
        return;
    volume = std::clamp(volume, 0.0, 1.0);
    if (m_volume == volume)
        return;
    m_volume = volume;
    if (m_decoder)
        m_decoder->set_volume(volume);
    emit volume_changed();
}

void CustomVideo::set_options(const QVariantMap &options)
{
    if (m_options == options)
        return;
    // Only stored: the options are read when a decoder is constructed, so a change takes effect at
    // the next load.
    m_options = options;
    emit options_changed();
}

void CustomVideo::set_fit_mode(const QString &mode)
{
    if (m_fit_mode == mode)
        return;
    m_fit_mode = mode;
    emit fit_mode_changed();
    update();
}

void CustomVideo::seek(double fraction, bool precise)
{
    if (m_decoder)
        m_decoder->seek(fraction, precise);
}

bool CustomVideo::is_livestream() const
{
    return !m_source.isEmpty() && m_source.startsWith(QLatin1String("/dev/video"));
}

void CustomVideo::load_next_frame()
{
    m_single_step = true;
    set_frame_rendered(false);
    // The state becomes "play" without a call to the decoder's play(), since step() alone delivers
    // the frame. It also lets the later set_state("pause") in _on_video_frame() see a change and
    // reach the decoder.
    if (m_state != QLatin1String("play")) {
        m_state = QStringLiteral("play");
        emit state_changed();
    }
    if (m_decoder)
        m_decoder->step();
}

bool CustomVideo::update_pending() const
{
    return m_update_trigger->is_pending();
}

void CustomVideo::update_media_player()
{
    const auto g = video::governing_length(width(), height(), m_image_ratio);
    if (!g)
        return;
    if (m_decoder && is_livestream()) {
        const QSize target = video::nearest_camera_resolution(g->length, g->height_bound);
        // Reopening a camera is costly, so it happens only when the nearest capture size differs
        // from the last one requested. The new size travels in m_options to the decoder that
        // load_source() constructs.
        if (target != m_requested_resolution) {
            m_requested_resolution = target;
            disconnect_decoder();
            m_options.insert(QStringLiteral("camera_resolution"), QVariantList{target.width(), target.height()});
            emit options_changed();
            load_source();
        }
    }
    if (!m_decoder)
        return;
    m_decoder->set_output_size(g->length, g->height_bound);
    // A paused picture is not decoded again by itself: the frame shown is fetched anew at the
    // new size, once per length (a source smaller than the length keeps its own size).
    if (m_state != QLatin1String("play") && !is_livestream() && !m_texture.isNull() && m_duration > 0) {
        const int shown = g->height_bound ? m_texture.height() : m_texture.width();
        // A 480-pixel-high source in a 600-pixel length stays at 480, so the sizes never match;
        // remembering 600 stops each later update from fetching the frame again.
        if (shown != g->length && m_refetched_length != g->length) {
            m_refetched_length = g->length;
            m_decoder->refetch();
        }
    }
}

void CustomVideo::_on_video_frame()
{
    if (!m_decoder)
        return;
    // Going false and then true makes frame_rendered_changed fire for a new frame even if the flag
    // was already true. For a single step load_next_frame() has cleared it already.
    if (!m_single_step)
        set_frame_rendered(false);
    set_duration(m_decoder->duration());
    set_position(m_decoder->position());
    m_texture = m_decoder->texture();
    m_texture_dirty = true;
    if (!m_texture.isNull()) {
        const double ratio = double(m_texture.width()) / std::max(1, m_texture.height());
        // The new ratio is used the next time governing_length() runs, where it can switch between
        // height-bound and width-bound.
        if (ratio != m_image_ratio) {
            m_image_ratio = ratio;
            emit image_ratio_changed();
        }
    }
    update();
    if (m_single_step) {
        m_single_step = false;
        set_state(QStringLiteral("pause"));
    }
    set_frame_rendered(true);
}

void CustomVideo::_on_load()
{
    // The picture, position and duration are taken over before loaded turns true, so handlers of
    // loaded_changed find them set. The decoder emits load and then frame for the same picture, so
    // _on_video_frame() runs twice for it.
    _on_video_frame();
    // Only the first load pauses, matching the worker, which stops a file on its first frame. A
    // later load signal, caused by a new picture size, leaves playback alone.
    if (!m_loaded && !is_livestream())
        set_state(QStringLiteral("pause"));
    set_loaded(true);
}

void CustomVideo::set_loaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    emit loaded_changed();
}

void CustomVideo::set_position(double position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit position_changed();
}

void CustomVideo::set_duration(double duration)
{
    if (m_duration == duration)
        return;
    m_duration = duration;
    emit duration_changed();
}

void CustomVideo::set_frame_rendered(bool rendered)
{
    if (m_frame_rendered == rendered)
        return;
    m_frame_rendered = rendered;
    emit frame_rendered_changed();
}

void CustomVideo::set_error(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit error_changed();
}

void CustomVideo::size_changed()
{
    // Cancelling first makes the delay count from the latest change. During a touch nothing is
    // started; the end of the touch calls this method again.
    m_update_trigger->cancel();
    if (!m_touch_active)
        m_update_trigger->start();
}

void CustomVideo::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() != old_geometry.size()) {
        size_changed();
        update();
    }
}

void CustomVideo::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The connections to the previous window are dropped first, otherwise its size changes would
    // still start updates here.
    disconnect(m_window_width);
    disconnect(m_window_height);
    m_window = value.window;
    if (m_window) {
        m_window_width = connect(m_window, &QWindow::widthChanged, this, [this] { size_changed(); });
        m_window_height = connect(m_window, &QWindow::heightChanged, this, [this] { size_changed(); });
    }
}

void CustomVideo::touchEvent(QTouchEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_touch_active = true;
        m_update_trigger->cancel();
        // Qt delivers the rest of a touch sequence to an item that accepts its beginning; without
        // this the end that clears m_touch_active would not arrive.
        event->accept();
        return;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_touch_active = false;
        size_changed();
        event->accept();
        return;
    default:
        QQuickItem::touchEvent(event);
    }
}

// Qt calls this on the render thread while the GUI thread is blocked, which is why the members are
// read without a lock.
QSGNode *CustomVideo::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_texture.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its old texture when it gets a new one or is destroyed, so each upload
        // replaces the last.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_texture_dirty = true;
    }
    // A resize or a new fit mode changes only the rectangles below; the picture is uploaded again
    // only when it is new or the node is.
    if (m_texture_dirty) {
        node->setTexture(window()->createTextureFromImage(m_texture));
        m_texture_dirty = false;
    }
    const video::FrameRects rects = video::frame_rects(size(), m_texture.size(), m_fit_mode);
    node->setRect(rects.target);
    node->setSourceRect(rects.source);
    return node;
}

} // namespace brimla
