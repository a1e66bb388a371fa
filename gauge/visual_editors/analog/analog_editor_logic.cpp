/*
 * Drives the preview gauge of the analog look editor with simulated laps and applies edits to its
 * display properties. The editor owns one column per lap and shares it with the preview; channel,
 * range and precision are kept here and pushed into the columns by feed_laps whenever one of them
 * changes. Look edits go straight to the preview, and get_gauge_visual_settings reads the result
 * back from it. The imported font is also held here, so that a save can apply it once more and a
 * failed import can be undone.
 */
#include "gauge/visual_editors/analog/analog_editor_logic.h"

#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/popup/toasts.h"

#include <cmath>

namespace brimla {

namespace analog_editor {

// Returns the lowest start as x and the highest as y, keeping the start at least 10 degrees below
// the end and the sweep within 360. An end of 270 gives -90 to 260; an end of -45 gives -360 to
// -55.
QPointF angle_start_bounds(double angle_end)
{
    return {std::max(-360.0, -360.0 + angle_end), std::min(360.0, angle_end - 10)};
}

// The counterpart for the end angle: a start of 0 gives 10 to 360, and a start of -90 gives -80 to
// 270, where the sweep reaches 360.
QPointF angle_end_bounds(double angle_start)
{
    const double high = angle_start < 0 ? std::min(360.0, 360.0 - std::abs(angle_start)) : 360.0;
    return {std::max(-360.0, angle_start + 10), high};
}

} // namespace analog_editor

using namespace analog_editor;
using namespace look_editor;

namespace {

bool is_layered_key(const QString &key)
{
    return key == QLatin1String("needle_encoded_image") || key == QLatin1String("background_encoded_image") ||
           key == QLatin1String("value_markers_encoded_font");
}

} // namespace

AnalogGaugeEditorLogic::AnalogGaugeEditorLogic(QQuickItem *parent) : LookEditorLogic(parent) {}

void AnalogGaugeEditorLogic::set_preview(AnalogGauge *preview)
{
    if (!take_preview(preview))
        return;
    if (preview) {
        // The editor is built with one simulated lap.
        m_simulated_laps = 0;
        // Columns made for an earlier preview must go, or simulate_laps would count them as laps
        // this preview already has and remove or skip them wrongly.
        m_columns.clear();
        simulate_laps(1);
    }
    emit preview_changed();
}

void AnalogGaugeEditorLogic::apply_font_to_preview()
{
    if (!preview())
        return;
    // The digest map is read, changed and set again so that the entries of the other assets
    // survive.
    QVariantMap digests = preview()->display_property(QStringLiteral("assets_md5_hash")).toMap();
    digests.insert(QStringLiteral("font"), m_font_digest);
    preview()->set_display_property(QStringLiteral("assets_md5_hash"), digests);
    preview()->set_display_property(QStringLiteral("value_markers_encoded_font"), m_encoded_font);
}

void AnalogGaugeEditorLogic::before_answer(bool save)
{
    if (save) {
        // The look keeps the editor's font; the font cache stores it when a gauge applies it.
        apply_font_to_preview();
        FontsManager::set_temp_encoded_font(m_encoded_font);
    }
}

QVariantMap AnalogGaugeEditorLogic::get_gauge_visual_settings() const
{
    AnalogGauge *gauge = preview();
    if (!gauge)
        return {};
    return stored_look(
        analog::visual_setting_keys(), [gauge](const QString &key) { return gauge->display_property(key); },
        is_layered_key);
}

// Both looks pass through plain_json first, so they are compared in the same form whether they
// come from QML or from the gauge.
bool AnalogGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!preview())
        return false;
    return same_look(plain_json(from_qml(look).toMap()),
                     plain_json(preview()->legacy_mode_visual_settings().to_variant_map()));
}

void AnalogGaugeEditorLogic::forget_imports()
{
    m_font_digest.clear();
    m_encoded_font.clear();
    emit font_changed();
}

// Takes the font fields from the preview, which must be set, so that a later save applies the
// loaded look's font and not an earlier import.
void AnalogGaugeEditorLogic::look_loaded()
{
    m_font_digest =
        preview()->display_property(QStringLiteral("assets_md5_hash")).toMap().value(QStringLiteral("font")).toString();
    m_encoded_font = preview()->display_property(QStringLiteral("value_markers_encoded_font")).toString();
    emit font_changed();
}

