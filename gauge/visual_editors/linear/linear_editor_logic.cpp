/*
 * Drives the linear gauge editor's preview: it converts control values into display properties,
 * simulates laps and readings, and reads the finished look back for storing. Marker offsets and
 * movement directions depend on the orientation, so small helper functions translate between what
 * the controls show and what the look stores. An imported or loaded font is also kept in two
 * fields, its digest and its base64 text, until the editor is answered; saving hands the text to
 * the font cache. Loading a channel sets the preview's channel before it rebuilds the laps, which
 * copy its name and unit.
 */
#include "gauge/visual_editors/linear/linear_editor_logic.h"

#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/setting_readers.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/popup/toasts.h"

namespace brimla {

namespace linear_editor {

// The first entry is the default for the orientation. Any text other than "vertical", the empty
// one included, gets the horizontal pair.
QStringList movement_directions(const QString &orientation)
{
    if (orientation == QLatin1String("vertical"))
        return {QStringLiteral("bottom-to-top"), QStringLiteral("top-to-bottom")};
    return {QStringLiteral("left-to-right"), QStringLiteral("right-to-left")};
}

QString default_movement_direction(const QString &orientation) { return movement_directions(orientation).first(); }

// Turns a stored fraction into the percentage a control shows. On a vertical gauge the axes swap
// and the first one is mirrored. For the offset (0.2, 0.3), axes 0 and 1 show 20 and 30 when
// horizontal, but 70 and 20 when vertical.
double shown_offset(QPointF offset, int axis, bool vertical)
{
    if (!vertical)
        return (axis == 0 ? offset.x() : offset.y()) * 100;
    return axis == 0 ? (1 - offset.y()) * 100 : offset.x() * 100;
}

// The inverse of shown_offset; the two must change together. On a vertical gauge, 70 on axis 0
// writes y = 1 - 0.7 = 0.3. The coordinate that is not edited comes back unchanged.
QPointF written_offset(QPointF offset, int axis, double value, bool vertical)
{
    const double fraction = value / 100;
    if (!vertical) {
        if (axis == 0)
            offset.setX(fraction);
        else
            offset.setY(fraction);
    } else if (axis == 0) {
        offset.setY(1 - fraction);
    } else {
        offset.setX(fraction);
    }
    return offset;
}

} // namespace linear_editor

using namespace linear_editor;
using namespace look_editor;

LinearGaugeEditorLogic::LinearGaugeEditorLogic(QQuickItem *parent) : LookEditorLogic(parent) {}

void LinearGaugeEditorLogic::before_answer(bool save)
{
    // The font cache takes the imported font only when the look is saved.
    if (save && !m_encoded_font.isEmpty())
        FontsManager::set_temp_encoded_font(m_encoded_font);
}

QVariantMap LinearGaugeEditorLogic::get_gauge_visual_settings() const
{
    LinearGauge *gauge = preview();
    if (!gauge)
        return {};
    // The keys are taken from the gauge's own settings, and the second function marks the entries
    // that hold encoded data: the pictures and the embedded font.
    return stored_look(
        gauge->visual_settings().keys(), [gauge](const QString &key) { return gauge->display_property(key); },
        [](const QString &key) {
            return linear::is_image_key(key) || key == QLatin1String("value_markers_encoded_font");
        });
}

bool LinearGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!preview())
        return false;
    QVariantMap legacy = plain_json(preview()->legacy_mode_visual_settings().to_variant_map());
    QVariantMap saved = plain_json(look.toMap());
    // Keys the legacy look does not name (the embedded font) count only when they carry something.
    for (auto it = saved.begin(); it != saved.end();) {
        // Keys that neither the legacy look nor the kind's own table knows are dropped, so a
        // foreign entry does not decide the answer. erase returns the next entry, which is why the
        // loop skips its own step.
        if (!legacy.contains(it.key()) && !linear::visual_setting_keys().contains(it.key())) {
            it = saved.erase(it);
            continue;
        }
        ++it;
    }
    // keys() returns a separate list, so removing entries from the map does not disturb this walk.
    for (const QString &key : saved.keys())
        if (!legacy.contains(key)) {
            const QVariant value = saved.value(key);
            // An empty font text, or a digest map whose "font" is empty, counts as absent and is
            // removed. A real embedded font has text, so the look is not the legacy one.
            const bool empty = value.toString().isEmpty() &&
                               (value.toMap().isEmpty() ||
                                value.toMap().value(QStringLiteral("font")).toString().isEmpty());
            if (!empty)
                return false;
            saved.remove(key);
        }
    return same_look(saved, legacy);
}

