/*
 * Converts alert actions between live objects, maps and JSON text, and tells views when an
 * editable value changes. The map form has one outer key, the action's NAME, holding a map of its
 * fields. Reading runs from text through parse_map and from_dict to fields_of, which finds that
 * inner map, and then to the field readers; writing runs through to_dict. Reading has two kinds of
 * failure: a map without the action's key gives a null pointer, while a malformed value throws
 * AlertFormatError. The factory at the end picks a reader by name, and a separate function lists
 * the actions still on offer.
 */
#include "core/alerts/alert_action.h"
#include "core/util/checked_integer.h"

#include "core/util/json.h"

#include <QDir>

#include <cmath>

namespace brimla {

namespace {

// Turns the parser's JsonError into AlertFormatError, so callers of from_json meet the same
// exception for broken text as for a badly typed field.
ConfigMap parse_map(const QByteArray &text)
{
    try {
        return ConfigMap::from_json(text);
    } catch (const JsonError &e) {
        throw AlertFormatError(e.what());
    }
}

// A null rate counts as 0, whereas a value of another type, such as the text "5", throws instead
// of being converted.
int read_flash_rate(const ConfigMap &fields)
{
    const QVariant v = fields.value(QStringLiteral("flash_rate"));
    if (is_json_null(v))
        return 0;
    if (!is_json_number(v))
        throw AlertFormatError("flash_rate is not a number");
    // The range is checked before narrowing: 3000000000 does not fit an int whose maximum is
    // 2147483647, so it throws rather than wrapping.
    const std::optional<int> rate = checked_integer<int>(v.toDouble());
    if (!rate)
        throw AlertFormatError("flash_rate is beyond the range of a whole number");
    return *rate;
}

} // namespace

// Opaque red in red, green, blue, alpha order. The list is filled at run time during static
// initialization, so a static object in another source file must not rely on it being ready.
const QList<double> BaseAlertAction::DEFAULT_COLOR = {1.0, 0.0, 0.0, 1.0};

QByteArray BaseAlertAction::to_json() const
{
    return json::write(QVariant::fromValue(to_dict()), json::Style::Inline);
}

// Joins the path without checking that the image exists: base "/opt/app" and image "a.png" give
// "/opt/app/resource/alerts/a.png".
QString BaseAlertAction::preview_image_path(const QString &base_dir) const
{
    return QDir(base_dir).filePath(QStringLiteral("resource/alerts/") + preview_image());
}

void BaseAlertAction::set_is_active(bool active)
{
    if (m_is_active == active)
        return;
    // Stored before the signal goes out, so a directly connected slot already reads the new state.
    m_is_active = active;
    emit is_active_changed();
}

// ---- ColorAlertAction -------------------------------------------------------

ColorAlertAction::ColorAlertAction(const QList<double> &color_rgba)
    : m_color_rgba(color_rgba.isEmpty() ? DEFAULT_COLOR : color_rgba)
{
}

void ColorAlertAction::set_color_rgba(const QList<double> &color)
{
    // The default is put in before the comparison, so passing an empty list to an action that is
    // already default red emits nothing. The length is not checked here; only read_color insists
    // on four numbers.
    const QList<double> c = color.isEmpty() ? DEFAULT_COLOR : color;
    if (c == m_color_rgba)
        return;
    m_color_rgba = c;
    emit changed();
}

ConfigMap ColorAlertAction::to_dict() const
{
    ConfigMap fields;
    fields.set_value(QStringLiteral("color"), color_list(m_color_rgba));
    ConfigMap map;
    map.set_value(NAME, QVariant::fromValue(fields));
    return map;
}

bool ColorAlertAction::value_equals(const BaseAlertAction *other) const
{
    const auto *o = qobject_cast<const ColorAlertAction *>(other);
    return o && o->m_color_rgba == m_color_rgba;
}

// Separates "not this action" from "broken": an absent or null entry gives nullopt, which each
// from_dict turns into a null pointer, but an entry of any other type than a map throws.
std::optional<ConfigMap> ColorAlertAction::fields_of(const ConfigMap &map, const QString &name)
{
    if (!map.contains(name) || is_json_null(map.value(name)))
        return std::nullopt;
    auto fields = map.map(name);
    if (!fields)
        throw AlertFormatError(QStringLiteral("%1 is not a map").arg(name).toStdString());
    return fields;
}

// Null gives the default colour. Anything else must be a list of exactly four numbers, so [1, 0,
// 0] throws, and so does an empty list, although the constructor accepts one. Components are not
// limited to 0 to 1.
QList<double> ColorAlertAction::read_color(const ConfigMap &fields)
{
    const QVariant v = fields.value(QStringLiteral("color"));
    if (is_json_null(v))
        return DEFAULT_COLOR;
    const auto list = as_config_list(v);
    if (!list || list->size() != 4)
        throw AlertFormatError("color is not a list of four numbers");
    QList<double> color;
    for (const QVariant &c : list->items()) {
        if (!is_json_number(c))
            throw AlertFormatError("color is not a list of four numbers");
        color.append(c.toDouble());
    }
    return color;
}

// Boxes each component as a QVariant, giving the list form that read_color takes apart again.
QVariantList ColorAlertAction::color_list(const QList<double> &color)
{
    QVariantList out;
    for (double c : color)
        out.append(c);
    return out;
}

std::shared_ptr<ColorAlertAction> ColorAlertAction::from_json(const QByteArray &text)
{
    return from_dict(parse_map(text));
}

std::shared_ptr<ColorAlertAction> ColorAlertAction::from_dict(const ConfigMap &map)
{
    const auto fields = fields_of(map, NAME);
    if (!fields)
        return nullptr;
    return std::make_shared<ColorAlertAction>(read_color(*fields));
}

// ---- PopupAlertAction -------------------------------------------------------

PopupAlertAction::PopupAlertAction(const QString &message, const std::optional<QString> &shape,
                                   const QList<double> &color_rgba)
    : ColorAlertAction(color_rgba), m_message(message), m_shape(shape)
{
}

QString PopupAlertAction::title() const
{
    return QStringLiteral("Popup: \"%1\"").arg(m_message);
}

void PopupAlertAction::set_message(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit changed();
}

// No shape and an empty text are different values, so going from one to the other emits changed().
void PopupAlertAction::set_shape(const std::optional<QString> &shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    emit changed();
}

// Squelching has its own signal and stays out of to_dict and value_equals, so it neither gets
// saved nor makes two popups differ.
void PopupAlertAction::set_is_squelched(bool squelched)
{
    if (squelched == m_is_squelched)
        return;
    m_is_squelched = squelched;
    emit is_squelched_changed();
}

ConfigMap PopupAlertAction::to_dict() const
{
    ConfigMap fields;
    fields.set_value(QStringLiteral("message"), m_message);
    // A missing shape is written as an explicit null, which from_dict reads back as no shape.
    fields.set_value(QStringLiteral("shape"), m_shape ? QVariant(*m_shape) : json_null());
    fields.set_value(QStringLiteral("color"), color_list(color_rgba()));
    ConfigMap map;
    map.set_value(NAME, QVariant::fromValue(fields));
    return map;
}

bool PopupAlertAction::value_equals(const BaseAlertAction *other) const
{
    // The cast gives null for a null pointer or another kind of action, so both compare as
    // unequal.
    const auto *o = qobject_cast<const PopupAlertAction *>(other);
    return o && o->m_message == m_message && o->m_shape == m_shape && o->color_rgba() == color_rgba();
}

std::shared_ptr<PopupAlertAction> PopupAlertAction::from_json(const QByteArray &text)
{
    return from_dict(parse_map(text));
}

std::shared_ptr<PopupAlertAction> PopupAlertAction::from_dict(const ConfigMap &map)
{
    const auto fields = fields_of(map, NAME);
    if (!fields)
        return nullptr;
    // A null message is let through and becomes an empty text below; a number is refused, not
    // converted.
    const QVariant message = fields->value(QStringLiteral("message"));
    if (!is_json_null(message) && message.typeId() != QMetaType::QString)
        throw AlertFormatError("message is not a text");
    const QVariant shape = fields->value(QStringLiteral("shape"));
    std::optional<QString> shape_text;
    if (!is_json_null(shape)) {
        if (shape.typeId() != QMetaType::QString)
            throw AlertFormatError("shape is not a text");
        shape_text = shape.toString();
    }
    return std::make_shared<PopupAlertAction>(message.toString(), shape_text, read_color(*fields));
}

// ---- LedAlertAction ---------------------------------------------------------

LedAlertAction::LedAlertAction(const QList<double> &color_rgba, const QVariant &led_position, int flash_rate)
    : ColorAlertAction(color_rgba), m_led_position(led_position), m_flash_rate(flash_rate)
{
}

ConfigMap LedAlertAction::to_dict() const
{
    ConfigMap fields;
    // The position goes out as the variant it is held in, with no conversion to a number.
    fields.set_value(QStringLiteral("led_position"), m_led_position);
    fields.set_value(QStringLiteral("flash_rate"), m_flash_rate);
    fields.set_value(QStringLiteral("color"), color_list(color_rgba()));
    ConfigMap map;
    map.set_value(NAME, QVariant::fromValue(fields));
    return map;
}

bool LedAlertAction::value_equals(const BaseAlertAction *other) const
{
    const auto *o = qobject_cast<const LedAlertAction *>(other);
    return o && o->m_led_position == m_led_position && o->m_flash_rate == m_flash_rate
           && o->color_rgba() == color_rgba();
}

std::shared_ptr<LedAlertAction> LedAlertAction::from_json(const QByteArray &text)
{
    return from_dict(parse_map(text));
}

std::shared_ptr<LedAlertAction> LedAlertAction::from_dict(const ConfigMap &map)
{
    const auto fields = fields_of(map, NAME);
    if (!fields)
        return nullptr;
    // The fallback 0 covers an absent key and the null test below covers a key present with null.
    // Other values pass through with their type unchecked.
    const QVariant position = fields->value(QStringLiteral("led_position"), 0);
    return std::make_shared<LedAlertAction>(read_color(*fields), is_json_null(position) ? QVariant(0) : position,
                                            read_flash_rate(*fields));
}

// ---- ShiftLightAlertAction --------------------------------------------------

ShiftLightAlertAction::ShiftLightAlertAction(const QList<double> &color_rgba, int flash_rate)
    : ColorAlertAction(color_rgba), m_flash_rate(flash_rate)
{
}

ConfigMap ShiftLightAlertAction::to_dict() const
{
    ConfigMap fields;
    fields.set_value(QStringLiteral("flash_rate"), m_flash_rate);
    fields.set_value(QStringLiteral("color"), color_list(color_rgba()));
    ConfigMap map;
    map.set_value(NAME, QVariant::fromValue(fields));
    return map;
}

bool ShiftLightAlertAction::value_equals(const BaseAlertAction *other) const
{
    const auto *o = qobject_cast<const ShiftLightAlertAction *>(other);
    return o && o->m_flash_rate == m_flash_rate && o->color_rgba() == color_rgba();
}

std::shared_ptr<ShiftLightAlertAction> ShiftLightAlertAction::from_json(const QByteArray &text)
{
    return from_dict(parse_map(text));
}

std::shared_ptr<ShiftLightAlertAction> ShiftLightAlertAction::from_dict(const ConfigMap &map)
{
    const auto fields = fields_of(map, NAME);
    if (!fields)
        return nullptr;
    // The two readers run in an unspecified order, so if both fields are bad, either error may be
    // the one thrown.
    return std::make_shared<ShiftLightAlertAction>(read_color(*fields), read_flash_rate(*fields));
}

// ---- factory ----------------------------------------------------------------

const QHash<QString, AlertActionFactory::Reader> &AlertActionFactory::readers()
{
    // Built on the first call and kept from then on. The lambdas give the differing from_dict
    // results one common pointer type, as the table needs.
    static const QHash<QString, Reader> table = {
        {ColorAlertAction::NAME, [](const ConfigMap &m) -> AlertActionPtr { return ColorAlertAction::from_dict(m); }},
        {PopupAlertAction::NAME, [](const ConfigMap &m) -> AlertActionPtr { return PopupAlertAction::from_dict(m); }},
    };
    return table;
}

// The map passed in is the outer one, still holding the name as its key. An unknown name throws,
// but a known name whose key is absent from the map gives a null pointer, so callers must check
// the result.
AlertActionPtr AlertActionFactory::create_alertaction_from_dict(const QString &name, const ConfigMap &map)
{
    const auto it = readers().constFind(name);
    if (it == readers().constEnd())
        throw AlertFormatError(QStringLiteral("unknown alert action '%1'").arg(name).toStdString());
    return (*it)(map);
}

// Offers fresh default actions, popup first, leaving out kinds already present. With a popup "Oil"
// in the filter, only the colour action is returned, since messages and colours play no part.
QList<AlertActionPtr> get_alertaction_default_collection(const QList<AlertActionPtr> &exclude_filter)
{
    const QList<AlertActionPtr> offered = {
        std::make_shared<PopupAlertAction>(QStringLiteral("Alert"), std::nullopt, BaseAlertAction::DEFAULT_COLOR),
        std::make_shared<ColorAlertAction>(BaseAlertAction::DEFAULT_COLOR),
    };
    QList<AlertActionPtr> out;
    for (const AlertActionPtr &action : offered) {
        bool excluded = false;
        // Compares the exact class, because a popup is also a ColorAlertAction and a cast would
        // let it rule out the plain colour action. Null entries are skipped.
        for (const AlertActionPtr &present : exclude_filter)
            if (present && present->metaObject() == action->metaObject())
                excluded = true;
        if (!excluded)
            out.append(action);
    }
    return out;
}

} // namespace brimla
