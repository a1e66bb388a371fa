#include "gauge/visual_editors/analog/analog_editor_logic.h"

#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/popup/toasts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace brimla {

namespace analog_editor {

QVariantList multiplier_items()
{
    return {QVariantList{QStringLiteral("none"), 1}, QVariantList{QStringLiteral("x10"), 10},
            QVariantList{QStringLiteral("x100"), 100}, QVariantList{QStringLiteral("x1000"), 1000},
            QVariantList{QStringLiteral("x10000"), 10000}};
}

QString multiplier_name(double multiplier)
{
    for (const QVariant &item : multiplier_items()) {
        const QVariantList pair = item.toList();
        if (pair.value(1).toDouble() == multiplier)
            return pair.value(0).toString();
    }
    return QStringLiteral("none");
}

QPointF angle_start_bounds(double angle_end)
{
    return {std::max(-360.0, -360.0 + angle_end), std::min(360.0, angle_end - 10)};
}

QPointF angle_end_bounds(double angle_start)
{
    const double high = angle_start < 0 ? std::min(360.0, 360.0 - std::abs(angle_start)) : 360.0;
    return {std::max(-360.0, angle_start + 10), high};
}

QVariantMap plain_json(const QVariantMap &map)
{
    return QJsonDocument::fromJson(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact))
        .object()
        .toVariantMap();
}

namespace {

bool same_json(const QJsonValue &x, const QJsonValue &y)
{
    if (x.isDouble() && y.isDouble())
        return x.toDouble() == y.toDouble();
    if (x.isArray() && y.isArray()) {
        const QJsonArray l = x.toArray(), r = y.toArray();
        if (l.size() != r.size())
            return false;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!same_json(l[i], r[i]))
                return false;
        return true;
    }
    if (x.isObject() && y.isObject()) {
        const QJsonObject l = x.toObject(), r = y.toObject();
        if (l.size() != r.size())
            return false;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (!r.contains(it.key()) || !same_json(it.value(), r.value(it.key())))
                return false;
        return true;
    }
    return x == y;
}

} // namespace

bool same_look(const QVariantMap &a, const QVariantMap &b)
{
    return same_json(QJsonObject::fromVariantMap(a), QJsonObject::fromVariantMap(b));
}

} // namespace analog_editor

using namespace analog_editor;

namespace {

QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool is_layered_key(const QString &key)
{
    return key == QLatin1String("needle_encoded_image") || key == QLatin1String("background_encoded_image") ||
           key == QLatin1String("value_markers_encoded_font");
}

} // namespace

AnalogGaugeEditorLogic::AnalogGaugeEditorLogic(QQuickItem *parent) : QQuickItem(parent) {}

void AnalogGaugeEditorLogic::set_preview(AnalogGauge *preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    if (m_preview) {
        if (m_settings)
            m_preview->set_settings(m_settings);
        // The editor is built with one simulated lap.
        m_simulated_laps = 0;
        m_columns.clear();
        simulate_laps(1);
    }
    emit preview_changed();
}

void AnalogGaugeEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    if (m_preview)
        m_preview->set_settings(settings);
    emit settings_changed();
}

void AnalogGaugeEditorLogic::set_popup_save_callback(const QJSValue &callback)
{
    m_popup_save_callback = callback;
    emit popup_save_callback_changed();
}

void AnalogGaugeEditorLogic::apply_font_to_preview()
{
    if (!m_preview)
        return;
    QVariantMap digests = m_preview->display_property(QStringLiteral("assets_md5_hash")).toMap();
    digests.insert(QStringLiteral("font"), m_font_digest);
    m_preview->set_display_property(QStringLiteral("assets_md5_hash"), digests);
    m_preview->set_display_property(QStringLiteral("value_markers_encoded_font"), m_encoded_font);
}

void AnalogGaugeEditorLogic::do_save_callback(bool save)
{
    if (save) {
        // The look keeps the editor's font; the font cache stores it when a gauge applies it.
        apply_font_to_preview();
        FontsManager::set_temp_encoded_font(m_encoded_font);
    }
    if (m_answer_target)
        m_answer_target(save);
    else if (m_popup_save_callback.isCallable())
        m_popup_save_callback.call({QJSValue(save)});
}