void AnalogGaugeEditorLogic::load_channel(const QVariantMap &meta)
{
    if (meta.isEmpty())
        return;
    m_channel = meta.value(QStringLiteral("name")).toString();
    m_units = meta.value(QStringLiteral("units")).toString();
    const double lo = meta.value(QStringLiteral("min")).toDouble();
    const double hi = meta.value(QStringLiteral("max")).toDouble();
    // A range with a NaN or infinite end is dropped as a whole, and the previous minimum and
    // maximum stay.
    if (std::isfinite(lo) && std::isfinite(hi)) {
        m_min = lo;
        m_max = hi;
    }
    // A missing precision reads as 0, and 20 becomes 15.
    m_precision = std::clamp(meta.value(QStringLiteral("precision")).toInt(), 0, 15);
    feed_laps(0, m_simulated_laps);
}

// Feeds the laps from `from` up to but not including `to`, stopping at the columns that exist.
// Columns are rewritten in place, so a changed channel name, range or precision reaches laps
// already fed as well.
void AnalogGaugeEditorLogic::feed_laps(int from, int to)
{
    if (!preview())
        return;
    for (int k = from; k < to && k < int(m_columns.size()); ++k) {
        const ChannelDataPtr &column = m_columns[k];
        column->channel = m_channel;
        column->units = m_units;
        column->min = m_min;
        column->max = m_max;
        column->precision = m_precision;
        ChannelResults results;
        results.insert(m_channel, column);
        preview()->add_results({m_channel}, results);
    }
    preview()->set_precision(m_precision);
    preview()->set_value_formatter(preview()->get_value_formatter(m_channel, m_precision));
    // Runs the test value again to round it at the current precision. The rounded value replaces
    // the old one, so 12.34 becomes 12 at precision 0 and stays 12 when the precision goes back to
    // 2.
    if (m_has_value)
        simulate_value(m_current_value);
}

void AnalogGaugeEditorLogic::simulate_laps(int count)
{
    if (!preview())
        return;
    count = std::clamp(count, 1, AnalogGauge::MAX_LAPS_COUNT);
    const int previous = int(m_columns.size());
    // The preview's laps go first when there are fewer, its columns first when there are more,
    // so it never looks up a lap it holds no column for.
    for (int k = previous - 1; k >= count; --k) {
        // Goes from the last lap down, so the lap taken from the preview is the one removeLast
        // drops.
        preview()->remove_channel(m_columns[k]->channel, *m_columns[k]->source);
        m_columns.removeLast();
    }
    for (int k = previous; k < count; ++k) {
        auto column = std::make_shared<ChannelData>();
        // Samples 0 to SIMULATED_SAMPLES - 1 hold a rising ramp of their own indexes; the slot
        // after them is the one simulate_value overwrites.
        for (int i = 0; i < SIMULATED_SAMPLES; ++i)
            column->values.push_back(ChannelValue(double(i)));
        column->values.push_back(ChannelValue(0.0)); // the test value's sample
        column->source = SourceRef(qint64(k + 1), qint64(0));
        column->name = QStringLiteral("Lap %1").arg(k + 1);
        m_columns.append(column);
    }
    m_simulated_laps = count;
    // Every call puts the current values back to 0.
    m_has_value = false;
    m_current_value = 0;
    feed_laps(0, count);
    emit simulated_laps_changed();
    emit current_value_changed();
}

void AnalogGaugeEditorLogic::simulate_value(double value)
{
    if (!preview() || !std::isfinite(value))
        return;
    // One divisor per lap, so that the laps show different values: 100 gives 100, 83.3, 66.7 and
    // 58.8. The lap index is used unchecked, so raising MAX_LAPS_COUNT above four needs more
    // entries here.
    static const double divisors[] = {1, 1.2, 1.5, 1.7};
    // Rounds to the shown decimals before dividing: 12.345 at precision 1 becomes 12.3. The
    // quotients for the other laps are not rounded.
    const double scale = std::pow(10.0, m_precision);
    const double rounded = std::round(value * scale) / scale;
    m_current_value = rounded;
    m_has_value = true;
    for (int k = 0; k < int(m_columns.size()); ++k) {
        const ChannelDataPtr &column = m_columns[k];
        column->values[SIMULATED_SAMPLES] = ChannelValue(rounded / divisors[k]);
        // The gauge is pointed at the slot just written, once per lap, since each lap has its own
        // source.
        preview()->update_data_index(*column->source, SIMULATED_SAMPLES);
    }
    emit current_value_changed();
}

