/*
 * Shows a heat picture for each lap and follows the current sample. The gauge collects columns in
 * add_results(), reads its options in apply_config(), and rebuilds its views from both in
 * refresh_view(); index and data updates then reach the matching view through m_by_source. A view
 * makes the picture of an index on demand, caches it and passes it to the scene graph in
 * updatePaintNode(). The gauge deletes its views on each rebuild, so a pointer from views() or
 * view_for() must not be kept across a refresh.
 */
#include "gauge_kinds/thermal/thermal_image_gauge.h"

#include "core/timing/clock.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <climits>

namespace brimla {

namespace {

const QString VIEW_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/thermal/ThermalImageView.qml");

// The picture's node and the image it was last given.
class PictureNode : public QSGNode
{
public:
    QSGImageNode *image = nullptr;
};

} // namespace

// --- one lap ---

ThermalImageView::ThermalImageView(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

ThermalImageView::~ThermalImageView() = default;

void ThermalImageView::set_lap(const QHash<QString, ChannelColumn> &channel_datas, const ThermalOptions &options)
{
    m_channel_datas = channel_datas;
    m_options = options;
    // Cached pictures were made from the previous columns and options. The map and the order queue
    // must hold the same indexes, so they are emptied together.
    m_cache.clear();
    m_cache_order.clear();
    emit options_changed();

    // The title: the lap ("live" for the live lap) and the last non-empty device name.
    QString lap_text;
    QString name;
    for (const ChannelColumn &column : std::as_const(m_channel_datas)) {
        if (!column)
            continue;
        if (column->source)
            lap_text = column->source->is_live() ? QStringLiteral("live") : column->source->lap().toString();
    }
    // Hash order is arbitrary: take the device name from the pixel channels in their order.
    m_pixel_columns.clear();
    m_missing.clear();
    for (const QString &channel : thermal_channel_names(m_options.prefix, m_options.channel_count())) {
        const ChannelColumn column = m_channel_datas.value(channel);
        if (!column)
            m_missing.append(channel);
        // A missing channel is appended as a null column to hold its place: thermal_pixel_values()
        // derives the pixel position from the column's position, so leaving it out would shift the
        // later channels.
        m_pixel_columns.append(column);
        if (column && !column->name.isEmpty())
            name = column->name;
    }
    // Only when no pixel channel has a name is one taken from the lap's other columns, in hash
    // order.
    if (name.isEmpty())
        for (const ChannelColumn &column : std::as_const(m_channel_datas))
            if (column && !column->name.isEmpty())
                name = column->name;
    const QString title = lap_text + QStringLiteral(" : ") + name;
    if (title != m_title) {
        m_title = title;
        emit title_changed();
    }
    emit missing_channels_changed();

    // Black until the first index move.
    QImage black;
    // Without both sides the picture stays null, which makes updatePaintNode() drop its node.
    if (m_options.rows > 0 && m_options.cols > 0) {
        black = QImage(m_options.cols, m_options.rows, QImage::Format_RGB888);
        black.fill(Qt::black);
    }
    show_image(black);
}

// The longest pixel column sets the length; where a shorter one has ended, its pixels are 0.
int ThermalImageView::lap_length() const
{
    std::size_t longest = 0;
    for (const ChannelColumn &column : m_pixel_columns)
        if (column)
            longest = qMax(longest, column->values.size());
    return int(qMin<std::size_t>(longest, std::size_t(INT_MAX)));
}

// The reference points into m_cache and holds only until the cache next changes; show_image()
// copies the image at once.
const QImage &ThermalImageView::image_at(int index)
{
    auto found = m_cache.find(index);
    if (found != m_cache.end())
        return found.value();
    // Making room before inserting keeps the cache at IMAGE_CACHE_SIZE or fewer. The index cached
    // first goes first, as a hit does not move an index back in the queue.
    while (int(m_cache_order.size()) >= IMAGE_CACHE_SIZE) {
        m_cache.remove(m_cache_order.front());
        m_cache_order.pop_front();
    }
    m_cache_order.push_back(index);
    return m_cache.insert(index, thermal_image(m_pixel_columns, m_options, index)).value();
}

void ThermalImageView::update_data_index(int index)
{
    if (!m_missing.isEmpty() || m_options.rows <= 0 || m_options.cols <= 0)
        return;
    if (index < 0 || index >= lap_length())
        return;
    show_image(image_at(index));
}

// Only drops stale cache entries; the picture on screen stays until the next update_data_index().
void ThermalImageView::update_data(int appended_count, int remove_count)
{
    if (remove_count > 0) {
        // Every index moved to another sample.
        m_cache.clear();
        m_cache_order.clear();
        return;
    }
    if (appended_count > 0) {
        // Padding may have filled the last samples of shorter columns.
        const int newest = lap_length() - 1;
        // One index more than was appended is dropped, to include the last older sample: with 100
        // samples after 3 were appended, 96 to 99 go.
        for (int index = newest - appended_count; index <= newest; ++index) {
            // remove() is true only for a cached index, which is then also in the queue, so find()
            // cannot return end() for erase().
            if (m_cache.remove(index))
                m_cache_order.erase(std::find(m_cache_order.begin(), m_cache_order.end(), index));
        }
    }
}

void ThermalImageView::show_image(const QImage &image)
{
    m_image = image;
    // Asks the scene graph for a later updatePaintNode() call, where the upload happens.
    update();
}

QSGNode *ThermalImageView::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(old_node);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        // The texture went with the node, so the key is reset to make the next node upload even an
        // unchanged picture.
        m_uploaded_key = 0;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode;
        node->image = window()->createImageNode();
        // The node frees its old texture when given a new one; without this each picture change
        // would leak one.
        node->image->setOwnsTexture(true);
        // Nearest filtering keeps each pixel a sharp block when stretched.
        node->image->setFiltering(QSGTexture::Nearest);
        node->appendChildNode(node->image);
        m_uploaded_key = 0;
    }
    // The key changes with the image, so a mere resize moves the rectangle without a new upload.
    if (m_uploaded_key != m_image.cacheKey()) {
        m_uploaded_key = m_image.cacheKey();
        node->image->setTexture(window()->createTextureFromImage(m_image));
    }
    node->image->setRect(QRectF(0, 0, width(), height()));
    return node;
}