QVariantMap AnalogGaugeEditorLogic::get_gauge_visual_settings() const
{
    QVariantMap look;
    if (!m_preview)
        return look;
    for (const QString &key : analog::visual_setting_keys()) {
        QVariant value = m_preview->display_property(key);
        if (is_layered_key(key))
            value = gauge_images::add_outer_layer(value.toString());
        look.insert(key, value);
    }
    return plain_json(look);
}

bool AnalogGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!m_preview)
        return false;
    return same_look(plain_json(plain(look).toMap()),
                     plain_json(m_preview->legacy_mode_visual_settings().to_variant_map()));
}

void AnalogGaugeEditorLogic::reset_editor_state(bool restore_preview)
{
    m_font_digest.clear();
    m_encoded_font.clear();
    emit font_changed();
    if (restore_preview && m_preview)
        m_preview->set_legacy_mode(true);
}

void AnalogGaugeEditorLogic::load_editor_settings(const QVariant &look_value, const QVariant &meta_value,
                                                  bool other_kind, bool editing)
{
    if (!m_preview)
        return;
    const QVariantMap look = plain(look_value).toMap();
    reset_editor_state(look.isEmpty());
    if (other_kind) {
        m_preview->set_legacy_mode(true);
    } else if (!look.isEmpty() && !is_legacy_look(look)) {
        m_preview->set_legacy_mode(false);
        m_preview->load_visual_settings(QVariant::fromValue(ConfigMap::from_variant_map(look)));
        // A later SAVE keeps the stored font.
        m_font_digest = m_preview->display_property(QStringLiteral("assets_md5_hash"))
                            .toMap()
                            .value(QStringLiteral("font"))
                            .toString();
        m_encoded_font = m_preview->display_property(QStringLiteral("value_markers_encoded_font")).toString();
        emit font_changed();
    } else if (editing) {
        m_preview->set_legacy_mode(true);
    }
    const QVariantMap meta = plain(meta_value).toMap();
    if (!meta.isEmpty()) {
        m_channel = meta.value(QStringLiteral("name")).toString();
        m_units = meta.value(QStringLiteral("units")).toString();
        const double lo = meta.value(QStringLiteral("min")).toDouble();
        const double hi = meta.value(QStringLiteral("max")).toDouble();
        if (std::isfinite(lo) && std::isfinite(hi)) {
            m_min = lo;
            m_max = hi;
        }
        m_precision = std::clamp(meta.value(QStringLiteral("precision")).toInt(), 0, 15);
        feed_laps(0, m_simulated_laps);
    }
}

void AnalogGaugeEditorLogic::feed_laps(int from, int to)
{
    if (!m_preview)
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
        m_preview->add_results({m_channel}, results);
    }
    m_preview->set_precision(m_precision);
    m_preview->set_value_formatter(m_preview->get_value_formatter(m_channel, m_precision));
    if (m_has_value)
        simulate_value(m_current_value);
}

void AnalogGaugeEditorLogic::simulate_laps(int count)
{
    if (!m_preview)
        return;
    count = std::clamp(count, 1, AnalogGauge::MAX_LAPS_COUNT);
    const int previous = int(m_columns.size());
    // The preview's laps go first when there are fewer, its columns first when there are more,
    // so it never looks up a lap it holds no column for.
    for (int k = previous - 1; k >= count; --k) {
        m_preview->remove_channel(m_columns[k]->channel, *m_columns[k]->source);
        m_columns.removeLast();
    }
    for (int k = previous; k < count; ++k) {
        auto column = std::make_shared<ChannelData>();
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
    if (!m_preview || !std::isfinite(value))
        return;
    static const double divisors[] = {1, 1.2, 1.5, 1.7};
    const double scale = std::pow(10.0, m_precision);
    const double rounded = std::round(value * scale) / scale;
    m_current_value = rounded;
    m_has_value = true;
    for (int k = 0; k < int(m_columns.size()); ++k) {
        const ChannelDataPtr &column = m_columns[k];
        column->values[SIMULATED_SAMPLES] = ChannelValue(rounded / divisors[k]);
        m_preview->update_data_index(*column->source, SIMULATED_SAMPLES);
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
    if (!m_has_value || !m_preview || m_columns.isEmpty())
        return QStringLiteral("0");
    return QString::number(m_preview->current_value(*m_columns.first()->source), 'f', m_precision);
}

bool AnalogGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!m_preview)
        return false;
    return m_preview->set_display_property(key, plain(value));
}

