#include "gauge/visual_editors/linear/linear_editor_logic.h"

#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/base/setting_readers.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/popup/toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtMath>

#include <cmath>

namespace brimla {

namespace linear_editor {

QStringList movement_directions(const QString &orientation)
{
    if (orientation == QLatin1String("vertical"))
        return {QStringLiteral("bottom-to-top"), QStringLiteral("top-to-bottom")};
    return {QStringLiteral("left-to-right"), QStringLiteral("right-to-left")};
}

QString default_movement_direction(const QString &orientation) { return movement_directions(orientation).first(); }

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

QVariantList grouping_items()
{
    return {QVariantList{QStringLiteral("2 columns x 2 rows"), QVariantList{2, 2}},
            QVariantList{QStringLiteral("1 column x 4 rows"), QVariantList{1, 4}},
            QVariantList{QStringLiteral("4 columns x 1 row"), QVariantList{4, 1}}};
}

QString grouping_name(const QVariant &layout)
{
    const QVariantList wanted = layout.toList();
    for (const QVariant &item : grouping_items()) {
        const QVariantList pair = item.toList();
        const QVariantList grid = pair.value(1).toList();
        if (wanted.size() == 2 && grid.value(0).toInt() == wanted.value(0).toInt() &&
            grid.value(1).toInt() == wanted.value(1).toInt())
            return pair.value(0).toString();
    }
    return QString();
}

double shown_offset(QPointF offset, int axis, bool vertical)
{
    if (!vertical)
        return (axis == 0 ? offset.x() : offset.y()) * 100;
    return axis == 0 ? (1 - offset.y()) * 100 : offset.x() * 100;
}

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

QVariantMap plain_json(const QVariantMap &map)
{
    return QJsonDocument::fromJson(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact))
        .object()
        .toVariantMap();
}

namespace {

bool same_value(const QVariant &a, const QVariant &b)
{
    const QJsonValue x = QJsonValue::fromVariant(a);
    const QJsonValue y = QJsonValue::fromVariant(b);
    if (x.isDouble() && y.isDouble())
        return x.toDouble() == y.toDouble();
    if (x.isArray() && y.isArray()) {
        const QVariantList l = a.toList(), r = b.toList();
        if (l.size() != r.size())
            return false;
        for (int i = 0; i < l.size(); ++i)
            if (!same_value(l[i], r[i]))
                return false;
        return true;
    }
    return x == y;
}

} // namespace

bool same_look(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key()) || !same_value(it.value(), b.value(it.key())))
            return false;
    return true;
}

} // namespace linear_editor

using namespace linear_editor;

LinearGaugeEditorLogic::LinearGaugeEditorLogic(QQuickItem *parent) : QQuickItem(parent) {}

void LinearGaugeEditorLogic::set_preview(LinearGauge *preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    if (m_preview && m_settings)
        m_preview->set_settings(m_settings);
    emit preview_changed();
}

void LinearGaugeEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    if (m_preview)
        m_preview->set_settings(settings);
    emit settings_changed();
}

void LinearGaugeEditorLogic::set_popup_save_callback(const QJSValue &callback)
{
    m_popup_save_callback = callback;
    emit popup_save_callback_changed();
}

void LinearGaugeEditorLogic::do_save_callback(bool save)
{
    // The font cache takes the imported font only when the look is saved.
    if (save && !m_encoded_font.isEmpty())
        FontsManager::set_temp_encoded_font(m_encoded_font);
    if (m_answer_target)
        m_answer_target(save);
    else if (m_popup_save_callback.isCallable())
        m_popup_save_callback.call({QJSValue(save)});
}

QVariantMap LinearGaugeEditorLogic::get_gauge_visual_settings() const
{
    QVariantMap look;
    if (!m_preview)
        return look;
    for (const QString &key : m_preview->visual_settings().keys()) {
        QVariant value = m_preview->display_property(key);
        if (linear::is_image_key(key) || key == QLatin1String("value_markers_encoded_font"))
            value = gauge_images::add_outer_layer(value.toString());
        look.insert(key, value);
    }
    return plain_json(look);
}

bool LinearGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!m_preview)
        return false;
    QVariantMap legacy = plain_json(m_preview->legacy_mode_visual_settings().to_variant_map());
    QVariantMap saved = plain_json(look.toMap());
    // Keys the legacy look does not name (the embedded font) count only when they carry something.
    for (auto it = saved.begin(); it != saved.end();) {
        if (!legacy.contains(it.key()) && !linear::visual_setting_keys().contains(it.key())) {
            it = saved.erase(it);
            continue;
        }
        ++it;
    }
    for (const QString &key : saved.keys())
        if (!legacy.contains(key)) {
            const QVariant value = saved.value(key);
            const bool empty = value.toString().isEmpty() &&
                               (value.toMap().isEmpty() ||
                                value.toMap().value(QStringLiteral("font")).toString().isEmpty());
            if (!empty)
                return false;
            saved.remove(key);
        }
    return same_look(saved, legacy);
}