void LinearGaugeEditorLogic::forget_imports()
{
    // Both fields are cleared together, so a later SAVE hands no font to the cache unless another
    // load or import fills them again.
    m_font_digest.clear();
    m_encoded_font.clear();
    emit font_changed();
}

void LinearGaugeEditorLogic::look_loaded()
{
    const QString digest =
        preview()->display_property(QStringLiteral("assets_md5_hash")).toMap().value(QStringLiteral("font")).toString();
    const QString encoded = preview()->display_property(QStringLiteral("value_markers_encoded_font")).toString();
    // Digest and text are taken only as a pair. When either is missing, the fields keep what they
    // held.
    if (!digest.isEmpty() && !encoded.isEmpty()) {
        m_font_digest = digest;
        m_encoded_font = encoded;
        emit font_changed();
    }
}

void LinearGaugeEditorLogic::load_channel(const QVariantMap &meta)
{
    if (!meta.isEmpty()) {
        const QString name = meta.value(QStringLiteral("name")).toString();
        const int precision = meta.value(QStringLiteral("precision")).toInt();
        // A channel without "min" or "max" reads as 0 for that end.
        preview()->set_min_channel_value(meta.value(QStringLiteral("min")).toDouble());
        preview()->set_max_channel_value(meta.value(QStringLiteral("max")).toDouble());
        preview()->set_precision(precision);
        preview()->set_channel(name, meta.value(QStringLiteral("units")).toString());
        preview()->set_value_formatter(preview()->get_value_formatter(name, precision));
    }
    // This comes after set_channel because the simulated laps copy the channel's name and unit. It
    // also runs for an empty channel, with at least one lap.
    _simulate_active_laps(qMax(1, m_simulated_laps));
}

void LinearGaugeEditorLogic::_simulate_active_laps(int count)
{
    if (!preview())
        return;
    static const Rgba colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    // The bound equals the size of the colour table, so every lap index has a colour.
    count = qBound(1, count, 4);
    // The clamped count is kept so that load_channel can rebuild the same number of laps.
    m_simulated_laps = count;
    preview()->clear_grid();
    for (int k = 0; k < count; ++k) {
        // Each lap gets its own column of 100 samples, 0 to 99.
        auto column = std::make_shared<ChannelData>();
        for (int i = 0; i < 100; ++i)
            column->values.push_back(ChannelValue(double(i)));
        column->channel = preview()->channel_name();
        column->units = preview()->channel_unit();
        LinearGaugeElement *element = preview()->add_grid_element(SourceRef(qint64(k), qint64(0)));
        element->set_channel_values(column);
        element->set_lap_color(colors[k]);
    }
    preview()->_trigger_refresh_gauge_elements_style();
}

void LinearGaugeEditorLogic::_simulate_value_update(double value)
{
    if (!preview())
        return;
    // As the formatter depends on the precision, it is rebuilt before the values are set; an unset
    // precision counts as 0. With no formatter, only the style refresh below takes place.
    if (preview()->value_formatter()) {
        preview()->set_value_formatter(
            preview()->get_value_formatter(preview()->channel_name(), preview()->precision().value_or(0)));
        static const double divisors[] = {1, 1.5, 1.7, 1.9};
        const QList<LinearGaugeElement *> elements = preview()->elements();
        int d = 0;
        // The walk starts at the last element, which gets the undivided value. With two elements
        // and a value of 90, the last shows 90 and the first 60. Beyond four elements, the
        // earliest ones are left alone.
        for (int i = int(elements.size()) - 1; i >= 0 && d < 4; --i, ++d)
            elements[i]->set_current_channel_value(value / divisors[d]);
    }
    preview()->_trigger_refresh_gauge_elements_style();
}

void LinearGaugeEditorLogic::set_preview_precision(int precision, double current_value)
{
    if (!preview())
        return;
    // The new precision has to be in place before the update, which reads it back for the
    // formatter.
    preview()->set_precision(precision);
    _simulate_value_update(current_value);
}

void LinearGaugeEditorLogic::set_preview_range(const QVariant &min, const QVariant &max)
{
    if (!preview())
        return;
    // An end that is no number is skipped and leaves the other end free to change; a number is
    // passed on without clamping.
    if (const auto lo = number_of(min))
        preview()->set_min_channel_value(*lo);
    if (const auto hi = number_of(max))
        preview()->set_max_channel_value(*hi);
}

bool LinearGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!preview())
        return false;
    return preview()->set_display_property(key, from_qml(value));
}

bool LinearGaugeEditorLogic::set_color(const QString &key, const QColor &color) { return set_property(key, rgba_of(color)); }