bool AnalogGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value, int sub)
{
    if (!m_preview)
        return false;
    QVariantList list = plain_json({{key, m_preview->display_property(key)}}).value(key).toList();
    if (index < 0 || index >= list.size())
        return false;
    QVariant entry = plain(value);
    if (entry.metaType() == QMetaType::fromType<QColor>())
        entry = rgba_of(entry.value<QColor>());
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

QColor AnalogGaugeEditorLogic::color_of(const QVariant &rgba) const
{
    const QVariantList list = plain(rgba).toList();
    if (list.size() != 4)
        return QColor(Qt::white);
    return QColor::fromRgbF(float(list[0].toDouble()), float(list[1].toDouble()), float(list[2].toDouble()),
                            float(list[3].toDouble()));
}

QVariantList AnalogGaugeEditorLogic::rgba_of(const QColor &color) const
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QPointF AnalogGaugeEditorLogic::angle_start_bounds() const
{
    return analog_editor::angle_start_bounds(m_preview ? m_preview->visual().angle_end : 270);
}

QPointF AnalogGaugeEditorLogic::angle_end_bounds() const
{
    return analog_editor::angle_end_bounds(m_preview ? m_preview->visual().angle_start : 0);
}

QString AnalogGaugeEditorLogic::import_folder(const QString &option) const
{
    return visual_import::import_folder(m_settings, option);
}

QVariantList AnalogGaugeEditorLogic::image_filters() const { return visual_import::image_filters(); }

QVariantList AnalogGaugeEditorLogic::font_filters() const { return visual_import::font_filters(); }

bool AnalogGaugeEditorLogic::import_image(const QString &key, const QString &path)
{
    if (path.isEmpty() || !m_preview ||
        (key != QLatin1String("background_encoded_image") && key != QLatin1String("needle_encoded_image")))
        return false;
    if (const auto refusal = visual_import::check_image_file(path)) {
        toast(*refusal);
        return false;
    }
    visual_import::remember_folder(m_settings, visual_import::IMAGE_DIR_OPTION, path);
    QString error;
    const auto encoded = visual_import::encode_image_file(path, &error);
    if (!encoded) {
        log_error("AnalogGaugeEditor: error importing image: {}", error);
        toast(QStringLiteral("Error importing image file"));
        return false;
    }
    return set_property(key, *encoded);
}

bool AnalogGaugeEditorLogic::import_font(const QString &path)
{
    if (path.isEmpty() || !m_preview)
        return false;
    if (const auto refusal = visual_import::check_font_file(path)) {
        toast(*refusal);
        return false;
    }
    visual_import::remember_folder(m_settings, visual_import::FONT_DIR_OPTION, path);
    const QString previous_digest = m_font_digest;
    const QString previous_font = m_encoded_font;
    QString error;
    const auto data = visual_import::load_font_data(path, &error);
    if (data) {
        m_font_digest = data->digest;
        m_encoded_font = data->encoded;
        apply_font_to_preview();
        if (m_preview->label_markers_font_name() == AnalogGauge::DEFAULT_FONT)
            error = QStringLiteral("the preview cannot use the font");
    }
    if (!data || !error.isEmpty()) {
        m_font_digest = previous_digest;
        m_encoded_font = previous_font;
        apply_font_to_preview();
        log_error("AnalogGaugeEditor: error importing font: {}", error);
        toast(QStringLiteral("Error importing font file"));
        return false;
    }
    emit font_changed();
    return true;
}

} // namespace brimla
