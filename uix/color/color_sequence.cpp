#include "uix/color/color_sequence.h"

#include "core/util/logger.h"

#include <QHash>

namespace brimla {

namespace {

QHash<QString, Rgba>& shared_color_map()
{
    static QHash<QString, Rgba> map;
    return map;
}

} // namespace

const QStringList ColorSequence::DEFAULT_COLOR_SEQUENCE{
    QStringLiteral("A0A0A0"), QStringLiteral("8A00B8"), QStringLiteral("3366FF"), QStringLiteral("F5B800"),
    QStringLiteral("8AB800"), QStringLiteral("f45b5b"), QStringLiteral("ff0066")};

ColorSequence::ColorSequence(QObject* parent) : ColorSequence(DEFAULT_COLOR_SEQUENCE, parent) {}

ColorSequence::ColorSequence(const QStringList& colors, QObject* parent)
    : QObject(parent), m_colors(colors.isEmpty() ? DEFAULT_COLOR_SEQUENCE : colors)
{
}

Rgba ColorSequence::get_color(const QString& key)
{
    auto& map = shared_color_map();
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    const Rgba color = get_color_from_hex(m_colors.at(m_color_index));
    m_color_index = (m_color_index + 1) % int(m_colors.size());
    emit color_index_changed();
    map.insert(key, color);
    return color;
}

QString ColorSequence::key_text(const QVariant& key)
{
    if (key.canConvert<QVariantList>() && key.typeId() != QMetaType::QString) {
        QStringList parts;
        for (const QVariant& item : key.toList())
            parts << key_text(item);
        return QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return to_log_text(key);
}

} // namespace brimla