void AnalogGaugeEditorLogic::set_preview_range(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    m_min = min;
    m_max = max;
    feed_laps(0, m_simulated_laps);
}

void AnalogGaugeEditorLogic::set_preview_precision(int precision)
{
    m_precision = std::clamp(precision, 0, 15);
    feed_laps(0, m_simulated_laps);
}

QString AnalogGaugeEditorLogic::current_value_text() const
{
    // Without a test value the text is a plain "0", whatever the precision.
    if (!m_has_value || !preview() || m_columns.isEmpty())
        return QStringLiteral("0");
    return QString::number(preview()->current_value(*m_columns.first()->source), 'f', m_precision);
}

bool AnalogGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!preview())
        return false;
    return preview()->set_display_property(key, from_qml(value));
}

// Changes a copy of the list and sets it as a whole. A negative `sub` replaces the entire entry;
// otherwise it picks an item inside the entry, so index 1 and sub 0 with 60 turn [[0, a], [50, b]]
// into [[0, a], [60, b]]. An index out of range returns false with nothing written.
bool AnalogGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value, int sub)
{
    if (!preview())
        return false;
    QVariantList list = plain_json({{key, preview()->display_property(key)}}).value(key).toList();
    if (index < 0 || index >= list.size())
        return false;
    QVariant entry = from_qml_rgba(value);
    if (sub >= 0) {
        QVariantList pair = list[index].toList();
        if (sub >= pair.size())
            return false;
        pair[sub] = entry;
        entry = pair;
    }
    list[index] = entry;
    return set_property(key, list);
}

QPointF AnalogGaugeEditorLogic::angle_start_bounds() const
{
    // Without a preview an end of 270 is assumed, which gives -90 to 260.
    return analog_editor::angle_start_bounds(preview() ? preview()->visual().angle_end : 270);
}

QPointF AnalogGaugeEditorLogic::angle_end_bounds() const
{
    return analog_editor::angle_end_bounds(preview() ? preview()->visual().angle_start : 0);
}

QString AnalogGaugeEditorLogic::import_folder(const QString &option) const
{
    return visual_import::import_folder(settings(), option);
}

QVariantList AnalogGaugeEditorLogic::font_filters() const { return visual_import::font_filters(); }

bool AnalogGaugeEditorLogic::import_image(const QString &key, const QString &path)
{
    // Just these two image keys are let through, so a caller cannot write a picture into some
    // other display property.
    if (path.isEmpty() || !preview() ||
        (key != QLatin1String("background_encoded_image") && key != QLatin1String("needle_encoded_image")))
        return false;
    const auto encoded = encode_chosen_image(path, "AnalogGaugeEditor");
    return encoded && set_property(key, *encoded);
}

// Tries the font on the preview and puts the previous digest and font back if that fails. The
// font_changed signal is sent on success alone, as a failure leaves the fields as they were.
bool AnalogGaugeEditorLogic::import_font(const QString &path)
{
    if (path.isEmpty() || !preview() || !accept_chosen_font(path))
        return false;
    const QString previous_digest = m_font_digest;
    const QString previous_font = m_encoded_font;
    QString error;
    const auto data = visual_import::load_font_data(path, &error);
    if (data) {
        m_font_digest = data->digest;
        m_encoded_font = data->encoded;
        apply_font_to_preview();
        // The preview reporting the default font after the import is taken as a sign that it could
        // not use the new one.
        if (preview()->label_markers_font_name() == AnalogGauge::DEFAULT_FONT)
            error = QStringLiteral("the preview cannot use the font");
    }
    if (!data || !error.isEmpty()) {
        m_font_digest = previous_digest;
        m_encoded_font = previous_font;
        // The preview may already carry the rejected font, so restoring the fields alone would
        // leave it out of step with them.
        apply_font_to_preview();
        log_error("AnalogGaugeEditor: error importing font: {}", error);
        toast(QStringLiteral("Error importing font file"));
        return false;
    }
    emit font_changed();
    return true;
}

} // namespace brimla