bool LinearGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value)
{
    if (!preview())
        return false;
    // plain_json works on a map, so the property is wrapped in a map of one entry and taken out
    // again. This gives a list of plain values that can be changed in one place and written back
    // whole.
    QVariantList list = plain_json({{key, preview()->display_property(key)}}).value(key).toList();
    if (index < 0 || index >= list.size())
        return false;
    list[index] = from_qml_rgba(value);
    return set_property(key, list);
}

void LinearGaugeEditorLogic::set_orientation(const QString &orientation)
{
    if (!preview() || !GAUGE_ORIENTATIONS.contains(orientation))
        return;
    // The comparison must come before the new orientation is written. On a change from horizontal
    // to vertical the direction first becomes "bottom-to-top", since the old one does not exist
    // there. Choosing the same orientation again keeps the direction the user picked.
    if (preview()->display_property(QStringLiteral("orientation")).toString() != orientation)
        set_property(QStringLiteral("movement_direction"), default_movement_direction(orientation));
    set_property(QStringLiteral("orientation"), orientation);
}

QStringList LinearGaugeEditorLogic::movement_directions() const
{
    // Without a preview the orientation is empty, which yields the horizontal pair.
    return linear_editor::movement_directions(
        preview() ? preview()->display_property(QStringLiteral("orientation")).toString() : QString());
}

double LinearGaugeEditorLogic::central_offset(int index, int axis) const
{
    if (!preview())
        return 0;
    const QList<QPointF> &offsets = preview()->visual().central_markers_offsets_pct;
    // An index outside the list reads as the point (0, 0) instead of failing. On a vertical gauge
    // that point shows 100 on axis 0, because the axis is mirrored.
    return shown_offset(offsets.value(index), axis, preview()->visual().vertical());
}

void LinearGaugeEditorLogic::set_central_offset(int index, int axis, double value)
{
    // Only indexes 0 and 1 are editable; set_list_entry also refuses an index the stored list does
    // not have.
    if (!preview() || index < 0 || index > 1)
        return;
    const QList<QPointF> &offsets = preview()->visual().central_markers_offsets_pct;
    // The whole point is read first, so that changing one axis keeps the other. The result is
    // written as an x, y pair in stored fractions, not in the percentages of the control.
    const QPointF written = written_offset(offsets.value(index), axis, value, preview()->visual().vertical());
    set_list_entry(QStringLiteral("central_markers_offsets_pct"), index, QVariantList{written.x(), written.y()});
}

QString LinearGaugeEditorLogic::import_folder(const QString &option) const
{
    return visual_import::import_folder(settings(), option);
}

QVariantList LinearGaugeEditorLogic::font_filters() const { return visual_import::font_filters(); }

bool LinearGaugeEditorLogic::import_image(const QString &key, const QString &path)
{
    // The key is tested as well, so encoded picture text cannot end up in a property that holds no
    // picture.
    if (path.isEmpty() || !preview() || !linear::is_image_key(key))
        return false;
    const auto encoded = encode_chosen_image(path, "LinearGaugeEditor");
    return encoded && set_property(key, *encoded);
}

bool LinearGaugeEditorLogic::import_font(const QString &path)
{
    if (path.isEmpty() || !preview() || !accept_chosen_font(path))
        return false;
    // The name is read before anything is written, so it can be put back when the import fails.
    const QString previous_name = preview()->display_property(QStringLiteral("label_markers_font_name")).toString();
    QString error;
    const auto data = visual_import::load_font_data(path, &error);
    // The font travels inside the look (base64 with its digest); the gauge stores it in the
    // application's fonts folder and names that file.
    const bool ok = data &&
                    set_property(QStringLiteral("assets_md5_hash"), QVariantMap{{QStringLiteral("font"), data->digest}}) &&
                    set_property(QStringLiteral("value_markers_encoded_font"), data->encoded);
    if (!ok) {
        // An empty error means that the file was read well and one of the two property writes
        // returned false.
        if (error.isEmpty())
            error = QStringLiteral("the gauge refused the font");
        preview()->set_display_property(QStringLiteral("label_markers_font_name"), previous_name);
        log_error("LinearGaugeEditor: error importing font: {}", error);
        toast(QStringLiteral("Error importing font file"));
        return false;
    }
    // The fields change only after the gauge has taken the font, so a failed import does not alter
    // what a later SAVE gives to the font cache.
    m_font_digest = data->digest;
    m_encoded_font = data->encoded;
    emit font_changed();
    return true;
}

} // namespace brimla
