/*
 * Holds the display rules for presets: who owns one, its highlight and star markup, the rating
 * under a touch and which image addresses may be loaded. The functions in preset_views work on
 * their arguments, except service_origin, which reads the application's service address.
 * PresetViewRules adds what the rules need from outside, namely the account's URI, that origin and
 * the icon font's registration. Missing input mostly ends in an empty text or URL instead of an
 * error.
 */
#include "views/presets/lists/preset_view_rules.h"

#include "core/connection/brimla_service.h"
#include "core/platform/color_util.h"
#include "core/theme/color_scheme.h"
#include "service_client/brimla_records.h"
#include "service_client/brimla_request.h"
#include "uix/format/formatters.h"
#include "uix/text/markup.h"
#include "uix/theme/fonts.h"
#include "uix/theme/icons.h"

#include <QFont>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace brimla {

namespace preset_views {

namespace {

// An icon name without a code point gives an empty text, so the markup around it stays well
// formed.
QString glyph(const char *mdi_name)
{
    const auto code = icons::mdi_code_point(QString::fromLatin1(mdi_name));
    return code ? icons::glyph_text(*code) : QString();
}

// Alpha goes last and only when the colour is not opaque: red with alpha 128 becomes "ff000080".
// Qt's own HexArgb form would put it first.
QString color_markup(const QColor &color, const QString &text)
{
    QString hex = color.name(QColor::HexRgb).mid(1);
    if (color.alpha() != 255)
        hex += QStringLiteral("%1").arg(color.alpha(), 2, 16, QLatin1Char('0'));
    return QStringLiteral("[color=%1]").arg(hex) + text + QStringLiteral("[/color]");
}

QVariant member(const QVariant &map_or_gadget, const QString &key)
{
    return map_or_gadget.toMap().value(key);
}

// Same scheme, host and port (default ports filled in).
bool same_origin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    // The default port comes from the first URL alone, which is enough because differing schemes
    // already fail the comparison.
    const int default_port = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(default_port) == b.port(default_port);
}

} // namespace

bool is_online(const QVariant &preset)
{
    return preset.metaType() == QMetaType::fromType<BrimlaPreset>();
}

QString owner_type(const QVariant &preset, const QString &account_user_uri)
{
    if (!is_online(preset))
        return OWNER_SYSTEM;
    const QString author = preset.value<BrimlaPreset>().user_uri.toString();
    // Without the check for an empty account URI, a preset that names no author would count as the
    // user's own when no account is known.
    return !account_user_uri.isEmpty() && author == account_user_uri ? OWNER_USER : OWNER_OTHER;
}

QString highlight_text(const QVariant &preset)
{
    const QVariant content = is_online(preset) ? preset.value<BrimlaPreset>().preset_data
                                               : member(preset, QStringLiteral("mapping"));
    const QVariant ratio = member(content, QStringLiteral("dash_aspect_ratio"));
    if (!ratio.isValid() || ratio.isNull())
        return QString();
    // The ratio comes from preset data, so it is escaped to keep brackets in it from being read as
    // tags.
    return QStringLiteral("[b][size=16dp][font=default_icon_font][/b]") + glyph("aspect-ratio")
           + QStringLiteral("[/font][/size] ") + escape_markup(ratio.toString());
}

// Builds two lines of max_stars glyphs each: the first all in the empty colour, the second showing
// the rating. With 3.5 of 5, stars 1 to 3 are full, star 4 is a filled half and star 5 is a full
// shape in the empty colour; with 3.4, star 4 is empty too.
QString generate_stars(double rating, int max_stars, const QColor &filled, const QColor &empty)
{
    const QString full = glyph("star");
    const QString half = glyph("star-half");
    QString first, second;
    for (int i = 0; i < max_stars; ++i)
        first += color_markup(empty, full);
    for (int i = 0; i < max_stars; ++i) {
        const QString shape = rating >= i + 1 ? full : rating >= i + 0.5 ? half : full;
        second += color_markup(rating >= i + 0.5 ? filled : empty, shape);
    }
    return first + QLatin1Char('\n') + second;
}