void LinearGaugeEditorLogic::reset_editor_state(bool restore_preview)
{
    m_font_digest.clear();
    m_encoded_font.clear();
    emit font_changed();
    if (restore_preview && m_preview)
        m_preview->set_legacy_mode(true);
}

void LinearGaugeEditorLogic::load_editor_settings(const QVariant &look_value, const QVariant &meta_value,
                                                  bool other_kind, bool editing)
{
    if (!m_preview)
        return;
    const QVariantMap look = look_value.toMap();
    reset_editor_state(look.isEmpty());
    if (other_kind) {
        m_preview->set_legacy_mode(true);
    } else if (!look.isEmpty() && !is_legacy_look(look)) {
        m_preview->set_legacy_mode(false);
        m_preview->load_visual_settings(QVariant::fromValue(ConfigMap::from_variant_map(look)));
        // A later SAVE keeps the stored font.
        const QString digest =
            m_preview->display_property(QStringLiteral("assets_md5_hash")).toMap().value(QStringLiteral("font")).toString();
        const QString encoded = m_preview->display_property(QStringLiteral("value_markers_encoded_font")).toString();
        if (!digest.isEmpty() && !encoded.isEmpty()) {
            m_font_digest = digest;
            m_encoded_font = encoded;
            emit font_changed();
        }
    } else if (editing) {
        m_preview->set_legacy_mode(true);
    }
    if (meta_value.isValid() && !meta_value.isNull() && meta_value.canConvert<QVariantMap>() &&
        !meta_value.toMap().isEmpty()) {
        const QVariantMap meta = meta_value.toMap();
        const QString name = meta.value(QStringLiteral("name")).toString();
        const int precision = meta.value(QStringLiteral("precision")).toInt();
        m_preview->set_min_channel_value(meta.value(QStringLiteral("min")).toDouble());
        m_preview->set_max_channel_value(meta.value(QStringLiteral("max")).toDouble());
        m_preview->set_precision(precision);
        m_preview->set_channel(name, meta.value(QStringLiteral("units")).toString());
        m_preview->set_value_formatter(m_preview->get_value_formatter(name, precision));
    }
    _simulate_active_laps(qMax(1, m_simulated_laps));
}

void LinearGaugeEditorLogic::_simulate_active_laps(int count)
{
    if (!m_preview)
        return;
    static const Rgba colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    count = qBound(1, count, 4);
    m_simulated_laps = count;
    m_preview->clear_grid();
    for (int k = 0; k < count; ++k) {
        auto column = std::make_shared<ChannelData>();
        for (int i = 0; i < 100; ++i)
            column->values.push_back(ChannelValue(double(i)));
        column->channel = m_preview->channel_name();
        column->units = m_preview->channel_unit();
        LinearGaugeElement *element = m_preview->add_grid_element(SourceRef(qint64(k), qint64(0)));
        element->set_channel_values(column);
        element->set_lap_color(colors[k]);
    }
    m_preview->_trigger_refresh_gauge_elements_style();
}

void LinearGaugeEditorLogic::_simulate_value_update(double value)
{
    if (!m_preview)
        return;
    if (m_preview->value_formatter()) {
        m_preview->set_value_formatter(
            m_preview->get_value_formatter(m_preview->channel_name(), m_preview->precision().value_or(0)));
        static const double divisors[] = {1, 1.5, 1.7, 1.9};
        const QList<LinearGaugeElement *> elements = m_preview->elements();
        int d = 0;
        for (int i = int(elements.size()) - 1; i >= 0 && d < 4; --i, ++d)
            elements[i]->set_current_channel_value(value / divisors[d]);
    }
    m_preview->_trigger_refresh_gauge_elements_style();
}

void LinearGaugeEditorLogic::set_preview_precision(int precision, double current_value)
{
    if (!m_preview)
        return;
    m_preview->set_precision(precision);
    _simulate_value_update(current_value);
}

void LinearGaugeEditorLogic::set_preview_range(const QVariant &min, const QVariant &max)
{
    if (!m_preview)
        return;
    bool ok = false;
    const double lo = min.toString().toDouble(&ok);
    if (ok && std::isfinite(lo))
        m_preview->set_min_channel_value(lo);
    const double hi = max.toString().toDouble(&ok);
    if (ok && std::isfinite(hi))
        m_preview->set_max_channel_value(hi);
}

bool LinearGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!m_preview)
        return false;
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    return m_preview->set_display_property(key, plain);
}

