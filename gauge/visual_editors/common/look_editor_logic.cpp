/*
 * Turns looks between what QML hands over, C++ variants and their saved JSON form, and drives an
 * editor's live preview with them. Loading runs in a fixed order: the look is made plain, earlier
 * imports are forgotten, the preview takes the legacy or the stored look, and the channel comes
 * last. An answer runs the other way: the kind acts first, then a single receiver is told.
 * Settings and preview may arrive in either order, as each setter passes on what the other left.
 */
#include "gauge/visual_editors/common/look_editor_logic.h"

#include "core/util/config_map.h"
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

namespace look_editor {

QVariantMap plain_json(const QVariantMap &map)
{
    QVariantMap plain;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        plain.insert(it.key(), to_plain(it.value()));
    // The trip through text drops the C++ types, so values that are written alike come back alike,
    // whatever variants the look was built from.
    return QJsonDocument::fromJson(QJsonDocument(QJsonObject::fromVariantMap(plain)).toJson(QJsonDocument::Compact))
        .object()
        .toVariantMap();
}

namespace {

bool same_json(const QJsonValue &x, const QJsonValue &y)
{
    // Compared as doubles, so 1 and 1.0 are equal however each is stored.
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
        // With equal sizes, finding each left key on the right also rules out extra keys there:
        // {a: 1} against {a: 1, b: 2} already fails here.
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

QVariant from_qml(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

QVariant from_qml_rgba(const QVariant &value)
{
    // Unwrapped first, because a colour may arrive inside a JS value. Opaque red becomes [1, 0, 0,
    // 1].
    const QVariant plain = from_qml(value);
    if (plain.metaType() == QMetaType::fromType<QColor>())
        return rgba_of(plain.value<QColor>());
    return plain;
}

QVariantList rgba_of(const QColor &color) { return {color.redF(), color.greenF(), color.blueF(), color.alphaF()}; }

std::optional<double> number_of(const QVariant &text)
{
    bool ok = false;
    const double number = from_qml(text).toString().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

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
        // Exact comparison works because the menu holds whole numbers: 100 gives "x100", while 50
        // matches no entry and ends as "none".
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
    const QVariantList wanted = to_plain(layout).toList();
    for (const QVariant &item : grouping_items()) {
        const QVariantList pair = item.toList();
        const QVariantList grid = pair.value(1).toList();
        // The size test comes first, so a list such as [2, 2, 1] matches nothing; [4, 1] gives "4
        // columns x 1 row".
        if (wanted.size() == 2 && grid.value(0).toInt() == wanted.value(0).toInt() &&
            grid.value(1).toInt() == wanted.value(1).toInt())
            return pair.value(0).toString();
    }
    return QString();
}

QVariantMap stored_look(const QStringList &keys, const std::function<QVariant(const QString &)> &value_of,
                        const std::function<bool(const QString &)> &is_layered)
{
    QVariantMap look;
    for (const QString &key : keys) {
        QVariant value = value_of(key);
        if (is_layered(key))
            value = gauge_images::add_outer_layer(value.toString());
        look.insert(key, value);
    }
    return plain_json(look);
}

} // namespace look_editor

using namespace look_editor;

LookEditorLogic::LookEditorLogic(QQuickItem *parent) : QQuickItem(parent) {}

// Emits nothing itself; the answer tells the caller whether the preview changed. Settings that
// were set before the preview existed are handed on here.
bool LookEditorLogic::take_preview(BaseGauge *preview)
{
    if (m_preview == preview)
        return false;
    m_preview = preview;
    if (m_preview && m_settings)
        m_preview->set_settings(m_settings);
    return true;
}

void LookEditorLogic::leave_legacy_look()
{
    if (m_preview)
        set_preview_legacy(false);
}

void LookEditorLogic::show_look_on_preview(const QVariant &look)
{
    if (!m_preview)
        return;
    set_preview_legacy(false);
    load_preview_look(look);
}

void LookEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    // Unlike take_preview, this also passes on a null, so the preview does not keep settings the
    // editor has given up.
    if (m_preview)
        m_preview->set_settings(settings);
    emit settings_changed();
}

void LookEditorLogic::set_popup_save_callback(const QJSValue &callback)
{
    m_popup_save_callback = callback;
    emit popup_save_callback_changed();
}

void LookEditorLogic::do_save_callback(bool save)
{
    // Runs before the tab is told, because the tab reads the look from the preview while it
    // handles the answer. What the kind hands over at a SAVE has to be there by then.
    before_answer(save);
    if (m_answer_target)
        m_answer_target(save);
    else if (m_popup_save_callback.isCallable())
        m_popup_save_callback.call({QJSValue(save)});
}

void LookEditorLogic::load_editor_settings(const QVariant &look_value, const QVariant &meta_value, bool other_kind,
                                           bool editing)
{
    if (!m_preview)
        return;
    const QVariantMap look = to_plain(from_qml(look_value)).toMap();
    // Imports go before look_loaded, which may take data over from the new look. An empty look
    // also returns the preview to legacy here, so that nothing of an earlier look remains.
    reset_editor_state(look.isEmpty());
    if (other_kind) {
        // A stored look is passed over when the edited gauge is of another kind.
        set_preview_legacy(true);
    } else if (!look.isEmpty() && !is_legacy_look(look)) {
        set_preview_legacy(false);
        load_preview_look(QVariant::fromValue(ConfigMap::from_variant_map(look)));
        look_loaded();
    } else if (editing) {
        // An empty look was already dealt with by the reset; this branch matters for an edited
        // gauge whose stored look equals the legacy one.
        set_preview_legacy(true);
    }
    load_channel(to_plain(from_qml(meta_value)).toMap());
}

void LookEditorLogic::reset_editor_state(bool restore_preview)
{
    forget_imports();
    if (restore_preview && m_preview)
        set_preview_legacy(true);
}

QColor LookEditorLogic::color_of(const QVariant &rgba) const
{
    // A colour is accepted as well as a list, since it is turned into one first. The parts run
    // from 0 to 1: [1, 0, 0, 0.5] is half-transparent red, and a list of three gives white.
    const QVariantList list = to_plain(from_qml_rgba(rgba)).toList();
    if (list.size() != 4)
        return QColor(Qt::white);
    return QColor::fromRgbF(float(list[0].toDouble()), float(list[1].toDouble()), float(list[2].toDouble()),
                            float(list[3].toDouble()));
}

QVariantList LookEditorLogic::image_filters() const { return visual_import::image_filters(); }

std::optional<QString> LookEditorLogic::encode_chosen_image(const QString &path, const char *owner)
{
    if (const auto refusal = visual_import::check_image_file(path)) {
        toast(*refusal);
        return std::nullopt;
    }
    // The folder is remembered once the check has passed, so it stays remembered even when the
    // encoding below fails.
    visual_import::remember_folder(m_settings, visual_import::IMAGE_DIR_OPTION, path);
    QString error;
    const auto encoded = visual_import::encode_image_file(path, &error);
    if (!encoded) {
        log_error("{}: error importing image: {}", owner, error);
        toast(QStringLiteral("Error importing image file"));
    }
    return encoded;
}

bool LookEditorLogic::accept_chosen_font(const QString &path)
{
    if (const auto refusal = visual_import::check_font_file(path)) {
        toast(*refusal);
        return false;
    }
    // Reading the font is left to the caller; true means only that the check passed.
    visual_import::remember_folder(m_settings, visual_import::FONT_DIR_OPTION, path);
    return true;
}

} // namespace brimla