// Each star takes an equal share of the text width. At width 100 with 5 stars, a touch at 45 gives
// floor(45 / 20) = 2 and so rating 3. A touch at 100 or beyond keeps the current rating, and one
// left of the text is clamped to 0.
double rating_from_touch(double touch_x, double text_width, int max_stars, double current)
{
    if (max_stars <= 0 || text_width <= 0 || !std::isfinite(touch_x))
        return current;
    const double index = std::floor(touch_x / (text_width / max_stars));
    double rating = current;
    if (index < max_stars)
        rating = index + 1;
    return std::clamp(rating, 0.0, double(max_stars));
}

QString rating_text(const QVariant &rating, const QVariant &count)
{
    const auto number = [](const QVariant &v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? autoformat_number(d) : v.toString();
    };
    return number(rating) + QStringLiteral("  (") + number(count) + QLatin1Char(')');
}

// Accepts only http or https addresses on the service's own origin and answers an empty URL for
// the rest. Relative paths are resolved against the origin first, so they pass the same check.
QUrl service_image_url(const QString &address, const QUrl &service_origin)
{
    if (address.trimmed().isEmpty() || !service_origin.isValid() || service_origin.host().isEmpty())
        return QUrl();
    QUrl url(address.trimmed());
    if (!url.isValid())
        return QUrl();
    // An address that starts with "//" names a host, so it is not resolved here and then fails the
    // scheme test for want of a scheme.
    if (url.isRelative() && url.scheme().isEmpty() && url.host().isEmpty())
        url = service_origin.resolved(url);
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !same_origin(url, service_origin))
        return QUrl();
    return url;
}

QUrl service_origin()
{
    const BrimlaApplication *app = brimla_app();
    if (!app)
        return QUrl();
    const QUrl base(app->brimla_url);
    QUrl origin;
    origin.setScheme(base.scheme());
    origin.setHost(base.host());
    origin.setPort(base.port());
    // Only scheme, host and port are taken over; the root path makes relative addresses resolve
    // from the top of the host and not below the base URL's path.
    origin.setPath(QStringLiteral("/"));
    return origin;
}

} // namespace preset_views

PresetViewRules::PresetViewRules(QObject *parent) : QObject(parent) {}

QString PresetViewRules::owner_type(const QVariant &preset, QObject *brimla)
{
    return preset_views::owner_type(preset, account_user_uri(brimla));
}

QUrl PresetViewRules::image_source(const QString &address, bool online)
{
    if (online)
        return preset_views::service_image_url(address, preset_views::service_origin());
    if (address.isEmpty())
        return QUrl();
    // The store's preview files: a path in the user's data folder.
    const QUrl url(address);
    // A drive letter parses as a scheme of one character ("C:/a.png" has scheme "c"), so that
    // length counts as a file path. Longer schemes give an empty URL.
    return url.scheme().isEmpty() || url.scheme().size() == 1 ? QUrl::fromLocalFile(address) : QUrl();
}

QString PresetViewRules::to_rich_text(const QString &markup)
{
    // The icon font by its name in markup.
    static std::once_flag once;
    // The substitution applies to the whole process, so one call is enough. The fonts are loaded
    // first because the family name is read from the registry.
    std::call_once(once, [] {
        FontRegistry::ensure_loaded();
        QFont::insertSubstitution(QStringLiteral("default_icon_font"), FontRegistry::families().mdi);
    });
    return markup_to_rich_text(markup);
}

QColor PresetViewRules::brightened(const QColor &color, double percentage)
{
    return to_qcolor(adjust_brightness(from_qcolor(color), percentage));
}

QString PresetViewRules::escape(const QString &text)
{
    return escape_markup(text);
}

// Answers an empty text when the object is no BrimlaService, or there is no API or account;
// owner_type then never reports the user as owner.
QString account_user_uri(QObject *brimla)
{
    auto *service = qobject_cast<BrimlaService *>(brimla);
    if (!service || !service->api() || !service->api()->brimla_account)
        return QString();
    return service->api()->brimla_account->user_uri;
}

} // namespace brimla
