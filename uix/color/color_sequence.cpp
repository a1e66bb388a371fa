/*
 * Gives keys of several kinds a colour and remembers it. A QML value becomes a key in
 * ColorKey::from_variant; get_color then looks that key up in a map shared by the process and
 * takes a new colour only on a miss. The lookup relies on operator== and hash reading the same
 * fields, so a field added to one must go into the other. The map is shared but the rotation
 * positions belong to each sequence, so two sequences can give different keys the same colour.
 */
#include "uix/color/color_sequence.h"

#include "core/util/logger.h"

#include <QHash>

namespace brimla {

namespace {

QHash<ColorKey, Rgba>& shared_color_map()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static QHash<ColorKey, Rgba> map;
    return map;
}

} // namespace

ColorKey::ColorKey(const QString& name) : m_kind(Kind::Name), m_name(name) {}

ColorKey::ColorKey(const SourceRef& source) : m_kind(Kind::Source), m_source(source) {}

ColorKey::ColorKey(const QString& channel, const SourceRef& source)
    : m_kind(Kind::ChannelOfSource), m_name(channel), m_source(source)
{
}

ColorKey ColorKey::combined(const QList<ColorKey>& parts)
{
    ColorKey key;
    key.m_kind = Kind::Combined;
    key.m_parts = parts;
    return key;
}

ColorKey ColorKey::from_variant(const QVariant& key)
{
    if (key.metaType() == QMetaType::fromType<SourceRef>())
        return ColorKey(key.value<SourceRef>());
    if (key.metaType() == QMetaType::fromType<ColorKey>())
        return key.value<ColorKey>();
    // Strings are kept out of the list branch so that a text becomes one Name key.
    if (key.typeId() != QMetaType::QString && key.canConvert<QVariantList>()) {
        const QVariantList items = key.toList();
        // Without this case a channel and source pair from QML would become a Combined key and
        // miss the colour stored for ColorKey(channel, source). The order matters: [source,
        // channel] is a combination.
        if (items.size() == 2 && items[0].typeId() == QMetaType::QString
            && items[1].metaType() == QMetaType::fromType<SourceRef>())
            return ColorKey(items[0].toString(), items[1].value<SourceRef>());
        QList<ColorKey> parts;
        parts.reserve(items.size());
        // Nested lists keep their nesting, so [a, [b, c]] and [a, b, c] are different keys.
        for (const QVariant& item : items)
            parts << from_variant(item);
        return combined(parts);
    }
    return ColorKey(to_log_text(key));
}

bool ColorKey::is_live() const
{
    switch (m_kind) {
    case Kind::Name: return false;
    case Kind::Source:
    case Kind::ChannelOfSource: return m_source.is_live();
    case Kind::Combined:
        for (const ColorKey& part : m_parts)
            if (part.is_live())
                return true;
        return false;
    }
    return false;
}

QString ColorKey::to_string() const
{
    switch (m_kind) {
    case Kind::Name: return m_name;
    case Kind::Source: return m_source.to_string();
    case Kind::ChannelOfSource: return QStringLiteral("(%1, %2)").arg(m_name, m_source.to_string());
    case Kind::Combined: {
        QStringList parts;
        for (const ColorKey& part : m_parts)
            parts << part.to_string();
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    }
    return {};
}

bool ColorKey::operator==(const ColorKey& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Name: return m_name == other.m_name;
    case Kind::Source: return m_source == other.m_source;
    case Kind::ChannelOfSource: return m_name == other.m_name && m_source == other.m_source;
    case Kind::Combined: return m_parts == other.m_parts;
    }
    return false;
}

size_t ColorKey::hash(size_t seed) const
{
    size_t h = ::qHash(int(m_kind), seed);
    switch (m_kind) {
    case Kind::Name: return ::qHash(m_name, h);
    case Kind::Source: return m_source.hash(h);
    case Kind::ChannelOfSource: return m_source.hash(::qHash(m_name, h));
    case Kind::Combined:
        // Each part's hash seeds the next, so the order of the parts counts, as it does in
        // operator==.
        for (const ColorKey& part : m_parts)
            h = part.hash(h);
        return h;
    }
    return h;
}

const QStringList ColorSequence::DEFAULT_COLOR_SEQUENCE{
    QStringLiteral("A0A0A0"), QStringLiteral("8A00B8"), QStringLiteral("3366FF"), QStringLiteral("F5B800"),
    QStringLiteral("8AB800"), QStringLiteral("f45b5b"), QStringLiteral("ff0066")};

ColorSequence::ColorSequence(QObject* parent) : ColorSequence(DEFAULT_COLOR_SEQUENCE, parent) {}

// The fallback keeps m_colors non-empty, which get_color needs for its at() and its modulo.
ColorSequence::ColorSequence(const QStringList& colors, QObject* parent)
    : QObject(parent), m_colors(colors.isEmpty() ? DEFAULT_COLOR_SEQUENCE : colors)
{
}

Rgba ColorSequence::get_color(const ColorKey& key)
{
    auto& map = shared_color_map();
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    // A reference, so that the step below moves this kind's stored position. Known keys have
    // returned by now and do not advance it.
    int &index = m_color_index[std::size_t(key.kind())];
    const Rgba color = get_color_from_hex(m_colors.at(index));
    // With the seven default colours, position 6 wraps to 0 and the eighth new key of a kind
    // repeats the first colour.
    index = (index + 1) % int(m_colors.size());
    map.insert(key, color);
    return color;
}

} // namespace brimla
