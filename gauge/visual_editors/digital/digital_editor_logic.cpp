#include "gauge/visual_editors/digital/digital_editor_logic.h"

#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/popup/toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace brimla {

namespace digital_editor {

QVariantList grouping_items()
{
    return {QVariantList{QStringLiteral("2 columns x 2 rows"), QVariantList{2, 2}},
            QVariantList{QStringLiteral("1 column x 4 rows"), QVariantList{1, 4}},
            QVariantList{QStringLiteral("4 columns x 1 row"), QVariantList{4, 1}}};
}

QString grouping_name(const QVariant &layout)
{
    const QVariantList wanted = to_plain(layout).toList();
    for (const QVariant &item : grouping_items()) {
        const QVariantList pair = item.toList();
        const QVariantList grid = pair.value(1).toList();
        if (wanted.size() == 2 && grid.value(0).toInt() == wanted.value(0).toInt() &&
            grid.value(1).toInt() == wanted.value(1).toInt())
            return pair.value(0).toString();
    }
    return QString();
}

QVariantMap plain_json(const QVariantMap &map)
{
    QVariantMap plain;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        plain.insert(it.key(), to_plain(it.value()));
    return QJsonDocument::fromJson(QJsonDocument(QJsonObject::fromVariantMap(plain)).toJson(QJsonDocument::Compact))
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
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!same_value(l[i], r[i]))
                return false;
        return true;
    }
    if (x.isObject() && y.isObject())
        return same_look(a.toMap(), b.toMap());
    return x == y;
}

QVariant plain_value(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        const QColor c = value.value<QColor>();
        return QVariantList{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    return value;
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

} // namespace digital_editor

using namespace digital_editor;

DigitalGaugeEditorLogic::DigitalGaugeEditorLogic(QQuickItem *parent) : QQuickItem(parent) {}

void DigitalGaugeEditorLogic::set_preview(DigitalGauge *preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    if (m_preview && m_settings)
        m_preview->set_settings(m_settings);
    emit preview_changed();
}

void DigitalGaugeEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    if (m_preview)
        m_preview->set_settings(settings);
    emit settings_changed();
}

void DigitalGaugeEditorLogic::set_popup_save_callback(const QJSValue &callback)
{
    m_popup_save_callback = callback;
    emit popup_save_callback_changed();
}

void DigitalGaugeEditorLogic::do_save_callback(bool save)
{
    if (m_answer_target)
        m_answer_target(save);
    else if (m_popup_save_callback.isCallable())
        m_popup_save_callback.call({QJSValue(save)});
}

QVariantMap DigitalGaugeEditorLogic::get_gauge_visual_settings() const
{
    QVariantMap look;
    if (!m_preview)
        return look;
    for (const QString &key : digital::visual_setting_keys()) {
        QVariant value = m_preview->display_property(key);
        if (key == QLatin1String("background_encoded_image"))
            value = gauge_images::add_outer_layer(value.toString());
        look.insert(key, value);
    }
    return plain_json(look);
}

bool DigitalGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!m_preview)
        return false;
    const QVariantMap legacy = plain_json(m_preview->legacy_mode_visual_settings().to_variant_map());
    QVariantMap saved = plain_json(to_plain(plain_value(look)).toMap());
    // The digests are carried along unread: only the look's own entries count.
    saved.remove(QStringLiteral("assets_md5_hash"));
    QVariantMap legacy_entries = legacy;
    legacy_entries.remove(QStringLiteral("assets_md5_hash"));
    return same_look(saved, legacy_entries);
}

void DigitalGaugeEditorLogic::reset_editor_state(bool restore_preview)
{
    if (restore_preview && m_preview)
        m_preview->set_legacy_mode(true);
}

void DigitalGaugeEditorLogic::load_editor_settings(const QVariant &look_value, const QVariant &meta_value,
                                                   bool other_kind, bool editing)
{
    if (!m_preview)
        return;
    const QVariantMap look = to_plain(plain_value(look_value)).toMap();
    reset_editor_state(look.isEmpty());
    if (other_kind) {
        m_preview->set_legacy_mode(true);
    } else if (!look.isEmpty() && !is_legacy_look(look)) {
        m_preview->set_legacy_mode(false);
        m_preview->load_visual_settings(QVariant::fromValue(ConfigMap::from_variant_map(look)));
    } else if (editing) {
        m_preview->set_legacy_mode(true);
    }
    const QVariantMap meta = to_plain(plain_value(meta_value)).toMap();
    if (!meta.isEmpty()) {
        // Only the channel's name, unit and precision: the range stays the editor's own.
        const QString name = meta.value(QStringLiteral("name")).toString();
        const int precision = meta.value(QStringLiteral("precision")).toInt();
        m_preview->set_precision(precision);
        m_preview->set_channel(name, meta.value(QStringLiteral("units")).toString());
        m_preview->set_value_formatter(m_preview->get_value_formatter(name, precision));
    }
    _simulate_active_laps(qMax(1, m_simulated_laps));
}

