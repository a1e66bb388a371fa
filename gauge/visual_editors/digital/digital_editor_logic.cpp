/*
 * Drives the digital gauge editor's preview: it reads the look back for storing, compares it with
 * the legacy look, and fills the grid with made-up laps and values. Control values are converted
 * from their QML form and written to the preview as display properties, so the preview itself
 * holds the look being edited. Loading a channel sets its name, unit, precision and formatter
 * first and then rebuilds the laps, which copy them. Most entry points do nothing or return false
 * while there is no preview.
 */
#include "gauge/visual_editors/digital/digital_editor_logic.h"

#include "gauge/visual_editors/common/visual_import.h"

namespace brimla {

using namespace look_editor;

DigitalGaugeEditorLogic::DigitalGaugeEditorLogic(QQuickItem *parent) : LookEditorLogic(parent) {}

QVariantMap DigitalGaugeEditorLogic::get_gauge_visual_settings() const
{
    DigitalGauge *gauge = preview();
    if (!gauge)
        return {};
    // The key list sets which properties are stored, and the second function marks the one that
    // holds an encoded picture.
    return stored_look(
        digital::visual_setting_keys(), [gauge](const QString &key) { return gauge->display_property(key); },
        [](const QString &key) { return key == QLatin1String("background_encoded_image"); });
}

bool DigitalGaugeEditorLogic::is_legacy_look(const QVariant &look) const
{
    if (!preview())
        return false;
    // Both sides go through plain_json before they are compared, so a difference in value types
    // alone does not make two equal looks differ.
    const QVariantMap legacy = plain_json(preview()->legacy_mode_visual_settings().to_variant_map());
    QVariantMap saved = plain_json(to_plain(from_qml_rgba(look)).toMap());
    // The digests are carried along unread: only the look's own entries count.
    saved.remove(QStringLiteral("assets_md5_hash"));
    QVariantMap legacy_entries = legacy;
    legacy_entries.remove(QStringLiteral("assets_md5_hash"));
    return same_look(saved, legacy_entries);
}

void DigitalGaugeEditorLogic::load_channel(const QVariantMap &meta)
{
    if (!meta.isEmpty()) {
        const QString name = meta.value(QStringLiteral("name")).toString();
        const int precision = meta.value(QStringLiteral("precision")).toInt();
        preview()->set_precision(precision);
        preview()->set_channel(name, meta.value(QStringLiteral("units")).toString());
        preview()->set_value_formatter(preview()->get_value_formatter(name, precision));
    }
    // The laps are rebuilt even when the channel is empty. Before the first simulation the count
    // is 0, so one lap is shown; later loads keep the count last asked for.
    _simulate_active_laps(qMax(1, m_simulated_laps));
}

void DigitalGaugeEditorLogic::_simulate_active_laps(int count)
{
    if (!preview())
        return;
    static const Rgba colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    // The upper bound matches the colour table, so the index below stays within it; 0 becomes 1
    // and 9 becomes 4.
    count = qBound(1, count, 4);
    preview()->clear_grid();
    // One block of samples, 0 to 99, is shared by all the simulated laps.
    auto samples = std::make_shared<ChannelData>();
    for (int i = 0; i < 100; ++i)
        samples->values.push_back(ChannelValue(double(i)));
    samples->channel = preview()->channel_name();
    samples->units = preview()->channel_unit();
    for (int k = 0; k < count; ++k) {
        DigitalGaugeElement::Init init;
        init.channel_values = samples;
        init.lap_color = colors[k];
        init.lap_name = QStringLiteral("Lap %1").arg(k);
        init.channel_name = preview()->channel_name();
        init.channel_unit = preview()->channel_unit();
        init.value_formatter = preview()->value_formatter();
        auto *element = new DigitalGaugeElement(init);
        // A refused element is not taken over by the preview, so it must be deleted here.
        if (!preview()->add_lap_element(SourceRef(qint64(k), qint64(0)), element)) {
            // A grid smaller than the count shows the laps that fit.
            delete element;
            break;
        }
    }
    preview()->refresh_elements_style();
    // The count kept is the clamped request, not the number of laps that fitted, and the signal is
    // sent only when it changes.
    if (m_simulated_laps != count) {
        m_simulated_laps = count;
        emit simulated_laps_changed();
    }
}

void DigitalGaugeEditorLogic::_simulate_value_update(double value)
{
    if (!preview())
        return;
    // The formatter is made anew from the current precision, with 0 when none is set. Without a
    // formatter the elements keep their values and only the style is refreshed.
    if (preview()->value_formatter()) {
        preview()->set_value_formatter(
            preview()->get_value_formatter(preview()->channel_name(), preview()->precision().value_or(0)));
        // The divisors give each lap a different reading: a value of 102 shows as 102, 68, 60 and
        // about 53.7.
        static const double divisors[] = {1, 1.5, 1.7, 1.9};
        const QList<DigitalGaugeElement *> children = preview()->grid_children();
        for (qsizetype i = 0; i < children.size() && i < 4; ++i)
            children[i]->set_current_channel_value(value / divisors[i]);
    }
    preview()->refresh_elements_style();
}

void DigitalGaugeEditorLogic::set_preview_precision(int precision, double current_value)
{
    if (!preview())
        return;
    // The precision must be set first, because the value update builds its formatter from it.
    preview()->set_precision(precision);
    _simulate_value_update(current_value);
}

void DigitalGaugeEditorLogic::set_preview_range(const QVariant &min, const QVariant &max)
{
    if (!preview())
        return;
    // Each end is handled on its own, so one that is no number leaves the preview's value alone.
    // An end of 25000 is stored as 10000.
    if (const auto lo = number_of(min))
        preview()->set_minval(qBound(-10000.0, *lo, 10000.0));
    if (const auto hi = number_of(max))
        preview()->set_maxval(qBound(-10000.0, *hi, 10000.0));
}

bool DigitalGaugeEditorLogic::set_property(const QString &key, const QVariant &value)
{
    if (!preview())
        return false;
    return preview()->set_display_property(key, from_qml_rgba(value));
}

bool DigitalGaugeEditorLogic::set_list_entry(const QString &key, int index, const QVariant &value)
{
    if (!preview())
        return false;
    // The whole list is read, changed in one place and written back through set_property. An index
    // outside it is refused, so the list never grows here.
    QVariantList list = to_plain(preview()->display_property(key)).toList();
    if (index < 0 || index >= list.size())
        return false;
    list[index] = from_qml_rgba(value);
    return set_property(key, list);
}

QString DigitalGaugeEditorLogic::import_folder() const
{
    return visual_import::import_folder(settings(), visual_import::IMAGE_DIR_OPTION);
}

bool DigitalGaugeEditorLogic::import_image(const QString &path)
{
    if (path.isEmpty() || !preview())
        return false;
    const auto encoded = encode_chosen_image(path, "DigitalGaugeEditor");
    // A picture that was refused or could not be encoded stops here and leaves the background as
    // it was.
    return encoded && set_property(QStringLiteral("background_encoded_image"), *encoded);
}

} // namespace brimla
