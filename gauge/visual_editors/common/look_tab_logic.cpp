/*
 * Connects a Settings tab for one kind of gauge with a dialog and editor kept in the object cache.
 * The tab hands the saved look and the channel to the editor, whose SAVE or CANCEL comes back
 * through the answer target into _save_gauge_config. A SAVE updates the gauge's section and a
 * CANCEL leaves it alone; both dismiss the dialog. Presets reach the same section once the kind's
 * schema has accepted them. The section holds the saved look, while the preview may show unsaved
 * edits. Tabs with the same popup key share an editor, and the last one to attach gets its
 * answers.
 */
#include "gauge/visual_editors/common/look_tab_logic.h"

#include "gauge/visual_editors/common/look_editor_logic.h"

#include "core/presets/preset_manager.h"
#include "core/util/logger.h"
#include "gauge/base/base_gauge.h"
#include "gauge/editor/customize_channel_popup.h"
#include "service_client/brimla_records.h"
#include "uix/cache/object_cache.h"
#include "uix/popup/toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace brimla {

namespace {

const QString VISUAL_SETTINGS = QStringLiteral("visual_settings");
// The dialog's property that holds its editor.
const char *const EDITOR_PROPERTY = "look_editor";

// Taking and storing a popup both call this first, so the category exists whichever happens
// earlier; the static flag keeps it to one registration for all tabs.
void register_category()
{
    static bool registered = false;
    if (registered)
        return;
    ObjectCache::instance().register_category(POPUP_CACHE_CATEGORY);
    registered = true;
}

} // namespace

LookTabLogic::LookTabLogic(Kind kind, QQuickItem *parent) : BaseGaugeCustomizationView(parent), m_kind(std::move(kind))
{
    // The editor (when there is one) works with the tab's settings.
    connect(this, &BaseGaugeCustomizationView::settings_changed, this, [this] {
        if (LookEditor *editor = look_editor())
            editor->set_settings(settings());
    });
}

LookEditor *LookTabLogic::look_editor() const
{
    // LookEditor is a plain interface that stands beside QQuickItem in the editor's bases, so it
    // is reached from the QObject by a dynamic cast. The result is null without an editor, and
    // callers check for that.
    return dynamic_cast<LookEditor *>(m_editor_object.data());
}

void LookTabLogic::set_preset_manager(QObject *manager)
{
    if (m_preset_manager == manager)
        return;
    m_preset_manager = manager;
    emit services_changed();
}

void LookTabLogic::set_brimla(QObject *brimla)
{
    if (m_brimla == brimla)
        return;
    m_brimla = brimla;
    emit services_changed();
}

void LookTabLogic::set_preview_selected(bool selected)
{
    if (m_preview_selected == selected)
        return;
    m_preview_selected = selected;
    emit preview_selected_changed();
}

void LookTabLogic::take_application_services()
{
    QQmlEngine *engine = qmlEngine(this);
    // Once both services are there, nothing is built. With one still missing, a later call tries
    // again.
    if (!engine || (m_preset_manager && m_brimla))
        return;
    // The application's module is not linked into the gauges: it is asked for by name, and
    // where it is not there (a test of the gauges alone) the tab has no store and no facade.
    QQmlComponent component(engine);
    component.setData("import QtQml\nimport Brimla.App\nQtObject {\n"
                      "  readonly property var store: BrimlaApp.preset_manager\n"
                      "  readonly property var facade: BrimlaApp.brimla\n}\n",
                      QUrl(QStringLiteral("qrc:/brimla/gauge/look_tab_application_services.qml")));
    if (component.isError())
        return;
    // The probe lives only for this call, so both services are read out of it before it is
    // destroyed.
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        return;
    // Each service is filled in only where it is missing, so one that was set explicitly is kept.
    if (!m_preset_manager)
        set_preset_manager(probe->property("store").value<QObject *>());
    if (!m_brimla)
        set_brimla(probe->property("facade").value<QObject *>());
}

bool LookTabLogic::take_cached_popup()
{
    register_category();
    // Only the dialog is cached; its editor is found through the property that store_popup put on
    // it. When either is missing the answer is false and the tab keeps the editor it had.
    QObject *dialog = ObjectCache::instance().get(POPUP_CACHE_CATEGORY, m_kind.popup_key);
    QObject *editor = dialog ? dialog->property(EDITOR_PROPERTY).value<QObject *>() : nullptr;
    if (!dialog || !dynamic_cast<LookEditor *>(editor))
        return false;
    set_editor(dialog, editor);
    return true;
}