void DigitalGaugeEditorLogic::_simulate_active_laps(int count)
{
    if (!m_preview)
        return;
    static const Rgba colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    count = qBound(1, count, 4);
    m_preview->clear_grid();
    auto samples = std::make_shared<ChannelData>();
    for (int i = 0; i < 100; ++i)
        samples->values.push_back(ChannelValue(double(i)));
    samples->channel = m_preview->channel_name();
    samples->units = m_preview->channel_unit();
    for (int k = 0; k < count; ++k) {
        DigitalGaugeElement::Init init;
        init.channel_values = samples;
        init.lap_color = colors[k];
        init.lap_name = QStringLiteral("Lap %1").arg(k);
        init.channel_name = m_preview->channel_name();
        init.channel_unit = m_preview->channel_unit();
        init.value_formatter = m_preview->value_formatter();
        auto *element = new DigitalGaugeElement(init);
        if (!m_preview->add_lap_element(SourceRef(qint64(k), qint64(0)), element)) {
            // A grid smaller than the count shows the laps that fit.
            delete element;
            break;
        }
    }
    m_preview->refresh_elements_style();
    if (m_simulated_laps != count) {
        m_simulated_laps = count;
        emit simulated_laps_changed();
    }
}

void DigitalGaugeEditorLogic::_simulate_value_update(double value)
{
    if (!m_preview)
        return;
    if (m_preview->value_formatter()) {
        m_preview->set_value_formatter(
            m_preview->get_value_formatter(m_preview->channel_name(), m_preview->precision().value_or(0)));
        static const double divisors[] = {1, 1.5, 1.7, 1.9};
        const QList<DigitalGaugeElement *> children = m_preview->grid_children();
        for (qsizetype i = 0; i < children.size() && i < 4; ++i)
            children[i]->set_current_channel_value(value / divisors[i]);
    }
    m_preview->refresh_elements_style();
}

void DigitalGaugeEditorLogic::set_preview_precision(int precision, double current_value)
{
    if (!m_preview)
        return;
    m_preview->set_precision(precision);
    _simulate_value_update(current_value);
}

void DigitalGaugeEditorLogic::set_preview_range(const QVariant &min, const QVariant &max)
{
    if (!m_preview)
        return;
    bool ok = false;
    const double lo = plain_value(min).toString().toDouble(&ok);
    if (ok && std::isfinite(lo))
        m_preview->set_minval(qBound(-10000.0, lo, 10000.0));
    const double hi = plain_value(max).toString().toDouble(&ok);
    if (ok && std::isfinite(hi))
        m_preview->set_maxval(qBound(-10000.0, hi, 10000.0));
}

bool DigitalGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!m_preview)
        return false;
    return m_preview->set_display_property(key, plain_value(value));
}

bool DigitalGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value)
{
    if (!m_preview)
        return false;
    QVariantList list = to_plain(m_preview->display_property(key)).toList();
    if (index < 0 || index >= list.size())
        return false;
    list[index] = plain_value(value);
    return set_property(key, list);
}

QColor DigitalGaugeEditorLogic::color_of(const QVariant &rgba) const
{
    const QVariantList list = to_plain(plain_value(rgba)).toList();
    if (list.size() != 4)
        return QColor(Qt::white);
    return QColor::fromRgbF(float(list[0].toDouble()), float(list[1].toDouble()), float(list[2].toDouble()),
                            float(list[3].toDouble()));
}

QString DigitalGaugeEditorLogic::import_folder() const
{
    return visual_import::import_folder(m_settings, visual_import::IMAGE_DIR_OPTION);
}

QVariantList DigitalGaugeEditorLogic::image_filters() const { return visual_import::image_filters(); }

bool DigitalGaugeEditorLogic::import_image(const QString &path)
{
    if (path.isEmpty() || !m_preview)
        return false;
    if (const auto refusal = visual_import::check_image_file(path)) {
        toast(*refusal);
        return false;
    }
    QString error;
    const auto encoded = visual_import::encode_image_file(path, &error);
    if (!encoded) {
        log_error("DigitalGaugeEditor: error importing image: {}", error);
        toast(QStringLiteral("Error importing image file"));
        return false;
    }
    visual_import::remember_folder(m_settings, visual_import::IMAGE_DIR_OPTION, path);
    return set_property(QStringLiteral("background_encoded_image"), *encoded);
}

} // namespace brimla
