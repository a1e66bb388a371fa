#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"

#include "core/settings/system_settings.h"
#include "gauge/base/base_gauge.h"

#include <QColor>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brimla {

// What the look editors share without a window: the saved form of a look, the values QML hands
// over, and the menus of more than one kind.
namespace look_editor {

// The look in the form it is saved in: plain JSON values (the map written as JSON text and
// read back).
QVariantMap plain_json(const QVariantMap &map);
// Two looks in saved form hold the same entries, numbers compared by value (in nested lists and
// maps too).
bool same_look(const QVariantMap &a, const QVariantMap &b);

// A value handed over by QML as C++ reads it: a JS value as its variant.
QVariant from_qml(const QVariant &value);
// The same, with a colour as its [r, g, b, a] list.
QVariant from_qml_rgba(const QVariant &value);
QVariantList rgba_of(const QColor &color);
// The number a text field holds; nothing for a text that is no finite number.
std::optional<double> number_of(const QVariant &text);

// The multiplier menu: ("none", 1), ("x10", 10) ... ("x10000", 10000), and the name of a value
// ("none" for one the menu does not offer).
QVariantList multiplier_items();
QString multiplier_name(double multiplier);
// The grouping menu, in order: ("2 columns x 2 rows", [2, 2]), ("1 column x 4 rows", [1, 4]),
// ("4 columns x 1 row", [4, 1]), and the name of a layout (empty for one the menu does not offer).
QVariantList grouping_items();
QString grouping_name(const QVariant &layout);

// The preview's look as stored: the value of each key, the layered ones (pictures, the font)
// with their two base64 layers, every value plain JSON.
QVariantMap stored_look(const QStringList &keys, const std::function<QVariant(const QString &)> &value_of,
                        const std::function<bool(const QString &)> &is_layered);

} // namespace look_editor

// What the full-window look editors (analog, digital, linear) share: the root of the kind's
// editor QML, owning its live preview (a gauge of the kind that never receives a configuration).
// It passes the settings on to the preview, answers the Settings tab (SAVE or CANCEL), and loads
// the look and the channel the tab hands over; the kind says how its preview takes them.
class LookEditorLogic : public QQuickItem, public LookEditor
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    // The Settings tab's answer: called with true for SAVE and false for CANCEL.
    Q_PROPERTY(QJSValue popup_save_callback READ popup_save_callback WRITE set_popup_save_callback NOTIFY
                   popup_save_callback_changed)

public:
    BaseGauge *preview_gauge() const override { return m_preview; }
    void leave_legacy_look() override;
    void show_look_on_preview(const QVariant &look) override;
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings) override;
    QJSValue popup_save_callback() const { return m_popup_save_callback; }
    void set_popup_save_callback(const QJSValue &callback);
    // The Settings tab that receives the answers (in place of popup_save_callback).
    void set_answer_target(std::function<void(bool)> target) override { m_answer_target = std::move(target); }

    // CANCEL (false) and SAVE (true): what the kind hands on at a SAVE first, then the tab's
    // answer.
    Q_INVOKABLE void do_save_callback(bool save);

    // Loading the editor from a tab: the look (empty for none), the channel's description (a map
    // of name, units, min, max, precision, or null), whether the gauge edited is of another
    // kind, and whether a gauge is edited.
    Q_INVOKABLE void load_editor_settings(const QVariant &look, const QVariant &meta, bool other_kind,
                                          bool editing) override;
    // Forgets what the editor imported; with restore_preview the preview shows the legacy look.
    Q_INVOKABLE void reset_editor_state(bool restore_preview);

    // A colour control's colour for an [r, g, b, a] value (white for anything else).
    Q_INVOKABLE QColor color_of(const QVariant &rgba) const;
    Q_INVOKABLE QVariantList image_filters() const;

signals:
    void preview_changed();
    void settings_changed();
    void popup_save_callback_changed();

protected:
    explicit LookEditorLogic(QQuickItem *parent);

    // A new preview takes the settings; false when it is the one there already.
    bool take_preview(BaseGauge *preview);

    // The kind's preview: its legacy look on or off, a stored look shown (a ConfigMap).
    virtual void set_preview_legacy(bool legacy) = 0;
    virtual void load_preview_look(const QVariant &look) = 0;
    // The rest of a loading: look_loaded once a stored look is shown, then load_channel with the
    // channel's description (an empty map for none).
    virtual void look_loaded() {}
    virtual void load_channel(const QVariantMap &meta) = 0;
    // What reset_editor_state forgets, and what a SAVE hands on before the tab's answer.
    virtual void forget_imports() {}
    virtual void before_answer(bool save) { Q_UNUSED(save); }

    // A chosen picture checked (a refusal is a toast), its folder remembered, then encoded (a
    // failure is logged under `owner` and shown as a toast); nothing when it is not taken.
    std::optional<QString> encode_chosen_image(const QString &path, const char *owner);
    // A chosen font checked (a refusal is a toast), its folder remembered; false when refused.
    bool accept_chosen_font(const QString &path);

private:
    QPointer<BaseGauge> m_preview;
    QPointer<SystemSettings> m_settings;
    QJSValue m_popup_save_callback;
    std::function<void(bool)> m_answer_target;
};

} // namespace brimla