bool LinearGaugeEditorLogic::set_color(const QString &key, const QColor &color)
{
    return set_property(key, QVariantList{color.redF(), color.greenF(), color.blueF(), color.alphaF()});
}

bool LinearGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value)
{
    if (!m_preview)
        return false;
    QVariantList list = linear_editor::plain_json({{key, m_preview->display_property(key)}}).value(key).toList();
    if (index < 0 || index >= list.size())
        return false;
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    if (plain.metaType() == QMetaType::fromType<QColor>()) {
        const QColor c = plain.value<QColor>();
        plain = QVariantList{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    list[index] = plain;
    return set_property(key, list);
}

QColor LinearGaugeEditorLogic::color_of(const QVariant &rgba) const
{
    QVariant plain = rgba;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    const QVariantList list = plain.toList();
    if (list.size() != 4)
        return QColor(Qt::white);
    return QColor::fromRgbF(float(list[0].toDouble()), float(list[1].toDouble()), float(list[2].toDouble()),
                            float(list[3].toDouble()));
}

void LinearGaugeEditorLogic::set_orientation(const QString &orientation)
{
    if (!m_preview || !GAUGE_ORIENTATIONS.contains(orientation))
        return;
    if (m_preview->display_property(QStringLiteral("orientation")).toString() != orientation)
        set_property(QStringLiteral("movement_direction"), default_movement_direction(orientation));
    set_property(QStringLiteral("orientation"), orientation);
}

QStringList LinearGaugeEditorLogic::movement_directions() const
{
    return linear_editor::movement_directions(
        m_preview ? m_preview->display_property(QStringLiteral("orientation")).toString() : QString());
}

double LinearGaugeEditorLogic::central_offset(int index, int axis) const
{
    if (!m_preview)
        return 0;
    const QList<QPointF> &offsets = m_preview->visual().central_markers_offsets_pct;
    return shown_offset(offsets.value(index), axis, m_preview->visual().vertical());
}

void LinearGaugeEditorLogic::set_central_offset(int index, int axis, double value)
{
    if (!m_preview || index < 0 || index > 1)
        return;
    const QList<QPointF> &offsets = m_preview->visual().central_markers_offsets_pct;
    const QPointF written = written_offset(offsets.value(index), axis, value, m_preview->visual().vertical());
    set_list_entry(QStringLiteral("central_markers_offsets_pct"), index, QVariantList{written.x(), written.y()});
}

QString LinearGaugeEditorLogic::import_folder(const QString &option) const
{
    return visual_import::import_folder(m_settings, option);
}

QVariantList LinearGaugeEditorLogic::image_filters() const { return visual_import::image_filters(); }

QVariantList LinearGaugeEditorLogic::font_filters() const { return visual_import::font_filters(); }

bool LinearGaugeEditorLogic::import_image(const QString &key, const QString &path)
{
    if (path.isEmpty() || !m_preview || !linear::is_image_key(key))
        return false;
    if (const auto refusal = visual_import::check_image_file(path)) {
        toast(*refusal);
        return false;
    }
    QString error;
    const auto encoded = visual_import::encode_image_file(path, &error);
    if (!encoded) {
        log_error("LinearGaugeEditor: error importing image: {}", error);
        toast(QStringLiteral("Error importing image file"));
        return false;
    }
    visual_import::remember_folder(m_settings, visual_import::IMAGE_DIR_OPTION, path);
    return set_property(key, *encoded);
}

bool LinearGaugeEditorLogic::import_font(const QString &path)
{
    if (path.isEmpty() || !m_preview)
        return false;
    if (const auto refusal = visual_import::check_font_file(path)) {
        toast(*refusal);
        return false;
    }
    visual_import::remember_folder(m_settings, visual_import::FONT_DIR_OPTION, path);
    const QString previous_name = m_preview->display_property(QStringLiteral("label_markers_font_name")).toString();
    QString error;
    const auto data = visual_import::load_font_data(path, &error);
    // The font travels inside the look (base64 with its digest); the gauge stores it in the
    // application's fonts folder and names that file.
    const bool ok = data &&
                    set_property(QStringLiteral("assets_md5_hash"), QVariantMap{{QStringLiteral("font"), data->digest}}) &&
                    set_property(QStringLiteral("value_markers_encoded_font"), data->encoded);
    if (!ok) {
        if (error.isEmpty())
            error = QStringLiteral("the gauge refused the font");
        m_preview->set_display_property(QStringLiteral("label_markers_font_name"), previous_name);
        log_error("LinearGaugeEditor: error importing font: {}", error);
        toast(QStringLiteral("Error importing font file"));
        return false;
    }
    m_font_digest = data->digest;
    m_encoded_font = data->encoded;
    emit font_changed();
    return true;
}

} // namespace brimla