void LookTabLogic::store_popup(QObject *dialog, QObject *editor)
{
    if (!dialog || !dynamic_cast<LookEditor *>(editor))
        return;
    register_category();
    // Without this, the QML garbage collector could delete a dialog that the cache still refers
    // to.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    // The dialog lives as long as the engine that made it (the cache outlives every engine).
    if (QQmlEngine *engine = qmlEngine(dialog))
        dialog->setParent(engine);
    // Has to be set before take_cached_popup runs below, which looks for the editor in this
    // property.
    dialog->setProperty(EDITOR_PROPERTY, QVariant::fromValue<QObject *>(editor));
    ObjectCache::instance().append(POPUP_CACHE_CATEGORY, m_kind.popup_key, dialog);
    // Attaches the tab by the same path as a reused popup, so a new dialog and a cached one are
    // wired alike.
    take_cached_popup();
}

void LookTabLogic::set_editor(QObject *dialog, QObject *editor_object)
{
    m_dialog = dialog;
    m_editor_object = editor_object;
    if (LookEditor *editor = look_editor()) {
        editor->set_settings(settings());
        // The tab built or opened last takes the editor's answers.
        QPointer<LookTabLogic> self(this);
        // The shared editor can outlive this tab, so the guarded pointer turns an answer to a
        // destroyed tab into nothing.
        editor->set_answer_target([self](bool save) {
            if (self)
                self->_save_gauge_config(save);
        });
    }
    emit editor_changed();
}

ConfigMap LookTabLogic::ordered_look(const QVariantMap &look) const
{
    QVariantMap json = look_editor::plain_json(look);
    ConfigMap out;
    // Taking each key out of the map leaves only unknown ones for the second loop. With schema
    // keys b, a and a look holding a, b and x, the result is set in the order b, a, x.
    for (const QString &key : m_kind.schema->keys())
        if (json.contains(key))
            out.set_value(key, json.take(key));
    for (auto it = json.cbegin(); it != json.cend(); ++it)
        out.set_value(it.key(), it.value());
    return out;
}

QVariantMap LookTabLogic::visual_settings() const
{
    const auto look = gauge_config().map(VISUAL_SETTINGS);
    // A section without a look and one with an empty look both answer an empty map, which the
    // callers treat as no look.
    return look ? look->to_variant_map() : QVariantMap();
}

void LookTabLogic::load_editor_settings()
{
    LookEditor *editor = look_editor();
    if (!editor)
        return;
    editor->set_settings(settings());
    // Stays invalid when there is no channel; the editor then reads it as an empty map.
    QVariant meta_value;
    if (const auto meta = channel_meta())
        meta_value = QVariantMap{{QStringLiteral("name"), meta->name},
                                 {QStringLiteral("units"), meta->units},
                                 {QStringLiteral("min"), meta->min},
                                 {QStringLiteral("max"), meta->max},
                                 {QStringLiteral("precision"), meta->precision}};
    BaseGauge *gauge = selected_gauge();
    const bool editing = gauge != nullptr;
    // With no gauge selected this is false, so a look in the section is still shown rather than
    // replaced by the legacy one.
    const bool other_kind = editing && !m_kind.is_own_kind(gauge);
    editor->load_editor_settings(visual_settings(), meta_value, other_kind, editing);
}

void LookTabLogic::_save_gauge_config(bool save)
{
    LookEditor *editor = look_editor();
    if (save && editor && editor->preview_gauge()) {
        const QVariantMap look = editor->get_gauge_visual_settings();
        // The section is changed through this copy and not set back, which works only as long as
        // copies of a ConfigMap share their data.
        ConfigMap section = gauge_config();
        // A legacy look is never stored: saving one removes the entry, so a missing entry stands
        // for legacy. Any other look also makes the preview the selected gauge, and it leaves
        // legacy mode before it is handed over.
        if (!editor->is_legacy_look(look)) {
            editor->leave_legacy_look();
            section.set_value(VISUAL_SETTINGS, QVariant::fromValue(ordered_look(look)));
            set_selected_gauge(editor->preview_gauge());
            set_preview_selected(true);
        } else if (section.contains(VISUAL_SETTINGS)) {
            section.remove(VISUAL_SETTINGS);
        }
        emit gauge_config_changed();
    }
    // Reached for CANCEL too, and for a SAVE without an editor, so the dialog closes in each case.
    if (m_dialog)
        QMetaObject::invokeMethod(m_dialog, "dismiss");
}

