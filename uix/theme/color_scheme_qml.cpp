/*
 * Forwards each colour call from QML to the static function of the same name in ColorScheme and
 * passes the answer through to_qcolor to get a QColor. The object stores no colour: every call
 * asks ColorScheme again, so the result is a snapshot of what it answered at that moment.
 */
#include "uix/theme/color_scheme_qml.h"

#include "core/theme/color_scheme.h"

namespace brimla {

// The key is passed on unchanged, with no check or fallback here; what an unknown key gives is
// settled by ColorScheme::get_by_key and to_qcolor.
QColor ColorSchemeQml::get_by_key(const QString& key) const { return to_qcolor(ColorScheme::get_by_key(key)); }
// The getters from here on fix the colour by method name. A misspelt method is an error in QML,
// while a misspelt key in get_by_key still yields a colour and is easier to overlook.
QColor ColorSchemeQml::get_alert() const { return to_qcolor(ColorScheme::get_alert()); }
QColor ColorSchemeQml::get_error() const { return to_qcolor(ColorScheme::get_error()); }
QColor ColorSchemeQml::get_error_background() const { return to_qcolor(ColorScheme::get_error_background()); }
QColor ColorSchemeQml::get_normal_background() const { return to_qcolor(ColorScheme::get_normal_background()); }
QColor ColorSchemeQml::get_happy() const { return to_qcolor(ColorScheme::get_happy()); }
QColor ColorSchemeQml::get_primary() const { return to_qcolor(ColorScheme::get_primary()); }
QColor ColorSchemeQml::get_dark_primary() const { return to_qcolor(ColorScheme::get_dark_primary()); }
QColor ColorSchemeQml::get_light_primary() const { return to_qcolor(ColorScheme::get_light_primary()); }
QColor ColorSchemeQml::get_accent() const { return to_qcolor(ColorScheme::get_accent()); }
QColor ColorSchemeQml::get_dark_accent() const { return to_qcolor(ColorScheme::get_dark_accent()); }
QColor ColorSchemeQml::get_medium_accent() const { return to_qcolor(ColorScheme::get_medium_accent()); }
QColor ColorSchemeQml::get_dark_primary_text() const { return to_qcolor(ColorScheme::get_dark_primary_text()); }
QColor ColorSchemeQml::get_light_primary_text() const { return to_qcolor(ColorScheme::get_light_primary_text()); }
QColor ColorSchemeQml::get_disabled_primary_text() const { return to_qcolor(ColorScheme::get_disabled_primary_text()); }
QColor ColorSchemeQml::get_secondary_text() const { return to_qcolor(ColorScheme::get_secondary_text()); }
QColor ColorSchemeQml::get_divider() const { return to_qcolor(ColorScheme::get_divider()); }
QColor ColorSchemeQml::get_dark_background() const { return to_qcolor(ColorScheme::get_dark_background()); }
QColor ColorSchemeQml::get_medium_background() const { return to_qcolor(ColorScheme::get_medium_background()); }
QColor ColorSchemeQml::get_dark_background_translucent() const { return to_qcolor(ColorScheme::get_dark_background_translucent()); }
QColor ColorSchemeQml::get_widget_translucent_background() const { return to_qcolor(ColorScheme::get_widget_translucent_background()); }
QColor ColorSchemeQml::get_background() const { return to_qcolor(ColorScheme::get_background()); }
QColor ColorSchemeQml::get_shadow() const { return to_qcolor(ColorScheme::get_shadow()); }

} // namespace brimla