// --- the gauge ---

ThermalImageGauge::ThermalImageGauge(QQuickItem *parent)
    : BaseGauge(parent), m_config_trigger(std::make_unique<ClockTrigger>(0.0, false, nullptr, clock()))
{
    // The options are read when the trigger fires, not inside on_gauge_config().
    connect(m_config_trigger.get(), &ClockTrigger::triggered, this, [this] { apply_config(); });
}

ThermalImageGauge::~ThermalImageGauge() { clear_views(); }

void ThermalImageGauge::on_gauge_config() { m_config_trigger->start(); }

void ThermalImageGauge::apply_config()
{
    // Passing in the current range makes it persist: after 20 to 90, overrides holding only a
    // min_value of 0 give 0 to 90.
    m_options = read_thermal_options(gauge_config(), m_options.min_value, m_options.max_value);
    // ThermalOptions shows the legend by default, so configured is tested too, to hide it without
    // a section.
    m_show_thermal_scale = m_options.configured && m_options.show_thermal_scale;
    emit options_changed();
    schedule_refresh_view();
}

void ThermalImageGauge::add_results(const QStringList &channels, const ChannelResults &results)
{
    for (const QString &channel : channels)
        if (const ChannelDataPtr column = results.value(channel))
            m_columns.add(channel, column);
    schedule_refresh_view();
}

void ThermalImageGauge::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_columns.remove(channel, source_ref))
        schedule_refresh_view();
}

// Columns stay in m_columns even when the options are not drawable, so the views return once a
// size is set.
void ThermalImageGauge::refresh_view()
{
    clear_views();
    if (m_options.drawable()) {
        for (const LapColumns::Lap &lap : m_columns.by_lap()) {
            QHash<QString, ChannelColumn> by_channel;
            for (const ChannelColumn &column : lap.columns)
                by_channel.insert(column->channel, column);
            ThermalImageView *view = make_view();
            view->set_lap(by_channel, m_options);
            // The gauge is the owner in the object tree; the parent item below only decides where
            // the view is drawn.
            view->setParent(this);
            view->setParentItem(m_views_box ? m_views_box.data() : this);
            m_views.append(view);
            m_by_source.insert(lap.source, view);
        }
    }
    emit views_changed();
}

void ThermalImageGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // A source without a view yields null and is ignored.
    if (ThermalImageView *view = m_by_source.value(source_ref))
        view->update_data_index(index);
}

void ThermalImageGauge::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    if (ThermalImageView *view = m_by_source.value(source_ref))
        view->update_data(appended_count, remove_count);
}

// Removes no column: the views are rebuilt from those still held and start black again.
void ThermalImageGauge::clear_data(const SourceRef &) { schedule_refresh_view(); }

void ThermalImageGauge::set_views_box(QQuickItem *box)
{
    if (m_views_box == box)
        return;
    // Existing views move along; a null box brings them back to the gauge itself.
    m_views_box = box;
    for (ThermalImageView *view : std::as_const(m_views))
        view->setParentItem(box ? box : this);
    emit views_box_changed();
}

void ThermalImageGauge::clear_views()
{
    for (ThermalImageView *view : std::as_const(m_views))
        delete view;
    // Both containers hold plain pointers to the deleted views, so both are emptied.
    m_views.clear();
    m_by_source.clear();
}

ThermalImageView *ThermalImageGauge::make_view()
{
    return make_face<ThermalImageView>(this, m_view_component, VIEW_QML, "ThermalImageGauge");
}

} // namespace brimla