bool LookTabLogic::import_visual_settings(const QVariant &data)
{
    QVariant value = look_editor::from_qml(data);
    // Text has to hold a JSON object. Broken text or an array becomes an invalid value, which is
    // refused below.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        value = doc.isObject() ? QVariant(doc.object().toVariantMap()) : QVariant();
    }
    const bool is_map = value.canConvert<QVariantMap>() || as_config_map(value).has_value();
    const auto read = visual_settings_check::read_visual_settings(*m_kind.schema, value, m_kind.owner.toUtf8().constData());
    // A single refused value turns down the whole preset, and this happens before the section is
    // touched, so a look is never imported in part.
    if (!is_map || read.values.empty() || !read.refused.isEmpty()) {
        const QString why = !read.refused.isEmpty()
                                ? QStringLiteral("it holds values %1 cannot show (%2)")
                                      .arg(m_kind.gauge_text, read.refused.join(QStringLiteral(", ")))
                                : QStringLiteral("it holds no %1 look").arg(m_kind.gauge_text.section(' ', 1));
        // In the message for an empty look, section drops the first word of the gauge text: "an
        // analog gauge" would become "analog gauge", to follow "no".
        log_warning("{}: Refusing preset: {}", m_kind.owner, why);
        toast(QStringLiteral("The preset could not be imported: ") + why, 5.0);
        return false;
    }
    // The known keys, as stored (two base64 layers for images and the font).
    QVariantMap known;
    const auto source = as_config_map(value);
    const QVariantMap map = source ? source->to_variant_map() : value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (m_kind.schema->contains(it.key()))
            known.insert(it.key(), it.value());
    const ConfigMap look = ordered_look(known);
    gauge_config().set_value(VISUAL_SETTINGS, QVariant::fromValue(look));
    // The preview gets a deep copy, so nothing it does to its look can reach the one in the
    // section.
    if (LookEditor *editor = look_editor(); editor && editor->preview_gauge())
        editor->show_look_on_preview(QVariant::fromValue(look.deep_copy()));
    emit gauge_config_changed();
    return true;
}

bool LookTabLogic::_import_system_preset(const QVariant &preset_id)
{
    auto *store = qobject_cast<PresetManager *>(m_preset_manager.data());
    bool ok = false;
    const qint64 id = look_editor::from_qml(preset_id).toLongLong(&ok);
    // No store, an id that is no number, an unknown id and a preset without a mapping all end in
    // the same refusal.
    const auto preset = store && ok ? store->get_preset_by_id(id) : std::nullopt;
    if (!preset || !preset->mapping) {
        log_warning("{}: No stored preset {}", m_kind.owner, look_editor::from_qml(preset_id).toString());
        toast(QStringLiteral("The preset could not be imported: it is not in the preset store"), 5.0);
        return false;
    }
    return import_visual_settings(*preset->mapping);
}

bool LookTabLogic::_import_shared_preset(const QVariant &preset)
{
    const QVariant value = look_editor::from_qml(preset);
    if (value.metaType() == QMetaType::fromType<BrimlaPreset>())
        return import_visual_settings(value.value<BrimlaPreset>().preset_data);
    // A map without preset_data gives an invalid value here, which import_visual_settings refuses
    // with its own toast.
    return import_visual_settings(value.toMap().value(QStringLiteral("preset_data")));
}

QVariantMap LookTabLogic::preset_to_save() const
{
    // The look saved last (SAVE snapshots it into the section): never the preview's state after
    // a CANCEL.
    const QVariantMap look = visual_settings();
    bool legacy = false;
    // Once the preview is the selected gauge, the saved look counts without asking for a flag.
    // Another gauge is asked by property name, and one without that property counts as not legacy.
    if (!m_preview_selected) {
        BaseGauge *gauge = selected_gauge();
        const QVariant flag = gauge ? gauge->property("legacy_mode") : QVariant();
        legacy = flag.isValid() && flag.toBool();
    }
    if (look.isEmpty() || legacy)
        return {};
    return look_editor::plain_json(look);
}

void LookTabLogic::show_saved_look_on_preview()
{
    LookEditor *editor = look_editor();
    // After a CANCEL the preview may still show the dropped edits while it is the selected gauge;
    // loading the saved look again undoes that. A preview that is not selected is left as it is.
    if (!m_preview_selected || !editor || !editor->preview_gauge())
        return;
    const QVariantMap look = visual_settings();
    if (look.isEmpty())
        return;
    // ordered_look builds a new map from the section, so no deep copy is needed here.
    editor->show_look_on_preview(QVariant::fromValue(ordered_look(look)));
}

} // namespace brimla
